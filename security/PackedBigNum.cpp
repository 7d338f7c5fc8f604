/*
 * Converts numbers to and from the packed byte form of the key blobs and messages, embeds a short
 * byte string in a number and reads it back, and finds a word in a table. Packing and unpacking go
 * limb by limb through the little-endian 64-bit helpers, and embedding builds its limb bytes in a
 * local buffer that it then loads the same way.
 */
#include "security/PackedBigNum.h"

#include "security/ByteOrder.h"

#include <cstring>

namespace nuvsecurity {

namespace {

constexpr int32_t kHeader = 2;
constexpr unsigned char kEmbedFiller = 0x88;

// Limb i's byte j, least significant first.
unsigned char LimbByte(const BigNum* number, int32_t at)
{
    // at counts bytes across all limbs: at 9 is byte 1 of limb 1.
    return static_cast<unsigned char>(number->limbs[at / 8] >> (8 * (at % 8)));
}

} // namespace

int32_t PackedBigNumSize(const BigNum* number) { return kHeader + 8 * number->used; }

int32_t PackBigNum(unsigned char* buffer, int32_t* length, int32_t capacity, const BigNum* number)
{
    // used is capped at 255 because the count must fit its one header byte; the size check runs
    // before any byte is written, so a short buffer is left untouched.
    if (buffer == nullptr || number == nullptr || number->used < 1 || number->used > 255 || number->negative > 255
        || capacity < kHeader || PackedBigNumSize(number) > capacity)
        return 1;
    buffer[0] = static_cast<unsigned char>(number->used);
    buffer[1] = static_cast<unsigned char>(number->negative);
    for (int32_t i = 0; i < number->used; ++i)
        StoreLittleEndian64(buffer + kHeader + 8 * i, number->limbs[i]);
    if (length != nullptr)
        *length = PackedBigNumSize(number);
    return 0;
}

int32_t UnpackBigNum(BigNum* number, int32_t* consumed, const unsigned char* buffer, int32_t available,
                     int32_t maxLimbs)
{
    if (number == nullptr || buffer == nullptr || available < kHeader)
        return 1;
    const int32_t used = buffer[0];
    // A sign byte other than 0 is refused: every number these forms carry
    // (key parts, coordinates, signature halves) is positive, the packer
    // writes 0 for each, and a negative key part or coordinate makes no
    // valid key or signature.
    if (used < 1 || used > maxLimbs || used > BigNumMaxLimbs || buffer[1] != 0 || kHeader + 8 * used > available)
        return 1;
    // A zero top limb is refused, so used is always the number's true length and each value has a
    // single packed form.
    if (LoadLittleEndian64(buffer + kHeader + 8 * (used - 1)) == 0)
        return 1;
    for (int32_t i = 0; i < used; ++i)
        number->limbs[i] = LoadLittleEndian64(buffer + kHeader + 8 * i);
    number->used = used;
    number->negative = 0;
    if (consumed != nullptr)
        *consumed = kHeader + 8 * used;
    return 0;
}

int32_t EmbedBytes(BigNum* number, const unsigned char* bytes, int32_t length)
{
    // One length byte plus the data, rounded up to whole limbs: length 0 takes 1 limb, 7 takes 1,
    // 8 takes 2 and 255 takes 32, which the 256-byte form below holds.
    const int32_t used = (length + 8) / 8;
    if (number == nullptr || length < 0 || length > 255 || used > number->capacity || (bytes == nullptr && length > 0))
        return 1;
    unsigned char form[8 * 32];
    std::memset(form, kEmbedFiller, sizeof form);
    form[0] = static_cast<unsigned char>(length);
    if (length > 0)
        std::memcpy(form + 1, bytes, size_t(length));
    for (int32_t i = 0; i < used; ++i)
        number->limbs[i] = LoadLittleEndian64(form + 8 * i);
    number->used = used;
    number->negative = 0;
    return 0;
}

int32_t ExtractBytes(unsigned char* out, int32_t* length, int32_t capacity, const BigNum* number)
{
    if (out == nullptr || length == nullptr || number == nullptr || number->used < 1)
        return 1;
    // The least significant byte of limb 0 is the length that EmbedBytes stored.
    const int32_t count = LimbByte(number, 0);
    // count + 1 bytes must lie within the limbs, so a number of 1 limb yields at most 7 bytes.
    if (count > capacity || count + 1 > 8 * number->used)
        return 1;
    for (int32_t i = 0; i < count; ++i)
        out[i] = LimbByte(number, i + 1);
    *length = count;
    return 0;
}

int32_t FindWordIndex(const uint32_t* table, int32_t count, uint32_t value, int32_t* index)
{
    // Searching downward returns the highest index when the value occurs more than once; a count
    // of zero or below finds nothing.
    for (int32_t i = count - 1; i >= 0; --i) {
        if (table[i] == value) {
            if (index != nullptr)
                *index = i;
            return 0;
        }
    }
    return 1;
}

} // namespace nuvsecurity
