#include "Classes/net/SocketLink.h"

#include "Classes/net/ProxyTunnel.h"
#include "platform/TextCodec.h"

#include <cstring>

namespace {

// Zeroes a text held by this copy alone; a shared text's bytes are its other
// holders' to wipe, and zeroing it here would only detach a fresh copy.
void wipe(QString& text)
{
    if (text.isDetached() && !text.isEmpty())
        explicit_bzero(text.data(), size_t(text.size()) * sizeof(QChar));
    text.clear();
}

} // namespace

SocketLink::SocketLink(Close close, LogCategory category, Callbacks callbacks, qint64 readLimit)
    : close_(close), category_(category), callbacks_(std::move(callbacks)), readLimit_(readLimit)
{
}

SocketLink::~SocketLink()
{
    // The socket goes with its parent; its last reports are no longer ours.
    if (socket_)
        socket_->disconnect(this);
    cancelConnectTimer();
    cancelResumedRead();
}

void SocketLink::open(const QHostAddress& address, quint16 port, bool viaProxy)
{
    close();
    address_ = address;
    port_ = port;
    viaProxy_ = viaProxy;
    auto* socket = new QTcpSocket(this);
    socket_ = socket;
    if (readLimit_ > 0)
        socket->setReadBufferSize(readLimit_);
    connect(socket, &QTcpSocket::connected, this, [this, socket] { onConnected(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { onDisconnected(socket); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] { onError(socket); });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    socket->connectToHost(address, port);
    connectTimer_ = platform::Scheduler::instance().singleShotThroughAlerts(
        kConnectTimeoutMs, [this] { onConnectTimeOut(); }, this);
}

void SocketLink::cancelConnectTimer()
{
    if (connectTimer_ != 0) {
        platform::Scheduler::instance().cancel(connectTimer_);
        connectTimer_ = 0;
    }
}

void SocketLink::cancelResumedRead()
{
    if (resumedRead_ != 0) {
        platform::Scheduler::instance().cancel(resumedRead_);
        resumedRead_ = 0;
    }
}

void SocketLink::holdReading() { readHeld_ = true; }

void SocketLink::resumeReading()
{
    readHeld_ = false;
    // No readyRead comes for bytes that arrived while held.
    if (socket_ && socket_->bytesAvailable() > 0 && resumedRead_ == 0)
        resumedRead_ = platform::Scheduler::instance().singleShotThroughAlerts(
            0,
            [this] {
                resumedRead_ = 0;
                if (socket_ && !readHeld_ && socket_->bytesAvailable() > 0)
                    onReadyRead(socket_);
            },
            this);
}

void SocketLink::close()
{
    cancelConnectTimer();
    cancelResumedRead();
    readHeld_ = false;
    tunnelReply_.clear();
    tunnelPending_ = false;
    tunnelUp_ = false;
    QTcpSocket* socket = socket_.data();
    socket_ = nullptr;
    if (!socket)
        return;
    // Its late reports concern a connection that is no longer ours.
    socket->disconnect(this);
    if (close_ == Close::AfterPendingWrites && socket->state() == QAbstractSocket::ConnectedState) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->disconnectFromHost();
        if (socket->state() != QAbstractSocket::UnconnectedState)
            return;
    } else {
        socket->abort();
    }
    socket->deleteLater();
}

void SocketLink::write(const QByteArray& bytes)
{
    if (socket_)
        socket_->write(bytes);
}

void SocketLink::onConnectTimeOut()
{
    connectTimer_ = 0;
    if (!socket_ || socket_->state() == QAbstractSocket::ConnectedState)
        return;
    qCDebug(category_) << "connect timed out";
    callbacks_.disconnected();
}

void SocketLink::onConnected(QTcpSocket* socket)
{
    if (socket != socket_)
        return;
    cancelConnectTimer();
    callbacks_.connected();
    if (socket != socket_ || !viaProxy_ || tunnelUp_)
        return;
    tunnelPending_ = true;
    requestTunnel();
}

void SocketLink::requestTunnel()
{
    std::optional<TunnelTarget> target = callbacks_.tunnelTarget();
    if (!target)
        return;
    QByteArray request = proxytunnel::request(target->host, target->port, target->user, target->password);
    write(request);
    // The password does not outlive the request in clear, nor do its credentials.
    wipe(target->password);
    explicit_bzero(request.data(), size_t(request.size()));
}

void SocketLink::onError(QTcpSocket* socket)
{
    // A connect that fails is reported as an error only; a lost connection
    // also reports its disconnect.
    if (socket == socket_ && socket->state() != QAbstractSocket::ConnectedState)
        callbacks_.disconnected();
}

void SocketLink::onDisconnected(QTcpSocket* socket)
{
    if (socket != socket_)
        return;
    // What the peer sent before it went is the owner's still, held or not.
    if (readHeld_ && !(viaProxy_ && !tunnelUp_) && socket->bytesAvailable() > 0)
        callbacks_.bytes(socket->readAll());
    if (socket == socket_)
        callbacks_.disconnected();
}

void SocketLink::onReadyRead(QTcpSocket* socket)
{
    const bool tunnelReply = viaProxy_ && !tunnelUp_;
    // The proxy's reply is the link's own to read, held or not.
    if (socket != socket_ || (readHeld_ && !tunnelReply))
        return;
    const QByteArray bytes = socket->readAll();
    if (tunnelReply) {
        tunnelReply_ += bytes;
        readTunnelReply(socket);
        return;
    }
    callbacks_.bytes(bytes);
}

void SocketLink::readTunnelReply(QTcpSocket* socket)
{
    const qsizetype end = tunnelReply_.indexOf("\r\n\r\n");
    if (end < 0 && tunnelReply_.size() <= kTunnelReplyLimit)
        return;
    qCDebug(category_).noquote() << "proxy reply:"
                                 << platform::TextCodec::decodeGb18030Lenient(tunnelReply_.left(end));
    const bool up = end >= 0 && proxytunnel::isUp(QByteArrayView(tunnelReply_).first(tunnelReply_.indexOf("\r\n")));
    const QByteArray rest = up ? tunnelReply_.mid(end + 4) : QByteArray();
    tunnelReply_.clear();
    if (!up) {
        callbacks_.tunnelRefused();
        return;
    }
    tunnelUp_ = true;
    tunnelPending_ = false;
    callbacks_.tunnelUp();
    // Bytes behind the reply are the server's, unless the owner ended the link meanwhile.
    if (!rest.isEmpty() && socket == socket_)
        callbacks_.bytes(rest);
}
