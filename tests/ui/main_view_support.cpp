/*
 * Fake screens and a fixture for driving EUMainView in tests. Each fake records its calls by name
 * into its own list and into a shared Journal, and some also keep the last security they were
 * given so that later dispatches can read it back. RecordedScreens::factory returns a
 * ScreenFactory whose makers build these fakes and keep pointers to them, so tests can inspect the
 * screens the view creates. MainViewFixture owns the simulated application, feeds the hub its host
 * base data in its constructor, and builds the view with either the fakes or the standard screens
 * before setting the delegates. Its helpers press keys, dispatch view ids, log in through the seam
 * and pump events.
 */
#include "tests/ui/main_view_support.h"

#include "tests/core/hub_test_seam.h"
#include "tests/ui/ui_support.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace uitest {

// This is an exact match on the whole call text; the qsizetype count is narrowed to int.
int CallRecorder::count(const QString& call) const { return int(calls.count(call)); }

// A linear scan in which both the code and the market must match.
bool FakeGrid::isInGridArray(const QString& gpcode, int32_t setcode) const
{
    for (const state::StockInfo& row : rows)
        if (row.gpcode == gpcode && row.setcode == setcode)
            return true;
    return false;
}

// The first row matching code and market is found, and the row step places away is returned,
// wrapping round. With three rows and the match at 0, step -1 gives (0 - 1 + 3) % 3 = 2, the last
// row. Without a match, including with no rows, the result is nullopt.
std::optional<state::StockInfo> FakeGrid::neighbour(const QString& gpcode, int32_t setcode, int step) const
{
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows.at(i).gpcode == gpcode && rows.at(i).setcode == setcode)
            return rows.at((i + step + rows.size()) % rows.size());
    return std::nullopt;
}

std::optional<state::StockInfo> FakeGrid::nextInGridArray(const QString& gpcode, int32_t setcode) const
{
    return neighbour(gpcode, setcode, 1);
}

std::optional<state::StockInfo> FakeGrid::preInGridArray(const QString& gpcode, int32_t setcode) const
{
    return neighbour(gpcode, setcode, -1);
}

// The security is stored before recording, so that dispatches taking the current screen's
// security, such as F10 or 6006, can read it back.
void FakeStock::getHqData(const QString& gpcode, int32_t setcode, bool reloadFlag)
{
    setGpcode(gpcode);
    setSetcode(setcode);
    record(QStringLiteral("getHqData"), gpcode, setcode, reloadFlag);
}

// Only 1 and 2 change the shown chart; other values, such as -1, are recorded but leave it as it
// was.
void FakeStock::setSwitchInfo(int32_t which)
{
    if (which == 1 || which == 2)
        shown = which;
    record(QStringLiteral("setSwitchInfo"), which);
}

// Both delegates are kept so that tests can check which object the view registered.
void FakeStock::setPartDelegates(OperProcessDelegate* process, OperZXGDelegate* zxg)
{
    partProcess = process;
    partZxg = zxg;
}

// The countdown starts at the view's kCountdownSeconds.
void FakeStatusBar::showInitTips()
{
    repeatCount = EUMainView::kCountdownSeconds;
    record(QStringLiteral("showInitTips"));
}

void FakeF10::getF10Data(const QString& gpcode, int32_t setcode, bool reloadFlag)
{
    setGpcode(gpcode);
    setSetcode(setcode);
    record(QStringLiteral("getF10Data"), gpcode, setcode, reloadFlag);
}

// file stands for the stored data: reading copies it into list.
void FakeStore::readData()
{
    record(QStringLiteral("readData"));
    list = file;
}

// When saveFails is set, the save is still recorded, but file keeps its old contents and false is
// returned.
bool FakeStore::saveData()
{
    record(QStringLiteral("saveData"));
    if (saveFails)
        return false;
    file = list;
    return true;
}

// The hub gets the market's host base data before any view is built.
MainViewFixture::MainViewFixture(const testkit::HubOverSimulators::Options& options) : app(options)
{
    answerHostBaseData();
}

MainViewFixture::~MainViewFixture()
{
    // The view first: its screens are registered with the hub's routers.
    view.reset();
}

