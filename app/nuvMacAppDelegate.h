#pragma once

#include "Classes/hub/showBodyDelegate.h"
#include "Classes/shell/ScreenFactory.h"
#include "Classes/tradeui/QuickOrderWindow.h"

#include <QObject>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <memory>

class EComm;
class EGetData;
class ETradeComm;
class EULogin;
class EUMainView;
class LoginWindowController;
class MyWindowController;
class QAction;
class QActionGroup;
class QDialog;
class QMenu;
class QMenuBar;
class QWidget;
class SysConfigWindowController;
class SysStatWindowController;
namespace platform {
class Reachability;
}

// The application delegate: at launch it makes both connections, the hub and
// the client state, copies the stored settings into the hub, shows the login
// window and watches the network; afterwards it owns every top-level window
// and ends the program only when the launch login window closes or the main
// window closes. Every user action in any window counts as trade activity.
// Main thread only.
class nuvMacAppDelegate : public QObject, public showBodyDelegate {
    Q_OBJECT
public:
    // Ends the program (the application's quit); tests record it.
    using Terminator = std::function<void()>;

    // The main view's screens come from the factory; without a quick-order
    // maker the quick-order window cannot open.
    nuvMacAppDelegate(Terminator terminate, ScreenFactory screens, QuickOrderWindowMaker makeQuickOrder = {},
                      QObject* parent = nullptr);
    ~nuvMacAppDelegate() override;

    // Before launching finishes: lists the fonts that write Simplified Chinese.
    void applicationWillFinishLaunching();
    // The launch: connections, hub, service list, client state, settings,
    // the login window shown, the network watch.
    void applicationDidFinishLaunching();

    // showBodyDelegate.
    // The trade panel lives in the main window: before it exists there is nothing to log out of.
    void logoutTrade() override;
    void dealTitleName(const QString& name) override;
    void afterInit() override;
    void closeLogin() override;
    void closeApp() override;
    void showLogin() override;
    void afterLogin() override;
    void closeFastWTSession() override;
    void closeSession() override;
    void closeFastWT() override;
    void showFastWT(const QString& gpcode, int32_t bsFlag, const QString& gpPrice) override;
    void dealTradeMenu() override;
    void dealSortSelect(int32_t domain, int32_t sortType) override;
    void closeSysStat() override;
    void closeSysConfig() override;
    void onTeleSet() override;

    // ---- The menu bar and the sheets (nuvMacAppDelegateMenus.cpp).
    // The main window's menus after "系统": "功能", "报价", "分析", "交易",
    // and the service menu of broker 22 or the help menu of broker 16.
    void initFuncMenu();
    // A command item's tag: the main view's dispatchers, the trade login and
    // logout, the lock, the panel switch, full screen; other tags do nothing.
    void menuClick(int32_t tag);
    // The service entry's address in the web page screen.
    void serviceClick(int32_t index);
    // The end of the trade logout's confirmation: 1 logs out.
    void handleResult(int32_t result);
    // The settings and the status sheet on the window whose menu was chosen.
    void sysConfig(QWidget* parent);
    void sysPara(QWidget* parent);
    // The end of both sheets: the sheet window closes, whatever the code.
    void saveSheetDidEnd(QWidget* sheet, int returnCode);

    EComm* g_pEComm() const { return g_pEComm_.get(); }
    ETradeComm* g_TradeComm() const { return g_TradeComm_.get(); }
    EGetData* mainGetdata() const { return mainGetdata_.get(); }
    LoginWindowController* loginWindowsController() const { return loginWindowsController_; }
    QWidget* loginWin() const { return loginWin_.get(); }
    EULogin* loginView() const;
    MyWindowController* myWindowsController() const { return myWindowsController_; }
    QWidget* window() const { return window_.get(); }
    EUMainView* mainView() const;
    QWidget* fastWTWin() const { return fastWT_.window.get(); }
    int32_t nowStatus() const { return nowStatus_; }
    const QVariantList& serviceInfoArray() const { return serviceInfoArray_; }
    QMenuBar* menuBar() const { return menuBar_; }
    QMenuBar* loginMenuBar() const { return loginMenuBar_; }
    QActionGroup* coltGroup() const { return coltGroup_; }
    QActionGroup* sortGroup() const { return sortGroup_; }
    SysStatWindowController* sysStatWindowsController() const { return sysStatWindowsController_; }
    SysConfigWindowController* sysConfigWindowsController() const { return sysConfigWindowsController_; }
    QDialog* sysStatWin() const { return sysStatWin_.get(); }
    QDialog* sysConfigWin() const { return sysConfigWin_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readServiceList();
    void copySettingsIntoHub();
    void makeLoginWindow();
    void watchNetwork();
    void reachabilityChanged(int status);
    void makeMainWindow();
    // The trade panel shown when logged in, hidden otherwise.
    void showTradePanel();
    // The funds-and-positions query, when logged in.
    void openFundsQuery();
    void setFastWTShowFlag(bool shown);
    void makeSheets();
    // A menu bar whose "系统" menu opens the sheets on the window; the main
    // window's menu also ends the program.
    QMenuBar* makeSystemMenuBar(QWidget* window, bool withExit);
    QMenu* makeTradeMenu(QWidget* parent);
    QAction* addCommand(QMenu* menu, const QString& title, int32_t tag);
    void beginSheet(QDialog* sheet, QWidget* parent);
    void toggleTradePanel();

    Terminator terminate_;
    ScreenFactory screens_;
    QuickOrderWindowMaker makeQuickOrder_;
    platform::Reachability* hostReach_ = nullptr; // a child
    int32_t nowStatus_ = 0;
    // The hub after the connections: it goes first, as their delegate.
    std::unique_ptr<EComm> g_pEComm_;
    std::unique_ptr<ETradeComm> g_TradeComm_;
    std::unique_ptr<EGetData> mainGetdata_;
    QVariantList serviceInfoArray_;
    // The windows go before the hub their views use.
    std::unique_ptr<QWidget> loginWin_;
    LoginWindowController* loginWindowsController_ = nullptr; // a child of the login window
    bool modalSession_ = false;                               // a later trade login's session of the login window
    std::unique_ptr<QWidget> window_;                   // the main window, made by afterInit
    MyWindowController* myWindowsController_ = nullptr; // a child of the main window
    // Goes before the main view its form works for.
    QuickOrderWindow fastWT_;
    bool modalFastWTSession_ = false;
    QMenuBar* menuBar_ = nullptr;      // a child of the main window
    QMenuBar* loginMenuBar_ = nullptr; // a child of the login window
    QActionGroup* coltGroup_ = nullptr; // the "沪深分类" marks, by domain
    QActionGroup* sortGroup_ = nullptr; // the "栏目排名" marks, in the menu's order
    // The sheets go first: one may be a child of the login or the main window.
    std::unique_ptr<QDialog> sysStatWin_;
    SysStatWindowController* sysStatWindowsController_ = nullptr; // a child of its window
    std::unique_ptr<QDialog> sysConfigWin_;
    SysConfigWindowController* sysConfigWindowsController_ = nullptr; // a child of its window
};
