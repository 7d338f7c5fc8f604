/*
 * Drives the market-data link end to end against the in-process hqsim server hq1, using the
 * HqFixture helpers send, pump, clock and scheduler. Each test sets hqsim's reply with fault
 * rules: held requests, stray answers, or raw bytes written in timed pieces. It then sends one or
 * more requests and reads what each numbered receiver got, along with the link's flags and
 * counters. The checks cover the request header on the wire and how answers are split, joined and
 * inflated into results. They also cover which waiting request goes out next and what happens to
 * answers that arrive late, for another receiver or for no request at all.
 */
#include "tests/core/hq_support.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SourceFiles.h"

#include "tools/sim/HqWire.h"

using hqcore::answerFrame;
using hqcore::Got;
using hqcore::HqFixture;

namespace {

using hqcore::fixtureRaw;

// Reads the compressed fixture; the "compressed 60000 bytes" row shows it inflates to exactly
// fixtureRaw().
QByteArray fixtureStream()
{
    return testkit::readSourceFile(QStringLiteral("tests/fixtures/hq/zlib_60000.bin"));
}

// The first two bytes are 0x0e 0x12, read little-endian as 0x120e = 4622, and the rest are fill,
// so size must be at least 2.
QByteArray bodyOf(int size, char fill)
{
    QByteArray body(size, fill);
    body[0] = char(0x0e);  // function 4622, little-endian
    body[1] = char(0x12);
    return body;
}

// Without pieces the whole buffer goes out in one write, which is how "two answers in one write"
// arrives.
sim::HqFaultRule answerWith(const QByteArray& raw, const QList<int>& pieces = {})
{
    sim::HqFaultRule rule;
    rule.actions = {sim::HqFaultAction::rawAnswer(raw)};
    if (!pieces.isEmpty())
        rule.actions.append(sim::HqFaultAction::pieces(pieces, 1));  // 1 ms apart
    return rule;
}

class WireTest : public HqFixture {
protected:
    // Counts deliveries over receivers 1 to 5, so a stray or doubled delivery to any of them shows
    // in the total.
    int totalGot()
    {
        int total = 0;
        for (int i = 1; i <= 5; ++i)
            total += int(receiver(i).got.size());
        return total;
    }
};

TEST_F(WireTest, RequestHeaderAndAnswerRouting)
{
    // Oracle: struct.pack('<BHHBHH', 0, 3, 1, 1, 22, 22)
    const QByteArray expectedHeader = QByteArray::fromHex("00030001000116001600");
    const QByteArray body = bodyOf(22, 'x');
    ASSERT_TRUE(send(3, 1, body));
    ASSERT_TRUE(hq1->waitForRequests(1, 3000));
    const sim::HqRequestRecord r = hq1->requests().at(0);
    // Rebuilding the header from the recorded fields compares field order and little-endian widths
    // as bytes: receiver 3 becomes 03 00, index 1 becomes 01 00 and each length 22 becomes 16 00.
    sim::HqWriter header;
    header.u8(r.flags).u16(r.receiver).u16(r.requestIndex).u8(r.byte5).u16(r.length1).u16(r.length2);
    EXPECT_EQ(header.bytes(), expectedHeader);
    EXPECT_EQ(r.body, body);
    // Waiting for the first answer leaves the link idle before the second request is sent.
    ASSERT_TRUE(testkit::waitUntil([&] { return !receiver(3).got.isEmpty(); }));

    // The answer's own header names receiver, request index and function.
    comm.setNtimeoutnum(3);
    ASSERT_TRUE(send(3, 9));
    ASSERT_TRUE(testkit::waitUntil([&] { return receiver(3).got.size() == 2; }));
    const Got& got = receiver(3).got.at(1);
    EXPECT_EQ(got.funcId, 4622);
    EXPECT_EQ(got.reqIndex, 9);
    EXPECT_EQ(got.result.resultStat, 1);
    const QByteArray& data = got.result.resultData;
    ASSERT_GE(data.size(), 16);
    // The checks read the 16-byte answer header at fixed offsets: receiver at 5, request index at
    // 7, function at 10 and body length at 12. receiveLen is therefore 16 plus that length.
    const sim::HqReader h(data);
    EXPECT_EQ(h.u16(5), 3);
    EXPECT_EQ(h.u16(7), 9);
    EXPECT_EQ(h.u16(10), 4622);
    EXPECT_EQ(got.result.receiveLen, 16 + h.u16(12));
    EXPECT_EQ(data.size(), got.result.receiveLen);
    EXPECT_EQ(comm.ntimeoutnum(), 0);
}

// Answers as hqsim writes them, in pieces or joined, compressed or not.
TEST_F(WireTest, AnswerAssemblyTable)
{
    const QByteArray raw = fixtureRaw();
    const QByteArray stream = fixtureStream();
    // Zeroing the first byte gives a body that does not inflate, for the "corrupt stream" row.
    QByteArray corrupt = stream;
    corrupt[0] = '\0';
    const QByteArray first = answerFrame(3, 9, 4622, bodyOf(30, 'a'));
    const QByteArray second = answerFrame(4, 2, 4603, bodyOf(12, 'b'));

    // Status 1 carries the whole frame as data; status 0 carries none.
    struct Expect {
        int receiver;
        int32_t funcId, reqIndex, stat;
        QByteArray data;
    };
    struct Row {
        const char* name;
        QByteArray written;
        QList<int> pieces;   // written in these pieces, then the rest
        int deliveredEarly;  // deliveries before the last piece
        QList<Expect> expected;
        bool warning = false;
    };
    // Builds a header with an empty body and the stream's size as its last argument, so appending
    // the stream completes the frame. The delivered data is then this header followed by the
    // inflated bytes.
    const QByteArray header60000 = answerFrame(3, 9, 4622, {}, 0x10, 60000, int(stream.size()));
    // The rows stating raw length 59999 or 60001 are one off from what the stream inflates to.
    // Like the corrupt stream, each must end its request with a status-0 result, no data and one
    // warning.
    const QList<Row> rows = {
        {"chunks 3, 4, 9 and the rest", first, {3, 4, 9}, 0, {{3, 4622, 9, 1, first}}},
        {"empty body", answerFrame(3, 9, 4622, {}), {}, 0, {{3, 4622, 9, 1, answerFrame(3, 9, 4622, {})}}},
        {"40000 wire bytes", answerFrame(3, 9, 4622, bodyOf(40000, 'w')), {}, 0,
         {{3, 4622, 9, 1, answerFrame(3, 9, 4622, bodyOf(40000, 'w'))}}},
        {"two answers in one write", first + second, {}, 0, {{3, 4622, 9, 1, first}, {4, 4603, 2, 1, second}}},
        {"an answer and 5 bytes of the next", first + second, {int(first.size()) + 5}, 1,
         {{3, 4622, 9, 1, first}, {4, 4603, 2, 1, second}}},
        {"compressed 60000 bytes", header60000 + stream, {}, 0,
         {{3, 4622, 9, 1, header60000 + raw}}},
        {"raw length 59999", answerFrame(3, 9, 4622, stream, 0x10, 59999), {}, 0, {{3, 9, 0, 0, {}}}, true},
        {"raw length 60001", answerFrame(3, 9, 4622, stream, 0x10, 60001), {}, 0, {{3, 9, 0, 0, {}}}, true},
        {"corrupt stream", answerFrame(3, 9, 4622, corrupt, 0x10, 60000), {}, 0, {{3, 9, 0, 0, {}}}, true},
    };
    // requests() accumulates over rows, hence waiting for one more than it already holds; the log
    // capture covers this row only.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (int i = 1; i <= 5; ++i)
            receiver(i).got.clear();
        hq1->clearFaults();
        hq1->addFault(answerWith(row.written, row.pieces));
        testkit::LogCapture capture;
        ASSERT_TRUE(send(3, 9));
        ASSERT_TRUE(hq1->waitForRequests(int(hq1->requests().size()) + 1, 3000));
        // With pieces {3, 4, 9}, hqsim writes 3 bytes at once, the loop writes 4 and then 9, and
        // the last clock step writes the rest. With {first.size() + 5} the loop does not run, and
        // the first answer must be delivered before the second's remaining bytes arrive.
        if (!row.pieces.isEmpty()) {
            // hqsim wrote the first piece; each millisecond writes the next one.
            for (int piece = 1; piece < row.pieces.size(); ++piece) {
                pump(30);
                clock.advance(1);
            }
            ASSERT_TRUE(testkit::waitUntil([&] { return totalGot() >= row.deliveredEarly; }));
            // The extra pump gives any premature delivery time to arrive before the exact count is
            // checked.
            pump(30);
            EXPECT_EQ(totalGot(), row.deliveredEarly);  // all but the last piece is in
            clock.advance(1);
        }
        ASSERT_TRUE(testkit::waitUntil([&] { return totalGot() >= row.expected.size(); }));
        pump(30);
        for (const Expect& e : row.expected) {
            ASSERT_FALSE(receiver(e.receiver).got.isEmpty());
            // takeFirst consumes each expected delivery, so the emptiness check after the loop
            // catches anything delivered beyond the row's list.
            const Got got = receiver(e.receiver).got.takeFirst();
            EXPECT_EQ(got.funcId, e.funcId);
            EXPECT_EQ(got.reqIndex, e.reqIndex);
            EXPECT_EQ(got.result.resultStat, e.stat);
            EXPECT_EQ(got.result.receiveLen, e.data.size());
            EXPECT_TRUE(got.result.resultData == e.data);
        }
        for (int i = 1; i <= 5; ++i)
            EXPECT_TRUE(receiver(i).got.isEmpty()) << "receiver " << i;
        EXPECT_EQ(capture.warnings("qelmar.hq").size(), row.warning ? 1 : 0);
        // Every row, the failing ones included, must leave no request in flight or queued.
        EXPECT_FALSE(comm.brecvingflag());  // the request in flight ended
        EXPECT_EQ(comm.queuedCount(), 0);
    }
}

