// The quote grid's page requests, paging, answers, neighbours and drawing,
// against hqsim through the real hub and market connection.
#include "Classes/views/EuTableView.h"
#include "tests/ui/grid_support.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

using uitest::GridFixture;
using uitest::pageAnswer;
using uitest::records;

QStringList checkedButtons(const EUGrid& grid)
{
    // Texts of the domain buttons now checked, in button order; empty when none is.
    QStringList on;
    for (const QPushButton* button : grid.domainButtons())
        if (button->isChecked())
            on << button->text();
    return on;
}

TEST(QuoteGrid, RowsPerPageFollowTheFrameAndAFrameChangeAsksForThePage)
{
    GridFixture f;
    uitest::TestGrid& grid = f.makeGrid();
    // The default frame fits 21 rows, yet settling sends nothing: building the grid alone does not
    // ask for a page.
    EXPECT_EQ(grid.gridInfo().wantnum, 21);
    f.settle();
    EXPECT_EQ(f.requestCount(), 0);

    // An 800 by 600 frame fits 20 rows, and the change itself sends one page request from the top,
    // with request index 1, addressed to this grid.
    grid.setFrame(QRectF(0, 0, 800, 600));
    EXPECT_EQ(grid.gridInfo().wantnum, 20);
    f.settle();
    ASSERT_EQ(f.pageRequests().size(), 1);
    const uitest::PageRequest page = f.pageRequests().first();
    EXPECT_EQ(page.domain, 6);
    EXPECT_EQ(page.coltype, 14);
    EXPECT_EQ(page.startxh, 0);
    EXPECT_EQ(page.wantnum, 20);
    EXPECT_EQ(page.sorttype, 1);
    EXPECT_EQ(page.reqIndex, 1);
    EXPECT_EQ(page.receiver, grid.windindex());
    // Laying out asks the main view for the grid type once and ends by setting the title.
    EXPECT_EQ(f.main.count(QStringLiteral("getTheGridType")), 1);
    EXPECT_EQ(f.main.calls().last(), QStringLiteral("getTheTitleName \"沪深A股\""));

    f.main.clearCalls();
    // Each of these calls asks for the grid type again, whatever the domain, so the count after
    // clearing reaches 2.
    grid.getTheData(-1, -1);
    grid.getTheData(7, -1);
    EXPECT_EQ(f.main.count(QStringLiteral("getTheGridType")), 2);
}

TEST(QuoteGrid, AGridTooLowForARowAsksForNothingAndShowsNothing)
{
    GridFixture f;
    uitest::TestGrid& grid = f.makeGrid();
    grid.setFrame(QRectF(0, 0, 800, 600));
    f.settle();
    ASSERT_GT(grid.shownRows(), 0);
    const int before = f.requestCount();

    // A 60-pixel height leaves room for no row: rows per page, shown rows and the table model all
    // drop to zero.
    grid.setFrame(QRectF(0, 0, 800, 60));
    EXPECT_EQ(grid.gridInfo().wantnum, 0);
    EXPECT_EQ(grid.shownRows(), 0);
    EXPECT_EQ(grid.tableView()->model()->rowCount(), 0);
    platform::KeyPress key;
    // With zero rows per page, paging keys and a refresh send nothing and leave the start at 0.
    for (uint16_t code : {platform::keycode::BracketRight, platform::keycode::BracketLeft}) {
        key.keyCode = code;
        grid.dealKeyBoardEvent(key);
    }
    grid.refreshTheData();
    f.settle();
    EXPECT_EQ(f.requestCount(), before);
    EXPECT_EQ(grid.gridInfo().startxh, 0);
}

