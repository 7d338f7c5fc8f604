#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

namespace tradeconntest {

// An HTTP CONNECT proxy on loopback that holds its "200" reply until the test
// releases it, then tunnels to the requested host. Records every byte each
// client sent, in order.
class HoldingProxy : public QObject {
public:
    HoldingProxy();
    ~HoldingProxy() override;
    quint16 port() const { return server_.serverPort(); }
    int connections() const { return int(tunnels_.size()); }
    QByteArray received(int i) const { return i < tunnels_.size() ? tunnels_.at(i)->fromClient : QByteArray(); }
    // Answers every held tunnel request, and those still to come, with the reply.
    void release(const QByteArray& reply = "HTTP/1.1 200 Connection established\r\n\r\n");

private:
    struct Tunnel {
        QTcpSocket* client = nullptr;
        QTcpSocket* upstream = nullptr;
        QByteArray fromClient;
        qsizetype forwarded = 0;  // bytes of fromClient already sent upstream
        bool answered = false;
    };
    void onClientBytes(Tunnel* tunnel);
    void answer(Tunnel* tunnel);
    void forward(Tunnel* tunnel);

    QTcpServer server_;
    QList<Tunnel*> tunnels_;
    QByteArray reply_;  // empty while held
};

} // namespace tradeconntest
