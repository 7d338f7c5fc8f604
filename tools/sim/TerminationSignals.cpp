/*
 * Routes SIGINT and SIGTERM into the Qt event loop. The handler only writes one byte into a socket
 * pair, and a notifier on the other end exits the application from ordinary event-loop code.
 */
#include "tools/sim/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace sim {

namespace {

// Stays -1 until quitOnTerminationSignals opens the pair. The handler writes to index 1 and the
// notifier watches index 0.
int signalPipe[2] = {-1, -1};

// Only async-signal-safe work here: the event loop reads the byte.
void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

bool quitOnTerminationSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return false;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { QCoreApplication::exit(0); });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGINT, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0;
}

} // namespace sim
