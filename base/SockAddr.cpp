#include "base/SockAddr.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstddef>
#include <cstring>

namespace nuvbase {

void MakeSockAddr(const uint8_t* address, uint16_t port, sockaddr_storage* socketAddress, int32_t* length)
{
    if (!socketAddress || !address)
        return;
    if (std::any_of(address, address + 12, [](uint8_t b) { return b != 0; })) {
        auto* ipv6 = reinterpret_cast<sockaddr_in6*>(socketAddress);
        ipv6->sin6_family = AF_INET6;
        ipv6->sin6_port = htons(port);
        std::memcpy(&ipv6->sin6_addr, address, 16);
        if (length)
            *length = int32_t(sizeof(sockaddr_in6));
        return;
    }
    static const uint8_t kLoopback6[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    static const uint8_t kLoopback4[4] = {127, 0, 0, 1};
    const bool loopback = std::memcmp(address, kLoopback6, 16) == 0;
    MakeSockAddrIPv4(loopback ? kLoopback4 : address + 12, port, reinterpret_cast<sockaddr_in*>(socketAddress), length);
}

sockaddr_in* MakeSockAddrIPv4(const uint8_t* address, uint16_t port, sockaddr_in* socketAddress, int32_t* length)
{
    if (!socketAddress || !address)
        return socketAddress;
    socketAddress->sin_family = AF_INET;
    socketAddress->sin_port = htons(port);
    std::memcpy(&socketAddress->sin_addr, address, 4);
    if (length)
        *length = int32_t(sizeof(sockaddr_in));
    return socketAddress;
}

uint16_t GetSockAddrPort(const sockaddr* socketAddress)
{
    if (!socketAddress)
        return 0;
    in_port_t port = 0;
    // sin_port and sin6_port sit at the same place: bytes 2-3.
    std::memcpy(&port, reinterpret_cast<const uint8_t*>(socketAddress) + offsetof(sockaddr_in, sin_port), sizeof port);
    return ntohs(port);
}

} // namespace nuvbase
