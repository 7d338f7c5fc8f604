#pragma once

#include <functional>

namespace testkit {

// Pumps the Qt event loop until pred() holds or timeoutMs has passed; returns
// whether it held. For socket tests, which need real I/O; time-outs of the
// code under test go through the manual scheduler instead.
bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 5000);

// Pumps the Qt event loop for ms, for bytes in flight when there is no
// condition to wait for.
void settle(int ms);

} // namespace testkit
