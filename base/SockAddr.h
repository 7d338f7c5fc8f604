#pragma once

#include <cstdint>
#include <netinet/in.h>
#include <sys/socket.h>

// Socket addresses (the Linux records) from the library's 16-byte addresses:
// IPv6 in network order, or IPv4 as 12 zero bytes and its four bytes.
namespace nuvbase {

// Writes family, port and address into a record the caller zeroed: IPv4
// (the IPv6 loopback as 127.0.0.1), length 16, or IPv6, length 28.
void MakeSockAddr(const uint8_t* address, uint16_t port, sockaddr_storage* socketAddress, int32_t* length);
sockaddr_in* MakeSockAddrIPv4(const uint8_t* address, uint16_t port, sockaddr_in* socketAddress, int32_t* length);
// The port in host order; 0 for null.
uint16_t GetSockAddrPort(const sockaddr* socketAddress);

} // namespace nuvbase
