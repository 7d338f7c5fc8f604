// Signed and magnitude addition and subtraction, the capacity check and the
// comparison of magnitudes.

#include "security/BigNumInternal.h"

namespace nuvsecurity {

BigNum* BigNumReserve(BigNum* a, int32_t count) { return count <= a->capacity ? a : nullptr; }

int32_t BigNumUCompare(const BigNum* a, const BigNum* b) { return LimbsCompare(a->limbs, a->used, b); }

int32_t BigNumAddUnsigned(BigNum* r, const BigNum* a, const BigNum* b)
{
    const BigNum* longer = a->used >= b->used ? a : b;
    const BigNum* shorter = longer == a ? b : a;
    const int32_t longUsed = longer->used;
    const int32_t shortUsed = shorter->used;
    // The bound, not the actual length: one limb more than the longer operand.
    if (!BigNumReserve(r, longUsed + 1))
        return 0;
    Limb carry = LimbsAdd(r->limbs, longer->limbs, shorter->limbs, shortUsed);
    int32_t i = shortUsed;
    for (; carry != 0 && i < longUsed; ++i) {
        r->limbs[i] = longer->limbs[i] + 1;
        carry = r->limbs[i] == 0;
    }
    if (r != longer && i < longUsed)
        std::memcpy(r->limbs + i, longer->limbs + i, sizeof(Limb) * (longUsed - i));
    r->limbs[longUsed] = carry;
    r->used = longUsed + int32_t(carry);
    r->negative = 0;
    return 1;
}

int32_t BigNumSubUnsigned(BigNum* r, const BigNum* a, const BigNum* b)
{
    // Compared first, so that a refusal leaves r as it was.
    if (BigNumUCompare(a, b) < 0)
        return 0;
    const int32_t aUsed = a->used;
    Limb borrow = LimbsSub(r->limbs, a->limbs, b->limbs, b->used);
    int32_t i = b->used;
    for (; borrow != 0 && i < aUsed; ++i) {
        const Limb limb = a->limbs[i];
        r->limbs[i] = limb - 1;
        borrow = limb == 0;
    }
    if (r != a && i < aUsed)
        std::memcpy(r->limbs + i, a->limbs + i, sizeof(Limb) * (aUsed - i));
    r->used = aUsed;
    r->negative = 0;
    BigNumNormalise(r);
    return 1;
}

namespace {

// r = |x| - |y| when |x| >= |y|, else -(|y| - |x|).
int32_t SignedDifferenceOfMagnitudes(BigNum* r, const BigNum* x, const BigNum* y)
{
    if (BigNumUCompare(x, y) < 0) {
        if (!BigNumSubUnsigned(r, y, x))
            return 0;
        r->negative = 1;
        return 1;
    }
    return BigNumSubUnsigned(r, x, y);
}

// r = |a| + |b| with the given sign (zero stays not negative).
int32_t SumOfMagnitudes(BigNum* r, const BigNum* a, const BigNum* b, int32_t negative)
{
    if (!BigNumAddUnsigned(r, a, b))
        return 0;
    r->negative = r->used > 0 ? negative : 0;
    return 1;
}

} // namespace

int32_t BigNumAdd(BigNum* r, const BigNum* a, const BigNum* b)
{
    if (a->negative == b->negative)
        return SumOfMagnitudes(r, a, b, a->negative);
    return a->negative ? SignedDifferenceOfMagnitudes(r, b, a) : SignedDifferenceOfMagnitudes(r, a, b);
}

int32_t BigNumSub(BigNum* r, const BigNum* a, const BigNum* b)
{
    if (a->negative != b->negative)
        return SumOfMagnitudes(r, a, b, a->negative);
    // Both not negative: a - b; both negative: |b| - |a|.
    return a->negative ? SignedDifferenceOfMagnitudes(r, b, a) : SignedDifferenceOfMagnitudes(r, a, b);
}

} // namespace nuvsecurity
