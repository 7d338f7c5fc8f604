#pragma once

#include "security/Limbs.h"

// The two selections on which the constant-time paths rest: choosing between
// two limb arrays by a mask, and fetching one power from the byte-interleaved
// table of the constant-time exponentiation. Neither branches on, nor forms
// an address from, the mask or the index it selects by.

namespace nuvsecurity {

// Hides a value from the optimiser, so that mask arithmetic on it is not
// turned back into a branch.
inline Limb ValueBarrier(Limb value)
{
    __asm__("" : "+r"(value));
    return value;
}

// All ones when condition is 1, zero when it is 0.
inline Limb LimbMask(Limb condition) { return Limb(0) - (ValueBarrier(condition) & 1); }

// All ones when a equals b, else zero.
inline Limb LimbEqualMask(uint32_t a, uint32_t b)
{
    const Limb difference = ValueBarrier(Limb(a ^ b));
    return Limb(0) - ((difference - 1) >> 63);
}

// All ones when value is zero, else zero.
inline Limb LimbZeroMask(Limb value)
{
    value = ValueBarrier(value);
    return LimbMask(((value | (Limb(0) - value)) >> 63) ^ 1);
}

// 1 when a is below b, else 0: the borrow of a - b. The barrier keeps a loop
// from tracking a - b beside its counter and forming addresses from it.
inline Limb LimbBelow(Limb a, Limb b) { return Limb((WideLimb(ValueBarrier(a)) - b) >> 64) & 1; }

// r = a where mask is all ones, b where it is zero, over n limbs; r may be a
// or b. Constant time.
void LimbsSelectByMask(Limb* r, const Limb* a, const Limb* b, int32_t n, Limb mask);

// Room for 2^w powers of n limbs each: P × n × 8 bytes, at most 64 powers of
// 64 limbs. Byte j of power i lies at j × P + i, so that every fetch touches
// the same memory lines; the alignment keeps each row of P bytes within as
// few lines as possible.
inline constexpr int32_t PowerTableBytes = 32768;
inline constexpr int32_t PowerTableMaxPowers = 64;
struct alignas(64) PowerTable {
    unsigned char bytes[PowerTableBytes];
};

// Stores the limbs little-endian as power index of powers; the index is
// public (the powers are stored in order).
void PowerTableStore(PowerTable& table, int32_t powers, const Limb* value, int32_t limbs, int32_t index);
// value (limbs) = power index. Constant time: for every byte position all
// powers' bytes are read, and the wanted one is kept by mask.
void PowerTableFetch(Limb* value, const PowerTable& table, int32_t powers, int32_t limbs, int32_t index);

} // namespace nuvsecurity
