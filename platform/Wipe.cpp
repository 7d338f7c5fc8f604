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

void appendWiping(QByteArray& buffer, QByteArrayView bytes)
{
    const qsizetype needed = buffer.size() + bytes.size();
    if (needed > buffer.capacity()) {
        QByteArray grown;
        grown.reserve(std::max<qsizetype>(needed, 2 * buffer.capacity()));
        grown.append(QByteArrayView(buffer));
        wipe(buffer);
        buffer = std::move(grown);
    }
    buffer.append(bytes);
}

} // namespace platform
