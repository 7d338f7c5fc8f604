#pragma once

#include "Classes/widgets/EUBase.h"

// The status bar: index quotes, connection tips and the countdown text.
class StatusBarScreen : public EUBase {
public:
    using EUBase::EUBase;

    virtual void getDpData() = 0;
    // The connection tip; nothing while the countdown text is on.
    virtual void showTips() = 0;
    virtual void setTips(const QString& text) = 0;
    // Countdown text on with 300 seconds.
    virtual void showInitTips() = 0;
    // The countdown text with the seconds left.
    virtual void showRefreshTips() = 0;
    // Countdown text off: the reconnect tip.
    virtual void showAfterInitTips() = 0;
    virtual int32_t theRepeatCount() const = 0;
    virtual void setTheRepeatCount(int32_t seconds) = 0;
};
