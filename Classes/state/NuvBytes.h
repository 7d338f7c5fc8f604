#pragma once

#include <QByteArray>
#include <cstdint>
#include <cstring>
#include <limits>

namespace state {

// The bounds-checked reader behind every answer reader's fields: copies
// length bytes at location into destination only when the whole range lies
// inside the buffer, and leaves destination untouched otherwise. Location
// INT32_MAX means "not found". 64-bit arithmetic, so nothing can wrap.
inline bool getNuvBytes(const QByteArray& buffer, void* destination, uint64_t location, uint64_t length)
{
    if (location == uint64_t(std::numeric_limits<int32_t>::max()))
        return false;
    const uint64_t size = uint64_t(buffer.size());
    if (location > size || length > size - location)
        return false;
    if (length > 0)
        std::memcpy(destination, buffer.constData() + location, size_t(length));
    return true;
}

} // namespace state
