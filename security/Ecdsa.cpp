/*
 * Signs and verifies with ECDSA over a key's group. A digest is cut to the order's bit length; r
 * is the affine x of k × G reduced mod n, and s = k⁻¹(m + d r) mod n. EcdsaSign draws nonces and
 * calls EcdsaSignWithNonce again each time it reports -1. EcdsaVerify recomputes u1 × G + u2 × Q
 * and returns 1 for a valid signature, 0 for an invalid one, and -1 when an argument or step
 * fails.
 */
#include "security/Ecdsa.h"

#include "security/BigNumInternal.h"
#include "security/BigNumRandom.h"
#include "security/Wipe.h"

namespace nuvsecurity {

namespace {

// m = the digest cut to the bit length of the order.
int32_t DigestNumber(BigNum* m, const unsigned char* digest, int32_t length, const BigNum* order)
{
    const int32_t bits = BigNumNumBits(order);
    // For example, with a 521-bit order and a 66-byte digest, 528 exceeds 521, so 66 bytes are
    // read and then shifted right by 8 - 1 = 7 bits. With a 256-bit order and a 32-byte digest, no
    // shift is made.
    if (8 * length > bits)
        length = (bits + 7) / 8;
    if (BigNumFromBytes(digest, length, m) == nullptr)
        return 0;
    return 8 * length > bits ? BigNumRShift(m, m, 8 - bits % 8) : 1;
}

// r = (affine x of point) mod n.
int32_t AffineXModOrder(BigNum* r, const EcGroup* group, const EcPoint* point, const BigNum* order)
{
    BigNum x;
    BigNumInitLocal(&x);
    // Only methods of the prime field type are accepted.
    return EcMethodFieldType(EcGroupMethodOf(group)) == EcFieldTypePrime && EcPointGetAffine(group, point, &x, nullptr)
        && BigNumNonNegMod(r, &x, order);
}

} // namespace

int32_t EcdsaSignWithNonce(const unsigned char* digest, int32_t length, BigNum* s, BigNum* r, const EcKey* key,
                           const BigNum* k)
{
    // A null digest is allowed only with length 0.
    if (key == nullptr || key->group == nullptr || key->privateKey == nullptr || s == nullptr || r == nullptr
        || k == nullptr || (digest == nullptr && length > 0) || length < 0)
        return 0;
    const EcGroup* group = key->group;
    BigNum order, m, kn, t, u, rr;
    for (BigNum* each : {&order, &m, &kn, &t, &u, &rr})
        BigNumInitLocal(each);
    EcPoint point;
    int32_t status = 0;
    if (EcGroupGetOrder(group, &order) && EcPointInit(group, &point) != nullptr
        && DigestNumber(&m, digest, length, &order)) {
        // k + n (+ n) has one fixed bit length for every k.
        const int32_t orderBits = BigNumNumBits(&order);
        // Since n × G is the point at infinity, (k + n) × G and (k + 2n) × G both equal k × G.
        if (BigNumAdd(&kn, k, &order) && (BigNumNumBits(&kn) > orderBits || BigNumAdd(&kn, &kn, &order))
            && EcPointMul(group, &point, &kn, nullptr, nullptr) && AffineXModOrder(&rr, group, &point, &order)) {
            // A zero r returns -1, which makes EcdsaSign draw another nonce.
            if (rr.used == 0) {
                status = -1;
            } else {
                BigNumCopy(&t, k);
                // The constant-time flag is set on the copy t, which is then inverted below; k
                // itself is left unchanged.
                t.flags |= BigNumFlagConstTime;
                // s = k^-1 (m + d r) mod n.
                status = BigNumModInverse(&u, &t, &order) != nullptr && BigNumModMul(&t, key->privateKey, &rr, &order)
                    && BigNumNonNegMod(&m, &m, &order) && BigNumModAddQuick(&t, &t, &m, &order)
                    && BigNumModMul(&t, &t, &u, &order) && t.used > 0;
                // s and r are written only on success; s must also be non-zero.
                if (status == 1) {
                    BigNumCopy(s, &t);
                    BigNumCopy(r, &rr);
                }
            }
        }
    }
    // The nonce-derived values and the point are wiped on every path.
    Wipe(kn, t, u, point);
    return status;
}

int32_t EcdsaSign(const unsigned char* digest, int32_t length, BigNum* s, BigNum* r, const EcKey* key)
{
    if (key == nullptr || key->group == nullptr || key->privateKey == nullptr)
        return 0;
    BigNum order, k;
    BigNumInitLocal(&order);
    BigNumInitLocal(&k);
    if (!EcGroupGetOrder(key->group, &order))
        return 0;
    int32_t status = -1;
    // A -1 from the signer leads to a fresh pool and nonce; 0 or 1 ends the loop.
    while (status == -1) {
        RandPool pool{};
        int32_t drawn = 1;
        do {
            // The draw is repeated while it yields zero, so k lies in [1, n).
            drawn = BigNumRandRange(&k, &order, pool);
        } while (drawn && k.used == 0);
        status = drawn ? EcdsaSignWithNonce(digest, length, s, r, key, &k) : 0;
        Wipe(pool);
    }
    Wipe(k);
    return status;
}

int32_t EcdsaVerify(const unsigned char* digest, int32_t length, const BigNum* r, const BigNum* s, const EcKey* key)
{
    if (key == nullptr || key->group == nullptr || key->publicKey == nullptr || r == nullptr || s == nullptr
        || (digest == nullptr && length > 0) || length < 0)
        return -1;
    const EcGroup* group = key->group;
    BigNum order, w, m, u1, u2, v;
    for (BigNum* each : {&order, &w, &m, &u1, &u2, &v})
        BigNumInitLocal(each);
    if (!EcGroupGetOrder(group, &order))
        return -1;
    // r and s outside [1, n) return 0 (invalid) before any arithmetic runs.
    for (const BigNum* value : {r, s})
        if (value->negative || value->used == 0 || BigNumUCompare(value, &order) >= 0)
            return 0;
    EcPoint point;
    // w = s⁻¹ mod n, u1 = m·w and u2 = r·w.
    if (BigNumModInverse(&w, s, &order) == nullptr || !DigestNumber(&m, digest, length, &order)
        || !BigNumModMul(&u1, &m, &w, &order) || !BigNumModMul(&u2, r, &w, &order)
        || EcPointInit(group, &point) == nullptr)
        return -1;
    // A zero scalar term is left out: the multiplication refuses zero.
    const BigNum* gScalar = u1.used > 0 ? &u1 : nullptr;
    if (!EcPointMul(group, &point, gScalar, key->publicKey, &u2))
        return -1;
    // The point at infinity has no x: the signature does not verify (0),
    // which is no failure of the arithmetic (-1).
    if (EcPointIsAtInfinity(group, &point))
        return 0;
    if (!AffineXModOrder(&v, group, &point, &order))
        return -1;
    // The signature is valid when x of u1 × G + u2 × Q, reduced mod n, equals r.
    return BigNumCompare(&v, r) == 0 ? 1 : 0;
}

} // namespace nuvsecurity
