/*
 * Tests TradeAnswerAssembler, which takes an HTTP-like stream in pieces through append and,
 * through next, hands back the packet each head announces by Content-Length. The feed helper
 * drives it as a connection would, offering again what append left after each next. It records the
 * packets, where the first bad frame showed and the most bytes held. The tests check order and
 * count whatever the piece size, the skipping of junk, the refusal of long or unusable heads, and
 * bounds on the bytes held and the room reserved.
 */
#include "Classes/trade/TradeAnswerAssembler.h"
#include "Classes/trade/TradeWire.h"

#include <QList>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using Status = TradeAnswerAssembler::Status;
constexpr qsizetype kMaxHead = TradeAnswerAssembler::kMaxHeadLength;

// A status line, any extra header lines, Content-Length and the blank line, then the packet:
// answerBytes("p") is a 17 + 18 + 2 = 37-byte head and one packet byte.
QByteArray answerBytes(const QByteArray& packet, const QByteArray& extraHeader = {})
{
    return "HTTP/1.1 200 OK\r\n" + extraHeader + "Content-Length:" + QByteArray::number(packet.size()) + "\r\n\r\n"
           + packet;
}

// A header line of exactly length bytes, its CR LF included.
QByteArray headerLine(qsizetype length)
{
    // "X-Pad:" and CR LF take 8 bytes, leaving length - 8 padding bytes: headerLine(64) is 6 + 56
    // + 2 bytes.
    return "X-Pad:" + QByteArray(length - 8, 'p') + "\r\n";
}

// Offers bytes in pieces as the connection does: what append leaves is offered
// again after next(). Stops at a bad frame; records the most bytes held.
struct Fed {
    QList<QByteArray> packets;
    bool bad = false;
    qsizetype badAfter = 0;  // bytes offered when the frame went bad
    qsizetype mostHeld = 0;
};

Fed feed(TradeAnswerAssembler& assembler, const QByteArray& bytes, qsizetype piece)
{
    Fed fed;
    for (qsizetype at = 0; at < bytes.size() && !fed.bad; at += piece) {
        QByteArrayView rest = QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at));
        // A piece may hold several answers, and append may take only part of it, so the loop
        // appends what is left and asks again until next needs more and nothing of the piece
        // remains.
        for (;;) {
            rest = rest.sliced(assembler.append(rest));
            fed.mostHeld = std::max(fed.mostHeld, assembler.buffered());
            TradeAnswerAssembler::Answer answer;
            const Status status = assembler.next(answer);
            if (status == Status::Bad) {
                fed.bad = true;
                // The bytes of this piece taken so far: with piece 100, at 8100 and 40 bytes left,
                // badAfter is 8100 + 60 = 8160.
                fed.badAfter = at + (std::min(piece, bytes.size() - at) - rest.size());
                break;
            }
            if (status == Status::Complete)
                fed.packets.append(answer.packet);
            else if (rest.isEmpty())
                break;
        }
    }
    return fed;
}

TEST(TradeAnswerAssembler, AnswersComeOutOnceWhateverThePieces)
{
    const QByteArray one = answerBytes("first packet");
    const QByteArray two = answerBytes(QByteArray(3000, 'q'));
    // The four junk bytes before the first head must be skipped.
    const QByteArray stream = "junk" + one + two;
    // Piece sizes of 1 and 7 cut heads and packets at many offsets; the last size offers the whole
    // stream at once.
    for (const qsizetype piece : {qsizetype(1), qsizetype(7), qsizetype(1024), stream.size()}) {
        SCOPED_TRACE(piece);
        TradeAnswerAssembler assembler;
        const Fed fed = feed(assembler, stream, piece);
        EXPECT_FALSE(fed.bad);
        ASSERT_EQ(fed.packets.size(), 2);
        EXPECT_EQ(fed.packets.at(0), "first packet");
        EXPECT_EQ(fed.packets.at(1), QByteArray(3000, 'q'));
        EXPECT_TRUE(assembler.isEmpty());
    }
}

