#include "base/Signals.h"

#include <csignal>

namespace nuvbase {

SignalHandler InstallSignalHandler(int32_t signal, SignalHandler handler)
{
    if (signal == 0)
        return nullptr;
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = signal == SIGALRM ? 0 : SA_RESTART;
    struct sigaction previous = {};
    if (sigaction(signal, &action, &previous) != 0)
        return SIG_ERR;
    return previous.sa_handler;
}

} // namespace nuvbase
