#include "platform/Wipe.h"

#include <string.h>  // explicit_bzero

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

} // namespace platform
