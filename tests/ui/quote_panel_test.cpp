// The quote panel: its field block, title, frame lines and selection bar, the
// order-book and market-statistics cells, and the trade menu.
#include "Classes/views/DataHqComponent.h"
#include "Classes/widgets/CustonTableView.h"
#include "tests/core/hub_test_seam.h"
#include "tests/ui/price_colours.h"
#include "tests/ui/stock_parts_support.h"
#include "tests/ui/ui_support.h"

#include <QDir>
#include <QImage>
#include <QLocale>
#include <QMenu>
#include <QTableView>
#include <algorithm>
#include <clocale>
#include <functional>
#include <gtest/gtest.h>

namespace {

using uitest::colourAfter;
using uitest::colourNear;
using uitest::indexQuote;
using uitest::stockQuote;
using uitest::valueAfter;

using uitest::kRed;
using uitest::kGreen;
using uitest::kWhite;
using uitest::kYellow;
// Expected colours of the selection bar and of a watch-list member's title.
const QColor kBlue = platform::colours::Blue;
const QColor kCyan = platform::colours::WatchListCyan;

// Book titles from the fifth ask down to the first, then the first bid to the fifth; book rows 0
// to 9 follow this order.
const QStringList kBookTitles = {"卖五:", "卖四:", "卖三:", "卖二:", "卖一:", "买一:", "买二:", "买三:", "买四:", "买五:"};
// Sixteen statistics titles; the tests index rows in this order, so row 5 is the latest index and
// row 12 the total amount.
const QStringList kIndexTitles = {"A股成交", "B股成交", "国债成交", "基金成交", "权证成交", "最新指数",
                                  "今日开盘", "昨日收盘", "指数涨跌", "指数涨幅", "指数振幅", "总成交量",
                                  "总成交额", "最高指数", "最低指数", "涨家数"};

struct QuotePanel : uitest::PartsFixture, ::testing::Test {
    QuotePanel()
    {
        // The panel fills a 210 by 397 parent; the pixel positions in the tests assume this size.
        parent.resize(210, 397);
        panel = new DataHqComponent(QRectF(0, 0, 210, 397), &hub, &parent);
        panel->setTitleArray(kBookTitles);
        panel->setZsTitleArray(kIndexTitles);
        // The fixture's main serves as both delegates, so its recorded calls and store show what
        // menu items and adds did.
        panel->setOperProcessDelegate(&main);
        panel->setOperZXGDelegate(&main);
        parent.show();
    }
    // Deleting the panel first takes it out of the parent's children, so the parent's destruction
    // does not delete it again.
    ~QuotePanel() override { delete panel; }

    QList<ViewLabel> labelsFor(const std::function<void(state::SinHqInfo&)>& change, int dataPre = 2)
    {
        // Starts from the stock quote, sets its precision, applies the change and shows it; the
        // labels come from that shown quote.
        state::SinHqInfo q = stockQuote();
        q.dataPre = dataPre;
        change(q);
        panel->showBase(q);
        return panel->computeLabels();
    }
    // Presses and releases on a book row, as the table sees the click.
    void clickRow(int row)
    {
        QWidget* viewport = panel->myTableView()->viewport();
        // Ten pixels into the wanted row at x 100; the trade-menu test expects the menu to open at
        // this point.
        const QPointF at(100, DataHqComponent::kRowPitch * row + 10);
        uitest::mouseEvent(viewport, QEvent::MouseButtonPress, at);
        uitest::mouseEvent(viewport, QEvent::MouseButtonRelease, at);
    }
    void choose(const QString& title)
    {
        // Triggers every action titled exactly so; a title not in the menu does nothing.
        for (QAction* action : panel->hqMenu()->actions())
            if (action->text() == title)
                action->trigger();
    }
    void indexRows(int count)
    {
        // Replaces the hub's list read by the statistics rows: row i has amount 10000·(i+1), bids
        // 20000·(i+1), 0 and 30000·(i+1), and one ask 40000·(i+1).
        QList<state::SinHqInfo>& rows = hub.codeinfo_data();
        rows.clear();
        for (int i = 0; i < count; ++i) {
            state::SinHqInfo row;
            row.amount = float(10000 * (i + 1));
            row.buyP.append(20000.0f * float(i + 1));
            row.buyP.append(0);
            row.buyP.append(30000.0f * float(i + 1));
            row.sellP.append(40000.0f * float(i + 1));
            rows.append(row);
        }
    }

