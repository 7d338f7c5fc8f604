#include "Classes/trade/TradeWire.h"

#include "Classes/trade/BodyKey.h"
#include "platform/Logging.h"
#include "platform/Wipe.h"

#include <QtEndian>
#include <algorithm>
#include <utility>

namespace {

void appendLittle(QByteArray& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i, value >>= 8)
        out.append(char(value & 0xFF));
}

bool isKnownKey(QStringView key)
{
    static const QStringView fixed[] = {u"FUNCTYPE", u"BranchID", u"MAC", u"FuncID", u"FUNCID", u"skey"};
    for (QStringView k : fixed)
        if (key == k)
            return true;
    if (key.size() < 2 || key[0] != u'F')
        return false;
    for (QChar c : key.mid(1))
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

bool isSafeValue(QStringView value, TradeBody::Source source)
{
    for (QChar c : value)
        if (c == u'&' || c == u'\r' || c == u'\n' || c == QChar(0) || (c == u'=' && source == TradeBody::Source::Typed))
            return false;
    return true;
}

// A number in an answer header: blanks, 1 to 9 decimal digits, CR LF.
std::optional<qint64> headerNumber(QByteArrayView text)
{
    qsizetype at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    qint64 value = 0;
    qsizetype digits = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        if (++digits > 9)
            return std::nullopt;
        value = value * 10 + (text[at] - '0');
        ++at;
    }
    if (digits == 0 || !text.sliced(at).startsWith("\r\n"))
        return std::nullopt;
    return value;
}

// The value after a name inside the header, or nothing when the name is
// absent; *present tells which.
std::optional<qint64> headerField(QByteArrayView header, QByteArrayView name, bool* present)
{
    const qsizetype at = header.indexOf(name);
    *present = at >= 0;
    if (at < 0)
        return std::nullopt;
    return headerNumber(header.sliced(at + name.size()));
}

} // namespace

void setExtendHead(QByteArray& packet, uint64_t session, uint32_t transkey)
{
    packet.append("\x00\x01\x01\x01\x00", 5);
    appendLittle(packet, transkey, 4);
    appendLittle(packet, session, 8);
    packet.append("|\r\n", 3);
}

QByteArray makeRequestPacket(uint64_t session, uint32_t transkey, QByteArrayView body, const BodyKey& key)
{
    QByteArray packet;
    packet.reserve(kTradeHeadSize + qsizetype(roundUpToBlock(size_t(body.size()))));
    setExtendHead(packet, session, transkey);
    packet.append(key.enciphered(body));
    return packet;
}

QByteArray makeRequestFrame(QByteArrayView packet, int reqIndex)
{
    QByteArray frame;
    frame.reserve(packet.size() + 256);
    if (reqIndex == 98)
        frame.append("POST /Session.dll?CMD=ssltouch HTTP/1.1\r\n");
    else if (reqIndex == 99)
        frame.append("POST /Session.dll?CMD=sslshake HTTP/1.1\r\n");
    else
        frame.append("POST /trade.dll HTTP/1.1\r\n");
    frame.append("Host:test\r\n"
                 "Referer:500\r\n"
                 "Accpet: */*\r\n"
                 "Accpet-Language: zh-cn\r\n"
                 "Accpet-Encoding: zip\r\n"
                 "User-Agent: NT 5.1\r\n"
                 "Connection:Keep-Alive\r\n");
    frame.append("Content-Length:" + QByteArray::number(packet.size()) + "\r\n\r\n");
    frame.append(packet);
    return frame;
}

TradeBody::~TradeBody()
{
    discard();
}

TradeBody::TradeBody(TradeBody&& other) noexcept
    : body_(std::exchange(other.body_, {})), refused_(other.refused_)
{
}

TradeBody& TradeBody::operator=(TradeBody&& other) noexcept
{
    if (this != &other) {
        discard();
        body_ = std::exchange(other.body_, {});
        refused_ = other.refused_;
    }
    return *this;
}

void TradeBody::discard()
{
    platform::wipe(body_);
    body_ = QByteArray();
}

void TradeBody::append(QByteArrayView bytes)
{
    platform::appendWiping(body_, bytes);
}

TradeBody& TradeBody::add(QStringView key, QStringView value, Source source)
{
    if (refused_)
        return *this;
    if (!isKnownKey(key) || !isSafeValue(value, source)) {
        // The value may be a secret: only the key is logged.
        qCWarning(lcTrade) << "request body refused at key" << key;
        refused_ = true;
        discard();
        return *this;
    }
    QByteArray text = key.toUtf8();
    text.append('=');
    append(text);
    platform::wipe(text);
    text = value.toUtf8();
    append(text);
    platform::wipe(text);
    append("&");
    return *this;
}

std::optional<QByteArray> TradeBody::take()
{
    if (refused_)
        return std::nullopt;
    return std::exchange(body_, {});
}

AnswerHeader readAnswerHeader(QByteArrayView received)
{
    AnswerHeader header;
    const qsizetype start = received.indexOf("HTTP/1.1");
    if (start < 0)
        return header;
    const qsizetype end = received.indexOf("\r\n\r\n", start);
    if (end < 0)
        return header;
    header.complete = true;
    header.skipped = start;
    header.packetOffset = end + 4;
    // The last CR LF of the header ends its last line's number.
    const QByteArrayView text = received.sliced(start, end + 2 - start);

    bool present = false;
    const std::optional<qint64> content = headerField(text, "Content-Length:", &present);
    if (present && !content)
        header.bad = true;
    header.contentLength = content.value_or(0);
    header.rawLength = headerField(text, "Raw-Length:", &present).value_or(0);
    header.compressLength = headerField(text, "Compress-Length:", &present).value_or(0);
    if (header.contentLength > kMaxAnswerLength || header.rawLength > kMaxAnswerLength)
        header.bad = true;
    return header;
}

std::optional<uint64_t> readAnswerSession(QByteArrayView packet)
{
    if (packet.size() < 17)
        return std::nullopt;
    return qFromLittleEndian<uint64_t>(packet.data() + 9);
}

std::optional<AnswerHead> readAnswerHead(QByteArrayView packet)
{
    if (packet.size() < kTradeHeadSize)
        return std::nullopt;
    AnswerHead head;
    head.compressedFlag = uint8_t(packet[2]);
    head.encipheredFlag = uint8_t(packet[3]);
    head.reqIndex = qFromLittleEndian<uint16_t>(packet.data() + 5);
    head.objIndex = qFromLittleEndian<uint16_t>(packet.data() + 7);
    head.sessionID = *readAnswerSession(packet);
    return head;
}
