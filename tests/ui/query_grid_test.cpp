// The query grid and its tool bar on hand-built answers: set-up by kind,
// buttons and page text, funds lines, the bank choice, columns and rows,
// clicks, menu and keys.
#include "Classes/state/ClientInfo.h"
#include "platform/ui/Colours.h"
#include "tests/core/hub_test_seam.h"
#include "tests/core/query_support.h"
#include "tests/support/FakeTextMeasurer.h"
#include "tests/ui/query_grid_support.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using uitest::qtRect;

// The bar alone, over a recording grid.
class RecordingBarGrid : public BarViewDelegate {
public:
    void getButtonClick(int32_t tag) override { calls << QStringLiteral("getButtonClick %1").arg(tag); }
    void buttonClick(int32_t tag) override { calls << QStringLiteral("buttonClick %1").arg(tag); }
    QStringList calls;
};

struct QueryGrid : ::testing::Test {
    testkit::FakeTextMeasurer measurer;
    uitest::QueryGridFixture f;

    ETradeFuncBarView& bar() const { return f.bar(); }
    // A hand-built answer handed to the grid under the request index.
    void answer(int32_t reqIndex, const querytest::Columns& columns, const QList<QStringList>& rows)
    {
        ParseRecv parse = querytest::answerOf(querytest::tableText(columns, rows), 0, uint16_t(reqIndex));
        f.grid->OnReceiveData(reqIndex, parse);
    }
    // The grid shows kind 11 and its first page has the rows with these codes.
    void showCodes(int32_t kind, const QStringList& codes)
    {
        f.open(kind);
        QList<QStringList> rows;
        for (const QString& code : codes)
            rows << QStringList{code, QStringLiteral("名称")};
        answer(kind + 1004, {{140, QStringLiteral("证券代码")}, {141, QStringLiteral("证券名称")}}, rows);
        f.journal.clear();
        f.main.calls.clear();
    }
    QPoint cellCentre(int row) const
    {
        return f.grid->table().visualRect(f.grid->table().model()->index(row, 0)).center();
    }
    void clickRow(int row, bool twice = false)
    {
        QWidget* viewport = f.grid->table().viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cellCentre(row));
        if (twice)
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, cellCentre(row));
    }
};

state::Yhxxmx bankOf(const QString& code, const QString& name, const QString& account, int32_t currency)
{
    state::Yhxxmx bank;
    bank.yhdm = code;
    bank.yhmc = name;
    bank.yhzh = account;
    bank.nbz = currency;
    return bank;
}

int32_t ymd(const QDate& date) { return date.year() * 10000 + date.month() * 100 + date.day(); }

// ---- Tool bar.

TEST_F(QueryGrid, EachKindSetsUpItsControlsInTheBar)
{
    f.open(57);
    EXPECT_EQ(bar().refreshButton()->text(), QStringLiteral("查询"));
    EXPECT_EQ(qtRect(bar().sDateLabel()), QRect(0, 6, 70, 17));
    EXPECT_EQ(qtRect(bar().sDate()), QRect(70, 2, 96, 21));
    EXPECT_EQ(qtRect(bar().eDateLabel()).x(), 176);
    EXPECT_EQ(qtRect(bar().eDate()).x(), 246);
    EXPECT_EQ(bar().sDate()->displayFormat(), QStringLiteral("yyyy-MM-dd"));
    EXPECT_TRUE(bar().sDate()->calendarPopup());
    EXPECT_EQ(f.hub().saveDate().nStartDate, 20240308);
    EXPECT_EQ(f.hub().saveDate().nEndDate, 20240315);
    EXPECT_FALSE(bar().bankComboBox()->isVisible());

    f.open(15);
    EXPECT_EQ(qtRect(bar().sDateLabel()).x(), 200);
    EXPECT_EQ(qtRect(bar().sDate()).x(), 270);
    EXPECT_EQ(qtRect(bar().eDateLabel()).x(), 376);
    EXPECT_EQ(qtRect(bar().eDate()).x(), 446);
    EXPECT_EQ(qtRect(bar().bankComboBox()), QRect(0, 0, 200, 25));
    EXPECT_TRUE(bar().bankComboBox()->isVisible());
    EXPECT_FALSE(bar().bankComboBox()->isEditable());

    f.open(11);
    EXPECT_EQ(bar().refreshButton()->text(), QStringLiteral("刷新"));
    EXPECT_FALSE(bar().sDate()->isVisible());
    EXPECT_FALSE(bar().eDateLabel()->isVisible());

    f.open(6);
    EXPECT_FALSE(bar().refreshButton()->isVisible());
}

