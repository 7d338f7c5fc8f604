#pragma once

// Connection events the main view reacts to; each does nothing unless the
// main view overrides it.
class SystemMenuDelegate {
public:
    virtual ~SystemMenuDelegate() = default;
    // The first time-out in a row, or the answer to a connection alert:
    // refresh the current screen.
    virtual void afterReconnRefresh() {}
    // Shortly after a connect or a disconnection: show the connection state.
    virtual void showConnTips() {}
    // The server is initialising (08:31 to 08:59 server time): start the
    // countdown after which the host data is asked for again.
    virtual void showInitConnTips() {}
    // Runs a system function of the main view (1: switch user, back to the login screen; 2: trade logout).
    virtual void showSystemFunc(int /*funcId*/) {}
    // The sort refresh interval changed.
    virtual void changeSortRefreshTimer() {}
    // Shows the trade panel's lock overlay when the client state is marked locked.
    virtual void lockScreen() {}
};
