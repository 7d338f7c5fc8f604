#pragma once

#include "platform/Scheduler.h"

#include <QByteArray>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpSocket>
#include <functional>
#include <optional>

// One TCP link of a connection to its server, direct or through an HTTP
// CONNECT tunnel: the socket, the connect with its time-out, the tunnel
// request and reply, and teardown. It tells its owner what happened and
// leaves every decision about requests and answers to it. Main thread only.
class SocketLink : public QObject {
public:
    static constexpr int kConnectTimeoutMs = 6000;
    static constexpr qsizetype kTunnelReplyLimit = 8192;

    // How a connected socket is ended.
    enum class Close {
        AfterPendingWrites,  // a polite disconnect once written bytes are out
        Abort,               // at once, unsent bytes dropped
    };

    // Where the tunnel leads and who asks for it; the password is wiped once
    // the request is written.
    struct TunnelTarget {
        QString host;
        int port = 0;
        QString user;
        QString password;
    };

    struct Callbacks {
        std::function<void()> connected;  // TCP is up (to the server, or to the proxy)
        std::function<std::optional<TunnelTarget>()> tunnelTarget;  // asked once the proxy answered the connect
        std::function<void()> tunnelUp;
        std::function<void()> tunnelRefused;  // the link is still open: the owner closes it
        std::function<void(const QByteArray&)> bytes;
        // The connect failed or timed out, or the peer went away; the link is
        // still open: the owner closes it.
        std::function<void()> disconnected;
    };

    // Where its log lines go: the owner's category (lcHq, lcTrade).
    using LogCategory = const QLoggingCategory& (*)();

    // readLimit: the most received bytes the socket keeps for the link (0:
    // no limit); while reading is held, the peer waits once it has sent that
    // much.
    SocketLink(Close close, LogCategory category, Callbacks callbacks, qint64 readLimit = 0);
    ~SocketLink() override;

    // Ends any socket of the link, then connects to address:port. Through a
    // proxy, address:port is the proxy's and the tunnel follows the connect.
    void open(const QHostAddress& address, quint16 port, bool viaProxy);
    // Ends the socket, if any, and forgets its tunnel.
    void close();
    // Written once connected (buffered while the connect is pending); dropped without a socket.
    void write(const QByteArray& bytes);
    // While held, received bytes stay with the socket; resuming hands them
    // over on the next loop turn. A new socket starts unheld.
    void holdReading();
    void resumeReading();

    bool hasSocket() const { return !socket_.isNull(); }
    QTcpSocket* socket() const { return socket_.data(); }
    QHostAddress address() const { return address_; }
    quint16 port() const { return port_; }
    // The last socket went to a proxy (kept after it is closed).
    bool viaProxy() const { return viaProxy_; }
    // The tunnel request is written and its reply awaited.
    bool tunnelPending() const { return tunnelPending_; }
    bool tunnelUp() const { return tunnelUp_; }

private:
    void onConnected(QTcpSocket* socket);
    void onError(QTcpSocket* socket);
    void onDisconnected(QTcpSocket* socket);
    void onReadyRead(QTcpSocket* socket);
    void onConnectTimeOut();
    void cancelConnectTimer();
    void requestTunnel();
    void readTunnelReply(QTcpSocket* socket);
    void cancelResumedRead();

    const Close close_;
    const LogCategory category_;
    const Callbacks callbacks_;
    const qint64 readLimit_;
    QPointer<QTcpSocket> socket_;
    QHostAddress address_;
    quint16 port_ = 0;
    bool viaProxy_ = false;
    bool tunnelPending_ = false;
    bool tunnelUp_ = false;
    QByteArray tunnelReply_;  // the proxy's reply so far
    platform::TimerId connectTimer_ = 0;
    bool readHeld_ = false;
    platform::TimerId resumedRead_ = 0; // the read of what arrived while held
};
