#pragma once

#include "Classes/trade/TradeRequestBodies.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <optional>

class BodyKey;
class TradeConnection;
namespace platform {
class LatestFileWriter;
}

// The way out of every trade request the hub builds: the request's body is
// logged with its secrets and the terminal information masked (the debug log
// and the request log file, which holds the latest body and is written off
// this thread), enciphered under the connection's body key into a request
// packet, wiped, and handed to the connection. Made per request from the
// hub's values; nothing is kept.
class TradeRequestSender {
public:
    // Where a request goes: its index (the request type), the receiver's
    // index, and the session id it carries.
    struct Route {
        int16_t reqIndex = 0;
        int16_t objIndex = 0;
        uint64_t session = 0;
    };

    // Without a connection, packets are still built and logged and go
    // nowhere. Without a request log no file is written. onRequest runs for
    // every packed request but the heartbeat (index 0).
    TradeRequestSender(TradeConnection* connection, platform::LatestFileWriter* requestLog,
                       std::function<void()> onRequest);

    // The connection's body key; the all-zero key without a connection.
    const BodyKey& key() const;

    // The request packet of a body, which is wiped; empty, with nothing
    // logged, for a body the writer refused.
    QByteArray pack(const Route& route, std::optional<tradebodies::RequestBody> body) const;
    QByteArray pack(const Route& route, TradeBody body) const;
    // Packs and hands the packet to the connection: true when it went (an
    // answer will follow); false, with nothing sent or logged, for a refused
    // body, or when the connection dropped the request without any answer.
    bool send(const Route& route, std::optional<tradebodies::RequestBody> body) const;
    bool send(const Route& route, TradeBody body) const;

    // The body with the values of secret fields and of the terminal
    // information replaced by one fixed mask.
    static QString maskLogBody(QStringView body);

private:
    bool handOver(const Route& route, const QByteArray& packet) const;
    void writeLog(QByteArrayView body) const;

    TradeConnection* connection_;
    platform::LatestFileWriter* requestLog_;
    std::function<void()> onRequest_;
};
