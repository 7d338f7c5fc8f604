/*
 * Cuts requests off the front of a connection's byte stream and parses each one. next checks the
 * request line and the header block, reads a single Content-Length and waits until the whole frame
 * is buffered. It then removes the frame and hands the packet to parsePacket. parsePacket reads
 * the 20-byte head, deciphers the rest with the reader's cipher, strips the NUL padding and splits
 * the body into key=value pairs, choosing how to decode values by function.
 */
#include "tools/sim/TradeSimRequest.h"

#include "platform/TextCodec.h"
#include "tools/sim/SimBodyCipher.h"

#include <QStringDecoder>

namespace sim {

namespace {

// Decodes without carrying state between calls and rejects any invalid sequence. Empty input
// yields an empty string, not nullopt.
std::optional<QString> strictUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool allDigits(const QByteArray& text)
{
    if (text.isEmpty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

bool TradeSimRequest::has(const QByteArray& key) const
{
    return count(key) > 0;
}

// Scans linearly, so with duplicate keys only the first value is returned, while count reports all
// of them.
QString TradeSimRequest::value(const QByteArray& key) const
{
    for (const TradeSimPair& pair : pairs)
        if (pair.key == key)
            return pair.value;
    return QString();
}

int TradeSimRequest::count(const QByteArray& key) const
{
    int n = 0;
    for (const TradeSimPair& pair : pairs)
        n += pair.key == key ? 1 : 0;
    return n;
}

TradeSimRequestReader::Result TradeSimRequestReader::next(QByteArray& buffer) const
{
    Result result;
    const auto fail = [&](const QString& reason) {
        result.status = Status::Error;
        result.error = reason;
        return result;
    };

    // The request line is checked as soon as its CRLF arrives, so a wrong line fails without
    // waiting for the rest of the header.
    const qsizetype lineEnd = buffer.indexOf("\r\n");
    if (lineEnd >= 0) {
        const QByteArray line = buffer.left(lineEnd);
        if (line != kTradeRequestLine && line != kTouchRequestLine && line != kShakeRequestLine)
            return fail(QStringLiteral("unexpected request line"));
    }
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0 || headerEnd + 4 > kMaxHeaderBytes) {
        if (buffer.size() > kMaxHeaderBytes)
            return fail(QStringLiteral("header block over 64 KiB"));
        // With no CRLF yet, a buffer already longer than the longest accepted line plus CRLF
        // cannot start with a valid line.
        if (lineEnd < 0 && buffer.size() > kTouchRequestLine.size() + 2)
            return fail(QStringLiteral("unexpected request line"));
        // On partial input the buffer is left untouched and the status stays NeedMore.
        return result;
    }

    TradeSimRequest& request = result.request;
    request.headerText = buffer.left(headerEnd + 4);
    request.requestLine = buffer.left(lineEnd);
    request.sessionPath = request.requestLine != kTradeRequestLine;

    std::optional<qsizetype> contentLength;
    const QList<QByteArray> lines = buffer.mid(lineEnd + 2, headerEnd - lineEnd - 2).split('\n');
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed().toLower() != "content-length")
            continue;
        if (contentLength)
            return fail(QStringLiteral("Content-Length given twice"));
        const QByteArray value = line.mid(colon + 1).trimmed();
        // Allowing at most 12 digits keeps toLongLong from overflowing; the 16 MiB check below
        // does the real bounding.
        if (!allDigits(value) || value.size() > 12)
            return fail(QStringLiteral("Content-Length not a number"));
        contentLength = value.toLongLong();
    }
    if (!contentLength)
        return fail(QStringLiteral("Content-Length missing"));
    if (*contentLength < 20)
        return fail(QStringLiteral("Content-Length below 20"));
    if (*contentLength > kMaxPacketBytes)
        return fail(QStringLiteral("Content-Length above 16 MiB"));
    // The packet is a 20-byte head plus whole 24-byte blocks. A length of 68 passes (48 = 2 × 24);
    // a length of 50 fails (30 is not a multiple of 24).
    if ((*contentLength - 20) % 24 != 0)
        return fail(QStringLiteral("packet not 20 + 24k bytes"));

