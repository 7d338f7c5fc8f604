#pragma once

// A small hand-written trade client for the simulator's tests: it writes
// frames byte by byte and reads answers with its own parser and the
// simulator's reference cipher, never with the client's code.

#include "tools/sim/SimBodyCipher.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <cstdint>
#include <memory>
#include <optional>

namespace tradetest {

// A decoded answer text: a table, or sign|number|message.
struct AnswerText {
    QString text;
    bool success = false;
    QList<int> ids;
    QList<QStringList> rows;
    QString sign;
    QString number;
    QString message;

    // The cell of field id in row, or nullopt when the column is missing.
    std::optional<QString> cell(int row, int id) const;
    QString at(int row, int id) const { return cell(row, id).value_or(QStringLiteral("<missing>")); }
    static AnswerText parse(const QString& text);
};

struct RawAnswer {
    QByteArray header;
    QByteArray packet;
    uint16_t requestIndex = 0;
    uint16_t receiverIndex = 0;
    uint64_t sessionId = 0;
    bool compressed = false;
    bool enciphered = false;
    qsizetype rawLength = -1;
    AnswerText answer;
    QByteArray bytes() const { return header + packet; }
};

class RawClient {
public:
    explicit RawClient(quint16 port, const QByteArray& passPhrase = "Sim#Trade$001");
    ~RawClient();

    bool isConnected() const;
    // The frame the client writes: fixed header lines and "Content-Length:%i".
    QByteArray frame(const QByteArray& body, uint16_t requestIndex, uint16_t receiverIndex, uint64_t session,
                     const QByteArray& requestLine = "POST /trade.dll HTTP/1.1") const;
    static QByteArray head(uint16_t requestIndex, uint16_t receiverIndex, uint64_t session);
    void send(const QByteArray& body, uint16_t requestIndex, uint16_t receiverIndex, uint64_t session);
    void sendRaw(const QByteArray& bytes);

    // Pumps until one complete answer is buffered, then takes it.
    std::optional<RawAnswer> read(int timeoutMs = 5000);
    // Sends and reads; a failure to answer fails the calling test.
    RawAnswer call(const QByteArray& body, uint16_t requestIndex = 7, uint16_t receiverIndex = 3, uint64_t session = 0);

    // Every chunk as it came off the socket, and all bytes not yet taken.
    const QList<QByteArray>& chunks() const { return chunks_; }
    const QByteArray& pending() const { return buffer_; }
    void clearChunks() { chunks_.clear(); }
    bool waitClosed(int timeoutMs = 5000);
    bool waitBytes(qsizetype count, int timeoutMs = 5000);
    std::optional<RawAnswer> takeAnswer();  // from the bytes already read

    const sim::SimBodyCipher& cipher() const { return cipher_; }
    // The body key of what it writes and reads from now on.
    void setPassPhrase(const QByteArray& phrase) { cipher_.setPassPhrase(phrase); }

private:
    std::unique_ptr<QTcpSocket> socket_;
    sim::SimBodyCipher cipher_;
    QByteArray buffer_;
    QList<QByteArray> chunks_;
    bool closed_ = false;
};

// Decodes a payload as a client would: decipher, inflate (zlib or gzip), cut.
QByteArray decodePayload(const QByteArray& payload, bool compressed, bool enciphered, qsizetype rawLength,
                         const sim::SimBodyCipher& cipher);

} // namespace tradetest
