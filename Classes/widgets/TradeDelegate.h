#pragma once

// What the trade panel and its lock overlay ask of the main view.
class TradeDelegate {
public:
    virtual ~TradeDelegate() = default;
    // Hides the panel and gives the keys back to the market screen.
    virtual void minButtonClick() = 0;
    // Logs out of trading (the user confirmed, or the overlay took the last wrong password).
    virtual void closeButtonClick() = 0;
    virtual void lockButtonClick() = 0;
    // The overlay took the right password.
    virtual void unlockButtonClick() = 0;
};