TEST_F(WireTest, NewestWaitingRequestReplacesTheOthersUnsent)
{
    // Holding A's answer keeps the link busy while B and C are sent.
    sim::HqFaultRule hold;
    hold.match.requestIndex = 1;
    hold.actions = {sim::HqFaultAction::hold()};
    hq1->addFault(hold);
    ASSERT_TRUE(send(1, 1));  // A
    ASSERT_TRUE(hq1->waitForRequests(1, 3000));
    EXPECT_TRUE(send(2, 2));  // B waits
    EXPECT_TRUE(send(3, 3));  // C replaces B
    // Only A is on the wire; B and C wait in the link.
    pump(50);
    EXPECT_EQ(hq1->requests().size(), 1);

    // Releasing A lets the link send C for receiver 3; B never goes out, and receiver 2 gets no
    // result at all.
    hq1->releaseHeld();
    ASSERT_TRUE(hq1->waitForRequests(2, 3000));
    ASSERT_TRUE(testkit::waitUntil([&] { return !receiver(3).got.isEmpty(); }));
    pump(50);
    ASSERT_EQ(hq1->requests().size(), 2);
    EXPECT_EQ(hq1->requests().at(1).receiver, 3);
    EXPECT_EQ(receiver(1).got.size(), 1);
    EXPECT_TRUE(receiver(2).got.isEmpty());
}

