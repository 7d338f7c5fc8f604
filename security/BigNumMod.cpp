// The small modular operations and the greatest common divisor. Each works
// in a local number and writes its result last, so that the result may be
// any operand, the modulus included, and a failure leaves it as it was.

#include "security/BigNumInternal.h"

#include <utility>

namespace nuvsecurity {

namespace {

int32_t Deliver(BigNum* r, const BigNum* value) { return BigNumCopy(r, value) != nullptr; }

} // namespace

int32_t BigNumNonNegMod(BigNum* r, const BigNum* a, const BigNum* m)
{
    BigNum remainder;
    BigNumInitLocal(&remainder);
    if (!BigNumDiv(nullptr, &remainder, a, m))
        return 0;
    // A negative remainder gets |m| added.
    if (remainder.negative && !(m->negative ? BigNumSub : BigNumAdd)(&remainder, &remainder, m))
        return 0;
    return Deliver(r, &remainder);
}

int32_t BigNumModMul(BigNum* r, const BigNum* a, const BigNum* b, const BigNum* m)
{
    BigNum product;
    BigNumInitLocal(&product);
    if (!BigNumMulOrSqr(&product, a, b))
        return 0;
    return BigNumNonNegMod(r, &product, m);
}

int32_t BigNumModSqr(BigNum* r, const BigNum* a, const BigNum* m)
{
    BigNum square;
    BigNumInitLocal(&square);
    return BigNumSqr(&square, a) && BigNumDiv(nullptr, r, &square, m);
}

int32_t BigNumModLShift1(BigNum* r, const BigNum* a, const BigNum* m)
{
    BigNum doubled;
    BigNumInitLocal(&doubled);
    return BigNumLShift1(&doubled, a) && BigNumNonNegMod(r, &doubled, m);
}

int32_t BigNumModAddQuick(BigNum* r, const BigNum* a, const BigNum* b, const BigNum* m)
{
    BigNum sum;
    BigNumInitLocal(&sum);
    if (!BigNumAddUnsigned(&sum, a, b))
        return 0;
    if (BigNumUCompare(&sum, m) >= 0 && !BigNumSubUnsigned(&sum, &sum, m))
        return 0;
    return Deliver(r, &sum);
}

int32_t BigNumModSubQuick(BigNum* r, const BigNum* a, const BigNum* b, const BigNum* m)
{
    BigNum difference;
    BigNumInitLocal(&difference);
    if (!BigNumSub(&difference, a, b))
        return 0;
    if (difference.negative && !BigNumAdd(&difference, &difference, m))
        return 0;
    return Deliver(r, &difference);
}

int32_t BigNumModLShift1Quick(BigNum* r, const BigNum* a, const BigNum* m)
{
    BigNum doubled;
    BigNumInitLocal(&doubled);
    if (!BigNumLShift1(&doubled, a))
        return 0;
    if (BigNumCompare(&doubled, m) >= 0 && !BigNumSub(&doubled, &doubled, m))
        return 0;
    return Deliver(r, &doubled);
}

int32_t BigNumModLShiftQuick(BigNum* r, const BigNum* a, int32_t n, const BigNum* m)
{
    BigNum value;
    BigNumInitLocal(&value);
    BigNumCopyValue(&value, a);
    const int32_t modulusBits = BigNumNumBits(m);
    while (n > 0) {
        // Shift as far as the value stays within m's length, at least one
        // bit, then bring it below m.
        int32_t step = modulusBits - BigNumNumBits(&value);
        if (step < 0)
            return 0;
        step = step == 0 ? 1 : (step < n ? step : n);
        if (!BigNumLShift(&value, &value, step))
            return 0;
        n -= step;
        if (BigNumCompare(&value, m) >= 0 && !BigNumSub(&value, &value, m))
            return 0;
    }
    return Deliver(r, &value);
}

int32_t BigNumGcd(BigNum* r, const BigNum* a, const BigNum* b)
{
    // Stein's method: halve while even, subtract while both are odd.
    BigNum first, second;
    BigNumInitLocal(&first);
    BigNumInitLocal(&second);
    BigNumCopyValue(&first, a);
    BigNumCopyValue(&second, b);
    first.negative = 0;
    second.negative = 0;
    BigNum* larger = &first;
    BigNum* smaller = &second;
    if (BigNumCompare(larger, smaller) < 0)
        std::swap(larger, smaller);
    int32_t commonTwos = 0;
    while (smaller->used != 0) {
        const bool largerOdd = (larger->limbs[0] & 1) != 0;
        const bool smallerOdd = (smaller->limbs[0] & 1) != 0;
        if (largerOdd && smallerOdd) {
            BigNumSub(larger, larger, smaller);
            BigNumRShift1(larger, larger);
        } else if (largerOdd) {
            BigNumRShift1(smaller, smaller);
        } else if (smallerOdd) {
            BigNumRShift1(larger, larger);
        } else {
            BigNumRShift1(larger, larger);
            BigNumRShift1(smaller, smaller);
            ++commonTwos;
        }
        if (BigNumCompare(larger, smaller) < 0)
            std::swap(larger, smaller);
    }
    return BigNumLShift(r, larger, commonTwos);
}

} // namespace nuvsecurity
