// Framing of the market simulator: frames against Python, request assembly,
// scripted faults and the CONNECT front.
#include "hq_test_support.h"

using namespace hqtest;
using sim::HqFaultAction;
using sim::HqFaultRule;
using sim::HqSimServer;

namespace {

// A complete request frame sent as is. The tests below show its answer as function 4622 with the
// 5-byte body 0300020001.
const QByteArray kVersionFrame = QByteArray::fromHex("00030001000108000800" "0E12040004000400");

HqSimServer::Options withCompression(HqSimServer::Compression mode)
{
    HqSimServer::Options o;
    o.compression = mode;
    // Every fixture uses the same version triple, so the version answer's body stays the same
    // across compression modes.
    o.version = {3, 2, 1};
    return o;
}

class HqPlainServerTest : public HqServerTest {
protected:
    HqPlainServerTest() : HqServerTest(withCompression(HqSimServer::Compression::Never)) {}
    // A function of nullopt matches every request, as the refused-connections test relies on.
    // times is how many matches the rule acts on, 1 by default, after which later requests are
    // served normally.
    HqFaultRule rule(std::optional<int> function, QList<HqFaultAction> actions, int times = 1)
    {
        HqFaultRule r;
        r.match.function = function;
        r.actions = actions;
        r.times = times;
        return r;
    }
};

class HqAlwaysServerTest : public HqServerTest {
protected:
    HqAlwaysServerTest() : HqServerTest(withCompression(HqSimServer::Compression::Always)) {}
};

class HqAutoServerTest : public HqServerTest {
protected:
    HqAutoServerTest() : HqServerTest(withCompression(HqSimServer::Compression::Auto)) {}
};

} // namespace

TEST_F(HqPlainServerTest, FirstAnswerMatchesPythonStructExactly)
{
    RawClient client(server->port());
    client.send(kVersionFrame);
    // 21 bytes are the 16-byte answer header plus the 5-byte body.
    ASSERT_TRUE(client.waitForBytes(21));
    client.settle();
    // The bytes are checked twice: against Python's struct packing of the same fields and against
    // a literal, so a change in either one shows.
    const QByteArray expected = oracle({"pack-answer", "1", "0", "3", "1", "0", "4622", "5", "5", "0300020001"});
    EXPECT_EQ(client.received.toHex(), expected);
    EXPECT_EQ(client.received.toHex(), QByteArray("010000000003000100000e120500050003000200" "01"));
}

TEST_F(HqAlwaysServerTest, CompressedBodyInflatesWithPython)
{
    RawClient client(server->port());
    client.send(kVersionFrame);
    const auto a = client.answer();
    ASSERT_TRUE(a);
    // Flags 0x10 mark a compressed body. rawLength is its inflated size, and Python's inflate must
    // return the original 5 bytes.
    EXPECT_EQ(a->flags, 0x10);
    EXPECT_EQ(a->wireLength, a->wire.size());
    EXPECT_EQ(a->rawLength, 5);
    EXPECT_EQ(oracle({"inflate", QString::fromLatin1(a->wire.toHex())}), QByteArray("0300020001"));
}

TEST_F(HqAutoServerTest, AutoCompressesLargeBodiesOnly)
{
    // Padding the code lists makes the 500-entry page large (15002 bytes raw), so Auto compresses
    // it but leaves the 5-byte version answer plain.
    server->padCodeLists(600, 600);
    RawClient client(server->port());
    client.send(frameRequest(1, 1, req::codeList(0, 0, 500)));
    const auto page = client.answer();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->flags, 0x10);
    EXPECT_EQ(page->rawLength, 15002);
    EXPECT_LT(page->wireLength, 15002);
    EXPECT_EQ(sim::HqReader(page->body).i16(0), 500);
    client.send(kVersionFrame);
    const auto version = client.answer();
    ASSERT_TRUE(version);
    EXPECT_EQ(version->flags, 0);
    EXPECT_EQ(version->wire, QByteArray::fromHex("0300020001"));
}

