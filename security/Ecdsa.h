#pragma once

#include "security/EcKey.h"

// ECDSA over a curve key. The digest is read big-endian and cut to the bit
// length of the group order. The nonce's multiple of the generator is
// computed by the variable-time windowed-NAF multiplication, on a scalar
// of fixed bit length (k + n, or k + 2n), and inverted by the marked Euclid
// of BigNumModInverse, which is not constant time either.

namespace nuvsecurity {

// 1 with r and s written, 0 on failure. Each attempt draws k from a fresh
// pool.
int32_t EcdsaSign(const unsigned char* digest, int32_t length, BigNum* s, BigNum* r, const EcKey* key);
// The same with a given nonce k in [1, n): 1, 0 on failure, -1 when r comes
// out zero (another nonce is needed).
int32_t EcdsaSignWithNonce(const unsigned char* digest, int32_t length, BigNum* s, BigNum* r, const EcKey* key,
                           const BigNum* k);
// 1 valid, 0 invalid (r or s outside [1, n) included), -1 on an error or a
// missing key, group or value.
int32_t EcdsaVerify(const unsigned char* digest, int32_t length, const BigNum* r, const BigNum* s, const EcKey* key);

} // namespace nuvsecurity
