// The point operations: each checks that the group's method has the entry
// and that every point belongs to that method, then calls the entry.

#include "security/EcGroup.h"

namespace nuvsecurity {

namespace {

// Points are tied to a method, not to a group instance, so a point passes for any group that
// shares its method.
bool OfGroup(const EcGroup* group, const EcPoint* point) { return point->method == group->method; }

} // namespace

EcPoint* EcPointInit(const EcGroup* group, EcPoint* point)
{
    if (group == nullptr || point == nullptr || group->method == nullptr || group->method->pointInit == nullptr)
        return nullptr;
    // The method is set before pointInit runs so that later OfGroup checks succeed. If pointInit
    // fails, the method stays set.
    point->method = group->method;
    return group->method->pointInit(point) ? point : nullptr;
}

int32_t EcPointCopy(EcPoint* dest, const EcPoint* src)
{
    // Both points must share a method; no group is involved in a copy.
    if (dest->method != src->method || dest->method->pointCopy == nullptr)
        return 0;
    // Copying a point onto itself returns early without calling the entry.
    if (dest == src)
        return 1;
    return dest->method->pointCopy(dest, src);
}

int32_t EcPointSetToInfinity(const EcGroup* group, EcPoint* point)
{
    if (group->method->pointSetToInfinity == nullptr || !OfGroup(group, point))
        return 0;
    return group->method->pointSetToInfinity(group, point);
}

int32_t EcPointSetJacobian(const EcGroup* group, EcPoint* point, const BigNum* x, const BigNum* y, const BigNum* z)
{
    if (group->method->pointSetJacobian == nullptr || !OfGroup(group, point))
        return 0;
    return group->method->pointSetJacobian(group, point, x, y, z);
}

int32_t EcPointSetAffine(const EcGroup* group, EcPoint* point, const BigNum* x, const BigNum* y)
{
    if (group->method->pointSetAffine == nullptr || !OfGroup(group, point))
        return 0;
    return group->method->pointSetAffine(group, point, x, y);
}

int32_t EcPointGetAffine(const EcGroup* group, const EcPoint* point, BigNum* x, BigNum* y)
{
    if (group->method->pointGetAffine == nullptr || !OfGroup(group, point))
        return 0;
    return group->method->pointGetAffine(group, point, x, y);
}

int32_t EcPointAdd(const EcGroup* group, EcPoint* r, const EcPoint* a, const EcPoint* b)
{
    if (group->method->add == nullptr || !OfGroup(group, r) || !OfGroup(group, a) || !OfGroup(group, b))
        return 0;
    return group->method->add(group, r, a, b);
}

int32_t EcPointDbl(const EcGroup* group, EcPoint* r, const EcPoint* a)
{
    if (group->method->dbl == nullptr || !OfGroup(group, r) || !OfGroup(group, a))
        return 0;
    return group->method->dbl(group, r, a);
}

int32_t EcPointInvert(const EcGroup* group, EcPoint* a)
{
    if (group->method->invert == nullptr || !OfGroup(group, a))
        return 0;
    return group->method->invert(group, a);
}

int32_t EcPointIsAtInfinity(const EcGroup* group, const EcPoint* point)
{
    // A missing entry or a foreign point returns 0, the same value as a finite point.
    if (group->method->isAtInfinity == nullptr || !OfGroup(group, point))
        return 0;
    return group->method->isAtInfinity(group, point);
}

int32_t EcPointIsOnCurve(const EcGroup* group, const EcPoint* point)
{
    // Dispatch failures return 0 here, while the entry itself reports -1 for a failed step.
    if (group->method->isOnCurve == nullptr || !OfGroup(group, point))
        return 0;
    return group->method->isOnCurve(group, point);
}

int32_t EcPointCompare(const EcGroup* group, const EcPoint* a, const EcPoint* b)
{
    // Returns -1 so that a dispatch failure is distinct from 1, which means the points differ.
    if (group->method->pointCompare == nullptr || !OfGroup(group, a) || !OfGroup(group, b))
        return -1;
    return group->method->pointCompare(group, a, b);
}

int32_t EcPointsMakeAffine(const EcGroup* group, int32_t count, EcPoint* const points[])
{
    if (group->method->pointsMakeAffine == nullptr)
        return 0;
    // Every point is checked before the entry runs; a count of zero or below checks nothing.
    for (int32_t i = 0; i < count; ++i) {
        if (!OfGroup(group, points[i]))
            return 0;
    }
    return group->method->pointsMakeAffine(group, count, points);
}

int32_t EcPointsMul(const EcGroup* group, EcPoint* r, const BigNum* scalar, int32_t count,
                    const EcPoint* const points[], const BigNum* const scalars[])
{
    // No method checks are made here; the fallback EcWnafMul checks r and each point itself.
    if (group->method->mul != nullptr)
        return group->method->mul(group, r, scalar, count, points, scalars);
    return EcWnafMul(group, r, scalar, count, points, scalars);
}

int32_t EcPointMul(const EcGroup* group, EcPoint* r, const BigNum* gScalar, const EcPoint* point, const BigNum* pScalar)
{
    const EcPoint* const points[1] = {point};
    const BigNum* const scalars[1] = {pScalar};
    // The point term counts only when both the point and its scalar are given. For example,
    // EcPointMul(g, r, k, nullptr, nullptr) passes count 0 and computes k × G.
    const int32_t count = point != nullptr && pScalar != nullptr ? 1 : 0;
    return EcPointsMul(group, r, gScalar, count, points, scalars);
}

} // namespace nuvsecurity
