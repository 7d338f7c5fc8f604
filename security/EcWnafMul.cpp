// Scalar multiplication by the windowed non-adjacent form: each term's
// scalar becomes a string of odd signed digits below 2^w, its odd multiples
// are precomputed and made affine together, and one chain of doublings
// accumulates every term from the top digit down. Not constant time.

#include "security/EcGroup.h"
#include "security/Wipe.h"

namespace nuvsecurity {

namespace {

// Scalars of up to 523 bits give at most 524 digits.
constexpr int32_t kMaxScalarBits = 523;
constexpr int32_t kMaxDigits = 525;
constexpr int32_t kMaxTerms = 2;
constexpr int32_t kMaxPrecomputed = 16;

struct WnafTerm {
    const EcPoint* point;
    const BigNum* scalar;
    int32_t window;
    int32_t length; // digits in use
    int8_t digits[kMaxDigits];
    EcPoint* multiples; // P, 3P, 5P, ..., (2^w - 1)P
};

// The digit string of the term's scalar, least significant first. False for
// a scalar too long for the string.
bool ComputeDigits(WnafTerm& term)
{
    const BigNum* scalar = term.scalar;
    if (scalar->used == 0) {
        term.digits[0] = 0;
        term.length = 1;
        return true;
    }
    const int32_t length = BigNumNumBits(scalar);
    if (length > kMaxScalarBits)
        return false;
    const int32_t w = term.window;
    const int32_t sign = scalar->negative ? -1 : 1;
    const int32_t bit = 1 << w;
    const int32_t next = bit << 1;
    const int32_t mask = next - 1;
    int32_t value = int32_t(scalar->limbs[0] & Limb(mask));
    int32_t j = 0;
    while (value != 0 || j + w + 1 < length) {
        int32_t digit = 0;
        if (value & 1) {
            if (value & bit) {
                digit = value - next;
                // At the top, a positive digit saves a digit position.
                if (j + w + 1 >= length)
                    digit = value & (mask >> 1);
            } else {
                digit = value;
            }
            value -= digit;
        }
        term.digits[j++] = int8_t(sign * digit);
        value = value / 2 + bit * BigNumIsBitSet(scalar, j + w);
    }
    term.length = j;
    return true;
}

// The odd multiples of the term's point.
bool Precompute(const EcGroup* group, WnafTerm& term)
{
    const int32_t count = 1 << (term.window - 1);
    EcPoint* multiples = term.multiples;
    if (EcPointInit(group, &multiples[0]) == nullptr || !EcPointCopy(&multiples[0], term.point))
        return false;
    if (count == 1)
        return true;
    EcPoint twice;
    if (EcPointInit(group, &twice) == nullptr || !EcPointDbl(group, &twice, &multiples[0]))
        return false;
    for (int32_t i = 1; i < count; ++i) {
        if (EcPointInit(group, &multiples[i]) == nullptr
            || !EcPointAdd(group, &multiples[i], &multiples[i - 1], &twice))
            return false;
    }
    return true;
}

} // namespace

int32_t EcWnafWindowBits(int32_t scalarBits)
{
    return scalarBits >= 2000 ? 6
        : scalarBits >= 800   ? 5
        : scalarBits >= 300   ? 4
        : scalarBits >= 70    ? 3
        : scalarBits >= 20    ? 2
                              : 1;
}

int32_t EcWnafMul(const EcGroup* group, EcPoint* r, const BigNum* scalar, int32_t count, const EcPoint* const points[],
                  const BigNum* const scalars[])
{
    if (r->method != group->method)
        return 0;
    if (scalar == nullptr && count == 0)
        return EcPointSetToInfinity(group, r);
    const int32_t terms = count + (scalar != nullptr ? 1 : 0);
    if (count < 0 || terms > kMaxTerms)
        return 0;
    WnafTerm term[kMaxTerms];
    for (int32_t i = 0; i < count; ++i) {
        if (points[i] == nullptr || scalars[i] == nullptr || points[i]->method != group->method)
            return 0;
        term[i].point = points[i];
        term[i].scalar = scalars[i];
    }
    // The generator term comes last.
    if (scalar != nullptr) {
        if (group->generator == nullptr)
            return 0;
        term[count].point = group->generator;
        term[count].scalar = scalar;
    }

    EcPoint precomputed[kMaxPrecomputed];
    EcPoint* toAffine[kMaxPrecomputed] = {};
    int32_t precomputedCount = 0;
    bool ok = true;
    for (int32_t t = 0; ok && t < terms; ++t) {
        term[t].window = EcWnafWindowBits(BigNumNumBits(term[t].scalar));
        term[t].multiples = precomputed + precomputedCount;
        ok = ComputeDigits(term[t]) && Precompute(group, term[t]);
        for (int32_t i = 0; ok && i < (1 << (term[t].window - 1)); ++i)
            toAffine[precomputedCount++] = &term[t].multiples[i];
    }
    ok = ok && EcPointsMakeAffine(group, precomputedCount, toAffine);

    int32_t top = 0;
    for (int32_t t = 0; ok && t < terms; ++t)
        top = term[t].length > top ? term[t].length : top;
    // r is unset until the first non-zero digit, and holds the negation of
    // the running sum while inverted is set.
    bool unset = true;
    bool inverted = false;
    for (int32_t k = top - 1; ok && k >= 0; --k) {
        if (!unset)
            ok = EcPointDbl(group, r, r);
        for (int32_t t = 0; ok && t < terms; ++t) {
            if (k >= term[t].length || term[t].digits[k] == 0)
                continue;
            int32_t digit = term[t].digits[k];
            const bool negative = digit < 0;
            if (negative)
                digit = -digit;
            if (negative != inverted) {
                if (!unset)
                    ok = EcPointInvert(group, r);
                inverted = !inverted;
            }
            const EcPoint* multiple = &term[t].multiples[digit >> 1];
            ok = ok && (unset ? EcPointCopy(r, multiple) : EcPointAdd(group, r, r, multiple));
            unset = false;
        }
    }
    if (ok && unset)
        ok = EcPointSetToInfinity(group, r);
    if (ok && inverted)
        ok = EcPointInvert(group, r);
    for (WnafTerm& each : term)
        Wipe(each.digits);
    return ok;
}

} // namespace nuvsecurity
