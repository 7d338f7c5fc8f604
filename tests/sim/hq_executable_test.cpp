// The hqsim executable, driven by an independent Python client.
#include "hq_test_support.h"

#include "tools/sim/SecurityData.h"

#include <QProcess>
#include <QRegularExpression>

using namespace hqtest;

TEST(HqExecutableTest, ServesAnIndependentClientAndEndsOnSigterm)
{
    QProcess server;
    // Port 0 lets the system pick a free port, which the server prints in its first line.
    server.start(QStringLiteral(QELMAR_HQSIM_PATH), {"--port", "0", "--seed", "7"});
    ASSERT_TRUE(server.waitForStarted(10000));
    ASSERT_TRUE(testkit::waitUntil([&] { return server.canReadLine(); }, 20000));
    const QString line = QString::fromUtf8(server.readLine()).trimmed();
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^hqsim listening on 127\\.0\\.0\\.1:(\\d+)$")).match(line);
    ASSERT_TRUE(m.hasMatch()) << line.toStdString();
    const QString port = m.captured(1);
    EXPECT_NE(port.toInt(), 0);

    QProcess client;
    // The Python client gets the port and the security data path. It must exit 0 and print a line
    // starting with "ok ".
    client.start(QStringLiteral("python3"), {testDir() + QStringLiteral("/pyclient.py"), port, sim::SecurityData::defaultPath()});
    ASSERT_TRUE(testkit::waitUntil([&] { return client.state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
    EXPECT_TRUE(client.readAllStandardOutput().startsWith("ok "));

    // terminate() sends SIGTERM, and the server must still end normally with status 0.
    server.terminate();  // SIGTERM
    ASSERT_TRUE(testkit::waitUntil([&] { return server.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server.exitCode(), 0);
}

TEST(HqExecutableTest, BadArgumentsPrintUsageAndExitWithTwo)
{
    // Each case (no arguments, a missing or non-numeric port, a bad value or an unknown option)
    // must make hqsim print its usage and exit with 2.
    const QList<QStringList> cases{{}, {"--port"}, {"--port", "x"}, {"--port", "0", "--compress", "sometimes"},
                                   {"--port", "0", "--time", "yesterday"}, {"--port", "0", "--bogus", "1"}};
    for (const QStringList& args : cases) {
        QProcess p;
        p.start(QStringLiteral(QELMAR_HQSIM_PATH), args);
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 2) << args.join(' ').toStdString();
        EXPECT_TRUE(p.readAllStandardError().contains("usage: hqsim")) << args.join(' ').toStdString();
    }
}