TEST(QuoteGrid, TheWatchListAsksForItsPackedCodes)
{
    GridFixture f;
    // Entries are market then code, seven characters each.
    f.watchList({QStringLiteral("1600000"), QStringLiteral("0000001"), QStringLiteral("1600004")});
    uitest::TestGrid& grid = f.makeGrid();
    grid.getTheData(100, 0);
    f.settle();
    ASSERT_EQ(f.listRequests().size(), 1);
    // The three entries go out concatenated in list order, 21 characters, with their count beside
    // them.
    EXPECT_EQ(f.listRequests().first().codes, QStringLiteral("160000000000011600004"));
    EXPECT_EQ(f.listRequests().first().count, 3);
    EXPECT_EQ(grid.shownRows(), 3);

    // An empty watch list sends no request at all and clears the page.
    f.watchList({});
    grid.getTheData(100, 0);
    f.settle();
    EXPECT_EQ(f.listRequests().size(), 1);
    EXPECT_EQ(grid.shownRows(), 0);
}

TEST(QuoteGrid, ADomainWithoutTitleIsSentAsItIs)
{
    GridFixture f;
    uitest::TestGrid& grid = f.makeGrid();
    // Domain 27 is passed through unchanged: no title call, the sort selector falls to index 6 and
    // no domain button is checked.
    grid.getTheData(27, -1);
    f.settle();
    ASSERT_EQ(f.pageRequests().size(), 1);
    EXPECT_EQ(f.pageRequests().first().domain, 27);
    EXPECT_EQ(f.main.count(QStringLiteral("getTheTitleName")), 0);
    EXPECT_EQ(grid.sortButton()->currentIndex(), 6);
    EXPECT_TRUE(checkedButtons(grid).isEmpty());
}

// Pages a domain of `total` securities (answers built here) and gives the
// first rows of the requests each step sent; a step that sent nothing adds
// nothing.
QList<int> domainPaging(int total, bool forward, int steps)
{
    // Twenty rows per page from the 800 by 600 frame; every delivered answer reports `total`,
    // which fixes where the last page starts.
    GridFixture f;
    uitest::TestGrid& grid = f.makeGrid();
    grid.keepRoutedAnswers = true;
    grid.setFrame(QRectF(0, 0, 800, 600));
    f.settle();
    grid.deliver(4604, grid.currentRequest(), pageAnswer(records(1), int16_t(total)));
    for (int i = 0; i < steps; ++i) {
        // Each step's new request is answered under the grid's current index before the next step,
        // so paging always starts from a settled page.
        forward ? grid.showNextPage() : grid.showPrePage();
        f.settle();
        grid.deliver(4604, grid.currentRequest(), pageAnswer(records(1), int16_t(total)));
    }
    QList<int> starts;
    for (const uitest::PageRequest& page : f.pageRequests())
        starts << page.startxh;
    return starts;
}

TEST(QuoteGrid, DomainPagesWrapAroundBothWays)
{
    // With 20 rows and 45 securities, forward goes 0, 20, 40 and wraps, since 60 passes 45;
    // backward from 0 wraps to 40, which is 44 rounded down to a multiple of 20. With exactly 40
    // the last page starts at 20, so both ways give 0, 20, 0.
    EXPECT_EQ(domainPaging(45, true, 3), QList<int>({0, 20, 40, 0}));
    EXPECT_EQ(domainPaging(45, false, 3), QList<int>({0, 40, 20, 0}));
    EXPECT_EQ(domainPaging(40, true, 2), QList<int>({0, 20, 0}));
    EXPECT_EQ(domainPaging(40, false, 2), QList<int>({0, 20, 0}));
}

// Builds n entries in market 1 from code 600000 upward: 1600000, 1600001 and so on.
QStringList entries(int n)
{
    QStringList made;
    for (int i = 0; i < n; ++i)
        made << QStringLiteral("1%1").arg(600000 + i);
    return made;
}

