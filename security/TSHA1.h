#pragma once

#include "security/THashModule.h"

#include <cstdint>

namespace nuvsecurity {

// SHA-1 of the bytes of the most recent Update only. Before the first
// Update it holds 20 zero bytes; Final may be repeated.
class TSHA1 : public THashModule {
public:
    // Missing data stores 20 zero bytes.
    void Update(const unsigned char* data, unsigned int length) override;
    // A missing out is reported and nothing is written.
    void Final(unsigned char* out) override;
    unsigned int DigestSize() const override { return 20; }

private:
    unsigned char digest_[20] = {};
};

// The SHA-1 digest of data written to out; returns out, or nullptr (writing
// nothing) when data or out is missing or capacity is below 20.
unsigned char* Tsha1Digest(const unsigned char* data, unsigned int length, unsigned char* out, int capacity);

// The module's word arithmetic.
// Sum modulo 2^32, formed from 16-bit halves.
uint32_t Tsha1Add(uint32_t x, uint32_t y);
// Word shifts; a count of 32 or more gives 0.
uint32_t Tsha1ShiftRight(uint32_t x, unsigned int count);
uint32_t Tsha1ShiftLeft(uint32_t x, unsigned int count);

// The round function and constant of round 0-79.
constexpr uint32_t Tsha1RoundFunction(unsigned int round, uint32_t b, uint32_t c, uint32_t d)
{
    if (round < 20)
        return d ^ (b & (c ^ d));
    if (round < 40 || round >= 60)
        return b ^ c ^ d;
    return (b & c) | (d & (b | c));
}

constexpr uint32_t Tsha1RoundConstant(unsigned int round)
{
    return round < 20 ? 0x5A827999 : round < 40 ? 0x6ED9EBA1 : round < 60 ? 0x8F1BBCDC : 0xCA62C1D6;
}

// The padded message as big-endian 32-bit words, one to a 64-bit slot: the
// 0x80 marker after the data and the 64-bit bit length in the last two
// words. Returns the word count, a multiple of 16; with words null it only
// counts. Missing data gives 0.
unsigned int Tsha1MessageWords(const unsigned char* data, unsigned int length, uint64_t* words);

} // namespace nuvsecurity
