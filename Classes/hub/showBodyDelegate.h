#pragma once

// What the reconnection controller asks of the application delegate.
class showBodyDelegate {
public:
    virtual ~showBodyDelegate() = default;
    // Logs the customer out of trading.
    virtual void logoutTrade() = 0;
};
