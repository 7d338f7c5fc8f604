#pragma once

#include "Classes/trade/TradeWire.h"

#include <QByteArray>
#include <QByteArrayView>

// Cuts the trade server's byte stream into answers: drops bytes before
// "HTTP/1.1", reads the header once it is whole and then only counts bytes
// until the announced packet is in, so an answer arriving in many pieces is
// never searched again from its start. It holds at most one head and the
// packet that head announces: a head longer than kMaxHeadLength is bad, and
// it takes no bytes beyond the answer it assembles. Once a head has passed
// its checks the room for its packet is taken at once, and a packet longer
// than what follows it is handed on in that room, never copied: an answer at
// the largest Content-Length costs one pass over its bytes. A shorter one is
// copied out, so that a run of small answers in one read is never moved.
class TradeAnswerAssembler {
public:
    // From "HTTP/1.1" to the blank line that ends the head, both included.
    static constexpr qsizetype kMaxHeadLength = 8 * 1024;

    struct Answer {
        QByteArray packet;          // 20-byte head and payload
        qint64 rawLength = 0;
        qint64 compressLength = 0;
    };
    enum class Status { NeedMore, Complete, Bad };

    // Takes from the front of bytes what the answer being assembled can use
    // and returns how many it took; the rest is offered again after next().
    qsizetype append(QByteArrayView bytes);
    // Takes one complete answer off the front. Bad: the head is too long or
    // its lengths are unusable, and the stream cannot be followed further.
    Status next(Answer& out);
    void clear();
    qsizetype buffered() const { return buffer_.size(); }
    // Bytes of room held, the buffered ones among them.
    qsizetype reserved() const { return buffer_.capacity(); }
    bool isEmpty() const { return buffer_.isEmpty(); }

private:
    QByteArray buffer_;
    AnswerHeader header_;
    qint64 total_ = 0;             // header and packet, once the header is read
    qsizetype searchedTo_ = 0;     // the header's end was not found before this
};