    DataHqComponent* panel = nullptr;
};

TEST_F(QuotePanel, LargeNumbersAreShortenedAtTheirThresholdsInAnyLocale)
{
    struct Case {
        const char* title;
        std::function<void(state::SinHqInfo&)> change;
        const char* text;
    };
    // Cases sit on each side of a threshold: volume 100000 stays plain, 100001 becomes 10.0万;
    // amount 1e8 stays in 万, 2.5e8 turns to 亿 with two decimals; capital, held in 万, turns to 亿
    // above 1e4, 1e5 and 1e6 with two, one and no decimals, the exact thresholds staying in 万.
    // Zero float gives turnover a full-width dash, while PE at or below 0 gives an ASCII hyphen.
    const QList<Case> cases = {
        {"总量:", [](auto& q) { q.volume = 100000; }, "100000"},
        {"总量:", [](auto& q) { q.volume = 100001; }, "10.0万"},
        {"总量:", [](auto& q) { q.volume = 2345678; }, "234.6万"},
        {"总额:", [](auto& q) { q.amount = 1e8f; }, "10000万"},
        {"总额:", [](auto& q) { q.amount = 2.5e8f; }, "2.50亿"},
        {"总额:", [](auto& q) { q.amount = 55555; }, "6万"},
        {"股本:", [](auto& q) { q.J_zgb = 2e6f; }, "200亿"},
        {"股本:", [](auto& q) { q.J_zgb = 1e6f; }, "1000000万"},
        {"股本:", [](auto& q) { q.J_zgb = 500000; }, "50.0亿"},
        {"股本:", [](auto& q) { q.J_zgb = 234567; }, "23.5亿"},
        {"股本:", [](auto& q) { q.J_zgb = 100000; }, "100000万"},
        {"股本:", [](auto& q) { q.J_zgb = 50000; }, "5.00亿"},
        {"股本:", [](auto& q) { q.J_zgb = 10000; }, "10000万"},
        {"股本:", [](auto& q) { q.J_zgb = 9000; }, "9000万"},
        {"流通:", [](auto& q) { q.ActiveCapital = 50000; }, "5.00亿"},
        {"换手:", [](auto& q) { q.ActiveCapital = 0; }, "－"},
        {"流通:", [](auto& q) { q.ActiveCapital = 0; }, "0万"},
        {"PE(动):", [](auto& q) { q.J_syl = 0; }, "-"},
        {"PE(动):", [](auto& q) { q.J_syl = -3; }, "-"},
        {"PE(动):", [](auto& q) { q.J_syl = 12.34f; }, "12.3"},
        {"换手:", [](auto& q) { q.exchange = 0.47f; }, "0.47%"},
        {"现价:", [](auto&) {}, "10.50"},
    };
    // Both the C library and Qt defaults switch to a locale with a decimal comma and are restored
    // at the end; every text must still use a point.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        std::setlocale(LC_ALL, locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        for (const Case& c : cases)
            EXPECT_EQ(valueAfter(labelsFor(c.change), QString::fromUtf8(c.title)), QString::fromUtf8(c.text))
                << locale << " " << c.title << " " << c.text;
    }
    std::setlocale(LC_ALL, saved.c_str());
    QLocale::setDefault(QLocale::c());
}

TEST_F(QuotePanel, BeforeTheFirstTradeOnlyTheStandingFieldsShow)
{
    // A current price of 0 with a first bid of 0.0005 counts as no trade yet: price, change and
    // totals are blank, while turnover, capital, PE and float remain.
    const QList<ViewLabel> labels = labelsFor([](auto& q) {
        q.nowP = 0;
        q.zaf = 0;
        q.buyP.replace(0, 0.0005f);
    });
    for (const char* empty : {"现价:", "今开:", "涨跌:", "最高:", "涨幅:", "最低:", "总量:", "总额:"})
        EXPECT_EQ(valueAfter(labels, QString::fromUtf8(empty)), QString()) << empty;
    for (const char* shown : {"换手:", "股本:", "PE(动):", "流通:"})
        EXPECT_FALSE(valueAfter(labels, QString::fromUtf8(shown)).isEmpty()) << shown;

    // With a first bid the change fields show.
    const QList<ViewLabel> bid = labelsFor([](auto& q) {
        q.nowP = 0;
        q.zaf = 0;
        q.zad = 0;
    });
    // A zero change prints with the quote's two decimals.
    EXPECT_EQ(valueAfter(bid, "涨跌:"), "0.00");
    EXPECT_EQ(valueAfter(bid, "涨幅:"), "0.00%");
    EXPECT_EQ(valueAfter(bid, "现价:"), QString());
}