TEST_F(HqPlainServerTest, RequestsSplitOrJoinedAreAnsweredOnceInOrder)
{
    RawClient client(server->port());
    const QByteArray one = frameRequest(7, 11, req::hostBase(4600));
    // The first frame goes out one byte at a time and the next three in one write. Four answers
    // must come back, numbered 1 to 4 in order, each echoing its request index.
    for (char byte : one) {
        client.send(QByteArray(1, byte));
        client.settle(5);
    }
    QByteArray three;
    for (uint16_t i = 1; i <= 3; ++i)
        three += frameRequest(7, uint16_t(20 + i), req::hostBase(4600));
    client.send(three);
    QList<uint16_t> indexes;
    for (int i = 0; i < 4; ++i) {
        const auto a = client.answer();
        ASSERT_TRUE(a);
        EXPECT_EQ(a->function, 4600);
        EXPECT_EQ(a->number, uint32_t(i + 1));
        indexes.append(a->requestIndex);
    }
    client.settle();
    EXPECT_TRUE(client.pending().isEmpty());
    EXPECT_EQ(indexes, (QList<uint16_t>{11, 21, 22, 23}));
    // The first request's record shows both length fields as 22 and comes from connection 1, the
    // first one accepted.
    const auto records = server->requests();
    ASSERT_EQ(records.size(), 4);
    const sim::HqRequestRecord& r = records.first();
    EXPECT_EQ(r.connection, 1);
    EXPECT_EQ(r.flags, 0);
    EXPECT_EQ(r.receiver, 7);
    EXPECT_EQ(r.requestIndex, 11);
    EXPECT_EQ(r.byte5, 1);
    EXPECT_EQ(r.length1, 22);
    EXPECT_EQ(r.length2, 22);
    EXPECT_EQ(r.function, 4600);
    EXPECT_EQ(r.body, req::hostBase(4600));
    EXPECT_FALSE(r.malformed);
    EXPECT_EQ(r.serverTime, server->serverTime());
}

TEST_F(HqPlainServerTest, UnequalLengthsAreRecordedAsMalformedAndCloseTheConnection)
{
    RawClient client(server->port());
    // The two header lengths say 8 and 9 with 8 body bytes sent. The server records the request as
    // malformed and closes without answering.
    client.send(QByteArray::fromHex("00030001000108000900") + QByteArray(8, '\x01'));
    EXPECT_TRUE(client.waitClosed());
    EXPECT_TRUE(client.received.isEmpty());
    const auto records = server->requests();
    ASSERT_EQ(records.size(), 1);
    EXPECT_TRUE(records[0].malformed);
    EXPECT_EQ(records[0].length1, 8);
    EXPECT_EQ(records[0].length2, 9);
}

TEST_F(HqPlainServerTest, ShortBodyReadsMissingFieldsAsZero)
{
    // A body of only the function bytes is answered as if the missing fields were zero. The second
    // field then equals that of an explicit sorted request and is positive.
    const QByteArray body = ask(QByteArray::fromHex("FC11"));
    const sim::HqReader r(body);
    EXPECT_EQ(body.size(), 4);
    EXPECT_EQ(r.i16(0), 0);
    EXPECT_EQ(r.i16(2), sim::HqReader(ask(req::sorted(0, 0, 0, 1, 0))).i16(2));
    EXPECT_GT(r.i16(2), 0);
}

// Faults, seen by a raw socket on the manual scheduler.

TEST_F(HqPlainServerTest, SilenceSendsNothing)
{
    server->addFault(rule(4622, {HqFaultAction::silence()}));
    RawClient client(server->port());
    client.send(kVersionFrame);
    ASSERT_TRUE(server->waitForRequests(1, 5000));
    // The scheduler is manual, so fault timers run only on advance(). Even 60 s of it brings no
    // answer here.
    scheduler.advance(60000);
    client.settle();
    EXPECT_TRUE(client.received.isEmpty());
}

TEST_F(HqPlainServerTest, DelayHoldsTheWholeAnswerUntilItsTime)
{
    server->addFault(rule(4622, {HqFaultAction::delay(300)}));
    RawClient client(server->port());
    client.send(kVersionFrame);
    ASSERT_TRUE(server->waitForRequests(1, 5000));
    // One millisecond short of the 300 ms delay, nothing has arrived; the last millisecond
    // releases all 21 bytes in one go.
    scheduler.advance(299);
    client.settle();
    EXPECT_TRUE(client.received.isEmpty());
    scheduler.advance(1);
    ASSERT_TRUE(client.waitForBytes(21));
    client.settle();
    EXPECT_EQ(client.received.size(), 21);
}