// The first column right of `from` with dark text ink within the rows.
int firstInkFrom(const QImage& image, int from, int top, int bottom)
{
    for (int x = from; x < image.width(); ++x)
        for (int y = top; y < bottom; ++y)
            if (qGray(image.pixel(x, y)) < 100)
                return x;
    return -1;
}

TEST_F(QueryGrid, TheDateCaptionsStandClearOfTheControlsBeforeThem)
{
    f.hub().clientinfos()->yhxxs.yhmxs = {bankOf(QStringLiteral("0102"), QStringLiteral("工商银行"), QStringLiteral("6222"), 0)};
    f.open(15);
    const QImage shown = bar().grab().toImage();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QELMAR_SCREENS_DIR)));
    EXPECT_TRUE(shown.save(QStringLiteral(QELMAR_SCREENS_DIR "/query-bar-transfers.png")));
    for (const QLabel* caption : {bar().sDateLabel(), bar().eDateLabel()}) {
        const QRect frame = qtRect(caption);
        const int ink = firstInkFrom(shown, frame.left(), frame.top(), frame.bottom());
        ASSERT_GE(ink, 0) << caption->text().toStdString();
        EXPECT_GE(ink - frame.left(), 4) << caption->text().toStdString() << " starts at its frame's edge";
        EXPECT_LE(ink - frame.left(), 8) << caption->text().toStdString();
    }
}

TEST_F(QueryGrid, PickedDatesSurviveAResizeAndResetWhenADatedKindOpens)
{
    f.open(57);
    bar().sDate()->setDate(QDate(2024, 3, 1));
    EXPECT_EQ(f.hub().saveDate().nStartDate, 20240301);
    f.window.resize(900, 300);
    f.grid->setFrame(QRectF(0, 0, 900, 300));
    EXPECT_EQ(bar().sDate()->date(), QDate(2024, 3, 1));
    EXPECT_EQ(f.hub().saveDate().nStartDate, 20240301);
    EXPECT_EQ(qtRect(bar().refreshButton()).x(), 860);

    f.open(58);
    EXPECT_EQ(f.hub().saveDate().nStartDate, 20240308);
    EXPECT_EQ(bar().sDate()->date(), QDate(2024, 3, 8));
}

// Clicks a date field's text just past its first `characters` characters.
void clickDateText(QDateEdit* field, int characters)
{
    auto* text = field->findChild<QLineEdit*>();
    const int x = text->fontMetrics().horizontalAdvance(field->text().left(characters)) + 3;
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(x, text->height() / 2));
}

TEST_F(QueryGrid, ADateFieldTakesDigitsTypedRightAfterAClick)
{
    f.open(57);
    QDateEdit* start = bar().sDate();
    ASSERT_EQ(start->text(), QStringLiteral("2024-03-08"));

    // A click into the day, then its two digits.
    clickDateText(start, 9);
    ASSERT_EQ(QApplication::focusWidget(), start);
    QTest::keyClicks(start, QStringLiteral("01"));
    EXPECT_EQ(start->date(), QDate(2024, 3, 1));
    EXPECT_EQ(f.hub().saveDate().nStartDate, 20240301);

    // A click into the year, then a whole date: the digits run on through the sections.
    clickDateText(bar().eDate(), 2);
    ASSERT_EQ(QApplication::focusWidget(), bar().eDate());
    QTest::keyClicks(bar().eDate(), QStringLiteral("20240212"));
    EXPECT_EQ(bar().eDate()->date(), QDate(2024, 2, 12));
    EXPECT_EQ(f.hub().saveDate().nEndDate, 20240212);

    // A selection dragged by the customer stays as dragged.
    auto* text = start->findChild<QLineEdit*>();
    text->setSelection(0, 7);
    QTest::mouseRelease(text, Qt::LeftButton, {}, QPoint(2, text->height() / 2));
    EXPECT_EQ(text->selectedText(), QStringLiteral("2024-03"));
}

