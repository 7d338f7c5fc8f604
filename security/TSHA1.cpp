/*
 * A stateless SHA-1 wrapper with word helpers: each Update digests its whole input at once through
 * Tsha1Digest, and Final copies that stored digest out, so nothing accumulates between calls.
 */
#include "security/TSHA1.h"

#include "base/Print.h"
#include "security/Sha1Context.h"

#include <cstring>

namespace nuvsecurity {

void TSHA1::Update(const unsigned char* data, unsigned int length)
{
    if (data == nullptr)
        std::memset(digest_, 0, sizeof digest_);
    else
        Tsha1Digest(data, length, digest_, sizeof digest_);
}

void TSHA1::Final(unsigned char* out)
{
    if (out == nullptr) {
        nuvbase::VerifyFailed("security/tsha1", 16, "digest!=NULL");
        return;
    }
    std::memcpy(out, digest_, sizeof digest_);
}

unsigned char* Tsha1Digest(const unsigned char* data, unsigned int length, unsigned char* out, int capacity)
{
    if (data == nullptr || out == nullptr || capacity < 20)
        return nullptr;
    Sha1Context context;
    Sha1Init(context);
    Sha1Update(context, data, length);
    Sha1Final(out, context);
    return out;
}

uint32_t Tsha1Add(uint32_t x, uint32_t y)
{
    // Example: 0xFFFFFFFF + 1 gives low 0x10000 and high 0x10000; shifting high up by 16 drops it
    // out of 32 bits, leaving 0.
    const uint32_t low = (x & 0xFFFF) + (y & 0xFFFF);
    const uint32_t high = (x >> 16) + (y >> 16) + (low >> 16);
    return (high << 16) | (low & 0xFFFF);
}

uint32_t Tsha1ShiftRight(uint32_t x, unsigned int count) { return count >= 32 ? 0 : x >> count; }

uint32_t Tsha1ShiftLeft(uint32_t x, unsigned int count) { return count >= 32 ? 0 : x << count; }

unsigned int Tsha1MessageWords(const unsigned char* data, unsigned int length, uint64_t* words)
{
    if (data == nullptr)
        return 0;
    // This counts words for the data, the 0x80 byte and the 8-byte length, rounded up to a
    // multiple of 16. So 55 bytes give 16 words, while 56 bytes give 32 because the marker and
    // length no longer fit in one block.
    const uint64_t count = ((static_cast<uint64_t>(length) + 8) / 4 + 16) / 16 * 16;
    if (words == nullptr)
        return static_cast<unsigned int>(count);
    std::memset(words, 0, count * sizeof(uint64_t));
    const auto place = [words](uint64_t position, uint32_t byte) {
        // Byte i lands in word i / 4 at shift 24, 16, 8 or 0, so the first byte of each four is
        // the most significant.
        words[position / 4] |= static_cast<uint64_t>(byte) << (24 - 8 * (position % 4));
    };
    for (uint64_t i = 0; i < length; ++i)
        place(i, data[i]);
    place(length, 0x80);
    const uint64_t bits = static_cast<uint64_t>(length) * 8;
    words[count - 2] = bits >> 32;
    words[count - 1] = bits & 0xFFFFFFFF;
    return static_cast<unsigned int>(count);
}

} // namespace nuvsecurity
