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
// once and each digit is estimated by the hardware divide.

#include "security/BigNumInternal.h"
#include "security/ConstTimeSelect.h"
#include "security/Wipe.h"

#include <cstring>

namespace nuvsecurity {

namespace {

// The working arrays: a dividend of 132 limbs and the limb it gains when it
// is normalised.
constexpr int32_t kWorkLimbs = BigNumMaxLimbs + 1;

// The leading zero bits of a non-zero limb, halving the range by masks.
Limb LeadingZeros(Limb x)
{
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

// The count of limbs[0 .. n - 1] up to its highest non-zero limb.
int32_t SignificantLimbs(const Limb* limbs, int32_t n)
{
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

// One quotient digit from the window w[0 .. dn], whose top dn limbs are below
// the normalised divisor. The estimate comes from the top two limbs of the
// window over d0, the divisor's top limb (2^64 - 1 when the top limb equals
// d0); the test against d1, the divisor's next limb, lowers it at most twice,
// after which it is at most one too large; then w -= q × divisor, adding the
// divisor back when that borrows. Every correction is made by masks.
Limb DivideStep(Limb* window, const Limb* divisor, int32_t dn, Limb* product, bool constantTime)
{
    const Limb w0 = window[dn];
    const Limb w1 = window[dn - 1];
    const Limb w2 = dn >= 2 ? window[dn - 2] : 0;
    const Limb d0 = divisor[dn - 1];
    const Limb d1 = dn >= 2 ? divisor[dn - 2] : 0;
    const Limb full = LimbZeroMask(w0 ^ d0);
    const Limb h = w0 & ~full;
    Limb q = (constantTime ? DivideWideByBits(h, w1, d0) : LimbsDivide2by1(h, w1, d0)) | full;
    Limb rem = w1 - q * d0;
    // With w0 = d0 the estimate is at most one too large already.
    Limb testing = ~full;
    for (int32_t round = 0; round < 2; ++round) {
        const WideLimb lowered = WideLimb(d1) * q;
        const Limb estimate[2] = {Limb(lowered), Limb(lowered >> 64)};
        const Limb remaining[2] = {w2, rem};
        Limb difference[2];
        const Limb tooLarge = testing & LimbMask(LimbsSub(difference, remaining, estimate, 2));
        q -= tooLarge & 1;
        const WideLimb raised = WideLimb(rem) + (d0 & tooLarge);
        rem = Limb(raised);
        // A remainder past one limb passes every further test.
        testing &= ~LimbMask(Limb(raised >> 64));
    }
    product[dn] = LimbsMulWord(product, divisor, dn, q);
    const Limb borrow = LimbsSub(window, window, product, dn + 1);
    const Limb addBack = LimbMask(borrow);
    for (int32_t i = 0; i < dn; ++i)
        product[i] = divisor[i] & addBack;
    window[dn] += LimbsAdd(window, window, product, dn);
    return q - borrow;
}

// The sign of a result: negative unless it is zero.
int32_t ResultSign(int32_t negative, int32_t used) { return int32_t(Limb(negative) & ~LimbZeroMask(Limb(used))); }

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

    // Normalised so that the divisor's top bit is set. The dividend, widened
    // to at least the divisor's length, gains a top limb: its top dn limbs
    // are then below the divisor, and there is at least one digit.
    const int32_t dn = div->used;
    const int32_t nn = num->used > dn ? num->used : dn;
    const Limb shift = LeadingZeros(div->limbs[dn - 1]);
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
        quotient[j] = DivideStep(snum + j, sdiv, dn, product, constantTime);

    if (dv != nullptr) {
        std::memcpy(dv->limbs, quotient, sizeof(Limb) * size_t(digits));
        dv->used = SignificantLimbs(quotient, digits);
        dv->negative = ResultSign(quotientNegative, dv->used);
    }
    if (rm != nullptr) {
        // What is left of the dividend, shifted back.
        ShiftRightLimbs(rm->limbs, snum, dn, shift);
        rm->used = SignificantLimbs(rm->limbs, dn);
        rm->negative = ResultSign(numNegative, rm->used);
    }
    if (constantTime)
        Wipe(snum, sdiv, product, quotient);
    return 1;
}

} // namespace nuvsecurity
