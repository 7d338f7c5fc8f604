// Each simulator executable, stopped by SIGTERM while clients are connected,
// ends with status 0 as on Ctrl-C: the demo's stop must not leave a crash.
#include "tests/support/EventLoop.h"
#include "tests/support/SourceFiles.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

struct Executable {
    const char* name;
    QString path;
    QStringList args;
    QString listening;  // the line it prints once serving, with the port captured
};

TEST(SimExecutables, EndWithStatusZeroOnSigtermWhileClientsAreConnected)
{
    const QList<Executable> executables = {
        {"hqsim", QStringLiteral(QELMAR_HQSIM_PATH), {"--port", "0"}, QStringLiteral("^hqsim listening on 127\\.0\\.0\\.1:(\\d+)$")},
        {"tradesim", QStringLiteral(QELMAR_TRADESIM_PATH), {"--listen", "127.0.0.1:0"},
         QStringLiteral("^site 0 listening on 127\\.0\\.0\\.1:(\\d+)$")},
        {"pagesim", QStringLiteral(QELMAR_PAGESIM_PATH), {"--port", "0", "--root", testkit::sourcePath("tools/sim/pages")},
         QStringLiteral("^pagesim listening on 127\\.0\\.0\\.1:(\\d+)$")},
    };
    for (const Executable& e : executables) {
        SCOPED_TRACE(e.name);
        QProcess server;
        server.start(e.path, e.args);
        ASSERT_TRUE(server.waitForStarted(10000));
        ASSERT_TRUE(testkit::waitUntil([&] { return server.canReadLine(); }, 20000));
        const QString line = QString::fromUtf8(server.readLine()).trimmed();
        const QRegularExpressionMatch m = QRegularExpression(e.listening).match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();

        // Two clients, one of them idle and one having sent a few bytes.
        std::vector<std::unique_ptr<QTcpSocket>> clients;
        for (int i = 0; i < 2; ++i) {
            clients.push_back(std::make_unique<QTcpSocket>());
            clients.back()->connectToHost(QHostAddress::LocalHost, quint16(m.captured(1).toUInt()));
        }
        ASSERT_TRUE(testkit::waitUntil([&] {
            for (const auto& c : clients)
                if (c->state() != QAbstractSocket::ConnectedState)
                    return false;
            return true;
        }, 10000));
        clients.back()->write("\x00\x01", 2);
        clients.back()->flush();

        server.terminate();  // SIGTERM
        ASSERT_TRUE(testkit::waitUntil([&] { return server.state() == QProcess::NotRunning; }, 20000));
        EXPECT_EQ(server.exitStatus(), QProcess::NormalExit) << server.readAllStandardError().toStdString();
        EXPECT_EQ(server.exitCode(), 0) << server.readAllStandardError().toStdString();
    }
}

} // namespace