TEST_F(QueryGrid, TheRangeEndsOnTheClocksTodayAtEveryReset)
{
    f.open(57);
    f.app.clock.advance(qint64(12 * 3600 + 600) * 1000);   // 2024-03-16 00:10
    f.open(57);
    EXPECT_EQ(f.hub().saveDate().nEndDate, 20240316);
    EXPECT_EQ(bar().eDate()->maximumDate(), QDate(2024, 3, 16));
    const QDateTime oracle = QDateTime(QDate(2024, 3, 16), QTime(0, 10)).addDays(-7);
    EXPECT_EQ(f.hub().saveDate().nStartDate, ymd(oracle.date()));
}

TEST_F(QueryGrid, ButtonsAndPageTextFollowThePages)
{
    struct Case {
        int32_t nmaxpage, pageIndex, total;
        int nextX, preX;   // -1: hidden
        QString text;      // empty: not checked beyond its start
        int textRight;
    };
    const QList<Case> cases{
        {0, 0, 0, -1, -1, QStringLiteral("共0条"), 753},
        {-1, 0, 0, -1, -1, QString(), 753},
        {1, 0, 37, -1, -1, QStringLiteral("1/1页,共37条"), 753},
        {2, 0, 900, 717, -1, QStringLiteral("1/2页,共900条"), 713},
        {2, 1, 900, -1, 717, QStringLiteral("2/2页,共900条"), 713},
        {5, 0, 2800, 717, -1, QStringLiteral("1/5页,共2800条"), 673},
        {5, 2, 2800, 717, 677, QStringLiteral("3/5页,共2800条"), 673},
        {5, 4, 2800, -1, 677, QStringLiteral("5/5页,共2800条"), 673},
    };
    f.open(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nmaxpage << " pages, page " << c.pageIndex);
        bar().setNmaxpage(c.nmaxpage);
        bar().setPageIndex(c.pageIndex);
        bar().setNtotalline(c.total);
        bar().resetbarView();
        EXPECT_EQ(qtRect(bar().refreshButton()), QRect(757, 2, 40, 21));
        EXPECT_EQ(bar().nextPageButton()->isVisible() ? qtRect(bar().nextPageButton()).x() : -1, c.nextX);
        EXPECT_EQ(bar().prePageButton()->isVisible() ? qtRect(bar().prePageButton()).x() : -1, c.preX);
        if (c.nextX >= 0) {
            EXPECT_EQ(qtRect(bar().nextPageButton()).size(), QSize(40, 21));
        }
        EXPECT_FALSE(bar().firstPageButton()->isVisible());
        EXPECT_FALSE(bar().lastPageButton()->isVisible());
        EXPECT_EQ(bar().pageInfoLabel()->text(), c.text);
        const QRect text = qtRect(bar().pageInfoLabel());
        EXPECT_EQ(text.x() + text.width(), c.textRight);
    }
}

TEST_F(QueryGrid, TheBarsButtonsGoToTheGrid)
{
    RecordingBarGrid grid;
    ETradeFuncBarView alone(&f.hub(), &grid, &f.window);
    alone.setFrame(QRectF(0, 0, 797, 25));
    alone.setShowType(7);
    alone.setNmaxpage(5);
    alone.setPageIndex(2);
    alone.resetbarView();
    EXPECT_EQ(qtRect(alone.chedanButton()).x(), 717);
    for (QPushButton* button : {alone.refreshButton(), alone.chedanButton(), alone.nextPageButton(),
                                alone.prePageButton()})
        QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(grid.calls, (QStringList{QStringLiteral("getButtonClick 5"), QStringLiteral("getButtonClick 6"),
                                       QStringLiteral("buttonClick 2"), QStringLiteral("buttonClick 3")}));
}