TEST_F(HqPlainServerTest, PiecesArriveAsSeparateReads)
{
    server->addFault(rule(4600, {HqFaultAction::pieces({3, 4, 9}, 10)}));
    RawClient client(server->port());
    client.send(frameRequest(1, 1, req::hostBase(4600)));
    // The pieces fault sends 3, 4 and 9 bytes and then the rest of the 30-byte answer, 14 bytes,
    // each 10 ms after the last. Advancing 9 ms shows no new chunk, and the 10th ms releases the
    // next.
    const QList<int> expected{3, 4, 9, 14};  // a 4600 answer is 30 bytes
    int total = 0;
    for (int i = 0; i < expected.size(); ++i) {
        total += expected[i];
        ASSERT_TRUE(client.waitForBytes(total)) << i;
        client.settle(30);
        ASSERT_EQ(client.chunks.size(), i + 1);
        EXPECT_EQ(client.chunks[i].size(), expected[i]);
        scheduler.advance(9);
        client.settle(30);
        EXPECT_EQ(client.chunks.size(), i + 1);
        scheduler.advance(1);
    }
    EXPECT_EQ(client.received.size(), 30);
}

TEST_F(HqPlainServerTest, DisconnectAfterSendsExactlyThatManyBytes)
{
    // Exactly 10 bytes of the answer arrive before the server closes.
    server->addFault(rule(4622, {HqFaultAction::disconnectAfter(10)}));
    RawClient client(server->port());
    client.send(kVersionFrame);
    EXPECT_TRUE(client.waitClosed());
    EXPECT_EQ(client.received.size(), 10);
}

TEST_F(HqPlainServerTest, LengthDeltasLieByOne)
{
    // Each pass adds a one-time rule and a new client. The wire-length field at offset 12 is off
    // by delta while the body still arrives as its real 5 bytes.
    for (int delta : {+1, -1}) {
        server->addFault(rule(4622, {HqFaultAction::wireLengthDelta(delta)}));
        RawClient client(server->port());
        client.send(kVersionFrame);
        ASSERT_TRUE(client.waitForBytes(21));
        client.settle();
        ASSERT_EQ(client.received.size(), 21);
        EXPECT_EQ(sim::HqReader(client.received).u16(12), 5 + delta);
        EXPECT_EQ(client.received.mid(16), QByteArray::fromHex("0300020001"));
    }
}

TEST_F(HqPlainServerTest, RawLengthDeltaAndCorruptBodyOnCompressedBodies)
{
    // Both rules match 4210 once each, so the first request gets a forced compression with
    // rawLength understated by one, and the second gets a corrupted body that Python's inflate
    // rejects.
    server->addFault(rule(4210, {HqFaultAction::compress(), HqFaultAction::rawLengthDelta(-1)}));
    server->addFault(rule(4210, {HqFaultAction::corruptBody()}));
    RawClient client(server->port());
    client.send(frameRequest(1, 1, req::codeList(1, 0, 3)));
    client.send(frameRequest(1, 2, req::codeList(1, 0, 3)));
    QList<QByteArray> wires;
    QList<int> raws;
    for (int i = 0; i < 2; ++i) {
        const auto a = client.answer();
        ASSERT_TRUE(a);
        EXPECT_EQ(a->flags, 0x10);
        wires.append(a->wire);
        raws.append(a->rawLength);
    }
    const QByteArray inflated = QByteArray::fromHex(oracle({"inflate", QString::fromLatin1(wires[0].toHex())}));
    EXPECT_EQ(inflated.size(), raws[0] + 1);
    EXPECT_EQ(oracle({"inflate", QString::fromLatin1(wires[1].toHex())}), QByteArray("error"));
}

TEST_F(HqPlainServerTest, ExtraAnswerComesFirstInTheSameWrite)
{
    const QByteArray extraBody("abcdefg");
    const int n = int(extraBody.size());
    // The extra answer (16 + 7 bytes) comes before the real one in one write. Cut at 16 + n + 5,
    // the first chunk carries it and the real answer's first 5 bytes, and the real answer's last
    // 16 bytes follow 10 ms later.
    server->addFault(rule(4622, {HqFaultAction::extraAnswer(9, 99, 4999, extraBody), HqFaultAction::pieces({16 + n + 5}, 10)}));
    RawClient client(server->port());
    client.send(kVersionFrame);
    ASSERT_TRUE(client.waitForBytes(16 + n + 5));
    client.settle(30);
    ASSERT_EQ(client.chunks.size(), 1);
    EXPECT_EQ(client.chunks[0].size(), 16 + n + 5);
    scheduler.advance(10);
    ASSERT_TRUE(client.waitForBytes(16 + n + 21));
    ASSERT_EQ(client.chunks.size(), 2);
    EXPECT_EQ(client.chunks[1].size(), 16);
    QByteArray all = client.received;
    const auto extra = takeAnswer(all);
    const auto real = takeAnswer(all);
    ASSERT_TRUE(extra && real);
    EXPECT_EQ(extra->receiver, 9);
    EXPECT_EQ(extra->requestIndex, 99);
    EXPECT_EQ(extra->function, 4999);
    EXPECT_EQ(extra->body, extraBody);
    EXPECT_EQ(real->function, 4622);
}

