/*
 * Checks HqAnswerAssembler against frames built by answerFrame: each row feeds pieces, collects
 * every answer that next() yields before NeedMore, and compares each answer's status, indices,
 * function id and bytes, as well as the bytes still buffered. A complete answer's bytes are its
 * header followed by the body, and for compressed frames the body is inflated. A Bad answer still
 * carries its indices and is consumed whole, so later answers in the same piece can still be read.
 */
#include "Classes/hq/HqAnswerAssembler.h"
#include "tests/core/hq_support.h"
#include "tests/support/SourceFiles.h"

#include <gtest/gtest.h>

using hqcore::answerFrame;

namespace {

using Status = HqAnswerAssembler::Status;

using hqcore::fixtureRaw;

// One next() result, copied out so that the rows can be compared field by field.
struct Taken {
    Status status;
    uint16_t objIndex = 0, reqIndex = 0, funcId = 0;
    QByteArray bytes;
};

// Appends each piece and takes every answer it completes, then the final NeedMore.
QList<Taken> feed(HqAnswerAssembler& assembler, const QList<QByteArray>& pieces)
{
    QList<Taken> out;
    for (const QByteArray& piece : pieces) {
        assembler.append(piece);
        for (;;) {
            HqAnswerAssembler::Answer answer;
            const Status status = assembler.next(answer);
            // NeedMore means no whole answer is left. The rest of the piece stays buffered for the
            // next append.
            if (status == Status::NeedMore)
                break;
            out.append({status, answer.objIndex, answer.reqIndex, answer.funcId, answer.bytes});
        }
    }
    return out;
}

TEST(HqAnswerAssembler, AnswersAreCutAtTheirAnnouncedLengthAndInflated)
{
    const QByteArray raw = fixtureRaw();
    const QByteArray stream = testkit::readSourceFile(QStringLiteral("tests/fixtures/hq/zlib_60000.bin"));
    ASSERT_FALSE(stream.isEmpty());
    QByteArray corrupt = stream;
    // Changing the first byte is enough to make inflating fail, while the frame's lengths still
    // match the bytes.
    corrupt[0] = '\0';
    const QByteArray first = answerFrame(3, 9, 4622, QByteArray(30, 'a'));
    const QByteArray second = answerFrame(4, 2, 4603, QByteArray(12, 'b'));
    // The header announces the stream's length as the body length and 60000 as the raw length with
    // the 0x10 flag. Appending the stream after it completes the frame.
    const QByteArray compressedHeader = answerFrame(3, 9, 4622, {}, 0x10, 60000, int(stream.size()));

    struct Row {
        const char* name;
        QList<QByteArray> pieces;
        QList<Taken> expected;
        // For example, "an answer and 5 bytes of the next" must leave 5 bytes held.
        qsizetype left;  // bytes still held at the end
    };
    const QList<Row> rows = {
        {"header split inside", {first.left(7), first.mid(7, 20), first.mid(27)}, {{Status::Complete, 3, 9, 4622, first}}, 0},
        {"empty body", {answerFrame(3, 9, 4622, {})}, {{Status::Complete, 3, 9, 4622, answerFrame(3, 9, 4622, {})}}, 0},
        {"two answers in one piece", {first + second},
         {{Status::Complete, 3, 9, 4622, first}, {Status::Complete, 4, 2, 4603, second}}, 0},
        {"an answer and 5 bytes of the next", {first + second.left(5)}, {{Status::Complete, 3, 9, 4622, first}}, 5},
        {"compressed", {compressedHeader + stream}, {{Status::Complete, 3, 9, 4622, compressedHeader + raw}}, 0},
        {"raw length one short, then an answer", {answerFrame(3, 9, 4622, stream, 0x10, 59999) + second},
         {{Status::Bad, 3, 9, 4622, {}}, {Status::Complete, 4, 2, 4603, second}}, 0},
        {"raw length one long", {answerFrame(3, 9, 4622, stream, 0x10, 60001)}, {{Status::Bad, 3, 9, 4622, {}}}, 0},
        {"corrupt stream", {answerFrame(5, 1, 4622, corrupt, 0x10, 60000)}, {{Status::Bad, 5, 1, 4622, {}}}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HqAnswerAssembler assembler;
        const QList<Taken> got = feed(assembler, row.pieces);
        ASSERT_EQ(got.size(), row.expected.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got.at(i).status, row.expected.at(i).status) << i;
            EXPECT_EQ(got.at(i).objIndex, row.expected.at(i).objIndex) << i;
            EXPECT_EQ(got.at(i).reqIndex, row.expected.at(i).reqIndex) << i;
            EXPECT_EQ(got.at(i).funcId, row.expected.at(i).funcId) << i;
            EXPECT_TRUE(got.at(i).bytes == row.expected.at(i).bytes) << i;
        }
        EXPECT_EQ(assembler.buffered(), row.left);
    }
}

TEST(HqAnswerAssembler, ClearForgetsAHalfAnswer)
{
    const QByteArray frame = answerFrame(3, 9, 4622, QByteArray(30, 'a'));
    HqAnswerAssembler assembler;
    // Twenty bytes is only part of the header and body. Without clear() they would be read as the
    // start of the frame fed next, and the whole frame would not come back as one answer.
    assembler.append(QByteArrayView(frame).first(20));
    assembler.clear();
    EXPECT_EQ(assembler.buffered(), 0);
    const QList<Taken> got = feed(assembler, {frame});
    ASSERT_EQ(got.size(), 1);
    EXPECT_TRUE(got.first().bytes == frame);
}

} // namespace