TEST(QuoteGrid, WatchListPagesWrapForwardOnly)
{
    GridFixture f;
    f.watchList(entries(45));
    uitest::TestGrid& grid = f.makeGrid();
    grid.setFrame(QRectF(0, 0, 800, 600));
    grid.getTheData(100, 0);
    f.settle();
    for (int i = 0; i < 3; ++i) {
        grid.showNextPage();
        f.settle();
    }
    // A request's first packed entry, looked up in the store, gives its page start; only the last
    // four requests, the opening page and three steps, are compared.
    QList<int> starts;
    for (const uitest::ListRequest& list : f.listRequests())
        starts << int(f.main.store.stockArray().indexOf(list.codes.left(7)));
    EXPECT_EQ(starts.mid(starts.size() - 4), QList<int>({0, 20, 40, 0}));

    // Two more steps move from the wrapped 0 to 40, the last page.
    grid.showNextPage();
    grid.showNextPage();
    f.settle();
    ASSERT_EQ(grid.gridInfo().startxh, 40);
    const qsizetype before = f.listRequests().size();
    // Backward from 40 goes to 20, then 0; the third step at 0 sends nothing, because watch-list
    // pages do not wrap backward.
    for (int i = 0; i < 3; ++i) {
        grid.showPrePage();
        f.settle();
    }
    starts.clear();
    for (const uitest::ListRequest& list : f.listRequests().mid(before))
        starts << int(f.main.store.stockArray().indexOf(list.codes.left(7)));
    EXPECT_EQ(starts, QList<int>({20, 0})) << "and then it stays at 0";
    EXPECT_EQ(grid.gridInfo().startxh, 0);
}

TEST(QuoteGrid, TheNextWatchListPageMovesASelectionBeyondItsEnd)
{
    GridFixture f;
    f.watchList(entries(21));
    uitest::TestGrid& grid = f.makeGrid();
    grid.setFrame(QRectF(0, 0, 800, 600));
    grid.getTheData(100, 0);
    f.settle();
    // Row 3 is selected, but the next page of 21 entries starts at 20 and holds only 1600020, so
    // the selection moves to its one row.
    grid.singleClick(3);
    grid.showNextPage();
    f.settle();
    EXPECT_EQ(grid.gridInfo().startxh, 20);
    EXPECT_EQ(grid.selectIndex(), 0);
    EXPECT_EQ(f.listRequests().last().codes, QStringLiteral("1600020"));
}

TEST(QuoteGrid, BeforeTheFirstAnswerBackwardDoesNothingAndForwardAsksForTheTop)
{
    GridFixture f;
    uitest::TestGrid& grid = f.makeGrid();
    grid.keepRoutedAnswers = true;
    grid.setFrame(QRectF(0, 0, 800, 600));
    f.settle();
    // Before any answer the grid has no total: backward sends nothing, while forward asks again
    // for the top page.
    grid.showPrePage();
    f.settle();
    EXPECT_EQ(f.pageRequests().size(), 1);
    grid.showNextPage();
    f.settle();
    ASSERT_EQ(f.pageRequests().size(), 2);
    EXPECT_EQ(f.pageRequests().last().startxh, 0);
}

