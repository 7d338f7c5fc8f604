#include "Classes/hq/HqAnswerAssembler.h"

#include <QtEndian>
#include <optional>
#include <zlib.h>

namespace {

uint16_t u16At(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<uint16_t>(bytes.constData() + offset);
}

// The body inflated to exactly rawLength bytes, or nothing.
std::optional<QByteArray> inflateExactly(const char* data, int wireLength, int rawLength)
{
    QByteArray out(qsizetype(rawLength) + 1, '\0');  // one spare byte tells a longer result
    uLongf size = uLongf(out.size());
    const int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data),
                              uLong(wireLength));
    if (rc != Z_OK || size != uLongf(rawLength))
        return std::nullopt;
    out.resize(rawLength);
    return out;
}

} // namespace

HqAnswerAssembler::Status HqAnswerAssembler::next(Answer& out)
{
    if (buffer_.size() < kHeaderLength)
        return Status::NeedMore;
    const uint16_t wireLength = u16At(buffer_, 12);
    const qsizetype total = kHeaderLength + wireLength;
    if (buffer_.size() < total)
        return Status::NeedMore;

    const bool compressed = (uint8_t(buffer_.at(4)) & 0x10) != 0;
    out.objIndex = u16At(buffer_, 5);
    out.reqIndex = u16At(buffer_, 7);
    out.funcId = u16At(buffer_, 10);
    out.rawLength = u16At(buffer_, 14);
    Status status = Status::Complete;
    if (!compressed) {
        out.bytes = buffer_.left(total);
    } else if (const std::optional<QByteArray> body =
                   inflateExactly(buffer_.constData() + kHeaderLength, wireLength, out.rawLength)) {
        out.bytes = buffer_.left(kHeaderLength) + *body;
    } else {
        out.bytes.clear();
        status = Status::Bad;
    }
    buffer_.remove(0, total);
    return status;
}
