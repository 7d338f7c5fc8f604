#pragma once

#include "security/BigNum.h"

#include <cstring>

// Helpers that the big-number files share and callers do not see.

namespace nuvsecurity {

// Drops leading zero limbs; zero is not negative.
inline void BigNumNormalise(BigNum* a)
{
    while (a->used > 0 && a->limbs[a->used - 1] == 0)
        --a->used;
    if (a->used == 0)
        a->negative = 0;
}

// A working number in an operation's frame: the value zero without clearing
// the limbs, which every operation writes before it reads them.
inline void BigNumInitLocal(BigNum* a)
{
    a->used = 0;
    a->capacity = BigNumMaxLimbs;
    a->negative = 0;
    a->flags = BigNumFlagInline;
}

inline void BigNumSetZero(BigNum* a)
{
    a->used = 0;
    a->negative = 0;
}

// The value of b into a, whose capacity is known to suffice.
inline void BigNumCopyValue(BigNum* a, const BigNum* b)
{
    if (a == b)
        return;
    if (b->used > 0)
        std::memcpy(a->limbs, b->limbs, sizeof(Limb) * b->used);
    a->used = b->used;
    a->negative = b->negative;
}

// r = a × b, by squaring when a and b are the same number.
inline int32_t BigNumMulOrSqr(BigNum* r, const BigNum* a, const BigNum* b)
{
    return a == b ? BigNumSqr(r, a) : BigNumMul(r, a, b);
}

} // namespace nuvsecurity
