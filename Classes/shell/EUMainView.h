#pragma once

#include "Classes/net/SystemMenuDelegate.h"
#include "Classes/shell/ScreenFactory.h"
#include "Classes/widgets/EUBase.h"
#include "Classes/widgets/OperProcessDelegate.h"
#include "Classes/widgets/OperZXGDelegate.h"
#include "Classes/widgets/TradeDelegate.h"
#include "platform/Scheduler.h"

#include <QPointer>
#include <memory>

class ControllerDelegate;
class EUKey;
class F10Screen;
class GridScreen;
class StatusBarScreen;
class StockScreen;
class TradePanelScreen;
class WatchListStore;
class WebScreen;
class showBodyDelegate;

// The main window's content: owns every screen and lays them out (a 20-point
// status bar, a 285-point trade panel), switches the market screens by view
// ID and the trade functions by trade ID, takes every key the screens do not
// use, runs the refresh loop, the server-initialisation countdown and the
// auto-lock check, keeps the watch list, and reloads the code lists after a
// reconnection or a new trading day. Screens are visible children; the
// others are hidden. Main thread only.
class EUMainView : public EUBase,
                   public OperProcessDelegate,
                   public OperZXGDelegate,
                   public TradeDelegate,
                   public SystemMenuDelegate {
    Q_OBJECT
public:
    static constexpr qreal kStatusBarHeight = 20;
    static constexpr qreal kTradePanelHeight = 285;
    static constexpr int kCountdownSeconds = 300;
    // Above the status bar and the trade panel, room for a grid's header and a few rows.
    static constexpr qreal kMinScreensHeight = 150;

    EUMainView(const QRectF& frame, EGetData* theData, const ScreenFactory& factory = ScreenFactory::standard(),
               QWidget* parent = nullptr);
    ~EUMainView() override;

    // ---- Screens and state.
    GridScreen* euGrid() const { return euGrid_; }
    StockScreen* euZst() const { return euZst_; }
    EUBase* euFxt() const { return euFxt_; }
    StatusBarScreen* euBottom() const { return euBottom_; }
    F10Screen* euF10() const { return euF10_; }
    WebScreen* webView() const { return webView_; }
    EUBase* euMine() const { return euMine_; }
    EUKey* euKey() const { return euKey_; }
    TradePanelScreen* tradeView() const { return tradeView_; }
    WatchListStore& stockArray() const { return *stockArray_; }
    int32_t currFunc() const { return currFunc_; }
    EUBase* currView() const { return currView_; }
    bool keyShowFlag() const { return keyShowFlag_; }
    bool reloadFlag() const { return reloadFlag_; }
    bool tradeShowFlag() const { return tradeShowFlag_; }
    void setTradeShowFlag(bool value) { tradeShowFlag_ = value; }
    bool fastWTShowFlag() const { return fastWTShowFlag_; }
    void setFastWTShowFlag(bool value) { fastWTShowFlag_ = value; }
    showBodyDelegate* showDelegate() const { return showDelegate_; }
    void setShowDelegate(showBodyDelegate* value) { showDelegate_ = value; }  // not owned
    ControllerDelegate* controllerDelegate() const { return controllerDelegate_; }
    void setControllerDelegate(ControllerDelegate* value) { controllerDelegate_ = value; }  // not owned
    bool refreshPending() const { return refreshCall_.isPending(); }
    bool countdownRunning() const { return initRefreshTimer_.isActive(); }

    // ---- Layout.
    void OnScreenSizeChange(float width, float height) override;
    // What the layout needs with the trade panel shown.
    QSize minimumSizeHint() const override;
    // Lays out and has the stock screen redraw for its new height.
    void dealTradeViewShow();
    void dealResizeViewShow();
    // Hides every market screen, the web pane and the plain screens.
    void clearAllView();

    // ---- OperProcessDelegate.
    void getHQProcess(const QString& gpcode, int32_t setcode, int32_t typeID, int32_t pareOne,
                      int32_t paraTwo) override;
    void getTradeProcess(const QString& gpcode, int32_t setcode, int32_t typeID, int32_t pareOne, int32_t paraTwo,
                         const QString& pareThree) override;
    void getKeyBoardEvent(const platform::KeyPress& event) override;
    void getTheTitleName(const QString& name) override;
    void getTheGridType() override;
    std::optional<state::StockInfo> getNextStockInfo(const QString& gpcode, int32_t setcode) override;
    std::optional<state::StockInfo> getPreStockInfo(const QString& gpcode, int32_t setcode) override;
    void closeKeyBoard() override { dismissKeyboard(); }
    void startReconnect() override;
    int32_t getHQCurrFunc() override { return currFunc_; }
    int32_t getTradeCurrFunc() override;

    // ---- OperZXGDelegate. A change that could not be saved answers false
    // ---- and the list is read back from the file.
    bool addStock(const QString& gpcode, int32_t setcode) override;
    bool stockIsIn(const QString& gpcode, int32_t setcode) override;
    bool deleteStock(const QString& gpcode, int32_t setcode) override;
    QString getCurrStock() override;
    QString getCurrStock2(int32_t start, int32_t num) override;
    QString getStockCode(int32_t start, int32_t num, int32_t index) override;
    int32_t GetZxgNum() override;
    int32_t GetZxgNum2() override;
    void refreshZxgData() override;

    // ---- TradeDelegate, and the menu's logout.
    void minButtonClick() override;
    // A trade logout: the trade side is cleared and hidden, and the market
    // side goes on with a client state built again at once.
    void closeButtonClick() override;
    // The menu's "退出交易": the same logout.
    void closeButtonClick2();
    void lockButtonClick() override;
    void unlockButtonClick() override;

    // ---- SystemMenuDelegate.
    void afterReconnRefresh() override;
    void showConnTips() override;
    void showInitConnTips() override;
    void showSystemFunc(int funcId) override;
    void changeSortRefreshTimer() override {}
    void lockScreen() override;

    // ---- Market answers: the host base data and the code-list pages.
    void OnReceiveData(int32_t FuncID, int32_t reqIndex, const state::HqResultData& HqResult) override;

    // ---- Wizard text.
    void appendKey(const QString& character);
    void delKey();
    void showKeyBoard();
    void dismissKeyboard();

    // ---- Timers: one run of the refresh loop, one countdown tick, one auto-lock check.
    void getTheRefreshData();
    void checkTheInitRefresh();
    void OnAutoLockScreen();
    // The refresh interval in milliseconds, as the scheduler takes it.
    static int refreshDelayMs(float seconds);

protected:
    // The main view paints nothing; its screens cover it.
    void drawRect(QPainter& painter, const QRectF& dirty) override;

private:
    // Construction.
    void createScreens(const ScreenFactory& factory);
    void createTradePanel(const ScreenFactory& factory);
    QRectF screensFrame() const;

    // Dispatcher steps.
    bool clientReady() const;
    bool autoRefreshOn() const;
    bool locked() const;
    void takeOverSecurity(const EUBase* screen);
    void switchTo(EUBase* screen, int32_t viewID);
    void showStockScreen(const QString& gpcode, int32_t setcode, int32_t pareOne, int32_t paraTwo);
    void dealFxtInfo(const QString& gpcode, int32_t setcode, int32_t pareOne, int32_t paraTwo);
    void toggleChart(const QString& gpcode, int32_t setcode);
    void showF10(const QString& gpcode, int32_t setcode);
    void showWebPage(int32_t viewID, const QString& url);
    void leaveWebPage();
    // The window title of the screen in front; the program name alone on a web page.
    void showTitle();
    QString newsUrl(const QString& gpcode) const;
    void dealOrderEntry(const QString& gpcode, int32_t setcode, int32_t pareOne, int32_t paraTwo,
                        const QString& pareThree);
    void dealQuickOrder(const QString& gpcode, int32_t setcode, int32_t pareOne, const QString& pareThree);
    bool refuseIndex(const QString& gpcode, int32_t setcode);
    void dealTradeFunction(const QString& gpcode, int32_t setcode, int32_t typeID, int32_t pareOne,
                           int32_t paraTwo, const QString& pareThree);
    void closeQuickOrderUnderLock();

    // Keys.
    void passKeyOn(const platform::KeyPress& event);
    bool dealEscape();
    void checkTheSearch();

    // Refresh loop and answers.
    void armRefresh();
    void cancelRefresh() { refreshCall_.cancel(); }
    void refreshScreens();
    void reloadScreens();
    // Sends a request of the main view; without a client state it is taken as failed at once.
    void sendMarketRequest(const QByteArray& body);
    void sendHostBaseData();
    void answerFailed();
    void dealHostBaseData(const state::HqResultData& answer);
    void dealCodeListPage(const state::HqResultData& answer);
    void requestCodeListPage(int32_t market, int32_t offset);
    void finishCodeListReload();
    void abandonCodeListReload(const char* why);
    void endInitialisation();

    // Watch list.
    bool saveWatchList();

    GridScreen* euGrid_ = nullptr;
    StockScreen* euZst_ = nullptr;
    EUBase* euFxt_ = nullptr;
    StatusBarScreen* euBottom_ = nullptr;
    F10Screen* euF10_ = nullptr;
    std::unique_ptr<WatchListStore> stockArray_;
    EUKey* euKey_ = nullptr;
    WebScreen* webView_ = nullptr;
    EUBase* euMine_ = nullptr;
    TradePanelScreen* tradeView_ = nullptr;
    int32_t currFunc_ = -1;
    EUBase* currView_ = nullptr;  // one of the screens above, never the web pane
    int32_t bakFunc_ = -1;        // the view ID a web page returns to
    bool keyShowFlag_ = false;
    bool tradeShowFlag_ = false;
    bool fastWTShowFlag_ = false;   // the quick-order window is open
    QString searchString_;
    bool reloadFlag_ = false;
    QRectF viewRect_;
    showBodyDelegate* showDelegate_ = nullptr;
    ControllerDelegate* controllerDelegate_ = nullptr;
    platform::DelayedCall refreshCall_;
    platform::RepeatingTimer initRefreshTimer_;
    platform::RepeatingTimer autoLockTimer_;
};
