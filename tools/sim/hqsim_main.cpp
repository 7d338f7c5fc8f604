// hqsim: the simulated market-data server, for the demo and for trying the
// client by hand.
#include "platform/Clock.h"
#include "platform/Scheduler.h"
#include "tools/sim/HqSimServer.h"
#include "tools/sim/MarketClock.h"
#include "tools/sim/TerminationSignals.h"

#include <QCoreApplication>
#include <cstdio>
#include <optional>

namespace {

// Writes the usage text to stderr and returns 2, which main hands back directly as the exit status
// for every command-line error.
int usage()
{
    std::fputs("usage: hqsim --port N [--seed S] [--time \"YYYY-MM-DD HH:MM:SS\"] [--compress auto|always|never]\n"
               "             [--day-flag N] [--listen ADDR]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    sim::HqSimServer::Options options;
    std::optional<int> port;
    QDateTime time;
    QHostAddress address = QHostAddress::LocalHost;
    // Every option takes a value, so a name in last place with no value after it is rejected;
    // otherwise the index moves past both the name and its value.
    for (int i = 0; i < args.size(); ++i) {
        const QString& name = args.at(i);
        if (i + 1 >= args.size())
            return usage();
        const QString value = args.at(++i);
        bool ok = true;
        if (name == QLatin1String("--port")) {
            const uint p = value.toUInt(&ok);
            // toUInt already refuses signs and non-digits, and this range check also rejects
            // numbers that parse but don't fit in 16 bits, such as "70000".
            ok = ok && p <= 65535;
            // The port is stored even when ok is false, but the usage return below is reached
            // before it is ever used.
            port = int(p);
        } else if (name == QLatin1String("--seed")) {
            options.seed = value.toULongLong(&ok);
        } else if (name == QLatin1String("--time")) {
            time = sim::MarketClock::parseStart(value);
            // An unparsable start time leaves time invalid, and that is treated as a bad value.
            ok = time.isValid();
        } else if (name == QLatin1String("--compress")) {
            if (value == QLatin1String("auto"))
                options.compression = sim::HqSimServer::Compression::Auto;
            else if (value == QLatin1String("always"))
                options.compression = sim::HqSimServer::Compression::Always;
            else if (value == QLatin1String("never"))
                options.compression = sim::HqSimServer::Compression::Never;
            else
                ok = false;
        } else if (name == QLatin1String("--day-flag")) {
            options.dayFlag = value.toInt(&ok);
        } else if (name == QLatin1String("--listen")) {
            // setAddress fails on text that is not an IP address; without --listen the server
            // stays on LocalHost.
            ok = address.setAddress(value);
        } else {
            ok = false;
        }
        if (!ok)
            return usage();
    }
    // --port is the only required option; the other fields keep the defaults of Options.
    if (!port)
        return usage();

    // Signal handling is set up before the server exists; if it fails, the program exits with 1
    // rather than 2.
    if (!sim::quitOnTerminationSignals())
        return 1;
    sim::HqSimServer server(platform::Clock::instance(), platform::Scheduler::instance(), options);
    // setServerTime is called only when --time was given.
    if (time.isValid())
        server.setServerTime(time);
    if (!server.listen(quint16(*port), address))
        return 1;
    // The address and port are flushed right away so that a process reading stdout through a pipe
    // sees the line without waiting for a full buffer.
    std::printf("hqsim listening on %s:%u\n", qPrintable(address.toString()), unsigned(server.port()));
    std::fflush(stdout);
    // Any nonzero result from the event loop is reported as 1.
    return app.exec() == 0 ? 0 : 1;
}