TEST_F(QuotePanel, PricesTakeThreeDecimalsUnlessTheQuoteSaysTwo)
{
    // Precision 3 gives three decimals: 1.2345 rounds to 1.235%.
    const QList<ViewLabel> labels = labelsFor([](auto& q) { q.zaf = 1.2345f; }, 3);
    EXPECT_EQ(valueAfter(labels, "涨幅:"), "1.235%");
    EXPECT_EQ(valueAfter(labels, "现价:"), "10.500");
}

TEST_F(QuotePanel, ColoursFollowTheCloseTheChangeAndTheField)
{
    QList<ViewLabel> labels = labelsFor([](auto& q) {
        q.openP = 9.8f;
        q.maxP = 10.0f;
        q.zaf = -1;
    });
    // The current, open and high prices take their colours from the price while both change fields
    // follow zaf's sign: -1 is green beside a red current price, 2 is red and 0 white; volume is
    // yellow, the rest white.
    EXPECT_EQ(colourAfter(labels, "现价:"), kRed);
    EXPECT_EQ(colourAfter(labels, "今开:"), kGreen);
    EXPECT_EQ(colourAfter(labels, "最高:"), kWhite);
    EXPECT_EQ(colourAfter(labels, "涨跌:"), kGreen);
    EXPECT_EQ(colourAfter(labels, "涨幅:"), kGreen);
    EXPECT_EQ(colourAfter(labels, "总量:"), kYellow);
    for (const char* white : {"总额:", "换手:", "股本:", "PE(动):", "流通:"})
        EXPECT_EQ(colourAfter(labels, QString::fromUtf8(white)), kWhite) << white;
    labels = labelsFor([](auto& q) { q.zaf = 2; });
    EXPECT_EQ(colourAfter(labels, "涨跌:"), kRed);
    labels = labelsFor([](auto& q) { q.zaf = 0; });
    EXPECT_EQ(colourAfter(labels, "涨幅:"), kWhite);
}

TEST_F(QuotePanel, TheTitleIsCyanForAWatchListMemberAndAbsentWithoutACode)
{
    QList<ViewLabel> labels = labelsFor([](auto&) {});
    ASSERT_FALSE(labels.isEmpty());
    // The title joins code and name with two spaces and sits in the bottom 40-pixel band at y 347.
    EXPECT_EQ(labels.first().text, "600000  浦发银行");
    EXPECT_EQ(labels.first().colour, kYellow);
    EXPECT_EQ(labels.first().rect, QRectF(0, 347, 210, 40));

    // Adding through main turns the title cyan on the next computeLabels, without showing the
    // quote again.
    ASSERT_TRUE(main.addStock("600000", 1));
    labels = panel->computeLabels();
    EXPECT_EQ(labels.first().colour, kCyan);

    // Without a code the title label is left out, so the first label is the current-price field.
    labels = labelsFor([](auto& q) { q.gpcode.clear(); });
    EXPECT_EQ(labels.first().text, "现价:");
    EXPECT_EQ(valueAfter(labels, "现价:"), "10.50");
}