TEST_F(QueryGrid, FundsLinesShowEachCurrencyWithAssets)
{
    state::st_zjgfinfo& funds = f.hub().clientinfos()->stzjgf;
    funds.ye[0] = 100000;
    funds.keyong[0] = 95000.5;
    funds.kqzj[0] = 95000.5;
    funds.zsz[0] = 12345.678;
    funds.zzc[0] = 107346.18;
    funds.fdyk[0] = -120.004;
    for (auto* field : {&funds.ye, &funds.keyong, &funds.kqzj, &funds.zsz, &funds.zzc})
        (*field)[1] = 10000;
    funds.zzc[2] = 5;
    f.open(6);
    EXPECT_EQ(bar().fundsLine(0)->text(), QStringLiteral("人民币: 余额:100000.00  可用:95000.50  可取:95000.50  "
                                                         "股票市值:12345.68  资产:107346.18  盈亏:-120.00"));
    EXPECT_EQ(bar().fundsLine(1)->text(), QStringLiteral("美  元 : 余额:10000.000  可用:10000.000  可取:10000.000  "
                                                         "股票市值:10000.000  资产:10000.000  盈亏:0.000"));
    EXPECT_TRUE(bar().fundsLine(2)->text().startsWith(QStringLiteral("港  币 : 余额:0.00")));
    EXPECT_EQ(qtRect(&bar()), QRect(0, 0, 797, 75));
    EXPECT_EQ(qtRect(&f.grid->table()), QRect(0, 75, 797, 168));
    EXPECT_EQ(qtRect(bar().fundsLine(0)).y(), 0);
    EXPECT_EQ(qtRect(bar().fundsLine(1)).y(), 25);
    EXPECT_EQ(qtRect(bar().fundsLine(2)).y(), 50);
}

TEST_F(QueryGrid, TheBarIsOneLinePerCurrencyWithAssets)
{
    struct Case {
        std::array<double, 3> zzc;
        bool clientState;
        int barHeight;
        QList<int> linesShown;
    };
    const QList<Case> cases{
        {{0, 0, 0}, true, 25, {}},
        {{0, 0, 300}, true, 50, {2}},
        {{1, 0, 0}, true, 25, {0}},
        {{1, 1, 1}, false, 25, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.barHeight << (c.clientState ? "" : " without client state"));
        if (!c.clientState)
            EGetDataTestSeam::setClientInfo(f.hub(), nullptr);
        else
            for (size_t k = 0; k < 3; ++k)
                f.hub().clientinfos()->stzjgf.zzc[k] = c.zzc[k];
        f.open(6);
        EXPECT_EQ(qtRect(&bar()).height(), c.barHeight);
        QList<int> shown;
        for (int k = 0; k < 3; ++k)
            if (bar().fundsLine(k)->isVisible())
                shown << k;
        EXPECT_EQ(shown, c.linesShown);
        // The top line lies at the top of the bar; a lower slot may stay empty.
        if (!shown.isEmpty()) {
            EXPECT_EQ(qtRect(bar().fundsLine(shown.first())).y(), 0);
        }
    }
}

TEST_F(QueryGrid, TheBankChoiceIsKeptAsAValueAndFoundInTheCurrentList)
{
    QList<state::Yhxxmx>& banks = f.hub().clientinfos()->yhxxs.yhmxs;
    banks = {bankOf(QStringLiteral("0102"), QStringLiteral("工商银行"), QStringLiteral("6222"), 0),
             bankOf(QStringLiteral("0102"), QStringLiteral("工商银行"), QStringLiteral("6223"), 1),
             bankOf(QStringLiteral("0301"), QStringLiteral("交通银行"), QStringLiteral("6224"), 0)};
    f.hub().inputSave().yhdm.clear();
    RecordingBarGrid grid;
    ETradeFuncBarView alone(&f.hub(), &grid, &f.window);
    alone.setFrame(QRectF(0, 0, 797, 25));
    alone.setShowType(15);
    QComboBox* box = alone.bankComboBox();
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(0), QStringLiteral("0102  工商银行"));
    EXPECT_EQ(box->itemText(1), QStringLiteral("0102  工商银行"));
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_EQ(f.hub().inputSave().yhdm, QStringLiteral("0102"));

    emit box->activated(2);
    EXPECT_EQ(f.hub().inputSave().yhdm, QStringLiteral("0301"));
    EXPECT_EQ(grid.calls, QStringList{QStringLiteral("getButtonClick 5")});
    alone.setShowType(15);
    EXPECT_EQ(box->currentIndex(), 2);

    // Two rows with the same code are two choices.
    emit box->activated(1);
    alone.setShowType(15);
    EXPECT_EQ(box->currentIndex(), 1);

    banks.removeAt(1);
    alone.setShowType(15);
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_EQ(alone.chosenBank()->yhzh, QStringLiteral("6222"));

    alone.forgetBank();
    EXPECT_FALSE(alone.chosenBank());
    EXPECT_EQ(box->currentIndex(), -1);
}

