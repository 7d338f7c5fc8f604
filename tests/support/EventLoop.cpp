/*
 * Waits that drive the Qt event loop for tests: waitUntil and settle go through QTest::qWaitFor,
 * while pumpUntil alternates socket events with the manual scheduler's pending calls.
 */
#include "tests/support/EventLoop.h"

#include "tests/support/ManualScheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

namespace testkit {

bool waitUntil(const std::function<bool()>& pred, int timeoutMs)
{
    return QTest::qWaitFor(pred, timeoutMs);
}

bool pumpUntil(ManualScheduler& scheduler, const std::function<bool()>& pred, int boundMs)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is checked first, so one already true returns at once without pumping.
    while (!pred()) {
        if (timer.elapsed() > boundMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        scheduler.runPending();
    }
    return true;
}

void settle(int ms)
{
    // The condition never holds, so qWaitFor pumps for the full ms.
    waitUntil([] { return false; }, ms);
}

} // namespace testkit
