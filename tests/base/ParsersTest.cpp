/*
 * Checks the text parsers in base/Parsers.h: integers, fixed-point values, points, rectangles,
 * colours, IPv4 and IPv6 addresses with masks, dates, times, build stamps and version numbers.
 * Table-driven cases pin exact results, including the fallback values for empty, null and
 * malformed text and the clamping at int32 limits. Two randomised tests pass formatter output from
 * base/Formatters.h back into the matching parser and require the original value, so a parser and
 * its formatter must change together. BaseTestSupport supplies reference address conversions, fuzz
 * round counts and a scoped time zone.
 */
#include "BaseTestSupport.h"

#include "base/Formatters.h"
#include "base/Parsers.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <tuple>

namespace {

using basetest::Address4;
using basetest::Address6;
using basetest::Text4;
using basetest::Text6;

// ParseIntText returns 32 bits. Decimal overflow clamps to INT32_MAX, while hex text keeps only
// its low 32 bits, so "0xffffffffff" gives -1. Blanks around the number are skipped. "0x" with no
// digits, empty text and text starting with a letter all give 0.
TEST(NumberParsers, DecimalAndHexIntegers)
{
    const std::pair<const char*, int32_t> cases[] = {
        {"  0x1F ", 31},          {"0x", 0},  {"0xZZ", 595}, {"99999999999", INT32_MAX}, {"0xffffffffff", -1},
        {"-5", -5},              {" 42 ", 42}, {"0X10", 16}, {"0x 1", -255}, {"", 0},
        {"x10", 0},
    };
    for (const auto& [text, value] : cases) // a blank in hex digits counts as -16
        EXPECT_EQ(nuvbase::ParseIntText(text), value) << text;
    EXPECT_EQ(nuvbase::ParseIntText(nullptr), 0);

    // The 64-bit variant keeps all 40 bits of "0xffffffffff" (2^40-1 = 1099511627775) and wraps
    // sixteen f digits to -1. "-5" comes back as 2^32-5 = 4294967291, so a negative decimal fills
    // only the low 32 bits.
    EXPECT_EQ(nuvbase::ParseInt64Text("0xffffffffff"), 1099511627775);
    EXPECT_EQ(nuvbase::ParseInt64Text("  0x1F "), 31);
    EXPECT_EQ(nuvbase::ParseInt64Text("-5"), 4294967291);
    EXPECT_EQ(nuvbase::ParseInt64Text("0xffffffffffffffff"), -1);
    EXPECT_EQ(nuvbase::ParseInt64Text(nullptr), 0);
}

TEST(NumberParsers, FixedPointBothWays)
{
    // FixedToDouble divides by ten to the power of decimals: 12345 with 2 gives 123.45. A negative
    // count multiplies instead, so 5 with -1 gives 50.
    EXPECT_DOUBLE_EQ(nuvbase::FixedToDouble(12345, 2), 123.45);
    EXPECT_DOUBLE_EQ(nuvbase::FixedToDouble(5, -1), 50.0);
    EXPECT_DOUBLE_EQ(nuvbase::FixedToDouble(5, 4), 0.0005);
    EXPECT_DOUBLE_EQ(nuvbase::FixedToDouble(-7, 0), -7.0);
    EXPECT_EQ(nuvbase::FixedToFloat(12345, 2), 123.45f);
    EXPECT_EQ(nuvbase::FixedToFloat(5, -1), 50.0f);

    // Products just above and below a half (Python's Decimal of the doubles:
    // 234.500000000000028... and 100.499999999999985...).
    const std::tuple<double, int32_t, int32_t> cases[] = {
        {2.345, 2, 235},  {-1.005, 2, -100}, {2.5, 0, 3},       {-2.5, 0, -3},     {0.0, 2, 0},
        {1e300, 0, INT32_MAX}, {-1e300, 0, INT32_MIN}, {std::numeric_limits<double>::quiet_NaN(), 2, 0},
        {12.5, -1, 1},    {1.23456, 4, 12346},
    };
    // DoubleToFixed rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3. With -1
    // decimals it divides first: 12.5 becomes 1.25, then 1. It saturates at the int32 limits for
    // ±1e300 and maps NaN to 0.
    for (const auto& [value, decimals, fixed] : cases)
        EXPECT_EQ(nuvbase::DoubleToFixed(value, decimals), fixed) << value << " with " << decimals;
    EXPECT_EQ(nuvbase::FloatToFixed(2.5f, 0), 3);
    // -0.125 times 100 is -12.5, which rounds away from zero to -13.
    EXPECT_EQ(nuvbase::FloatToFixed(-0.125f, 2), -13);
}

TEST(GeometryParsers, PointsRectanglesAndColours)
{
    struct PointCase {
        const char* text;
        int32_t x;
        int32_t y;
    };
    // ParsePoint reads "x,y", and a missing y stays 0. A non-numeric x zeroes both coordinates. A
    // blank before the comma ends the parse, so "7 ,8" has y 0. A plus sign is accepted, and an
    // oversize x clamps like ParseIntText.
    const PointCase points[] = {
        {"3,-4", 3, -4}, {"3", 3, 0}, {"", 0, 0}, {"x,5", 0, 0}, {" 7, +8", 7, 8}, {"7 ,8", 7, 0},
        {"99999999999,1", INT32_MAX, 1},
    };
    for (const PointCase& c : points) {
        const nuvbase::Point point = nuvbase::ParsePoint(c.text);
        EXPECT_EQ(point.x, c.x) << c.text;
        EXPECT_EQ(point.y, c.y) << c.text;
    }
    EXPECT_EQ(nuvbase::ParsePoint(nullptr).x, 0);

    // The fields are read as left, right, top, bottom, so "1,3,2,4" gives left 1, right 3, top 2
    // and bottom 4. Missing fields stay 0.
    const nuvbase::Rect rect = nuvbase::ParseRect("1,3,2,4");
    EXPECT_EQ(rect.left, 1);
    EXPECT_EQ(rect.top, 2);
    EXPECT_EQ(rect.right, 3);
    EXPECT_EQ(rect.bottom, 4);
    EXPECT_EQ(nuvbase::ParseRect("1,3").top, 0);

    // ParseColor reverses the written byte order: "112233" gives 0x00332211. Eight digits put
    // their first byte on top (0x80332211), and rgb(r,g,b) puts r in the low byte. Five or ten
    // digits, two rgb parts and a green of 256 give 0, while a red of 300 comes through as 0x12C.
    const std::pair<const char*, uint32_t> colours[] = {
        {"112233", 0x00332211},   {"0x112233", 0x00332211}, {"rgb(17,34,51)", 0x00332211}, {"0XRGB(17,34,51)", 0x00332211},
        {"80112233", 0x80332211}, {"12345", 0},              {"RGB(1,2)", 0},               {"RGB(300,0,0)", 0x0000012C},
        {"RGB(0,256,0)", 0},      {"1122334455", 0},         {"", 0},
    };
    for (const auto& [text, colour] : colours)
        EXPECT_EQ(nuvbase::ParseColor(text), colour) << text;
    EXPECT_EQ(nuvbase::ParseColor(nullptr), 0u);
}

TEST(Parsers, ReadBackWhatTheFormattersWrite)
{
    // A fixed seed makes every failing round reproducible.
    std::mt19937 random(4814);
    char text[64];
    for (int round = 0; round < basetest::FuzzRounds(2000); ++round) {
        const auto left = int32_t(random());
        const auto top = int32_t(random());
        const auto right = int32_t(random());
        const auto bottom = int32_t(random());
        // Random int32 values include negatives, so the formatted rectangle must carry signs that
        // ParseRect reads back.
        nuvbase::FormatRect(left, top, right, bottom, text, sizeof text);
        const nuvbase::Rect rect = nuvbase::ParseRect(text);
        ASSERT_EQ(std::tie(rect.left, rect.top, rect.right, rect.bottom), std::tie(left, top, right, bottom)) << text;

        // Odd rounds use all 32 bits so the top byte must survive the round trip. Even rounds keep
        // it zero.
        const uint32_t colour = round % 2 ? uint32_t(random()) : uint32_t(random()) & 0xFFFFFF;
        ASSERT_EQ(nuvbase::ParseColor(nuvbase::FormatColor(colour, text, sizeof text)), colour) << text;

        const uint32_t version = uint32_t(random());
        nuvbase::FormatPackedVersion(version, text, sizeof text);
        ASSERT_EQ(nuvbase::ParsePackedVersion(text), version) << text;

        // Builds YYYYMMDD with year 0 to 9999, month 1 to 12 and day 1 to 31, with no calendar
        // check. For example 2024, 3 and 5 give 20240305.
        const uint32_t date = (random() % 10000) * 10000 + (1 + random() % 12) * 100 + 1 + random() % 31;
        ASSERT_EQ(nuvbase::ParseDateFields(nuvbase::FormatDate(date, text, sizeof text)), date) << text;

        const uint32_t address = uint32_t(random());
        // The bytes of the address are formatted in memory order, and the parser must return the
        // same uint32 in that order.
        ASSERT_EQ(nuvbase::ParseIPv4Text(nuvbase::FormatIPv4(reinterpret_cast<const uint8_t*>(&address), text,
                                                             sizeof text)),
                  address)
            << text;
    }
}

TEST(AddressParsers, FourByteTexts)
{
    const std::pair<const char*, const char*> cases[] = {
        {"10.1.2.3", "10.1.2.3"}, {" 10 . 1 . 2 . 3 ", "10.1.2.3"}, {"1.2.3", "0.0.0.0"}, {"256.1.1.1", "0.0.0.0"},
        {"1.2.3.-1", "0.0.0.0"},  {"1.2.3.4.5", "0.0.0.0"},         {"1.2.x.4", "1.2.0.4"}, {"", "0.0.0.0"},
    };
    for (const auto& [text, address] : cases)
        EXPECT_EQ(Text4(nuvbase::ParseIPv4Text(text)), address) << text;
    EXPECT_EQ(nuvbase::ParseIPv4Text(nullptr), 0u);
    const uint32_t parsed = nuvbase::ParseIPv4Text("10.1.2.3");
    const uint8_t bytes[4] = {0x0A, 0x01, 0x02, 0x03};
    // The result is in network order: the first byte in memory is the first dotted part, 10.
    EXPECT_EQ(std::memcmp(&parsed, bytes, 4), 0);

    struct MaskCase {
        const char* text;
        const char* address;
        const char* mask;
    };
    // A /n suffix builds an n-bit mask, and only the byte where the prefix ends is ANDed with its
    // mask byte. With /12, 1 AND 0xF0 gives 0, while the later bytes stay as written. A '*' part
    // or a missing part gives 0 with a 0 mask byte. No suffix gives a full mask. Invalid text
    // zeroes both outputs.
    const MaskCase masks[] = {
        {"10.1.2.3/12", "10.0.2.3", "255.240.0.0"},  {"192.168.*.*", "192.168.0.0", "255.255.0.0"},
        {"1.2", "1.2.0.0", "255.255.0.0"},           {"10.1.2.300/8", "0.0.0.0", "0.0.0.0"},
        {"10.1.2.3/32", "10.1.2.3", "255.255.255.255"}, {"10.1.2.3/0", "10.1.2.3", "0.0.0.0"},
        {"10.1.2.3", "10.1.2.3", "255.255.255.255"}, {"10.255.2.3/9", "10.128.2.3", "255.128.0.0"},
        {"", "0.0.0.0", "0.0.0.0"},
    };
    for (const MaskCase& c : masks) {
        // Both outputs start as all ones, so each expected value shows the parser wrote all four
        // bytes.
        uint32_t address = 0xFFFFFFFF;
        uint32_t mask = 0xFFFFFFFF;
        nuvbase::ParseIPv4WithMask(c.text, reinterpret_cast<uint8_t*>(&address), reinterpret_cast<uint8_t*>(&mask));
        EXPECT_EQ(Text4(address), c.address) << c.text;
        EXPECT_EQ(Text4(mask), c.mask) << c.text;
    }
}

TEST(AddressParsers, SixteenByteTexts)
{
    // Each valid form must parse to the same bytes as the reference Address6 from BaseTestSupport.
    for (const char* text : {"2001:db8::1", "::1", "1::", "1::2:3", "fe80::1:2", "::", "1:2:3:4:5:6:7:8", "0:0:0:0:0:0:0:1",
                             "::2:3:4:5:6:7:8", "1:2:3:4:5:6:7::"}) {
        nuvbase::IPv6Address parsed{};
        nuvbase::ParseIPAddressText(parsed.bytes, text);
        EXPECT_EQ(Text6(parsed), Text6(Address6(text))) << text;
    }
    // Dotted IPv4 text fills the last four bytes. Nine groups, a leading single colon and a bad
    // IPv4 part give all zeros. Blanks are skipped. A five-digit group keeps its first four
    // digits.
    const std::pair<const char*, const char*> cases[] = {
        {"1.2.3.4", "::1.2.3.4"}, {"1:2:3:4:5:6:7:8:9", "::"}, {":1:2:3:4:5:6:7:8", "::"}, {"1.2.3.256", "::"}, {" 1 : : 2 ", "1::2"},
        {"12345::", "1234::"},
    };
    for (const auto& [text, address] : cases) {
        nuvbase::IPv6Address parsed{};
        nuvbase::ParseIPAddressText(parsed.bytes, text);
        EXPECT_EQ(Text6(parsed), address) << text;
    }
    // The target starts nonzero, so null input must clear all sixteen bytes.
    nuvbase::IPv6Address zero = Address6("1::");
    nuvbase::ParseIPAddressText(zero.bytes, nullptr);
    EXPECT_EQ(Text6(zero), "::");

    struct MaskCase {
        const char* text;
        const char* address;
        const char* mask;
    };
    // Only the byte where the prefix ends is masked. /36 masks byte 4 with 0xF0, turning ffff into
    // f0ff. IPv4 text fills the last four bytes of both the address and the mask. A prefix over
    // 128 gives all ones, and no prefix gives an empty mask, unlike the full mask of
    // ParseIPv4WithMask.
    const MaskCase masks[] = {
        {"2001:db8:ffff::1/36", "2001:db8:f0ff::1", "ffff:ffff:f000::"},
        {"10.1.2.3/12", "::10.0.2.3", "::255.240.0.0"},
        {"::1/200", "::1", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"},
        {"2001:db8::1", "2001:db8::1", "::"},
        {"10.1.2.256/12", "::", "::"},
    };
    for (const MaskCase& c : masks) {
        nuvbase::IPv6Address address{};
        nuvbase::IPv6Address mask{};
        nuvbase::ParseAddressAndMask(c.text, address.bytes, mask.bytes);
        EXPECT_EQ(Text6(address), c.address) << c.text;
        EXPECT_EQ(Text6(mask), c.mask) << c.text;
    }
}

TEST(AddressParsers, ReadBackFormattedAddresses)
{
    std::mt19937 random(4815);
    for (int round = 0; round < basetest::FuzzRounds(10000); ++round) {
        nuvbase::IPv6Address address{};
        // With the first group at 6, only the last four bytes can be set, which exercises the
        // dotted IPv4 form.
        const size_t firstGroup = round % 4 == 0 ? 6 : 0; // a quarter of IPv4 form
        for (size_t group = firstGroup; group < 8; ++group) {
            // Each group is left zero half the time, so zero runs of many lengths test "::"
            // compression.
            if (random() % 2 == 0) {
                address.bytes[2 * group] = uint8_t(random());
                address.bytes[2 * group + 1] = uint8_t(random());
            }
        }
        if (Text6(address) == "::1")
            continue; // printed as 127.0.0.1
        char text[64];
        nuvbase::FormatIPAddress(address.bytes, text, sizeof text);
        nuvbase::IPv6Address parsed{};
        nuvbase::ParseIPAddressText(parsed.bytes, text);
        ASSERT_EQ(Text6(parsed), Text6(address)) << text;
    }
}

TEST(DateParsers, FieldsDatesAndTimes)
{
    // The local zone is fixed to UTC+8 because ParseDateTime reads local time, so its expected
    // epoch values hold only under this zone.
    const basetest::ScopedTimeZone zone("Asia/Shanghai");
    // ParseDateFields packs YYYYMMDD without range checks, so "2024-13-40" gives 20241340. A
    // missing day gives 00, and four fields give 0.
    const std::pair<const char*, uint32_t> dates[] = {
        {"2024-3-5", 20240305}, {"2024-03", 20240300}, {"1-2-3-4", 0}, {"", 0}, {"2024-13-40", 20241340},
    };
    for (const auto& [text, date] : dates)
        EXPECT_EQ(nuvbase::ParseDateFields(text), date) << text;
    EXPECT_EQ(nuvbase::ParseDateFields(nullptr), 0u);
    EXPECT_EQ(nuvbase::ParseTimeFields("23:59"), 235900u);
    EXPECT_EQ(nuvbase::ParseTimeFields("1:2:3"), 10203u);

    // Only "YYYY-MM-DD HH:MM:SS" with a single space parses. A T separator, missing seconds and a
    // double space all give 0.
    const std::pair<const char*, int32_t> dateTimes[] = {
        {"2012-03-05 14:07:09", 1330927629}, {"2012-03-05T14:07:09", 0}, {"2012-03-05 14:07", 0},
        {"2012-03-05  14:07:09", 0},         {"", 0},
    };
    for (const auto& [text, value] : dateTimes)
        EXPECT_EQ(nuvbase::ParseDateTime(text), value) << text;
    EXPECT_EQ(nuvbase::ParseDateTime(nullptr), 0);
    EXPECT_EQ(nuvbase::ParseDateTime("99999999999-01-01 00:00:00"), -1) << "beyond 32-bit time";
}

TEST(DateParsers, Rfc1123DatesAreGmtWhateverTheZone)
{
    // Names are matched without regard to case. GMT, UT, UTC and a missing zone mean UTC. A ±hhmm
    // offset is subtracted: +0800 gives 1709632800-28800 and -0130 gives 1709632800+5400. A
    // missing time, an unknown month, a two-digit year, hour 24, a three-digit day, trailing text,
    // a short offset and a missing comma all give 0.
    const std::pair<const char*, int32_t> cases[] = {
        {"Mon, 06 Jun 2011 23:59:01 GMT", 1307404741},
        {"Tue, 5 Mar 2024 10:00:00 GMT", 1709632800},
        {"Tue, 5 Mar 2024 10:00:00 +0800", 1709604000},
        {"Tue, 5 Mar 2024 10:00:00 -0130", 1709638200},
        {"5 Mar 2024 10:00:00 UT", 1709632800},
        {"mon, 06 JUN 2011 23:59:01 utc", 1307404741},
        {"Mon, 06 Jun 2011 23:59:01", 1307404741},
        {"5 Mar 2024", 0},
        {"Tue, 5 Foo 2024 10:00:00 GMT", 0},
        {"Mon, 06 Jun 11 23:59:01 GMT", 0},
        {"Mon, 06 Jun 2011 24:00:00 GMT", 0},
        {"Mon, 006 Jun 2011 23:59:01 GMT", 0},
        {"Mon, 06 Jun 2011 23:59:01 GMT x", 0},
        {"Mon, 06 Jun 2011 23:59:01 +08", 0},
        {"Mon 06 Jun 2011 23:59:01 GMT", 0},
        {"", 0},
    };
    // The same table runs under two zones to show the result ignores the local zone.
    for (const char* zoneName : {"UTC", "Asia/Shanghai"}) {
        const basetest::ScopedTimeZone zone(zoneName);
        for (const auto& [text, value] : cases)
            EXPECT_EQ(nuvbase::ParseRfc1123Date(text), value) << text << " under " << zoneName;
    }
    EXPECT_EQ(nuvbase::ParseRfc1123Date(nullptr), 0);
}

TEST(DateParsers, CompilerDatesAndBuildStamps)
{
    // Text is read in __DATE__ style, "Mmm dd yyyy". Without a year, "Dec 31" gives 1200. An
    // unknown month counts as 13, and a month alone gives 0.
    const std::pair<const char*, uint32_t> dates[] = {
        {"Mar  5 2024", 20240305}, {"Dec 31", 1200}, {"Foo 1 2024", 20241301}, {"Mar", 0}, {"jan 9 2000", 20000109},
    };
    for (const auto& [text, value] : dates) {
        // The result starts at 7 so each case shows that the function wrote it.
        uint32_t result = 7;
        nuvbase::ParseCompileDate(text, &result);
        EXPECT_EQ(result, value) << text;
    }
    // Blanks after the colons are allowed, missing seconds become 00, and text without a colon
    // gives 0.
    const std::pair<const char*, uint32_t> times[] = {{"12: 34: 56", 123456}, {"12:34", 123400}, {"1234", 0}};
    for (const auto& [text, value] : times) {
        uint32_t result = 7;
        nuvbase::ParseTimeText(text, &result);
        EXPECT_EQ(result, value) << text;
    }
    uint32_t result = 7;
    nuvbase::ParseTimeText(nullptr, &result);
    EXPECT_EQ(result, 0u);

    // Two-digit year, month, day, hour and minute form 24 03 05 12 34, and the seconds are
    // dropped. The text form writes the same digits cut to capacity minus one, so a capacity of 5
    // gives "2403".
    EXPECT_EQ(nuvbase::BuildStampNumber("Mar  5 2024", "12:34:56"), 2403051234u);
    char stamp[16];
    EXPECT_STREQ(nuvbase::BuildStampText("Mar 5 2024", "12:34:56", stamp, sizeof stamp), "2403051234");
    EXPECT_STREQ(nuvbase::BuildStampText("Mar 5 2024", "12:34:56", stamp, 5), "2403");
}

TEST(VersionParsers, WordsAndPackedNumbers)
{
    struct Case {
        const char* text;
        uint16_t word;
        uint16_t build;
    };
    // Major goes in the high byte and minor in the low byte, with the build returned apart: "2.25"
    // gives 0x0219. A single-digit minor counts as tens, so "1.5" gives 50 (0x32) while "1.05"
    // gives 5. A minor of 300 carries into the major: 256+300 = 0x022C. Four parts give 0 and
    // build 0.
    const Case cases[] = {
        {"1.5.3", 0x0132, 3}, {"1.05.3", 0x0105, 3}, {"1.2.3.4", 0, 0}, {"2", 0x0200, 0}, {"2.25", 0x0219, 0},
        {"1.300.2", 0x022C, 2},
    };
    for (const Case& c : cases) {
        // The build starts at 99 to show it is written, and each text is parsed again with a null
        // build pointer.
        uint16_t build = 99;
        EXPECT_EQ(nuvbase::ParseVersionText(c.text, &build), c.word) << c.text;
        EXPECT_EQ(build, c.build) << c.text;
        EXPECT_EQ(nuvbase::ParseVersionText(c.text, nullptr), c.word) << c.text;
    }
    EXPECT_EQ(nuvbase::ParseVersionText(nullptr, nullptr), 0);

    // The packed form puts the build in the upper 16 bits: 7 shifted by 16 OR 0x0219.
    EXPECT_EQ(nuvbase::ParsePackedVersion("2.25.7"), 0x00070219u);
    char text[16];
    nuvbase::FormatPackedVersion(nuvbase::ParsePackedVersion("2.25.7"), text, sizeof text);
    EXPECT_STREQ(text, "2.25.7");
    EXPECT_EQ(nuvbase::ParsePackedVersion(nullptr), 0u);
}

} // namespace
