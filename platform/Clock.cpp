/*
 * Gives the process one Clock: the installed one when a test set it, otherwise a SystemClock built
 * on first use.
 */
#include "platform/Clock.h"

#include <QElapsedTimer>

namespace platform {

namespace {
Clock* installedClock = nullptr;
}

Clock& Clock::instance()
{
    static SystemClock system;
    return installedClock ? *installedClock : system;
}

void Clock::setInstance(Clock* clock) { installedClock = clock; }

QDateTime SystemClock::localNow() const { return QDateTime::currentDateTime(); }

int64_t SystemClock::epochSeconds() const { return QDateTime::currentSecsSinceEpoch(); }

int64_t SystemClock::monotonicMs() const
{
    // The timer starts on the first call, so monotonic readings count from then, not from process
    // start.
    static QElapsedTimer started = [] { QElapsedTimer t; t.start(); return t; }();
    return started.elapsed();
}

} // namespace platform
