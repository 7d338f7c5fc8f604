/*
 * Runs HqFixture's connection through an HTTP proxy. In the first tests a ScriptedPeer plays the
 * proxy: the test reads the CONNECT text it receives and writes scripted replies. The tests check
 * when the tunnel counts as up, which request goes through it, and how a refused, silent or unset
 * proxy fails the waiting request with an alert and closes the socket. The last test puts a real
 * tinyproxy process in front of hq1, sends a version request through it, and then uses a wrong
 * password.
 */
#include "tests/core/hq_support.h"
#include "tests/core/tinyproxy_process.h"

using hqcore::connectText;
using hqcore::HqFixture;
using hqcore::kProxyFailed;
using hqcore::ScriptedPeer;

namespace {

class ProxyTest : public HqFixture {
protected:
    // Every test starts with the scripted proxy, user "user" and password "pass".
    ProxyTest() { setProxy(true, QStringLiteral("127.0.0.1"), proxy.port(), QStringLiteral("user"), QStringLiteral("pass")); }
    // A failure is one delivery with resultStat 0 and receiveLen 0, and, as checked here, the
    // request index appears in funcId while reqIndex is 0.
    void expectFailure(int index, int32_t reqIndex)
    {
        ASSERT_EQ(receiver(index).got.size(), 1);
        EXPECT_EQ(receiver(index).got.at(0).result.resultStat, 0);
        EXPECT_EQ(receiver(index).got.at(0).result.receiveLen, 0);
        EXPECT_EQ(receiver(index).got.at(0).funcId, reqIndex);
        EXPECT_EQ(receiver(index).got.at(0).reqIndex, 0);
    }
    ScriptedPeer proxy;
};

TEST_F(ProxyTest, TunnelRequestCarriesTheCredentialsOnlyWithAUserName)
{
    // Oracle: base64 of "user:pass".
    const QByteArray expected = connectText(hq1->port(), "dXNlcjpwYXNz");
    ASSERT_TRUE(send(1, 1));
    ASSERT_TRUE(proxy.waitForBytes(0, int(expected.size())));
    EXPECT_EQ(proxy.received(0), expected);

    // Changing host and clearing requests makes the next send open a new connection, and that
    // connection carries the CONNECT text without credentials.
    hub.changeHQHost();
    comm.clearAllRequest();
    setProxy(true, QStringLiteral("127.0.0.1"), proxy.port());
    ASSERT_TRUE(send(1, 2));
    const QByteArray bare = connectText(hq1->port());
    ASSERT_TRUE(proxy.waitForBytes(1, int(bare.size())));
    EXPECT_EQ(proxy.received(1), bare);
}

TEST_F(ProxyTest, ReplyTable)
{
    struct Row {
        const char* name;
        QList<QByteArray> chunks;
        bool up;
    };
    // 407 carries "200" only in a header and 2000 only begins with 200, so neither counts as
    // success. A reply with no blank line within 8200 bytes fails because it runs past 8 KiB.
    const QList<Row> rows = {
        {"200 in two chunks", {"HTTP/1.1 2", "00 Connection established\r\n\r\n"}, true},
        {"HTTP/1.0 200", {"HTTP/1.0 200 OK\r\n\r\n"}, true},
        {"407 with 200 elsewhere", {"HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 200\r\n\r\n"}, false},
        {"2000 is not 200", {"HTTP/1.1 2000 Odd\r\n\r\n"}, false},
        {"no blank line within 8 KiB", {"HTTP/1.1 200 OK\r\n" + QByteArray(8200, 'x')}, false},
    };
    int connection = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        receiver(2).got.clear();
        alerts.clear();
        // Each failing row must raise exactly one alert.
        if (!row.up)
            alerts.expect(1);
        ASSERT_TRUE(send(2, 7));
        ASSERT_TRUE(proxy.waitForConnections(connection + 1));
        const QByteArray request = connectText(hq1->port(), "dXNlcjpwYXNz");
        ASSERT_TRUE(proxy.waitForBytes(connection, int(request.size())));
        for (int i = 0; i < row.chunks.size(); ++i) {
            proxy.write(connection, row.chunks.at(i));
            pump(50);
            // Between chunks the reply is not whole, so the connection must not yet count as going
            // through the proxy.
            if (i + 1 < row.chunks.size()) {
                EXPECT_FALSE(comm.isHttpProxyConn());
            }
        }
        if (row.up) {
            // The waiting request goes out through the tunnel.
            ASSERT_TRUE(proxy.waitForBytes(connection, int(request.size()) + 18));
            EXPECT_TRUE(comm.isHttpProxyConn());
            EXPECT_EQ(proxy.received(connection).mid(request.size(), 10), QByteArray::fromHex("00020007000108000800"));
            // The row lets its request time out and clears the delivery, so the next row starts
            // with no waiting request and no result.
            hub.changeHQHost();
            comm.clearAllRequest();
            advanceSeconds(10);  // the request times out unanswered
            receiver(2).got.clear();
        } else {
            ASSERT_EQ(alerts.alerts().size(), 1);
            EXPECT_EQ(alerts.alerts().at(0).text, kProxyFailed);
            EXPECT_EQ(alerts.alerts().at(0).title, QStringLiteral("提示"));
            expectFailure(2, 7);
            EXPECT_FALSE(comm.hasSocket());
            EXPECT_EQ(comm.queuedCount(), 0);
            EXPECT_TRUE(proxy.waitForDisconnect(connection));
        }
        comm.setNtimeoutnum(0);
        ++connection;
    }
    // Every row opened a new connection to the proxy.
    EXPECT_EQ(proxy.connections(), int(rows.size()));
}

