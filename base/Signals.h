#pragma once

#include <cstdint>

// Installing signal handlers.
namespace nuvbase {

using SignalHandler = void (*)(int);

// Installs the handler with no signals blocked, restarting interrupted system
// calls for every signal but SIGALRM (an alarm is meant to interrupt them).
// Returns the handler installed before, SIG_ERR when the system refuses, and
// null for signal 0, which changes nothing.
SignalHandler InstallSignalHandler(int32_t signal, SignalHandler handler);

} // namespace nuvbase