TEST_F(QueryGrid, TheGridsCleanScreenForgetsTheBank)
{
    state::Yhxxmx bank;
    bank.yhdm = QStringLiteral("0102");
    f.hub().clientinfos()->yhxxs.yhmxs = {bank};
    f.open(15);
    ASSERT_TRUE(bar().chosenBank());
    f.grid->cleanscreen();
    EXPECT_FALSE(bar().chosenBank());
    EXPECT_TRUE(f.grid->bfirstflag());
}

// ---- Grid.

TEST_F(QueryGrid, ColumnsComeFromTheAnswersVisibleFields)
{
    f.open(11);
    EXPECT_TRUE(f.columnTitles().isEmpty());
    answer(1015, {{140, QStringLiteral("证券代码")}, {130, QStringLiteral("隐藏")}, {141, QStringLiteral("证券名称")}},
           {{QStringLiteral("600000"), QStringLiteral("x"), QStringLiteral("浦发银行")}});
    EXPECT_EQ(f.columnTitles(), (QStringList{QStringLiteral("证券代码"), QStringLiteral("证券名称")}));
    EXPECT_EQ(f.grid->m_zqdmindex(), 0);
    EXPECT_EQ(f.rowTexts(0), (QStringList{QStringLiteral("600000"), QStringLiteral("浦发银行")}));
    // Widths are the readers' maxwidth: 10 points a character here.
    EXPECT_EQ(f.grid->table().columnWidth(0), 60);
    EXPECT_EQ(f.grid->table().columnWidth(1), 40);
    EXPECT_EQ(f.grid->table().rows().text(5, 0), QString());
    EXPECT_EQ(f.grid->table().rows().text(0, 9), QString());

    answer(1015, {{141, QStringLiteral("证券名称")}}, {{QStringLiteral("浦发银行")}});
    EXPECT_EQ(f.columnTitles(), QStringList{QStringLiteral("证券名称")});
    EXPECT_EQ(f.grid->m_zqdmindex(), -1);
}

// A first page carries the total in 1289 and the position in 1286 of its first row.
QList<QStringList> firstPageRows(int count, const QString& total, const QString& position = QStringLiteral("1"))
{
    QList<QStringList> rows;
    for (int r = 0; r < count; ++r)
        rows << QStringList{QStringLiteral("60000%1").arg(r % 10), total, position};
    return rows;
}

const querytest::Columns kPagedColumns{
    {140, QStringLiteral("证券代码")}, {1289, QStringLiteral("总数")}, {1286, QStringLiteral("定位串")}};

TEST_F(QueryGrid, TheFirstPagesTotalGivesThePageCount)
{
    struct Case {
        QString total;
        int rows;
        int32_t pages;
        QString text;
    };
    const QList<Case> cases{
        {QStringLiteral("600"), 3, 1, QStringLiteral("1/1页,共600条")},
        {QStringLiteral("601"), 3, 2, QStringLiteral("1/2页,共601条")},
        {QStringLiteral("1201"), 3, 3, QStringLiteral("1/3页,共1201条")},
        {QStringLiteral("0"), 0, 0, QStringLiteral("共0条")},
        // No total from the server: the rows of the page count.
        {QStringLiteral("0"), 37, 1, QStringLiteral("1/1页,共37条")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "total " << c.total.toStdString() << ", " << c.rows << " rows");
        f.open(58);
        ASSERT_TRUE(f.waitIdle());
        answer(58 + ETradeUserInfoView::kFirstPage, kPagedColumns, firstPageRows(c.rows, c.total));
        EXPECT_EQ(f.grid->nmaxpage(), c.pages);
        EXPECT_EQ(f.grid->pageIndex(), 0);
        EXPECT_EQ(bar().pageInfoLabel()->text(), c.text);
        EXPECT_EQ(f.grid->table().rows().rowCount(), c.rows);
    }
}

