/*
 * LoggedFeed connects HqAnswerFeed's three callbacks to a single log. awaited decides for each
 * head whether the answer is wanted and logs the ones dropped, answer logs each hand-over, and
 * holdBytes records whether the feed asks for incoming bytes to be held. The tests pass frames to
 * take() and run posted calls with turn(). They show that one answer is handed over at once and
 * the rest one per turn, that unwanted answers are dropped without inflating, that an answer in
 * pieces comes once it is whole, and that dropHalfAnswer keeps the whole answers queued before it.
 */
#include "Classes/hq/HqAnswerFeed.h"
#include "tests/core/hq_support.h"
#include "tests/support/SourceFiles.h"

#include <QCoreApplication>
#include <QList>
#include <QStringList>
#include <gtest/gtest.h>

using hqcore::answerFrame;

namespace {

// A feed whose hand-overs, drops and holds go into one log, in order; the
// answers it waits for are (receiver, request index) pairs.
struct LoggedFeed {
    LoggedFeed()
        : feed({.awaited =
                    [this](const HqAnswerAssembler::Head& head) {
                        // Answers are matched by receiver (objIndex) and request index.
                        const bool waited = waitedFor.contains({head.objIndex, head.reqIndex});
                        if (!waited)
                            log << QStringLiteral("dropped %1").arg(head.reqIndex);
                        return waited;
                    },
                .answer =
                    [this](const HqAnswerAssembler::Answer& answer, bool) {
                        log << QStringLiteral("answer %1").arg(answer.reqIndex);
                        if (onAnswer)
                            onAnswer();
                    },
                .holdBytes = [this](bool hold) { holding = hold; }})
    {
    }
    // One turn of the event loop's queued calls.
    static void turn() { QCoreApplication::sendPostedEvents(); }

    QList<std::pair<uint16_t, uint16_t>> waitedFor;
    QStringList log;
    bool holding = false;
    std::function<void()> onAnswer;
    HqAnswerFeed feed;
};

QByteArray compressedFrame(uint16_t reqIndex)
{
    const QByteArray stream = testkit::readSourceFile(QStringLiteral("tests/fixtures/hq/zlib_60000.bin"));
    // The fixture stream as a compressed body (flag 0x10) that inflates to the announced 60000
    // bytes.
    return answerFrame(3, reqIndex, 4622, stream, 0x10, 60000);
}

TEST(HqAnswerFeed, AnswersOfOneReadAreHandedOverOnePerTurnInOrder)
{
    LoggedFeed f;
    f.waitedFor = {{3, 2}, {3, 3}, {3, 4}};
    // The first hand-over queues a call of its own, as a repaint would.
    f.onAnswer = [&f] {
        f.onAnswer = nullptr;
        QMetaObject::invokeMethod(
            &f.feed, [&f] { f.log << QStringLiteral("queued call"); }, Qt::QueuedConnection);
    };
    // Only the first of the three answers is handed over during take(). The others stay buffered,
    // with holding set, until the last one has been handed over.
    f.feed.take(answerFrame(3, 2, 4622, "a") + compressedFrame(3) + answerFrame(3, 4, 4622, "c"));
    EXPECT_EQ(f.log, QStringList{u"answer 2"_qs});
    EXPECT_TRUE(f.holding);
    EXPECT_GT(f.feed.buffered(), 0);
    LoggedFeed::turn();
    EXPECT_EQ(f.log, (QStringList{u"answer 2"_qs, u"queued call"_qs, u"answer 3"_qs}));
    EXPECT_TRUE(f.holding);
    LoggedFeed::turn();
    EXPECT_EQ(f.log, (QStringList{u"answer 2"_qs, u"queued call"_qs, u"answer 3"_qs, u"answer 4"_qs}));
    EXPECT_FALSE(f.holding);
    EXPECT_EQ(f.feed.buffered(), 0);
}

TEST(HqAnswerFeed, AnswersNoRequestWaitsForAreDroppedUninflatedWithoutATurnOfTheirOwn)
{
    LoggedFeed f;
    f.waitedFor = {{3, 4}};
    const quint64 inflatedBefore = HqAnswerAssembler::inflatedBodies();
    // Drops happen inside take() without waiting for a turn. Receiver 5 is awaited for nothing, so
    // frame (5, 3) is dropped. The inflate counter rises by one, for request 4 alone, because the
    // unwanted compressed request 2 is never inflated.
    f.feed.take(compressedFrame(2) + answerFrame(5, 3, 4622, "x") + compressedFrame(4));
    EXPECT_EQ(f.log, (QStringList{u"dropped 2"_qs, u"dropped 3"_qs, u"answer 4"_qs}));
    EXPECT_EQ(HqAnswerAssembler::inflatedBodies(), inflatedBefore + 1);
    EXPECT_FALSE(f.holding);
    EXPECT_EQ(f.feed.buffered(), 0);
}

TEST(HqAnswerFeed, AnAnswerInPiecesIsHandedOverOnceWhole)
{
    LoggedFeed f;
    f.waitedFor = {{3, 2}, {3, 3}};
    const QByteArray bytes = compressedFrame(2) + answerFrame(3, 3, 4622, QByteArray(5000, 'x'));
    // Steps of 700 bytes split both answers. After each turn, holding must be clear again.
    for (qsizetype at = 0; at < bytes.size(); at += 700) {
        f.feed.take(bytes.mid(at, 700));
        LoggedFeed::turn();
        ASSERT_FALSE(f.holding);
    }
    EXPECT_EQ(f.log, (QStringList{u"answer 2"_qs, u"answer 3"_qs}));
}

// What a time-out or an ended link drops: the start of an answer whose rest
// will not come; the whole answers before it still come in their turns.
TEST(HqAnswerFeed, DroppingAHalfAnswerKeepsTheWholeOnesBeforeIt)
{
    LoggedFeed f;
    f.waitedFor = {{3, 2}, {3, 3}, {3, 5}};
    const QByteArray half = answerFrame(3, 4, 4622, "half of it");
    f.feed.take(answerFrame(3, 2, 4622, "a") + answerFrame(3, 3, 4622, "b") + half.first(20));
    // This drops only the 20 bytes of the unfinished answer. The two whole answers before it still
    // come on the next turn.
    f.feed.dropHalfAnswer();
    LoggedFeed::turn();
    EXPECT_EQ(f.log, (QStringList{u"answer 2"_qs, u"answer 3"_qs}));
    EXPECT_EQ(f.feed.buffered(), 0);
    // With nothing queued ahead of it, the new answer is handed over during take() itself.
    f.feed.take(answerFrame(3, 5, 4622, "c"));
    EXPECT_EQ(f.log, (QStringList{u"answer 2"_qs, u"answer 3"_qs, u"answer 5"_qs}));
}

} // namespace
