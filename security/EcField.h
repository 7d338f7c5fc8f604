#pragma once

#include "security/BigNumInternal.h"
#include "security/EcGroup.h"

// Arithmetic modulo a group's p for the point formulas: products through the
// method's field entries, sums and differences of values already in [0, p)
// by the quick modular forms. Each is true on success.

namespace nuvsecurity {

inline bool FieldMul(const EcGroup* group, BigNum* r, const BigNum* a, const BigNum* b)
{
    return group->method->fieldMul(group, r, a, b) != 0;
}

inline bool FieldSqr(const EcGroup* group, BigNum* r, const BigNum* a)
{
    return group->method->fieldSqr(group, r, a) != 0;
}

inline bool FieldAdd(const EcGroup* group, BigNum* r, const BigNum* a, const BigNum* b)
{
    return BigNumModAddQuick(r, a, b, &group->p) != 0;
}

inline bool FieldSub(const EcGroup* group, BigNum* r, const BigNum* a, const BigNum* b)
{
    return BigNumModSubQuick(r, a, b, &group->p) != 0;
}

// r = 2a, and r = a × 2^n.
inline bool FieldDouble(const EcGroup* group, BigNum* r, const BigNum* a)
{
    return BigNumModLShift1Quick(r, a, &group->p) != 0;
}

inline bool FieldShift(const EcGroup* group, BigNum* r, const BigNum* a, int32_t n)
{
    return BigNumModLShiftQuick(r, a, n, &group->p) != 0;
}

inline bool IsOne(const BigNum* a) { return a->used == 1 && a->limbs[0] == 1 && !a->negative; }

// Working numbers of a point formula, in the caller's frame.
template <int Count> struct FieldTemporaries {
    BigNum n[Count];
    FieldTemporaries()
    {
        for (BigNum& number : n)
            BigNumInitLocal(&number);
    }
};

} // namespace nuvsecurity
