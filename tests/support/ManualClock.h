#pragma once

#include "platform/Clock.h"

#include <functional>

namespace testkit {

// A clock that moves only when the test says so. It installs itself as the
// process clock for its lifetime.
class ManualClock final : public platform::Clock {
public:
    // Starts on a trading day morning unless told otherwise.
    explicit ManualClock(const QDateTime& localStart = QDateTime(QDate(2026, 1, 5), QTime(9, 30)));
    ~ManualClock() override;
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    QDateTime localNow() const override;
    int64_t epochSeconds() const override;
    int64_t monotonicMs() const override { return elapsedMs_; }

    // Sets the local date and time; monotonic time does not move.
    void setLocalNow(const QDateTime& local);

    // Moves time forward. With a ManualScheduler attached, it goes through the
    // scheduler so that timers due meanwhile fire in order.
    void advance(int64_t ms);

    // For the scheduler: moves time to the given monotonic instant (never back)
    // and lets advance() go through it.
    void stepTo(int64_t monotonicMs);
    void attach(std::function<void(int64_t)> advancer) { advancer_ = std::move(advancer); }

private:
    QDateTime localStart_;
    int64_t elapsedAtStart_ = 0;
    int64_t elapsedMs_ = 0;
    std::function<void(int64_t)> advancer_;
};

} // namespace testkit