TEST_F(HqPlainServerTest, HeldAnswersArriveTogetherOnRelease)
{
    // With times 2 both answers are held. releaseHeld() sends them in request order as a single
    // 42-byte read.
    server->addFault(rule(4622, {HqFaultAction::hold()}, 2));
    RawClient client(server->port());
    client.send(frameRequest(1, 1, QByteArray::fromHex("0E12040004000400")));
    client.send(frameRequest(1, 2, QByteArray::fromHex("0E12040004000400")));
    ASSERT_TRUE(server->waitForRequests(2, 5000));
    client.settle();
    EXPECT_TRUE(client.received.isEmpty());
    server->releaseHeld();
    ASSERT_TRUE(client.waitForBytes(42));
    client.settle();
    ASSERT_EQ(client.chunks.size(), 1);
    QByteArray all = client.received;
    EXPECT_EQ(takeAnswer(all)->requestIndex, 1);
    EXPECT_EQ(takeAnswer(all)->requestIndex, 2);
}

TEST_F(HqPlainServerTest, RawAnswerIsWrittenByteForByte)
{
    const QByteArray body = testkit::readSourceFile(QStringLiteral("tests/sim/data/hq_zlib_60000.bin"));
    ASSERT_EQ(body.size(), 60000);
    sim::HqWriter header;
    // A 16-byte header whose last two u16 fields are 60000 and 59974. It is sent untouched with
    // the 60000 stored bytes, and takeAnswer yields a 59974-byte body.
    header.u32(1).u8(0x10).u16(1).u16(1).u8(0).u16(4617).u16(60000).u16(59974);
    const QByteArray raw = header.bytes() + body;
    server->addFault(rule(4622, {HqFaultAction::rawAnswer(raw)}));
    RawClient client(server->port());
    client.send(kVersionFrame);
    ASSERT_TRUE(client.waitForBytes(raw.size()));
    client.settle();
    EXPECT_EQ(client.received, raw);
    QByteArray copy = client.received;
    EXPECT_EQ(takeAnswer(copy)->body.size(), 59974);
}

TEST_F(HqPlainServerTest, OtherIndexesAndOtherFunctionRewriteTheHeader)
{
    // Only the header fields change; the body stays the version answer's.
    server->addFault(rule(4622, {HqFaultAction::otherIndexes(42, 43), HqFaultAction::otherFunction(4603)}));
    RawClient client(server->port());
    client.send(kVersionFrame);
    const auto a = client.answer();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->receiver, 42);
    EXPECT_EQ(a->requestIndex, 43);
    EXPECT_EQ(a->function, 4603);
    EXPECT_EQ(a->body, QByteArray::fromHex("0300020001"));
}

TEST_F(HqPlainServerTest, RefusedConnectionsAreClosedAndCounted)
{
    // A rule with no function and times 2 closes the first two connections. The third is served,
    // and all three count as accepted.
    server->addFault(rule(std::nullopt, {HqFaultAction::refuseConnections()}, 2));
    for (int i = 0; i < 2; ++i) {
        RawClient client(server->port());
        EXPECT_TRUE(client.waitClosed());
    }
    RawClient client(server->port());
    client.send(kVersionFrame);
    EXPECT_TRUE(client.answer());
    EXPECT_EQ(server->connectionsAccepted(), 3);
}

