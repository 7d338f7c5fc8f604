/*
 * A raw test client for the trade simulator: it frames bodies by hand, reads the socket into a
 * buffer and cuts complete HTTP answers out of it. Outgoing data goes through frame, which puts
 * the 20-byte head before the enciphered body, and then through sendRaw. Incoming bytes are
 * appended by the readyRead handler. takeAnswer removes them from the buffer, splits off the head,
 * runs decodePayload and hands the text to AnswerText::parse. read and call pump the event loop
 * until takeAnswer succeeds or the peer closes, and they share the buffer, the chunk list and the
 * closed flag with the socket handlers.
 */
#include "tests/sim/trade_raw_client.h"

#include "platform/TextCodec.h"
#include "tests/support/EventLoop.h"

#include <QHostAddress>
#include <gtest/gtest.h>
#include <zlib.h>

namespace tradetest {

// Finds the column by field id in the header list, and yields nullopt for an unknown id, for a row
// outside rows, or for a row shorter than that column, so a short line is never read out of range.
std::optional<QString> AnswerText::cell(int row, int id) const
{
    const qsizetype column = ids.indexOf(id);
    if (column < 0 || row < 0 || row >= rows.size() || column >= rows[row].size())
        return std::nullopt;
    return rows[row][column];
}

AnswerText AnswerText::parse(const QString& text)
{
    AnswerText a;
    a.text = text;
    // Only a leading '0' counts as success, and both branches below keep the whole text.
    a.success = text.startsWith(QLatin1Char('0'));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // A table needs a header line and at least one more line; a bare "0\r\n" splits into two lines
    // and falls through to the sign branch, which leaves sign as "0\r\n".
    if (a.success && lines.size() >= 3) {
        const QStringList parts = lines[1].split(QLatin1Char('|'));
        // The header line holds groups of three '|'-separated items, and only the first item of
        // each group is a field id; "120|a|b|" gives four parts and so one id, and a trailing
        // group with fewer than three items is skipped.
        for (qsizetype i = 0; i + 2 < parts.size(); i += 3)
            a.ids.append(parts[i].toInt());
        for (qsizetype i = 2; i < lines.size(); ++i) {
            if (lines[i].isEmpty())
                continue;
            QStringList cells = lines[i].split(QLatin1Char('|'));
            // For "x|y|" the split gives x, y and an empty string, and only the empty string is
            // dropped.
            cells.removeLast();  // text after the last "|" is no cell
            a.rows.append(cells);
        }
        return a;
    }
    // Failure text is sign|number|message, and value() yields an empty string for any missing
    // part, so "F|423|msg|" gives F, 423 and msg.
    const QStringList parts = text.split(QLatin1Char('|'));
    a.sign = parts.value(0);
    a.number = parts.value(1);
    a.message = parts.value(2);
    return a;
}

QByteArray decodePayload(const QByteArray& payload, bool compressed, bool enciphered, qsizetype rawLength,
                         const sim::SimBodyCipher& cipher)
{
    QByteArray data = enciphered ? cipher.decrypt(payload) : payload;
    if (compressed) {
        // The buffer is rawLength plus one bytes, with a negative length counted as zero, and it
        // is then cut to what inflate wrote, so the result never exceeds that size.
        QByteArray out(std::max<qsizetype>(rawLength, 0) + 1, '\0');
        z_stream stream{};
        // One Z_FINISH call inflates the whole input in a single pass into the fixed buffer.
        inflateInit2(&stream, 15 + 32);  // zlib or gzip
        stream.next_in = reinterpret_cast<Bytef*>(data.data());
        stream.avail_in = uInt(data.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = uInt(out.size());
        inflate(&stream, Z_FINISH);
        out.truncate(qsizetype(stream.total_out));
        inflateEnd(&stream);
        return out;
    }
    // Plain deciphered data is cut to rawLength only when that length is positive and shorter than
    // the data, which drops the cipher's tail; an absent length of -1 keeps every byte.
    if (enciphered && rawLength > 0 && rawLength < data.size())
        data.truncate(rawLength);
    return data;
}

RawClient::RawClient(quint16 port, const QByteArray& passPhrase)
    : socket_(std::make_unique<QTcpSocket>()), cipher_(passPhrase)
{
    // Each chunk goes to chunks_, which keeps the arrival boundaries for tests, and to buffer_,
    // from which takeAnswer consumes.
    QObject::connect(socket_.get(), &QTcpSocket::readyRead, [this] {
        const QByteArray chunk = socket_->readAll();
        chunks_.append(chunk);
        buffer_ += chunk;
    });
    QObject::connect(socket_.get(), &QTcpSocket::disconnected, [this] { closed_ = true; });
    socket_->connectToHost(QHostAddress::LocalHost, port);
    // Waits until the connect either succeeds or fails, up to 5000; callers then check
    // isConnected.
    testkit::waitUntil([this] {
        return socket_->state() == QAbstractSocket::ConnectedState || socket_->state() == QAbstractSocket::UnconnectedState;
    }, 5000);
}

RawClient::~RawClient()
{
    // Removing every signal connection first keeps the handlers, which capture this, from running
    // while abort tears the socket down.
    socket_->disconnect();
    socket_->abort();
}

bool RawClient::isConnected() const
{
    return socket_->state() == QAbstractSocket::ConnectedState;
}

QByteArray RawClient::head(uint16_t requestIndex, uint16_t receiverIndex, uint64_t session)
{
    // Bytes 0 and 4 are zero, bytes 1 to 3 are 1, bytes 5 to 8 hold the indexes, bytes 9 to 16 the
    // session and bytes 17 to 19 "|\r\n".
    QByteArray h(20, '\0');
    h[1] = h[2] = h[3] = 0x01;
    // This is a little-endian word with the request index in the low half, so request 7 and
    // receiver 3 give the bytes 07 00 03 00.
    const uint32_t word = uint32_t(requestIndex) | uint32_t(receiverIndex) << 16;
    for (int i = 0; i < 4; ++i)
        h[5 + i] = char((word >> (8 * i)) & 0xFF);
    for (int i = 0; i < 8; ++i)
        h[9 + i] = char((session >> (8 * i)) & 0xFF);
    h[17] = '|';
    h[18] = '\r';
    h[19] = '\n';
    return h;
}

QByteArray RawClient::frame(const QByteArray& body, uint16_t requestIndex, uint16_t receiverIndex, uint64_t session,
                            const QByteArray& requestLine) const
{
    // An empty body sends the head alone, so Content-Length is 20.
    const QByteArray packet = head(requestIndex, receiverIndex, session) + (body.isEmpty() ? QByteArray() : cipher_.encrypt(body));
    return requestLine + "\r\nHost:test\r\nReferer:500\r\nAccpet: */*\r\nAccpet-Language: zh-cn\r\n"
                         "Accpet-Encoding: zip\r\nUser-Agent: NT 5.1\r\nConnection:Keep-Alive\r\nContent-Length:"
           + QByteArray::number(packet.size()) + "\r\n\r\n" + packet;
}

void RawClient::send(const QByteArray& body, uint16_t requestIndex, uint16_t receiverIndex, uint64_t session)
{
    sendRaw(frame(body, requestIndex, receiverIndex, session));
}

void RawClient::sendRaw(const QByteArray& bytes)
{
    socket_->write(bytes);
    socket_->flush();
}

std::optional<RawAnswer> RawClient::takeAnswer()
{
    // Both a status line and a blank line must already be buffered; otherwise nothing is consumed.
    const qsizetype start = buffer_.indexOf("HTTP/1.1");
    const qsizetype end = buffer_.indexOf("\r\n\r\n");
    if (start < 0 || end < 0)
        return std::nullopt;
    const QByteArray header = buffer_.left(end + 4);
    // Reads the value after a header name up to the end of its line; a missing name gives -1 and a
    // non-numeric value gives 0.
    const auto number = [&](const QByteArray& name) -> qsizetype {
        const qsizetype at = header.indexOf(name);
        if (at < 0)
            return -1;
        const qsizetype lineEnd = header.indexOf("\r\n", at);
        return header.mid(at + name.size(), lineEnd - at - name.size()).trimmed().toLongLong();
    };
    const qsizetype length = number("Content-Length:");
    // With no Content-Length, or until all of its bytes have arrived, the buffer stays untouched
    // for the next try.
    if (length < 0 || buffer_.size() < end + 4 + length)
        return std::nullopt;
    RawAnswer a;
    a.header = header;
    a.packet = buffer_.mid(end + 4, length);
    // Exactly one answer is consumed, and any bytes after it stay for the next call.
    buffer_.remove(0, end + 4 + length);
    a.rawLength = number("Raw-Length:");
    // A packet shorter than the head returns with header, packet and rawLength set, while every
    // other field keeps its default.
    if (a.packet.size() < 20)
        return a;
    const auto* h = reinterpret_cast<const uint8_t*>(a.packet.constData());
    a.compressed = h[2] == 1;
    a.enciphered = h[3] == 1;
    a.requestIndex = uint16_t(h[5] | h[6] << 8);
    a.receiverIndex = uint16_t(h[7] | h[8] << 8);
    // The session is built from byte 16 down to byte 9, which is the little-endian order that head
    // writes.
    for (int i = 7; i >= 0; --i)
        a.sessionId = a.sessionId << 8 | h[9 + i];
    QByteArray text = decodePayload(a.packet.mid(20), a.compressed, a.enciphered, a.rawLength, cipher_);
    // The text stops at the first NUL, so zero padding never reaches the parser.
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    a.answer = AnswerText::parse(platform::TextCodec::decodeGb18030Lenient(text));
    return a;
}

std::optional<RawAnswer> RawClient::read(int timeoutMs)
{
    std::optional<RawAnswer> answer;
    // The predicate stores each attempt in answer, so a hit ends the wait with the answer already
    // taken; a close also ends the wait.
    testkit::waitUntil([&] { return (answer = takeAnswer()).has_value() || closed_; }, timeoutMs);
    // One more try is made on whatever the buffer holds once the waiting stops.
    if (!answer)
        answer = takeAnswer();
    return answer;
}

RawAnswer RawClient::call(const QByteArray& body, uint16_t requestIndex, uint16_t receiverIndex, uint64_t session)
{
    send(body, requestIndex, receiverIndex, session);
    std::optional<RawAnswer> answer = read();
    // The expectation is non-fatal: the test is marked failed but goes on with a default answer
    // whose success is false.
    EXPECT_TRUE(answer.has_value()) << "no answer to " << body.constData();
    return answer.value_or(RawAnswer{});
}

bool RawClient::waitClosed(int timeoutMs)
{
    return testkit::waitUntil([this] { return closed_; }, timeoutMs);
}

bool RawClient::waitBytes(qsizetype count, int timeoutMs)
{
    return testkit::waitUntil([&] { return buffer_.size() >= count; }, timeoutMs);
}

} // namespace tradetest
