#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace sim {

class SimBodyCipher;

enum class TradeSimEncoding { Default, Plain, Zlib, Gzip, Des, DesZlib, DesGzip };

// Names as the command line and fault rules write them: "plain", "zlib",
// "gzip", "des", "des+zlib", "des+gzip".
std::optional<TradeSimEncoding> tradeSimEncodingFromName(const QString& name);

// Answers that break the frame on purpose, for the client's error paths.
enum class TradeSimBadFrame {
    None,
    ContentLengthPlus24,   // the packet as it is, then silence
    ContentLengthMinus4,
    NoContentLength,
    ContentLengthHuge,     // 16 777 217 and no packet
    RawLengthMinus1,
    RawLengthPlus1,
    NoRawLength,           // on a compressed answer
    RawLengthHuge,         // 16 777 217
    TenBytePacket,
    CompressedNotZlib,     // compressed flag on a plain payload
    Byte80InText,          // plain payload with byte 0x80 in the middle
    BareZero,              // the answer text "0"
    JunkBeforeHttp,        // "xx" before "HTTP/1.1"
};

std::optional<TradeSimBadFrame> tradeSimBadFrameFromName(const QString& name);

struct TradeSimColumn {
    int id = 0;
    QString title;
    bool number = false;
};

// Answer texts and frames.
class TradeSimAnswer {
public:
    // "0\r\n", the column line, then one line per row.
    static QString table(const QList<TradeSimColumn>& columns, const QList<QStringList>& rows);
    // "F|number|message|".
    static QString failure(int number, const QString& message);
    static QString heartbeat() { return QStringLiteral("0\r\n"); }

    struct Head {
        uint16_t requestIndex = 0;
        uint16_t receiverIndex = 0;
        uint64_t sessionId = 0;
    };
    struct Frame {
        QByteArray header;
        QByteArray packet;
        QByteArray bytes() const { return header + packet; }
    };

    // The HTTP header, the 20-byte head and the encoded GB 18030 text.
    static Frame encode(const QString& text, const Head& head, TradeSimEncoding encoding,
                        const SimBodyCipher& cipher, TradeSimBadFrame bad = TradeSimBadFrame::None);
    static QByteArray encodeHead(const Head& head, bool compressed, bool enciphered);

    static QByteArray zlibCompress(const QByteArray& data);
    static QByteArray gzipCompress(const QByteArray& data);
};

} // namespace sim
