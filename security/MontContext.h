#pragma once

#include "security/BigNum.h"

// Montgomery arithmetic for one odd modulus N: R = 2^ri, where ri is the
// smallest multiple of 64 not below N's bit length. A value enters
// Montgomery form as MontMul(r, a, RR) and leaves it with BigNumFromMont.
// Moduli of up to 64 limbs fit every step within a number's capacity.

namespace nuvsecurity {

struct MontContext {
    int32_t ri;         // bit length of R
    BigNum RR;          // R² mod N
    BigNum N;           // the modulus, not negative
    uint64_t nprime[2]; // -N^-1 mod 2^64, and 0
    int32_t contextFlags;
};

void MontContextInit(MontContext* mont);
// Fills the context for m; a zero or even m fails with the context unchanged.
int32_t MontContextSet(MontContext* mont, const BigNum* m);
int32_t MontContextCopy(MontContext* to, const MontContext* from);
// The cached context of a key: there is none, always (no context is
// returned and the slot is not consulted).
MontContext* MontContextSetCached(MontContext** slot, int32_t lockNumber, const BigNum* modulus);

// r = a × b × R^-1 mod N, for a and b in Montgomery form.
int32_t MontMul(BigNum* r, const BigNum* a, const BigNum* b, const MontContext* mont);
// ret = t × R^-1 mod N for 0 <= t < N × R; t is overwritten, and ret may be
// t. Constant time for a given length of t: the word-by-word reduction runs
// the same steps for every value, and the final subtraction of N is chosen
// by mask.
int32_t MontReduce(BigNum* ret, BigNum* t, const MontContext* mont);
int32_t BigNumFromMont(BigNum* ret, const BigNum* a, const MontContext* mont);
// A word-level shortcut that is not taken: always 0 (nothing done).
int32_t LimbsMontMul(Limb* r, const Limb* a, const Limb* b, const Limb* modulus, const uint64_t* nprime,
                     int32_t count);

} // namespace nuvsecurity
