#pragma once

#include "Classes/trade/TradeWire.h"

#include <QByteArray>
#include <QByteArrayView>

// Cuts the trade server's byte stream into answers: drops bytes before
// "HTTP/1.1", reads the header once it is whole and then only counts bytes
// until the announced packet is in, so an answer arriving in many pieces is
// never searched again from its start.
class TradeAnswerAssembler {
public:
    struct Answer {
        QByteArray packet;          // 20-byte head and payload
        qint64 rawLength = 0;
        qint64 compressLength = 0;
    };
    enum class Status { NeedMore, Complete, Bad };

    void append(QByteArrayView bytes) { buffer_.append(bytes); }
    // Takes one complete answer off the front. Bad: the header's lengths are
    // unusable and the stream cannot be followed further.
    Status next(Answer& out);
    void clear();
    qsizetype buffered() const { return buffer_.size(); }
    bool isEmpty() const { return buffer_.isEmpty(); }

private:
    QByteArray buffer_;
    AnswerHeader header_;
    qint64 total_ = 0;             // header and packet, once the header is read
    qsizetype searchedTo_ = 0;     // the header's end was not found before this
};
