// The modular inverse: the binary method for odd moduli, and the extended
// Euclid on marked divisions for numbers marked secret.

#include "security/BigNumInternal.h"
#include "security/Wipe.h"

namespace nuvsecurity {

namespace {

// Throughout, with sign = -1 for the binary method, -sign × X × a = B and
// sign × Y × a = A (mod n), and 0 <= B < A.
struct InverseState {
    BigNum A, B, X, Y;
    int32_t sign = -1;
};

// Halves value for each trailing zero bit, and coefficient with it, made even
// first by adding the odd modulus.
void HalveOut(BigNum* value, BigNum* coefficient, const BigNum* modulus)
{
    int32_t zeros = 0;
    while (!BigNumIsBitSet(value, zeros))
        ++zeros;
    for (int32_t i = 0; i < zeros; ++i) {
        if (BigNumIsBitSet(coefficient, 0))
            BigNumAddUnsigned(coefficient, coefficient, modulus);
        BigNumRShift1(coefficient, coefficient);
    }
    BigNumRShift(value, value, zeros);
}

void BinaryInverse(InverseState& s, const BigNum* modulus)
{
    while (s.B.used != 0) {
        HalveOut(&s.B, &s.X, modulus);
        HalveOut(&s.A, &s.Y, modulus);
        // Both odd now; the larger loses the smaller.
        if (BigNumUCompare(&s.B, &s.A) >= 0) {
            BigNumAddUnsigned(&s.X, &s.X, &s.Y);
            BigNumSubUnsigned(&s.B, &s.B, &s.A);
        } else {
            BigNumAddUnsigned(&s.Y, &s.Y, &s.X);
            BigNumSubUnsigned(&s.A, &s.A, &s.B);
        }
    }
}

bool EuclidInverse(InverseState& s)
{
    // The divisions see A marked, so they take their constant-time form.
    s.A.flags |= BigNumFlagConstTime;
    BigNum quotient, remainder, next;
    BigNumInitLocal(&quotient);
    BigNumInitLocal(&remainder);
    BigNumInitLocal(&next);
    bool ok = true;
    while (ok && s.B.used != 0) {
        ok = BigNumDiv(&quotient, &remainder, &s.A, &s.B) && BigNumMul(&next, &quotient, &s.X) &&
             BigNumAdd(&next, &next, &s.Y);
        BigNumCopyValue(&s.A, &s.B);
        BigNumCopyValue(&s.B, &remainder);
        BigNumCopyValue(&s.Y, &s.X);
        BigNumCopyValue(&s.X, &next);
        s.sign = -s.sign;
    }
    Wipe(quotient, remainder, next);
    return ok;
}

} // namespace

BigNum* BigNumModInverse(BigNum* r, const BigNum* a, const BigNum* n)
{
    const bool secret = ((a->flags | n->flags) & BigNumFlagConstTime) != 0;
    if (n->used == 0)
        return nullptr;
    if (!secret && ((n->limbs[0] & 1) == 0 || BigNumNumBits(n) > 2048))
        return nullptr;

    InverseState s;
    BigNumInitLocal(&s.A);
    BigNumInitLocal(&s.B);
    BigNumInitLocal(&s.X);
    BigNumInitLocal(&s.Y);
    BigNumCopyValue(&s.A, n);
    s.A.negative = 0;
    BigNum modulus;
    BigNumInitLocal(&modulus);
    BigNumCopyValue(&modulus, &s.A);
    BigNumCopyValue(&s.B, a);
    if (secret)
        s.B.flags |= BigNumFlagConstTime;
    BigNumSetWord(&s.X, 1);

    BigNum* result = nullptr;
    bool ok = (!s.B.negative && BigNumUCompare(&s.B, &s.A) < 0) || BigNumNonNegMod(&s.B, &s.B, &s.A);
    if (ok) {
        if (secret)
            ok = EuclidInverse(s);
        else
            BinaryInverse(s, &modulus);
    }
    // Y = n - Y for a negative sign; the inverse exists when A ends as one.
    ok = ok && (s.sign > 0 || BigNumSub(&s.Y, n, &s.Y));
    if (ok && s.A.used == 1 && s.A.limbs[0] == 1) {
        if (!s.Y.negative && BigNumUCompare(&s.Y, n) < 0)
            result = BigNumCopy(r, &s.Y);
        else if (BigNumNonNegMod(r, &s.Y, n))
            result = r;
    }
    if (secret)
        Wipe(s);
    return result;
}

} // namespace nuvsecurity