TEST_F(QuotePanel, FrameLinesAndTheSelectionBar)
{
    QImage image = grab(panel);
    // Before any quote the red frame is already drawn, top and bottom lines and two points on the
    // right edge, yet there are no labels.
    for (const QPoint p : {QPoint(100, 396), QPoint(100, 0), QPoint(205, 357), QPoint(205, 125)})
        EXPECT_TRUE(colourNear(image, p.x(), p.y(), kRed)) << p.x() << "," << p.y();
    EXPECT_TRUE(panel->computeLabels().isEmpty());

    panel->showBase(stockQuote());
    // Clicking book row 3 selects it; the blue bar at x 205 survives a plain redraw, but showing a
    // quote again clears it.
    clickRow(3);
    EXPECT_EQ(panel->selectIndex(), 3);
    image = grab(panel);
    EXPECT_EQ(image.pixelColor(205, 397 - 1 - 275), kBlue);
    EXPECT_TRUE(colourNear(image, 205, 275, kBlue, 0));
    panel->update();
    image = grab(panel);
    EXPECT_TRUE(colourNear(image, 205, 275, kBlue, 0)) << "a redraw keeps the bar";
    panel->showBase(stockQuote());
    image = grab(panel);
    EXPECT_FALSE(colourNear(image, 205, 275, kBlue, 0)) << "a new quote removes it";

    // An index quote drops the two right-edge lines and draws no bar even after a row is selected;
    // the bottom line stays.
    panel->showBase(indexQuote());
    panel->singleClick(3);
    image = grab(panel);
    EXPECT_FALSE(colourNear(image, 205, 357, kRed));
    EXPECT_FALSE(colourNear(image, 205, 125, kRed));
    EXPECT_FALSE(colourNear(image, 205, 275, kBlue));
    EXPECT_TRUE(colourNear(image, 100, 396, kRed));
}

TEST_F(QuotePanel, BookRowsReadTheAsksDownwardThenTheBids)
{
    state::SinHqInfo book = stockQuote();
    // With a close of 10.48 the asks above it are red and the bids below it green.
    book.closeP = 10.48f;
    panel->showBase(book);
    EXPECT_EQ(panel->numberOfRows(DataHqComponent::kBookTag), 10);
    // Ask row r shows level 4 − r, so row 0 is the fifth ask, 10.55, and row 4 the first, 10.51;
    // bids follow from row 5 at 10.50 to row 9 at 10.46.
    EXPECT_EQ(panel->bookText(0, DataHqComponent::BookName), "卖五:");
    EXPECT_EQ(panel->bookText(0, DataHqComponent::BookPrice), "10.55");
    EXPECT_EQ(panel->bookText(0, DataHqComponent::BookVol), "15");
    EXPECT_EQ(panel->bookText(4, DataHqComponent::BookPrice), "10.51");
    EXPECT_EQ(panel->bookText(5, DataHqComponent::BookPrice), "10.50");
    EXPECT_EQ(panel->bookText(9, DataHqComponent::BookPrice), "10.46");
    EXPECT_EQ(panel->bookText(9, DataHqComponent::BookVol), "25");
    EXPECT_EQ(panel->bookColour(0, DataHqComponent::BookPrice), kRed);
    EXPECT_EQ(panel->bookColour(9, DataHqComponent::BookPrice), kGreen);
    EXPECT_EQ(panel->bookColour(0, DataHqComponent::BookVol), kYellow);
    EXPECT_EQ(panel->bookColour(0, DataHqComponent::BookName), kWhite);
    const QAbstractItemModel* model = panel->myTableView()->model();
    // The volume column is right-aligned, and the model's display data for the price column is the
    // same text.
    EXPECT_EQ(model->data(model->index(0, 2), Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_EQ(model->data(model->index(0, 1)).toString(), "10.55");

    state::SinHqInfo q = stockQuote();
    // A price of 0.01 on the fifth ask counts as empty and blanks row 0's price; a zero volume on
    // the fourth ask blanks only row 1's volume, leaving its price 10.54.
    q.sellP.replace(4, 0.01f);
    q.sellV.replace(3, 0);
    panel->showBase(q);
    EXPECT_EQ(panel->bookText(0, DataHqComponent::BookPrice), QString());
    EXPECT_EQ(panel->bookText(1, DataHqComponent::BookVol), QString());
    EXPECT_EQ(panel->bookText(1, DataHqComponent::BookPrice), "10.54");

    // Three levels a side: the outer rows stay empty.
    state::SinHqInfo thin = stockQuote();
    for (auto* levels : {&thin.sellP, &thin.buyP})
        levels->clear();
    thin.sellV.clear();
    thin.buyV.clear();
    for (int i = 0; i < 3; ++i) {
        thin.sellP.append(10.51f + 0.01f * float(i));
        thin.sellV.append(1);
        thin.buyP.append(10.50f - 0.01f * float(i));
        thin.buyV.append(1);
    }
    panel->showBase(thin);
    // With three levels row 2 is the third ask, 10.53, and rows 0, 1, 8 and 9 stay blank in price
    // and volume.
    for (int row : {0, 1, 8, 9})
        for (int column = 1; column < 3; ++column)
            EXPECT_EQ(panel->bookText(row, column), QString()) << row;
    EXPECT_EQ(panel->bookText(2, DataHqComponent::BookPrice), "10.53");

    // An index quote has no book: every cell, titles included, is blank.
    panel->showBase(indexQuote());
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(panel->bookText(row, column), QString());
}

// A book volume of ten digits is wider than its cell at the book's size:
// the cell shows it as a fitted field would, never its right end alone.
TEST_F(QuotePanel, AHugeBookVolumeShowsWholeSmallerOrRoundedNeverItsRightEndAlone)
{
    state::SinHqInfo q = stockQuote();
    // The first ask lands in row 4 and the fifth bid in row 9; 2147483647 is the largest 32-bit
    // int. The text keeps every digit, and the pixel check covers how the cell draws it.
    q.sellV.replace(0, 2147483647);
    q.buyV.replace(4, 1234567890);
    panel->showBase(q);
    EXPECT_EQ(panel->bookText(4, DataHqComponent::BookVol), "2147483647");
    EXPECT_EQ(panel->bookText(9, DataHqComponent::BookVol), "1234567890");
    const QImage shot = panel->grab().toImage();
    const QTableView& table = *panel->myTableView();
    for (const int row : {4, 9})
        uitest::expectCellShowsItsTextFitted(shot, *panel, table, table.model()->index(row, DataHqComponent::BookVol));
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QELMAR_SCREENS_DIR)));
    EXPECT_TRUE(shot.save(QStringLiteral(QELMAR_SCREENS_DIR "/quote-panel-huge-book-volumes.png")));
}

