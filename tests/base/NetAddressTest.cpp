/*
 * Tests the nuvbase address helpers. IPv4 values are uint32_t in network byte order, as the
 * htonl/ntohl use in the random rounds shows, and IPv6 values are 16 bytes. Add and subtract wrap
 * around and count carries in an optional counter, and distances saturate to the int32 range. Both
 * are checked against table cases and against 64-bit reference results on random pairs. Further
 * tests pin address-class predicates, sockaddr and pointer conversions, hardware addresses built
 * from an address or the installed random source, circular ranges that exclude their low bound,
 * and the key comparators.
 */
#include "BaseTestSupport.h"

#include "base/NetAddress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <climits>
#include <cstring>
#include <random>

namespace {

using basetest::Address4;
using basetest::Address6;
using basetest::Text4;
using basetest::Text6;

TEST(IPv4Arithmetic, AddsSubtractsAndCountsOverflows)
{
    struct Case {
        const char* address;
        int32_t n;
        const char* result;
    };
    const Case additions[] = {
        {"10.0.0.250", 10, "10.0.1.4"},       {"10.0.0.250", -251, "9.255.255.255"},
        {"255.255.255.255", 1, "0.0.0.0"},    {"10.0.0.0", 255, "10.0.0.255"},
        {"10.0.0.0", 256, "10.0.1.0"},        {"10.0.0.0", 0, "10.0.0.0"},
        {"0.0.0.0", INT32_MIN, "128.0.0.0"},  {"0.0.0.0", INT32_MAX, "127.255.255.255"},
    };
    for (const Case& c : additions)
        EXPECT_EQ(Text4(nuvbase::IPv4AddInteger(Address4(c.address), c.n)), c.result) << c.address << " + " << c.n;

    // The counter starts at 5. A carry out of the top adds one (6), an add without carry leaves it
    // alone, and a borrow takes one away (back to 5).
    int32_t overflow = 5;
    EXPECT_EQ(Text4(nuvbase::IPv4Add(Address4("255.255.255.255"), Address4("0.0.0.1"), &overflow)), "0.0.0.0");
    EXPECT_EQ(overflow, 6);
    EXPECT_EQ(Text4(nuvbase::IPv4Add(Address4("10.0.0.255"), Address4("0.0.0.1"), &overflow)), "10.0.1.0");
    EXPECT_EQ(overflow, 6);
    EXPECT_EQ(Text4(nuvbase::IPv4Subtract(Address4("0.0.0.0"), Address4("0.0.0.1"), &overflow)), "255.255.255.255");
    EXPECT_EQ(overflow, 5);
    // A null counter is accepted when overflow is not wanted.
    EXPECT_EQ(Text4(nuvbase::IPv4Subtract(Address4("10.0.1.0"), Address4("0.0.0.1"), nullptr)), "10.0.0.255");
    EXPECT_EQ(Text4(nuvbase::IPv4And(Address4("10.1.2.3"), Address4("255.255.0.0"))), "10.1.0.0");
}

TEST(IPv4Arithmetic, DistanceIsExactInsideThirtyTwoBitsAndSaturatedOutside)
{
    struct Case {
        const char* a;
        const char* b;
        int32_t distance;
    };
    const Case cases[] = {
        {"10.0.1.4", "10.0.0.250", 10},
        {"10.0.0.250", "10.0.1.4", -10},
        {"11.0.0.0", "10.0.0.0", 16777216},
        {"10.0.0.0", "11.0.0.0", -16777216},
        {"128.0.0.0", "0.0.0.0", INT32_MAX},
        {"127.255.255.255", "0.0.0.0", INT32_MAX},
        {"0.0.0.0", "128.0.0.0", INT32_MIN},
        {"0.0.0.0", "128.0.0.1", INT32_MIN},
        {"0.0.0.0", "127.255.255.255", -INT32_MAX},
        {"255.255.255.255", "0.0.0.0", INT32_MAX},
        {"1.2.3.4", "1.2.3.4", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nuvbase::IPv4Distance(Address4(c.a), Address4(c.b)), c.distance) << c.a << " - " << c.b;

    std::mt19937 random(48);
    for (int round = 0; round < basetest::FuzzRounds(10000); ++round) {
        // Half the pairs close together, so that exact results are common.
        const uint32_t a = random();
        // In even rounds b lies within ±1000 of a in host order. The addition wraps in 32 bits,
        // and htonl turns the result back into network order.
        const uint32_t b = round % 2 ? uint32_t(random()) : htonl(ntohl(a) + uint32_t(random() % 2001) - 1000u);
        // Computed in 64 bits, so the reference difference never overflows before the clamp.
        const int64_t difference = int64_t(ntohl(a)) - int64_t(ntohl(b));
        const int64_t expected = std::clamp<int64_t>(difference, INT32_MIN, INT32_MAX);
        ASSERT_EQ(nuvbase::IPv4Distance(a, b), expected) << Text4(a) << " - " << Text4(b);
    }
}

TEST(IPv4Arithmetic, CompareGivesTheFirstByteDifference)
{
    // The result is the signed difference of the first bytes that differ: 1 - 3 = -2, and 0xff -
    // 0x00 = 255.
    EXPECT_EQ(nuvbase::IPv4Compare(Address4("10.0.0.1"), Address4("10.0.0.3")), -2);
    EXPECT_EQ(nuvbase::IPv4Compare(Address4("11.0.0.1"), Address4("10.0.0.3")), 1);
    EXPECT_EQ(nuvbase::IPv4Compare(Address4("10.0.0.3"), Address4("10.0.0.3")), 0);
    EXPECT_EQ(nuvbase::IPv6Compare(Address6("::1"), Address6("::3")), -2);
    EXPECT_EQ(nuvbase::IPv6Compare(Address6("ff00::"), Address6("::3")), 255);
    EXPECT_EQ(nuvbase::IPv6Compare(Address6("::3"), Address6("::3")), 0);
}

TEST(IPv6Arithmetic, CarriesAcrossAllSixteenBytes)
{
    // IPv6 counts carries the same way as IPv4: 0 goes to 1 on the carry out of ::ffff…, then back
    // to 0 on the borrow below ::.
    int32_t overflow = 0;
    EXPECT_EQ(Text6(nuvbase::IPv6Add(Address6("::ff"), Address6("::1"), &overflow)), "::100");
    EXPECT_EQ(overflow, 0);
    const nuvbase::IPv6Address allOnes = Address6("ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff");
    EXPECT_EQ(Text6(nuvbase::IPv6Add(allOnes, Address6("::1"), &overflow)), "::");
    EXPECT_EQ(overflow, 1);
    EXPECT_EQ(Text6(nuvbase::IPv6Subtract(Address6("::"), Address6("::1"), &overflow)), Text6(allOnes));
    EXPECT_EQ(overflow, 0);
    EXPECT_EQ(Text6(nuvbase::IPv6Subtract(Address6("1::"), Address6("::1"), nullptr)), "0:ffff:ffff:ffff:ffff:ffff:ffff:ffff");

    EXPECT_EQ(Text6(nuvbase::IPv6AddInteger(Address6("::"), -1)), Text6(allOnes));
    EXPECT_EQ(Text6(nuvbase::IPv6AddInteger(Address6("::ffff:ffff"), 1)), "::1:0:0");
    // ::1:0:0 is 2^32. Adding INT32_MIN leaves 2^31, whose low four bytes print as 128.0.0.0.
    EXPECT_EQ(Text6(nuvbase::IPv6AddInteger(Address6("::1:0:0"), INT32_MIN)), "::128.0.0.0");
    EXPECT_EQ(Text6(nuvbase::IPv6And(Address6("2001:db8::1"), Address6("ffff:ff00::"))), "2001:d00::");

    EXPECT_EQ(nuvbase::IPv6Distance(Address6("::1:0:0:0"), Address6("::")), INT32_MAX);
    EXPECT_EQ(nuvbase::IPv6Distance(Address6("::"), Address6("::1:0:0:0")), INT32_MIN);
    EXPECT_EQ(nuvbase::IPv6Distance(Address6("::1:0:0"), Address6("::ffff")), INT32_MAX);
    // 0x10000 - 0xffff = 1. Any difference of 2^32 or more saturates.
    EXPECT_EQ(nuvbase::IPv6Distance(Address6("::1:0"), Address6("::ffff")), 1);
    EXPECT_EQ(nuvbase::IPv6Distance(allOnes, Address6("::")), INT32_MAX);
    EXPECT_EQ(nuvbase::IPv6Distance(Address6("::"), allOnes), INT32_MIN);

    std::mt19937 random(4848);
    for (int round = 0; round < basetest::FuzzRounds(10000); ++round) {
        // Equal first nine bytes: the difference is that of the last seven.
        nuvbase::IPv6Address a{};
        nuvbase::IPv6Address b{};
        for (size_t i = 0; i < 16; ++i)
            a.bytes[i] = b.bytes[i] = uint8_t(random());
        int64_t low = 0;
        int64_t lowB = 0;
        for (size_t i = 9; i < 16; ++i) {
            // In even rounds b differs from a only in the last byte, by 0 to 4 with wrap, so most
            // results are small and exact. In odd rounds the last seven bytes are random.
            b.bytes[i] = round % 2 ? uint8_t(random()) : uint8_t(a.bytes[i] + (i == 15 ? random() % 5 : 0));
            low = low * 256 + a.bytes[i];
            lowB = lowB * 256 + b.bytes[i];
        }
        // Seven bytes hold at most 2^56 - 1, so the reference difference fits in int64 before it
        // is clamped.
        const int64_t expected = std::clamp<int64_t>(low - lowB, INT32_MIN, INT32_MAX);
        ASSERT_EQ(nuvbase::IPv6Distance(a, b), expected) << Text6(a) << " - " << Text6(b);
    }
}

TEST(AddressClasses, FourByteAddresses)
{
    struct Case {
        const char* address;
        int32_t isPublic;
        int32_t privateHost;
    };
    // The private ranges here are 10/8, 172.16 to 172.31, 192.168/16 and the 169 address shown. An
    // address ending in 255 counts neither as a private host nor as public, and every other
    // address is exactly one of the two.
    const Case cases[] = {
        {"169.1.2.3", 0, 1},    {"127.0.0.1", 1, 0},    {"172.15.0.1", 1, 0},   {"172.16.0.1", 0, 1},
        {"172.31.255.1", 0, 1}, {"172.32.0.1", 1, 0},   {"10.9.8.7", 0, 1},     {"192.168.1.1", 0, 1},
        {"192.168.1.255", 0, 0}, {"192.169.1.1", 1, 0}, {"0.0.0.0", 1, 0},      {"8.8.8.8", 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nuvbase::IsIPv4Public(Address4(c.address)), c.isPublic) << c.address;
        EXPECT_EQ(nuvbase::IsIPv4PrivateHost(Address4(c.address)), c.privateHost) << c.address;
    }
    EXPECT_EQ(nuvbase::IsIPv4Loopback(Address4("127.1.2.3")), 1);
    EXPECT_EQ(nuvbase::IsIPv4Loopback(Address4("128.0.0.1")), 0);
    EXPECT_EQ(nuvbase::IsIPv4Broadcast(Address4("1.2.3.255")), 1);
    EXPECT_EQ(nuvbase::IsIPv4Broadcast(Address4("1.2.255.3")), 0);
}

TEST(AddressClasses, SixteenByteAddresses)
{
    struct Case {
        const char* address;
        int32_t privateHost;
        int32_t isPublic;
        int32_t broadcast;
        int32_t loopback;
        int32_t ipv4Form;
        const char* ipv4Part;
    };
    // An address whose first twelve bytes are zero is classed and converted through its last four
    // bytes, so ::1 is loopback and its IPv4 part is 127.0.0.1. The ::ffff: form does not count as
    // that form and gives 0.0.0.0. From fe80:: through febf:: counts as public, while fe7f:: does
    // not.
    const Case cases[] = {
        {"fe80::1", 0, 1, 0, 0, 0, "0.0.0.0"},
        {"fec0::1", 0, 1, 0, 0, 0, "0.0.0.0"},
        {"febf::1", 0, 1, 0, 0, 0, "0.0.0.0"},
        {"fe7f::1", 1, 0, 0, 0, 0, "0.0.0.0"},
        {"2001:db8::1", 1, 0, 0, 0, 0, "0.0.0.0"},
        {"::1", 0, 1, 0, 1, 1, "127.0.0.1"},
        {"::10.1.2.3", 1, 0, 0, 0, 1, "10.1.2.3"},
        {"::10.0.0.255", 0, 0, 1, 0, 1, "10.0.0.255"},
        {"::127.0.0.2", 0, 1, 0, 1, 1, "127.0.0.2"},
        {"::ffff:127.0.0.1", 1, 0, 0, 0, 0, "0.0.0.0"},
        {"::", 0, 1, 0, 0, 1, "0.0.0.0"},
    };
    for (const Case& c : cases) {
        const nuvbase::IPv6Address address = Address6(c.address);
        EXPECT_EQ(nuvbase::IsPrivateHostAddress(address), c.privateHost) << c.address;
        EXPECT_EQ(nuvbase::IsPublicAddress(address), c.isPublic) << c.address;
        EXPECT_EQ(nuvbase::IsBroadcastAddress(address), c.broadcast) << c.address;
        EXPECT_EQ(nuvbase::IsLoopbackAddress(address), c.loopback) << c.address;
        EXPECT_EQ(nuvbase::IsIPv4InIPv6(address), c.ipv4Form) << c.address;
        EXPECT_EQ(Text4(nuvbase::IPv4FromIPv6(address)), c.ipv4Part) << c.address;
    }
}

TEST(AddressConversions, SocketAddressesValuesAndCopies)
{
    EXPECT_EQ(Text6(nuvbase::IPv4ToIPv6(Address4("1.2.3.4"))), "::1.2.3.4");
    // A null sockaddr gives the all-zero address and the value 0.
    EXPECT_EQ(Text6(nuvbase::SockaddrToIPv6(nullptr)), "::");
    EXPECT_EQ(nuvbase::SockaddrIPv4Value(nullptr), 0u);

    sockaddr_in ipv4{};
    ipv4.sin_family = AF_INET;
    ipv4.sin_port = htons(80);
    ipv4.sin_addr.s_addr = Address4("1.2.3.4");
    // An IPv4 socket address becomes the ::a.b.c.d form, with its port ignored.
    EXPECT_EQ(Text6(nuvbase::SockaddrToIPv6(reinterpret_cast<const sockaddr*>(&ipv4))), "::1.2.3.4");
    EXPECT_EQ(Text4(nuvbase::SockaddrIPv4Value(reinterpret_cast<const sockaddr*>(&ipv4))), "1.2.3.4");

    sockaddr_in6 ipv6{};
    ipv6.sin6_family = AF_INET6;
    ipv6.sin6_port = htons(443);
    const nuvbase::IPv6Address documentation = Address6("2001:db8::1");
    std::memcpy(&ipv6.sin6_addr, documentation.bytes, 16);
    EXPECT_EQ(Text6(nuvbase::SockaddrToIPv6(reinterpret_cast<const sockaddr*>(&ipv6))), "2001:db8::1");

    const uint8_t bytes[4] = {10, 1, 2, 3};
    EXPECT_EQ(Text4(nuvbase::IPv4Value(bytes)), "10.1.2.3");
    EXPECT_EQ(nuvbase::IPv4Value(nullptr), 0u);

    nuvbase::IPv6Address target{};
    // The copy helpers return the target, and with a null target they return null.
    EXPECT_EQ(nuvbase::CopyIPv6(&documentation, &target), &target);
    EXPECT_EQ(Text6(target), "2001:db8::1");
    EXPECT_EQ(nuvbase::CopyIPv6(&documentation, nullptr), nullptr);
    EXPECT_EQ(Text6(nuvbase::CopyIPv6Value(documentation)), "2001:db8::1");
    const uint32_t source = Address4("9.8.7.6");
    uint32_t copy = 0;
    EXPECT_EQ(nuvbase::CopyIPv4(&source, &copy), &copy);
    EXPECT_EQ(Text4(copy), "9.8.7.6");
    EXPECT_EQ(nuvbase::CopyIPv4(&source, nullptr), nullptr);
}

TEST(HardwareAddresses, FromAnAddressOrTheRandomSource)
{
    const nuvbase::HardwareAddress made = nuvbase::MakeHardwareAddress(Address4("10.1.2.3"), 0x42);
    // The built address is 0xFF, then the given tag byte, then the four IPv4 bytes in network
    // order.
    const uint8_t expected[6] = {0xFF, 0x42, 0x0A, 0x01, 0x02, 0x03};
    EXPECT_EQ(std::memcmp(made.bytes, expected, 6), 0);

    basetest::ByteStream stream({0x01, 0x02, 0x03, 0x04});
    // The test installs a stream of known bytes as the random source, so the drawn address is
    // fixed: 0xFF, 0xE0, then exactly four drawn bytes.
    nuvbase::ScopedRandomSource installed(stream);
    const nuvbase::HardwareAddress random = nuvbase::MakeRandomHardwareAddress();
    const uint8_t drawn[6] = {0xFF, 0xE0, 0x01, 0x02, 0x03, 0x04};
    EXPECT_EQ(std::memcmp(random.bytes, drawn, 6), 0);
    EXPECT_EQ(stream.drawn(), 4u);
}

TEST(CircularRanges, TheLowBoundIsOutside)
{
    struct Case {
        uint32_t value;
        uint32_t low;
        uint32_t high;
        int32_t inside;
    };
    // The range is (low, high] and wraps past the top. With low 250 and high 10 it holds 251
    // onward and 0 through 10. When low equals high the range is empty.
    const Case cases[] = {
        {5, 250, 10, 1}, {250, 250, 10, 0}, {10, 250, 10, 1}, {11, 250, 10, 0}, {251, 250, 10, 1},
        {5, 1, 10, 1},   {1, 1, 10, 0},     {10, 1, 10, 1},    {11, 1, 10, 0},   {7, 7, 7, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nuvbase::IsInCircularRange(c.value, c.low, c.high), c.inside) << c.value << " in (" << c.low << ", "
                                                                                << c.high << "]";
}

TEST(KeyComparators, OrderByTheKeyAfterTheId)
{
    const nuvbase::IdKey32 small{9, 1};
    // Keys compare as unsigned, so 0x80000000 ranks above 1. The id plays no part, and the result
    // is -1, 0 or 1.
    const nuvbase::IdKey32 large{1, 0x80000000u}; // unsigned: above 1
    EXPECT_EQ(nuvbase::CompareByKey32Ascending(&small, &large), -1);
    EXPECT_EQ(nuvbase::CompareByKey32Ascending(&large, &small), 1);
    EXPECT_EQ(nuvbase::CompareByKey32Ascending(&small, &small), 0);
    EXPECT_EQ(nuvbase::CompareByKey32Descending(&small, &large), 1);

    // A 64-bit key is its signed high word times 2^32 plus its unsigned low word, so {0xFFFFFFFF,
    // -1} is -1 and sorts below 5.
    const nuvbase::IdKey64 negative{1, 0xFFFFFFFFu, -1}; // -1
    const nuvbase::IdKey64 high{2, 0, 1};                // 2^32
    const nuvbase::IdKey64 low{3, 5, 0};                 // 5
    EXPECT_EQ(nuvbase::CompareByKey64Ascending(&negative, &low), -1);
    EXPECT_EQ(nuvbase::CompareByKey64Ascending(&high, &low), 1);
    EXPECT_EQ(nuvbase::CompareByKey64Ascending(&low, &low), 0);
    EXPECT_EQ(nuvbase::CompareByKey64Descending(&negative, &low), 1);
}

} // namespace