TEST_F(QueryGrid, APositionTextTheRequestCannotCarryStopsTheNextPageOnTheFirst)
{
    f.logIn();
    f.open(58);
    ASSERT_TRUE(f.waitIdle());
    answer(58 + ETradeUserInfoView::kFirstPage, kPagedColumns,
           firstPageRows(600, QStringLiteral("1300"), QStringLiteral("601&F110=9")));
    ASSERT_EQ(bar().pageInfoLabel()->text(), QStringLiteral("1/3页,共1300条"));

    const qsizetype mark = f.mark();
    f.app.alerts.expect(1);
    QTest::mouseClick(bar().nextPageButton(), Qt::LeftButton);
    ASSERT_TRUE(f.waitIdle());
    EXPECT_TRUE(f.requestsSince(mark).isEmpty());
    ASSERT_EQ(f.app.alerts.alerts().size(), 1);
    EXPECT_EQ(f.app.alerts.alerts().front().text, QStringLiteral("请求内容无效,请求未发送!"));
    EXPECT_EQ(f.grid->pageIndex(), 0);
    EXPECT_EQ(bar().pageInfoLabel()->text(), QStringLiteral("1/3页,共1300条"));
    EXPECT_EQ(f.grid->table().rows().rowCount(), 600);
}

TEST_F(QueryGrid, FundsByCurrencyHasItsOwnColumns)
{
    f.open(10);
    answer(1014, {{300, QStringLiteral("币种代码")}, {301, QStringLiteral("余额")}}, {});
    EXPECT_EQ(f.columnTitles(), (QStringList{QStringLiteral("币种"), QStringLiteral("余额"), QStringLiteral("可用"),
                                             QStringLiteral("参考市值"), QStringLiteral("资产"), QStringLiteral("盈亏")}));
    for (int c = 0; c < 6; ++c)
        EXPECT_GE(f.grid->table().columnWidth(c), state::gridTextWidth(f.columnTitles()[c]));
}

TEST_F(QueryGrid, ThePageTextIsDrawnAtTheLayoutsSizeClearOfTheButtons)
{
    f.open(11);
    bar().setNmaxpage(5);
    bar().setPageIndex(2);
    bar().setNtotalline(2800);
    bar().resetbarView();
    const QImage shown = bar().grab().toImage();
    const QRect text = qtRect(bar().pageInfoLabel());
    const QRect button = qtRect(bar().prePageButton());
    ASSERT_EQ(text.x() + text.width() + 4, button.x());
    // The glyphs: no taller than the layout's 13, none in the gap before the button.
    int top = shown.height();
    int bottom = -1;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = text.x(); x < button.x(); ++x)
            if (shown.pixelColor(x, y).lightness() < 100) {
                EXPECT_LT(x, text.x() + text.width()) << x << "," << y;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(bottom, top);
    EXPECT_LE(bottom - top + 1, 13);
}

TEST_F(QueryGrid, AmountsAreRightAlignedAndNamesCodesAndDatesLeftAligned)
{
    TradeGridModel model;
    const QList<TradeGridColumn> columns = {
        {QStringLiteral("证券代码"), 60}, {QStringLiteral("证券名称"), 60}, {QStringLiteral("委托价格"), 60},
        {QStringLiteral("委托数量"), 60}, {QStringLiteral("合同号"), 60},   {QStringLiteral("委托日期"), 60},
        {QStringLiteral("买卖方向"), 60}, {QStringLiteral("参考盈亏"), 60},
    };
    DisplayItems row{QStringLiteral("600000"), QStringLiteral("浦发银行"), QStringLiteral("9.90"),
                     QStringLiteral("100"),    QStringLiteral("500001"),   QStringLiteral("20240315"),
                     QStringLiteral("买入"),   QStringLiteral("-12.50"),   TextColour::Red};
    model.reset(columns, QList<DisplayItems>{row});
    const bool right[] = {false, false, true, true, false, false, false, true};
    for (int column = 0; column < columns.size(); ++column) {
        const auto alignment = model.data(model.index(0, column), Qt::TextAlignmentRole).value<Qt::Alignment>();
        EXPECT_EQ(bool(alignment & Qt::AlignRight), right[column]) << columns[column].title.toStdString();
        EXPECT_TRUE(alignment & Qt::AlignVCenter);
    }
}

