#pragma once

#include <QDateTime>
#include <cstdint>

namespace platform {

// Source of "now" for everything whose behaviour is timed. Tests install a
// manual clock and advance it instead of sleeping.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime localNow() const = 0;      // local date and time
    virtual int64_t epochSeconds() const = 0;    // seconds since 1970-01-01 UTC
    virtual int64_t monotonicMs() const = 0;     // never goes back

    // The process-wide clock; a system clock unless a test installed another.
    static Clock& instance();
    // Installs a clock (not owned); nullptr restores the system clock.
    static void setInstance(Clock* clock);
};

class SystemClock final : public Clock {
public:
    QDateTime localNow() const override;
    int64_t epochSeconds() const override;
    int64_t monotonicMs() const override;
};

} // namespace platform
