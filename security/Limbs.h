#pragma once

#include <cstdint>

// Arithmetic on bare arrays of 64-bit limbs, least significant first, with a
// signed limb count. These know nothing of sign, length or capacity: the
// caller provides arrays long enough for what they read and write. A count
// of 0 or less writes nothing, and the primitives that return a limb then
// return 0.
//
// Constant time: every primitive here runs the same instructions for every
// value of its limbs (the running time depends on the counts only), except
// LimbsDivide2by1, whose division instruction may not.

namespace nuvsecurity {

using Limb = uint64_t;
// Two limbs: the full product of two limbs, and a limb pair to divide.
__extension__ typedef unsigned __int128 WideLimb;

// r = a + b over n limbs, returning the carry out (0 or 1). r may be a or b.
Limb LimbsAdd(Limb* r, const Limb* a, const Limb* b, int32_t n);
// r = a - b over n limbs, returning the borrow out (0 or 1). r may be a or b.
Limb LimbsSub(Limb* r, const Limb* a, const Limb* b, int32_t n);
// r = the low n limbs of a × w, returning the limb above them. r may be a.
Limb LimbsMulWord(Limb* r, const Limb* a, int32_t n, Limb w);
// r = the low n limbs of r + a × w, returning the carry limb. r may be a.
Limb LimbsMulAdd(Limb* r, const Limb* a, int32_t n, Limb w);
// r[2i], r[2i + 1] = low and high limb of a[i]² for every i below n. r is
// separate from a.
void LimbsSquareEach(Limb* r, const Limb* a, int32_t n);

// Column-wise (product-scanning) products of fixed size. Every result limb is
// written, the top one even when it is zero; r is separate from a and b.
void LimbsMul8x8(Limb r[16], const Limb a[8], const Limb b[8]);
void LimbsMul4x4(Limb r[8], const Limb a[4], const Limb b[4]);
void LimbsSquare8(Limb r[16], const Limb a[8]);
void LimbsSquare4(Limb r[8], const Limb a[4]);

// r[0 .. na + nb - 1] = a × b by rows (schoolbook); r is separate from a and b.
void LimbsMulNormal(Limb* r, const Limb* a, int32_t na, const Limb* b, int32_t nb);
// r[0 .. 2n - 1] = a²; scratch holds 2n limbs. r and scratch are separate
// from a.
void LimbsSquareNormal(Limb* r, const Limb* a, int32_t n, Limb* scratch);

// floor((h × 2^64 + l) / d) for h below d. h at or above d is first lowered
// by d, and the quotient keeps only its low limb; d = 0 gives 2^64 - 1.
Limb LimbsDivide2by1(Limb h, Limb l, Limb d);

} // namespace nuvsecurity
