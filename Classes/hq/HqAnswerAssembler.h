#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <optional>

// Cuts the market server's byte stream into answers: a 16-byte answer header
// (flags, receiver and request index, function, wire and raw length) and the
// body it announces, inflated when the header says it is compressed. The
// 16-bit wire length bounds every frame, so the stream can always be followed.
// Answers are taken off the front by moving a front index; the bytes behind
// it move only when more are appended.
class HqAnswerAssembler {
public:
    static constexpr int kHeaderLength = 16;

    struct Head {
        uint16_t objIndex = 0;
        uint16_t reqIndex = 0;
        uint16_t funcId = 0;
        uint16_t wireLength = 0;
        uint16_t rawLength = 0;
        bool compressed = false;
    };
    struct Answer {
        QByteArray bytes;  // the header and the plain body; empty for a bad frame
        uint16_t objIndex = 0;
        uint16_t reqIndex = 0;
        uint16_t funcId = 0;
        uint16_t rawLength = 0;
    };
    enum class Status { NeedMore, Complete, Bad };

    void append(QByteArrayView bytes);
    // The header of the first answer, once the whole answer is in.
    std::optional<Head> head() const { return headAt(at_); }
    // Drops the first answer, which must be whole, without inflating it.
    void skip();
    // Takes one answer off the front. Bad: its body does not inflate to
    // exactly its raw length; its indexes are read, and the next answer
    // follows it.
    Status next(Answer& out);
    void clear();
    // Forgets the bytes behind the last whole answer: the start of one whose
    // rest will not come.
    void dropHalfAnswer();
    qsizetype buffered() const { return buffer_.size() - at_; }

    // Bodies inflated in this process.
    static quint64 inflatedBodies();

private:
    std::optional<Head> headAt(qsizetype at) const;

    QByteArray buffer_;
    qsizetype at_ = 0;  // where the first answer not taken begins
};