TEST_F(QueryGrid, RowsShowInTheirOwnColour)
{
    TradeGridModel model;
    DisplayItems red{QStringLiteral("a"), TextColour::Red};
    DisplayItems blue{QStringLiteral("b"), TextColour::Blue};
    DisplayItems white{QStringLiteral("c"), TextColour::White};
    model.reset({{QStringLiteral("t"), 10}}, QList<DisplayItems>{red, blue, white});
    EXPECT_EQ(model.data(model.index(0, 0), Qt::ForegroundRole).value<QColor>(), platform::colours::Up);
    EXPECT_EQ(model.data(model.index(1, 0), Qt::ForegroundRole).value<QColor>(), platform::colours::Blue);
    EXPECT_EQ(model.data(model.index(2, 0), Qt::ForegroundRole).value<QColor>(), platform::colours::Flat);
    model.reset({{QStringLiteral("t"), 10}},
                QList<state::CacheRow>{{{QStringLiteral("x")}, state::StateColour::Blue},
                                       {{QStringLiteral("y")}, state::StateColour::Black}});
    EXPECT_EQ(model.data(model.index(0, 0), Qt::ForegroundRole).value<QColor>(), platform::colours::Blue);
    EXPECT_EQ(model.data(model.index(1, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    EXPECT_EQ(model.data(model.index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("y"));
}

TEST_F(QueryGrid, TheTableFillsWhatTheBarLeaves)
{
    showCodes(11, {QStringLiteral("600000"), QStringLiteral("000001")});
    EXPECT_EQ(qtRect(&bar()), QRect(0, 0, 797, 25));
    EXPECT_EQ(qtRect(&f.grid->table()), QRect(0, 25, 797, 218));
    EXPECT_EQ(f.grid->table().rowViewportPosition(1) - f.grid->table().rowViewportPosition(0), 22);
    EXPECT_EQ(f.grid->table().horizontalHeader()->height(), 16);
    EXPECT_EQ(f.grid->table().selectedRow(), -1);

    f.open(6, false);
    EXPECT_FALSE(bar().isVisible());
    EXPECT_EQ(qtRect(&f.grid->table()), QRect(0, 0, 797, 243));
}

TEST_F(QueryGrid, ASingleClickOpensTheStockChartExceptOnTheListKinds)
{
    for (int32_t kind : {11, 6, 2, 60, 61}) {
        SCOPED_TRACE(kind);
        showCodes(kind, {QStringLiteral("600000"), QStringLiteral("000001")});
        if (kind == 2) {
            // The kept list never takes an answer page: click on its own rows.
            ASSERT_GT(f.grid->table().rows().rowCount(), 0);
        }
        clickRow(0);
        const bool opens = kind == 11 || kind == 6;
        EXPECT_EQ(f.main.calls, opens ? QStringList{QStringLiteral("getHQProcess \"600000\" -1 6001 -1 1")}
                                      : QStringList());
        EXPECT_EQ(f.grid->table().selectedRow(), 0);
    }
}

TEST_F(QueryGrid, ADoubleClickOnAPositionOpensTheOrderFormAfterTheChart)
{
    showCodes(6, {QStringLiteral("600000"), QStringLiteral("000001")});
    clickRow(0, true);
    EXPECT_EQ(f.main.calls, (QStringList{QStringLiteral("getHQProcess \"600000\" -1 6001 -1 1"),
                                         QStringLiteral("getTradeProcess \"600000\" -1 6101 -1 -1 \"\"")}));

    showCodes(11, {QStringLiteral("600000")});
    clickRow(0, true);
    EXPECT_EQ(f.main.calls, QStringList{QStringLiteral("getHQProcess \"600000\" -1 6001 -1 1")});
}

TEST_F(QueryGrid, TheRightClickMenuOfPositionsActsOnItsRow)
{
    showCodes(6, {QStringLiteral("600000"), QStringLiteral("000001")});
    QWidget* viewport = f.grid->table().viewport();
    QContextMenuEvent click(QContextMenuEvent::Mouse, cellCentre(1), viewport->mapToGlobal(cellCentre(1)));
    QCoreApplication::sendEvent(viewport, &click);
    EXPECT_EQ(f.grid->table().selectedRow(), 1);
    QMenu& menu = f.grid->rightMenu();
    EXPECT_TRUE(menu.isVisible());
    const QList<QAction*> items = menu.actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), QStringLiteral("买入"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("卖出"));
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3]->text(), QStringLiteral("相关资讯"));
    menu.hide();
    items[1]->trigger();
    items[3]->trigger();
    items[0]->trigger();
    EXPECT_EQ(f.main.calls, (QStringList{QStringLiteral("getTradeProcess \"000001\" -1 6101 1 -1 \"\""),
                                         QStringLiteral("getHQProcess \"000001\" -1 6009 -1 -1"),
                                         QStringLiteral("getTradeProcess \"000001\" -1 6101 0 -1 \"\"")}));

    showCodes(11, {QStringLiteral("600000"), QStringLiteral("000001")});
    QCoreApplication::sendEvent(viewport, &click);
    EXPECT_FALSE(menu.isVisible());
}

TEST_F(QueryGrid, TheRightClickMenuActsOnItsRowAfterTheAnswerIsShownAgainInAnotherOrder)
{
    showCodes(6, {QStringLiteral("600000"), QStringLiteral("000001")});
    QWidget* viewport = f.grid->table().viewport();
    QContextMenuEvent click(QContextMenuEvent::Mouse, cellCentre(1), viewport->mapToGlobal(cellCentre(1)));
    QCoreApplication::sendEvent(viewport, &click);
    QMenu& menu = f.grid->rightMenu();
    menu.hide();
    answer(6 + 1004, {{140, QStringLiteral("证券代码")}, {141, QStringLiteral("证券名称")}},
           {{QStringLiteral("000001"), QStringLiteral("名称")}, {QStringLiteral("600000"), QStringLiteral("名称")}});
    ASSERT_EQ(f.grid->table().rows().text(1, 0), QStringLiteral("600000"));
    f.main.calls.clear();
    menu.actions()[0]->trigger();
    EXPECT_EQ(f.main.calls, QStringList{QStringLiteral("getTradeProcess \"000001\" -1 6101 0 -1 \"\"")});
}

TEST_F(QueryGrid, AClickOnNoRowCallsNothingAndKeepsTheSelection)
{
    showCodes(11, {QStringLiteral("600000")});
    QWidget* viewport = f.grid->table().viewport();
    clickRow(0);
    f.main.calls.clear();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(100, 150));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(100, 150));
    EXPECT_TRUE(f.main.calls.isEmpty());
    EXPECT_EQ(f.grid->table().selectedRow(), 0);

    showCodes(11, {});
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_TRUE(f.main.calls.isEmpty());
}

