#include "base/RandomSource.h"
#include "security/Type0Rsa.h"
#include "security/Wipe.h"

namespace nuvsecurity {

uint32_t Type0RandomUpTo(uint32_t limit)
{
    // Draw only as many bytes as the limit needs and reject the values
    // above the largest whole number of ranges, so there is no modulo bias.
    unsigned int bytes = 1;
    while (bytes < 4 && (limit >> (8 * bytes)) != 0)
        ++bytes;
    const uint64_t span = uint64_t(1) << (8 * bytes);
    const uint64_t range = uint64_t(limit) + 1;
    const uint64_t accepted = span - span % range;
    for (;;) {
        unsigned char drawn[4] = {};
        nuvbase::RandomSource::Fill(drawn, bytes);
        uint64_t value = 0;
        for (unsigned int i = 0; i < bytes; ++i)
            value = (value << 8) | drawn[i];
        Wipe(drawn);
        if (value < accepted)
            return static_cast<uint32_t>(value % range);
    }
}

int Type0RandomDigits(Digit* result, unsigned int count)
{
    if (count > 32)
        return 1;
    unsigned char bytes[128];
    for (unsigned int i = 0; i < 4 * count; ++i)
        bytes[i] = static_cast<unsigned char>(1 + Type0RandomUpTo(254));
    DigitsDecode(result, count, bytes, 4 * count);
    Wipe(bytes);
    return 0;
}

void Type0RandomBits(Digit* result, unsigned int bits)
{
    if (bits == 0 || bits > 32 * kMaxDigits)
        return;
    const unsigned int byteCount = (bits + 7) / 8;
    unsigned char bytes[4 * kMaxDigits];
    // Big-endian: the last byte is the least significant.
    for (unsigned int i = 0; i < byteCount; ++i)
        bytes[i] = static_cast<unsigned char>(Type0RandomUpTo(255));
    bytes[byteCount - 1] |= 1;
    bytes[0] = static_cast<unsigned char>(((bytes[0] | 0x80) & ~0x40) >> (8 * byteCount - bits));
    DigitsDecode(result, (bits + 31) / 32, bytes, byteCount);
    // For bits = 8m + 1 the shift moves the cleared bit out of the top byte:
    // bit bits - 2 is then the top bit of the next byte.
    if (bits >= 2)
        result[(bits - 2) / 32] &= ~(Digit(1) << ((bits - 2) % 32));
    Wipe(bytes);
}

} // namespace nuvsecurity
