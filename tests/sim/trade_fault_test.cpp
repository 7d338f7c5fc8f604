/*
 * Exercises the simulator's fault injection: rules that change or withhold the answer to a matched
 * request, held answers, index and session faults, malformed frames, per-site availability, and
 * the text form of rules. SetUp starts the server, logs in, and records the unfaulted answer bytes
 * to a FuncID 102 request as reference. Most cases add one rule matching FuncID 102, open a fresh
 * RawClient, send that request and compare what arrives with reference. Timing is driven through
 * the manual scheduler, so the test decides when delayed or split bytes may go out.
 */
#include "tests/sim/trade_sim_fixture.h"

#include "tests/support/EventLoop.h"

#include <QHostAddress>
#include <functional>

namespace tradetest {
namespace {

using sim::FaultAction;
using sim::FaultRule;
using sim::TradeSimBadFrame;

class TradeFaults : public TradeSimTest {
protected:
    void SetUp() override
    {
        start(fixtureOptions(), 2);
        login();
        // Uses request index 62, the same one the cases send, so an unfaulted answer would match
        // these bytes exactly.
        reference = call(orderDataBody(), 62).bytes();
    }
    static QByteArray orderDataBody() { return preamble() + "FuncID=102&F140=600000&F110=0&"; }
    // By default a rule matches FuncID 102 and applies once.
    static FaultRule rule(const FaultAction& action, int function = 102, int times = 1)
    {
        FaultRule r;
        r.match.function = function;
        r.action = action;
        r.times = times;
        return r;
    }
    // Reads total bytes written over several scheduler turns, giving the
    // next turn only once the bytes so far have arrived.
    bool readInTurns(RawClient& c, qsizetype total)
    {
        // Waits for more bytes than have been seen so far, and returns false if none arrive. Only
        // then is the next scheduler turn run, so each written piece is seen as its own chunk
        // before the next is released.
        qsizetype seen = 0;
        for (;;) {
            if (!testkit::waitUntil([&] { return c.pending().size() > seen; }))
                return false;
            seen = c.pending().size();
            if (seen >= total)
                return true;
            scheduler.runPending();
        }
    }
    void sendAndWait(RawClient& c, const QByteArray& body, uint16_t requestIndex, uint16_t receiverIndex)
    {
        // Returns once the server has logged the request, without reading, so the check sees the
        // fault's effect instead of racing the request.
        const qsizetype before = server->requests().size();
        c.send(body, requestIndex, receiverIndex, session);
        ASSERT_TRUE(testkit::waitUntil([&] { return server->requests().size() > before; }));
    }
    // A full round trip on another connection: bytes of an earlier write
    // on the first one would have arrived by then.
    void roundTripElsewhere()
    {
        // This heartbeat uses a new connection, so the rule for FuncID 102 on the other client
        // does not apply to it.
        RawClient other(server->port(0));
        ASSERT_TRUE(other.call(heartbeatBody(), 0, 0, session).answer.success);
    }