    const qsizetype frameSize = headerEnd + 4 + *contentLength;
    if (buffer.size() < frameSize)
        return result;
    request.packet = buffer.mid(headerEnd + 4, *contentLength);
    // The frame is removed before parsing, so after a packet error the buffer starts at the next
    // frame; the caller still closes the connection.
    buffer.remove(0, frameSize);

    if (const auto error = parsePacket(request))
        return fail(*error);
    result.status = Status::Request;
    return result;
}

std::optional<QString> TradeSimRequestReader::parsePacket(TradeSimRequest& request) const
{
    const auto* head = reinterpret_cast<const uint8_t*>(request.packet.constData());
    static constexpr uint8_t kLead[5] = {0x00, 0x01, 0x01, 0x01, 0x00};
    if (request.packet.size() < 20 || memcmp(head, kLead, 5) != 0)
        return QStringLiteral("bad head bytes 0-4");
    if (head[17] != 0x7C || head[18] != 0x0D || head[19] != 0x0A)
        return QStringLiteral("bad head bytes 17-19");
    // Both indexes are little-endian, low byte first: bytes 5-6 hold the request index and bytes
    // 7-8 the receiver index.
    request.requestIndex = uint16_t(head[5] | head[6] << 8);
    request.receiverIndex = uint16_t(head[7] | head[8] << 8);
    request.sessionId = 0;
    // Bytes 9-16 form a little-endian id. The loop starts at byte 16 and shifts it upward, so
    // head[9] = 0x01 with the rest zero gives 1.
    for (int i = 7; i >= 0; --i)
        request.sessionId = request.sessionId << 8 | head[9 + i];

    const QByteArray plain = cipher_.decrypt(request.packet.mid(20));
    const qsizetype nul = plain.indexOf('\0');
    request.body = nul < 0 ? plain : plain.left(nul);
    const QByteArray padding = plain.mid(request.body.size());
    // Only NULs may follow the body, and fewer than 24 of them, which is less than one block.
    if (padding.size() >= 24 || padding.count('\0') != padding.size())
        return QStringLiteral("bad padding after the body");

    // Split first, decode after: which pieces are GB 18030 depends on the function.
    QList<QPair<QByteArray, QByteArray>> raw;
    const QList<QByteArray> pieces = request.body.split('&');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        // A trailing & leaves an empty last piece, which is skipped. An empty piece anywhere else
        // has no '=' and fails.
        if (i == pieces.size() - 1 && pieces[i].isEmpty())
            break;
        const qsizetype eq = pieces[i].indexOf('=');
        if (eq < 0)
            return QStringLiteral("pair without '='");
        raw.append({pieces[i].left(eq), pieces[i].mid(eq + 1)});
    }
    for (const auto& [key, value] : raw) {
        // The first FuncID or FUNCID wins. A non-numeric value, or one with 9 or more digits, sets
        // -2, which still counts as a named function for the check below.
        if ((key == "FuncID" || key == "FUNCID") && request.function < 0)
            request.function = allDigits(value) && value.size() < 9 ? value.toInt() : -2;
    }
    // Every non-empty body must end in &, except a function 1124 body that ends in F113=0.
    if (!request.body.isEmpty() && !request.body.endsWith('&')
        && !(request.function == 1124 && request.body.endsWith("F113=0")))
        return QStringLiteral("last pair lacks '&'");
    if (!request.sessionPath && request.function == -1)
        return QStringLiteral("body without FuncID");

    for (const auto& [key, value] : raw) {
        const bool gb = request.function == 2118 && (key == "F122" || key == "F464" || key == "F950");
        // Keys are always checked as UTF-8, even when the value is decoded as GB 18030.
        const std::optional<QString> text = gb ? platform::TextCodec::decodeGb18030(value) : strictUtf8(value);
        if (!text || !strictUtf8(key))
            return gb ? QStringLiteral("value not GB 18030") : QStringLiteral("value not UTF-8");
        request.pairs.append({key, *text});
    }
    return std::nullopt;
}

} // namespace sim