// Each maker returns a new fake and also stores it in the matching member, so it is reachable
// after the view has made it. journal is captured by reference and must outlive the factory. fxt
// and mine build plain EUBase screens. watchList hands out a unique_ptr and keeps only a raw
// pointer to it.
ScreenFactory RecordedScreens::factory(Journal& journal)
{
    ScreenFactory factory;
    factory.grid = [this, &journal](const QRectF& frame, EGetData* hub, QWidget* parent) {
        return grid = new FakeGrid(QStringLiteral("grid"), journal, frame, hub, parent);
    };
    factory.stock = [this, &journal](const QRectF& frame, EGetData* hub, QWidget* parent) {
        return stock = new FakeStock(QStringLiteral("stock"), journal, frame, hub, parent);
    };
    factory.statusBar = [this, &journal](const QRectF& frame, EGetData* hub, QWidget* parent) {
        return bottom = new FakeStatusBar(QStringLiteral("bottom"), journal, frame, hub, parent);
    };
    factory.f10 = [this, &journal](const QRectF& frame, EGetData* hub, QWidget* parent) {
        return f10 = new FakeF10(QStringLiteral("f10"), journal, frame, hub, parent);
    };
    factory.web = [this, &journal](const QRectF& frame, EGetData* hub, QWidget* parent) {
        return web = new FakeWeb(QStringLiteral("web"), journal, frame, hub, parent);
    };
    factory.tradePanel = [this, &journal](const QRectF& frame, EGetData* hub, QWidget* parent) {
        return panel = new FakePanel(QStringLiteral("panel"), journal, frame, hub, parent);
    };
    factory.fxt = [](const QRectF& frame, EGetData* hub, QWidget* parent) { return new EUBase(frame, hub, parent); };
    factory.mine = factory.fxt;
    factory.watchList = [this, &journal] {
        auto made = std::make_unique<FakeStore>(journal);
        store = made.get();
        return made;
    };
    return factory;
}

// The view frame is 1200 by 780. With standIns, the standard factory is used and none of the fake
// pointers are set. The delegates are set only after construction, so nothing the constructor does
// can reach them.
EUMainView& MainViewFixture::makeView(bool show, bool standIns)
{
    view = std::make_unique<EUMainView>(QRectF(0, 0, 1200, 780), app.hub.get(),
                                        standIns ? ScreenFactory::standard() : factory(journal));
    view->setShowDelegate(&delegate);
    view->setControllerDelegate(&controller);
    if (show) {
        EXPECT_TRUE(showActive(*view));
    }
    return *view;
}

EUMainView& MainViewFixture::makeView(const ScreenFactory& screens)
{
    view = std::make_unique<EUMainView>(QRectF(0, 0, 1200, 780), app.hub.get(), screens);
    view->setShowDelegate(&delegate);
    view->setControllerDelegate(&controller);
    EXPECT_TRUE(showActive(*view));
    return *view;
}

// Events are processed until the comm queue is empty, for at most kSettleBoundMs.
void MainViewFixture::settle()
{
    EXPECT_TRUE(app.pump([&] {
        QCoreApplication::processEvents();
        return app.comm->queuedCount() == 0;
    }, kSettleBoundMs));
}

// The trade login flag is set through the seam, with no trade traffic.
void MainViewFixture::logIn() { EGetDataTestSeam::tradeLoginFlag(*app.hub) = true; }

void MainViewFixture::answerHostBaseData()
{
    const state::HqResultData answer = app.askMarket(app.hub->getHostBaseDataReqEx());
    ASSERT_GT(answer.resultStat, 0);
    app.hub->getHostBaseDataAnsEx(answer);
}

// The same answer is delivered through the view's OnReceiveData. The helper then waits up to 60000
// ms for the init-stock-chain flag to clear and requires the sz list to be non-empty.
void MainViewFixture::loadCodeLists()
{
    ASSERT_TRUE(view);
    const state::HqResultData answer = app.askMarket(app.hub->getHostBaseDataReqEx());
    ASSERT_GT(answer.resultStat, 0);
    view->OnReceiveData(4200, 1, answer);
    ASSERT_TRUE(app.pump([&] { return !app.hub->initStockChainFlag(); }, 60000));
    ASSERT_GT(app.hub->codeLists().sz.entries.size(), 0);
}

QList<sim::HqRequestRecord> MainViewFixture::requests(int function) const
{
    QList<sim::HqRequestRecord> found;
    for (const sim::HqRequestRecord& request : app.hqsim->requests())
        if (request.function == function)
            found << request;
    return found;
}

// Keys go to the widget Qt has focused, or to the view if none is focused, so focus decides which
// widget handles them.
void MainViewFixture::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : view.get();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, key, modifiers);
}

// Every dispatch uses an empty code and market -1.
void MainViewFixture::dispatch(int32_t typeID, int32_t pareOne, int32_t paraTwo)
{
    view->getHQProcess(QString(), -1, typeID, pareOne, paraTwo);
}

// Journal entries carry the screen's name, so the status bar's tips appear as "bottom showTips".
QStringList withoutTips(const Journal& journal)
{
    QStringList kept = journal;
    kept.removeAll(QStringLiteral("bottom showTips"));
    return kept;
}

testkit::HubOverSimulators::Options startingAt(const QDateTime& local)
{
    testkit::HubOverSimulators::Options options;
    options.start = local;
    return options;
}

} // namespace uitest