TEST_F(WireTest, AnswerForAnotherReceiverLeavesTheRequestInFlight)
{
    // hqsim sends a stray answer for receiver 5 first and A's own answer
    // only when told.
    const QByteArray strayBody = bodyOf(10, 's');
    // The first piece is exactly the stray frame, its 16-byte header plus strayBody. With a 0 ms
    // step, A's own answer waits among the scheduler's pending tasks until runPending.
    sim::HqFaultRule rule;
    rule.match.requestIndex = 1;
    rule.actions = {sim::HqFaultAction::extraAnswer(5, 4, 4603, strayBody),
                    sim::HqFaultAction::pieces({16 + int(strayBody.size())}, 0)};
    hq1->addFault(rule);
    ASSERT_TRUE(send(3, 1));  // A
    EXPECT_TRUE(send(4, 2));  // C waits
    // The stray answer reaches receiver 5 under its own index and function, yet A stays in flight.
    // The receiving flag holds, the queue count stays 2 and no second request goes out.
    ASSERT_TRUE(testkit::waitUntil([&] { return !receiver(5).got.isEmpty(); }));
    EXPECT_EQ(receiver(5).got.at(0).funcId, 4603);
    EXPECT_EQ(receiver(5).got.at(0).reqIndex, 4);
    EXPECT_TRUE(comm.brecvingflag());
    EXPECT_EQ(comm.queuedCount(), 2);
    pump(50);
    EXPECT_EQ(hq1->requests().size(), 1);

    scheduler.runPending();  // A's own answer
    ASSERT_TRUE(testkit::waitUntil([&] { return !receiver(3).got.isEmpty(); }));
    EXPECT_EQ(receiver(3).got.at(0).reqIndex, 1);
    // Only after A is answered does C, for receiver 4, go on the wire.
    ASSERT_TRUE(hq1->waitForRequests(2, 3000));
    EXPECT_EQ(hq1->requests().at(1).receiver, 4);
}

