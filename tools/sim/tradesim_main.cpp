// tradesim: the simulated trade server for the demo and for tests that run
// it as a separate process.
#include "tools/sim/MarketClock.h"
#include "tools/sim/TerminationSignals.h"
#include "tools/sim/TradeSimServer.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace {

// Prints the specific problem before the general usage text and returns 2 as the exit status.
int usage(const QString& message)
{
    std::fprintf(stderr, "tradesim: %s\n", qPrintable(message));
    std::fprintf(
        stderr,
        "usage: tradesim [--listen 127.0.0.1:PORT[,PORT...]] [--seed N] [--time \"YYYY-MM-DD HH:MM:SS\"]\n"
        "                [--bodykey PHRASE] [--encoding NAME] [--first-row 0|1] [--auto-fill] [--fault RULE]...\n"
        "                [--handshake-key-bits N] [--handshake-client-bits N] [--handshake-phrase TEXT]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    sim::TradeSimOptions options;
    // Without --listen, two sites are opened; a --listen replaces this whole list, and if it is
    // given twice, only the last one counts.
    QList<quint16> ports = {7708, 7710};  // the trade sites of the broker configuration
    QList<sim::FaultRule> rules;

    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // --auto-fill is the only option that takes no value, so the index is not moved past a
        // value for it.
        const bool flag = arg == "--auto-fill";
        if (!flag && i + 1 >= args.size())
            return usage(QStringLiteral("%1 needs a value").arg(arg));
        const QString value = flag ? QString() : args[++i];
        bool ok = true;
        if (arg == "--listen") {
            const QString prefix = QStringLiteral("127.0.0.1:");
            if (!value.startsWith(prefix))
                return usage(QStringLiteral("--listen takes 127.0.0.1:PORT[,PORT...]"));
            ports.clear();
            for (const QString& port : value.mid(prefix.size()).split(QLatin1Char(','))) {
                const uint number = port.toUInt(&ok);
                if (!ok || number > 65535)
                    return usage(QStringLiteral("bad port \"%1\"").arg(port));
                ports.append(quint16(number));
            }
        } else if (arg == "--seed") {
            options.seed = value.toULongLong(&ok);
        } else if (arg == "--time") {
            options.time = sim::MarketClock::parseStart(value);
            ok = options.time.isValid();
        } else if (arg == "--bodykey") {
            options.bodyKey = value.toUtf8();
        } else if (arg == "--encoding") {
            const auto encoding = sim::tradeSimEncodingFromName(value);
            ok = encoding.has_value();
            // An unknown name stores Default, but ok is false, so the program exits before that
            // value is used.
            options.encoding = encoding.value_or(sim::TradeSimEncoding::Default);
        } else if (arg == "--first-row") {
            // Only the exact strings "0" and "1" are accepted; toInt then gives 0 or 1.
            ok = value == "0" || value == "1";
            options.functions.firstRow = value.toInt();
        } else if (arg == "--auto-fill") {
            options.functions.autoFill = true;
        } else if (arg == "--handshake-key-bits" || arg == "--handshake-client-bits") {
            const int bits = value.toInt(&ok);
            // Both handshake sizes must lie between 512 and 1024 bits inclusive; the conditional
            // picks which field gets the value.
            ok = ok && bits >= 512 && bits <= 1024;
            (arg == "--handshake-key-bits" ? options.handshakeKeyBits : options.handshakeClientBits) = bits;
        } else if (arg == "--handshake-phrase") {
            options.handshakePhrase = value.toUtf8();
            // An empty phrase is rejected.
            ok = !value.isEmpty();
        } else if (arg == "--fault") {
            QString error;
            const auto rule = sim::FaultRule::parse(value, &error);
            // A rule that fails to parse ends the program with the parser's own error text as the
            // message.
            if (!rule)
                return usage(error);
            rules.append(*rule);
        } else {
            return usage(QStringLiteral("unknown option %1").arg(arg));
        }
        if (!ok)
            return usage(QStringLiteral("bad value for %1: \"%2\"").arg(arg, value));
    }

    if (!sim::quitOnTerminationSignals())
        return 1;
    sim::TradeSimServer server(options);
    // Fault rules are added in command-line order, after the server is built and before it
    // listens.
    for (const sim::FaultRule& rule : rules)
        server.addFault(rule);
    QString error;
    if (!server.listen(ports, &error)) {
        std::fprintf(stderr, "tradesim: %s\n", qPrintable(error));
        return 1;
    }
    // One line is printed for each site, with the port the server reports for that site.
    for (int site = 0; site < server.siteCount(); ++site)
        std::printf("site %d listening on 127.0.0.1:%u\n", site, unsigned(server.port(site)));
    std::fflush(stdout);
    // Unlike hqsim, the event loop's result is returned unchanged.
    return app.exec();
}
