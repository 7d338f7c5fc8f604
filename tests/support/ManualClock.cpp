/*
 * Keeps manual time as a local start plus the monotonic milliseconds elapsed since that start was
 * set. It also registers itself as the platform clock for its lifetime.
 */
#include "tests/support/ManualClock.h"

#include <algorithm>

namespace testkit {

ManualClock::ManualClock(const QDateTime& localStart) : localStart_(localStart)
{
    platform::Clock::setInstance(this);
}

ManualClock::~ManualClock()
{
    // It unregisters only if it is still the installed clock.
    if (&platform::Clock::instance() == this)
        platform::Clock::setInstance(nullptr);
}

// Example: start 9:30, elapsedAtStart_ 0, elapsedMs_ 90000 gives 9:31:30.
QDateTime ManualClock::localNow() const { return localStart_.addMSecs(elapsedMs_ - elapsedAtStart_); }

int64_t ManualClock::epochSeconds() const { return localNow().toSecsSinceEpoch(); }

void ManualClock::setLocalNow(const QDateTime& local)
{
    localStart_ = local;
    elapsedAtStart_ = elapsedMs_;
}

void ManualClock::advance(int64_t ms)
{
    if (advancer_)
        advancer_(ms);
    else
        stepTo(elapsedMs_ + ms);
}

// std::max keeps monotonic time from going backwards.
void ManualClock::stepTo(int64_t monotonicMs) { elapsedMs_ = std::max(elapsedMs_, monotonicMs); }

} // namespace testkit
