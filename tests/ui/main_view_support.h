#pragma once

#include "Classes/hub/showBodyDelegate.h"
#include "Classes/shell/ControllerDelegate.h"
#include "Classes/shell/EUKey.h"
#include "Classes/shell/EUMainView.h"
#include "Classes/widgets/F10Screen.h"
#include "Classes/widgets/GridScreen.h"
#include "Classes/widgets/StatusBarScreen.h"
#include "Classes/widgets/StockScreen.h"
#include "Classes/widgets/TradePanelScreen.h"
#include "Classes/widgets/WatchListStore.h"
#include "Classes/widgets/WebScreen.h"
#include "tests/support/hubsim/HubOverSimulators.h"
#include "tests/ui/in_memory_watch_list.h"

#include <QStringList>
#include <memory>

namespace uitest {

// How long a test waits for the simulator's answers at most: generous, for
// sanitizer builds on a busy machine.
inline constexpr int kSettleBoundMs = 60000;

// Every call of every fake, in order, as "grid getTheData -1 -1".
using Journal = QStringList;

// Keeps a fake's calls, as "getTheData -1 -1", and writes them to the journal.
class CallRecorder {
public:
    CallRecorder(const QString& name, Journal& journal) : name_(name), journal_(journal) {}

    template <typename... Values>
    void record(const QString& call, const Values&... values)
    {
        QStringList parts{call};
        (parts.append(text(values)), ...);
        calls << parts.join(QLatin1Char(' '));
        journal_ << name_ + QLatin1Char(' ') + calls.last();
    }
    int count(const QString& call) const;

    QStringList calls;

private:
    static QString text(const QString& value) { return QLatin1Char('"') + value + QLatin1Char('"'); }
    static QString text(bool value) { return value ? QStringLiteral("YES") : QStringLiteral("NO"); }
    template <typename Number>
    static QString text(Number value) { return QString::number(value); }

    QString name_;
    Journal& journal_;
};

// A screen fake: the role's operations recorded, and every key handed back.
template <typename Role>
class FakeScreen : public Role, public CallRecorder {
public:
    FakeScreen(const QString& name, Journal& journal, const QRectF& frame, EGetData* hub, QWidget* parent)
        : Role(frame, hub, parent), CallRecorder(name, journal)
    {
    }
    void dealKeyBoardEvent(const platform::KeyPress& event) override { record(QStringLiteral("key"), event.keyCode); }
};

class FakeGrid : public FakeScreen<GridScreen> {
public:
    using FakeScreen::FakeScreen;
    void getTheData(int32_t domain, int32_t coltype) override { record(QStringLiteral("getTheData"), domain, coltype); }
    void refreshTheData() override { record(QStringLiteral("refreshTheData")); }
    state::GridInfo gridInfo() const override { return info; }
    bool isInGridArray(const QString& gpcode, int32_t setcode) const override;
    std::optional<state::StockInfo> nextInGridArray(const QString& gpcode, int32_t setcode) const override;
    std::optional<state::StockInfo> preInGridArray(const QString& gpcode, int32_t setcode) const override;

    state::GridInfo info{0, 0, 20, 6, 14, 1};
    QList<state::StockInfo> rows;  // the page shown

private:
    std::optional<state::StockInfo> neighbour(const QString& gpcode, int32_t setcode, int step) const;
};

class FakeStock : public FakeScreen<StockScreen> {
public:
    using FakeScreen::FakeScreen;
    void getHqData(const QString& gpcode, int32_t setcode, bool reloadFlag) override;
    void setSwitchInfo(int32_t which) override;
    int32_t showFlag() const override { return shown; }
    void setFxtInfo(int32_t period, int32_t zbIndex) override { record(QStringLiteral("setFxtInfo"), period, zbIndex); }
    void getRefreshData() override { record(QStringLiteral("getRefreshData")); }
    void setReloadFlag(bool reload) override { record(QStringLiteral("setReloadFlag"), reload); }
    void clearScreenInInit() override { record(QStringLiteral("clearScreenInInit")); }
    void redrawFxt() override { record(QStringLiteral("redrawFxt")); }
    void setPartDelegates(OperProcessDelegate* process, OperZXGDelegate* zxg) override;

    int32_t shown = 1;
    OperProcessDelegate* partProcess = nullptr;
    OperZXGDelegate* partZxg = nullptr;
};

class FakeStatusBar : public FakeScreen<StatusBarScreen> {
public:
    using FakeScreen::FakeScreen;
    void getDpData() override { record(QStringLiteral("getDpData")); }
    void showTips() override { record(QStringLiteral("showTips")); }
    void setTips(const QString& text) override { record(QStringLiteral("setTips"), text); }
    void showInitTips() override;
    void showRefreshTips() override { record(QStringLiteral("showRefreshTips"), repeatCount); }
    void showAfterInitTips() override { record(QStringLiteral("showAfterInitTips")); }
    int32_t theRepeatCount() const override { return repeatCount; }
    void setTheRepeatCount(int32_t seconds) override { repeatCount = seconds; }

