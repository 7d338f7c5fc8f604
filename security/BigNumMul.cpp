// Multiplication and squaring: schoolbook rows, with the unrolled column
// products for operands of 4 and 8 limbs (the curve fields and 512-bit
// moduli).

#include "security/BigNumInternal.h"

namespace nuvsecurity {

int32_t BigNumMul(BigNum* r, const BigNum* a, const BigNum* b)
{
    // The product of a u-limb and a v-limb magnitude fits in u + v limbs, so this one reservation
    // covers every path below. A failed reservation returns 0 and leaves r untouched.
    const int32_t count = a->used + b->used;
    if (!BigNumReserve(r, count))
        return 0;
    if (a->used == 0 || b->used == 0) {
        BigNumSetZero(r);
        return 1;
    }
    BigNum local;
    BigNum* product = r;
    // When r is also an operand, the limb routines would overwrite inputs they still read. The
    // product is therefore built in a local and copied into r at the end.
    if (r == a || r == b) {
        BigNumInitLocal(&local);
        product = &local;
    }
    if (a->used == 8 && b->used == 8)
        LimbsMul8x8(product->limbs, a->limbs, b->limbs);
    else if (a->used == 4 && b->used == 4)
        LimbsMul4x4(product->limbs, a->limbs, b->limbs);
    else
        LimbsMulNormal(product->limbs, a->limbs, a->used, b->limbs, b->used);
    product->used = count;
    product->negative = a->negative ^ b->negative;
    BigNumNormalise(product);
    BigNumCopyValue(r, product);
    return 1;
}

int32_t BigNumSqr(BigNum* r, const BigNum* a)
{
    const int32_t used = a->used;
    if (!BigNumReserve(r, 2 * used))
        return 0;
    if (used == 0) {
        BigNumSetZero(r);
        return 1;
    }
    BigNum local;
    BigNum* square = r;
    if (r == a) {
        BigNumInitLocal(&local);
        square = &local;
    }
    // Only operands of exactly 4 or 8 limbs take the unrolled squarings. Every other length goes
    // through the general routine, with a scratch buffer of twice the largest limb count.
    if (used == 4) {
        LimbsSquare4(square->limbs, a->limbs);
    } else if (used == 8) {
        LimbsSquare8(square->limbs, a->limbs);
    } else {
        Limb scratch[2 * BigNumMaxLimbs];
        LimbsSquareNormal(square->limbs, a->limbs, used, scratch);
    }
    // A top limb below 2^32 squares into one limb less.
    square->used = (a->limbs[used - 1] >> 32) == 0 ? 2 * used - 1 : 2 * used;
    square->negative = 0;
    BigNumNormalise(square);
    BigNumCopyValue(r, square);
    return 1;
}

} // namespace nuvsecurity
