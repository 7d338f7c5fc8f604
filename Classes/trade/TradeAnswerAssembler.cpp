#include "Classes/trade/TradeAnswerAssembler.h"

#include "platform/Logging.h"
#include "platform/RepeatedLogLine.h"

#include <algorithm>
#include <utility>

namespace {

constexpr qsizetype kMarkerLength = 8;  // "HTTP/1.1"

// A server may send bytes that begin no answer again and again.
void noteSkipped(qsizetype bytes)
{
    static platform::RepeatedLogLine skipped;
    if (const quint64 number = skipped.note())
        qCDebug(lcTrade) << "trade answer: dropped" << bytes << "bytes before HTTP/1.1 (" << number
                         << "such runs so far)";
}

} // namespace

qsizetype TradeAnswerAssembler::append(QByteArrayView bytes)
{
    // One byte past the longest head tells a head that is too long.
    const qsizetype room = (total_ == 0 ? kMaxHeadLength + 1 : total_) - buffer_.size();
    const qsizetype taken = std::clamp<qsizetype>(room, 0, bytes.size());
    buffer_.append(bytes.first(taken));
    return taken;
}

void TradeAnswerAssembler::clear()
{
    buffer_.clear();
    total_ = 0;
    searchedTo_ = 0;
}

TradeAnswerAssembler::Status TradeAnswerAssembler::next(Answer& out)
{
    if (total_ == 0) {
        const qsizetype start = buffer_.indexOf("HTTP/1.1");
        if (start < 0) {
            // Keep only what could begin the marker.
            if (buffer_.size() >= kMarkerLength) {
                noteSkipped(buffer_.size() - kMarkerLength + 1);
                buffer_.remove(0, buffer_.size() - kMarkerLength + 1);
            }
            searchedTo_ = 0;
            return Status::NeedMore;
        }
        if (start > 0) {
            noteSkipped(start);
            buffer_.remove(0, start);
            searchedTo_ = 0;
        }
        const qsizetype blankLine = buffer_.indexOf("\r\n\r\n", std::max<qsizetype>(0, searchedTo_ - 3));
        if (blankLine < 0 && buffer_.size() <= kMaxHeadLength) {
            searchedTo_ = buffer_.size();
            return Status::NeedMore;
        }
        searchedTo_ = 0;
        if (blankLine < 0 || blankLine + 4 > kMaxHeadLength) {
            qCDebug(lcTrade) << "trade answer: the head is longer than" << kMaxHeadLength << "bytes";
            return Status::Bad;
        }
        header_ = readAnswerHeader(buffer_);
        if (header_.bad)
            return Status::Bad;
        total_ = header_.packetOffset + header_.contentLength;
        // The head passed its checks: the packet it announces, within the
        // bound, grows into room taken once rather than moved at every growth.
        if (buffer_.size() < total_)
            buffer_.reserve(total_);
    }
    if (buffer_.size() < total_)
        return Status::NeedMore;
    // Of the packet and the bytes that follow it, the fewer are copied: a
    // large packet leaves in the room it was assembled in (the bytes taken
    // with its head, at most kMaxHeadLength, move to a buffer of their own),
    // while a small one is copied out and the answers behind it stay where
    // they are, its bytes dropped from the front without moving the rest.
    const qsizetype following = buffer_.size() - total_;
    if (header_.contentLength > following) {
        QByteArray rest = following > 0 ? buffer_.sliced(total_) : QByteArray();
        buffer_.truncate(total_);
        buffer_.remove(0, header_.packetOffset);
        out.packet = std::exchange(buffer_, std::move(rest));
    } else {
        out.packet = buffer_.sliced(header_.packetOffset, header_.contentLength);
        buffer_.remove(0, total_);
    }
    out.rawLength = header_.rawLength;
    out.compressLength = header_.compressLength;
    total_ = 0;
    return Status::Complete;
}
