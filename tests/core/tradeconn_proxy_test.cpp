/*
 * Runs the trade connection through an HTTP CONNECT proxy with the trade simulator behind it. The
 * proxy is either a ScriptedPeer whose replies each test writes by hand, or a real tinyproxy
 * process. useProxy writes the proxy settings into hub before conn->connect, and each connect
 * opens a new proxy connection, numbered from 0 in proxy.received. A login sent before the tunnel
 * is up goes out once the proxy's reply is complete. A failed tunnel answers the login with T
 * -100, raises one kProxyFailed alert and drops the socket.
 */
#include "tests/core/hq_support.h"
#include "tests/core/tinyproxy_process.h"
#include "tests/core/tradeconn_support.h"

namespace tradeconntest {
namespace {

using hqcore::kProxyFailed;

class TradeConnProxyTest : public TradeConnTest {
protected:
    // The port is stored as text; an empty user leaves the CONNECT request without credentials
    // even when a password is set.
    void useProxy(quint16 port, const QString& user = QStringLiteral("user"),
                  const QString& password = QStringLiteral("pass"))
    {
        hub.proxy = true;
        hub.proxyAddress = QStringLiteral("127.0.0.1");
        hub.proxyPort = QString::number(port);
        hub.proxyUser = user;
        hub.proxyPassword = password;
    }
    // Request index 1 carrying FuncID=100, which the simulator records as function 100.
    void sendLogin() { send(1, i1, body("F123=123456789&FuncID=100&F1206=39&F1292=x&")); }
    void expectTunnelFailure()
    {
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_EQ(alerts.alerts().first().text, kProxyFailed);
        ASSERT_EQ(r1.answers.size(), 1);
        EXPECT_EQ(r1.answers.first().sign, u"T");
        EXPECT_EQ(r1.answers.first().number, u"-100");
        EXPECT_FALSE(r1.answers.first().tip);
        // No socket, no proxy flag and an empty queue are left behind, so a later connect starts
        // over.
        EXPECT_FALSE(conn->hasSocket());
        EXPECT_FALSE(conn->isHttpProxyConn);
        EXPECT_EQ(conn->queuedCount(), 0);
    }
    // Starts tradesim and connects to it through the scripted proxy.
    void connectThroughProxy()
    {
        startSim();
        useProxy(proxy.port());
        // connect returns 1 once connecting has started; its first argument decides whether alerts
        // are shown.
        ASSERT_EQ(conn->connect(false, true), 1);
    }

