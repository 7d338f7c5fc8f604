#include "security/Limbs.h"

namespace nuvsecurity {

namespace {

// Runs step over the limbs 0 .. n - 1, four per pass while four or more
// remain, passing the carry from each limb to the next.
template <class Step> [[gnu::always_inline]] inline Limb EachLimb(int32_t n, Step step)
{
    Limb carry = 0;
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        carry = step(i, carry);
        carry = step(i + 1, carry);
        carry = step(i + 2, carry);
        carry = step(i + 3, carry);
    }
    for (; i < n; ++i)
        carry = step(i, carry);
    return carry;
}

// low = the low limb of a × w + x + y; returns the high limb. The sum never
// overflows: (2^64 - 1)² + 2 × (2^64 - 1) = 2^128 - 1.
inline Limb MultiplyAdd(Limb a, Limb w, Limb x, Limb y, Limb& low)
{
    const WideLimb product = WideLimb(a) * w;
    Limb sumLow = Limb(product);
    Limb sumHigh = Limb(product >> 64);
    sumLow += x;
    sumHigh += sumLow < x;
    sumLow += y;
    sumHigh += sumLow < y;
    low = sumLow;
    return sumHigh;
}

// The three-limb column accumulator (c0, c1, c2) of the product-scanning
// products.
struct Column {
    Limb c0 = 0;
    Limb c1 = 0;
    Limb c2 = 0;

    void Add(WideLimb product)
    {
        const WideLimb low = ((WideLimb(c1) << 64) | c0) + product;
        c2 += low < product;
        c0 = Limb(low);
        c1 = Limb(low >> 64);
    }
    // The finished column's limb; the accumulator moves down one limb.
    Limb Next()
    {
        const Limb out = c0;
        c0 = c1;
        c1 = c2;
        c2 = 0;
        return out;
    }
};

// The loops have constant bounds and are unrolled into straight-line code.
template <int N> void CombaMul(Limb* r, const Limb* a, const Limb* b)
{
    Column column;
#pragma GCC unroll 16
    for (int k = 0; k < 2 * N - 1; ++k) {
#pragma GCC unroll 8
        for (int i = k < N ? 0 : k - N + 1; i <= (k < N ? k : N - 1); ++i)
            column.Add(WideLimb(a[i]) * b[k - i]);
        r[k] = column.Next();
    }
    r[2 * N - 1] = column.c0;
}

template <int N> void CombaSquare(Limb* r, const Limb* a)
{
    Column column;
#pragma GCC unroll 16
    for (int k = 0; k < 2 * N - 1; ++k) {
#pragma GCC unroll 8
        for (int i = k < N ? 0 : k - N + 1; 2 * i < k; ++i) {
            const WideLimb product = WideLimb(a[i]) * a[k - i];
            column.Add(product);
            column.Add(product);
        }
        if (k % 2 == 0)
            column.Add(WideLimb(a[k / 2]) * a[k / 2]);
        r[k] = column.Next();
    }
    r[2 * N - 1] = column.c0;
}

} // namespace

Limb LimbsAdd(Limb* r, const Limb* a, const Limb* b, int32_t n)
{
    return EachLimb(n, [&](int32_t i, Limb carry) {
        const WideLimb sum = WideLimb(a[i]) + b[i] + carry;
        r[i] = Limb(sum);
        return Limb(sum >> 64);
    });
}

Limb LimbsSub(Limb* r, const Limb* a, const Limb* b, int32_t n)
{
    return EachLimb(n, [&](int32_t i, Limb borrow) {
        const WideLimb difference = WideLimb(a[i]) - b[i] - borrow;
        r[i] = Limb(difference);
        return Limb(difference >> 64) & 1;
    });
}

Limb LimbsMulWord(Limb* r, const Limb* a, int32_t n, Limb w)
{
    return EachLimb(n, [&](int32_t i, Limb carry) { return MultiplyAdd(a[i], w, carry, 0, r[i]); });
}

Limb LimbsMulAdd(Limb* r, const Limb* a, int32_t n, Limb w)
{
    return EachLimb(n, [&](int32_t i, Limb carry) { return MultiplyAdd(a[i], w, carry, r[i], r[i]); });
}

void LimbsSquareEach(Limb* r, const Limb* a, int32_t n)
{
    EachLimb(n, [&](int32_t i, Limb) {
        const WideLimb square = WideLimb(a[i]) * a[i];
        r[2 * i] = Limb(square);
        r[2 * i + 1] = Limb(square >> 64);
        return Limb(0);
    });
}

void LimbsMul8x8(Limb r[16], const Limb a[8], const Limb b[8]) { CombaMul<8>(r, a, b); }
void LimbsMul4x4(Limb r[8], const Limb a[4], const Limb b[4]) { CombaMul<4>(r, a, b); }
void LimbsSquare8(Limb r[16], const Limb a[8]) { CombaSquare<8>(r, a); }
void LimbsSquare4(Limb r[8], const Limb a[4]) { CombaSquare<4>(r, a); }

void LimbsMulNormal(Limb* r, const Limb* a, int32_t na, const Limb* b, int32_t nb)
{
    // Rows of the longer operand, one per limb of the shorter.
    if (na < nb) {
        const Limb* longer = b;
        b = a;
        a = longer;
        const int32_t count = nb;
        nb = na;
        na = count;
    }
    if (nb <= 0) {
        for (int32_t i = 0; i < na; ++i)
            r[i] = 0;
        return;
    }
    r[na] = LimbsMulWord(r, a, na, b[0]);
    for (int32_t j = 1; j < nb; ++j)
        r[na + j] = LimbsMulAdd(r + j, a, na, b[j]);
}

void LimbsSquareNormal(Limb* r, const Limb* a, int32_t n, Limb* scratch)
{
    if (n <= 0)
        return;
    // The products a[i] × a[j] with i < j, once each: row i starts at limb
    // 2i + 1 and its carry is the row's new top limb n + i.
    r[0] = 0;
    r[2 * n - 1] = 0;
    if (n > 1)
        r[n] = LimbsMulWord(r + 1, a + 1, n - 1, a[0]);
    for (int32_t i = 1; i + 1 < n; ++i)
        r[n + i] = LimbsMulAdd(r + 2 * i + 1, a + i + 1, n - i - 1, a[i]);
    // Twice that, plus the squares on the diagonal.
    LimbsAdd(r, r, r, 2 * n);
    LimbsSquareEach(scratch, a, n);
    LimbsAdd(r, r, scratch, 2 * n);
}

Limb LimbsDivide2by1(Limb h, Limb l, Limb d)
{
    if (d == 0)
        return ~Limb(0);
    if (h >= d)
        h -= d;
    return Limb(((WideLimb(h) << 64) | l) / d);
}

} // namespace nuvsecurity
