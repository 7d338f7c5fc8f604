/*
 * Renders numbers, network addresses, colours, versions and packed dates and times as text in
 * caller buffers through __nsprintf and __nscatprintf, each cut to the given capacity. The public
 * formatters mostly return the buffer itself; the anonymous helpers share the integer,
 * floating-point and empty-result paths. IP formatting treats a 16-byte address whose first twelve
 * bytes are zero as IPv4, and the prefix formatters derive the prefix length from the mask bytes.
 */
#include "base/Formatters.h"

#include "base/Print.h"
#include "base/TextCodecs.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace nuvbase {

namespace {

const uint8_t kIPv4Loopback[4] = {127, 0, 0, 1};

bool isIPv6LoopbackBytes(const uint8_t* bytes)
{
    static const uint8_t kLoopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    return std::memcmp(bytes, kLoopback, 16) == 0;
}

bool firstTwelveZero(const uint8_t* bytes)
{
    return std::all_of(bytes, bytes + 12, [](uint8_t byte) { return byte == 0; });
}

// Null input still yields an empty string when there is a usable buffer; with no buffer or no
// room, nothing is written.
char* emptied(char* output, int32_t capacity)
{
    if (output && capacity > 0)
        output[0] = '\0';
    return output;
}

char* signedInteger(int64_t value, char* output, int32_t capacity, int32_t sign)
{
    // With sign set, "+%lld" puts a plus sign on positive values and zero.
    __nsprintf(output, capacity, sign ? "+%lld" : "%lld", static_cast<long long>(value));
    return output;
}

char* floating(double value, int32_t decimals, char* output, int32_t capacity, int32_t sign)
{
    // A double's decimal expansion ends within 1,074 places: a larger
    // precision only adds zeros, and asks printf for a huge buffer.
    decimals = std::clamp(decimals, 0, std::max(capacity, 1100));
    char format[260];
    // Builds the real format first, e.g. decimals 3 and sign set give "%+.3f", so the precision
    // can come from a variable.
    __nsprintf(format, sizeof format, sign ? "%%+.%df" : "%%.%df", decimals);
    __nsprintf(output, capacity, format, value);
    return output;
}

// Prefix length of a mask's bytes.
int32_t prefixLength(const uint8_t* mask, size_t count)
{
    int32_t length = 0;
    // Counts bits up to the first zero byte: 255,255,240,0 gives 8 + 8 + (8 - countr_zero(240) =
    // 4) = 20.
    for (size_t i = 0; i < count && mask[i] != 0; ++i)
        length += mask[i] == 255 ? 8 : 8 - std::countr_zero(mask[i]);
    return length;
}

} // namespace

char* FormatFourBytes(const uint8_t* bytes, char* output, int32_t capacity)
{
    if (!bytes)
        return emptied(output, capacity);
    __nsprintf(output, capacity, "%d,%d,%d,%d", bytes[0], bytes[1], bytes[2], bytes[3]);
    return output;
}

