// The raw deflate and inflate wrappers beside InflateAuto.
#include "Classes/trade/InflateAuto.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <QByteArray>
#include <random>

namespace {

// A view over the array's own bytes without a copy; its length is the array's size.
std::span<const uint8_t> bytes(const QByteArray& data)
{
    return {reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size())};
}

// data() on a non-const array detaches it if shared, so the wrappers write into this array's
// storage.
std::span<uint8_t> bytes(QByteArray& data)
{
    return {reinterpret_cast<uint8_t*>(data.data()), size_t(data.size())};
}

// Repetitive rows cut to exactly 65536 bytes, which deflate far below their size.
QByteArray text64k()
{
    QByteArray text;
    for (int row = 0; text.size() < 64 * 1024; ++row)
        text += "600000|浦发银行|" + QByteArray::number(row * 37 % 1000) + "|10.50|\r\n";
    return text.left(64 * 1024);
}

// The fixed seed gives the same bytes on every run, and char() keeps the low byte of each 32-bit
// draw. These bytes barely compress, so the raw stream can exceed the input.
QByteArray random64k()
{
    std::mt19937 random(35);
    QByteArray data(64 * 1024, '\0');
    for (char& b : data)
        b = char(random());
    return data;
}

// Raw deflate with room to spare; fails the test when it does not fit.
QByteArray deflated(const QByteArray& input)
{
    // compressBound sizes zlib's wrapped format, six bytes longer than the raw stream, which
    // leaves room; DeflateRaw returns 0 when it fits.
    QByteArray out(qsizetype(compressBound(uLong(input.size()))), '\0');
    size_t produced = 0;
    EXPECT_EQ(DeflateRaw(bytes(input), bytes(out), &produced), 0);
    return out.left(qsizetype(produced));
}

// The same data in zlib's own format: header, raw stream, Adler-32.
QByteArray zlibStream(const QByteArray& input)
{
    // compress2 shrinks length to the bytes actually written.
    uLongf length = compressBound(uLong(input.size()));
    QByteArray out(qsizetype(length), '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &length,
                        reinterpret_cast<const Bytef*>(input.constData()), uLong(input.size()), Z_DEFAULT_COMPRESSION),
              Z_OK);
    return out.left(qsizetype(length));
}

struct Input {
    const char* name;
    QByteArray data;
};

const Input kInputs[] = {
    {"empty", QByteArray()},
    {"one byte", QByteArray("x")},
    {"64 KiB of text", text64k()},
    {"64 KiB incompressible", random64k()},
};

TEST(TradeZlibWrappers, RawDeflateThenRawInflateGivesTheInputBack)
{
    for (const Input& input : kInputs) {
        SCOPED_TRACE(input.name);
        const QByteArray stream = deflated(input.data);
        // Default level, window 15, memory level 8, default strategy: what
        // zlib writes between its header and its check value.
        const QByteArray wrapped = zlibStream(input.data);
        // Without the two header bytes and the four-byte Adler-32 trailer, what remains is exactly
        // the raw stream. DeflateRaw must therefore use these same settings.
        EXPECT_EQ(stream, wrapped.mid(2, wrapped.size() - 6));

        // Sixteen spare bytes, so the empty input still gets a usable buffer.
        QByteArray out(input.data.size() + 16, '\0');
        size_t produced = 0;
        ASSERT_EQ(InflateRaw(bytes(stream), bytes(out), &produced), 0);
        EXPECT_EQ(out.left(qsizetype(produced)), input.data);
    }
}

TEST(TradeZlibWrappers, RawDeflateIntoTooSmallAnOutputReportsTheInputLeft)
{
    const QByteArray input = random64k();
    // The exact raw size, so whole - 1 is the largest capacity that is still too small.
    const size_t whole = deflated(input).size();
    const struct Row {
        size_t capacity;
        int atLeast;
        int atMost;
    } rows[] = {
        {0, int(input.size()), int(input.size())},   // nothing taken in
        {1000, 1, int(input.size())},
        {whole - 1, 1, int(input.size())},
    };
    // On a short output, DeflateRaw returns a positive count up to the whole input size and leaves
    // produced untouched; 12345 shows that it was not written.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.capacity);
        QByteArray out(qsizetype(row.capacity), '\0');
        size_t produced = 12345;
        const int left = DeflateRaw(bytes(input), bytes(out), &produced);
        EXPECT_GE(left, row.atLeast);
        EXPECT_LE(left, row.atMost);
        EXPECT_EQ(produced, 12345u);
    }

    // All of the input taken in, only the stream's end left out: still not 0.
    QByteArray small(2, '\0');
    size_t produced = 0;
    // The result is 1 even though the one input byte was taken in, so any nonzero result must be
    // read as failure.
    EXPECT_EQ(DeflateRaw(bytes(QByteArray("x")), bytes(small), &produced), 1);
}

TEST(TradeZlibWrappers, RawInflateStopsAtTheCapacityWithoutAnError)
{
    const QByteArray input = text64k();
    const QByteArray stream = deflated(input);
    for (const size_t capacity : {size_t(0), size_t(1), size_t(100), size_t(input.size() - 1), size_t(input.size())}) {
        SCOPED_TRACE(capacity);
        QByteArray out(qsizetype(capacity) + 8, '\x55');
        size_t produced = 0;
        // first(capacity) caps the span while eight 0x55 bytes stay past it, and these must come
        // back untouched.
        ASSERT_EQ(InflateRaw(bytes(stream), bytes(out).first(capacity), &produced), 0);
        // A full output is not an error: the result is 0 and produced equals the capacity, even
        // when that is 0.
        EXPECT_EQ(produced, capacity);
        EXPECT_EQ(out.left(qsizetype(capacity)), input.left(qsizetype(capacity)));
        EXPECT_EQ(out.mid(qsizetype(capacity)), QByteArray(8, '\x55'));
    }
}

// Running out of input before the stream ends gives -1 and leaves produced as it was.
TEST(TradeZlibWrappers, RawInflateRefusesWhatIsNotAWholeRawStream)
{
    const QByteArray input = text64k();
    const QByteArray stream = deflated(input);
    const Input rows[] = {
        {"zlib header", zlibStream(input)},
        {"cut short", stream.left(stream.size() / 2)},
        {"empty", QByteArray()},
    };
    for (const Input& row : rows) {
        SCOPED_TRACE(row.name);
        QByteArray out(input.size() + 16, '\0');
        size_t produced = 12345;
        EXPECT_EQ(InflateRaw(bytes(row.data), bytes(out), &produced), -1);
        EXPECT_EQ(produced, 12345u);
    }
}

} // namespace
