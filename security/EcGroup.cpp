// Curve groups: set-up from the built-in table or from (p, a, b), the
// generator, seed and id, and the comparison of two groups.

#include "security/EcGroup.h"

#include "security/BigNumInternal.h"

#include <cstring>
#include <initializer_list>

namespace nuvsecurity {

namespace {

// 1 when the generators of the two groups differ in their affine
// coordinates, 0 when they are the same point, -1 when one cannot be read.
int32_t GeneratorsDiffer(const EcGroup* a, const EcGroup* b)
{
    // Two missing generators count as the same point. One missing counts as different, because ga
    // != gb is then 1.
    const EcPoint* ga = a->generator;
    const EcPoint* gb = b->generator;
    if (ga == nullptr || gb == nullptr)
        return ga != gb;
    // Infinity has no affine coordinates, so the case is settled without conversion: two infinite
    // generators match, and one infinite against one finite differs.
    const bool aInfinite = EcPointIsAtInfinity(a, ga);
    const bool bInfinite = EcPointIsAtInfinity(b, gb);
    if (aInfinite || bInfinite)
        return aInfinite != bInfinite;
    BigNum ax, ay, bx, by;
    BigNumInitLocal(&ax);
    BigNumInitLocal(&ay);
    BigNumInitLocal(&bx);
    BigNumInitLocal(&by);
    // Comparing affine coordinates makes the same point held with different Z values compare
    // equal. A failed conversion gives -1.
    if (!EcPointGetAffine(a, ga, &ax, &ay) || !EcPointGetAffine(b, gb, &bx, &by))
        return -1;
    return BigNumCompare(&ax, &bx) != 0 || BigNumCompare(&ay, &by) != 0;
}

} // namespace

EcGroup* EcGroupInit(EcGroup* group, const EcMethod* method)
{
    // Without groupInit the call fails at once. Otherwise the common fields below are reset first,
    // and groupInit's status decides the result.
    if (group == nullptr || method == nullptr || method->groupInit == nullptr)
        return nullptr;
    group->method = method;
    group->generator = nullptr;
    BigNumInit(&group->order);
    BigNumInit(&group->cofactor);
    group->curveId = 0;
    group->reserved0 = 0;
    group->reserved4 = 4;
    group->seedLength = 0;
    group->reserved = 0;
    return method->groupInit(group) ? group : nullptr;
}

int32_t EcGroupSetCurve(EcGroup* group, const BigNum* p, const BigNum* a, const BigNum* b)
{
    if (group->method->groupSetCurve == nullptr)
        return 0;
    return group->method->groupSetCurve(group, p, a, b);
}

EcGroup* EcGroupNewCurve(EcGroup* group, const BigNum* p, const BigNum* a, const BigNum* b)
{
    // Uses the NIST method whatever p, a and b are; they reach its groupSetCurve only after
    // groupInit has succeeded.
    if (EcGroupInit(group, EcNistMethod()) == nullptr || !EcGroupSetCurve(group, p, a, b))
        return nullptr;
    return group;
}

EcGroup* EcGroupNewByCurveId(EcGroup* group, int32_t id, EcPoint* generator)
{
    const EcCurveBlock* block = EcCurveBlockById(id);
    if (block == nullptr || block->fieldType != EcFieldTypePrime || group == nullptr || generator == nullptr)
        return nullptr;
    const int32_t length = int32_t(block->parameterLength);
    // The numbers follow the seed. For P-256 (length 32), p is bytes 20–51 and a is bytes 52–83,
    // and so on up to the order at bytes 180–211.
    const unsigned char* numbers = block->bytes + block->seedLength;
    BigNum p, a, b, x, y, order;
    for (BigNum* number : {&p, &a, &b, &x, &y, &order})
        BigNumInitLocal(number);
    BigNumFromBytes(numbers, length, &p);
    BigNumFromBytes(numbers + length, length, &a);
    BigNumFromBytes(numbers + 2 * length, length, &b);
    BigNumFromBytes(numbers + 3 * length, length, &x);
    BigNumFromBytes(numbers + 4 * length, length, &y);
    BigNumFromBytes(numbers + 5 * length, length, &order);
    BigNum cofactor;
    BigNumInitLocal(&cofactor);
    BigNumSetWord(&cofactor, block->cofactor);
    // The curve is set before any point is made, because the point calls go through the group's
    // method.
    if (EcGroupNewCurve(group, &p, &a, &b) == nullptr)
        return nullptr;

    EcPoint point;
    if (EcPointInit(group, &point) == nullptr || !EcPointSetAffine(group, &point, &x, &y)
        || EcPointInit(group, generator) == nullptr)
        return nullptr;
    // The caller's record is initialised and linked before EcGroupSetGenerator, which refuses a
    // group with no linked record and copies the local point into it.
    group->generator = generator;
    if (!EcGroupSetGenerator(group, &point, &order, &cofactor))
        return nullptr;
    // The seed is the first seedLength bytes of the block. The id is recorded last, so a group
    // from a failed call keeps the curveId of 0 set by EcGroupInit.
    if (block->seedLength != 0 && EcGroupSetSeed(group, block->bytes, block->seedLength) == 0)
        return nullptr;
    EcGroupSetCurveId(group, id);
    return group;
}

int32_t EcGroupSetGenerator(EcGroup* group, const EcPoint* point, const BigNum* order, const BigNum* cofactor)
{
    if (group->generator == nullptr || point == nullptr || group->generator->method != point->method)
        return 0;
    if (!EcPointCopy(group->generator, point))
        return 0;
    // An absent order or cofactor is stored as 0, which the getters later report as failure.
    if (order != nullptr ? !BigNumCopy(&group->order, order) : !BigNumSetWord(&group->order, 0))
        return 0;
    return cofactor != nullptr ? BigNumCopy(&group->cofactor, cofactor) != nullptr : BigNumSetWord(&group->cofactor, 0);
}

int32_t EcGroupSetSeed(EcGroup* group, const unsigned char* seed, uint32_t length)
{
    // An absent seed or a zero length keeps any stored seed and returns 1, the same status a
    // stored one-byte seed gives.
    if (seed == nullptr || length == 0)
        return 1;
    if (length > sizeof group->seed)
        return 0;
    std::memcpy(group->seed, seed, length);
    group->seedLength = length;
    return int32_t(length);
}

int32_t EcGroupGetOrder(const EcGroup* group, BigNum* order)
{
    // A zero order gives 0 even though the copy succeeded.
    return BigNumCopy(order, &group->order) != nullptr && order->used != 0;
}

int32_t EcGroupGetCofactor(const EcGroup* group, BigNum* cofactor)
{
    return BigNumCopy(cofactor, &group->cofactor) != nullptr && cofactor->used != 0;
}

const EcPoint* EcGroupGetGenerator(const EcGroup* group) { return group->generator; }

void EcGroupSetCurveId(EcGroup* group, int32_t id) { group->curveId = id; }

int32_t EcGroupGetCurveId(const EcGroup* group) { return group->curveId; }

const EcMethod* EcGroupMethodOf(const EcGroup* group) { return group->method; }

int32_t EcMethodFieldType(const EcMethod* method) { return method->fieldType; }

int32_t EcGroupCompare(const EcGroup* a, const EcGroup* b)
{
    if (EcMethodFieldType(a->method) != EcMethodFieldType(b->method))
        return 1;
    // Equal non-zero ids settle equality at once. Ids of 0 or differing ids fall through to the
    // numbers, so a group built from p, a and b can still match a built-in one.
    if (a->curveId != 0 && a->curveId == b->curveId)
        return 0;
    if (BigNumCompare(&a->p, &b->p) != 0 || BigNumCompare(&a->a, &b->a) != 0 || BigNumCompare(&a->b, &b->b) != 0)
        return 1;
    // A -1 is passed on unchanged. Order and cofactor decide only once the generators match.
    const int32_t generators = GeneratorsDiffer(a, b);
    if (generators != 0)
        return generators;
    return BigNumCompare(&a->order, &b->order) != 0 || BigNumCompare(&a->cofactor, &b->cofactor) != 0;
}

} // namespace nuvsecurity
