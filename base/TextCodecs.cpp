#include "base/TextCodecs.h"

#include "base/RandomSource.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace nuvbase {

namespace {

constexpr char kUpperHexDigits[] = "0123456789ABCDEF";
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kRandomAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

bool isAsciiAlnum(unsigned char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }

bool isHexDigitChar(unsigned char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }

uint8_t hexPairValue(const char* pair)
{
    return uint8_t((uint32_t(HexDigitValue(uint8_t(pair[0]))) << 4) + uint32_t(HexDigitValue(uint8_t(pair[1]))));
}

int base64Value(unsigned char c)
{
    static const std::array<int8_t, 256> table = [] {
        std::array<int8_t, 256> values{};
        values.fill(-1);
        for (int i = 0; i < 64; ++i)
            values[uint8_t(kBase64Alphabet[i])] = int8_t(i);
        return values;
    }();
    return table[c];
}

// The percent decoder over any read and write positions; the write position
// never passes the read position, so source and output may be one text.
int32_t percentDecode(const char* source, char* output, int64_t capacity)
{
    int64_t write = 0;
    for (const char* read = source; *read;) {
        if (write >= capacity)
            return -1;
        if (read[0] == '%' && isHexDigitChar(uint8_t(read[1])) && isHexDigitChar(uint8_t(read[2]))) {
            output[write++] = char(hexPairValue(read + 1));
            read += 3;
        } else {
            output[write++] = *read++;
        }
    }
    if (write >= capacity)
        return -1;
    output[write] = '\0';
    return int32_t(write);
}

} // namespace

int32_t UrlEncode(const char* source, char* output, int32_t capacity)
{
    if (!output || capacity < 1)
        return -1;
    int32_t write = 0;
    for (const char* read = source ? source : ""; *read; ++read) {
        const auto byte = uint8_t(*read);
        if (isAsciiAlnum(byte)) {
            if (write >= capacity)
                return -1;
            output[write++] = char(byte);
        } else {
            if (int64_t(write) + 2 >= capacity)
                return -1;
            output[write++] = '%';
            output[write++] = kUpperHexDigits[byte >> 4];
            output[write++] = kUpperHexDigits[byte & 0x0F];
        }
    }
    if (write >= capacity)
        return -1;
    output[write] = '\0';
    return write;
}

int32_t UrlDecode(const char* source, char* output, int32_t capacity)
{
    if (!output || capacity < 1)
        return -1;
    return percentDecode(source ? source : "", output, capacity);
}

char* UrlDecodeInPlace(char* text)
{
    if (text)
        percentDecode(text, text, int64_t(strlen(text)) + 1);
    return text;
}

int32_t Base64Encode(const void* source, int32_t length, char* output, int32_t capacity)
{
    if (capacity < 0)
        return -1;
    if (capacity == 0 || !output)
        return 0;
    std::memset(output, 0, size_t(capacity));
    if (!source)
        return 0;
    const auto* bytes = static_cast<const uint8_t*>(source);
    const size_t count = length < 0 ? strlen(static_cast<const char*>(source)) : size_t(length);
    int32_t write = 0;
    const auto put = [&](char c) {
        if (write >= capacity)
            return false;
        output[write++] = c;
        return true;
    };
    for (size_t i = 0; i < count; i += 3) {
        const size_t left = std::min<size_t>(3, count - i);
        const uint32_t group = uint32_t(bytes[i]) << 16 | (left > 1 ? uint32_t(bytes[i + 1]) << 8 : 0)
                               | (left > 2 ? uint32_t(bytes[i + 2]) : 0);
        for (size_t k = 0; k <= left; ++k) {
            if (!put(kBase64Alphabet[(group >> (18 - 6 * k)) & 0x3F]))
                return -1;
        }
        for (size_t k = left; k < 3; ++k) {
            if (!put('='))
                return -1;
        }
    }
    if (write >= capacity)
        return -1;
    output[write] = '\0';
    return write;
}

