#pragma once

#include "Classes/hub/showBodyDelegate.h"
#include "Classes/shell/QuickOrderWindow.h"

#include <QObject>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <memory>

class EComm;
class EGetData;
class ETradeComm;
class EULogin;
class LoginWindowController;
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

    // Without a quick-order maker the quick-order window cannot open.
    explicit nuvMacAppDelegate(Terminator terminate, QuickOrderWindowMaker makeQuickOrder = {},
                               QObject* parent = nullptr);
    ~nuvMacAppDelegate() override;

    // Before launching finishes: lists the fonts that write Simplified Chinese.
    void applicationWillFinishLaunching();
    // The launch: connections, hub, service list, client state, settings,
    // the login window shown, the network watch.
    void applicationDidFinishLaunching();

    // showBodyDelegate.
    // The trade panel lives in the main window: before it exists there is nothing to log out of.
    void logoutTrade() override {}
    void afterInit() override;
    void closeLogin() override;
    void closeApp() override;
    void showLogin() override;
    void afterLogin() override;
    void closeFastWTSession() override;
    void closeSession() override;
    void closeFastWT() override;
    void showFastWT(const QString& gpcode, int32_t bsFlag, const QString& gpPrice) override;

    // Where the main view's fastWTShowFlag goes once the main window exists.
    void setFastWTShowFlagHook(std::function<void(bool)> hook) { fastWTShowFlagHook_ = std::move(hook); }

    EComm* g_pEComm() const { return g_pEComm_.get(); }
    ETradeComm* g_TradeComm() const { return g_TradeComm_.get(); }
    EGetData* mainGetdata() const { return mainGetdata_.get(); }
    LoginWindowController* loginWindowsController() const { return loginWindowsController_; }
    QWidget* loginWin() const { return loginWin_.get(); }
    EULogin* loginView() const;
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
    void setFastWTShowFlag(bool shown);

    Terminator terminate_;
    QuickOrderWindowMaker makeQuickOrder_;
    std::function<void(bool)> fastWTShowFlagHook_;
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
    QuickOrderWindow fastWT_;
    bool modalFastWTSession_ = false;
    bool mainWindowOpened_ = false;
};
