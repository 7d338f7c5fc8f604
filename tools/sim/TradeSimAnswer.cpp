/*
 * Builds the text of simulator answers (tables, failure lines, heartbeats) and wraps such text in
 * a frame. The frame is an HTTP-style header plus a packet made of a 20-byte binary head and the
 * GB 18030 bytes, optionally compressed with zlib or gzip and then enciphered by SimBodyCipher.
 * encode resolves the encoding first, compresses before enciphering, builds the head, and only
 * then computes the header lengths. So Content-Length counts head plus payload, while Raw-Length
 * counts the text bytes before compression. A TradeSimBadFrame value alters one of those steps to
 * produce a deliberately broken frame, and the two name lookups turn command-line words into the
 * enum values.
 */
#include "tools/sim/TradeSimAnswer.h"

#include "platform/TextCodec.h"
#include "tools/sim/SimBodyCipher.h"

#include <zlib.h>

namespace sim {

namespace {

// The Default encoding picks DES plus zlib only for text longer than this many bytes; text of
// exactly 256 bytes gets DES alone.
constexpr qsizetype kCompressAbove = 256;
constexpr qsizetype kHugeLength = 16777217;

// windowBits selects the container: 15 gives a zlib stream and 15 + 16 a gzip stream, both at the
// default level and memory level 8; a failed init yields an empty array.
QByteArray deflateWith(const QByteArray& data, int windowBits)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    // The buffer is sized from deflateBound plus slack so that one Z_FINISH call can write the
    // whole stream, and it is then cut to the bytes actually produced.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

} // namespace

// Exact, case-sensitive match over seven names, which include "default"; any other text gives
// nullopt.
std::optional<TradeSimEncoding> tradeSimEncodingFromName(const QString& name)
{
    static const QList<QPair<QString, TradeSimEncoding>> names = {
        {"plain", TradeSimEncoding::Plain},   {"zlib", TradeSimEncoding::Zlib},
        {"gzip", TradeSimEncoding::Gzip},     {"des", TradeSimEncoding::Des},
        {"des+zlib", TradeSimEncoding::DesZlib}, {"des+gzip", TradeSimEncoding::DesGzip},
        {"default", TradeSimEncoding::Default}};
    for (const auto& [text, value] : names)
        if (text == name)
            return value;
    return std::nullopt;
}

// Same exact match as for encodings; these are the words a "bad=" fault action accepts.
std::optional<TradeSimBadFrame> tradeSimBadFrameFromName(const QString& name)
{
    static const QList<QPair<QString, TradeSimBadFrame>> names = {
        {"content-length+24", TradeSimBadFrame::ContentLengthPlus24},
        {"content-length-4", TradeSimBadFrame::ContentLengthMinus4},
        {"no-content-length", TradeSimBadFrame::NoContentLength},
        {"content-length-huge", TradeSimBadFrame::ContentLengthHuge},
        {"raw-length-1", TradeSimBadFrame::RawLengthMinus1},
        {"raw-length+1", TradeSimBadFrame::RawLengthPlus1},
        {"no-raw-length", TradeSimBadFrame::NoRawLength},
        {"raw-length-huge", TradeSimBadFrame::RawLengthHuge},
        {"ten-byte-packet", TradeSimBadFrame::TenBytePacket},
        {"not-zlib", TradeSimBadFrame::CompressedNotZlib},
        {"byte-80", TradeSimBadFrame::Byte80InText},
        {"bare-zero", TradeSimBadFrame::BareZero},
        {"junk-before-http", TradeSimBadFrame::JunkBeforeHttp}};
    for (const auto& [text, value] : names)
        if (text == name)
            return value;
    return std::nullopt;
}

// Every line ends with CRLF and every column or cell is followed by '|'. For example, one column
// {140, "x", false} and one row {"600000"} give "0\r\n140|x|0|\r\n600000|\r\n"; with no rows only
// the first two lines remain.
QString TradeSimAnswer::table(const QList<TradeSimColumn>& columns, const QList<QStringList>& rows)
{
    QString text = QStringLiteral("0\r\n");
    for (const TradeSimColumn& column : columns)
        text += QStringLiteral("%1|%2|%3|").arg(column.id).arg(column.title).arg(column.number ? 1 : 0);
    text += QStringLiteral("\r\n");
    for (const QStringList& row : rows) {
        for (const QString& cell : row)
            text += cell + QLatin1Char('|');
        text += QStringLiteral("\r\n");
    }
    return text;
}

QString TradeSimAnswer::failure(int number, const QString& message)
{
    return QStringLiteral("F|%1|%2|").arg(number).arg(message);
}

QByteArray TradeSimAnswer::zlibCompress(const QByteArray& data)
{
    return deflateWith(data, 15);
}

QByteArray TradeSimAnswer::gzipCompress(const QByteArray& data)
{
    return deflateWith(data, 15 + 16);
}

// Byte 1 is always 0x01, byte 2 is the compressed flag and byte 3 the enciphered flag. Bytes 5–6
// and 7–8 hold the two indexes and bytes 9–16 the session id, all little-endian, followed by '|',
// CR, LF; bytes 0 and 4 stay zero. For example, requestIndex 0x1234 puts 0x34 in byte 5 and 0x12
// in byte 6.
QByteArray TradeSimAnswer::encodeHead(const Head& head, bool compressed, bool enciphered)
{
    QByteArray bytes(20, '\0');
    bytes[1] = 0x01;
    bytes[2] = compressed ? 0x01 : 0x00;
    bytes[3] = enciphered ? 0x01 : 0x00;
    bytes[5] = char(head.requestIndex & 0xFF);
    bytes[6] = char(head.requestIndex >> 8);
    bytes[7] = char(head.receiverIndex & 0xFF);
    bytes[8] = char(head.receiverIndex >> 8);
    for (int i = 0; i < 8; ++i)
        bytes[9 + i] = char((head.sessionId >> (8 * i)) & 0xFF);
    bytes[17] = 0x7C;
    bytes[18] = 0x0D;
    bytes[19] = 0x0A;
    return bytes;
}

TradeSimAnswer::Frame TradeSimAnswer::encode(const QString& text, const Head& head, TradeSimEncoding encoding,
                                             const SimBodyCipher& cipher, TradeSimBadFrame bad)
{
    // BareZero swaps the whole text for "0" before encoding, so Raw-Length becomes 1.
    QByteArray raw = platform::TextCodec::encodeGb18030(bad == TradeSimBadFrame::BareZero ? QStringLiteral("0") : text);
    // The 0x80 byte goes at the middle index, e.g. index 5 of a 10-byte text, and the encoding is
    // forced to Plain so the byte reaches the payload unchanged.
    if (bad == TradeSimBadFrame::Byte80InText) {
        raw.insert(raw.size() / 2, char(0x80));
        encoding = TradeSimEncoding::Plain;
    }
    // The payload stays plain while the head still claims compression, through the extra condition
    // where the head is built.
    if (bad == TradeSimBadFrame::CompressedNotZlib)
        encoding = TradeSimEncoding::Plain;
    // NoRawLength targets a compressed answer, so Plain and Des become Zlib, which drops the
    // cipher for Des; the other encodings are kept.
    if (bad == TradeSimBadFrame::NoRawLength
        && (encoding == TradeSimEncoding::Plain || encoding == TradeSimEncoding::Des))
        encoding = TradeSimEncoding::Zlib;
    // Default is resolved after the bad-frame overrides, from the size of the encoded text.
    if (encoding == TradeSimEncoding::Default)
        encoding = raw.size() > kCompressAbove ? TradeSimEncoding::DesZlib : TradeSimEncoding::Des;

    const bool zlib = encoding == TradeSimEncoding::Zlib || encoding == TradeSimEncoding::DesZlib;
    const bool gzip = encoding == TradeSimEncoding::Gzip || encoding == TradeSimEncoding::DesGzip;
    const bool des = encoding == TradeSimEncoding::Des || encoding == TradeSimEncoding::DesZlib
                     || encoding == TradeSimEncoding::DesGzip;
    // Compression comes before enciphering, and compressedLength is read before encrypt, so
    // Compress-Length reports the compressed size, not the enciphered one.
    QByteArray payload = zlib ? zlibCompress(raw) : gzip ? gzipCompress(raw) : raw;
    const qsizetype compressedLength = payload.size();
    if (des)
        payload = cipher.encrypt(payload);

    Frame frame;
    frame.packet = encodeHead(head, zlib || gzip || bad == TradeSimBadFrame::CompressedNotZlib, des) + payload;
    // The cut happens after the head is built and before Content-Length is read, so the header
    // announces 10, matching the shortened packet.
    if (bad == TradeSimBadFrame::TenBytePacket)
        frame.packet.truncate(10);

    qsizetype contentLength = frame.packet.size();
    qsizetype rawLength = raw.size();
    switch (bad) {
    case TradeSimBadFrame::ContentLengthPlus24: contentLength += 24; break;
    case TradeSimBadFrame::ContentLengthMinus4: contentLength -= 4; break;
    case TradeSimBadFrame::ContentLengthHuge:
        contentLength = kHugeLength;
        // The packet is emptied, so the frame carries a header announcing a huge body and nothing
        // after it.
        frame.packet.clear();
        break;
    case TradeSimBadFrame::RawLengthMinus1: rawLength -= 1; break;
    case TradeSimBadFrame::RawLengthPlus1: rawLength += 1; break;
    case TradeSimBadFrame::RawLengthHuge: rawLength = kHugeLength; break;
    default: break;
    }

    QByteArray header = bad == TradeSimBadFrame::JunkBeforeHttp ? "xxHTTP/1.1 200 OK\r\n" : "HTTP/1.1 200 OK\r\n";
    if (bad != TradeSimBadFrame::NoContentLength)
        header += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
    if (bad != TradeSimBadFrame::NoRawLength)
        header += "Raw-Length: " + QByteArray::number(rawLength) + "\r\n";
    // Compress-Length follows the resolved encoding only, so it stays for NoRawLength and is
    // absent for CompressedNotZlib.
    if (zlib || gzip)
        header += "Compress-Length: " + QByteArray::number(compressedLength) + "\r\n";
    // The blank line ends the header; header and packet are kept apart in Frame, and Frame::bytes
    // joins them.
    header += "Connection: Keep-Alive\r\n\r\n";
    frame.header = header;
    return frame;
}

} // namespace sim