TEST_F(QuotePanel, StatisticsRowsReadTheIndexAndTheStatusBarsList)
{
    indexRows(8);
    // The first five rows come from the hub list in whole 万; from row 5 on they come from the
    // index quote, as the change to its amount and close below shows.
    panel->showBase(indexQuote());
    const auto text = [&](int row) { return panel->statisticsText(row, DataHqComponent::ZsPrice); };
    EXPECT_EQ(panel->statisticsText(0, DataHqComponent::ZsName), "A股成交");
    EXPECT_EQ(text(0), "2万");
    EXPECT_EQ(text(1), "3万");
    EXPECT_EQ(text(2), "3万");
    EXPECT_EQ(text(3), "2万");
    EXPECT_EQ(text(4), "4万");
    EXPECT_EQ(text(5), "3080.00");
    EXPECT_EQ(text(8), "30.00");
    EXPECT_EQ(text(10), "3.28%");
    EXPECT_EQ(text(12), "15000万");
    for (int row : {7, 10})
        EXPECT_EQ(panel->statisticsColour(row, DataHqComponent::ZsPrice), kWhite) << row;
    for (int row : {0, 1, 2, 3, 4, 11, 12})
        EXPECT_EQ(panel->statisticsColour(row, DataHqComponent::ZsPrice), kYellow) << row;
    EXPECT_EQ(panel->statisticsColour(5, DataHqComponent::ZsPrice), kRed);

    state::SinHqInfo q = indexQuote();
    // An amount of exactly 1e8 prints in full, and a close of 0 gives an amplitude of 0.00% rather
    // than a division by zero.
    q.amount = 1e8f;
    q.closeP = 0;
    panel->showBase(q);
    EXPECT_EQ(text(12), "100000000");
    EXPECT_EQ(text(10), "0.00%") << "no inf or nan against a close of 0";

    // A Shenzhen index reads rows 3 to 5; with four rows its second and third are missing.
    indexRows(4);
    panel->showBase(indexQuote(0));
    EXPECT_EQ(text(0), "0万");
    EXPECT_EQ(text(1), "0万");
    EXPECT_EQ(text(2), "12万");
    EXPECT_EQ(text(3), "8万");
    EXPECT_EQ(text(4), "16万");

    // With no hub rows every count falls back to 0万.
    indexRows(0);
    panel->showBase(indexQuote());
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(text(row), "0万") << row;
}

