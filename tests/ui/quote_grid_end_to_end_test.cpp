// The quote grid in the main view over the real hub and market connection
// against hqsim on a trading morning: the first page, paging, the watch list
// through the main view's own operations, a failed watch-list write, and the
// screenshots.
#include "Classes/hub/EGetData.h"
#include "Classes/views/EuTableView.h"
#include "Classes/views/StockArray.h"
#include "tests/support/SampleConfig.h"
#include "tests/ui/grid_support.h"
#include "tests/ui/main_view_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The main view over the recording fakes, but with the real grid and the
// real watch-list store, at hqsim's 2024-03-15 10:00:30.
struct EndToEnd : uitest::MainViewFixture {
    // Starts the clock at the simulator's trading-morning moment named above; the body then builds
    // the view, so every test gets a grid laid out but not yet fed.
    EndToEnd() : MainViewFixture(uitest::startingAt(QDateTime(QDate(2024, 3, 15), QTime(10, 0, 30))))
    {
        // Takes the fixture's recording factory and replaces only two makers: the real grid, whose
        // pointer is kept in realGrid, and the real watch-list store.
        ScreenFactory made = factory(journal);
        made.grid = [this](const QRectF& frame, EGetData* hub, QWidget* parent) {
            // The assignment keeps a plain pointer while the grid goes to its Qt parent; realGrid
            // stays null until makeView calls this maker.
            return realGrid = new uitest::TestGrid(frame, hub, parent);
        };
        made.watchList = [] { return std::make_unique<StockArray>(); };
        makeView(made);
    }
    // Requests of one function number as the simulator recorded them; the tests read first() as
    // the opening request and last() as the latest.
    QList<sim::HqRequestRecord> sent(int function) const { return requests(function); }
    // The watch-list store's file inside the application folder; tests read its root entry to see
    // what the store wrote.
    QString watchListFile() const { return app.folder.applicationFolder() + QStringLiteral("/ZXG.rtf"); }
    // The security's quote as hqsim gives it now.
    state::SinHqInfo simulatorQuote(const state::SinHqInfo& row)
    {
        // An entry is the market number followed by the code, so market 1 and code 600000 give
        // 1600000.
        const QString entry = QString::number(row.setcode) + row.gpcode;
        QList<state::SinHqInfo> rows;
        // Asks the market directly with a combined-quote request for that one entry, bypassing the
        // grid, so the grid is compared against a fresh answer.
        EGetData::getCombHQAns(rows, app.askMarket(EGetData::getCombHQReq(entry, 1)));
        // If the answer held no row, value(0) below returns a default row after this expectation
        // has already failed.
        EXPECT_EQ(rows.size(), 1);
        return rows.value(0);
    }

    uitest::TestGrid* realGrid = nullptr;
};

// Mirrors the grid's number text: two decimals when dataPre is 2, three for any other value, so
// 1.2345 prints as 1.23 or 1.235.
QString formatted(const state::SinHqInfo& row, float value)
{
    return QString::asprintf(row.dataPre == 2 ? "%.2f" : "%.3f", double(value));
}

// Whether the cell's rectangle in the grab holds a pixel of exactly that colour.
bool cellHolds(const QImage& grab, const QRect& cell, const QColor& colour)
{
    // Scans inclusively, since a QRect's right and bottom are its last pixels; the first exact
    // match ends the scan, so near shades from anti-aliasing do not count, and an empty rectangle
    // holds nothing.
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (grab.pixelColor(x, y) == colour)
                return true;
    return false;
}

QRect cellInGrab(const uitest::TestGrid& grid, int row, int column)
{
    const EuTableView* table = grid.tableView();
    // visualRect is in the viewport's coordinates; mapping its corner to the grid gives the
    // coordinates of grid.grab(), which starts at the grid's origin. The viewport must lie inside
    // the grid for mapTo.
    const QRect inViewport = table->visualRect(table->model()->index(row, column));
    return QRect(table->viewport()->mapTo(&grid, inViewport.topLeft()), inViewport.size());
}

