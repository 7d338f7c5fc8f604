/*
 * Drives SocketLink against a scripted loopback peer through four paths: a plain connect, an HTTP
 * CONNECT tunnel set up through a proxy, the refusal of a tunnel or of a connect, and a close that
 * waits for pending writes. The fixture's callbacks record each event by name and gather received
 * bytes into one buffer. The refused and disconnected callbacks close the link through the raw
 * pointer owned. A manual clock and scheduler drive time, so the connect timeout fires only when a
 * test advances it.
 */
#include "Classes/net/SocketLink.h"
#include "platform/Logging.h"
#include "tests/core/hq_support.h"
#include "tests/support/EventLoop.h"
#include "tests/support/LoopbackPort.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualScheduler.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A link whose owner writes down what it is told and closes the link where
// the connections do.
class SocketLinkTest : public ::testing::Test {
protected:
    std::unique_ptr<SocketLink> makeLink(SocketLink::Close close = SocketLink::Close::Abort)
    {
        auto link = std::make_unique<SocketLink>(
            close, lcHq,
            SocketLink::Callbacks{.connected = [this] { events << QStringLiteral("connected"); },
                                  .tunnelTarget =
                                      [this]() -> std::optional<SocketLink::TunnelTarget> {
                                          // Asked for only after the connect succeeds; port 9 and
                                          // user:pass here must match the CONNECT text the first
                                          // test expects.
                                          events << QStringLiteral("target");
                                          return SocketLink::TunnelTarget{QStringLiteral("127.0.0.1"), 9,
                                                                          QStringLiteral("user"),
                                                                          QStringLiteral("pass")};
                                      },
                                  .tunnelUp = [this] { events << QStringLiteral("up"); },
                                  .tunnelRefused =
                                      [this] {
                                          events << QStringLiteral("refused");
                                          // Closes the link from inside its own notification; the
                                          // tests then check that each refusal is reported once.
                                          owned->close();
                                      },
                                  .bytes = [this](const QByteArray& b) { received += b; },
                                  .disconnected =
                                      [this] {
                                          events << QStringLiteral("down");
                                          owned->close();
                                      }});
        // Set before open is called, so the callbacks that close through it never meet a null
        // pointer.
        owned = link.get();
        return link;
    }

    testkit::ManualClock clock;
    testkit::ManualScheduler scheduler{&clock};
    hqcore::ScriptedPeer peer;
    QStringList events;
    QByteArray received;
    SocketLink* owned = nullptr;
};

TEST_F(SocketLinkTest, TheTunnelIsAskedForOnceConnectedAndBytesBehindItsReplyReachTheOwner)
{
    auto link = makeLink();
    link->open(QHostAddress::LocalHost, peer.port(), true);
    // Oracle: RFC 4648 Base64 of "user:pass".
    const QByteArray request = hqcore::connectText(9, "dXNlcjpwYXNz");
    // Waits for the whole CONNECT request, which may arrive in pieces.
    ASSERT_TRUE(peer.waitForBytes(0, int(request.size())));
    EXPECT_EQ(peer.received(0), request);
    EXPECT_EQ(events, QStringList({"connected", "target"}));
    EXPECT_TRUE(link->tunnelPending());
    EXPECT_FALSE(link->tunnelUp());

    // The reply head and the first payload come in one write; only "first" may reach the owner.
    peer.write(0, "HTTP/1.1 200 Connection established\r\n\r\nfirst");
    ASSERT_TRUE(testkit::waitUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(events, QStringList({"connected", "target", "up"}));
    EXPECT_TRUE(link->tunnelUp());
    EXPECT_FALSE(link->tunnelPending());
    peer.write(0, " and more");
    // 5 bytes of "first" plus 9 of " and more" make 14.
    ASSERT_TRUE(testkit::waitUntil([&] { return received.size() == 14; }));
    EXPECT_EQ(received, "first and more");
}

TEST_F(SocketLinkTest, ARefusedTunnelAndARefusedConnectAreToldOnce)
{
    auto link = makeLink();
    link->open(QHostAddress::LocalHost, peer.port(), true);
    ASSERT_TRUE(peer.waitForBytes(0, 1));
    peer.write(0, "HTTP/1.1 407 Proxy Authentication Required\r\n\r\n");
    ASSERT_TRUE(testkit::waitUntil([&] { return events.contains(QStringLiteral("refused")); }));
    EXPECT_FALSE(link->hasSocket());
    EXPECT_TRUE(link->viaProxy());  // kept for the owner's later checks
    EXPECT_TRUE(received.isEmpty());

    events.clear();
    const testkit::RefusingLoopbackPort refusing;
    const quint16 closed = refusing.port();
    ASSERT_NE(closed, 0);
    link->open(QHostAddress::LocalHost, closed, false);
    ASSERT_TRUE(testkit::waitUntil([&] { return !events.isEmpty(); }));
    // Advancing past the connect timeout would fire a second report if the link kept its timer
    // after the refusal.
    testkit::settle(50);
    scheduler.advance(SocketLink::kConnectTimeoutMs);
    EXPECT_EQ(events, QStringList({"down"}));
    EXPECT_FALSE(link->viaProxy());
}

TEST_F(SocketLinkTest, APoliteCloseSendsWhatWasWritten)
{
    auto link = makeLink(SocketLink::Close::AfterPendingWrites);
    link->open(QHostAddress::LocalHost, peer.port(), false);
    ASSERT_TRUE(testkit::waitUntil([&] { return events.contains(QStringLiteral("connected")); }));
    // Four MiB is more than one socket write takes, so bytes can still be pending when close is
    // called.
    const QByteArray bulk(4 * 1024 * 1024, 'b');
    link->write(bulk);
    link->close();
    EXPECT_FALSE(link->hasSocket());
    ASSERT_TRUE(peer.waitForBytes(0, int(bulk.size()), 10000));
    EXPECT_TRUE(peer.received(0) == bulk);
    EXPECT_TRUE(peer.waitForDisconnect(0));
    // The polite close is not reported to the owner as down.
    EXPECT_EQ(events, QStringList({"connected"}));
}

} // namespace