TEST_F(QuotePanel, EveryStatisticsRowShowsWholeAboveTheCounts)
{
    indexRows(8);
    panel->showBase(indexQuote());
    const QTableView* table = panel->myTableViewforZS();
    // Each statistics row must end inside the viewport, so none is cut off at the bottom.
    for (int row = 0; row < DataHqComponent::kStatisticsRows; ++row)
        EXPECT_LE(table->rowViewportPosition(row) + table->rowHeight(row), table->viewport()->height()) << row;
    // The picture: the last title, "最低指数", stands clear of the table's bottom edge.
    const QImage shot = panel->grab().toImage();
    const QRect last = table->visualRect(table->model()->index(DataHqComponent::kStatisticsRows - 1, 0));
    const QRect inPanel(table->viewport()->mapTo(panel, last.topLeft()), last.size());
    const int tableBottom = table->viewport()->mapTo(panel, QPoint(0, table->viewport()->height() - 1)).y();
    // Finds the lowest white pixel of the last title inside the table; it must lie below the
    // cell's top and at least two pixels above the table's last line.
    int lowest = -1;
    for (int y = inPanel.top(); y <= std::min(inPanel.bottom(), tableBottom); ++y)
        for (int x = inPanel.left(); x <= inPanel.right(); ++x)
            if (shot.pixelColor(x, y) == kWhite)
                lowest = std::max(lowest, y);
    EXPECT_GT(lowest, inPanel.top());
    EXPECT_LT(lowest, tableBottom - 1);
}

TEST_F(QuotePanel, TheCountsShowRisingInRedAndLeaveAZeroEmpty)
{
    panel->showBase(indexQuote());
    const QList<ViewLabel> labels = panel->computeLabels();
    EXPECT_EQ(valueAfter(labels, "涨家数:"), "523");
    EXPECT_EQ(colourAfter(labels, "涨家数:"), kRed);
    EXPECT_EQ(valueAfter(labels, "跌家数:"), QString());
    EXPECT_EQ(valueAfter(labels, "现价:"), "<none>");
}

TEST_F(QuotePanel, TheTradeMenuOpensAtThePressAfterATenthOfASecond)
{
    panel->showBase(stockQuote());
    clickRow(0);
    EXPECT_FALSE(panel->hqMenu()->isVisible());
    // The menu opens from the scheduler, not the click: 99 ms later it is still hidden, at 100 it
    // shows.
    scheduler.advance(99);
    EXPECT_FALSE(panel->hqMenu()->isVisible());
    scheduler.advance(1);
    EXPECT_TRUE(panel->hqMenu()->isVisible());
    const QPoint press = panel->myTableView()->viewport()->mapToGlobal(QPoint(100, 10));
    // It opens within one pixel of the press point, 10 pixels into row 0, mapped to the screen.
    EXPECT_LE((panel->hqMenu()->pos() - press).manhattanLength(), 1);
    panel->hqMenu()->hide();

    QStringList titles;
    for (QAction* action : panel->hqMenu()->actions())
        titles << action->text();
    // Each title carries a tab and a shortcut code.
    EXPECT_EQ(titles, QStringList({"闪电买入\t21", "闪电卖出\t23", "普通买入\t221", "普通卖出\t223", "撤单查询\t22"}));
}

