// Truncating long division (Knuth's algorithm D on 64-bit digits), with the
// constant-time form for numbers marked secret.

#include "security/BigNumInternal.h"

#include <string.h>

namespace nuvsecurity {

namespace {

// The working arrays: a dividend of 132 limbs shifted by up to 128 bits, and
// one zero limb more for the constant-time form.
constexpr int32_t kWorkLimbs = BigNumMaxLimbs + 4;

// out = in (n limbs) << shift; returns the limb count without leading zeros.
int32_t ShiftIntoLimbs(Limb* out, const Limb* in, int32_t n, int32_t shift)
{
    const int32_t words = shift / 64;
    const int32_t bits = shift % 64;
    for (int32_t j = 0; j < words; ++j)
        out[j] = 0;
    Limb carried = 0;
    for (int32_t j = 0; j < n; ++j) {
        out[j + words] = (in[j] << bits) | carried;
        carried = bits == 0 ? 0 : in[j] >> (64 - bits);
    }
    out[n + words] = carried;
    int32_t count = n + words + 1;
    while (count > 0 && out[count - 1] == 0)
        --count;
    return count;
}

// out = in (n limbs) >> shift; returns the limb count without leading zeros.
int32_t ShiftOutOfLimbs(Limb* out, const Limb* in, int32_t n, int32_t shift)
{
    const int32_t words = shift / 64;
    const int32_t bits = shift % 64;
    int32_t count = n - words;
    for (int32_t j = 0; j < count; ++j) {
        Limb limb = in[j + words] >> bits;
        if (bits != 0 && j + words + 1 < n)
            limb |= in[j + words + 1] << (64 - bits);
        out[j] = limb;
    }
    while (count > 0 && out[count - 1] == 0)
        --count;
    return count;
}

bool LimbsBelow(const Limb* a, const Limb* b, int32_t n)
{
    for (int32_t i = n - 1; i >= 0; --i) {
        if (a[i] != b[i])
            return a[i] < b[i];
    }
    return false;
}

// One quotient digit: the estimate from the top three limbs of the window
// (w0, w1 and w2 below it), at most one too large after the correction by
// the divisor's second limb; then window -= q × divisor, adding the divisor
// back once when that borrows.
Limb DivideStep(Limb* window, Limb w2, const Limb* divisor, int32_t dn, Limb* product)
{
    const Limb w0 = window[dn];
    const Limb w1 = window[dn - 1];
    const Limb d0 = divisor[dn - 1];
    const Limb d1 = dn >= 2 ? divisor[dn - 2] : 0;
    Limb q = ~Limb(0);
    if (w0 != d0) {
        q = LimbsDivide2by1(w0, w1, d0);
        Limb rem = w1 - q * d0;
        while (WideLimb(d1) * q > ((WideLimb(rem) << 64) | w2)) {
            --q;
            rem += d0;
            if (rem < d0)
                break;
        }
    }
    product[dn] = LimbsMulWord(product, divisor, dn, q);
    if (LimbsSub(window, window, product, dn + 1) != 0) {
        --q;
        window[dn] += LimbsAdd(window, window, divisor, dn);
    }
    return q;
}

} // namespace

int32_t BigNumDiv(BigNum* dv, BigNum* rm, const BigNum* num, const BigNum* div)
{
    const bool notNormalised = (num->used > 0 && num->limbs[num->used - 1] == 0) || div->used == 0 ||
                               div->limbs[div->used - 1] == 0;
    if (notNormalised)
        return 0;
    const bool constantTime = ((num->flags | div->flags) & BigNumFlagConstTime) != 0;
    if (!constantTime && BigNumUCompare(num, div) < 0) {
        if (rm != nullptr)
            BigNumCopyValue(rm, num);
        if (dv != nullptr)
            BigNumSetZero(dv);
        return 1;
    }
    const int32_t numNegative = num->negative;
    const int32_t quotientNegative = num->negative ^ div->negative;

    // Normalised so that the divisor's top bit is set; a bit length that is
    // already a multiple of 64 shifts by a whole limb. The dividend moves one
    // limb further, so that its lowest limb only ever serves as w2.
    const int32_t shift = 64 - BigNumNumBits(div) % 64;
    Limb sdiv[kWorkLimbs];
    Limb snum[kWorkLimbs];
    Limb product[kWorkLimbs];
    Limb quotient[kWorkLimbs];
    const int32_t dn = ShiftIntoLimbs(sdiv, div->limbs, div->used, shift);
    int32_t nn = ShiftIntoLimbs(snum, num->limbs, num->used, shift + 64);
    if (constantTime) {
        // A zero top limb, and at least one digit: the number of digit steps
        // then depends only on the lengths. Constant time in that sense.
        const int32_t extended = nn <= dn + 1 ? dn + 2 : nn + 1;
        for (; nn < extended; ++nn)
            snum[nn] = 0;
    }

    // Quotient digit j comes from the window snum[j + 1 .. j + dn + 1].
    const int32_t digits = nn - dn;
    const int32_t top = digits - 1;
    quotient[top] = 0;
    if (!constantTime) {
        Limb* window = snum + top + 1;
        if (!LimbsBelow(window, sdiv, dn)) {
            LimbsSub(window, window, sdiv, dn);
            quotient[top] = 1;
        }
    }
    for (int32_t j = top - 1; j >= 0; --j)
        quotient[j] = DivideStep(snum + j + 1, snum[j + dn - 1], sdiv, dn, product);

    if (dv != nullptr) {
        int32_t count = digits;
        while (count > 0 && quotient[count - 1] == 0)
            --count;
        std::memcpy(dv->limbs, quotient, sizeof(Limb) * count);
        dv->used = count;
        dv->negative = count > 0 ? quotientNegative : 0;
    }
    if (rm != nullptr) {
        // What is left of the dividend, shifted back.
        rm->used = ShiftOutOfLimbs(rm->limbs, snum + 1, dn, shift);
        rm->negative = rm->used > 0 ? numNegative : 0;
    }
    if (constantTime) {
        explicit_bzero(snum, sizeof snum);
        explicit_bzero(sdiv, sizeof sdiv);
        explicit_bzero(product, sizeof product);
        explicit_bzero(quotient, sizeof quotient);
    }
    return 1;
}

} // namespace nuvsecurity