int32_t Base64Decode(const char* source, void* output, int32_t capacity)
{
    if (capacity < 0)
        return -1;
    if (capacity == 0 || !output)
        return 0;
    auto* out = static_cast<uint8_t*>(output);
    std::memset(out, 0, size_t(capacity));
    if (!source)
        return 0;
    uint32_t accumulator = 0;
    int bits = 0;
    int32_t write = 0;
    for (const char* read = source; *read; ++read) {
        const int value = base64Value(uint8_t(*read));
        if (value < 0)
            continue;
        accumulator = (accumulator << 6 | uint32_t(value)) & 0xFFFFFF;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            if (write >= capacity)
                return -1;
            out[write++] = uint8_t(accumulator >> bits);
        }
    }
    if (write >= capacity)
        return -1;
    out[write] = 0;
    return write;
}

int32_t Base64DecodeString(const char* source, void* output, int32_t capacity)
{
    const int32_t decoded = Base64Decode(source, output, capacity);
    if (decoded >= 0 && decoded < capacity)
        static_cast<char*>(output)[decoded] = '\0';
    return decoded;
}

const char* BytesToHex(const void* source, uint32_t count, char* output, int32_t capacity)
{
    if (output && capacity > 0)
        output[0] = '\0';
    if (!output || (count > 0 && !source) || 2 * uint64_t(count) + 1 > uint64_t(std::max(capacity, 0)))
        return "";
    const auto* bytes = static_cast<const uint8_t*>(source);
    for (uint32_t i = 0; i < count; ++i) {
        output[2 * i] = kUpperHexDigits[bytes[i] >> 4];
        output[2 * i + 1] = kUpperHexDigits[bytes[i] & 0x0F];
    }
    output[2 * uint64_t(count)] = '\0';
    return output;
}

int32_t HexToBytes(const char* hex, uint32_t count, void* output, uint32_t capacity)
{
    if (!hex || !output || count % 2 != 0 || count / 2 > capacity)
        return 0;
    auto* out = static_cast<uint8_t*>(output);
    for (uint32_t i = 0; i < count / 2; ++i)
        out[i] = hexPairValue(hex + 2 * i);
    return int32_t(count / 2);
}

uint32_t HexToUInt(const char* hex, uint32_t count)
{
    if (!hex || count == 0)
        return 0;
    uint32_t value = 0;
    uint32_t at = 0;
    if (count % 2 != 0)
        value = uint32_t(HexDigitValue(uint8_t(hex[at++])));
    for (; at < count; at += 2)
        value = value * 256 + hexPairValue(hex + at);
    return value;
}

int32_t HexStringToBytes(const char* text, void* output, uint32_t capacity)
{
    return text ? HexToBytes(text, uint32_t(strlen(text)), output, capacity) : 0;
}

int32_t HexDigitValue(unsigned char c)
{
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')
        return (c | 0x20) - 'a' + 10;
    return int32_t(c) - '0';
}

void ParseMacAddress(uint8_t* output, const char* text)
{
    if (!output)
        return;
    std::memset(output, 0, 6);
    if (!text)
        return;
    const size_t length = strlen(text);
    if (length != 17 && length != 12)
        return;
    const size_t step = length == 17 ? 3 : 2;
    for (size_t i = 0; i < 6; ++i)
        output[i] = hexPairValue(text + i * step);
}

void ParseHex16(uint8_t* output, const char* text)
{
    if (!output)
        return;
    std::memset(output, 0, 16);
    if (text && strlen(text) == 32)
        HexToBytes(text, 32, output, 16);
}

void MakeRandomString(char* output, int32_t count)
{
    if (!output || count < 0)
        return;
    // One random byte per character; bytes 248-255 are skipped so that every
    // character is equally likely (248 = 4 x 62).
    std::array<uint8_t, 256> drawn;
    int32_t written = 0;
    while (written < count) {
        const size_t wanted = std::min<size_t>(drawn.size(), size_t(count - written));
        RandomSource::Fill(drawn.data(), wanted);
        for (size_t i = 0; i < wanted; ++i) {
            if (drawn[i] < 248)
                output[written++] = kRandomAlphabet[drawn[i] % 62];
        }
    }
    output[count] = '\0';
    explicit_bzero(drawn.data(), drawn.size());
}

} // namespace nuvbase
