// A line held in steps of any size reads as its bytes whole: blocks end at a
// character's end whatever the steps, its fields read a block at a time are
// those of the whole text, and what is taken before the line ends leaves a
// character not yet whole (or a last CR) held.
#include "Classes/trade/AnswerFields.h"
#include "Classes/trade/HeldLine.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Latin, two-byte Han and four-byte supplementary characters in turn, with
// "|" between fields of several lengths and a "|" that is the second byte of
// a two-byte character (0x81 0x7C), longer than several blocks.
QByteArray mixedLine()
{
    QByteArray line;
    for (int field = 0; line.size() < 5 * HeldLine::kBlockLength; ++field) {
        line += QByteArray(field % 11, 'a');
        line += platform::TextCodec::encodeGb18030(u"浦𠮷"_qs.repeated(field % 5));
        if (field % 7 == 0)
            line += "\x81\x7C";
        line += QByteArray::number(field) + '|';
    }
    return line + "tail";
}

// For each length of the line's start, how many bytes at its end begin a
// character not yet whole.
std::vector<int> openAtEnds(QByteArrayView line)
{
    std::vector<int> open(size_t(line.size()) + 1, 0);
    qsizetype at = 0;
    while (at < line.size()) {
        const auto lead = uint8_t(line[at]);
        qsizetype length = 1;
        if (lead >= 0x81 && lead <= 0xFE)
            length = at + 1 < line.size() && uint8_t(line[at + 1]) >= 0x30 && uint8_t(line[at + 1]) <= 0x39 ? 4 : 2;
        for (qsizetype in = 1; in < length && at + in <= line.size(); ++in)
            open[size_t(at + in)] = int(in);
        at += length;
    }
    return open;
}

void holdInSteps(HeldLine& held, QByteArrayView line, qsizetype step)
{
    const std::vector<int> open = openAtEnds(line);
    for (qsizetype at = 0; at < line.size(); at += step) {
        const QByteArrayView bytes = line.sliced(at, std::min(step, line.size() - at));
        held.append(bytes, open[size_t(at + bytes.size())]);
    }
}

constexpr qsizetype kSteps[] = {1, 3, 7, 4096, HeldLine::kBlockLength - 1, HeldLine::kBlockLength,
                                HeldLine::kBlockLength + 5, 256 * 1024};

// Decoded whole, or read a field at a time as a block at a time is decoded.
TEST(HeldLine, ALineHeldInStepsOfAnySizeReadsAsItsBytesWhole)
{
    const QByteArray line = mixedLine();
    const QString whole = *platform::TextCodec::decodeGb18030(line);
    for (const qsizetype step : kSteps) {
        SCOPED_TRACE(step);
        HeldLine held;
        holdInSteps(held, line, step);
        EXPECT_EQ(held.size(), line.size());
        EXPECT_EQ(held.takeText(), whole);
        EXPECT_TRUE(held.isEmpty());

        holdInSteps(held, line, step);
        AnswerFields expected(whole);
        AnswerFields fields(held, expected.expectedCount());
        QStringView field;
        QStringView expectedField;
        qsizetype count = 0;
        while (expected.next(expectedField)) {
            ASSERT_TRUE(fields.next(field)) << count;
            ASSERT_EQ(field, expectedField) << count;
            ++count;
        }
        EXPECT_FALSE(fields.next(field));
        EXPECT_EQ(fields.rest(), u"tail");
        EXPECT_FALSE(fields.failed());
        EXPECT_TRUE(held.isEmpty());
    }
}

TEST(HeldLine, WholeCharactersTakenAsTheyComeJoinToTheWholeText)
{
    const QByteArray line = mixedLine() + "\r";
    const QString whole = *platform::TextCodec::decodeGb18030(line);
    for (const qsizetype step : kSteps) {
        SCOPED_TRACE(step);
        const std::vector<int> opens = openAtEnds(line);
        HeldLine held;
        QString taken;
        for (qsizetype at = 0; at < line.size(); at += step) {
            const QByteArrayView bytes = QByteArrayView(line).sliced(at, std::min(step, line.size() - at));
            const int open = opens[size_t(at + bytes.size())];
            held.append(bytes, open);
            const std::optional<QString> text = held.takeWholeCharacters();
            ASSERT_TRUE(text);
            taken += *text;
            // What stays is the character not yet whole, or the CR that a LF may follow.
            EXPECT_EQ(held.size(), open > 0 ? open : held.endsWith('\r') ? 1 : 0);
        }
        taken += held.takeText().value();
        EXPECT_EQ(taken, whole);
    }
}

TEST(HeldLine, BytesThatAreNoGb18030DecodeToNothing)
{
    const QByteArray line = mixedLine();
    const struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"a byte that starts no character in the first block", "ab\x80" + line},
        {"one in the last block", line + "\xFF"},
        {"a character cut at the end", line + "\x81"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const qsizetype step : {qsizetype(5), HeldLine::kBlockLength}) {
            HeldLine held;
            holdInSteps(held, c.bytes, step);
            EXPECT_FALSE(held.takeText());
            EXPECT_TRUE(held.isEmpty());

            // Its fields end where the bytes stop decoding.
            holdInSteps(held, c.bytes, step);
            AnswerFields fields(held, c.bytes.count('|'));
            for (QStringView field; fields.next(field);) {
            }
            EXPECT_TRUE(fields.failed());
            EXPECT_TRUE(held.isEmpty());
        }
    }
}

} // namespace
