// What the trade grids keep and show of a server's texts: of a long one what
// a cell shows, its start; every other text as it came.
#include "Classes/tradeui/TradeGridTable.h"
#include "platform/ShownText.h"
#include "tests/core/query_support.h"
#include "tests/support/FakeTextMeasurer.h"
#include "tests/ui/query_grid_support.h"

#include <QDir>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int32_t kPositions = 6;

// A million UTF-16 units of Latin, Han and a character beyond the BMP in
// turn: the font changes at every character, the costliest text to lay out.
QString longName() { return QStringLiteral("A浦𠮷").repeated(250000); }

TEST(TradeGridTexts, TheGridKeepsWhatACellShowsOfEachTitleAndText)
{
    const QString name = longName();
    const QString shown = platform::shownText(name);
    const QList<TradeGridColumn> columns{{QStringLiteral("证券代码"), 60},
                                         {name, 100},
                                         {QStringLiteral("参考盈亏"), 60}};
    const struct Case {
        const char* name;
        TradeGridRows rows;
    } cases[] = {
        {"the readers' rows",
         QList<DisplayItems>{{QStringLiteral("600000"), name, QStringLiteral("-12.50"), TextColour::Blue}}},
        {"the client state's rows",
         QList<state::CacheRow>{{{QStringLiteral("600000"), name, QStringLiteral("-12.50")}, TextColour::Blue}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        TradeGridTable table(&window);
        table.reload(columns, c.rows);
        const TradeGridModel& rows = table.rows();
        EXPECT_EQ(rows.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), shown);
        EXPECT_EQ(rows.columns()[0].title, QStringLiteral("证券代码"));
        EXPECT_EQ(rows.text(0, 0), QStringLiteral("600000"));
        EXPECT_EQ(rows.text(0, 1), shown);
        EXPECT_EQ(rows.data(rows.index(0, 1), Qt::DisplayRole).toString(), shown);
        EXPECT_EQ(rows.text(0, 2), QStringLiteral("-12.50"));
        EXPECT_TRUE(rows.isAmount(0, 2));
        EXPECT_EQ(rows.colour(0), TextColour::Blue);
        EXPECT_EQ(table.columnWidth(1), 100);
    }
}

struct TradeGridLongTexts : ::testing::Test {
    testkit::FakeTextMeasurer measurer; // 10 points a UTF-16 unit
    uitest::QueryGridFixture f;
};

// The holdings answered with one name as long as a million characters: the
// grid shows its start in a column as wide as that start, and the row still
// gives its code to the order form.
TEST_F(TradeGridLongTexts, AHoldingWithALongNameShowsItsStartAndOpensTheOrderFormWithItsCode)
{
    f.open(kPositions);
    const QString name = longName();
    const querytest::Columns columns{{140, QStringLiteral("证券代码")},
                                     {141, QStringLiteral("证券名称")},
                                     {204, QStringLiteral("参考盈亏")}};
    const uint16_t firstPage = kPositions + ETradeUserInfoView::kFirstPage;
    ParseRecv answer =
        querytest::answerOf(querytest::tableText(columns, {{QStringLiteral("600000"), name, QStringLiteral("-12.50")}}),
                            0, firstPage);
    f.grid->OnReceiveData(firstPage, answer);

    EXPECT_EQ(f.rowTexts(0),
              (QStringList{QStringLiteral("600000"), platform::shownText(name), QStringLiteral("-12.50")}));
    TradeGridTable& table = f.grid->table();
    EXPECT_EQ(table.columnWidth(1), 10 * platform::shownText(name).size());

    table.scrollTo(table.model()->index(0, 0));
    const QImage picture = f.window.grab().toImage();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QELMAR_SCREENS_DIR)));
    EXPECT_TRUE(picture.save(QStringLiteral(QELMAR_SCREENS_DIR "/holdings-long-name.png")));

    f.main.calls.clear();
    const QPoint centre = table.visualRect(table.model()->index(0, 0)).center();
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(f.main.calls,
              (QStringList{QStringLiteral("getHQProcess \"600000\" -1 6001 -1 1"),
                           QStringLiteral("getTradeProcess \"600000\" -1 6101 -1 -1 \"\"")}));
}

} // namespace
