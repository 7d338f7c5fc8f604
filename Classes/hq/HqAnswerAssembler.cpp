/*
 * Splits the received byte stream into answers. headAt reads a 16-byte little-endian header and
 * reports it only once the whole body it announces is buffered. next copies or inflates one answer
 * and moves at_ past it, skip moves past one without inflating, and append compacts the taken
 * bytes before adding more. Everything before at_ is taken, and dropHalfAnswer cuts what follows
 * the last whole answer.
 */
#include "Classes/hq/HqAnswerAssembler.h"

#include <QtEndian>
#include <atomic>
#include <zlib.h>

namespace {

// Counts inflation attempts, failed ones included; it is read through inflatedBodies.
std::atomic<quint64> inflated{0};

uint16_t u16At(const QByteArray& bytes, qsizetype offset)
{
    return qFromLittleEndian<uint16_t>(bytes.constData() + offset);
}

// The body inflated to exactly rawLength bytes, or nothing.
std::optional<QByteArray> inflateExactly(const char* data, int wireLength, int rawLength)
{
    inflated.fetch_add(1, std::memory_order_relaxed);
    QByteArray out(qsizetype(rawLength) + 1, '\0');  // one spare byte tells a longer result
    uLongf size = uLongf(out.size());
    const int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data),
                              uLong(wireLength));
    // A result that is too short, or that spills into the spare byte, is rejected as well as a
    // zlib error.
    if (rc != Z_OK || size != uLongf(rawLength))
        return std::nullopt;
    out.resize(rawLength);
    return out;
}

} // namespace

quint64 HqAnswerAssembler::inflatedBodies() { return inflated.load(std::memory_order_relaxed); }

void HqAnswerAssembler::append(QByteArrayView bytes)
{
    // What was taken goes once per read, not once per answer.
    if (at_ > 0) {
        if (at_ == buffer_.size())
            buffer_.resize(0);
        else
            buffer_.remove(0, at_);
        at_ = 0;
    }
    buffer_.append(bytes);
}

std::optional<HqAnswerAssembler::Head> HqAnswerAssembler::headAt(qsizetype at) const
{
    // The whole header must be in before its wire length can be read.
    if (buffer_.size() - at < kHeaderLength)
        return std::nullopt;
    Head head;
    head.wireLength = u16At(buffer_, at + 12);
    // Example: wire length 100 needs 116 bytes from at.
    if (buffer_.size() - at < kHeaderLength + head.wireLength)
        return std::nullopt;
    // Bit 0x10 of byte 4 marks a compressed body.
    head.compressed = (uint8_t(buffer_.at(at + 4)) & 0x10) != 0;
    head.objIndex = u16At(buffer_, at + 5);
    head.reqIndex = u16At(buffer_, at + 7);
    head.funcId = u16At(buffer_, at + 10);
    head.rawLength = u16At(buffer_, at + 14);
    return head;
}

void HqAnswerAssembler::skip()
{
    // The position moves only past a whole answer; with none buffered, nothing happens.
    if (const std::optional<Head> first = head())
        at_ += kHeaderLength + first->wireLength;
}

HqAnswerAssembler::Status HqAnswerAssembler::next(Answer& out)
{
    const std::optional<Head> first = head();
    if (!first)
        return Status::NeedMore;
    const qsizetype total = kHeaderLength + first->wireLength;
    out.objIndex = first->objIndex;
    out.reqIndex = first->reqIndex;
    out.funcId = first->funcId;
    out.rawLength = first->rawLength;
    Status status = Status::Complete;
    if (!first->compressed) {
        // An uncompressed answer is copied whole, header included.
        out.bytes = buffer_.mid(at_, total);
    } else if (const std::optional<QByteArray> body =
                   inflateExactly(buffer_.constData() + at_ + kHeaderLength, first->wireLength, first->rawLength)) {
        // The original header is kept in front of the inflated body.
        out.bytes = buffer_.mid(at_, kHeaderLength) + *body;
    } else {
        out.bytes.clear();
        status = Status::Bad;
    }
    // The position moves on even for a bad frame, so the following answer is read next.
    at_ += total;
    return status;
}

void HqAnswerAssembler::clear()
{
    buffer_.clear();
    at_ = 0;
}

void HqAnswerAssembler::dropHalfAnswer()
{
    qsizetype end = at_;
    // Example: one whole 116-byte answer followed by a header announcing 100 bytes with 40 of them
    // in leaves 116 bytes, dropping 56.
    while (const std::optional<Head> whole = headAt(end))
        end += kHeaderLength + whole->wireLength;
    buffer_.truncate(end);
}
