/*
 * Acts as a loopback proxy that collects each client's bytes in its own Tunnel and keeps them held
 * until release() sets reply_. answer() writes the reply once the request head up to the blank
 * line has arrived. If the reply contains " 200 ", it opens an upstream socket to the host:port
 * named in the request line and relays bytes in both directions. forward() sends upstream only the
 * bytes after the head, tracked by forwarded. reply_ is shared by all tunnels, so one release
 * answers both the held tunnels and the ones that arrive later.
 */
#include "tests/core/holding_proxy.h"

#include <QHostAddress>

namespace tradeconntest {

HoldingProxy::HoldingProxy()
{
    // Port 0 lets the system choose a free port, which port() reads back.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* client = server_.nextPendingConnection()) {
            auto* tunnel = new Tunnel;
            tunnel->client = client;
            // Parenting the socket to the proxy deletes it with the proxy. Tunnel itself is not a
            // QObject, so the destructor deletes it.
            client->setParent(this);
            tunnels_.append(tunnel);
            connect(client, &QTcpSocket::readyRead, this, [this, tunnel] { onClientBytes(tunnel); });
            connect(client, &QTcpSocket::disconnected, this, [tunnel] {
                if (tunnel->upstream)
                    tunnel->upstream->disconnectFromHost();
            });
        }
    });
}

// The sockets are children; their connections end with this object's.
HoldingProxy::~HoldingProxy() { qDeleteAll(tunnels_); }

void HoldingProxy::release(const QByteArray& reply)
{
    reply_ = reply;
    for (Tunnel* tunnel : tunnels_)
        answer(tunnel);
}

void HoldingProxy::onClientBytes(Tunnel* tunnel)
{
    tunnel->fromClient += tunnel->client->readAll();
    answer(tunnel);
    // answer() runs first so that, once the reply has gone out, bytes that came with the request
    // head are sent through the newly made upstream socket.
    forward(tunnel);
}

void HoldingProxy::answer(Tunnel* tunnel)
{
    const qsizetype end = tunnel->fromClient.indexOf("\r\n\r\n");
    // answered ensures each tunnel gets one reply. An empty reply_ means the reply is still held.
    if (tunnel->answered || reply_.isEmpty() || end < 0)
        return;
    tunnel->answered = true;
    tunnel->client->write(reply_);
    // end + 4 is the first byte after the blank line, so the request head itself is never
    // forwarded upstream.
    tunnel->forwarded = end + 4;
    // A reply without " 200 " opens no upstream socket, so forward() never sends anything for that
    // tunnel.
    if (!reply_.contains(" 200 "))
        return;
    // "CONNECT host:port HTTP/1.1"
    const QList<QByteArray> words = tunnel->fromClient.left(tunnel->fromClient.indexOf("\r\n")).split(' ');
    const QList<QByteArray> target = words.value(1).split(':');
    tunnel->upstream = new QTcpSocket(this);
    connect(tunnel->upstream, &QTcpSocket::readyRead, this,
            [tunnel] { tunnel->client->write(tunnel->upstream->readAll()); });
    connect(tunnel->upstream, &QTcpSocket::disconnected, this, [tunnel] { tunnel->client->disconnectFromHost(); });
    tunnel->upstream->connectToHost(QHostAddress(QString::fromLatin1(target.value(0))), target.value(1).toUShort());
    forward(tunnel);
}

void HoldingProxy::forward(Tunnel* tunnel)
{
    if (!tunnel->upstream || tunnel->forwarded >= tunnel->fromClient.size())
        return;
    // A socket still connecting keeps what it is given until it is up.
    tunnel->upstream->write(tunnel->fromClient.mid(tunnel->forwarded));
    tunnel->forwarded = tunnel->fromClient.size();
}

} // namespace tradeconntest
