// The loopback page server: files of its folder by path, the query string
// ignored, GET only, nothing outside the folder, every GET counted; and the
// pagesim executable's listening line.
#include "tests/support/EventLoop.h"
#include "tools/sim/PageServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// What the server answers to these bytes, read until it closes.
QByteArray exchange(quint16 port, const QByteArray& request)
{
    // Writes the raw request bytes, then waits up to 20 s for the server to close, collecting
    // everything it sent.
    QTcpSocket socket;
    QByteArray answer;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    EXPECT_TRUE(testkit::waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 20000));
    socket.write(request);
    EXPECT_TRUE(testkit::waitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 20000));
    // The final readAll picks up any bytes that arrived without a readyRead before the close.
    return answer + socket.readAll();
}

QByteArray get(quint16 port, const QByteArray& path)
{
    return exchange(port, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
}

// secret.txt lies beside root, outside the served folder, so traversal attempts have a real file
// they must not reach.
struct Pages : ::testing::Test {
    Pages()
    {
        QDir(folder.path()).mkpath(QStringLiteral("root/zx"));
        write(QStringLiteral("root/zx/index.html"), "<p>页</p>");
        write(QStringLiteral("root/zx/a.jsp"), "jsp");
        write(QStringLiteral("secret.txt"), "outside");
        server = std::make_unique<sim::PageServer>(folder.path() + QStringLiteral("/root"));
        EXPECT_TRUE(server->listen(0));
    }
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(folder.path() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir folder;
    std::unique_ptr<sim::PageServer> server;
};

TEST_F(Pages, ServesTheFilesOfItsFolderAndCountsEveryGet)
{
    // The query string must not affect which file is served.
    const QByteArray page = get(server->port(), "/zx/index.html?zqdm=600000&x=1");
    EXPECT_TRUE(page.startsWith("HTTP/1.0 200 OK\r\n")) << page.toStdString();
    EXPECT_TRUE(page.contains("Content-Type: text/html; charset=utf-8\r\n"));
    EXPECT_TRUE(page.endsWith("\r\n\r\n" + QByteArray("<p>页</p>")));
    EXPECT_TRUE(get(server->port(), "/zx/a.jsp").contains("text/html; charset=utf-8"));

    // Each GET is recorded in order with its query string removed.
    EXPECT_EQ(server->requests(), QStringList({QStringLiteral("/zx/index.html"), QStringLiteral("/zx/a.jsp")}));
    EXPECT_EQ(server->count(QStringLiteral("/zx/index.html")), 1);
    EXPECT_EQ(server->url(QStringLiteral("/zx/a.jsp")),
              QStringLiteral("http://127.0.0.1:%1/zx/a.jsp").arg(server->port()));
}

TEST_F(Pages, RefusesWhatItCannotOrMustNotServe)
{
    // The cases cover a missing file, dot-dot traversal both plain and percent-encoded, a folder,
    // POST, a request line with no version, garbage, and a head longer than kMaxHeadBytes.
    const struct {
        QByteArray request, status;
    } cases[] = {
        {"GET /zx/none.html HTTP/1.0\r\n\r\n", "404"},
        {"GET /../secret.txt HTTP/1.0\r\n\r\n", "404"},
        {"GET /zx/../../secret.txt HTTP/1.0\r\n\r\n", "404"},
        {"GET /%2e%2e/secret.txt HTTP/1.0\r\n\r\n", "404"},
        {"GET /zx HTTP/1.0\r\n\r\n", "404"},
        {"POST /zx/index.html HTTP/1.0\r\n\r\n", "405"},
        {"GET /zx/index.html\r\n\r\n", "400"},
        {"nonsense\r\n\r\n", "400"},
        {"GET /" + QByteArray(sim::PageServer::kMaxHeadBytes, 'a'), "431"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request.left(40).toStdString());
        const QByteArray answer = exchange(server->port(), c.request);
        EXPECT_TRUE(answer.startsWith("HTTP/1.0 " + c.status)) << answer.left(60).toStdString();
        // None of the refused requests may return the content of the file outside the folder.
        EXPECT_FALSE(answer.contains("outside"));
    }
    // The POST and the refused requests add nothing to the count of index.html.
    EXPECT_EQ(server->count(QStringLiteral("/zx/index.html")), 0);
}

TEST(PageSimExecutable, PrintsItsListeningLineAndRefusesBadArguments)
{
    QProcess server;
    server.start(QStringLiteral(QELMAR_PAGESIM_PATH), {"--port", "0", "--root", QDir::tempPath()});
    ASSERT_TRUE(server.waitForStarted(10000));
    ASSERT_TRUE(testkit::waitUntil([&] { return server.canReadLine(); }, 20000));
    const QString line = QString::fromUtf8(server.readLine()).trimmed();
    // The line must show a nonzero port, which shows that port 0 was replaced by the one actually
    // bound.
    const QRegularExpression listening(QStringLiteral("^pagesim listening on 127\\.0\\.0\\.1:[1-9]\\d*$"));
    EXPECT_TRUE(listening.match(line).hasMatch()) << line.toStdString();
    server.kill();
    server.waitForFinished(10000);

    // Missing arguments, a non-numeric port, a root folder that does not exist, or a flag with no
    // value must each make the executable exit with code 2.
    const QList<QStringList> bad{{},
                                 {"--port", "0"},
                                 {"--root", "/tmp"},
                                 {"--port", "x", "--root", "/tmp"},
                                 {"--port", "0", "--root", "/no/such/folder"},
                                 {"--port"}};
    for (const QStringList& args : bad) {
        QProcess p;
        p.start(QStringLiteral(QELMAR_PAGESIM_PATH), args);
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 2) << args.join(' ').toStdString();
    }
}

} // namespace