    QByteArray reference;  // the unfaulted answer to orderDataBody()
};

TEST_F(TradeFaults, ActionsOnTheAnswer)
{
    struct Case {
        const char* name;
        FaultAction action;
        std::function<void(RawClient&)> check;
    };
    const QList<Case> cases = {
        {"silence", FaultAction::silence(),
         [&](RawClient& c) {
             // The silenced 102 answer never comes: the heartbeat answer is the only thing read,
             // and nothing follows it.
             c.send(heartbeatBody(), 0, 0, session);  // answered
             const std::optional<RawAnswer> a = c.read();
             ASSERT_TRUE(a);
             EXPECT_EQ(a->requestIndex, 0);
             EXPECT_EQ(a->answer.text, "0\r\n");
             EXPECT_TRUE(c.pending().isEmpty());
         }},
        {"delay", FaultAction::delay(30000),
         [&](RawClient& c) {
             // 29999 ms plus a full round trip leaves nothing on the client. The last millisecond
             // releases the whole reference answer.
             scheduler.advance(29999);
             roundTripElsewhere();
             EXPECT_TRUE(c.pending().isEmpty());
             scheduler.advance(1);
             ASSERT_TRUE(c.waitBytes(reference.size()));
             EXPECT_EQ(c.pending(), reference);
         }},
        {"pieces", FaultAction::pieces(1),
         [&](RawClient& c) {
             // The bytes arrive in more than one write but still join up to exactly the reference.
             ASSERT_TRUE(readInTurns(c, reference.size()));
             EXPECT_GT(c.chunks().size(), 1);
             EXPECT_EQ(c.pending(), reference);
         }},
        {"split", FaultAction::splitAtPacket(),
         [&](RawClient& c) {
             // Two writes, the first ending right after the blank line that closes the HTTP
             // header.
             ASSERT_TRUE(readInTurns(c, reference.size()));
             EXPECT_EQ(c.chunks().size(), 2);
             EXPECT_EQ(c.chunks().value(0), reference.left(reference.indexOf("\r\n\r\n") + 4));
             EXPECT_EQ(c.pending(), reference);
         }},
        {"disconnect", FaultAction::disconnectBefore(),
         [&](RawClient& c) {
             // The connection closes before any answer bytes are written.
             EXPECT_TRUE(c.waitClosed());
             EXPECT_TRUE(c.pending().isEmpty());
         }},
        {"disconnect-after", FaultAction::disconnectAfter(25),
         [&](RawClient& c) {
             // Exactly the first 25 bytes are written, then the connection closes.
             EXPECT_TRUE(c.waitClosed());
             EXPECT_EQ(c.pending(), reference.left(25));
         }},
        {"error", FaultAction::errorAnswer(QStringLiteral("F|423|SESSION无效|")),
         [&](RawClient& c) {
             // The error text replaces the answer but keeps the request's indexes 62 and 3 and the
             // current session.
             const std::optional<RawAnswer> a = c.read();
             ASSERT_TRUE(a);
             EXPECT_EQ(a->answer.text, "F|423|SESSION无效|");
             EXPECT_EQ(a->requestIndex, 62);
             EXPECT_EQ(a->receiverIndex, 3);
             EXPECT_EQ(a->sessionId, session);
         }},
        {"extra", FaultAction::extraAnswer(),
         [&](RawClient& c) {
             // An extra answer with indexes 0 and 0 and text "0\r\n" comes first in the same
             // write, followed by the untouched reference.
             ASSERT_TRUE(c.waitBytes(reference.size() + 1));
             EXPECT_EQ(c.chunks().size(), 1);
             const std::optional<RawAnswer> first = c.takeAnswer();
             ASSERT_TRUE(first);
             EXPECT_EQ(first->requestIndex, 0);
             EXPECT_EQ(first->receiverIndex, 0);
             EXPECT_EQ(first->answer.text, "0\r\n");
             EXPECT_EQ(first->sessionId, session);
             EXPECT_EQ(c.pending(), reference);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing first means a rule left over from an earlier case cannot match this request.
        server->clearFaults();
        server->addFault(rule(c.action));
        RawClient client2(server->port(0));
        sendAndWait(client2, orderDataBody(), 62, 3);
        c.check(client2);
    }
}

TEST_F(TradeFaults, HeldAnswersLeaveTogetherInOrder)
{
    // The rule holds the next two heartbeats. The heartbeat from roundTripElsewhere is answered at
    // once, because both uses are already spent by then.
    server->addFault(rule(FaultAction::hold(), 0, 2));
    sendAndWait(*client, heartbeatBody(), 0, 0);
    sendAndWait(*client, heartbeatBody(), 0, 5);
    roundTripElsewhere();
    EXPECT_TRUE(client->pending().isEmpty());
    // Chunks are cleared here so that the later count covers only what releaseHeld writes.
    client->clearChunks();
    server->releaseHeld();
    // Both held answers must go out in a single write, in the order they were sent. The first one,
    // with receiver 0, is taken inside the wait, so the second one left has receiver 5.
    ASSERT_TRUE(testkit::waitUntil([&] { return client->pending().count("HTTP/1.1") == 2 && client->takeAnswer(); }));
    EXPECT_EQ(client->chunks().size(), 1);
    const std::optional<RawAnswer> second = client->takeAnswer();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->receiverIndex, 5);
}

TEST_F(TradeFaults, OtherIndexesOnARelogin)
{
    // The relogin is sent with indexes 1 and 2 but answered with request index 1 and receiver
    // index 7.
    server->addFault(rule(FaultAction::otherIndexes(1, 7), 100));
    const RawAnswer a = client->call(reloginBody(token), 1, 2, 0);
    EXPECT_TRUE(a.answer.success) << a.answer.text.toStdString();
    EXPECT_EQ(a.requestIndex, 1);
    EXPECT_EQ(a.receiverIndex, 7);
}

TEST_F(TradeFaults, SessionFaultsActBeforeTheAnswer)
{
    // The invalidated session makes the next heartbeat fail with 423, so login() runs again before
    // the rotate case.
    server->addFault(rule(FaultAction::invalidateSessions(), 0));
    EXPECT_EQ(call(heartbeatBody(), 0).answer.text, "F|423|SESSION无效|");
    login();
    const uint64_t before = session;
    server->addFault(rule(FaultAction::rotateSession(), 0));
    // Rotation still answers the heartbeat normally, but under a new session id.
    const RawAnswer rotated = call(heartbeatBody(), 0);
    EXPECT_EQ(rotated.answer.text, "0\r\n");
    EXPECT_NE(rotated.sessionId, before);
}

TEST_F(TradeFaults, RulesMatchInOrderCountAndOccurrence)
{
    // The second heartbeat only, then a plain answer for the third.
    FaultRule second = rule(FaultAction::errorAnswer(QStringLiteral("F|1|second|")), 0);
    // With nth = 2 the error rule matches only the second heartbeat. There, being added first, it
    // takes the place of the Gzip rule.
    second.match.nth = 2;
    server->addFault(second);
    server->addFault(rule(FaultAction::withEncoding(sim::TradeSimEncoding::Gzip), 0, FaultRule::kAlways));
    const RawAnswer first = call(heartbeatBody(), 0);
    EXPECT_EQ(first.answer.text, "0\r\n");
    EXPECT_EQ(call(heartbeatBody(), 0).answer.text, "F|1|second|");
    const RawAnswer third = call(heartbeatBody(), 0);
    EXPECT_EQ(third.answer.text, "0\r\n");
    EXPECT_TRUE(third.compressed);
    EXPECT_FALSE(third.enciphered);
    // Bytes 20 and 21 are the gzip magic number, so the packet header takes 20 bytes before the
    // payload.
    EXPECT_EQ(third.packet.mid(20, 2), QByteArray("\x1F\x8B"));  // gzip
    EXPECT_EQ(server->answers().last().compressed, true);
}

TEST_F(TradeFaults, BadFramesAreExactlyAsNamed)
{
    const qsizetype headerEnd = reference.indexOf("\r\n\r\n") + 4;
    const QByteArray refHeader = reference.left(headerEnd);
    const QByteArray refPacket = reference.mid(headerEnd);
    // Parses the number after a header name, up to the CRLF that ends the line, or returns -1 if
    // the name is missing.
    const auto number = [](const QByteArray& header, const QByteArray& name) -> qsizetype {
        const qsizetype at = header.indexOf(name);
        return at < 0 ? -1 : header.mid(at + name.size(), header.indexOf("\r\n", at) - at - name.size()).trimmed().toLongLong();
    };
    const qsizetype refRaw = number(refHeader, "Raw-Length:");
    ASSERT_GT(refRaw, 256);
    // Packet byte 2 is the compression flag, and a raw length over 256 makes the answer
    // compressed, so the variants below start from a compressed packet.
    ASSERT_EQ(refPacket[2], 1);  // a long answer goes compressed

    struct Case {
        TradeSimBadFrame variant;
        std::function<void(const QByteArray& header, const QByteArray& packet)> check;
    };
    const QList<Case> cases = {
        {TradeSimBadFrame::ContentLengthPlus24,
         [&](const QByteArray& h, const QByteArray& p) {
             EXPECT_EQ(number(h, "Content-Length:"), refPacket.size() + 24);
             EXPECT_EQ(p, refPacket);
         }},
        {TradeSimBadFrame::ContentLengthMinus4,
         [&](const QByteArray& h, const QByteArray& p) {
             EXPECT_EQ(number(h, "Content-Length:"), refPacket.size() - 4);
             EXPECT_EQ(p, refPacket);
         }},
        {TradeSimBadFrame::NoContentLength,
         [&](const QByteArray& h, const QByteArray& p) {
             EXPECT_FALSE(h.contains("Content-Length"));
             EXPECT_EQ(p, refPacket);
         }},
        {TradeSimBadFrame::ContentLengthHuge,
         [&](const QByteArray& h, const QByteArray& p) {
             EXPECT_EQ(number(h, "Content-Length:"), 16777217);
             EXPECT_TRUE(p.isEmpty());
         }},
        {TradeSimBadFrame::RawLengthMinus1, [&](const QByteArray& h, const QByteArray&) { EXPECT_EQ(number(h, "Raw-Length:"), refRaw - 1); }},
        {TradeSimBadFrame::RawLengthPlus1, [&](const QByteArray& h, const QByteArray&) { EXPECT_EQ(number(h, "Raw-Length:"), refRaw + 1); }},
        {TradeSimBadFrame::NoRawLength,
         [&](const QByteArray& h, const QByteArray& p) {
             EXPECT_FALSE(h.contains("Raw-Length"));
             EXPECT_EQ(p[2], 1);
         }},
        {TradeSimBadFrame::RawLengthHuge, [&](const QByteArray& h, const QByteArray&) { EXPECT_EQ(number(h, "Raw-Length:"), 16777217); }},
        {TradeSimBadFrame::TenBytePacket,
         [&](const QByteArray& h, const QByteArray& p) {
             EXPECT_EQ(number(h, "Content-Length:"), 10);
             EXPECT_EQ(p, refPacket.left(10));
         }},
        {TradeSimBadFrame::CompressedNotZlib,
         [&](const QByteArray&, const QByteArray& p) {
             // The flags say compressed and not enciphered, yet the payload is the plain text.
             EXPECT_EQ(p[2], 1);
             EXPECT_EQ(p[3], 0);
             EXPECT_TRUE(p.mid(20).startsWith("0\r\n"));
         }},
        {TradeSimBadFrame::Byte80InText,
         [&](const QByteArray& h, const QByteArray& p) {
             // The flags are cleared and one byte is inserted into the plain text. For example, a
             // raw length of 300 gives 301 text bytes with 0x80 at packet offset 170, and
             // Raw-Length rises by one.
             EXPECT_EQ(p[2], 0);
             EXPECT_EQ(p[3], 0);
             EXPECT_EQ(p.mid(20).size(), refRaw + 1);
             EXPECT_EQ(uint8_t(p[20 + refRaw / 2]), 0x80);
             EXPECT_EQ(number(h, "Raw-Length:"), refRaw + 1);
         }},
        {TradeSimBadFrame::BareZero,
         [&](const QByteArray& h, const QByteArray& p) {
             EXPECT_EQ(number(h, "Raw-Length:"), 1);
             // Decoding with the packet's own flags and a raw length of 1 yields just "0".
             EXPECT_EQ(decodePayload(p.mid(20), p[2] == 1, p[3] == 1, 1, client->cipher()), "0");
         }},
        {TradeSimBadFrame::JunkBeforeHttp, [&](const QByteArray& h, const QByteArray&) { EXPECT_TRUE(h.startsWith("xxHTTP/1.1 200 OK\r\n")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.variant));
        server->clearFaults();
        server->addFault(rule(FaultAction::badFrameOf(c.variant)));
        RawClient raw(server->port(0));
        sendAndWait(raw, orderDataBody(), 62, 3);
        // Because the lengths in the header may be wrong, the client waits for the header and then
        // for the full byte count the server reports having written.
        ASSERT_TRUE(testkit::waitUntil([&] { return raw.pending().contains("\r\n\r\n"); }));
        const QByteArray written = server->answers().last().bytes;
        ASSERT_TRUE(raw.waitBytes(written.size()));
        EXPECT_EQ(raw.pending(), written);
        const qsizetype end = written.indexOf("\r\n\r\n") + 4;
        c.check(written.left(end), written.mid(end));
    }
}

TEST_F(TradeFaults, SiteModes)
{
    const quint16 port = server->port(0);
    // While Down, connections to the site are refused. Coming back Up keeps the same port.
    server->setSiteMode(0, sim::TradeSimServer::SiteMode::Down);
    {
        RawClient refused(port);
        EXPECT_FALSE(refused.isConnected());
    }
    server->setSiteMode(0, sim::TradeSimServer::SiteMode::Up);
    EXPECT_EQ(server->port(0), port);
    {
        RawClient again(port);
        EXPECT_TRUE(again.isConnected());
    }

    // In BlackHole mode a connection to site 0 stays in ConnectingState while site 1 accepts
    // normally. The socket is aborted before the site comes back Up, so it cannot complete later.
    server->setSiteMode(0, sim::TradeSimServer::SiteMode::BlackHole);
    QTcpSocket hole;
    QTcpSocket up;
    hole.connectToHost(QHostAddress::LocalHost, port);
    up.connectToHost(QHostAddress::LocalHost, server->port(1));
    ASSERT_TRUE(testkit::waitUntil([&] { return up.state() == QAbstractSocket::ConnectedState; }));
    EXPECT_EQ(hole.state(), QAbstractSocket::ConnectingState);
    hole.abort();
    server->setSiteMode(0, sim::TradeSimServer::SiteMode::Up);
    RawClient back(port);
    EXPECT_TRUE(back.isConnected());
}

TEST(TradeFaultRules, ParseTheCommandLineForm)
{
    struct Good {
        const char* text;
        FaultAction::Kind kind;
    };
    // A rule is written as a match part, then a colon, then the action. The match part is either
    // "any" or a comma-separated list of key=value pairs, and each action word maps to one Kind.
    for (const Good& g : std::initializer_list<Good>{{"any:silence", FaultAction::Silence},
                                                     {"func=202:delay=30000", FaultAction::Delay},
                                                     {"func=0,req=0,site=1,nth=2,times=always:hold", FaultAction::Hold},
                                                     {"any:pieces=1", FaultAction::Pieces},
                                                     {"any:split", FaultAction::SplitAtPacket},
                                                     {"any:disconnect", FaultAction::DisconnectBefore},
                                                     {"any:disconnect-after=25", FaultAction::DisconnectAfter},
                                                     {"any:error=F|423|SESSION无效|", FaultAction::ErrorAnswer},
                                                     {"any:extra", FaultAction::ExtraAnswer},
                                                     {"func=100:indexes=1/7", FaultAction::OtherIndexes},
                                                     {"any:encoding=des+gzip", FaultAction::Encoding},
                                                     {"any:bad=ten-byte-packet", FaultAction::BadFrame},
                                                     {"any:invalidate", FaultAction::InvalidateSessions},
                                                     {"any:rotate", FaultAction::RotateSession}}) {
        QString error;
        const std::optional<FaultRule> r = FaultRule::parse(QString::fromUtf8(g.text), &error);
        ASSERT_TRUE(r) << g.text << " " << error.toStdString();
        EXPECT_EQ(r->action.kind, g.kind) << g.text;
    }
    // A null error pointer is accepted, and every match key is parsed into its field.
    const std::optional<FaultRule> full = FaultRule::parse("func=0,req=0,site=1,nth=2,times=always:hold", nullptr);
    EXPECT_EQ(full->match.function, 0);
    EXPECT_EQ(full->match.site, 1);
    EXPECT_EQ(full->match.nth, 2);
    EXPECT_EQ(full->times, FaultRule::kAlways);
    // Only the first colon separates match from action, so the error text keeps its own colons.
    EXPECT_EQ(FaultRule::parse("any:error=F|1|a:b|", nullptr)->action.text, "F|1|a:b|");

    // Rejected inputs: non-numeric values, a missing colon or action, unknown actions, encodings,
    // bad-frame names or keys, indexes with a single number, and nth = 0. Each one must also set
    // the error text.
    for (const char* bad : {"func=x:silence", "silence", "any:", "any:loud", "func=1:delay=x", "any:indexes=1",
                            "any:encoding=rot13", "any:bad=nothing", "nth=0:hold", "who=1:hold"}) {
        QString error;
        EXPECT_FALSE(FaultRule::parse(QString::fromUtf8(bad), &error)) << bad;
        EXPECT_FALSE(error.isEmpty()) << bad;
    }
}

} // namespace
} // namespace tradetest
