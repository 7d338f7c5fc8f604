#pragma once

#include "platform/Clock.h"

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace sim {

// The simulated market's time: a clock's local time moved by a fixed
// offset, so that a server can run from a given moment on. Both servers
// read the market at this time, so that started at one moment they show
// one market.
class MarketClock {
public:
    // Without a clock: the process clock at each reading. The market starts
    // at start, or without one at the clock's own time.
    explicit MarketClock(const platform::Clock* clock = nullptr, const QDateTime& start = {}) : clock_(clock)
    {
        setNow(start);
    }

    // A start time as the servers' --time option gives it,
    // "YYYY-MM-DD HH:MM:SS"; invalid when it is not one.
    static QDateTime parseStart(const QString& text)
    {
        return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }

    QDateTime now() const { return local().addMSecs(offsetMs_); }
    // Time then runs on with the clock; an invalid time is the clock's own.
    void setNow(const QDateTime& time) { offsetMs_ = time.isValid() ? local().msecsTo(time) : 0; }

private:
    QDateTime local() const { return (clock_ ? *clock_ : platform::Clock::instance()).localNow(); }

    const platform::Clock* clock_;
    int64_t offsetMs_ = 0;
};

} // namespace sim