TEST_F(HqPlainServerTest, CountAndTimeWindowLimitARule)
{
    // The one-time rule empties only the first version answer. The windowed rule acts on every
    // 4600 request whose time lies between from and to, both ends included, as the cases show.
    server->addFault(rule(4622, {HqFaultAction::emptyBody()}));
    HqFaultRule windowed = rule(4600, {HqFaultAction::emptyBody()}, HqFaultRule::kAlways);
    windowed.match.from = QTime(8, 31);
    windowed.match.to = QTime(8, 59, 59);
    server->addFault(windowed);
    RawClient client(server->port());
    client.send(kVersionFrame);
    EXPECT_EQ(client.answer()->wireLength, 0);
    client.send(kVersionFrame);
    EXPECT_EQ(client.answer()->wireLength, 5);
    const struct {
        QTime time;
        bool empty;
    } cases[] = {{QTime(8, 30, 59), false}, {QTime(8, 31), true}, {QTime(8, 45), true}, {QTime(8, 59, 59), true}, {QTime(9, 0), false}};
    for (const auto& c : cases) {
        at(c.time);
        client.send(frameRequest(1, 1, req::hostBase(4600)));
        const auto a = client.answer();
        ASSERT_TRUE(a);
        EXPECT_EQ(a->wireLength == 0, c.empty) << c.time.toString().toStdString();
    }
}

// The CONNECT front.

TEST_F(HqPlainServerTest, ConnectFrontRecordsTheTunnelRequestAndThenSpeaksTheProtocol)
{
    // With the proxy front on, the server expects a CONNECT with matching Basic credentials. It
    // records the request text verbatim, replies 200, and then speaks the answer protocol on the
    // same connection.
    server->setProxyFront(true, QStringLiteral("user"), QStringLiteral("pass"));
    RawClient client(server->port());
    const QByteArray text = "CONNECT 127.0.0.1:" + QByteArray::number(server->port()) + " HTTP/1.1\r\n"
                            "User-Agent: Mozilla/4.0\r\nProxy-Authorization:Basic dXNlcjpwYXNz\r\n\r\n";
    EXPECT_EQ(QByteArray("user:pass").toBase64(), QByteArray("dXNlcjpwYXNz"));
    client.send(text);
    const QByteArray reply = "HTTP/1.1 200 Connection established\r\n\r\n";
    ASSERT_TRUE(client.waitForBytes(reply.size()));
    EXPECT_EQ(client.received, reply);
    ASSERT_EQ(server->tunnelRequests().size(), 1);
    EXPECT_EQ(server->tunnelRequests().first(), text);
    // Clearing the 200 reply leaves only the version answer in received.
    client.received.clear();
    client.send(kVersionFrame);
    const auto a = client.answer();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->function, 4622);
}

TEST_F(HqPlainServerTest, ConnectFrontRefusesAWrongPassword)
{
    // Wrong credentials get a 407 reply and a closed connection.
    server->setProxyFront(true, QStringLiteral("user"), QStringLiteral("pass"));
    RawClient client(server->port());
    client.send("CONNECT 127.0.0.1:1 HTTP/1.1\r\nUser-Agent: Mozilla/4.0\r\nProxy-Authorization:Basic "
                + QByteArray("user:wrong").toBase64() + "\r\n\r\n");
    EXPECT_TRUE(client.waitClosed());
    EXPECT_EQ(client.received, QByteArray("HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"sim\"\r\n\r\n"));
}

TEST_F(HqPlainServerTest, ConnectFrontReplyPiecesArriveAsTwoReads)
{
    // The reply is given as two pieces, sent kProxyPieceGapMs apart on the manual scheduler.
    server->setProxyFront(true, {}, {}, {}, {"HTTP/1.1 ", "200 Connection established\r\n\r\n"});
    RawClient client(server->port());
    client.send("CONNECT 127.0.0.1:1 HTTP/1.1\r\nUser-Agent: Mozilla/4.0\r\n\r\n");
    ASSERT_TRUE(client.waitForBytes(9));
    client.settle(30);
    ASSERT_EQ(client.chunks.size(), 1);
    EXPECT_EQ(client.chunks[0], QByteArray("HTTP/1.1 "));
    scheduler.advance(HqSimServer::kProxyPieceGapMs);
    // 39 bytes are the 9-byte first piece plus the 30-byte second.
    ASSERT_TRUE(client.waitForBytes(39));
    ASSERT_EQ(client.chunks.size(), 2);
    EXPECT_EQ(client.chunks[1], QByteArray("200 Connection established\r\n\r\n"));
}

TEST_F(HqPlainServerTest, ListenFailsWhenThePortIsTaken)
{
    // A second server on the same clock and scheduler cannot bind the first one's port, but port 0
    // gets it a different one.
    HqSimServer second(clock, scheduler, {});
    EXPECT_FALSE(second.listen(server->port()));
    EXPECT_TRUE(second.listen(0));
    EXPECT_NE(second.port(), server->port());
}
