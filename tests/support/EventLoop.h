#pragma once

#include <functional>

namespace testkit {

class ManualScheduler;

// Pumps the Qt event loop until pred() holds or timeoutMs has passed; returns
// whether it held. For socket tests, which need real I/O; time-outs of the
// code under test go through the manual scheduler instead.
bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 5000);

// Pumps socket events and runs the scheduler's due zero-delay calls until
// pred() holds or boundMs of real time passed; manual time does not move.
bool pumpUntil(ManualScheduler& scheduler, const std::function<bool()>& pred, int boundMs);

// Pumps the Qt event loop for ms, for bytes in flight when there is no
// condition to wait for.
void settle(int ms);

} // namespace testkit
