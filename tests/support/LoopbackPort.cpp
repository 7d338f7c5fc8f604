#include "tests/support/LoopbackPort.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testkit {

RefusingLoopbackPort::RefusingLoopbackPort()
{
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Binding port 0 lets the kernel choose, and getsockname reads the chosen port back; if either
    // call fails, port_ stays 0.
    if (::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port_ = ntohs(address.sin_port);
}

RefusingLoopbackPort::~RefusingLoopbackPort()
{
    if (socket_ >= 0)
        ::close(socket_);
}

quint16 freeHelperPort()
{
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    // This value is used when the range file cannot be read.
    int firstOfRange = 32768;
    if (range.open(QIODevice::ReadOnly))
        firstOfRange = range.readAll().simplified().split(' ').value(0).toInt();
    const int low = 10000;
    if (firstOfRange <= low + 1)
        return 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // bounded excludes its upper end: with 32768, the ports 10000 to 32767 can be drawn.
        const auto port = quint16(QRandomGenerator::global()->bounded(low, firstOfRange));
        // The probe closes when it leaves scope, so the port is only known to have been free at
        // that moment.
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, port))
            return port;
    }
    return 0;
}

} // namespace testkit
