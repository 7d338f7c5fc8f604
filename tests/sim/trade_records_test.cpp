/*
 * Checks that the simulator records each request exactly as it was received, and that it rejects
 * malformed frames. One test sends a heartbeat and compares the stored header, packet, body and
 * ordered pairs with what was framed. Another sends bodies with repeated pairs, GB 18030 values
 * and a missing final '&'. The last sends each bad frame on its own connection and expects a
 * closed socket, one new protocol error and no answer.
 */
#include "tests/sim/trade_sim_fixture.h"

#include "platform/TextCodec.h"

namespace tradetest {
namespace {

class TradeRecords : public TradeSimTest {};

TEST_F(TradeRecords, HeartbeatFrameIsRecordedWhole)
{
    start();
    login();
    const QByteArray body =
        "FUNCTYPE=0&BranchID=12&MAC=020000AABBCC&F120=123456789&F134=135790&F125=0&F121=123456789&FuncID=0&F110=0&";
    // The 105-byte body enciphers to 120 bytes, so with the 20-byte head the frame must announce
    // 140.
    ASSERT_EQ(body.size(), 105);
    const QByteArray frame = client->frame(body, 0, 0, session);
    ASSERT_TRUE(frame.contains("\r\nContent-Length:140\r\n\r\n"));
    client->sendRaw(frame);
    const std::optional<RawAnswer> answer = client->read();
    ASSERT_TRUE(answer);
    // The heartbeat answer is the single line "0\r\n", so it is compared as raw text.
    EXPECT_EQ(answer->answer.text, "0\r\n");
    EXPECT_EQ(answer->sessionId, session);

    const sim::TradeSimRequest& r = server->requests().last();
    // The record splits the frame at the blank line and keeps the header and the packet byte for
    // byte.
    EXPECT_EQ(r.headerText, frame.left(frame.indexOf("\r\n\r\n") + 4));
    EXPECT_EQ(r.packet, frame.mid(frame.indexOf("\r\n\r\n") + 4));
    EXPECT_EQ(r.body, body);
    // There are nine pairs in body order, one for each item ended by '&'.
    ASSERT_EQ(r.pairs.size(), 9);
    const QStringList keys = {"FUNCTYPE", "BranchID", "MAC", "F120", "F134", "F125", "F121", "FuncID", "F110"};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(QString::fromLatin1(r.pairs[i].key), keys[i]);
    EXPECT_EQ(r.requestIndex, 0);
    EXPECT_EQ(r.function, 0);
    EXPECT_EQ(r.sessionId, session);
    EXPECT_EQ(server->answers().last().text, "0\r\n");
}

TEST_F(TradeRecords, BodiesKeepOrderDuplicatesAndEncodings)
{
    start();
    login();
    // Kind 11: the paging block before and after the function pair.
    const QByteArray paging = "F1286=&F1287=1&F1288=600&F1289=1800000&";
    call("FUNCTYPE=0&MAC=" + kMac + "&BranchID=12&F120=123456789&F134=135790&F125=1&F121=123456789&" + paging
             + "FuncID=510&F1207=0&F110=0&" + paging,
         1015);
    const sim::TradeSimRequest& kind11 = server->requests().last();
    // Each paging block holds four F128x pairs, so the two blocks give 8, and F1287 shows up twice
    // because duplicate keys are not merged.
    int pagingPairs = 0;
    for (const sim::TradeSimPair& p : kind11.pairs)
        pagingPairs += p.key.startsWith("F128") ? 1 : 0;
    EXPECT_EQ(pagingPairs, 8);
    EXPECT_EQ(kind11.count("F1287"), 2);

    // Function 2118: F122 and F950 travel as GB 18030.
    const QByteArray body2118 = "FUNCTYPE=0&BranchID=12&MAC=" + kMac
                                + "&F120=123456789&F134=135790&F121=123456789&FuncID=2118&F426=01&F113=1&F122="
                                + QByteArray::fromHex("B3C9B3A4") + "&F464=&F950=" + QByteArray::fromHex("B6A8CDB6") + "&";
    EXPECT_TRUE(call(body2118).answer.success);
    EXPECT_EQ(server->requests().last().value("F122"), QStringLiteral("成长"));
    EXPECT_EQ(server->requests().last().value("F950"), QStringLiteral("定投"));

    // Function 1124: the one body whose last pair has no "&".
    const AnswerText a = ask("FuncID=1124&F140=600000&F130=0&F123=A123456789&F110=0&F213='G'&F113=0");
    EXPECT_TRUE(a.success) << a.text.toStdString();
    EXPECT_EQ(server->requests().last().value("F113"), "0");
}

// One malformed frame: name labels any failure through SCOPED_TRACE, and bytes is sent unchanged.
struct BadRequest {
    const char* name;
    QByteArray bytes;
};

// headers must end in their own CRLF, because the added CRLF is the blank line; empty headers
// therefore give "Host:test\r\n\r\n" followed by the packet.
QByteArray frameWith(const QByteArray& line, const QByteArray& headers, const QByteArray& packet)
{
    return line + "\r\nHost:test\r\n" + headers + "\r\n" + packet;
}

TEST_F(TradeRecords, EveryProtocolErrorClosesWithoutAnswer)
{
    // Every case here causes a protocol error, which TearDown would otherwise report as a failure.
    allowProtocolErrors = true;
    start();
    // This uses the same pass phrase as RawClient's default, so bodies can be enciphered without a
    // client.
    const sim::SimBodyCipher cipher("Sim#Trade$001");
    const QByteArray head = RawClient::head(7, 3, 0);
    const QByteArray body = "FUNCTYPE=0&FuncID=0&F110=0&";
    const QByteArray packet = head + cipher.encrypt(body);
    const QByteArray length = "Content-Length:" + QByteArray::number(packet.size()) + "\r\n";
    const QByteArray line = "POST /trade.dll HTTP/1.1";
    // badHead changes byte 2 and badTail replaces the '|' at byte 17, each inside the fixed head.
    QByteArray badHead = packet;
    badHead[2] = 0x02;
    QByteArray badTail = packet;
    badTail[17] = '#';
    const auto withBody = [&](const QByteArray& b) {
        const QByteArray p = head + cipher.encrypt(b);
        return frameWith(line, "Content-Length:" + QByteArray::number(p.size()) + "\r\n", p);
    };
    // A NUL followed by a nonzero byte, so whatever follows the text is not all zeros.
    QByteArray paddingNotZero = body;
    paddingNotZero.append('\0');
    paddingNotZero.append('x');
    // 16777240 is 16 MiB plus 24, and 30 is the 20-byte head plus 10. 92 is 20 plus the 72 bytes
    // of the 27-byte body and its 45 zeros.
    const QList<BadRequest> cases = {
        {"other request line", frameWith("GET /trade.dll HTTP/1.1", length, packet)},
        {"header over 64 KiB", line + "\r\nX: " + QByteArray(70000, 'a')},
        {"no Content-Length", frameWith(line, "", packet)},
        {"Content-Length not a number", frameWith(line, "Content-Length: 4x\r\n", packet)},
        {"Content-Length twice", frameWith(line, length + length, packet)},
        {"Content-Length below 20", frameWith(line, "Content-Length:10\r\n", packet.left(10))},
        {"Content-Length above 16 MiB", frameWith(line, "Content-Length:16777240\r\n", QByteArray())},
        {"Content-Length not 20 + 24k", frameWith(line, "Content-Length:30\r\n", packet.left(30))},
        {"head bytes 0-4", frameWith(line, length, badHead)},
        {"head bytes 17-19", frameWith(line, length, badTail)},
        {"padding not zero", withBody(paddingNotZero)},
        {"24 zero bytes of padding", frameWith(line, "Content-Length:92\r\n", head + cipher.encrypt(body + QByteArray(45, '\0')))},
        {"last pair without &", withBody("FUNCTYPE=0&FuncID=0&F110=0")},
        {"pair without =", withBody("FUNCTYPE=0&FuncID=0&F110&")},
        {"value not UTF-8", withBody("FUNCTYPE=0&FuncID=0&F122=" + QByteArray::fromHex("B3C9") + "&")},
        {"no FuncID", withBody("FUNCTYPE=0&F110=0&")},
    };
    for (const BadRequest& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype errorsBefore = server->protocolErrors().size();
        const qsizetype answersBefore = server->answers().size();
        // Each case gets a fresh connection, since each bad frame is expected to close the
        // connection it came on.
        RawClient raw(server->port(0));
        ASSERT_TRUE(raw.isConnected());
        raw.sendRaw(c.bytes);
        EXPECT_TRUE(raw.waitClosed());
        // The server sends nothing before it closes, so no bytes are left pending.
        EXPECT_TRUE(raw.pending().isEmpty());
        // Each case must add exactly one protocol error and no recorded answer.
        EXPECT_EQ(server->protocolErrors().size(), errorsBefore + 1);
        EXPECT_EQ(server->answers().size(), answersBefore);
    }
}

} // namespace
} // namespace tradetest
