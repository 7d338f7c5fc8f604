#pragma once

#include "Classes/state/MarketRecords.h"
#include "Classes/state/NuvBytes.h"
#include "Classes/state/RequestRecords.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <cstdint>
#include <type_traits>

// Helpers of the market request builders and answer readers: little-endian
// bodies, bounded reads of an answer body and the text fields.
namespace hqbody {

// Answer fields are counted from the end of the 16-byte answer header.
constexpr qsizetype kAnswerHeader = 16;

// Bounded reads of one answer's body: a field that does not lie wholly
// inside the body reads as 0, a byte range is cut to what the body holds.
class Reader {
public:
    explicit Reader(const state::HqResultData& answer) : data_(answer.resultData) {}
    explicit Reader(const QByteArray& answer) : data_(answer) {}

    template <typename T>
    T at(qsizetype offset) const
    {
        static_assert(std::is_arithmetic_v<T>);
        T value{};
        if (offset >= 0)
            state::getNuvBytes(data_, &value, uint64_t(kAnswerHeader + offset), sizeof(T));
        if constexpr (std::is_integral_v<T>)
            return qFromLittleEndian(value);
        else
            return value;  // the wire's floats are little-endian IEEE, as is every host we build for
    }
    // The bytes from offset on that the body holds, at most length.
    qsizetype available(qsizetype offset, qsizetype length) const
    {
        const qsizetype room = data_.size() - kAnswerHeader - offset;
        return offset < 0 || room <= 0 || length <= 0 ? 0 : std::min(room, length);
    }
    const char* pointer(qsizetype offset) const { return data_.constData() + kAnswerHeader + offset; }
    // Records of size bytes from offset that lie wholly inside the body, at most count.
    int wholeRecords(qsizetype offset, int count, qsizetype size) const
    {
        if (count <= 0)
            return 0;
        return int(std::min<qsizetype>(count, available(offset, qsizetype(count) * size) / size));
    }

private:
    const QByteArray& data_;
};

// The records that charts (4606-4608, 4613) and combined data (4617) share:
// a K-line bar, a minute point and a tick, each read whole from at.
constexpr qsizetype kBarRecord = 32;
constexpr qsizetype kMinuteRecord = 14;
constexpr qsizetype kTickRecord = 12;
// Inline: the readers call them once per record of long lists.
inline state::Analyse_Unit readBar(const Reader& body, qsizetype at)
{
    state::Analyse_Unit bar;
    bar.date = body.at<int32_t>(at);
    bar.time = body.at<int32_t>(at + 4);
    bar.openp = body.at<float>(at + 8);
    bar.highp = body.at<float>(at + 12);
    bar.lowp = body.at<float>(at + 16);
    bar.closep = body.at<float>(at + 20);
    bar.amount = body.at<float>(at + 24);
    bar.volumn = body.at<int32_t>(at + 28);
    return bar;
}
// The wire's fields only; the percent change is the reader's to fill.
inline state::Minute_Unit readMinute(const Reader& body, qsizetype at)
{
    state::Minute_Unit m;
    m.minute = body.at<int16_t>(at);
    m.now = body.at<float>(at + 2);
    m.average = body.at<float>(at + 6);
    m.nowvol = body.at<int32_t>(at + 10);
    return m;
}
inline state::TickInfo readTick(const Reader& body, qsizetype at)
{
    state::TickInfo tick;
    tick.minute = body.at<int16_t>(at);
    tick.nowPrice = body.at<float>(at + 2);
    tick.nowVol = body.at<int32_t>(at + 6);
    tick.inOutFlag = body.at<int16_t>(at + 10);
    return tick;
}

// A request body under construction.
class Writer {
public:
    explicit Writer(qsizetype reserve = 16) { bytes_.reserve(reserve); }
    Writer& u8(uint8_t v) { bytes_.append(char(v)); return *this; }
    Writer& u16(uint32_t v) { return put(uint16_t(v)); }
    Writer& u32(uint32_t v) { return put(v); }
    Writer& raw(const QByteArray& b) { bytes_.append(b); return *this; }
    // The bytes and NULs up to width; longer bytes are the caller's to cut.
    Writer& field(const QByteArray& b, qsizetype width)
    {
        bytes_.append(b.left(width));
        bytes_.append(width - std::min(width, b.size()), '\0');
        return *this;
    }
    QByteArray bytes() const { return bytes_; }

private:
    template <typename T>
    Writer& put(T v)
    {
        char le[sizeof(T)];
        qToLittleEndian(v, le);
        bytes_.append(le, sizeof(T));
        return *this;
    }
    QByteArray bytes_;
};

// The UTF-8 form of text, cut at a character boundary to at most limit bytes.
QByteArray utf8Within(const QString& text, qsizetype limit);
// A code field: strict UTF-8; bytes that are not valid text give "(null)".
QString codeText(const char* data, qsizetype length);
// A GB 18030 field decoded strictly; a field that does not decode gives "".
QString gbText(const char* data, qsizetype length);
// The length of a field's bytes before its first NUL.
qsizetype beforeNul(const char* data, qsizetype length);

} // namespace hqbody
