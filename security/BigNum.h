#pragma once

#include "security/Limbs.h"

// The number of the second public-key engine: a signed integer of up to 132
// limbs in a record of fixed size that lives in its user's storage. Nothing
// here allocates. Operations put the result first and allow it to be an
// operand; statuses are 1 for success and 0 for failure. A result that could
// need more limbs than its record holds is refused before anything is
// written: the result record keeps every byte, and the status is 0 (or no
// record for the operations that return one).
//
// Variable time unless a comment says otherwise. Numbers that carry
// BigNumFlagConstTime switch division, the modular inverse and the modular
// exponentiation to their forms for secrets: the division is constant time,
// the exponentiation hides the exponent's bits (see their comments), and
// the inverse is not constant time (below). Every number is kept
// normalised, so the limb counts of values, and with them the time of the
// operations on them, are never hidden.

namespace nuvsecurity {

inline constexpr int32_t BigNumMaxLimbs = 132;
// Set on every number by BigNumInit and on every stored constant.
inline constexpr uint32_t BigNumFlagInline = 2;
// Marks a secret value.
inline constexpr uint32_t BigNumFlagConstTime = 4;

struct BigNum {
    int32_t used;     // limbs in use; limb used - 1 is not zero
    int32_t capacity; // BigNumMaxLimbs
    int32_t negative; // 1 below zero; zero is never negative
    uint32_t flags;
    Limb limbs[BigNumMaxLimbs]; // least significant first; limbs from used up carry no meaning
};

// The constant one.
const BigNum* BigNumValueOne();

// Construction and conversion.
void BigNumInit(BigNum* a);  // the value zero, capacity 132, flags BigNumFlagInline
void BigNumClear(BigNum* a); // wipes every limb; the value becomes zero
int32_t BigNumSetWord(BigNum* a, Limb w);
BigNum* BigNumCopy(BigNum* a, const BigNum* b); // value of b into a (not flags)
// Big-endian bytes into ret (absent or more than 8 × capacity bytes: none).
BigNum* BigNumFromBytes(const unsigned char* bytes, int32_t length, BigNum* ret);
// The magnitude big-endian without leading zero bytes; returns the count.
int32_t BigNumToBytes(const BigNum* a, unsigned char* out);

// Capacity checks: a, or none when count limbs (bits bits) do not fit.
BigNum* BigNumReserve(BigNum* a, int32_t count);
BigNum* BigNumReserveBits(BigNum* a, int32_t bits);

// Bits.
int32_t WordNumBits(Limb w);
int32_t BigNumNumBits(const BigNum* a);
int32_t BigNumIsBitSet(const BigNum* a, int32_t n);
int32_t BigNumSetBit(BigNum* a, int32_t n);
void BigNumSetNegative(BigNum* a, int32_t b);

// Comparison. BigNumUCompare compares magnitudes: used(a) - used(b) when the
// lengths differ, else -1, 0 or 1. BigNumCompare is signed and takes absent
// numbers (absent is the larger). LimbsCompare compares n limbs with |b| as
// BigNumUCompare does.
int32_t BigNumUCompare(const BigNum* a, const BigNum* b);
int32_t BigNumCompare(const BigNum* a, const BigNum* b);
int32_t LimbsCompare(const Limb* limbs, int32_t n, const BigNum* b);

// Signed and magnitude addition and subtraction. BigNumSubUnsigned requires
// |a| >= |b| and otherwise fails with r unchanged.
int32_t BigNumAdd(BigNum* r, const BigNum* a, const BigNum* b);
int32_t BigNumSub(BigNum* r, const BigNum* a, const BigNum* b);
int32_t BigNumAddUnsigned(BigNum* r, const BigNum* a, const BigNum* b);
int32_t BigNumSubUnsigned(BigNum* r, const BigNum* a, const BigNum* b);

// Shifts keep the sign of a (a zero result is not negative); a negative n
// fails.
int32_t BigNumLShift(BigNum* r, const BigNum* a, int32_t n);
int32_t BigNumRShift(BigNum* r, const BigNum* a, int32_t n);
int32_t BigNumLShift1(BigNum* r, const BigNum* a);
int32_t BigNumRShift1(BigNum* r, const BigNum* a);

// Single-limb arithmetic in place, signed.
int32_t BigNumAddWord(BigNum* a, Limb w);
int32_t BigNumSubWord(BigNum* a, Limb w);
// |a| mod w; w = 0 gives 2^64 - 1.
Limb BigNumModWord(const BigNum* a, Limb w);

// Products and truncating division. BigNumDiv gives dv = trunc(num / div) and
// rm = num - dv × div (the dividend's sign); either may be absent. A zero
// divisor, or a dividend or divisor with a zero top limb, fails. With
// BigNumFlagConstTime on either operand the division is constant time: its
// branches, addresses and instructions depend on the operands' limb counts
// and signs, not on their limbs (see BigNumDiv.cpp).
int32_t BigNumMul(BigNum* r, const BigNum* a, const BigNum* b);
int32_t BigNumSqr(BigNum* r, const BigNum* a);
int32_t BigNumDiv(BigNum* dv, BigNum* rm, const BigNum* num, const BigNum* div);

// Modular operations. The Quick forms take a and b already in [0, m).
int32_t BigNumNonNegMod(BigNum* r, const BigNum* a, const BigNum* m); // in [0, |m|)
int32_t BigNumModMul(BigNum* r, const BigNum* a, const BigNum* b, const BigNum* m);
int32_t BigNumModSqr(BigNum* r, const BigNum* a, const BigNum* m);
int32_t BigNumModLShift1(BigNum* r, const BigNum* a, const BigNum* m);
int32_t BigNumModAddQuick(BigNum* r, const BigNum* a, const BigNum* b, const BigNum* m);
int32_t BigNumModSubQuick(BigNum* r, const BigNum* a, const BigNum* b, const BigNum* m);
int32_t BigNumModLShift1Quick(BigNum* r, const BigNum* a, const BigNum* m);
// a × 2^n mod m; fails when a has more bits than m.
int32_t BigNumModLShiftQuick(BigNum* r, const BigNum* a, int32_t n, const BigNum* m);

// gcd(|a|, |b|).
int32_t BigNumGcd(BigNum* r, const BigNum* a, const BigNum* b);
// a^-1 mod |n| in [0, |n|), or none. Unmarked operands take the binary
// method, which needs an odd modulus of at most 2048 bits; with
// BigNumFlagConstTime on a or n any modulus goes through the extended
// Euclid on marked divisions. Neither is constant time: each runs as many
// steps as the values need, on numbers whose lengths follow the values.
BigNum* BigNumModInverse(BigNum* r, const BigNum* a, const BigNum* n);

} // namespace nuvsecurity
