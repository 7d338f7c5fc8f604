#include "tests/support/EventLoop.h"

#include <QTest>

namespace testkit {

bool waitUntil(const std::function<bool()>& pred, int timeoutMs)
{
    return QTest::qWaitFor(pred, timeoutMs);
}

void settle(int ms)
{
    waitUntil([] { return false; }, ms);
}

} // namespace testkit
