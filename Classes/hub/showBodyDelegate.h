#pragma once

#include <QString>
#include <cstdint>

// What the screens, the window controllers and the reconnection controller
// ask of the application delegate. Each does nothing unless the delegate
// overrides it; the logout is the reconnection controller's and must be.
class showBodyDelegate {
public:
    virtual ~showBodyDelegate() = default;
    // Logs the customer out of trading.
    virtual void logoutTrade() = 0;

    // The main window's title with the current screen's name.
    virtual void dealTitleName(const QString& /*name*/) {}
    // Opens the main window once the market start-up has finished.
    virtual void afterInit() {}
    // Closes the login window (which ends the program at launch).
    virtual void closeLogin() {}
    // Ends the program.
    virtual void closeApp() {}
    // Runs a later trade login.
    virtual void showLogin() {}
    // A later trade login succeeded: the trade side shows.
    virtual void afterLogin() {}
    // The quick-order window closed: its modal session ends.
    virtual void closeFastWTSession() {}
    // The login window closed: its modal session ends.
    virtual void closeSession() {}
    // Closes the quick-order window.
    virtual void closeFastWT() {}
    // Opens the quick-order window for a security (bsFlag 0 buy, else sell) at a price.
    virtual void showFastWT(const QString& /*gpcode*/, int32_t /*bsFlag*/, const QString& /*gpPrice*/) {}
    // Rebuilds the "交易" menu.
    virtual void dealTradeMenu() {}
    // Marks the current market domain and sort column in their menus.
    virtual void dealSortSelect(int32_t /*domain*/, int32_t /*sortType*/) {}
    // Ends the status sheet.
    virtual void closeSysStat() {}
    // Ends the settings sheet.
    virtual void closeSysConfig() {}
    // Shows the settings sheet on the login window.
    virtual void onTeleSet() {}
};
