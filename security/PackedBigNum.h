#pragma once

#include "security/BigNum.h"

#include <cstdint>

// The byte form of one number in the type-1 and type-2 key blobs and in
// type-2 messages: the limb count (1 byte), the sign (1 byte), then 8 bytes
// per limb, least significant first. Zero has no form; packed numbers are
// simply concatenated. Statuses are 0 for success and 1 for failure.

namespace nuvsecurity {

// The bytes a number packs into: 2 + 8 × used.
int32_t PackedBigNumSize(const BigNum* number);
// Writes the packed form when it fits capacity; otherwise (and for zero)
// writes nothing. length receives the bytes written.
int32_t PackBigNum(unsigned char* buffer, int32_t* length, int32_t capacity, const BigNum* number);
// Reads one packed number that lies wholly inside the available bytes and
// has 1 to maxLimbs limbs, a non-zero top limb and no sign: numbers from
// outside are bounded by the key size that the blob names, which keeps the
// arithmetic within its capacity and cost. consumed receives the bytes read.
// On failure number is unchanged.
int32_t UnpackBigNum(BigNum* number, int32_t* consumed, const unsigned char* buffer, int32_t available,
                     int32_t maxLimbs);

// A message part of L bytes (L <= 255 and within the number's capacity) as
// a number whose limb bytes, least significant first, are L, the bytes,
// then 0x88 up to a whole limb.
int32_t EmbedBytes(BigNum* number, const unsigned char* bytes, int32_t length);
// The bytes of an embedded part; fails when its length exceeds capacity or
// the number's own bytes.
int32_t ExtractBytes(unsigned char* out, int32_t* length, int32_t capacity, const BigNum* number);

// The index of value in a table of words, searching from the last entry.
int32_t FindWordIndex(const uint32_t* table, int32_t count, uint32_t value, int32_t* index);

} // namespace nuvsecurity
