#include "platform/Wipe.h"

#include <algorithm>
#include <string.h>  // explicit_bzero
#include <utility>

namespace platform {

void wipe(QByteArray& bytes)
{
    if (bytes.isDetached() && !bytes.isEmpty())
        explicit_bzero(bytes.data(), size_t(bytes.size()));
}

void wipe(QString& text)
{
    if (text.isDetached() && !text.isEmpty())
        explicit_bzero(text.data(), size_t(text.size()) * sizeof(QChar));
}

namespace {

template <typename Buffer, typename View>
void appendGrowingApart(Buffer& buffer, View more)
{
    const qsizetype needed = buffer.size() + more.size();
    if (needed > buffer.capacity()) {
        Buffer grown;
        grown.reserve(std::max<qsizetype>(needed, 2 * buffer.capacity()));
        grown.append(View(buffer));
        wipe(buffer);
        buffer = std::move(grown);
    }
    buffer.append(more);
}

} // namespace

void appendWiping(QByteArray& buffer, QByteArrayView bytes) { appendGrowingApart(buffer, bytes); }

void appendWiping(QString& buffer, QStringView text) { appendGrowingApart(buffer, text); }

} // namespace platform