TEST(QuoteGridEndToEnd, TheFirstPagePagingAndTheWatchListAgainstHqsim)
{
    EndToEnd f;
    // Dispatching 6004 and settling makes the main view show the grid and lets the first page
    // answer arrive.
    f.dispatch(6004);
    f.settle();
    uitest::TestGrid& grid = *f.realGrid;
    const int wantnum = grid.gridInfo().wantnum;
    ASSERT_GT(wantnum, 0);
    const QList<sim::HqRequestRecord> pages = f.sent(4604);
    ASSERT_FALSE(pages.isEmpty());
    const QByteArray first = pages.first().body;
    // Reads a little-endian 16-bit field at a byte offset: bytes 0x0E then 0x00 give 14.
    const auto u16 = [](const QByteArray& b, int at) { return int(uint8_t(b.at(at)) | uint8_t(b.at(at + 1)) << 8); };
    // The opening request carries 6, 14, 0 and 1 at offsets 2, 4, 6 and 10 and the row count at
    // offset 8, the same values the grid tests check as domain, column type, start, sort type and
    // count.
    EXPECT_EQ(u16(first, 2), 6);
    EXPECT_EQ(u16(first, 4), 14);
    EXPECT_EQ(u16(first, 6), 0);
    EXPECT_EQ(u16(first, 10), 1);
    EXPECT_EQ(u16(pages.last().body, 8), wantnum);
    // Answers are routed back by receiver, so the request must name this grid's window index.
    EXPECT_EQ(pages.first().receiver, grid.windindex());

    ASSERT_EQ(grid.shownRows(), wantnum);
    // Each row's change is at least the next row's, so the page comes sorted by change, highest
    // first.
    for (int r = 1; r < grid.shownRows(); ++r)
        EXPECT_GE(grid.gridArray().at(r - 1).zaf, grid.gridArray().at(r).zaf) << r;
    // Column 3 of the top row must show the simulator's current change, formatted and followed by
    // a percent sign.
    const state::SinHqInfo top = f.simulatorQuote(grid.gridArray().first());
    EXPECT_EQ(grid.text(0, 3), formatted(top, top.zaf) + QLatin1Char('%'));

    grid.setFocus();
    // The right bracket asks for the next page; its start field at offset 6 must then equal one
    // page of rows.
    f.press(Qt::Key_BracketRight);
    f.settle();
    EXPECT_EQ(u16(f.sent(4604).last().body, 6), wantnum);

    // With no click the first row is the selected one, so it is the row Ctrl+Z adds.
    const state::SinHqInfo chosen = grid.gridArray().first();
    // The alert recorder is told to expect one alert before the key that raises it.
    f.app.alerts.expect(1);
    f.press(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(f.app.alerts.alerts().size(), 1);
    EXPECT_EQ(f.app.alerts.alerts().first().text,
              chosen.gpname + QStringLiteral("(%1)已成功加入自选股").arg(chosen.gpcode));
    const QString entry = QString::number(chosen.setcode) + chosen.gpcode;
    // The store's file must now hold exactly that one entry under root.
    EXPECT_EQ(testkit::plistValue(f.watchListFile(), {QStringLiteral("root")}), QStringLiteral("['%1']").arg(entry));

    // Button 4 of the domain row shows the watch list: its 4603 request carries a count of 1 at
    // offset 2 and the packed entry from offset 4, and the page shrinks to that one row.
    grid.domainButtons()[4]->click();
    f.settle();
    ASSERT_FALSE(f.sent(4603).isEmpty());
    const QByteArray list = f.sent(4603).last().body;
    EXPECT_EQ(u16(list, 2), 1);
    EXPECT_EQ(QString::fromLatin1(list.mid(4)), entry);
    ASSERT_EQ(grid.shownRows(), 1);
    EXPECT_EQ(grid.text(0, 1), chosen.gpcode);
    EXPECT_EQ(grid.colour(0, 2), QColor(2, 226, 244));
}

TEST(QuoteGridEndToEnd, AWatchListThatCannotBeWrittenIsReportedAndNotClaimed)
{
    EndToEnd f;
    f.dispatch(6004);
    f.settle();
    uitest::TestGrid& grid = *f.realGrid;
    // The one-row answer below is delivered under the grid's current request index, so the page
    // holds only 600000 and Ctrl+Z adds that row.
    grid.keepRoutedAnswers = true;
    grid.deliver(4604, grid.currentRequest(),
                 uitest::pageAnswer({uitest::quoteRecord(1, "600000", QStringLiteral("浦发银行"))}, 1));
    f.app.alerts.expect(1);
    {
        // Caps file size at four bytes beyond what the store's file holds now, too little for the
        // new entry, so the write fails; the cap ends with this block, before the file is read
        // back.
        const uitest::FileSizeLimit limit(rlim_t(QFileInfo(f.watchListFile()).size() + 4));
        grid.setFocus();
        f.press(Qt::Key_Z, Qt::ControlModifier);
    }
    ASSERT_EQ(f.app.alerts.alerts().size(), 1);
    EXPECT_EQ(f.app.alerts.alerts().first().text, QStringLiteral("浦发银行(600000)加入自选股失败"));
    // The failed write must leave the view's membership unchanged as well as the file, whose root
    // stays the empty list.
    EXPECT_FALSE(f.view->stockIsIn(QStringLiteral("600000"), 1));
    EXPECT_EQ(testkit::plistValue(f.watchListFile(), {QStringLiteral("root")}), QStringLiteral("[]"));
}

TEST(QuoteGridEndToEnd, PaintingAnEmptyWatchListReadsNoFile)
{
    EndToEnd f;
    f.dispatch(6004);
    f.settle();
    uitest::TestGrid& grid = *f.realGrid;
    ASSERT_GE(grid.shownRows(), 20);
    // The cast holds because this fixture's watch-list maker builds a StockArray.
    auto& store = static_cast<StockArray&>(f.view->stockArray());
    // Counting from here ignores reads made while the page loaded; ten repaints and ten grabs
    // together may read the empty store's file at most once.
    const int before = store.fileReads();
    for (int i = 0; i < 10; ++i)
        grid.repaint();
    QCoreApplication::processEvents();
    for (int i = 0; i < 10; ++i)
        (void)grid.grab();
    EXPECT_LE(store.fileReads() - before, 1);
}

TEST(QuoteGridEndToEnd, Screenshots)
{
    EndToEnd f;
    f.dispatch(6004);
    f.settle();
    uitest::TestGrid& grid = *f.realGrid;
    // The page where rising gives way to falling shows both colours.
    const auto hasBoth = [&] {
        // A change above 0.001 counts as rising and any negative one as falling; rows at zero
        // count as neither, so a flat page does not pass.
        bool up = false, down = false;
        for (int r = 0; r < grid.shownRows(); ++r) {
            up = up || grid.gridArray().at(r).zaf > 0.001f;
            down = down || grid.gridArray().at(r).zaf < 0;
        }
        return up && down;
    };
    // Pages forward at most ten times looking for a mixed page, then falls back to sorting by
    // column 4.
    for (int page = 0; page < 10 && !hasBoth(); ++page) {
        grid.showNextPage();
        f.settle();
    }
    if (!hasBoth()) {
        // The turn falls between two pages: sorted by price, any page mixes them.
        grid.didClickTableColumn(4);
        f.settle();
    }
    ASSERT_TRUE(hasBoth());
    int upRow = -1, downRow = -1;
    // Finds the first rising and first falling rows; hasBoth has already proven both exist.
    for (int r = 0; r < grid.shownRows(); ++r) {
        if (upRow < 0 && grid.gridArray().at(r).zaf > 0.001f)
            upRow = r;
        if (downRow < 0 && grid.gridArray().at(r).zaf < 0)
            downRow = r;
    }
    // Selecting the rising row puts the selection bar on it, which the pixel at x 3 checks, and
    // makes it the row Ctrl+Z adds below.
    grid.singleClick(upRow);

    // QELMAR_SCREENS_DIR is fixed at build time; mkpath creates the folder if absent.
    const QString folder = QStringLiteral(QELMAR_SCREENS_DIR);
    QDir().mkpath(folder);
    const QImage shown = grid.grab().toImage();
    EXPECT_TRUE(shown.save(folder + QStringLiteral("/quote-grid.png")));
    // The change cell of the rising row must contain red and that of the falling row green; one
    // exact pixel each suffices.
    const QRect upCell = cellInGrab(grid, upRow, 3);
    EXPECT_EQ(shown.pixelColor(3, upCell.center().y()), QColor(0, 0, 255)) << "the selection bar";
    EXPECT_TRUE(cellHolds(shown, upCell, QColor(255, 0, 0)));
    EXPECT_TRUE(cellHolds(shown, cellInGrab(grid, downRow, 3), QColor(0, 192, 0)));

    f.app.alerts.expect(1);
    grid.setFocus();
    f.press(Qt::Key_Z, Qt::ControlModifier);
    // After adding the selected row, the watch list must show exactly that row before its
    // screenshot is saved.
    grid.domainButtons()[4]->click();
    f.settle();
    ASSERT_EQ(grid.shownRows(), 1);
    EXPECT_TRUE(grid.grab().save(folder + QStringLiteral("/quote-grid-watchlist.png")));
}

} // namespace