TEST(QuoteGrid, AnAnswerReplacesThePageAndClampsTheSelection)
{
    GridFixture f;
    uitest::TestGrid& grid = f.makeGrid();
    grid.keepRoutedAnswers = true;
    grid.setFrame(QRectF(0, 0, 800, 600));
    f.settle();
    // Selection 7 lies beyond the five delivered rows, so the answer resets it to 0, not to the
    // last row; the grid's code and market then follow row 0.
    grid.setSelectIndex(7);
    grid.deliver(4604, grid.currentRequest(), pageAnswer(records(5), 45));
    EXPECT_EQ(grid.shownRows(), 5);
    EXPECT_EQ(grid.totalNum(), 45);
    EXPECT_EQ(grid.selectIndex(), 0);
    EXPECT_EQ(grid.gpcode(), QStringLiteral("600000"));
    EXPECT_EQ(grid.setcode(), 1);
    EXPECT_EQ(checkedButtons(grid), QStringList({QStringLiteral("A股")}));
    EXPECT_EQ(grid.sortButton()->currentText(), QStringLiteral("沪深A股"));
    EXPECT_EQ(grid.sortButton()->currentIndex(), 6);
    EXPECT_TRUE(f.main.calls().contains(QStringLiteral("getTheTitleName \"沪深A股\"")));

    // A failed answer changes nothing; an empty one takes the selection away.
    grid.singleClick(2);
    // The answer built with 0 as its last argument is the failed case; the five rows and selection
    // 2 survive it.
    grid.deliver(4604, grid.currentRequest(), pageAnswer(records(1), 45, 0));
    EXPECT_EQ(grid.shownRows(), 5);
    EXPECT_EQ(grid.selectIndex(), 2);
    // After the empty answer the selection is -1, yet the grid keeps the code of the row selected
    // before, 600002.
    grid.deliver(4604, grid.currentRequest(), pageAnswer({}, 45));
    EXPECT_EQ(grid.shownRows(), 0);
    EXPECT_EQ(grid.selectIndex(), -1);
    EXPECT_EQ(grid.gpcode(), QStringLiteral("600002"));
}

TEST(QuoteGrid, TheAnswerOfAnEarlierPageNoLongerFillsTheGrid)
{
    GridFixture f;
    f.watchList({QStringLiteral("1600000")});
    uitest::TestGrid& grid = f.makeGrid();
    grid.setFrame(QRectF(0, 0, 800, 600));
    f.settle();
    ASSERT_EQ(f.pageRequests().size(), 1);
    // A hold rule on function 4604 stops the simulator answering page requests until releaseHeld,
    // so the refresh's answer arrives only after the switch to the watch list.
    sim::HqFaultRule hold;
    hold.match.function = 4604;
    hold.actions = {sim::HqFaultAction::hold()};
    f.app.hqsim->addFault(hold);
    grid.refreshTheData();
    // Waits until the refresh's request is recorded, then takes its index.
    ASSERT_TRUE(f.app.pump([&] { return f.pageRequests().size() == 2; }));
    const int heldIndex = f.pageRequests().last().reqIndex;

    grid.getTheData(100, 0);
    f.app.hqsim->releaseHeld();
    f.settle();
    // The current index now belongs to the watch-list request, so the released page answer is not
    // taken.
    EXPECT_NE(grid.currentRequest(), heldIndex);
    ASSERT_EQ(grid.shownRows(), 1) << "the watch list's answer, not the domain's";
    EXPECT_EQ(grid.text(0, 1), QStringLiteral("600000"));
    EXPECT_EQ(grid.text(0, 2), QStringLiteral("浦发银行"));

    // A refresh of the page shown, answered late, is taken.
    grid.keepRoutedAnswers = true;
    // The answer delivered below uses the refresh's request index, still current, so it is taken
    // even though it brings two rows for a one-entry list.
    grid.refreshTheData();
    f.settle();
    EXPECT_EQ(f.listRequests().last().reqIndex, grid.currentRequest());
    grid.deliver(4603, f.listRequests().last().reqIndex,
                 uitest::listAnswer({uitest::quoteRecord(1, "600000", QStringLiteral("浦发银行")),
                                     uitest::quoteRecord(1, "600004", QStringLiteral("白云机场"))}));
    EXPECT_EQ(grid.shownRows(), 2);
}