TEST_F(WireTest, LateAnswerAfterItsTimeOutIsStillDelivered)
{
    sim::HqFaultRule hold;
    hold.actions = {sim::HqFaultAction::hold()};
    hq1->addFault(hold);
    ASSERT_TRUE(send(3, 1));
    ASSERT_TRUE(hq1->waitForRequests(1, 3000));
    // Nine seconds end the request with a status-0 result for receiver 3 and raise the time-out
    // count to 1.
    advanceSeconds(9);
    ASSERT_EQ(receiver(3).got.size(), 1);
    EXPECT_EQ(receiver(3).got.at(0).result.resultStat, 0);
    EXPECT_EQ(comm.ntimeoutnum(), 1);

    // The answer released after the time-out still reaches receiver 3 as a second, status-1
    // delivery. The request is not sent again, and the link ends idle.
    hq1->releaseHeld();
    ASSERT_TRUE(testkit::waitUntil([&] { return receiver(3).got.size() == 2; }));
    const Got late = receiver(3).got.at(1);
    EXPECT_EQ(late.result.resultStat, 1);
    EXPECT_EQ(late.funcId, 4622);
    EXPECT_EQ(late.reqIndex, 1);
    pump(50);
    EXPECT_EQ(hq1->requests().size(), 1);
    EXPECT_FALSE(comm.brecvingflag());
    EXPECT_EQ(comm.queuedCount(), 0);
    EXPECT_EQ(menu.refreshes, 1);
}

// Ahead of a request's own answer, one answer under other indexes, which the
// receiver it names takes, then answers nobody asked for: these are dropped
// from their header, uninflated, and the link goes on.
TEST_F(WireTest, AnAnswerNoSentRequestWaitsForIsDroppedBeforeItIsInflated)
{
    const QByteArray stream = fixtureStream();
    // Each call yields the same compressed answer under a given receiver and index, so every copy
    // would inflate if the link let it.
    const auto bomb = [&](uint16_t receiver, uint16_t reqIndex) {
        return answerFrame(receiver, reqIndex, 4622, stream, 0x10, 60000);
    };
    hq1->addFault(answerWith(answerFrame(4, 2, 4603, bodyOf(10, 'b')) + bomb(5, 7) + bomb(3, 2) + bomb(4, 2)
                             + answerFrame(3, 1, 4622, bodyOf(10, 'a'))));
    // The class-wide inflate counter is unchanged only if none of the three compressed answers was
    // inflated.
    const quint64 inflatedBefore = HqAnswerAssembler::inflatedBodies();
    ASSERT_TRUE(send(3, 1));
    ASSERT_TRUE(testkit::waitUntil([&] { return !receiver(3).got.isEmpty(); }));
    EXPECT_EQ(receiver(3).got.at(0).reqIndex, 1);
    ASSERT_EQ(receiver(4).got.size(), 1);
    EXPECT_EQ(receiver(4).got.at(0).reqIndex, 2);
    EXPECT_TRUE(receiver(5).got.isEmpty());
    EXPECT_EQ(HqAnswerAssembler::inflatedBodies(), inflatedBefore);

    // A further request for receiver 1 is answered with status 1, showing the dropped answers left
    // the link usable.
    ASSERT_TRUE(send(1, 9));
    ASSERT_TRUE(testkit::waitUntil([&] { return !receiver(1).got.isEmpty(); }));
    EXPECT_EQ(receiver(1).got.at(0).result.resultStat, 1);
    EXPECT_EQ(receiver(3).got.size(), 1);
}

// A server sending an answer that does not inflate a thousand times ahead of
// a request's own answer: the one answer under other indexes that the
// request takes is reported, the copies behind it are dropped uninflated and
// counted in a few debug lines.
TEST_F(WireTest, ARepeatedAnswerThatDoesNotInflateIsReportedABoundedNumberOfTimes)
{
    QByteArray corrupt = fixtureStream();
    corrupt[0] = '\0';
    constexpr int kCopies = 1000;
    // Sends 1000 copies of a non-inflating answer for receiver 4 index 2, followed by A's own
    // answer for receiver 3 index 1.
    hq1->addFault(answerWith(answerFrame(4, 2, 4622, corrupt, 0x10, 60000).repeated(kCopies)
                             + answerFrame(3, 1, 4622, bodyOf(10, 'a'))));
    // Enables qelmar.hq debug output so the drop lines can be counted.
    testkit::LogCapture capture(QStringLiteral("qelmar.hq.debug=true"));
    ASSERT_TRUE(send(3, 1));
    ASSERT_TRUE(testkit::waitUntil([&] { return !receiver(3).got.isEmpty(); }));
    EXPECT_EQ(receiver(3).got.at(0).result.resultStat, 1);
    // Receiver 4 takes one copy, which yields the single warning; the other 999 are only dropped.
    EXPECT_EQ(receiver(4).got.size(), 1);
    EXPECT_EQ(capture.warnings(QStringLiteral("qelmar.hq")).size(), 1);
    // At most three powers of ten among kCopies - 1 consecutive counts.
    EXPECT_LE(capture.texts(QStringLiteral("qelmar.hq"), QtDebugMsg).filter(QStringLiteral("dropped")).size(), 3);
}

} // namespace