TEST_F(QuotePanel, TradeItemsPassTheLevelsPriceWhenLoggedIn)
{
    // The seam sets the hub's trade-login flag directly.
    EGetDataTestSeam::tradeLoginFlag(hub) = true;
    struct Case {
        int row;
        const char* item;
        int dataPre;
        const char* call;
    };
    // Flash items pass 6100 and normal ones 6101, buys 0 and sells 1; the price is the selected
    // row's, in the quote's precision, so row 4 at precision 3 gives 10.510. No selection passes
    // an empty price, and the cancel query passes no code and market -1.
    const QList<Case> cases = {
        {0, "闪电买入\t21", 2, "getTradeProcess \"600000\" 1 6100 0 -1 \"10.55\""},
        {9, "普通卖出\t223", 2, "getTradeProcess \"600000\" 1 6101 1 -1 \"10.46\""},
        {4, "闪电卖出\t23", 2, "getTradeProcess \"600000\" 1 6100 1 -1 \"10.51\""},
        {4, "普通买入\t221", 3, "getTradeProcess \"600000\" 1 6101 0 -1 \"10.510\""},
        {-1, "闪电买入\t21", 2, "getTradeProcess \"600000\" 1 6100 0 -1 \"\""},
        {3, "撤单查询\t22", 2, "getTradeProcess \"\" -1 6104 7 -1 \"\""},
    };
    for (const Case& c : cases) {
        state::SinHqInfo q = stockQuote();
        q.dataPre = c.dataPre;
        panel->showBase(q);
        panel->singleClick(c.row);
        main.clearCalls();
        choose(QString::fromUtf8(c.item));
        EXPECT_EQ(main.calls(), QStringList{QString::fromUtf8(c.call)}) << c.row << " " << c.item;
    }

    // An empty level passes no price.
    state::SinHqInfo q = stockQuote();
    // A zero first ask in row 4 passes an empty price and raises no alert.
    q.sellP.replace(0, 0);
    panel->showBase(q);
    panel->singleClick(4);
    main.clearCalls();
    choose("闪电买入\t21");
    EXPECT_EQ(main.calls(), QStringList{"getTradeProcess \"600000\" 1 6100 0 -1 \"\""});
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

TEST_F(QuotePanel, TheTradeMenuPassesTheSecurityAndPriceShownWhenItOpened)
{
    EGetDataTestSeam::tradeLoginFlag(hub) = true;
    for (const char* item : {"闪电买入\t21", "普通卖出\t223"}) {
        state::SinHqInfo q = stockQuote();
        q.dataPre = 2;
        panel->showBase(q);
        clickRow(4);
        // After 100 ms the menu is open; the quotes shown next, a moved book and then another
        // code, must not change what it passes.
        scheduler.advance(100);
        ASSERT_TRUE(panel->hqMenu()->isVisible());
        // The refresh while the menu is open: the book moves, then another security.
        q.sellP.replace(0, q.sellP.value(0) + 0.07f);
        panel->showBase(q);
        state::SinHqInfo other = stockQuote();
        other.gpcode = QStringLiteral("600004");
        panel->showBase(other);
        panel->hqMenu()->hide();
        main.clearCalls();
        choose(QString::fromUtf8(item));
        const QString side = QString::fromUtf8(item).startsWith(QStringLiteral("闪电")) ? "6100 0" : "6101 1";
        EXPECT_EQ(main.calls(), QStringList{QStringLiteral("getTradeProcess \"600000\" 1 %1 -1 \"10.51\"").arg(side)})
            << item;
    }
}

TEST_F(QuotePanel, WithoutATradeLoginEveryItemOnlyWarns)
{
    panel->showBase(stockQuote());
    panel->singleClick(0);
    main.clearCalls();
    for (QAction* action : panel->hqMenu()->actions()) {
        // Each item raises its own warning, so the recorder is armed once before every trigger;
        // five items give five alerts and no call reaches main.
        alerts.expect(1);
        action->trigger();
    }
    EXPECT_TRUE(main.calls().isEmpty());
    ASSERT_EQ(alerts.alerts().size(), 5);
    for (const platform::Alert& alert : alerts.alerts()) {
        EXPECT_EQ(alert.text, "交易系统尚未登录!不能使用此功能");
        EXPECT_EQ(alert.title, "提示");
        EXPECT_EQ(alert.buttons, QStringList{"确定"});
    }
}

TEST_F(QuotePanel, ItsOwnWatchListDelegateChecksAndAdds)
{
    panel->showBase(stockQuote());
    panel->checkIsInZXG();
    // Without a watch-list delegate the check leaves addFlag true and the add click changes
    // nothing in main.
    EXPECT_TRUE(panel->addFlag()) << "no delegate: absent";
    panel->addZXGClick();
    EXPECT_FALSE(main.stockIsIn("600000", 1));

    panel->setZxgDelegate(&main);
    panel->checkIsInZXG();
    EXPECT_TRUE(panel->addFlag());
    panel->addZXGClick();
    EXPECT_TRUE(main.stockIsIn("600000", 1));
    // A delete notice for another code leaves addFlag as it is; one for the shown security clears
    // it.
    panel->checkIsInZXGAfterDelete("600001", 1);
    EXPECT_TRUE(panel->addFlag()) << "another security leaves the flag";
    panel->checkIsInZXGAfterDelete("600000", 1);
    EXPECT_FALSE(panel->addFlag());
}

} // namespace