// A read brings hundreds of small answers at once, and a large one may
// follow them in the same read, or be followed by them.
TEST(TradeAnswerAssembler, SmallAndLargeAnswersInOneReadComeOutInOrder)
{
    QList<QByteArray> packets;
    // Even indexes give empty packets, so answers with Content-Length 0 sit among the short
    // numbered ones.
    for (int i = 0; i < 2000; ++i)
        packets.append(i % 2 ? QByteArray::number(i).rightJustified(12, '0') : QByteArray());
    packets.append(QByteArray(100000, 'L'));
    for (int i = 0; i < 50; ++i)
        packets.append(QByteArray::number(i).rightJustified(24, '1'));
    QByteArray stream;
    for (const QByteArray& packet : packets)
        stream += answerBytes(packet);
    for (const qsizetype piece : {qsizetype(256 * 1024), qsizetype(4096), stream.size()}) {
        SCOPED_TRACE(piece);
        TradeAnswerAssembler assembler;
        const Fed fed = feed(assembler, stream, piece);
        EXPECT_FALSE(fed.bad);
        EXPECT_EQ(fed.packets, packets);
        EXPECT_TRUE(assembler.isEmpty());
    }
}

TEST(TradeAnswerAssembler, AHeadLongerThan8KiBIsBad)
{
    const QByteArray shortest = answerBytes("p");
    // The 37-byte head of answerBytes("p"); the padding line brings it up to exactly headLength.
    const qsizetype fixedHead = shortest.size() - 1;  // the head without padding
    const struct Row {
        const char* name;
        qsizetype headLength;
        bool bad;
    } rows[] = {
        {"a head of 8 KiB", kMaxHead, false},
        {"one byte more", kMaxHead + 1, true},
        {"twice as long", 2 * kMaxHead, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray bytes = answerBytes("p", headerLine(row.headLength - fixedHead));
        ASSERT_EQ(bytes.size() - 1, row.headLength);
        for (const qsizetype piece : {qsizetype(100), bytes.size()}) {
            TradeAnswerAssembler assembler;
            const Fed fed = feed(assembler, bytes, piece);
            EXPECT_EQ(fed.bad, row.bad) << piece;
            EXPECT_EQ(fed.packets.size(), row.bad ? 0 : 1) << piece;
            // Refused or not, no more than kMaxHead + 1 bytes may be held while a head is read.
            EXPECT_LE(fed.mostHeld, kMaxHead + 1) << piece;
        }
    }
}

TEST(TradeAnswerAssembler, EndlessHeaderLinesAreRefusedWithinTheFirst8KiB)
{
    QByteArray endless = "HTTP/1.1 200 OK\r\n";
    // No blank line ever follows these 64-byte lines, so only the length limit can end the head.
    while (endless.size() < 1024 * 1024)
        endless += headerLine(64);
    for (const qsizetype piece : {qsizetype(64), qsizetype(4096), endless.size()}) {
        SCOPED_TRACE(piece);
        TradeAnswerAssembler assembler;
        const Fed fed = feed(assembler, endless, piece);
        ASSERT_TRUE(fed.bad);
        EXPECT_LE(fed.badAfter, kMaxHead + 1);
        EXPECT_LE(fed.mostHeld, kMaxHead + 1);
    }
}

TEST(TradeAnswerAssembler, HoldsAtMostOneHeadAndThePacketItAnnounces)
{
    // A 20 000-byte answer followed by a flood of junk offered in one piece.
    const QByteArray answer = answerBytes(QByteArray(20000, 'a'));
    const QByteArray stream = answer + QByteArray(1024 * 1024, 'j');
    TradeAnswerAssembler assembler;
    QByteArrayView rest(stream);
    rest = rest.sliced(assembler.append(rest));
    // With no head read yet, append takes only kMaxHead + 1 bytes of the megabyte offered.
    EXPECT_EQ(assembler.buffered(), kMaxHead + 1);
    TradeAnswerAssembler::Answer out;
    ASSERT_EQ(assembler.next(out), Status::NeedMore);
    // Once next has read the head, the packet length is known, and this append takes exactly the
    // rest of the answer and none of the junk.
    rest = rest.sliced(assembler.append(rest));
    EXPECT_EQ(assembler.buffered(), answer.size());
    ASSERT_EQ(assembler.next(out), Status::Complete);
    EXPECT_EQ(out.packet, QByteArray(20000, 'a'));
    // The junk behind it: at most a marker's worth is kept between offers.
    while (!rest.isEmpty()) {
        rest = rest.sliced(assembler.append(rest));
        EXPECT_LE(assembler.buffered(), kMaxHead + 1);
        ASSERT_EQ(assembler.next(out), Status::NeedMore);
    }
    EXPECT_LT(assembler.buffered(), 8);
}

TEST(TradeAnswerAssembler, ClearStartsOverAtTheNextAnswer)
{
    const QByteArray answer = answerBytes("whole");
    TradeAnswerAssembler assembler;
    // Its first 60 bytes are the 39-byte head (17 + 20 + 2, Content-Length:100) and 21 packet
    // bytes, so next reads the head and waits for more.
    QByteArray half = answerBytes(QByteArray(100, 'h')).left(60);
    assembler.append(half);
    TradeAnswerAssembler::Answer out;
    ASSERT_EQ(assembler.next(out), Status::NeedMore);
    assembler.clear();
    EXPECT_TRUE(assembler.isEmpty());
    const Fed fed = feed(assembler, answer, answer.size());
    ASSERT_EQ(fed.packets.size(), 1);
    EXPECT_EQ(fed.packets.first(), "whole");
}

TEST(TradeAnswerAssembler, RoomForThePacketIsTakenOnlyOnceItsHeadPassedItsChecks)
{
    const QByteArray largest = QByteArray::number(kMaxAnswerLength);
    const QByteArray over = QByteArray::number(kMaxAnswerLength + 1);
    const struct Row {
        const char* name;
        QByteArray head;
        bool bad;
    } rows[] = {
        {"the largest packet", "Content-Length:" + largest + "\r\nRaw-Length:" + largest, false},
        {"a packet one byte longer", "Content-Length:" + over, true},
        {"a Raw-Length one byte longer", "Content-Length:" + largest + "\r\nRaw-Length:" + over, true},
        {"a length that is no number", "Content-Length:16M", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TradeAnswerAssembler assembler;
        const QByteArray head = "HTTP/1.1 200 OK\r\n" + row.head + "\r\n\r\n";
        // The 18 bytes of "first packet bytes" are taken with the head; no packet is complete, so
        // a head that passes its checks leaves next at NeedMore.
        ASSERT_EQ(assembler.append(head + "first packet bytes"), head.size() + 18);
        TradeAnswerAssembler::Answer out;
        const Status status = assembler.next(out);
        EXPECT_EQ(status, row.bad ? Status::Bad : Status::NeedMore);
        // A refused head must leave less than two heads' room reserved; an accepted one must
        // reserve room for its head and the largest packet.
        if (row.bad)
            EXPECT_LT(assembler.reserved(), 2 * kMaxHead);
        else
            EXPECT_GE(assembler.reserved(), head.size() + kMaxAnswerLength);
    }
}

TEST(TradeAnswerAssembler, APacketHandedOnKeepsItsBytesWhileTheNextAnswerAssembles)
{
    // The first answer ends inside the piece that brings its head, the
    // second's head with it; the second grows to the largest packet.
    QByteArray largest(kMaxAnswerLength, Qt::Uninitialized);
    // A repeating a-to-z pattern makes any byte out of place show up in the comparison.
    for (qsizetype i = 0; i < largest.size(); ++i)
        largest[i] = char('a' + i % 26);
    const QByteArray second = answerBytes(largest);
    const QByteArray stream = answerBytes("the first") + second;
    TradeAnswerAssembler assembler;
    const Fed fed = feed(assembler, stream, 64 * 1024);
    EXPECT_FALSE(fed.bad);
    ASSERT_EQ(fed.packets.size(), 2);
    EXPECT_EQ(fed.packets.at(0), "the first");
    EXPECT_EQ(fed.packets.at(1), largest);
    // Nothing but the largest head and packet was held at once.
    EXPECT_LE(fed.mostHeld, second.size());
    EXPECT_TRUE(assembler.isEmpty());
}

} // namespace
