/*
 * Tests TradeAnswerFeed, which cuts the bytes it takes into answers and asks the awaited callback
 * whether each one is wanted. It hands the first wanted answer over within take and the rest one
 * per later turn, and tells the holdBytes callback while answers wait. LoggedFeed records every
 * callback in one ordered log. The tests run queued turns with runPending, so each can tell what
 * happens inside take from what waits for a later turn.
 */
#include "Classes/trade/TradeAnswerFeed.h"
#include "tests/support/ManualScheduler.h"

#include <QList>
#include <QString>
#include <gtest/gtest.h>
#include <optional>

namespace {

// An answer frame whose 20-byte head names the request and receiver, with a
// payload that says which answer it is.
QByteArray answerBytes(uint16_t reqIndex, uint16_t objIndex, const QByteArray& payload = "0|0|ok|")
{
    // Bytes 5 and 6 carry reqIndex and bytes 7 and 8 carry objIndex, low byte first; with eight
    // zero bytes and |CR LF, the head is 20 bytes before the payload.
    QByteArray packet("\x00\x01\x00\x00\x00", 5);
    packet.append(char(reqIndex & 0xFF)).append(char(reqIndex >> 8));
    packet.append(char(objIndex & 0xFF)).append(char(objIndex >> 8));
    packet.append(QByteArray(8, '\0')).append("|\r\n").append(payload);
    return "HTTP/1.1 200 OK\r\nContent-Length:" + QByteArray::number(packet.size()) + "\r\n\r\n" + packet;
}

// A feed whose hand-overs, drops, holds and bad frames go into one log, in
// order; the requests it waits for are (reqIndex, objIndex) pairs.
struct LoggedFeed {
    LoggedFeed()
        : feed({.awaited =
                    [this](const std::optional<AnswerHead>& head) {
                        const bool waited = head && waitedFor.contains({head->reqIndex, head->objIndex});
                        if (!waited)
                            log << (head ? QStringLiteral("dropped %1").arg(head->reqIndex)
                                         : QStringLiteral("headless"));
                        return waited;
                    },
                .answer =
                    [this](const TradeAnswerAssembler::Answer& answer) {
                        log << QStringLiteral("answer %1").arg(readAnswerHead(answer.packet)->reqIndex);
                        if (onAnswer)
                            onAnswer();
                    },
                .bad = [this] { log << QStringLiteral("bad"); },
                .holdBytes = [this](bool hold) { holding = hold; }})
    {
    }
    testkit::ManualScheduler scheduler;
    QList<std::pair<uint16_t, uint16_t>> waitedFor;
    QStringList log;
    bool holding = false;
    std::function<void()> onAnswer;
    // Declared last, feed is built after the members its callbacks use and destroyed before them.
    TradeAnswerFeed feed;
};

TEST(TradeAnswerFeed, AnswersOfOneReadAreHandedOverOnePerTurnInOrder)
{
    LoggedFeed f;
    f.waitedFor = {{2, 1}, {3, 1}, {4, 1}};
    // The first hand-over queues an event of its own, as a repaint would.
    f.onAnswer = [&f] {
        f.onAnswer = nullptr;
        // Queued during the first hand-over, this event must run before the next answer, which the
        // log order checks.
        f.scheduler.singleShot(0, [&f] { f.log << QStringLiteral("queued event"); });
    };
    f.feed.take(answerBytes(2, 1) + answerBytes(3, 1) + answerBytes(4, 1));
    // Within take only the first answer is handed over; the other two stay buffered while bytes
    // are held.
    EXPECT_EQ(f.log, QStringList{u"answer 2"_qs});
    EXPECT_TRUE(f.holding);
    EXPECT_GT(f.feed.buffered(), 0);
    f.scheduler.runPending();
    EXPECT_EQ(f.log, (QStringList{u"answer 2"_qs, u"queued event"_qs, u"answer 3"_qs, u"answer 4"_qs}));
    EXPECT_FALSE(f.holding);
    EXPECT_EQ(f.feed.buffered(), 0);
}

// An answer handed over may still be read elsewhere: until it is done, no
// answer follows and no bytes are taken, on any turn.
TEST(TradeAnswerFeed, AnAnswerStillBeingHandledHoldsBackTheNextAndTheBytes)
{
    LoggedFeed f;
    f.waitedFor = {{2, 1}, {3, 1}, {4, 1}};
    f.onAnswer = [&f] { f.feed.pauseAnswers(); };
    f.feed.take(answerBytes(2, 1) + answerBytes(3, 1));
    f.scheduler.runPending();
    EXPECT_EQ(f.log, QStringList{u"answer 2"_qs});
    EXPECT_TRUE(f.holding);
    f.feed.take(answerBytes(4, 1));
    f.scheduler.runPending();
    EXPECT_EQ(f.log, QStringList{u"answer 2"_qs});

    f.onAnswer = nullptr;
    // Resuming hands nothing over at once; the held answers wait for the next turn.
    f.feed.resumeAnswers();
    EXPECT_EQ(f.log, QStringList{u"answer 2"_qs});
    f.scheduler.runPending();
    EXPECT_EQ(f.log, (QStringList{u"answer 2"_qs, u"answer 3"_qs, u"answer 4"_qs}));
    EXPECT_FALSE(f.holding);
    EXPECT_EQ(f.feed.buffered(), 0);
}

TEST(TradeAnswerFeed, AnswersNoRequestWaitsForAreDroppedWithoutATurnOfTheirOwn)
{
    LoggedFeed f;
    f.waitedFor = {{3, 1}};
    // Another request, another receiver, a packet too short for a head.
    const QByteArray headless = "HTTP/1.1 200 OK\r\nContent-Length:5\r\n\r\nshort";
    // All four are settled within take: three are dropped without using a turn, and the one waited
    // for is handed over at once.
    f.feed.take(answerBytes(2, 1) + answerBytes(3, 9) + headless + answerBytes(3, 1));
    EXPECT_EQ(f.log, (QStringList{u"dropped 2"_qs, u"dropped 3"_qs, u"headless"_qs, u"answer 3"_qs}));
    EXPECT_FALSE(f.holding);
    EXPECT_EQ(f.feed.buffered(), 0);
}

TEST(TradeAnswerFeed, AnAnswerInPiecesIsHandedOverOnceWhole)
{
    LoggedFeed f;
    f.waitedFor = {{2, 1}, {3, 1}};
    const QByteArray bytes = answerBytes(2, 1, QByteArray(5000, 'x')) + answerBytes(3, 1);
    // 700-byte pieces split the 5000-byte answer's head and packet; running pending turns after
    // each piece leaves nothing held between pieces.
    for (qsizetype at = 0; at < bytes.size(); at += 700) {
        f.feed.take(bytes.mid(at, 700));
        f.scheduler.runPending();
        ASSERT_FALSE(f.holding);
    }
    EXPECT_EQ(f.log, (QStringList{u"answer 2"_qs, u"answer 3"_qs}));
}

TEST(TradeAnswerFeed, ClearingForgetsTheAnswersWaitingForTheirTurn)
{
    LoggedFeed f;
    f.waitedFor = {{2, 1}, {3, 1}};
    f.feed.take(answerBytes(2, 1) + answerBytes(3, 1));
    f.feed.clear();
    EXPECT_FALSE(f.holding);
    EXPECT_EQ(f.feed.buffered(), 0);
    f.scheduler.runPending();
    // Answer 2 was handed over within take; answer 3, queued behind it, is gone after clear.
    EXPECT_EQ(f.log, QStringList{u"answer 2"_qs});
}

TEST(TradeAnswerFeed, AnUnusableHeadDropsEverythingHeld)
{
    LoggedFeed f;
    f.waitedFor = {{2, 1}, {3, 1}};
    // Content-Length:x cannot be read, so after answer 2 the bad frame is reported on the next
    // turn, and answer 3 behind it is never handed over.
    f.feed.take(answerBytes(2, 1) + "HTTP/1.1 200 OK\r\nContent-Length:x\r\n\r\n" + answerBytes(3, 1));
    f.scheduler.runPending();
    EXPECT_EQ(f.log, (QStringList{u"answer 2"_qs, u"bad"_qs}));
    EXPECT_FALSE(f.holding);
    EXPECT_EQ(f.feed.buffered(), 0);
}

} // namespace