    hqcore::ScriptedPeer proxy;
};

TEST_F(TradeConnProxyTest, TheTunnelRequestCarriesCredentialsOnlyWithAUserName)
{
    connectThroughProxy();
    // Oracle: RFC 4648 Base64 of "user:pass".
    const QByteArray expected = hqcore::connectText(server->port(0), "dXNlcjpwYXNz");
    ASSERT_TRUE(pump(scheduler, [&] { return proxy.received(0).size() >= expected.size(); }));
    EXPECT_EQ(proxy.received(0), expected);

    // Same proxy, second connect: it arrives as connection 1 and carries no credentials.
    useProxy(proxy.port(), QString(), QStringLiteral("pass"));
    ASSERT_EQ(conn->connect(false, true), 1);
    const QByteArray bare = hqcore::connectText(server->port(0));
    ASSERT_TRUE(pump(scheduler, [&] { return proxy.received(1).size() >= bare.size(); }));
    EXPECT_EQ(proxy.received(1), bare);
}

TEST_F(TradeConnProxyTest, AReplyWhoseStatusIsNot200Fails)
{
    connectThroughProxy();
    sendLogin();
    ASSERT_TRUE(pump(scheduler, [&] { return proxy.received(0).endsWith("\r\n\r\n"); }));
    alerts.expect(1);
    // The 200 in a later header line must not count; only the status code decides.
    proxy.write(0, "HTTP/1.1 403 Forbidden\r\nX-Note: 200\r\n\r\n");
    ASSERT_TRUE(pump(scheduler, [&] { return !r1.answers.isEmpty(); }));
    expectTunnelFailure();

    // The next connect asks for a fresh tunnel.
    ASSERT_EQ(conn->connect(false, true), 1);
    ASSERT_TRUE(pump(scheduler, [&] { return proxy.received(1).endsWith("\r\n\r\n"); }));
    EXPECT_TRUE(proxy.received(1).startsWith("CONNECT "));
}

TEST_F(TradeConnProxyTest, AReplyInThreeWritesCountsOnceWhole)
{
    connectThroughProxy();
    sendLogin();
    const QByteArray tunnel = hqcore::connectText(server->port(0), "dXNlcjpwYXNz");
    ASSERT_TRUE(pump(scheduler, [&] { return proxy.received(0).size() >= tunnel.size(); }));
    for (const QByteArray& piece : {QByteArray("HTTP/1.1 200 Con"), QByteArray("nection established\r\n"),
                                    QByteArray("\r\n")}) {
        // The connection is not marked as tunnelled until the blank line ends the reply, however
        // much of the status line has arrived.
        EXPECT_FALSE(conn->isHttpProxyConn);
        proxy.write(0, piece);
        settle(scheduler, 50);
    }
    ASSERT_TRUE(pump(scheduler, [&] { return proxy.received(0).size() > tunnel.size(); }));
    EXPECT_TRUE(conn->isHttpProxyConn);
    // The waiting login then follows the CONNECT text on the same proxy connection.
    EXPECT_TRUE(proxy.received(0).mid(tunnel.size()).startsWith("POST /trade.dll HTTP/1.1\r\n"));
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

TEST_F(TradeConnProxyTest, ASilentProxyEndsTheWaitingLoginAtTheJobTimeOut)
{
    connectThroughProxy();
    sendLogin();
    ASSERT_TRUE(pump(scheduler, [&] { return proxy.received(0).endsWith("\r\n\r\n"); }));
    // Six seconds is not yet enough; the seventh ends the wait with T -100 and empties the queue.
    advanceSeconds(6);
    EXPECT_TRUE(r1.answers.isEmpty());
    advanceSeconds(1);
    ASSERT_EQ(r1.answers.size(), 1);
    EXPECT_EQ(r1.answers.first().sign, u"T");
    EXPECT_EQ(r1.answers.first().number, u"-100");
    EXPECT_EQ(conn->queuedCount(), 0);
}

// A real HTTP proxy in front of tradesim.
using TradeConnTinyproxyTest = TradeConnProxyTest;

TEST_F(TradeConnTinyproxyTest, TheLoginGoesThroughTheTunnelAndAWrongPasswordFails)
{
    startSim();
    const proxytest::TinyproxyProcess tinyproxy;
    const quint16 port = tinyproxy.port();
    // Port 0 means tinyproxy did not start.
    ASSERT_NE(port, 0);
    useProxy(port, QStringLiteral("user"), QStringLiteral("wrong"));
    ASSERT_EQ(conn->connect(false, true), 1);
    alerts.expect(1);
    sendLogin();
    ASSERT_TRUE(pump(scheduler, [&] { return !r1.answers.isEmpty(); }, 10000));
    expectTunnelFailure();
    // The proxy refuses the wrong password, so the simulator never sees the login.
    EXPECT_TRUE(server->requests().isEmpty());

    // Cleared so the wait below sees only the retry's answer.
    r1.answers.clear();
    useProxy(port);
    ASSERT_EQ(conn->connect(false, true), 1);
    sendLogin();
    ASSERT_TRUE(pump(scheduler, [&] { return !r1.answers.isEmpty(); }, 10000));
    EXPECT_TRUE(r1.answers.first().success) << r1.answers.first().text.toStdString();
    EXPECT_TRUE(conn->isHttpProxyConn);
    ASSERT_EQ(server->requests().size(), 1);
    EXPECT_EQ(server->requests().first().function, 100);
}

} // namespace
} // namespace tradeconntest
