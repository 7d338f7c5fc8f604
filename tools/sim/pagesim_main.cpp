// pagesim: the loopback web server of the demo's pages.
#include "tools/sim/PageServer.h"
#include "tools/sim/TerminationSignals.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace {

int usage()
{
    std::fputs("usage: pagesim --port N --root DIR\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // -1 marks the port as not yet given, because every valid port, 0 included, is non-negative.
    int port = -1;
    QString root;
    // Arguments are read as name/value pairs, and the loop never reads past the end; a lone name
    // left over at the end is caught by the check that follows.
    for (int i = 0; i + 1 < args.size(); i += 2) {
        const QString& name = args.at(i);
        const QString& value = args.at(i + 1);
        bool ok = true;
        if (name == QLatin1String("--port")) {
            const uint p = value.toUInt(&ok);
            ok = ok && p <= 65535;
            port = int(p);
        } else if (name == QLatin1String("--root")) {
            root = value;
        } else {
            ok = false;
        }
        if (!ok)
            return usage();
    }
    // An odd count means some name had no value; both --port and --root must be present.
    if (args.size() % 2 != 0 || port < 0 || root.isEmpty())
        return usage();
    // A missing folder exits with the same status 2 as a usage error.
    if (!QDir(root).exists()) {
        std::fprintf(stderr, "pagesim: no folder %s\n", qPrintable(root));
        return 2;
    }

    if (!sim::quitOnTerminationSignals())
        return 1;
    sim::PageServer server(root);
    if (!server.listen(quint16(port)))
        return 1;
    // The printed address is always loopback, since listen is given only a port.
    std::printf("pagesim listening on 127.0.0.1:%u\n", unsigned(server.port()));
    std::fflush(stdout);
    return app.exec() == 0 ? 0 : 1;
}