TEST_F(ProxyTest, NewestRequestWinsWhileTheTunnelIsPending)
{
    ASSERT_TRUE(send(1, 1));  // A
    ASSERT_TRUE(proxy.waitForConnections(1));
    // B's send succeeds while A's tunnel is still pending. Only one 18-byte request goes through
    // the tunnel, and after 20 seconds receiver 2 alone gets a time-out while receiver 1 gets
    // nothing.
    EXPECT_TRUE(send(2, 2));  // B replaces A
    const QByteArray request = connectText(hq1->port(), "dXNlcjpwYXNz");
    ASSERT_TRUE(proxy.waitForBytes(0, int(request.size())));
    proxy.write(0, "HTTP/1.1 200 Connection established\r\n\r\n");
    ASSERT_TRUE(proxy.waitForBytes(0, int(request.size()) + 18));
    pump(50);
    const QByteArray sent = proxy.received(0).mid(request.size());
    ASSERT_EQ(sent.size(), 18);
    EXPECT_EQ(sent.left(5), QByteArray::fromHex("0002000200"));
    advanceSeconds(20);
    EXPECT_TRUE(receiver(1).got.isEmpty());
    EXPECT_EQ(receiver(2).got.size(), 1);  // B's time-out
}

TEST_F(ProxyTest, SilentProxyTimesOutAfterAQuietPeriod)
{
    advanceSeconds(60);
    ASSERT_TRUE(send(3, 4));
    ASSERT_TRUE(proxy.waitForConnections(1));
    // After 8 quiet seconds the request is still waiting and the socket is still open. The failure
    // comes within the next second.
    advanceSeconds(8);
    EXPECT_TRUE(receiver(3).got.isEmpty());
    EXPECT_TRUE(comm.hasSocket());
    advanceSeconds(1);
    expectFailure(3, 4);
    EXPECT_FALSE(comm.hasSocket());
    EXPECT_TRUE(proxy.waitForDisconnect(0));
}

TEST_F(ProxyTest, EmptyProxyAddressFailsTheRequestAtOnce)
{
    // With no proxy address, send fails at once, raises an alert, fails the request and queues
    // nothing. Twenty seconds later there is still only that one delivery, so no time-out is added
    // on top.
    setProxy(true, QString(), 0);
    alerts.expect(1);
    EXPECT_FALSE(send(3, 6));
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().at(0).text, QStringLiteral("请设置代理服务器地址!"));
    EXPECT_EQ(alerts.alerts().at(0).title, QStringLiteral("提示"));
    EXPECT_EQ(alerts.alerts().at(0).buttons, QStringList{QStringLiteral("确定")});
    expectFailure(3, 6);
    EXPECT_EQ(comm.queuedCount(), 0);
    advanceSeconds(20);
    EXPECT_EQ(receiver(3).got.size(), 1);
}

// A real HTTP proxy in front of hqsim.
using TinyproxyTest = HqFixture;

TEST_F(TinyproxyTest, VersionRequestThroughTheTunnelAndAWrongPassword)
{
    const proxytest::TinyproxyProcess tinyproxy;
    const quint16 port = tinyproxy.port();
    // A port of 0 means no proxy process is listening.
    ASSERT_NE(port, 0);
    setProxy(true, QStringLiteral("127.0.0.1"), port, QStringLiteral("user"), QStringLiteral("pass"));
    ASSERT_TRUE(send(1, 3));
    ASSERT_TRUE(testkit::waitUntil([&] { return !receiver(1).got.isEmpty(); }, 10000));
    EXPECT_EQ(receiver(1).got.at(0).result.resultStat, 1);
    EXPECT_EQ(receiver(1).got.at(0).funcId, 4622);
    EXPECT_EQ(receiver(1).got.at(0).reqIndex, 3);
    ASSERT_EQ(hq1->requests().size(), 1);
    EXPECT_EQ(hq1->requests().at(0).body, hqcore::versionBody());

    hub.changeHQHost();
    setProxy(true, QStringLiteral("127.0.0.1"), port, QStringLiteral("user"), QStringLiteral("wrong"));
    alerts.expect(1);
    // With the wrong password the proxy refuses the tunnel: an alert is raised, the request fails,
    // and hq1 still has only the one request from the first half.
    ASSERT_TRUE(send(2, 4));
    ASSERT_TRUE(testkit::waitUntil([&] { return !receiver(2).got.isEmpty(); }, 10000));
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().at(0).text, kProxyFailed);
    EXPECT_EQ(receiver(2).got.at(0).result.resultStat, 0);
    EXPECT_EQ(receiver(2).got.at(0).funcId, 4);
    EXPECT_EQ(hq1->requests().size(), 1);
}

} // namespace
