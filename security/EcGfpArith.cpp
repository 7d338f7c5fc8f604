// Point arithmetic of the NIST method in Jacobian coordinates: doubling,
// addition, negation and the conversion of many points to affine form with
// one inversion. Variable time.

#include "security/EcField.h"
#include "security/EcMethod.h"

namespace nuvsecurity {

namespace {

int32_t SetInfinity(EcPoint* r)
{
    BigNumSetZero(&r->Z);
    r->zIsOne = 0;
    return 1;
}

// r = a / 2 mod p for a in [0, p): an odd value gets p added first.
bool Halve(const EcGroup* group, BigNum* r, BigNum* a)
{
    if (BigNumIsBitSet(a, 0) && !BigNumAdd(a, a, &group->p))
        return false;
    return BigNumRShift1(r, a) != 0;
}

} // namespace

int32_t EcGfpDbl(const EcGroup* group, EcPoint* r, const EcPoint* a)
{
    if (EcGfpIsAtInfinity(group, a))
        return SetInfinity(r);
    FieldTemporaries<4> t;
    BigNum& n0 = t.n[0];
    BigNum& n1 = t.n[1];
    BigNum& n2 = t.n[2];
    BigNum& n3 = t.n[3];
    // n1 = 3 X² + a Z⁴.
    bool ok;
    if (a->zIsOne) {
        ok = FieldSqr(group, &n0, &a->X) && FieldDouble(group, &n1, &n0) && FieldAdd(group, &n0, &n0, &n1)
            && FieldAdd(group, &n1, &n0, &group->a);
    } else if (group->aIsMinus3) {
        // 3 (X + Z²)(X - Z²).
        ok = FieldSqr(group, &n1, &a->Z) && FieldAdd(group, &n0, &a->X, &n1) && FieldSub(group, &n2, &a->X, &n1)
            && FieldMul(group, &n1, &n0, &n2) && FieldDouble(group, &n0, &n1) && FieldAdd(group, &n1, &n0, &n1);
    } else {
        ok = FieldSqr(group, &n0, &a->X) && FieldDouble(group, &n1, &n0) && FieldAdd(group, &n0, &n0, &n1)
            && FieldSqr(group, &n1, &a->Z) && FieldSqr(group, &n1, &n1) && FieldMul(group, &n1, &n1, &group->a)
            && FieldAdd(group, &n1, &n1, &n0);
    }
    // n3 = (2Y)² = 4 Y² and n2 = X n3 = 4 X Y², read before r (which may be
    // a) is written; squaring 2Y spares shifting 4 X Y² and 8 Y⁴ into place.
    ok = ok && FieldDouble(group, &n0, &a->Y) && FieldSqr(group, &n3, &n0) && FieldMul(group, &n2, &a->X, &n3);
    // Z' = 2 Y Z.
    if (a->zIsOne)
        ok = ok && BigNumCopy(&r->Z, &n0);
    else
        ok = ok && FieldMul(group, &r->Z, &n0, &a->Z);
    r->zIsOne = 0;
    // X' = n1² - 2 n2; Y' = n1 (n2 - X') - 8 Y⁴, where 8 Y⁴ = n3² / 2.
    return ok && FieldDouble(group, &n0, &n2) && FieldSqr(group, &r->X, &n1) && FieldSub(group, &r->X, &r->X, &n0)
        && FieldSqr(group, &n0, &n3) && Halve(group, &n3, &n0) && FieldSub(group, &n0, &n2, &r->X)
        && FieldMul(group, &n0, &n1, &n0) && FieldSub(group, &r->Y, &n0, &n3);
}

int32_t EcGfpAdd(const EcGroup* group, EcPoint* r, const EcPoint* a, const EcPoint* b)
{
    if (a == b)
        return EcGfpDbl(group, r, a);
    if (EcGfpIsAtInfinity(group, a))
        return EcGfpPointCopy(r, b);
    if (EcGfpIsAtInfinity(group, b))
        return EcGfpPointCopy(r, a);
    FieldTemporaries<7> t;
    BigNum& n0 = t.n[0];
    BigNum& n1 = t.n[1];
    BigNum& n2 = t.n[2];
    BigNum& n3 = t.n[3];
    BigNum& n4 = t.n[4];
    BigNum& n5 = t.n[5];
    BigNum& n6 = t.n[6];
    // n1 = X_a Z_b², n2 = Y_a Z_b³; n3 = X_b Z_a², n4 = Y_b Z_a³.
    const auto scaled = [&](BigNum* x, BigNum* y, const EcPoint* p, const EcPoint* by) {
        if (by->zIsOne)
            return BigNumCopy(x, &p->X) && BigNumCopy(y, &p->Y);
        return FieldSqr(group, &n0, &by->Z) && FieldMul(group, x, &p->X, &n0) && FieldMul(group, &n0, &n0, &by->Z)
            && FieldMul(group, y, &p->Y, &n0);
    };
    if (!scaled(&n1, &n2, a, b) || !scaled(&n3, &n4, b, a))
        return 0;
    // n5 = n1 - n3, n6 = n2 - n4: both zero means a = b.
    if (!FieldSub(group, &n5, &n1, &n3) || !FieldSub(group, &n6, &n2, &n4))
        return 0;
    if (n5.used == 0)
        return n6.used == 0 ? EcGfpDbl(group, r, a) : SetInfinity(r);
    if (!FieldAdd(group, &n1, &n1, &n3) || !FieldAdd(group, &n2, &n2, &n4))
        return 0;
    // Z' = Z_a Z_b n5, leaving out the factors that are one.
    bool ok;
    if (a->zIsOne && b->zIsOne)
        ok = BigNumCopy(&r->Z, &n5);
    else if (a->zIsOne || b->zIsOne)
        ok = FieldMul(group, &r->Z, a->zIsOne ? &b->Z : &a->Z, &n5);
    else
        ok = FieldMul(group, &n0, &a->Z, &b->Z) && FieldMul(group, &r->Z, &n0, &n5);
    r->zIsOne = 0;
    // X' = n6² - n5² n1; Y' = (n6 (n5² n1 - 2 X') - n2 n5³) / 2.
    ok = ok && FieldSqr(group, &n0, &n6) && FieldSqr(group, &n4, &n5) && FieldMul(group, &n3, &n1, &n4)
        && FieldSub(group, &r->X, &n0, &n3) && FieldDouble(group, &n0, &r->X) && FieldSub(group, &n0, &n3, &n0)
        && FieldMul(group, &n0, &n0, &n6) && FieldMul(group, &n5, &n4, &n5) && FieldMul(group, &n1, &n2, &n5)
        && FieldSub(group, &n0, &n0, &n1);
    return ok && Halve(group, &r->Y, &n0);
}

int32_t EcGfpInvert(const EcGroup* group, EcPoint* a)
{
    if (EcGfpIsAtInfinity(group, a) || a->Y.used == 0)
        return 1;
    return BigNumSubUnsigned(&a->Y, &group->p, &a->Y);
}

int32_t EcGfpPointsMakeAffine(const EcGroup* group, int32_t count, EcPoint* const points[])
{
    constexpr int32_t kMaxPoints = 16;
    if (count == 0)
        return 1;
    if (count < 0 || count > kMaxPoints)
        return 0;
    // A tree of products (Montgomery's trick): the leaves half .. half +
    // count - 1 hold the Z values, every inner node the product of its
    // children's non-zero values, so that one inversion of the root yields
    // every inverse on the way down.
    int32_t half = 1;
    while (half < count)
        half *= 2;
    BigNum node[2 * kMaxPoints];
    bool present[2 * kMaxPoints] = {};
    for (int32_t i = 1; i < 2 * half; ++i)
        BigNumInitLocal(&node[i]);
    for (int32_t i = 0; i < count; ++i) {
        BigNumCopyValue(&node[half + i], &points[i]->Z);
        present[half + i] = true;
    }
    for (int32_t i = half - 1; i >= 1; --i) {
        const BigNum& left = node[2 * i];
        const BigNum& right = node[2 * i + 1];
        present[i] = true;
        if (!present[2 * i])
            continue;
        if (!present[2 * i + 1] || right.used == 0)
            BigNumCopyValue(&node[i], &left);
        else if (left.used == 0)
            BigNumCopyValue(&node[i], &right);
        else if (!FieldMul(group, &node[i], &left, &right))
            return 0;
    }
    if (node[1].used != 0 && !BigNumModInverse(&node[1], &node[1], &group->p))
        return 0;
    // Down the tree: a child whose sibling is zero or missing takes the
    // parent's inverse whole; a zero child keeps its zero.
    BigNum product;
    BigNumInitLocal(&product);
    for (int32_t i = 2; i < half + count; i += 2) {
        const BigNum& parent = node[i / 2];
        BigNum& left = node[i];
        BigNum& right = node[i + 1];
        const bool rightNonZero = present[i + 1] && right.used != 0;
        if (rightNonZero && left.used != 0) {
            if (!FieldMul(group, &product, &parent, &right) || !FieldMul(group, &right, &parent, &left))
                return 0;
            BigNumCopyValue(&left, &product);
        } else if (rightNonZero) {
            BigNumCopyValue(&right, &parent);
        } else if (left.used != 0) {
            BigNumCopyValue(&left, &parent);
        }
    }
    // (X, Y) = (X / Z², Y / Z³) with the leaf's 1 / Z.
    for (int32_t i = 0; i < count; ++i) {
        EcPoint* point = points[i];
        const BigNum& inverse = node[half + i];
        if (point->Z.used == 0)
            continue;
        if (!FieldSqr(group, &product, &inverse) || !FieldMul(group, &point->X, &point->X, &product)
            || !FieldMul(group, &product, &product, &inverse) || !FieldMul(group, &point->Y, &point->Y, &product)
            || !BigNumSetWord(&point->Z, 1))
            return 0;
        point->zIsOne = 1;
    }
    return 1;
}

} // namespace nuvsecurity
