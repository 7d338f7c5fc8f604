#pragma once

#include <cstdint>
#include <sys/socket.h>

// Value operations on network addresses. A 4-byte IPv4 address is a 32-bit
// value whose bytes in memory are the address bytes in order (as in in_addr).
// A 16-byte address holds an IPv6 address in network order, or an IPv4
// address as 12 zero bytes and its four bytes; where its IPv4 part is read,
// ::1 counts as 127.0.0.1.
namespace nuvbase {

struct IPv6Address {
    uint8_t bytes[16];
};

struct HardwareAddress {
    uint8_t bytes[6];
};

// The records the id sorts order: a key after a first 32-bit field. The
// 64-bit key is keyHigh (signed) and keyLow (unsigned).
struct IdKey32 {
    uint32_t id;
    uint32_t key;
};

struct IdKey64 {
    uint32_t id;
    uint32_t keyLow;
    int32_t keyHigh;
};

// Arithmetic on an address as one unsigned big-endian number. Add and
// subtract wrap and step the caller's counter (when given) by +1 for a carry
// out of the first byte and by -1 for a borrow into it. The distance a - b is
// saturated to 32 bits.
uint32_t IPv4And(uint32_t address, uint32_t mask);
uint32_t IPv4Add(uint32_t a, uint32_t b, int32_t* overflow);
uint32_t IPv4Subtract(uint32_t a, uint32_t b, int32_t* overflow);
uint32_t IPv4AddInteger(uint32_t address, int32_t n);
int32_t IPv4Distance(uint32_t a, uint32_t b);
// The difference of the first differing bytes (a's less b's), or 0.
int32_t IPv4Compare(uint32_t a, uint32_t b);

int32_t IsIPv4Loopback(uint32_t address);  // 127/8
int32_t IsIPv4Broadcast(uint32_t address); // last byte 255
// 0 for 10/8, 192.168/16, 172.16/12 and 169/8, else 1.
int32_t IsIPv4Public(uint32_t address);
// 1 inside 10/8, 169/8, 172.16/12 or 192.168/16 with a last byte other than
// 255; 0 for everything else, 0.0.0.0 included.
int32_t IsIPv4PrivateHost(uint32_t address);

IPv6Address IPv6And(const IPv6Address& address, const IPv6Address& mask);
IPv6Address IPv6Add(const IPv6Address& a, const IPv6Address& b, int32_t* overflow);
IPv6Address IPv6Subtract(const IPv6Address& a, const IPv6Address& b, int32_t* overflow);
IPv6Address IPv6AddInteger(const IPv6Address& address, int32_t n);
int32_t IPv6Distance(const IPv6Address& a, const IPv6Address& b);
int32_t IPv6Compare(const IPv6Address& a, const IPv6Address& b);

// The first 12 bytes are zero.
int32_t IsIPv4InIPv6(const IPv6Address& address);
// The IPv4 part of an address of IPv4 form, else 0.
uint32_t IPv4FromIPv6(const IPv6Address& address);
IPv6Address IPv4ToIPv6(uint32_t address);
// Zeros for null; the IPv4 form of an AF_INET record; any other family is
// read as a sockaddr_in6.
IPv6Address SockaddrToIPv6(const sockaddr* socketAddress);
uint32_t SockaddrIPv4Value(const sockaddr* socketAddress); // sin_addr; 0 for null
uint32_t IPv4Value(const uint8_t* bytes);                  // 0 for null

// Addresses of IPv4 form take the IPv4 tests of their IPv4 part. Of the
// others, the link- and site-local fe80::/10 and fec0::/10 count as public
// and not as private hosts, every other one the other way round.
int32_t IsPrivateHostAddress(const IPv6Address& address);
int32_t IsPublicAddress(const IPv6Address& address);
int32_t IsBroadcastAddress(const IPv6Address& address); // IPv4 form but ::1, last byte 255
int32_t IsLoopbackAddress(const IPv6Address& address);  // ::1, or an IPv4 form in 127/8

// Copy into the target and return it; null when there is no target.
IPv6Address* CopyIPv6(const IPv6Address* source, IPv6Address* target);
IPv6Address CopyIPv6Value(const IPv6Address& source);
uint32_t* CopyIPv4(const uint32_t* source, uint32_t* target);

// FF, the marker, then the address bytes.
HardwareAddress MakeHardwareAddress(uint32_t address, uint8_t marker);
// FF, E0, then four bytes of RandomSource.
HardwareAddress MakeRandomHardwareAddress();

// low < value <= high; a range with low > high wraps past the top.
int32_t IsInCircularRange(uint32_t value, uint32_t low, uint32_t high);

// qsort comparators of IdKey32 and IdKey64 records: 1, -1 or 0.
int CompareByKey32Ascending(const void* a, const void* b);
int CompareByKey32Descending(const void* a, const void* b);
int CompareByKey64Ascending(const void* a, const void* b);
int CompareByKey64Descending(const void* a, const void* b);

} // namespace nuvbase
