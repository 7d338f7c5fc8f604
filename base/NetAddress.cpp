/*
 * Treats IPv4 values and 16-byte addresses as unsigned big-endian numbers: each operation copies
 * the bytes out, runs a byte-wise helper from the last byte to the first, and copies the result
 * back. bytesOf and valueOf keep the memory order, so byte 0 is the first address byte on any
 * host. The classification tests reduce a 16-byte address of IPv4 form to its IPv4 part and reuse
 * the IPv4 tests. The rest builds addresses from sockaddr records, makes hardware addresses and
 * orders sort records for qsort.
 */
#include "base/NetAddress.h"

#include "base/RandomSource.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstring>
#include <netinet/in.h>

namespace nuvbase {

namespace {

using FourBytes = std::array<uint8_t, 4>;

FourBytes bytesOf(uint32_t address)
{
    FourBytes bytes;
    // memcpy keeps the bytes in memory order whatever the host's byte order, so bytes[0] is the
    // address's first byte.
    std::memcpy(bytes.data(), &address, 4);
    return bytes;
}

uint32_t valueOf(const uint8_t* bytes)
{
    uint32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
}

void stepCounter(int32_t* counter, int32_t step)
{
    // The sum is taken unsigned, so stepping past INT32_MAX wraps instead of overflowing a signed
    // value.
    if (counter)
        *counter = int32_t(uint32_t(*counter) + uint32_t(step));
}

// Big-endian byte arithmetic in place; the result is the carry (or borrow)
// out of the first byte.
bool addBigEndian(uint8_t* a, const uint8_t* b, size_t count)
{
    unsigned carry = 0;
    for (size_t i = count; i-- > 0;) {
        const unsigned sum = unsigned(a[i]) + b[i] + carry;
        a[i] = uint8_t(sum);
        carry = sum >> 8;
    }
    return carry != 0;
}

bool subtractBigEndian(uint8_t* a, const uint8_t* b, size_t count)
{
    int borrow = 0;
    for (size_t i = count; i-- > 0;) {
        const int difference = int(a[i]) - b[i] - borrow;
        a[i] = uint8_t(difference);
        borrow = difference < 0 ? 1 : 0;
    }
    return borrow != 0;
}

// address + n, or address - |n| for n of 0 or below; carries past the first
// byte are dropped.
void addIntegerBigEndian(uint8_t* address, int32_t n, size_t count)
{
    // Negating in 64 bits lets INT32_MIN give its magnitude 2^31, which does not fit in int32_t.
    uint64_t magnitude = n < 0 ? uint64_t(-int64_t(n)) : uint64_t(n);
    std::array<uint8_t, 16> bytes{};
    // Bytes above the magnitude's last nonzero byte stay zero from the initialiser.
    for (size_t i = count; i-- > 0 && magnitude;) {
        bytes[i] = uint8_t(magnitude);
        magnitude >>= 8;
    }
    // For n equal to 0 the subtraction of an all-zero number leaves the address unchanged.
    if (n > 0)
        addBigEndian(address, bytes.data(), count);
    else
        subtractBigEndian(address, bytes.data(), count);
}

// a - b saturated to a signed 32-bit result.
int32_t distanceBigEndian(const uint8_t* a, const uint8_t* b, size_t count)
{
    std::array<uint8_t, 16> magnitude{};
    std::copy_n(a, count, magnitude.begin());
    const bool below = subtractBigEndian(magnitude.data(), b, count);
    // When a is below b the subtraction wrapped, and complementing and adding 1 gives the
    // magnitude: with 4 bytes, 1 - 3 wraps to FF FF FF FE, the complement is 00 00 00 01, plus 1
    // is 2, and the result is -2.
    if (below) {
        for (size_t i = 0; i < count; ++i)
            magnitude[i] = uint8_t(~magnitude[i]);
        addIntegerBigEndian(magnitude.data(), 1, count);
    }
    // For a 4-byte count the range is empty, so high is false and only low32 decides saturation.
    const bool high = std::any_of(magnitude.begin(), magnitude.begin() + std::ptrdiff_t(count - 4),
                                  [](uint8_t byte) { return byte != 0; });
    const uint8_t* low = magnitude.data() + count - 4;
    const uint32_t low32 = uint32_t(low[0]) << 24 | uint32_t(low[1]) << 16 | uint32_t(low[2]) << 8 | low[3];
    if (!below)
        return high || low32 > uint32_t(INT32_MAX) ? INT32_MAX : int32_t(low32);
    // A magnitude of exactly 2^31 is still representable as INT32_MIN, hence the bound of
    // INT32_MAX + 1.
    return high || low32 > uint32_t(INT32_MAX) + 1u ? INT32_MIN : int32_t(-int64_t(low32));
}

int32_t compareBytes(const uint8_t* a, const uint8_t* b, size_t count)
{
    const auto differ = std::mismatch(a, a + count, b);
    return differ.first == a + count ? 0 : int32_t(*differ.first) - int32_t(*differ.second);
}

bool hasIPv4Form(const IPv6Address& address)
{
    return std::all_of(address.bytes, address.bytes + 12, [](uint8_t byte) { return byte == 0; });
}

bool isIPv6Loopback(const IPv6Address& address)
{
    static const IPv6Address kLoopback = {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}};
    return std::memcmp(address.bytes, kLoopback.bytes, 16) == 0;
}

// The IPv4 part of an address of IPv4 form.
uint32_t ipv4PartOf(const IPv6Address& address)
{
    static const uint8_t kLoopback4[4] = {127, 0, 0, 1};
    return valueOf(isIPv6Loopback(address) ? kLoopback4 : address.bytes + 12);
}

// fe80::/10 and fec0::/10.
bool isLinkOrSiteLocal(const IPv6Address& address)
{
    // Byte FE with the top bit of the second byte set covers FE80 to FFFF in the first group,
    // which is both prefixes.
    return address.bytes[0] == 0xFE && (address.bytes[1] & 0x80) != 0;
}

template <typename Record>
int signOfComparison(const Record& a, const Record& b)
{
    // Only -1, 0 or 1 is returned, so no subtraction of keys can overflow.
    return a > b ? 1 : (a < b ? -1 : 0);
}

int64_t key64Of(const void* record)
{
    const auto* r = static_cast<const IdKey64*>(record);
    // keyHigh passes through uint32_t so its sign does not spread into the low half, and the
    // int64_t result orders by the signed high part: keyHigh -1 with keyLow 0 is negative.
    return int64_t(uint64_t(uint32_t(r->keyHigh)) << 32 | r->keyLow);
}

} // namespace

