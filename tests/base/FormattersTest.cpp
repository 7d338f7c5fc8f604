/*
 * Checks the nuvbase text formatters against fixed expected strings. Each case runs through a
 * helper that first fills a 64-byte buffer with 'z', so any byte changed at or past the stated
 * capacity shows up as an overrun. The value cases run twice, under the C locale and under a
 * German one, to show that decimal points and separators do not follow the locale. Further tests
 * cover the bounded hex form of sixteen bytes and IPv6 text with zero-run compression, which is
 * also checked against the system's inet_ntop on random addresses. The last test covers address
 * prefixes worked out from a mask.
 */
#include "BaseTestSupport.h"

#include "base/Formatters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using basetest::Address6;

// Runs a formatter on a 64-byte buffer of "z" and gives its text; the test
// fails when a byte at or past the capacity changed.
std::string formatted(int32_t capacity, const std::function<void(char*, int32_t)>& format)
{
    char buffer[64];
    std::memset(buffer, 'z', sizeof buffer);
    format(buffer, capacity);
    for (size_t i = size_t(capacity); i < sizeof buffer; ++i)
        EXPECT_EQ(buffer[i], 'z') << "wrote past the capacity " << capacity;
    // strnlen stops at the capacity, so a formatter that left the buffer unterminated still yields
    // at most capacity bytes.
    return std::string(buffer, strnlen(buffer, size_t(capacity)));
}

struct FormatCase {
    const char* expected;
    int32_t capacity;
    std::function<void(char*, int32_t)> format;
};

// The expected strings fix the layouts. Rect prints its arguments in the order 1,3,2,4. Color puts
// the low byte first and adds the top byte only when it is non-zero. Bool prints YES for any
// non-zero value. A sign flag of 1 puts '+' before every number, even a negative one ("+-5").
// FormatInt64 with flag 0 prints all-ones as the unsigned 18446744073709551615.
std::vector<FormatCase> valueCases()
{
    const uint8_t four[4] = {1, 2, 3, 4};
    uint8_t sixteen[16];
    for (uint8_t i = 0; i < 16; ++i)
        sixteen[i] = uint8_t(i + 1);
    // All 64 bits set reads as -1 when signed and as 18446744073709551615 when unsigned, so one
    // value checks both readings.
    const uint64_t allBits = ~uint64_t(0);
    return {
        {"2024-01-05", 64, [](char* b, int32_t n) { nuvbase::FormatDate(20240105, b, n); }},
        {"09:30:05", 64, [](char* b, int32_t n) { nuvbase::FormatTime(93005, b, n); }},
        {"3,-4", 64, [](char* b, int32_t n) { nuvbase::FormatPoint(3, -4, b, n); }},
        {"1,3,2,4", 64, [](char* b, int32_t n) { nuvbase::FormatRect(1, 2, 3, 4, b, n); }},
        {"112233", 64, [](char* b, int32_t n) { nuvbase::FormatColor(0x00332211, b, n); }},
        {"80112233", 64, [](char* b, int32_t n) { nuvbase::FormatColor(0x80332211, b, n); }},
        {"YES", 64, [](char* b, int32_t n) { nuvbase::FormatBool(2, b, n); }},
        {"NO", 64, [](char* b, int32_t n) { nuvbase::FormatBool(0, b, n); }},
        {"0XFF", 64, [](char* b, int32_t n) { nuvbase::FormatHex(255, b, n); }},
        {"1,2,3,4", 64, [four](char* b, int32_t n) { nuvbase::FormatFourBytes(four, b, n); }},
        {"1.2.3.4", 64, [four](char* b, int32_t n) { nuvbase::FormatIPv4(four, b, n); }},
        {"+-5", 64, [](char* b, int32_t n) { nuvbase::FormatInt(-5, b, n, 1); }},
        {"-5", 64, [](char* b, int32_t n) { nuvbase::FormatInt(-5, b, n, 0); }},
        {"+-128", 64, [](char* b, int32_t n) { nuvbase::FormatChar(-128, b, n, 1); }},
        {"-32768", 64, [](char* b, int32_t n) { nuvbase::FormatShort(-32768, b, n, 0); }},
        {"+7", 64, [](char* b, int32_t n) { nuvbase::FormatShort(7, b, n, 1); }},
        {"18446744073709551615", 64, [allBits](char* b, int32_t n) { nuvbase::FormatInt64(int64_t(allBits), b, n, 0); }},
        {"+-1", 64, [allBits](char* b, int32_t n) { nuvbase::FormatInt64(int64_t(allBits), b, n, 1); }},
        {"65535", 64, [](char* b, int32_t n) { nuvbase::FormatUShort(65535, b, n); }},
        {"4294967295", 64, [](char* b, int32_t n) { nuvbase::FormatULong(4294967295u, b, n); }},
        {"255", 64, [](char* b, int32_t n) { nuvbase::FormatByte(255, b, n); }},
        {"-7", 64, [](char* b, int32_t n) { nuvbase::FormatLong(-7, b, n); }},
        {"-5.00", 64, [](char* b, int32_t n) { nuvbase::FormatDouble(-5.0, 2, b, n, 1); }},
        {"+5.00", 64, [](char* b, int32_t n) { nuvbase::FormatDouble(5.0, 2, b, n, 1); }},
        {"1.50", 64, [](char* b, int32_t n) { nuvbase::FormatDouble(1.5, 2, b, n, 0); }},
        {"5", 64, [](char* b, int32_t n) { nuvbase::FormatDouble(5.0, -1, b, n, 0); }},
        {"3.1", 4, [](char* b, int32_t n) { nuvbase::FormatDouble(3.14159, 4, b, n, 0); }},
        {"1.0000000000000", 16, [](char* b, int32_t n) { nuvbase::FormatDouble(1.0, INT32_MAX, b, n, 0); }},
        {"0.100000001", 64, [](char* b, int32_t n) { nuvbase::FormatFloat(0.1f, 9, b, n, 0); }},
        {"+0.5", 64, [](char* b, int32_t n) { nuvbase::FormatFloat(0.5f, 1, b, n, 1); }},
        {"2.25.7", 64, [](char* b, int32_t n) { nuvbase::FormatPackedVersion(0x00070219, b, n); }},
        {"1.05.3", 64, [](char* b, int32_t n) { nuvbase::FormatVersion(0x0105, 3, b, n); }},
        {"001A2B3C4D5E", 64,
         [](char* b, int32_t n) { nuvbase::FormatMacAddress({{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}}, b, n); }},
        {"001A", 5, [](char* b, int32_t n) { nuvbase::FormatMacAddress({{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}}, b, n); }},
        {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16", 64,
         [sixteen](char* b, int32_t n) { nuvbase::FormatSixteenBytes(sixteen, b, n); }},
        {"1,2,3,4,5", 10, [sixteen](char* b, int32_t n) { nuvbase::FormatSixteenBytes(sixteen, b, n); }},
    };
}