TEST(QuoteGrid, NeighboursFollowThePageAndWrapAtItsEnds)
{
    GridFixture f;
    uitest::TestGrid& grid = f.makeGrid();
    // Rows carry only a market and a code, the two fields the neighbour lookups compare.
    const auto row = [](int market, const char* code) {
        state::SinHqInfo info;
        info.setcode = market;
        info.gpcode = QString::fromLatin1(code);
        return info;
    };
    grid.takeRows({row(1, "600000"), row(1, "600004"), row(0, "000001")});
    // Lookups match code and market together: next past the last row wraps to the first, previous
    // before the first wraps to the last, and a code under the wrong market is absent.
    EXPECT_EQ(grid.nextInGridArray(QStringLiteral("000001"), 0)->gpcode, QStringLiteral("600000"));
    EXPECT_EQ(grid.preInGridArray(QStringLiteral("600000"), 1)->gpcode, QStringLiteral("000001"));
    EXPECT_EQ(grid.nextInGridArray(QStringLiteral("600000"), 1)->gpcode, QStringLiteral("600004"));
    EXPECT_FALSE(grid.nextInGridArray(QStringLiteral("000001"), 1).has_value());
    EXPECT_FALSE(grid.isInGridArray(QStringLiteral("600000"), 0));
    EXPECT_TRUE(grid.isInGridArray(QStringLiteral("600004"), 1));

    // On a one-row page the row is its own neighbour both ways.
    grid.takeRows({row(1, "600000")});
    EXPECT_EQ(grid.nextInGridArray(QStringLiteral("600000"), 1)->gpcode, QStringLiteral("600000"));
    EXPECT_EQ(grid.preInGridArray(QStringLiteral("600000"), 1)->gpcode, QStringLiteral("600000"));
}

TEST(QuoteGrid, TheSelectionBarAndTheFrameArePainted)
{
    GridFixture f;
    uitest::TestGrid& grid = f.makeGrid();
    grid.keepRoutedAnswers = true;
    grid.setFrame(QRectF(0, 0, 800, 600));
    f.settle();
    grid.deliver(4604, grid.currentRequest(), pageAnswer(records(5), 45));
    grid.singleClick(2);
    const QImage image = f.window.grab().toImage();
    // Measures y from the image's bottom edge, the way the expected positions are given.
    const auto atBottomLeft = [&](int x, int y) { return image.pixelColor(x, image.height() - 1 - y); };
    // Row 2 is selected, so its blue bar shows at x 3, 514 pixels above the bottom; 27 pixels
    // higher is row 1, still black. The frame's red runs down the left edge.
    EXPECT_EQ(atBottomLeft(3, 514), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(0, 300), QColor(255, 0, 0));
    EXPECT_EQ(atBottomLeft(3, 514 + 27), QColor(0, 0, 0)) << "row 1 is not selected";
}

// A window's content behind the grid, in a colour the grid never paints.
class Behind : public QWidget {
public:
    using QWidget::QWidget;
    // Magenta serves as a marker: any magenta pixel in the capture came from this widget.
    static inline const QColor kColour{255, 0, 255};

protected:
    void paintEvent(QPaintEvent* /*event*/) override { QPainter(this).fillRect(rect(), kColour); }
};

// The grid is painted without what lies behind it, so it must paint every
// pixel of its own: nothing painted before it shows through, when it is first
// shown or after.
TEST(QuoteGrid, NothingBehindTheGridShowsThrough)
{
    GridFixture f;
    uitest::TestGrid& grid = f.makeGrid();
    Behind behind(&f.window);
    behind.setGeometry(f.window.rect());
    // Lowered beneath the grid, which covers the whole window.
    behind.lower();
    // Hiding the grid while the window first shows makes its first paint happen on show, which the
    // first pass checks; the second pass follows an explicit repaint.
    grid.hide();
    f.window.show();
    QCoreApplication::processEvents();
    grid.show();
    QCoreApplication::processEvents();
    for (int paint = 0; paint < 2; ++paint) {
        // grabWindow reads what the screen shows for the window, whereas QWidget::grab would paint
        // only the grid; the grid fills the window, so the sizes match.
        const QImage shown = f.window.screen()->grabWindow(f.window.winId()).toImage();
        ASSERT_EQ(shown.size(), grid.size());
        int showingThrough = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                showingThrough += shown.pixelColor(x, y) == Behind::kColour ? 1 : 0;
        EXPECT_EQ(showingThrough, 0) << "paint " << paint;
        grid.repaint();
    }
}

} // namespace