uint32_t IPv4And(uint32_t address, uint32_t mask) { return address & mask; }

uint32_t IPv4Add(uint32_t a, uint32_t b, int32_t* overflow)
{
    FourBytes sum = bytesOf(a);
    if (addBigEndian(sum.data(), bytesOf(b).data(), 4))
        stepCounter(overflow, 1);
    return valueOf(sum.data());
}

uint32_t IPv4Subtract(uint32_t a, uint32_t b, int32_t* overflow)
{
    FourBytes difference = bytesOf(a);
    if (subtractBigEndian(difference.data(), bytesOf(b).data(), 4))
        stepCounter(overflow, -1);
    return valueOf(difference.data());
}

uint32_t IPv4AddInteger(uint32_t address, int32_t n)
{
    FourBytes bytes = bytesOf(address);
    addIntegerBigEndian(bytes.data(), n, 4);
    return valueOf(bytes.data());
}

int32_t IPv4Distance(uint32_t a, uint32_t b) { return distanceBigEndian(bytesOf(a).data(), bytesOf(b).data(), 4); }

int32_t IPv4Compare(uint32_t a, uint32_t b) { return compareBytes(bytesOf(a).data(), bytesOf(b).data(), 4); }

int32_t IsIPv4Loopback(uint32_t address) { return bytesOf(address)[0] == 127 ? 1 : 0; }

int32_t IsIPv4Broadcast(uint32_t address) { return bytesOf(address)[3] == 255 ? 1 : 0; }

int32_t IsIPv4Public(uint32_t address)
{
    const FourBytes b = bytesOf(address);
    // The whole of 169/8 counts as private here, not only 169.254/16.
    const bool inPrivateRange = b[0] == 10 || (b[0] == 192 && b[1] == 168) || (b[0] == 172 && b[1] >= 16 && b[1] <= 31)
                                || b[0] == 169;
    return inPrivateRange ? 0 : 1;
}

int32_t IsIPv4PrivateHost(uint32_t address)
{
    if (address == 0)
        return 0;
    // A last byte of 255 is excluded as a broadcast.
    return !IsIPv4Public(address) && bytesOf(address)[3] != 255 ? 1 : 0;
}

IPv6Address IPv6And(const IPv6Address& address, const IPv6Address& mask)
{
    IPv6Address result;
    for (size_t i = 0; i < 16; ++i)
        result.bytes[i] = address.bytes[i] & mask.bytes[i];
    return result;
}

IPv6Address IPv6Add(const IPv6Address& a, const IPv6Address& b, int32_t* overflow)
{
    IPv6Address sum = a;
    if (addBigEndian(sum.bytes, b.bytes, 16))
        stepCounter(overflow, 1);
    return sum;
}

IPv6Address IPv6Subtract(const IPv6Address& a, const IPv6Address& b, int32_t* overflow)
{
    IPv6Address difference = a;
    if (subtractBigEndian(difference.bytes, b.bytes, 16))
        stepCounter(overflow, -1);
    return difference;
}

IPv6Address IPv6AddInteger(const IPv6Address& address, int32_t n)
{
    IPv6Address result = address;
    addIntegerBigEndian(result.bytes, n, 16);
    return result;
}