TEST(Formatters, ValuesInTheirFixedFormsWhateverTheLocale)
{
    // setlocale may overwrite the string it returns on a later call, so the previous name is
    // copied before the locale is switched.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        // The test stops when a locale is not installed, so it never passes silently under C
        // twice.
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << "scripts/setup generates " << locale;
        for (const FormatCase& c : valueCases())
            EXPECT_EQ(formatted(c.capacity, c.format), c.expected) << "under " << locale;
    }
    // Restores the caller's locale so later tests run under the locale they started with.
    std::setlocale(LC_ALL, previous.c_str());

    char buffer[16];
    // The return values checked here: FormatPackedVersion gives the text length (6), FormatVersion
    // with capacity 4 gives the 3 characters that fit, and FormatDate gives the buffer itself.
    EXPECT_EQ(nuvbase::FormatPackedVersion(0x00070219, buffer, sizeof buffer), 6);
    EXPECT_EQ(nuvbase::FormatVersion(0x0105, 3, buffer, 4), 3);
    EXPECT_EQ(nuvbase::FormatDate(20240105, buffer, sizeof buffer), buffer);
}

TEST(Formatters, HexOfSixteenBytesNeedsRoomForAllDigits)
{
    // Byte i is 0x11 * i, so the expected hex reads 00 11 22 … FF.
    nuvbase::IPv6Address bytes;
    for (uint8_t i = 0; i < 16; ++i)
        bytes.bytes[i] = uint8_t(0x10 * i + i);
    char buffer[40];
    std::memset(buffer, 'z', sizeof buffer);
    // Thirty-two digits need 33 bytes with the terminator. With only 32 the formatter writes
    // nothing and returns an empty string that is not the buffer.
    EXPECT_STREQ(nuvbase::FormatHex16(bytes, buffer, 32), "");
    EXPECT_EQ(buffer[0], 'z') << "a capacity of 32 leaves the buffer untouched";
    EXPECT_EQ(nuvbase::FormatHex16(bytes, buffer, 33), buffer);
    EXPECT_STREQ(buffer, "00112233445566778899AABBCCDDEEFF");
}

TEST(Formatters, IPAddressTexts)
{
    // An address whose first twelve bytes are zero prints as a dotted quad, so "::1" becomes
    // 127.0.0.1. The ::ffff: form prints as hex groups. The longest zero run becomes "::", and
    // between runs of equal length the first one is chosen ("1:0:0:2:0:0:3:4"). A single zero
    // group is compressed too.
    const std::pair<const char*, const char*> cases[] = {
        {"::1", "127.0.0.1"},
        {"::", "0.0.0.0"},
        {"::2", "0.0.0.2"},
        {"::10.1.2.3", "10.1.2.3"},
        {"1:0:0:2:0:0:0:3", "1:0:0:2::3"},
        {"1:0:0:2:0:0:3:4", "1::2:0:0:3:4"},
        {"fe80::1:2", "fe80::1:2"},
        {"2001:db8:0:0:1:0:0:1", "2001:db8::1:0:0:1"},
        {"1::", "1::"},
        {"0:2:3:4:5:6:7:8", "::2:3:4:5:6:7:8"},
        {"::ffff:1.2.3.4", "::ffff:102:304"},
        {"1:0:2:3:4:5:6:7", "1::2:3:4:5:6:7"},
        {"1:2:3:4:5:6:7:8", "1:2:3:4:5:6:7:8"},
        {"abcd:ef01:2345:6789:abcd:ef01:2345:6789", "abcd:ef01:2345:6789:abcd:ef01:2345:6789"},
    };
    for (const auto& [address, text] : cases) {
        const nuvbase::IPv6Address bytes = Address6(address);
        EXPECT_EQ(formatted(64, [&](char* b, int32_t n) { nuvbase::FormatIPAddress(bytes.bytes, b, n); }), text)
            << address;
    }
    const nuvbase::IPv6Address longest = Address6("abcd:ef01:2345:6789:abcd:ef01:2345:6789");
    // A capacity of 10 keeps the first nine characters, which here end exactly at a group
    // boundary.
    EXPECT_EQ(formatted(10, [&](char* b, int32_t n) { nuvbase::FormatIPAddress(longest.bytes, b, n); }), "abcd:ef01");
}