char* FormatIPv4(const uint8_t* bytes, char* output, int32_t capacity)
{
    if (!bytes)
        return emptied(output, capacity);
    __nsprintf(output, capacity, "%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
    return output;
}

char* FormatDate(uint32_t date, char* output, int32_t capacity)
{
    // The date is packed as decimal digits: 10203 gives "0001-02-03".
    __nsprintf(output, capacity, "%04u-%02u-%02u", date / 10000, date % 10000 / 100, date % 100);
    return output;
}

char* FormatTime(uint32_t time, char* output, int32_t capacity)
{
    // Packed the same way: 123456 gives "12:34:56".
    __nsprintf(output, capacity, "%02u:%02u:%02u", time / 10000, time % 10000 / 100, time % 100);
    return output;
}

char* FormatPoint(int32_t x, int32_t y, char* output, int32_t capacity)
{
    __nsprintf(output, capacity, "%d,%d", x, y);
    return output;
}

char* FormatRect(int32_t left, int32_t top, int32_t right, int32_t bottom, char* output, int32_t capacity)
{
    __nsprintf(output, capacity, "%d,%d,%d,%d", left, right, top, bottom);
    return output;
}

char* FormatColor(uint32_t color, char* output, int32_t capacity)
{
    // Red is the low byte; the text is alpha then red, green, blue. For example, 0x00332211 gives
    // "112233" and 0x80332211 gives "80112233".
    const unsigned red = color & 0xFF;
    const unsigned green = color >> 8 & 0xFF;
    const unsigned blue = color >> 16 & 0xFF;
    const unsigned alpha = color >> 24;
    if (alpha)
        __nsprintf(output, capacity, "%02X%02X%02X%02X", alpha, red, green, blue);
    else
        __nsprintf(output, capacity, "%02X%02X%02X", red, green, blue);
    return output;
}

char* FormatBool(uint32_t flag, char* output, int32_t capacity)
{
    __nsprintf(output, capacity, "%s", flag ? "YES" : "NO");
    return output;
}

char* FormatHex(uint32_t value, char* output, int32_t capacity)
{
    __nsprintf(output, capacity, "0X%X", value);
    return output;
}

char* FormatDouble(double value, int32_t decimals, char* output, int32_t capacity, int32_t sign)
{
    return floating(value, decimals, output, capacity, sign);
}

char* FormatFloat(float value, int32_t decimals, char* output, int32_t capacity, int32_t sign)
{
    return floating(double(value), decimals, output, capacity, sign);
}

char* FormatShort(int16_t value, char* output, int32_t capacity, int32_t sign)
{
    return signedInteger(value, output, capacity, sign);
}

char* FormatInt(int32_t value, char* output, int32_t capacity, int32_t sign)
{
    return signedInteger(value, output, capacity, sign);
}

char* FormatInt64(int64_t value, char* output, int32_t capacity, int32_t sign)
{
    if (sign)
        return signedInteger(value, output, capacity, sign);
    __nsprintf(output, capacity, "%llu", static_cast<unsigned long long>(value));
    return output;
}

char* FormatChar(int8_t value, char* output, int32_t capacity, int32_t sign)
{
    return signedInteger(value, output, capacity, sign);
}

char* FormatUShort(uint16_t value, char* output, int32_t capacity)
{
    __nsprintf(output, capacity, "%u", unsigned(value));
    return output;
}

char* FormatULong(uint32_t value, char* output, int32_t capacity)
{
    __nsprintf(output, capacity, "%u", value);
    return output;
}

char* FormatByte(uint8_t value, char* output, int32_t capacity)
{
    __nsprintf(output, capacity, "%u", unsigned(value));
    return output;
}

char* FormatLong(int32_t value, char* output, int32_t capacity) { return signedInteger(value, output, capacity, 0); }

int32_t FormatVersion(uint16_t majorMinor, uint16_t build, char* output, int32_t capacity)
{
    // The high byte is major, the low byte is the two-digit minor: 0x0203 with build 45 gives
    // "2.03.45". Returns whatever __nsprintf returns.
    return __nsprintf(output, capacity, "%d.%02d.%d", majorMinor >> 8, majorMinor & 0xFF, int(build));
}

int32_t FormatPackedVersion(uint32_t version, char* output, int32_t capacity)
{
    // The low half is majorMinor and the high half is the build, so 0x002D0203 gives "2.03.45".
    return FormatVersion(uint16_t(version & 0xFFFF), uint16_t(version >> 16), output, capacity);
}

char* FormatMacAddress(HardwareAddress address, char* output, int32_t capacity)
{
    // Room for twelve hex characters from the six bytes plus the terminator.
    char digits[13];
    BytesToHex(address.bytes, 6, digits, sizeof digits);
    __nsprintf(output, capacity, "%s", digits);
    return output;
}

char* FormatIPAddress(const uint8_t* address, char* output, int32_t capacity)
{
    if (!address)
        return emptied(output, capacity);
    if (firstTwelveZero(address))
        return FormatIPv4(isIPv6LoopbackBytes(address) ? kIPv4Loopback : address + 12, output, capacity);

    unsigned groups[8];
    for (size_t i = 0; i < 8; ++i)
        groups[i] = unsigned(address[2 * i]) << 8 | address[2 * i + 1];
    // runStart stays 8 when no group is zero, so nothing is folded. The strict ">" keeps the first
    // of equally long runs.
    size_t runStart = 8;
    size_t runLength = 0;
    for (size_t i = 0; i < 8; ++i) {
        size_t length = 0;
        while (i + length < 8 && groups[i + length] == 0)
            ++length;
        if (length > runLength) {
            runStart = i;
            runLength = length;
        }
    }
    char text[48] = {};
    for (size_t i = 0; i < 8; ++i) {
        // The run is written as one ":" because the next group supplies its own leading ":". For
        // example, 2001:db8:0:0:0:0:0:1 gives "2001:db8" then ":" then ":1", which reads
        // "2001:db8::1". A run at the start gives "::x".
        if (i == runStart) {
            __nscatprintf(text, sizeof text, ":");
            i += runLength - 1;
            // A run that reaches the last group has no following group, so a second ":" closes it
            // as "x::".
            if (i == 7)
                __nscatprintf(text, sizeof text, ":");
            continue;
        }
        __nscatprintf(text, sizeof text, i == 0 ? "%x" : ":%x", groups[i]);
    }
    __nsprintf(output, capacity, "%s", text);
    return output;
}

const char* FormatHex16(IPv6Address bytes, char* output, int32_t capacity)
{
    // Needs 32 hex characters plus the terminator. A smaller buffer gets nothing and the call
    // returns a literal empty string, not output.
    if (!output || capacity < 33)
        return "";
    BytesToHex(bytes.bytes, 16, output, capacity);
    return output;
}

char* FormatSixteenBytes(const uint8_t* bytes, char* output, int32_t capacity)
{
    // Emptied first because every byte is appended with __nscatprintf.
    emptied(output, capacity);
    if (!bytes)
        return output;
    for (size_t i = 0; i < 16; ++i)
        __nscatprintf(output, capacity, i == 0 ? "%d" : ",%d", bytes[i]);
    return output;
}

char* FormatIPv4Prefix(const uint8_t* address, const uint8_t* mask, char* output, int32_t capacity)
{
    if (!address || !mask)
        return emptied(output, capacity);
    __nsprintf(output, capacity, "%d.%d.%d.%d/%d", address[0], address[1], address[2], address[3],
               prefixLength(mask, 4));
    return output;
}

char* FormatIPPrefix(const uint8_t* address, const uint8_t* mask, char* output, int32_t capacity)
{
    if (!address || !mask)
        return emptied(output, capacity);
    // A true IPv6 address is printed with its prefix counted over all sixteen mask bytes.
    if (!firstTwelveZero(address)) {
        char text[48];
        FormatIPAddress(address, text, sizeof text);
        __nsprintf(output, capacity, "%s/%d", text, prefixLength(mask, 16));
        return output;
    }
    static const uint8_t kNoMask[4] = {0, 0, 0, 0};
    const uint8_t* ipv4 = isIPv6LoopbackBytes(address) ? kIPv4Loopback : address + 12;
    const uint8_t* ipv4Mask = kNoMask;
    // Only a mask whose first twelve bytes are zero supplies the IPv4 mask from its last four
    // bytes. Any other mask stays all zero, giving "/0".
    if (firstTwelveZero(mask))
        ipv4Mask = isIPv6LoopbackBytes(mask) ? kIPv4Loopback : mask + 12;
    return FormatIPv4Prefix(ipv4, ipv4Mask, output, capacity);
}

} // namespace nuvbase
