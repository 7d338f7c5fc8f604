// Truncating long division (Knuth's algorithm D on 64-bit digits), with the
// constant-time form for numbers marked secret.
//
// Constant time: with BigNumFlagConstTime on either operand, the branches,
// the memory addresses and the instructions of the division depend on the
// operands' limb counts (`used`) and signs only, not on their limbs (beyond
// the check that each top limb is non-zero, which every normalised number
// passes): the divisor's bit length, every quotient digit with its
// corrections, and the limb counts of the results are found with masks, and
// no division instruction (whose time may depend on its operands) runs. The
// results are normalised numbers: what the caller does with them shows their
// limb counts. Without the mark, a dividend below the divisor returns at
// once, each digit is estimated by the hardware divide, and the divisor is
// added back only when a digit was too large.

#include "security/BigNumInternal.h"
#include "security/ConstTimeSelect.h"
#include "security/Wipe.h"

#include <bit>
#include <cstring>

namespace nuvsecurity {

namespace {

// The working arrays: a dividend of 132 limbs and the limb it gains when it
// is normalised.
constexpr int32_t kWorkLimbs = BigNumMaxLimbs + 1;

// The leading zero bits of a non-zero limb; for a secret, by halving the
// range with masks.
template <bool kSecret> Limb LeadingZeros(Limb x)
{
    if constexpr (!kSecret)
        return Limb(std::countl_zero(x));
    Limb zeros = 0;
    for (Limb step = 32; step > 0; step /= 2) {
        const Limb empty = LimbZeroMask(x >> (64 - step)) & step;
        zeros += empty;
        x <<= empty;
    }
    return zeros;
}

// out[0 .. n] = in[0 .. n - 1] << bits, for bits below 64; out may be in.
void ShiftLeftLimbs(Limb* out, const Limb* in, int32_t n, Limb bits)
{
    Limb carried = 0;
    for (int32_t j = 0; j < n; ++j) {
        const Limb limb = in[j];
        out[j] = (limb << bits) | carried;
        // Two steps, as a shift by 64 is undefined.
        carried = (limb >> 1) >> (63 - bits);
    }
    out[n] = carried;
}

// out[0 .. n - 1] = in[0 .. n - 1] >> bits, for bits below 64.
void ShiftRightLimbs(Limb* out, const Limb* in, int32_t n, Limb bits)
{
    for (int32_t j = 0; j < n; ++j) {
        const Limb above = j + 1 < n ? in[j + 1] : 0;
        out[j] = (in[j] >> bits) | ((above << 1) << (63 - bits));
    }
}

// The count of limbs[0 .. n - 1] up to its highest non-zero limb; for a
// secret, every limb is looked at.
template <bool kSecret> int32_t SignificantLimbs(const Limb* limbs, int32_t n)
{
    if constexpr (!kSecret) {
        while (n > 0 && limbs[n - 1] == 0)
            --n;
        return n;
    }
    Limb count = 0;
    for (int32_t i = 0; i < n; ++i) {
        const Limb nonZero = ~LimbZeroMask(limbs[i]);
        count = (Limb(i + 1) & nonZero) | (count & ~nonZero);
    }
    return int32_t(count);
}

// floor((h × 2^64 + l) / d) for h below d, one quotient bit at a time.
Limb DivideWideByBits(Limb h, Limb l, Limb d)
{
    Limb q = 0;
    for (int32_t i = 63; i >= 0; --i) {
        // h stays below d, so h × 2 plus a bit is below 2d: one subtraction.
        const Limb out = h >> 63;
        h = (h << 1) | ((l >> i) & 1);
        const Limb take = out | (LimbBelow(h, d) ^ 1);
        h -= d & LimbMask(take);
        q |= take << i;
    }
    return q;
}

// The quotient digit of (w0, w1, w2) over a normalised divisor whose top
// limbs are d0 and d1, with w0 at most d0: the estimate from (w0, w1) / d0,
// 2^64 - 1 when w0 equals d0, lowered while it times d1 exceeds what remains
// with w2, at most twice. It is then exact or one too large.
Limb EstimateDigit(Limb w0, Limb w1, Limb w2, Limb d0, Limb d1)
{
    if (w0 == d0)
        return ~Limb(0);
    Limb q = LimbsDivide2by1(w0, w1, d0);
    Limb rem = w1 - q * d0;
    while (WideLimb(d1) * q > ((WideLimb(rem) << 64) | w2)) {
        --q;
        rem += d0;
        if (rem < d0)
            break;
    }
    return q;
}

// The same bound for a secret, without branches: the estimate bit by bit,
// and the test against d1 made once, by a mask. At most two too large at
// first, the estimate is then at most one too large.
Limb EstimateSecretDigit(Limb w0, Limb w1, Limb w2, Limb d0, Limb d1)
{
    const Limb full = LimbZeroMask(w0 ^ d0);
    const Limb q = DivideWideByBits(w0 & ~full, w1, d0) | full;
    const Limb rem = w1 - q * d0;
    // Too large when (rem, w2) is below q × d1; with w0 = d0 the estimate is
    // at most one too large already, and rem means nothing.
    const WideLimb lowered = WideLimb(d1) * q;
    const Limb lowBorrow = Limb((WideLimb(w2) - Limb(lowered)) >> 64) & 1;
    const Limb below = Limb((WideLimb(rem) - Limb(lowered >> 64) - lowBorrow) >> 64) & 1;
    return q - (below & ~full & 1);
}

// One quotient digit from the window w[0 .. dn], whose top dn limbs are below
// the normalised divisor: w -= q × divisor, adding the divisor back when the
// estimate was one too large (by a mask for a secret).
template <bool kSecret> Limb DivideStep(Limb* window, const Limb* divisor, int32_t dn, Limb* product)
{
    const Limb w2 = dn >= 2 ? window[dn - 2] : 0;
    const Limb d1 = dn >= 2 ? divisor[dn - 2] : 0;
    const Limb q = (kSecret ? EstimateSecretDigit : EstimateDigit)(window[dn], window[dn - 1], w2, divisor[dn - 1], d1);
    product[dn] = LimbsMulWord(product, divisor, dn, q);
    const Limb borrow = LimbsSub(window, window, product, dn + 1);
    if constexpr (kSecret) {
        const Limb addBack = LimbMask(borrow);
        for (int32_t i = 0; i < dn; ++i)
            product[i] = divisor[i] & addBack;
        window[dn] += LimbsAdd(window, window, product, dn);
    } else if (borrow != 0) {
        window[dn] += LimbsAdd(window, window, divisor, dn);
    }
    return q - borrow;
}

// The sign of a result: negative unless it is zero.
int32_t ResultSign(int32_t negative, int32_t used) { return int32_t(Limb(negative) & ~LimbZeroMask(Limb(used))); }

// The division once the operands are checked.
template <bool kSecret> void Divide(BigNum* dv, BigNum* rm, const BigNum* num, const BigNum* div)
{
    const int32_t numNegative = num->negative;
    const int32_t quotientNegative = num->negative ^ div->negative;

    // Normalised so that the divisor's top bit is set. The dividend, widened
    // to at least the divisor's length, gains a top limb: its top dn limbs
    // are then below the divisor, and there is at least one digit.
    const int32_t dn = div->used;
    const int32_t nn = num->used > dn ? num->used : dn;
    const Limb shift = LeadingZeros<kSecret>(div->limbs[dn - 1]);
    Limb sdiv[kWorkLimbs];
    Limb snum[kWorkLimbs];
    Limb product[kWorkLimbs];
    Limb quotient[kWorkLimbs];
    ShiftLeftLimbs(sdiv, div->limbs, dn, shift);
    std::memcpy(snum, num->limbs, sizeof(Limb) * size_t(num->used));
    std::memset(snum + num->used, 0, sizeof(Limb) * size_t(nn - num->used));
    ShiftLeftLimbs(snum, snum, nn, shift);

    // Quotient digit j comes from the window snum[j .. j + dn].
    const int32_t digits = nn - dn + 1;
    for (int32_t j = digits - 1; j >= 0; --j)
        quotient[j] = DivideStep<kSecret>(snum + j, sdiv, dn, product);

    if (dv != nullptr) {
        std::memcpy(dv->limbs, quotient, sizeof(Limb) * size_t(digits));
        dv->used = SignificantLimbs<kSecret>(quotient, digits);
        dv->negative = ResultSign(quotientNegative, dv->used);
    }
    if (rm != nullptr) {
        // What is left of the dividend, shifted back.
        ShiftRightLimbs(rm->limbs, snum, dn, shift);
        rm->used = SignificantLimbs<kSecret>(rm->limbs, dn);
        rm->negative = ResultSign(numNegative, rm->used);
    }
    if constexpr (kSecret)
        Wipe(snum, sdiv, product, quotient);
}

} // namespace

int32_t BigNumDiv(BigNum* dv, BigNum* rm, const BigNum* num, const BigNum* div)
{
    const bool notNormalised = (num->used > 0 && num->limbs[num->used - 1] == 0) || div->used == 0 ||
                               div->limbs[div->used - 1] == 0;
    if (notNormalised)
        return 0;
    if (((num->flags | div->flags) & BigNumFlagConstTime) != 0) {
        Divide<true>(dv, rm, num, div);
    } else if (BigNumUCompare(num, div) < 0) {
        if (rm != nullptr)
            BigNumCopyValue(rm, num);
        if (dv != nullptr)
            BigNumSetZero(dv);
    } else {
        Divide<false>(dv, rm, num, div);
    }
    return 1;
}

} // namespace nuvsecurity
