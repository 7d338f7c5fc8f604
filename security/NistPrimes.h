#pragma once

#include "security/BigNum.h"

// The five NIST primes (FIPS 186) and their fast reductions:
// P-192 = 2^192 - 2^64 - 1, P-224 = 2^224 - 2^96 + 1,
// P-256 = 2^256 - 2^224 + 2^192 + 2^96 - 1,
// P-384 = 2^384 - 2^128 - 2^96 + 2^32 - 1, P-521 = 2^521 - 1.

namespace nuvsecurity {

const BigNum* NistPrime192();
const BigNum* NistPrime224();
const BigNum* NistPrime256();
const BigNum* NistPrime384();
const BigNum* NistPrime521();

// r = a mod p in [0, p) for the fixed prime; field is not consulted (the
// signature is the field-reduction slot of a curve group). For 0 <= a < p²
// the reduction folds the high words into the low ones by the published
// formula; other values take the general division. Constant time in the
// correction after the fold: the multiple of p to take off is fetched by
// mask, and the final choice among the candidates is made by mask.
int32_t NistMod192(BigNum* r, const BigNum* a, const BigNum* field);
int32_t NistMod224(BigNum* r, const BigNum* a, const BigNum* field);
int32_t NistMod256(BigNum* r, const BigNum* a, const BigNum* field);
int32_t NistMod384(BigNum* r, const BigNum* a, const BigNum* field);
int32_t NistMod521(BigNum* r, const BigNum* a, const BigNum* field);

// The same fold and corrections on bare limbs, without the checks: r (the
// prime's k limbs) = a mod p for a of 2k limbs below p². Constant time. For
// callers whose operands are known to lie in [0, p), such as the curve
// fields' products.
void NistReduceWide192(Limb* r, const Limb* a);
void NistReduceWide224(Limb* r, const Limb* a);
void NistReduceWide256(Limb* r, const Limb* a);
void NistReduceWide384(Limb* r, const Limb* a);
void NistReduceWide521(Limb* r, const Limb* a);

// The tables kept beside a prime: p², below which the fold applies, and the
// multiples j × p for j = 1 .. multipleCount truncated to the prime's limb
// count (multiples[0] is zero; P-521 has none).
inline constexpr int32_t NistMaxMultiples = 5;
inline constexpr int32_t NistMaxLimbs = 9;
struct NistField {
    BigNum prime;
    BigNum square;
    int32_t multipleCount;
    Limb multiples[NistMaxMultiples + 1][NistMaxLimbs];
};
// The field of P-192, P-224, P-256, P-384 or P-521 by its bit count; none
// for another count.
const NistField* NistFieldByBits(int32_t bits);

} // namespace nuvsecurity
