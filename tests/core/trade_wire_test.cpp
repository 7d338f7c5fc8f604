/*
 * Pins the trade request wire format and the answer readers against fixed bytes. A request is
 * built in layers. setExtendHead writes the 20-byte head, makeRequestPacket adds the body
 * enciphered in 24-byte blocks, and makeRequestFrame puts an HTTP POST header in front, with a
 * request line that depends on the request index. TradeBody builds the key=value& text and refuses
 * pairs it cannot write unambiguously. On the way back, readAnswerHeader finds the HTTP header and
 * its lengths, and readAnswerHead and readAnswerSession read the packet's 20-byte head.
 */
#include "Classes/trade/BodyKey.h"
#include "Classes/trade/TradeWire.h"
#include "tools/sim/SimBodyCipher.h"

#include <gtest/gtest.h>

namespace {

class TradeWire : public ::testing::Test {
protected:
    // The reference cipher in FrameIsWrittenByteForByte is given the same passphrase, so the two
    // must stay equal for its decrypt to match.
    const BodyKey key{"Sim#Trade$001"};
};

TEST_F(TradeWire, HeadCarriesIndexesAndSessionLittleEndian)
{
    // The first argument fills the low 16 bits and the second the high 16 bits: 7 and 3 give
    // 0x00030007.
    EXPECT_EQ(makedword(7, 3), 0x00030007u);
    QByteArray packet;
    setExtendHead(packet, 0x0102030405060708ull, makedword(7, 3));
    // Twenty bytes: five fixed bytes, then each 16-bit half little-endian (07 00, then 03 00),
    // then the 64-bit session least significant byte first, then '|' CR LF.
    EXPECT_EQ(packet.toHex(' ').toUpper(), "00 01 01 01 00 07 00 03 00 08 07 06 05 04 03 02 01 7C 0D 0A");
}

// The body is padded to whole 24-byte blocks after the 20-byte head, with nothing added when it is
// already a multiple. For example, 25 bytes need two blocks (20 + 48 = 68), 49 bytes need three
// (20 + 72 = 92), and an empty body gives the head alone.
TEST_F(TradeWire, PacketLengthIsHeadPlusWholeBlocks)
{
    const struct {
        int body;
        int packet;
    } rows[] = {{0, 20}, {24, 44}, {25, 68}, {49, 92}};
    for (const auto& row : rows) {
        const QByteArray packet = makeRequestPacket(1, makedword(7, 3), QByteArray(row.body, 'x'), key);
        EXPECT_EQ(packet.size(), row.packet) << row.body;
        if (row.body == 25) {
            // Content-Length is the whole packet size, head included.
            EXPECT_TRUE(makeRequestFrame(packet, 7).contains("\r\nContent-Length:68\r\n"));
        }
    }
}

TEST_F(TradeWire, FrameIsWrittenByteForByte)
{
    const QByteArray body = "FUNCTYPE=0&BranchID=12&MAC=001122AABBCC&F120=123456789&F134=135790&F125=0&"
                            "F121=123456789&FuncID=0&F110=0&";
    // 105 bytes pad to 120, five blocks, so the packet is 20 + 120 = 140 bytes.
    ASSERT_EQ(body.size(), 105);
    const QByteArray packet = makeRequestPacket(0, makedword(0, 5), body, key);
    const QByteArray frame = makeRequestFrame(packet, 0);
    // Compared byte for byte, so each header name, its spelling, spacing and order must match what
    // makeRequestFrame writes.
    const QByteArray header = "POST /trade.dll HTTP/1.1\r\n"
                              "Host:test\r\n"
                              "Referer:500\r\n"
                              "Accpet: */*\r\n"
                              "Accpet-Language: zh-cn\r\n"
                              "Accpet-Encoding: zip\r\n"
                              "User-Agent: NT 5.1\r\n"
                              "Connection:Keep-Alive\r\n"
                              "Content-Length:140\r\n"
                              "\r\n";
    ASSERT_EQ(frame.size(), header.size() + 140);
    EXPECT_EQ(frame.left(header.size()), header);
    EXPECT_EQ(frame.mid(header.size()), packet);
    // With a first argument of 0, the eight bytes after the indexes are all zero; indexes 0 and 5
    // read 00 00 and 05 00.
    EXPECT_EQ(packet.left(20).toHex().toUpper(), "00010101000000050000000000000000007C0D0A");

    const sim::SimBodyCipher reference(QByteArray("Sim#Trade$001"));
    // An independent cipher with the same passphrase reads the enciphered part back as the body
    // plus 15 zero bytes, so the padding is zeros.
    EXPECT_EQ(reference.decrypt(packet.mid(20)), body + QByteArray(15, '\0'));
}

TEST_F(TradeWire, HandshakeIndexesHaveTheirOwnRequestLines)
{
    // Indexes 98 and 99 pick the Session.dll handshake lines, while 100 posts to trade.dll like 0
    // and 7 above; an empty packet is accepted.
    EXPECT_TRUE(makeRequestFrame({}, 98).startsWith("POST /Session.dll?CMD=ssltouch HTTP/1.1\r\nHost:test\r\n"));
    EXPECT_TRUE(makeRequestFrame({}, 99).startsWith("POST /Session.dll?CMD=sslshake HTTP/1.1\r\nHost:test\r\n"));
    EXPECT_TRUE(makeRequestFrame({}, 100).startsWith("POST /trade.dll HTTP/1.1\r\n"));
}

TEST_F(TradeWire, BodyWriterRefusesValuesThatBreakPairs)
{
    // Each value would break the pairing or the line: '&' ends a pair, '=' splits one, and CR, LF
    // and NUL cut the text.
    const QString refused[] = {u"a&b"_qs, u"a=b"_qs, u"a\rb"_qs, u"a\nb"_qs, QString(u"a\0b"_qs)};
    for (const QString& value : refused) {
        TradeBody body;
        body.add(u"FUNCTYPE", u"0").add(u"F134", value).add(u"F125", u"1");
        // One refused value spoils the whole body, even though the other pairs were fine.
        EXPECT_TRUE(body.refused());
        EXPECT_FALSE(body.take().has_value()) << value.toStdString();
    }

    TradeBody typed;
    typed.add(u"FUNCTYPE", u"0").add(u"F134", u"密码abc");
    // Values are written as UTF-8, and every pair, the last included, ends with '&'.
    EXPECT_EQ(typed.take(), QByteArray("FUNCTYPE=0&F134=") + QString(u"密码abc"_qs).toUtf8() + "&");

    // A value the server handed out may hold "=", never "&".
    TradeBody issued;
    issued.add(u"F1222", u"tok=en", TradeBody::Source::Issued);
    EXPECT_EQ(issued.take(), QByteArray("F1222=tok=en&"));
    issued.add(u"F1223", u"a&b", TradeBody::Source::Issued);
    EXPECT_FALSE(issued.take().has_value());

    // Refused keys: a bare F, a wrong first letter, F followed by a non-digit, and a prefix of
    // FUNCTYPE.
    for (QStringView key : {u"F", u"X12", u"F12a", u"FUNC"}) {
        TradeBody body;
        body.add(key, u"1");
        EXPECT_FALSE(body.take().has_value()) << key.toString().toStdString();
    }
    TradeBody keys;
    // The named keys pass, including FuncID and FUNCID in both spellings.
    keys.add(u"FUNCTYPE", u"0").add(u"BranchID", u"1").add(u"MAC", u"A").add(u"FuncID", u"1").add(u"FUNCID", u"1")
        .add(u"skey", u"k").add(u"F1292", u"t");
    EXPECT_TRUE(keys.take().has_value());
    // An empty body gives an empty array, not an empty optional, so it stays distinct from a
    // refusal.
    EXPECT_EQ(TradeBody().take(), QByteArray());
}

// complete needs a status line and the blank line that ends the header, and only lengths inside
// the header count. A length is bad for a sign, a non-digit, a blank before CRLF, ten digits even
// for 12, or a value past kMaxAnswerLength, which is 16777216. An unreadable Raw-Length is ignored
// instead.
TEST(TradeAnswerHeader, ReadsLengthsOnlyInsideTheHeader)
{
    const struct Row {
        const char* name;
        QByteArray received;
        bool complete;
        bool bad;
        qsizetype skipped;
        qint64 content;
        qint64 raw;
    } rows[] = {
        {"no status line", "Content-Length:5\r\n\r\nabcde", false, false, 0, 0, 0},
        {"no header end", "HTTP/1.1 200 OK\r\nContent-Length:5\r\n", false, false, 0, 0, 0},
        {"blanks before the number", "HTTP/1.1 200 OK\r\nContent-Length:  140\r\n\r\n", true, false, 0, 140, 0},
        {"negative", "HTTP/1.1 200 OK\r\nContent-Length:-5\r\n\r\n", true, true, 0, 0, 0},
        {"not a number", "HTTP/1.1 200 OK\r\nContent-Length:abc\r\n\r\n", true, true, 0, 0, 0},
        {"no line end", "HTTP/1.1 200 OK\r\nContent-Length:12 \r\n\r\n", true, true, 0, 0, 0},
        {"ten digits", "HTTP/1.1 200 OK\r\nContent-Length:0000000012\r\n\r\n", true, true, 0, 0, 0},
        {"raw length not a number", "HTTP/1.1 200 OK\r\nContent-Length:3\r\nRaw-Length:x\r\n\r\nabc", true, false, 0, 3, 0},
        {"raw length", "HTTP/1.1 200 OK\r\nRaw-Length:77\r\nContent-Length:3\r\n\r\nabc", true, false, 0, 3, 77},
        {"length after the header", "HTTP/1.1 200 OK\r\n\r\nContent-Length:3\r\n", true, false, 0, 0, 0},
        {"content too long", "HTTP/1.1 200 OK\r\nContent-Length:16777217\r\n\r\n", true, true, 0, 16777217, 0},
        {"content at the bound", "HTTP/1.1 200 OK\r\nContent-Length:16777216\r\n\r\n", true, false, 0, 16777216, 0},
        {"raw too long", "HTTP/1.1 200 OK\r\nContent-Length:3\r\nRaw-Length:16777217\r\n\r\n", true, true, 0, 3, 16777217},
        {"bytes before the answer", "xyzHTTP/1.1 200 OK\r\nContent-Length:3\r\n\r\nabc", true, false, 3, 3, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AnswerHeader header = readAnswerHeader(row.received);
        EXPECT_EQ(header.complete, row.complete);
        // An incomplete header is still being waited on, so its other fields mean nothing yet.
        if (!row.complete)
            continue;
        EXPECT_EQ(header.bad, row.bad);
        EXPECT_EQ(header.skipped, row.skipped);
        // A length refused only for its size is still reported, such as 16777217, so the caller
        // sees what was asked for; other bad rows leave the lengths unchecked.
        if (!row.bad || row.content > kMaxAnswerLength || row.raw > kMaxAnswerLength) {
            EXPECT_EQ(header.contentLength, row.content);
            EXPECT_EQ(header.rawLength, row.raw);
        }
        // packetOffset counts from the start of the received bytes, skipped prefix included, and
        // points just past the blank line.
        EXPECT_EQ(row.received.mid(header.packetOffset - 4, 4), "\r\n\r\n");
    }
    // A status line without a reason phrase is accepted, and blanks after the colon are skipped.
    const AnswerHeader compressed = readAnswerHeader("HTTP/1.1 200\r\nCompress-Length: 9\r\n\r\n");
    EXPECT_EQ(compressed.compressLength, 9);
}

TEST(TradeAnswerHeader, HeadReadsBackAsSent)
{
    // The five leading bytes as a head carries them; readAnswerHead reports both flags as 1 from
    // them.
    QByteArray packet("\x00\x01\x01\x01\x00", 5);
    // Little-endian 0x03F2 is 1010.
    packet.append("\xF2\x03\x04\x00", 4);  // 1010, 4
    packet.append("\x11\x22\x33\x44\x55\x66\x77\x88", 8);
    packet.append("|\r\n");
    const std::optional<AnswerHead> head = readAnswerHead(packet);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->compressedFlag, 1);
    EXPECT_EQ(head->encipheredFlag, 1);
    EXPECT_EQ(head->reqIndex, 1010);
    EXPECT_EQ(head->objIndex, 4);
    EXPECT_EQ(head->sessionID, 0x8877665544332211ull);
    // The full head needs all 20 bytes, '|' CR LF included, so 19 is too few.
    EXPECT_FALSE(readAnswerHead(packet.left(19)));
    // The session alone needs only 17 bytes, through its last byte, so 16 is too few.
    EXPECT_EQ(readAnswerSession(packet.left(17)), 0x8877665544332211ull);
    EXPECT_FALSE(readAnswerSession(packet.left(16)));
}

} // namespace
