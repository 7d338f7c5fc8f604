#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace sim {

class SimBodyCipher;

// The request lines of trade requests and of the two key-exchange requests.
inline const QByteArray kTradeRequestLine = "POST /trade.dll HTTP/1.1";
inline const QByteArray kTouchRequestLine = "POST /Session.dll?CMD=ssltouch HTTP/1.1";
inline const QByteArray kShakeRequestLine = "POST /Session.dll?CMD=sslshake HTTP/1.1";

struct TradeSimPair {
    QByteArray key;
    QString value;
};

// One request as it arrived, kept whole so tests can assert the exact bytes.
struct TradeSimRequest {
    int site = 0;
    int connection = 0;
    QByteArray requestLine;   // without "\r\n"
    QByteArray headerText;    // the request line and headers up to and including the blank line
    QByteArray packet;        // head and enciphered body
    uint16_t requestIndex = 0;
    uint16_t receiverIndex = 0;
    uint64_t sessionId = 0;
    QByteArray body;          // deciphered, up to the first NUL
    QList<TradeSimPair> pairs;  // in order, duplicates kept
    int function = -1;        // -1 when the body names none
    bool sessionPath = false; // one of the /Session.dll request lines

    bool has(const QByteArray& key) const;
    // The first value of key, or "" when absent.
    QString value(const QByteArray& key) const;
    int count(const QByteArray& key) const;
};

// Splits a connection's byte stream into requests, strictly in order.
class TradeSimRequestReader {
public:
    enum class Status { NeedMore, Request, Error };
    struct Result {
        Status status = Status::NeedMore;
        TradeSimRequest request;
        QString error;
    };

    static constexpr int kMaxHeaderBytes = 64 * 1024;
    static constexpr qsizetype kMaxPacketBytes = 16 * 1024 * 1024;

    explicit TradeSimRequestReader(const SimBodyCipher& cipher) : cipher_(cipher) {}

    // Takes one complete request off the front of buffer. After an Error the
    // stream is out of step and the connection must be closed.
    Result next(QByteArray& buffer) const;

    // Head and body checks of one packet; the frame fields of request are kept.
    std::optional<QString> parsePacket(TradeSimRequest& request) const;

private:
    const SimBodyCipher& cipher_;
};

} // namespace sim
