#pragma once

#include "security/MontContext.h"

// Modular exponentiation r = a^e mod m for an odd m, by Montgomery
// multiplication. mont, when given, must have been set for m; without it a
// context is built for the call. A zero exponent gives 1; an even or empty
// modulus fails.

namespace nuvsecurity {

// Sliding windows over the exponent's set bits. An exponent marked
// BigNumFlagConstTime takes BigNumModExpConstTime instead.
int32_t BigNumModExp(BigNum* r, const BigNum* a, const BigNum* e, const BigNum* m, const MontContext* mont);

// Fixed windows over a power table that every fetch reads whole. Constant
// time for a given exponent bit length and modulus length: every window,
// all-zero windows included, costs w squarings and one multiplication, and
// the power it multiplies by is fetched by mask (the lengths of intermediate
// results are not hidden). The table holds 2^w powers of used(m) limbs in
// PowerTableBytes; a modulus too long for that fails.
int32_t BigNumModExpConstTime(BigNum* r, const BigNum* a, const BigNum* e, const BigNum* m, const MontContext* mont);

// The window widths by exponent bit length.
int32_t ModExpWindowBits(int32_t exponentBits);
int32_t ModExpConstTimeWindowBits(int32_t exponentBits);

} // namespace nuvsecurity
