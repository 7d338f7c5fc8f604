/*
 * Draws random big numbers from a pool: BigNumRandBits fills a byte buffer of the wanted length,
 * forces the requested top and bottom bits and loads it into r. RandRange repeats such draws until
 * one falls below a bound. The strong and pseudo entry points differ only in which pool read they
 * use. Each draw first feeds the wall-clock seconds into the pool, and the buffers holding drawn
 * bytes are wiped before returning.
 */
#include "security/BigNumRandom.h"

#include "base/Seams.h"
#include "security/BigNumInternal.h"
#include "security/Wipe.h"

#include <cstring>

namespace nuvsecurity {

namespace {

int32_t RandRange(BigNum* r, const BigNum* range, RandPool& pool, bool strong)
{
    if (range->negative || range->used == 0)
        return 0;
    const int32_t bits = BigNumNumBits(range);
    // A range of 1 allows only 0.
    if (bits == 1)
        return BigNumSetWord(r, 0);
    // A range of the form 100..._2 is drawn one bit longer and brought down
    // by up to two subtractions: 3 × range is then below 2^(bits + 1), so
    // fewer draws miss.
    const bool longer = !BigNumIsBitSet(range, bits - 2) && !BigNumIsBitSet(range, bits - 3);
    BigNum draw;
    BigNumInitLocal(&draw);
    int32_t status = 0;
    // left starts at 100, but the check after the reduction stops before the hundredth draw is
    // tested, so only 99 draws can be accepted. A failed draw ends the loop with status 0.
    for (int32_t left = 100; BigNumRandBits(&draw, longer ? bits + 1 : bits, -1, 0, pool, strong);) {
        // Example: range 8 (1000 in binary) draws 5 bits. A draw of 19 becomes 11, then 3, and is
        // kept; 27 becomes 19, then 11, and is drawn again.
        for (int32_t i = 0; longer && i < 2 && BigNumUCompare(&draw, range) >= 0; ++i)
            BigNumSub(&draw, &draw, range);
        if (--left == 0)
            break;
        if (BigNumUCompare(&draw, range) < 0) {
            status = BigNumCopy(r, &draw) != nullptr;
            break;
        }
    }
    Wipe(draw);
    return status;
}

} // namespace

int32_t BigNumRandBits(BigNum* r, int32_t bits, int32_t top, int32_t bottom, RandPool& pool, bool strong)
{
    if (bits == 0)
        return BigNumSetWord(r, 0);
    // Two top bits need two bits.
    if (bits < 0 || bits > 64 * r->capacity || (top == 1 && bits < 2))
        return 0;
    const int32_t count = (bits + 7) / 8;
    // bit is the place of the top wanted bit in the first, most significant byte. Example: bits 12
    // gives count 2 and bit 3, and top 1 then ORs 0x0C into the first byte.
    const int32_t bit = (bits - 1) % 8;
    const uint32_t seconds = static_cast<uint32_t>(nuvbase::ActiveSeams().WallClock().seconds);
    RandPoolAdd(&seconds, sizeof seconds, 0.0, pool);
    // The pool mixes in what the output held, so it starts from zero bytes.
    unsigned char bytes[8 * BigNumMaxLimbs];
    std::memset(bytes, 0, size_t(count));
    if (strong) {
        if (RandPoolBytes(bytes, count, pool) < 1) {
            Wipe(bytes);
            return 0;
        }
    } else {
        RandPoolPseudoBytes(bytes, count, pool);
    }
    if (top == 0) {
        bytes[0] |= static_cast<unsigned char>(1 << bit);
    } else if (top == 1) {
        // With bit 0, the second-highest bit is the top bit of the next byte. For bits 9 this sets
        // bytes[0] to 1 and the top bit of bytes[1].
        if (bit == 0) {
            bytes[0] = 1;
            bytes[1] |= 0x80;
        } else {
            bytes[0] |= static_cast<unsigned char>(3 << (bit - 1));
        }
    }
    // Clears any drawn bits above bit bits - 1 in the first byte.
    bytes[0] &= static_cast<unsigned char>(0xFF >> (7 - bit));
    if (bottom != 0)
        bytes[count - 1] |= 1;
    BigNumFromBytes(bytes, count, r);
    Wipe(bytes);
    return 1;
}

int32_t BigNumRand(BigNum* r, int32_t bits, int32_t top, int32_t bottom, RandPool& pool)
{
    return BigNumRandBits(r, bits, top, bottom, pool, true);
}

int32_t BigNumPseudoRand(BigNum* r, int32_t bits, int32_t top, int32_t bottom, RandPool& pool)
{
    return BigNumRandBits(r, bits, top, bottom, pool, false);
}

int32_t BigNumRandRange(BigNum* r, const BigNum* range, RandPool& pool) { return RandRange(r, range, pool, true); }

int32_t BigNumPseudoRandRange(BigNum* r, const BigNum* range, RandPool& pool)
{
    return RandRange(r, range, pool, false);
}

} // namespace nuvsecurity
