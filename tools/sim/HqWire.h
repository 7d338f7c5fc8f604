/*
 * Encodes and decodes message bodies least significant byte first. HqWriter appends fixed-size
 * values, raw bytes and padded fields to a byte array it owns and grows. HqReader reads values at
 * absolute offsets from a body it holds by reference, so that body must outlive the reader;
 * anything past the end reads as zero or empty instead of failing.
 */
#pragma once

#include <QByteArray>
#include <cstdint>
#include <algorithm>
#include <cstring>

namespace sim {

// Little-endian body writer.
class HqWriter {
public:
    template <typename T>
    HqWriter& put(T value)
    {
        // The value is copied out as raw bytes and reversed only on a big-endian host, so the
        // appended bytes are least significant first on any host: u16(0x1234) appends 0x34 then
        // 0x12.
        char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
#if Q_BYTE_ORDER == Q_BIG_ENDIAN
        std::reverse(raw, raw + sizeof(T));
#endif
        bytes_.append(raw, qsizetype(sizeof(T)));
        return *this;
    }
    HqWriter& u8(uint8_t v) { return put(v); }
    HqWriter& i8(int8_t v) { return put(v); }
    HqWriter& u16(uint16_t v) { return put(v); }
    HqWriter& i16(int16_t v) { return put(v); }
    HqWriter& u32(uint32_t v) { return put(v); }
    HqWriter& i32(int32_t v) { return put(v); }
    // The double is narrowed to float first, so the field is 4 bytes in single precision.
    HqWriter& f32(double v) { return put(float(v)); }
    HqWriter& raw(const QByteArray& b)
    {
        bytes_.append(b);
        return *this;
    }
    // The bytes cut or NUL-padded to exactly width.
    HqWriter& fixed(const QByteArray& b, int width)
    {
        QByteArray field = b.left(width);
        // Cutting comes first, so the pad is never negative: "AB" at width 4 gives "AB\0\0", and a
        // 6-byte value at width 4 keeps its first 4 bytes.
        field.append(QByteArray(width - field.size(), '\0'));
        bytes_.append(field);
        return *this;
    }
    HqWriter& zeros(int n) { return fixed({}, n); }
    const QByteArray& bytes() const { return bytes_; }
    int size() const { return int(bytes_.size()); }

private:
    QByteArray bytes_;
};

// Bounded little-endian reader: a field that does not lie wholly inside the
// body reads as 0.
class HqReader {
public:
    explicit HqReader(const QByteArray& body) : body_(body) {}

    template <typename T>
    T get(int offset) const
    {
        T value{};
        // The sum is taken in qsizetype so a large offset cannot overflow int. For example, a u32
        // at offset 8 of a 10-byte body needs bytes 8 to 11 and reads as 0.
        if (offset < 0 || qsizetype(offset) + qsizetype(sizeof(T)) > body_.size())
            return value;
        std::memcpy(&value, body_.constData() + offset, sizeof(T));
        return value;
    }
    uint8_t u8(int o) const { return get<uint8_t>(o); }
    uint16_t u16(int o) const { return get<uint16_t>(o); }
    int16_t i16(int o) const { return get<int16_t>(o); }
    uint32_t u32(int o) const { return get<uint32_t>(o); }
    int32_t i32(int o) const { return get<int32_t>(o); }
    // The bytes of a field, as far as the body reaches.
    QByteArray bytes(int offset, int width) const
    {
        if (offset < 0 || offset >= body_.size() || width <= 0)
            return {};
        // mid clips at the end, so offset 8 and width 4 in a 10-byte body give 2 bytes.
        return body_.mid(offset, width);
    }
    // A text field up to its first NUL.
    QByteArray text(int offset, int width) const
    {
        const QByteArray b = bytes(offset, width);
        // "AB\0C" gives "AB"; a field without a NUL is returned as far as the body reaches.
        const qsizetype nul = b.indexOf('\0');
        return nul < 0 ? b : b.left(nul);
    }
    int size() const { return int(body_.size()); }

private:
    const QByteArray& body_;
};

} // namespace sim