// The longest zero run of a 16-byte address, in groups.
size_t longestZeroRun(const nuvbase::IPv6Address& address)
{
    size_t longest = 0;
    size_t run = 0;
    for (size_t i = 0; i < 8; ++i) {
        run = address.bytes[2 * i] == 0 && address.bytes[2 * i + 1] == 0 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

TEST(Formatters, IPv6TextsAgreeWithInetNtop)
{
    std::mt19937 random(4807);
    int compared = 0;
    for (int round = 0; round < basetest::FuzzRounds(10000); ++round) {
        nuvbase::IPv6Address address{};
        for (size_t group = 0; group < 8; ++group) {
            // About half the groups stay zero so that zero runs of several lengths come up often.
            // About a third of the remaining high bytes are zero as well.
            if (random() % 2)
                continue;
            address.bytes[2 * group] = uint8_t(random() % 3 == 0 ? 0 : random());
            address.bytes[2 * group + 1] = uint8_t(random());
        }
        const bool ipv4Form = std::all_of(address.bytes, address.bytes + 12, [](uint8_t b) { return b == 0; });
        const bool mapped = std::all_of(address.bytes, address.bytes + 10, [](uint8_t b) { return b == 0; })
                            && address.bytes[10] == 0xFF && address.bytes[11] == 0xFF;
        // inet_ntop writes those two forms with dotted quads, and leaves a
        // single zero group uncompressed.
        if (ipv4Form || mapped || longestZeroRun(address) == 1)
            continue;
        char ours[64];
        nuvbase::FormatIPAddress(address.bytes, ours, sizeof ours);
        ASSERT_EQ(std::string(ours), basetest::Text6(address));
        ++compared;
    }
    // Requires that more than a quarter of the rounds were actually compared, so the skips above
    // cannot empty the test.
    EXPECT_GT(compared, basetest::FuzzRounds(10000) / 4);
}

TEST(Formatters, PrefixesCountTheMaskBytesInOrder)
{
    const uint8_t address[4] = {10, 1, 2, 3};
    // Each 255 byte adds 8. The first byte that is not 255 adds 8 minus its count of trailing zero
    // bits and ends the count: 240 adds 4, and 160 (10100000) adds 3. So 255,0,255,0 gives /8, and
    // a leading 0 gives /0.
    const std::pair<std::array<uint8_t, 4>, const char*> masks[] = {
        {{255, 240, 0, 0}, "10.1.2.3/12"}, {{255, 0, 255, 0}, "10.1.2.3/8"},   {{0, 255, 255, 255}, "10.1.2.3/0"},
        {{255, 255, 255, 255}, "10.1.2.3/32"}, {{160, 0, 0, 0}, "10.1.2.3/3"},
    };
    for (const auto& [mask, text] : masks)
        EXPECT_EQ(formatted(64, [&](char* b, int32_t n) { nuvbase::FormatIPv4Prefix(address, mask.data(), b, n); }), text);
    const uint8_t netmask[4] = {255, 240, 0, 0};
    // A capacity of 8 keeps seven characters, which cuts the prefix mid-address.
    EXPECT_EQ(formatted(8, [&](char* b, int32_t n) { nuvbase::FormatIPv4Prefix(address, netmask, b, n); }), "10.1.2.");

    struct Case {
        const char* address;
        const char* mask;
        const char* text;
    };
    const Case cases[] = {
        {"::10.1.2.3", "::255.255.255.0", "10.1.2.3/24"},
        {"2001:db8::1", "ffff:ffff:ffff:ffff::", "2001:db8::1/64"},
        {"::10.1.2.3", "ff00::", "10.1.2.3/0"},
        {"::1", "::1", "127.0.0.1/8"},
        {"2001:db8::", "ffff:ffff:f000::", "2001:db8::/36"},
    };
    for (const Case& c : cases) {
        const nuvbase::IPv6Address a = Address6(c.address);
        const nuvbase::IPv6Address m = Address6(c.mask);
        EXPECT_EQ(formatted(64, [&](char* b, int32_t n) { nuvbase::FormatIPPrefix(a.bytes, m.bytes, b, n); }), c.text)
            << c.address << " / " << c.mask;
    }
}

} // namespace
