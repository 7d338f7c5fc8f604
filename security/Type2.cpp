// The type-2 face: elliptic-curve key pairs as blobs, point-embedding
// encryption, signed messages, the pair check and the self-test.

#include "security/Type2.h"

namespace nuvsecurity {

uint32_t Type2KeyBlobSizes(uint32_t bits, uint32_t* privateSize, uint32_t* publicSize)
{
    if (privateSize == nullptr && publicSize == nullptr)
        return 1;
    const uint32_t w = (bits + 63) / 64;
    if (privateSize != nullptr)
        *privateSize = 8 * w + 3;
    if (publicSize != nullptr)
        *publicSize = 24 * w + 7;
    return 0;
}

} // namespace nuvsecurity
