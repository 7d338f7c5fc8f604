// The NIST method: its table, the curve set-up, the field products and the
// point entries other than the arithmetic.

#include "security/EcMethod.h"

#include "security/EcField.h"
#include "security/NistPrimes.h"

namespace nuvsecurity {

namespace {

// These serve as the group and point finish entries, which have nothing to release for this
// method.
void NoGroupEffect(EcGroup*) {}
void NoPointEffect(EcPoint*) {}

// The initialisers are positional and must follow EcMethod's field order. The null mul slot makes
// EcPointsMul fall back to EcWnafMul.
constexpr EcMethod kNistMethod = {
    EcFieldTypePrime,
    EcGfpGroupInit,
    NoGroupEffect,
    {nullptr, nullptr},
    EcNistSetCurve,
    nullptr,
    {nullptr, nullptr},
    EcGfpPointInit,
    NoPointEffect,
    EcGfpPointClearOne,
    EcGfpPointCopy,
    nullptr,
    EcGfpSetJacobian,
    nullptr,
    EcGfpSetAffine,
    EcGfpGetAffine,
    {nullptr, nullptr, nullptr},
    EcGfpAdd,
    EcGfpDbl,
    EcGfpInvert,
    EcGfpIsAtInfinity,
    EcGfpIsOnCurve,
    EcGfpPointCompare,
    nullptr,
    EcGfpPointsMakeAffine,
    nullptr,
    {nullptr, nullptr},
    EcNistFieldMul,
    EcNistFieldSqr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// Pairs each prime with its reduction on number records and with a fold from a double-width limb
// product down to k limbs.
struct NistReduction {
    const BigNum* (*prime)();
    int32_t (*reduce)(BigNum* r, const BigNum* a, const BigNum* p);
    void (*reduceWide)(Limb* r, const Limb* a);
};

// Entries are found by comparing function pointers: EcNistSetCurve stores reduce in the group, and
// FastFieldProduct uses that pointer to find the matching reduceWide.
constexpr NistReduction kReductions[] = {
    {NistPrime192, NistMod192, NistReduceWide192}, {NistPrime224, NistMod224, NistReduceWide224},
    {NistPrime256, NistMod256, NistReduceWide256}, {NistPrime384, NistMod384, NistReduceWide384},
    {NistPrime521, NistMod521, NistReduceWide521},
};

// Compares magnitudes only, so a negative value is rejected first.
bool BelowPrime(const BigNum* a, const BigNum* p) { return !a->negative && BigNumUCompare(a, p) < 0; }

// r = a × b mod p (a square when b is absent) on bare limbs for operands in
// [0, p), which is what the point formulas pass; anything else, and a group
// whose reduction is not one of the table's, is left to the number records
// (false). The product and the reduction are constant time; choosing this
// path, and copying the operands' used limbs, depends on their lengths.
bool FastFieldProduct(const EcGroup* group, BigNum* r, const BigNum* a, const BigNum* b)
{
    // A group whose fieldReduce matches no entry gets no fast path.
    const NistReduction* reduction = nullptr;
    for (const NistReduction& each : kReductions) {
        if (each.reduce == group->fieldReduce) {
            reduction = &each;
            break;
        }
    }
    const BigNum* p = &group->p;
    // An operand below p has at most k limbs, so copying a->used limbs stays within x.
    const int32_t k = p->used;
    if (reduction == nullptr || k > NistMaxLimbs || !BelowPrime(a, p) || (b != nullptr && !BelowPrime(b, p))
        || BigNumReserve(r, k) == nullptr)
        return false;
    // The arrays are zero-filled, so an operand shorter than k limbs reads as zero-padded to k
    // limbs.
    Limb x[NistMaxLimbs] = {};
    Limb y[NistMaxLimbs] = {};
    for (int32_t i = 0; i < a->used; ++i)
        x[i] = a->limbs[i];
    for (int32_t i = 0; b != nullptr && i < b->used; ++i)
        y[i] = b->limbs[i];
    Limb wide[2 * NistMaxLimbs];
    // A four-limb prime uses the dedicated 4×4 routines; other sizes use the general routines on k
    // limbs.
    if (k == 4)
        b == nullptr ? LimbsSquare4(wide, x) : LimbsMul4x4(wide, x, y);
    else if (b == nullptr) {
        Limb scratch[2 * NistMaxLimbs];
        LimbsSquareNormal(wide, x, k, scratch);
    } else {
        LimbsMulNormal(wide, x, k, y, k);
    }
    // The fold reads the 2k-limb product and writes k limbs into r, which BigNumReserve sized
    // above.
    reduction->reduceWide(r->limbs, wide);
    r->used = k;
    r->negative = 0;
    // Normalising drops leading zero limbs, so r->used matches the value and not the fixed k.
    BigNumNormalise(r);
    return true;
}

} // namespace

const EcMethod* EcNistMethod() { return &kNistMethod; }

int32_t EcGfpGroupInit(EcGroup* group)
{
    BigNumInit(&group->p);
    BigNumInit(&group->a);
    BigNumInit(&group->b);
    group->aIsMinus3 = 0;
    // A null fieldReduce marks a group with no curve set; both field products refuse such a group.
    group->fieldReduce = nullptr;
    return 1;
}

int32_t EcNistSetCurve(EcGroup* group, const BigNum* p, const BigNum* a, const BigNum* b)
{
    for (const NistReduction& reduction : kReductions) {
        // Only the magnitude of p is compared. When no prime matches, 0 is returned and
        // fieldReduce is left as it was.
        if (BigNumUCompare(p, reduction.prime()) == 0) {
            group->fieldReduce = reduction.reduce;
            return EcGfpSetCurve(group, p, a, b);
        }
    }
    return 0;
}

int32_t EcGfpSetCurve(EcGroup* group, const BigNum* p, const BigNum* a, const BigNum* b)
{
    // Rejects small, negative or even moduli; p's sign is checked here, so clearing it below is
    // only a normalisation.
    if (BigNumNumBits(p) < 3 || p->negative || (p->limbs[0] & 1) == 0)
        return 0;
    BigNum aReduced, bReduced;
    BigNumInitLocal(&aReduced);
    BigNumInitLocal(&bReduced);
    // a and b are reduced modulo the given p, so a caller passing a = -3 stores p - 3.
    if (!BigNumNonNegMod(&aReduced, a, p) || !BigNumNonNegMod(&bReduced, b, p) || !BigNumCopy(&group->p, p))
        return 0;
    group->p.negative = 0;
    BigNumCopyValue(&group->a, &aReduced);
    BigNumCopyValue(&group->b, &bReduced);
    // a = p - 3 selects the faster doubling.
    BigNumAddWord(&aReduced, 3);
    // For example, a stored as p - 3 plus 3 equals p, which sets the flag; any other a leaves it
    // 0.
    group->aIsMinus3 = BigNumCompare(&aReduced, &group->p) == 0;
    return 1;
}

int32_t EcNistFieldMul(const EcGroup* group, BigNum* r, const BigNum* a, const BigNum* b)
{
    if (group == nullptr || r == nullptr || a == nullptr || b == nullptr || group->fieldReduce == nullptr)
        return 0;
    // Passing null when a and b are the same record selects the squaring routine.
    if (FastFieldProduct(group, r, a, a == b ? nullptr : b))
        return 1;
    // The fallback forms the full product on the number records, then applies the group's
    // reduction to it.
    return BigNumMulOrSqr(r, a, b) && group->fieldReduce(r, r, &group->p);
}

int32_t EcNistFieldSqr(const EcGroup* group, BigNum* r, const BigNum* a)
{
    if (group == nullptr || r == nullptr || a == nullptr || group->fieldReduce == nullptr)
        return 0;
    if (FastFieldProduct(group, r, a, nullptr))
        return 1;
    return BigNumSqr(r, a) && group->fieldReduce(r, r, &group->p);
}

int32_t EcGfpPointInit(EcPoint* point)
{
    BigNumInit(&point->X);
    BigNumInit(&point->Y);
    BigNumInit(&point->Z);
    // A fresh point is not treated as affine; EcGfpSetJacobian sets the flag once Z is given.
    point->zIsOne = 0;
    return 1;
}

void EcGfpPointClearOne(EcPoint* point) { point->zIsOne = 0; }

int32_t EcGfpPointCopy(EcPoint* dest, const EcPoint* src)
{
    if (!BigNumCopy(&dest->X, &src->X) || !BigNumCopy(&dest->Y, &src->Y) || !BigNumCopy(&dest->Z, &src->Z))
        return 0;
    dest->zIsOne = src->zIsOne;
    return 1;
}

int32_t EcGfpSetJacobian(const EcGroup* group, EcPoint* point, const BigNum* x, const BigNum* y, const BigNum* z)
{
    const BigNum* p = &group->p;
    // Each coordinate is reduced into [0, p); a null argument keeps that coordinate's current
    // value.
    if ((x != nullptr && !BigNumNonNegMod(&point->X, x, p)) || (y != nullptr && !BigNumNonNegMod(&point->Y, y, p)))
        return 0;
    if (z != nullptr) {
        if (!BigNumNonNegMod(&point->Z, z, p))
            return 0;
        // The flag follows only a newly set Z; it is left unchanged when z is null.
        point->zIsOne = IsOne(&point->Z);
    }
    return 1;
}

int32_t EcGfpSetAffine(const EcGroup* group, EcPoint* point, const BigNum* x, const BigNum* y)
{
    if (x == nullptr || y == nullptr)
        return 0;
    // Goes through the dispatcher, which checks the point's method, with Z = 1 so the Z-is-one
    // flag is set.
    return EcPointSetJacobian(group, point, x, y, BigNumValueOne());
}

int32_t EcGfpGetAffine(const EcGroup* group, const EcPoint* point, BigNum* x, BigNum* y)
{
    if (EcGfpIsAtInfinity(group, point))
        return 0;
    // With Z = 1 the stored X and Y are already affine, so no inversion is needed.
    if (point->zIsOne)
        return (x == nullptr || BigNumCopy(x, &point->X)) && (y == nullptr || BigNumCopy(y, &point->Y));
    FieldTemporaries<3> t;
    BigNum& z1 = t.n[0];
    BigNum& z2 = t.n[1];
    BigNum& z3 = t.n[2];
    // z1 = Z⁻¹ and z2 = Z⁻², which gives x = X·z2.
    if (!BigNumModInverse(&z1, &point->Z, &group->p) || !FieldSqr(group, &z2, &z1))
        return 0;
    if (x != nullptr && !FieldMul(group, x, &point->X, &z2))
        return 0;
    // z3 = Z⁻³, which gives y = Y·z3; it is computed only when y is requested.
    return y == nullptr || (FieldMul(group, &z3, &z2, &z1) && FieldMul(group, y, &point->Y, &z3));
}

// The point at infinity is encoded as Z = 0, that is, a Z with no used limbs.
int32_t EcGfpIsAtInfinity(const EcGroup*, const EcPoint* point) { return point->Z.used == 0; }

int32_t EcGfpIsOnCurve(const EcGroup* group, const EcPoint* point)
{
    if (EcGfpIsAtInfinity(group, point))
        return 1;
    // rh = X³ + a X Z⁴ + b Z⁶ = ((X² + a Z⁴) X) + b Z⁶.
    FieldTemporaries<4> t;
    BigNum& rh = t.n[0];
    BigNum& z4 = t.n[1];
    BigNum& z6 = t.n[2];
    BigNum& term = t.n[3];
    bool ok = FieldSqr(group, &rh, &point->X);
    // With Z = 1 the right-hand side reduces to (X² + a)·X + b.
    if (point->zIsOne) {
        ok = ok && FieldAdd(group, &rh, &rh, &group->a) && FieldMul(group, &rh, &rh, &point->X)
            && FieldAdd(group, &rh, &rh, &group->b);
    } else {
        // term = Z², z4 = Z⁴ and z6 = Z⁶; term is then reused as scratch.
        ok = ok && FieldSqr(group, &term, &point->Z) && FieldSqr(group, &z4, &term) && FieldMul(group, &z6, &z4, &term);
        if (group->aIsMinus3) {
            // a Z⁴ = -(2 Z⁴ + Z⁴).
            ok = ok && FieldDouble(group, &term, &z4) && FieldAdd(group, &term, &term, &z4)
                && FieldSub(group, &rh, &rh, &term);
        } else {
            ok = ok && FieldMul(group, &term, &z4, &group->a) && FieldAdd(group, &rh, &rh, &term);
        }
        ok = ok && FieldMul(group, &rh, &rh, &point->X) && FieldMul(group, &term, &group->b, &z6)
            && FieldAdd(group, &rh, &rh, &term);
    }
    if (!ok || !FieldSqr(group, &term, &point->Y))
        return -1;
    // The point is on the curve when Y² equals the right-hand side; both are reduced field values.
    return BigNumUCompare(&term, &rh) == 0;
}

int32_t EcGfpPointCompare(const EcGroup* group, const EcPoint* a, const EcPoint* b)
{
    const bool aInfinite = EcGfpIsAtInfinity(group, a);
    const bool bInfinite = EcGfpIsAtInfinity(group, b);
    if (aInfinite || bInfinite)
        return aInfinite && bInfinite ? 0 : 1;
    // When both are affine, the coordinates are compared directly.
    if (a->zIsOne && b->zIsOne)
        return BigNumUCompare(&a->X, &b->X) != 0 || BigNumUCompare(&a->Y, &b->Y) != 0;
    // X_a Z_b² against X_b Z_a², then Y_a Z_b³ against Y_b Z_a³.
    FieldTemporaries<4> t;
    BigNum& zb = t.n[0];
    BigNum& za = t.n[1];
    BigNum& left = t.n[2];
    BigNum& right = t.n[3];
    if (!FieldSqr(group, &zb, &b->Z) || !FieldSqr(group, &za, &a->Z) || !FieldMul(group, &left, &a->X, &zb)
        || !FieldMul(group, &right, &b->X, &za))
        return -1;
    // Unequal x values settle the result before the cubes are computed.
    if (BigNumUCompare(&left, &right) != 0)
        return 1;
    // zb and za are raised from squares to cubes for the y comparison.
    if (!FieldMul(group, &zb, &zb, &b->Z) || !FieldMul(group, &za, &za, &a->Z) || !FieldMul(group, &left, &a->Y, &zb)
        || !FieldMul(group, &right, &b->Y, &za))
        return -1;
    return BigNumUCompare(&left, &right) != 0;
}

} // namespace nuvsecurity
