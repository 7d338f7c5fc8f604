#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

// Cuts the market server's byte stream into answers: a 16-byte answer header
// (flags, receiver and request index, function, wire and raw length) and the
// body it announces, inflated when the header says it is compressed. The
// 16-bit wire length bounds every frame, so the stream can always be followed.
class HqAnswerAssembler {
public:
    static constexpr int kHeaderLength = 16;

    struct Answer {
        QByteArray bytes;  // the header and the plain body; empty for a bad frame
        uint16_t objIndex = 0;
        uint16_t reqIndex = 0;
        uint16_t funcId = 0;
        uint16_t rawLength = 0;
    };
    enum class Status { NeedMore, Complete, Bad };

    void append(QByteArrayView bytes) { buffer_.append(bytes); }
    // Takes one answer off the front. Bad: its body does not inflate to
    // exactly its raw length; its indexes are read, and the next answer
    // follows it.
    Status next(Answer& out);
    void clear() { buffer_.clear(); }
    qsizetype buffered() const { return buffer_.size(); }

private:
    QByteArray buffer_;
};
