#pragma once

#include "Classes/hub/showBodyDelegate.h"
#include "Classes/shell/QuickOrderWindow.h"
#include "Classes/shell/ScreenFactory.h"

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
class QWidget;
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
};
