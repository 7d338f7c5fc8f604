#pragma once

#include "security/BigNum.h"
#include "security/RandPool.h"

// Random numbers drawn from a pool: of a given length, and below a bound.
// The strong forms fail when the pool reports that it is not seeded; the
// pseudo forms take its bytes regardless.

namespace nuvsecurity {

// r = a random number of at most bits bits. top -1 forces no bit, 0 sets bit
// bits - 1, 1 sets the two highest bits (which needs at least 2 bits);
// bottom non-zero makes r odd. bits 0 gives 0.
int32_t BigNumRandBits(BigNum* r, int32_t bits, int32_t top, int32_t bottom, RandPool& pool, bool strong);
int32_t BigNumRand(BigNum* r, int32_t bits, int32_t top, int32_t bottom, RandPool& pool);
int32_t BigNumPseudoRand(BigNum* r, int32_t bits, int32_t top, int32_t bottom, RandPool& pool);

// r uniform in [0, range); a zero or negative range fails, and so do 99
// draws that all land outside the range.
int32_t BigNumRandRange(BigNum* r, const BigNum* range, RandPool& pool);
int32_t BigNumPseudoRandRange(BigNum* r, const BigNum* range, RandPool& pool);

} // namespace nuvsecurity
