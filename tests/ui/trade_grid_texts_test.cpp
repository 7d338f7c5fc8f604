// What the trade grids keep and show of a server's texts: of a long one what
// a cell shows, its start; every other text as it came.
#include "Classes/tradeui/TradeGridTable.h"
#include "platform/ShownText.h"
#include "tests/core/query_support.h"
#include "tests/support/FakeTextMeasurer.h"
#include "tests/ui/query_grid_support.h"

#include <QDir>
#include <QImage>
#include <QScrollBar>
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

    // The holdings answered with one name as long as a million characters
    // among the columns a real holdings answer carries.
    void answerWithALongName()
    {
        f.open(kPositions);
        const querytest::Columns columns{{140, QStringLiteral("证券代码")}, {141, QStringLiteral("证券名称")},
                                         {200, QStringLiteral("证券数量")}, {201, QStringLiteral("可卖数量")},
                                         {202, QStringLiteral("成本价")},   {203, QStringLiteral("当前价")},
                                         {205, QStringLiteral("最新市值")}, {204, QStringLiteral("参考盈亏")}};
        const uint16_t firstPage = kPositions + ETradeUserInfoView::kFirstPage;
        ParseRecv answer = querytest::answerOf(
            querytest::tableText(columns, {{QStringLiteral("600000"), longName(), QStringLiteral("1000"),
                                            QStringLiteral("1000"), QStringLiteral("10.000"), QStringLiteral("12.50"),
                                            QStringLiteral("12500.00"), QStringLiteral("2500.00")},
                                           {QStringLiteral("000001"), QStringLiteral("平安银行"), QStringLiteral("200"),
                                            QStringLiteral("200"), QStringLiteral("11.000"), QStringLiteral("10.80"),
                                            QStringLiteral("2160.00"), QStringLiteral("-40.00")}}),
            0, firstPage);
        f.grid->OnReceiveData(firstPage, answer);
        f.window.show();
        QCoreApplication::processEvents();
    }
    // Whether the viewport shows the whole cell of row 0 in the column.
    bool inView(const TradeGridTable& table, int column) const
    {
        return table.viewport()->rect().contains(table.visualRect(table.model()->index(0, column)));
    }
    // Whether text is drawn in the last few pixels of the cell (row, column):
    // a text wider than its column runs to the column's edge, ending in "…".
    static bool inkAtTheRightEdge(const TradeGridTable& table, const QImage& viewport, int row, int column)
    {
        const QRect cell = table.visualRect(table.model()->index(row, column)).intersected(viewport.rect());
        const QColor background = viewport.pixelColor(cell.right() - 1, cell.top() + 1);
        for (int x = cell.right() - 12; x < cell.right() - 1; ++x)
            for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
                if (viewport.pixelColor(x, y) != background)
                    return true;
        return false;
    }
    static void save(const QImage& picture, const char* name)
    {
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(QELMAR_SCREENS_DIR)));
        EXPECT_TRUE(picture.save(QStringLiteral(QELMAR_SCREENS_DIR "/") + QString::fromLatin1(name)));
    }
};

// The grid keeps the start of a million-character name, and the row still
// gives its code to the order form.
TEST_F(TradeGridLongTexts, AHoldingWithALongNameShowsItsStartAndOpensTheOrderFormWithItsCode)
{
    answerWithALongName();
    const QString shown = platform::shownText(longName());
    EXPECT_EQ(f.rowTexts(0).mid(0, 3), (QStringList{QStringLiteral("600000"), shown, QStringLiteral("1000")}));

    TradeGridTable& table = f.grid->table();
    f.main.calls.clear();
    const QPoint centre = table.visualRect(table.model()->index(0, 0)).center();
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(f.main.calls,
              (QStringList{QStringLiteral("getHQProcess \"600000\" -1 6001 -1 1"),
                           QStringLiteral("getTradeProcess \"600000\" -1 6101 -1 -1 \"\"")}));
}

// A long name's column is at most half the grid wide, so the code, the
// name and other columns are in view together, and the name ends in "…" at
// the column's edge wherever the grid is scrolled; the columns of short
// texts keep their measured widths.
TEST_F(TradeGridLongTexts, ALongNameTakesAtMostHalfTheGridAndEndsAtItsColumnsEdgeAtEveryScrollPosition)
{
    answerWithALongName();
    TradeGridTable& table = f.grid->table();
    ASSERT_EQ(table.model()->columnCount(), 8);
    EXPECT_EQ(table.columnBound(), table.width() / 2);
    EXPECT_EQ(table.columnWidth(1), table.columnBound());
    EXPECT_EQ(table.columnWidth(0), 10 * 6);  // the fake measurer's width of "600000"
    EXPECT_EQ(table.textElideMode(), Qt::ElideRight);

    table.horizontalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(inView(table, 0));
    EXPECT_TRUE(inView(table, 1));
    EXPECT_TRUE(inView(table, 2));
    const QImage start = table.viewport()->grab().toImage();
    EXPECT_TRUE(inkAtTheRightEdge(table, start, 0, 1));
    // A short name leaves the end of its cell blank.
    EXPECT_FALSE(inkAtTheRightEdge(table, start, 1, 1));
    save(f.window.grab().toImage(), "holdings-long-name.png");

    table.horizontalScrollBar()->setValue(table.horizontalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_TRUE(inView(table, 7));
    const QImage end = table.viewport()->grab().toImage();
    for (int column = 2; column < 8; ++column)
        EXPECT_TRUE(table.visualRect(table.model()->index(0, column)).intersects(table.viewport()->rect())) << column;
    if (table.visualRect(table.model()->index(0, 1)).right() > 12) {
        EXPECT_TRUE(inkAtTheRightEdge(table, end, 0, 1));
    }
    save(f.window.grab().toImage(), "holdings-long-name-scrolled.png");

    // The same grid shows the buy screen's holdings next: that listing starts at its first column.
    ASSERT_GT(table.horizontalScrollBar()->value(), 0);
    f.grid->cleardsdata();
    answerWithALongName();
    EXPECT_EQ(table.horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(inView(table, 0));
    EXPECT_TRUE(inView(table, 1));

    // Narrower, the bound follows; no column is wider than it.
    f.window.resize(400, f.window.height());
    f.grid->setFrame(QRectF(0, 0, 400, f.window.height()));
    QCoreApplication::processEvents();
    EXPECT_LE(table.columnWidth(1), std::max(TradeGridTable::kLeastColumnBound, table.width() / 2));
    for (int column = 0; column < 8; ++column)
        EXPECT_LE(table.columnWidth(column), table.columnBound()) << column;
}

} // namespace