TEST_F(QueryGrid, TypingGoesToTheMainViewAndArrowsMoveTheSelection)
{
    showCodes(11, {QStringLiteral("600000"), QStringLiteral("000001"), QStringLiteral("000002")});
    clickRow(0);
    f.main.calls.clear();
    f.grid->table().setFocus();
    QTest::keyClick(&f.grid->table(), Qt::Key_6);
    EXPECT_EQ(f.main.calls, QStringList{QStringLiteral("key %1").arg(0x16)});
    QTest::keyClick(&f.grid->table(), Qt::Key_Down);
    EXPECT_EQ(f.grid->table().selectedRow(), 1);
    QTest::keyClick(&f.grid->table(), Qt::Key_PageDown);
    EXPECT_EQ(f.grid->table().selectedRow(), 2);
}

TEST_F(QueryGrid, WhileBusyTheBarsCommandsDoNothing)
{
    f.open(11);
    answer(1015, {{140, QStringLiteral("证券代码")}}, QList<QStringList>(1300, {QStringLiteral("600000")}));
    // A first page that claims more pages than it brings: the next page would be asked.
    f.grid->onviewDidAppear(false);   // busy until the answer
    ASSERT_FALSE(f.grid->IsCanQueryOther());
    const int32_t mode = f.grid->npagemode();
    f.grid->buttonClick(2);
    f.grid->getButtonClick(5);
    f.grid->buttonClick(3);
    EXPECT_EQ(f.grid->pageIndex(), 0);
    EXPECT_EQ(f.grid->npagemode(), mode);
    EXPECT_TRUE(f.app.alerts.alerts().isEmpty());
}

} // namespace