    int32_t repeatCount = 0;
};

class FakeF10 : public FakeScreen<F10Screen> {
public:
    using FakeScreen::FakeScreen;
    void getF10Data(const QString& gpcode, int32_t setcode, bool reloadFlag) override;
};

class FakeWeb : public FakeScreen<WebScreen> {
public:
    using FakeScreen::FakeScreen;
    void showWeb(const QString& url) override { record(QStringLiteral("showWeb"), url); }
};

class FakePanel : public FakeScreen<TradePanelScreen> {
public:
    using FakeScreen::FakeScreen;
    void showlockscreen() override { record(QStringLiteral("showlockscreen")); }
    void unlockscreen() override { record(QStringLiteral("unlockscreen")); }
    void dealTitleAndButton(int32_t typeID, int32_t paraOne) override
    {
        record(QStringLiteral("dealTitleAndButton"), typeID, paraOne);
    }
    void dealSelect(int32_t typeID, int32_t paraOne) override { record(QStringLiteral("dealSelect"), typeID, paraOne); }
    void dealTradeProcess(const QString& gpcode, int32_t setcode, int32_t typeID, int32_t pareOne, int32_t paraTwo,
                          const QString& pareThree) override
    {
        record(QStringLiteral("dealTradeProcess"), gpcode, setcode, typeID, pareOne, paraTwo, pareThree);
    }
    void cleandata() override { record(QStringLiteral("cleandata")); }
    int32_t bodyCurrFunc() const override { return currFunc; }
    int32_t orderFormTag() const override { return tag; }
    NSReconnObject* reconObject() const override { return recon; }
    void setTradeDelegate(TradeDelegate* delegate) override { tradeDelegate = delegate; }
    void setScreensDelegate(OperProcessDelegate* delegate) override { screensDelegate = delegate; }

    int32_t currFunc = 6102;
    int32_t tag = -1;
    NSReconnObject* recon = nullptr; // none unless a test gives one
    TradeDelegate* tradeDelegate = nullptr;
    OperProcessDelegate* screensDelegate = nullptr;
};

// The watch list over a "file" held in memory, whose save can be made to fail.
class FakeStore : public InMemoryWatchList, public CallRecorder {
public:
    explicit FakeStore(Journal& journal) : CallRecorder(QStringLiteral("store"), journal) {}
    void readData() override;
    bool saveData() override;

    QStringList& list = keys_;
    QStringList file;
    bool saveFails = false;
};

// The application delegate's side, recorded.
class RecordingShowDelegate : public showBodyDelegate, public CallRecorder {
public:
    explicit RecordingShowDelegate(Journal& journal) : CallRecorder(QStringLiteral("app"), journal) {}
    void logoutTrade() override { record(QStringLiteral("logoutTrade")); }
    void dealTitleName(const QString& name) override { record(QStringLiteral("dealTitleName"), name); }
    void showLogin() override { record(QStringLiteral("showLogin")); }
    void closeFastWT() override { record(QStringLiteral("closeFastWT")); }
    void showFastWT(const QString& gpcode, int32_t bsFlag, const QString& gpPrice) override
    {
        record(QStringLiteral("showFastWT"), gpcode, bsFlag, gpPrice);
    }
    void dealTradeMenu() override { record(QStringLiteral("dealTradeMenu")); }
    void dealSortSelect(int32_t domain, int32_t sortType) override
    {
        record(QStringLiteral("dealSortSelect"), domain, sortType);
    }
};

// The main window's controller, recorded.
class RecordingController : public ControllerDelegate, public CallRecorder {
public:
    explicit RecordingController(Journal& journal) : CallRecorder(QStringLiteral("window"), journal) {}
    void dealFullScreen() override { record(QStringLiteral("dealFullScreen")); }
    bool getFullScreenFlag() const override { return fullScreen; }

    bool fullScreen = false;
};

// The main view's screens as recording fakes, kept as they are made.
struct RecordedScreens {
    // Makes the fakes, each writing its calls to the journal.
    ScreenFactory factory(Journal& journal);

    FakeGrid* grid = nullptr;
    FakeStock* stock = nullptr;
    FakeStatusBar* bottom = nullptr;
    FakeF10* f10 = nullptr;
    FakeWeb* web = nullptr;
    FakePanel* panel = nullptr;
    FakeStore* store = nullptr;
};

// The hub over the simulators (hqsim the only market site, 2025-03-03 10:00),
// the server clock read from hqsim, and a main view of 1200 x 780 over
// recording fakes.
struct MainViewFixture : RecordedScreens {
    explicit MainViewFixture(const testkit::HubOverSimulators::Options& options = {});
    ~MainViewFixture();

    // Makes the view with the delegates set, over the fakes or over the
    // stand-ins; shown in the active window when asked.
    EUMainView& makeView(bool show = true, bool standIns = false);
    // Makes the view over these screens with the delegates set, shown in the active window.
    EUMainView& makeView(const ScreenFactory& screens);
    // Pumps until the market connection has nothing queued or waiting.
    void settle();
    // Logs in to trading as far as the main view sees it (flag, no connection).
    void logIn();
    // Sets the hub's server date and clock as a host base data answer from
    // hqsim does, and the code lists to what hqsim serves.
    void answerHostBaseData();
    // Loads hqsim's code lists into the hub as a reload from the main view does.
    void loadCodeLists();
    // The requests hqsim received with this function number.
    QList<sim::HqRequestRecord> requests(int function) const;
    // Presses (and releases) a key on the focused widget.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Dispatches a view ID with an empty code and market -1.
    void dispatch(int32_t typeID, int32_t pareOne = -1, int32_t paraTwo = -1);

    testkit::HubOverSimulators app;
    Journal journal;
    RecordingShowDelegate delegate{journal};
    RecordingController controller{journal};
    std::unique_ptr<EUMainView> view;
};

testkit::HubOverSimulators::Options startingAt(const QDateTime& local);
// The journal without the connection tips that a connect shows.
QStringList withoutTips(const Journal& journal);

} // namespace uitest
