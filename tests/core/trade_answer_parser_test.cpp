#include "Classes/trade/BodyKey.h"
#include "Classes/trade/TradeAnswerParser.h"
#include "tests/core/trade_account.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FakeTextMeasurer.h"
#include "tools/sim/SimBodyCipher.h"
#include "tools/sim/TradeSimAnswer.h"

#include <QList>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// A table of rows by columns whose cells name their place after a kerned
// pair; the last row's cells are the widest.
QByteArray tableText(int rows, int columns)
{
    QByteArray text = "0\r\n";
    for (int c = 0; c < columns; ++c)
        text += QByteArray::number(120 + c) + "|C" + QByteArray::number(c) + "|1|";
    text += "\r\n";
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            text += "AV" + QByteArray::number(r) + (r == rows - 1 ? "-widest" : "") + "x" + QByteArray::number(c) + "|";
        text += "\r\n";
    }
    return text;
}

// The answer as the assembler hands it over: compressed, then enciphered.
TradeAnswerAssembler::Answer answerOf(const QByteArray& text, uint16_t reqIndex)
{
    const QByteArray compressed = sim::TradeSimAnswer::zlibCompress(text);
    TradeAnswerAssembler::Answer answer;
    answer.packet = sim::TradeSimAnswer::encodeHead({reqIndex, 1, 0}, true, true)
        + sim::SimBodyCipher(tradeaccount::kPassPhrase).encrypt(BodyPadded(compressed));
    answer.rawLength = text.size();
    answer.compressLength = compressed.size();
    return answer;
}

// What a test compares of two answers.
struct Read {
    bool success;
    int rows;
    QList<QStringList> cells;
    QList<int> widths;
    bool operator==(const Read&) const = default;
};

Read readOf(const ParseRecv& answer)
{
    Read read{answer.bsucflag, answer.nrownum, answer.sData, {}};
    for (const RecvField& column : answer.sFieldColstr)
        read.widths << column.maxwidth;
    return read;
}

// Short answers are handed back at once; long ones on a later turn, read as
// the answer object reads them on the spot, widths included.
TEST(TradeAnswerParser, EveryAnswerIsReadAsTheAnswerObjectReadsItLongOnesOnALaterTurn)
{
    const testkit::FakeTextMeasurer measurer(10.7);
    const BodyKey key(tradeaccount::kPassPhrase);
    const struct Row {
        const char* name;
        int rows;
        bool atOnce;
    } rows[] = {{"a page", 20, true}, {"a long list", 5000, false}};
    TradeAnswerParser parser;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TradeAnswerAssembler::Answer received = answerOf(tableText(row.rows, 6), 1001);
        ASSERT_EQ(received.rawLength <= TradeAnswerParser::kReadAtOnce, row.atOnce);
        ParseRecv expected;
        expected.rawlen = int(received.rawLength);
        expected.nreqindex = 1001;
        expected.parseit(received.packet, key);
        ASSERT_EQ(expected.nrownum, row.rows);

        std::optional<Read> handed;
        parser.start(received, 1001, key, [&](ParseRecv& answer) { handed = readOf(answer); });
        EXPECT_EQ(handed.has_value(), row.atOnce);
        EXPECT_EQ(parser.busy(), !row.atOnce);
        ASSERT_TRUE(testkit::waitUntil([&] { return handed.has_value(); }));
        EXPECT_FALSE(parser.busy());
        EXPECT_TRUE(*handed == readOf(expected));
        EXPECT_GT(handed->widths.first(), 0);
    }
}

// A long answer's widths are measured on the worker, by the kind of measurer
// this thread has, nothing of them here, and come out as this thread measures
// them; a short one's are measured here. A login answer's cells are measured
// nowhere.
TEST(TradeAnswerParser, ALongAnswerIsMeasuredOnTheWorkerAsThisThreadMeasuresIt)
{
    const BodyKey key(tradeaccount::kPassPhrase);
    const struct Row {
        const char* name;
        int rows;
        int16_t reqIndex;
        bool measuredHere;
    } rows[] = {{"a page", 20, 1001, true},
                {"a long list", 5000, 1001, false},
                {"a long login answer", 5000, 1, false}};
    TradeAnswerParser parser;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TradeAnswerAssembler::Answer received = answerOf(tableText(row.rows, 6), uint16_t(row.reqIndex));
        ParseRecv expected;
        expected.rawlen = int(received.rawLength);
        expected.nreqindex = row.reqIndex;
        {
            const testkit::FakeTextMeasurer measurer(10.7, 4.5);
            expected.parseit(received.packet, key);
        }
        ASSERT_EQ(expected.nrownum, row.rows);

        const testkit::FakeTextMeasurer measurer(10.7, 4.5);
        std::optional<Read> handed;
        parser.start(received, row.reqIndex, key, [&](ParseRecv& answer) { handed = readOf(answer); });
        ASSERT_TRUE(testkit::waitUntil([&] { return handed.has_value(); }));
        EXPECT_TRUE(*handed == readOf(expected));
        const QList<QThread*> threads = measurer.threads();
        ASSERT_EQ(threads.size(), 1);
        EXPECT_EQ(threads.first() == QThread::currentThread(), row.measuredHere);
    }
}

// The worker reads in order: once the second answer is back, the first,
// cancelled, has had its turn and was not handed back.
TEST(TradeAnswerParser, ACancelledAnswerIsNeverHandedBack)
{
    const BodyKey key(tradeaccount::kPassPhrase);
    TradeAnswerParser parser;
    QList<int> handedRows;
    const auto note = [&](ParseRecv& answer) { handedRows << answer.nrownum; };
    parser.start(answerOf(tableText(4000, 6), 1001), 1001, key, note);
    parser.cancel();
    EXPECT_FALSE(parser.busy());
    parser.start(answerOf(tableText(4001, 6), 1002), 1002, key, note);
    ASSERT_TRUE(testkit::waitUntil([&] { return !handedRows.isEmpty(); }));
    testkit::settle(20);
    EXPECT_EQ(handedRows, QList<int>{4001});
}

// A parser that goes while an answer is read waits for it and hands nothing back.
TEST(TradeAnswerParser, APendingAnswerGoesWithItsParser)
{
    const BodyKey key(tradeaccount::kPassPhrase);
    int handed = 0;
    {
        TradeAnswerParser parser;
        parser.start(answerOf(tableText(4000, 6), 1001), 1001, key, [&](ParseRecv&) { ++handed; });
    }
    testkit::settle(20);
    EXPECT_EQ(handed, 0);
}

} // namespace
