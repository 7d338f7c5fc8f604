#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>

class BodyKey;

// Bytes exchanged with the broker's trade server: HTTP/1.1 POST frames around
// a 20-byte head and a key=value body enciphered with the body cipher, and
// HTTP answers around a 20-byte answer head and the answer payload.

inline constexpr qsizetype kTradeHeadSize = 20;
// Largest Content-Length or Raw-Length taken from an answer.
inline constexpr qint64 kMaxAnswerLength = 16 * 1024 * 1024;

// Request index in the low half, receiver index in the high half.
inline constexpr uint32_t makedword(uint16_t low, uint16_t high)
{
    return uint32_t(low) | (uint32_t(high) << 16);
}

// Appends the 20-byte request head: 00 01 01 01 00, the word of request and
// receiver index, the session id (both little-endian), "|", CR LF.
void setExtendHead(QByteArray& packet, uint64_t session, uint32_t transkey);

// Head followed by the body, zero-padded to a multiple of 24 and enciphered
// under the body key. An empty body stays empty.
QByteArray makeRequestPacket(uint64_t session, uint32_t transkey, QByteArrayView body, const BodyKey& key);

// The HTTP/1.1 POST frame around a packet; request indexes 98 and 99 have the
// handshake's own request lines.
QByteArray makeRequestFrame(QByteArrayView packet, int reqIndex);

// Writes a request body of key=value pairs, each ended by "&". Values go in
// as they are, so a value that could end its pair or the frame is refused:
// the whole body is then refused and nothing must be sent. The body may hold
// secrets: it owns its bytes, hands them over by move, and wipes every buffer
// it leaves behind (grown out of, or its own at the end).
class TradeBody {
public:
    enum class Source {
        Typed,   // typed by the customer or made by the client: "=" is refused too
        Issued,  // handed out by the trade server (a relogin token, say): "=" is kept,
                 // the server splits each pair at its first "="
    };

    TradeBody() = default;
    ~TradeBody();
    TradeBody(TradeBody&& other) noexcept;
    TradeBody& operator=(TradeBody&& other) noexcept;
    TradeBody(const TradeBody&) = delete;
    TradeBody& operator=(const TradeBody&) = delete;

    TradeBody& add(QStringView key, QStringView value, Source source = Source::Typed);

    bool refused() const { return refused_; }
    // Hands the UTF-8 body over and leaves this one empty; nothing when a key
    // or value was refused.
    std::optional<QByteArray> take();

private:
    void append(QByteArrayView bytes);
    void discard();

    QByteArray body_;
    bool refused_ = false;
};

// What the client reads of an answer's HTTP header.
struct AnswerHeader {
    bool complete = false;         // "HTTP/1.1" and the blank line after it have arrived
    bool bad = false;              // unusable lengths: the link is to be dropped
    qsizetype skipped = 0;         // bytes before "HTTP/1.1", not part of the answer
    qsizetype packetOffset = 0;    // where the packet starts in the received bytes
    qint64 contentLength = 0;      // packet bytes (0 when absent)
    qint64 rawLength = 0;          // plain answer length (0 when absent or not a number)
    qint64 compressLength = 0;     // kept, not used
};

// Looks for "HTTP/1.1" and the end of the header after it; the three lengths
// are read only inside that header. A Content-Length that is not blanks,
// at most 9 digits and CR LF, or a Content-Length or Raw-Length above
// kMaxAnswerLength, marks the header bad.
AnswerHeader readAnswerHeader(QByteArrayView received);

// The 20-byte answer head.
struct AnswerHead {
    uint8_t compressedFlag = 0;  // 1: zlib or gzip data
    uint8_t encipheredFlag = 0;  // 1: enciphered with the body cipher
    uint16_t reqIndex = 0;
    uint16_t objIndex = 0;
    uint64_t sessionID = 0;
};

// Nothing when the packet is shorter than the head.
std::optional<AnswerHead> readAnswerHead(QByteArrayView packet);

// The session id at bytes 9-16, when the packet holds them.
std::optional<uint64_t> readAnswerSession(QByteArrayView packet);