int32_t IPv6Distance(const IPv6Address& a, const IPv6Address& b) { return distanceBigEndian(a.bytes, b.bytes, 16); }

int32_t IPv6Compare(const IPv6Address& a, const IPv6Address& b) { return compareBytes(a.bytes, b.bytes, 16); }

int32_t IsIPv4InIPv6(const IPv6Address& address) { return hasIPv4Form(address) ? 1 : 0; }

uint32_t IPv4FromIPv6(const IPv6Address& address) { return hasIPv4Form(address) ? ipv4PartOf(address) : 0; }

IPv6Address IPv4ToIPv6(uint32_t address)
{
    IPv6Address result{};
    // The four bytes go to bytes 12 to 15 in memory order, after twelve zeros, which is the IPv4
    // form the tests read back.
    std::memcpy(result.bytes + 12, &address, 4);
    return result;
}

IPv6Address SockaddrToIPv6(const sockaddr* socketAddress)
{
    if (!socketAddress)
        return IPv6Address{};
    if (socketAddress->sa_family == AF_INET)
        return IPv4ToIPv6(SockaddrIPv4Value(socketAddress));
    IPv6Address result;
    // Sixteen bytes are read at the sin6_addr offset for any family other than AF_INET, so such a
    // record must be at least as large as a sockaddr_in6.
    std::memcpy(result.bytes, reinterpret_cast<const uint8_t*>(socketAddress) + offsetof(sockaddr_in6, sin6_addr), 16);
    return result;
}

uint32_t SockaddrIPv4Value(const sockaddr* socketAddress)
{
    if (!socketAddress)
        return 0;
    // The family is not checked; the bytes at the sin_addr offset are read as they are.
    return valueOf(reinterpret_cast<const uint8_t*>(socketAddress) + offsetof(sockaddr_in, sin_addr));
}

uint32_t IPv4Value(const uint8_t* bytes) { return bytes ? valueOf(bytes) : 0; }

int32_t IsPrivateHostAddress(const IPv6Address& address)
{
    if (hasIPv4Form(address))
        return IsIPv4PrivateHost(ipv4PartOf(address));
    return isLinkOrSiteLocal(address) ? 0 : 1;
}

int32_t IsPublicAddress(const IPv6Address& address)
{
    if (hasIPv4Form(address))
        return IsIPv4Public(ipv4PartOf(address));
    return isLinkOrSiteLocal(address) ? 1 : 0;
}

int32_t IsBroadcastAddress(const IPv6Address& address)
{
    return hasIPv4Form(address) && !isIPv6Loopback(address) && address.bytes[15] == 255 ? 1 : 0;
}

int32_t IsLoopbackAddress(const IPv6Address& address)
{
    // Going through ipv4PartOf makes ::1 count as loopback.
    return hasIPv4Form(address) && IsIPv4Loopback(ipv4PartOf(address)) ? 1 : 0;
}

IPv6Address* CopyIPv6(const IPv6Address* source, IPv6Address* target)
{
    if (source && target)
        *target = *source;
    return target;
}

IPv6Address CopyIPv6Value(const IPv6Address& source) { return source; }

uint32_t* CopyIPv4(const uint32_t* source, uint32_t* target)
{
    if (source && target)
        *target = *source;
    return target;
}

HardwareAddress MakeHardwareAddress(uint32_t address, uint8_t marker)
{
    // Bytes 2 to 5 are the IPv4 value in memory order, i.e. the address bytes in their usual
    // order.
    HardwareAddress result = {{0xFF, marker}};
    std::memcpy(result.bytes + 2, &address, 4);
    return result;
}

HardwareAddress MakeRandomHardwareAddress()
{
    HardwareAddress result = {{0xFF, 0xE0}};
    RandomSource::Fill(result.bytes + 2, 4);
    return result;
}

int32_t IsInCircularRange(uint32_t value, uint32_t low, uint32_t high)
{
    // The low end is excluded and the high end included: with low 10 and high 20, 10 gives 0 and
    // 20 gives 1.
    if (low <= high)
        return low < value && value <= high ? 1 : 0;
    // With low 4294967290 and high 5, the values 4294967291 to 4294967295 and 0 to 5 are inside.
    return value > low || value <= high ? 1 : 0;
}

int CompareByKey32Ascending(const void* a, const void* b)
{
    return signOfComparison(static_cast<const IdKey32*>(a)->key, static_cast<const IdKey32*>(b)->key);
}

// Swapping the arguments reverses the ascending order without a second comparison.
int CompareByKey32Descending(const void* a, const void* b) { return CompareByKey32Ascending(b, a); }

int CompareByKey64Ascending(const void* a, const void* b) { return signOfComparison(key64Of(a), key64Of(b)); }

int CompareByKey64Descending(const void* a, const void* b) { return CompareByKey64Ascending(b, a); }

} // namespace nuvbase
