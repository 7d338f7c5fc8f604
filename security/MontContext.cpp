#include "security/MontContext.h"

#include "security/BigNumInternal.h"
#include "security/ConstTimeSelect.h"

namespace nuvsecurity {

void MontContextInit(MontContext* mont)
{
    mont->ri = 0;
    BigNumInit(&mont->RR);
    BigNumInit(&mont->N);
    mont->nprime[0] = 0;
    mont->nprime[1] = 0;
    mont->contextFlags = 0;
}

int32_t MontContextSet(MontContext* mont, const BigNum* m)
{
    if (m->used == 0 || (m->limbs[0] & 1) == 0)
        return 0;
    const int32_t ri = 64 * m->used;
    BigNum rr;
    BigNumInitLocal(&rr);
    if (!BigNumSetBit(&rr, 2 * ri) || !BigNumDiv(nullptr, &rr, &rr, m))
        return 0;
    // -m^-1 mod 2^64 by Newton's iteration: an odd m0 is its own inverse to
    // 3 bits, and each step doubles the bits that are right.
    const Limb m0 = m->limbs[0];
    Limb inverse = m0;
    for (int i = 0; i < 5; ++i)
        inverse *= 2 - m0 * inverse;

    mont->ri = ri;
    BigNumCopyValue(&mont->RR, &rr);
    BigNumCopyValue(&mont->N, m);
    mont->N.negative = 0;
    mont->nprime[0] = Limb(0) - inverse;
    mont->nprime[1] = 0;
    return 1;
}

int32_t MontContextCopy(MontContext* to, const MontContext* from)
{
    if (to == from)
        return 1;
    if (!BigNumCopy(&to->RR, &from->RR) || !BigNumCopy(&to->N, &from->N))
        return 0;
    to->ri = from->ri;
    to->nprime[0] = from->nprime[0];
    to->nprime[1] = from->nprime[1];
    return 1;
}

MontContext* MontContextSetCached(MontContext**, int32_t, const BigNum*) { return nullptr; }

int32_t LimbsMontMul(Limb*, const Limb*, const Limb*, const Limb*, const uint64_t*, int32_t) { return 0; }

int32_t MontMul(BigNum* r, const BigNum* a, const BigNum* b, const MontContext* mont)
{
    BigNum product;
    BigNumInitLocal(&product);
    if (!BigNumMulOrSqr(&product, a, b))
        return 0;
    return MontReduce(r, &product, mont);
}

int32_t MontReduce(BigNum* ret, BigNum* t, const MontContext* mont)
{
    const int32_t al = mont->ri / 64;
    const int32_t nl = mont->N.used;
    if (al == 0 || nl == 0) {
        BigNumSetZero(ret);
        return 1;
    }
    // MontContextSet makes R exactly as long as N.
    if (al != nl)
        return 0;
    const int32_t count = nl + al + 1;
    if (!BigNumReserve(t, count))
        return 0;
    Limb* limbs = t->limbs;
    for (int32_t i = t->used; i < count; ++i)
        limbs[i] = 0;
    t->used = count;
    const int32_t negative = t->negative ^ mont->N.negative;

    // Each pass clears limb i by adding u × N there. Its carry limb goes into
    // limb i + nl, and what overflows from that waits for the next pass,
    // which adds at the limb above: no carry runs of data-dependent length.
    Limb pending = 0;
    for (int32_t i = 0; i < nl; ++i) {
        const Limb u = limbs[i] * mont->nprime[0];
        const Limb carry = LimbsMulAdd(limbs + i, mont->N.limbs, nl, u);
        const WideLimb sum = WideLimb(limbs[i + nl]) + carry + pending;
        limbs[i + nl] = Limb(sum);
        pending = Limb(sum >> 64);
    }
    limbs[count - 1] += pending;

    // The upper al limbs (with the top limb above them) are below 2N: take
    // them less N when they reach N, chosen by mask.
    const Limb* upper = limbs + al;
    const Limb top = limbs[count - 1];
    Limb reduced[BigNumMaxLimbs];
    const Limb borrow = LimbsSub(reduced, upper, mont->N.limbs, al);
    const Limb topSet = (top | (Limb(0) - top)) >> 63;
    LimbsSelectByMask(ret->limbs, reduced, upper, al, LimbMask(topSet | (borrow ^ 1)));
    ret->used = al;
    ret->negative = negative;
    BigNumNormalise(ret);
    return 1;
}

int32_t BigNumFromMont(BigNum* ret, const BigNum* a, const MontContext* mont)
{
    BigNum t;
    BigNumInitLocal(&t);
    if (!BigNumCopy(&t, a))
        return 0;
    return MontReduce(ret, &t, mont);
}

} // namespace nuvsecurity
