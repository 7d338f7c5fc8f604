#include "security/NistPrimes.h"

#include "security/BigNumInternal.h"
#include "security/ConstTimeSelect.h"

#include <initializer_list>
#include <iterator>

namespace nuvsecurity {

namespace {

constexpr BigNum MakeConstant(std::initializer_list<Limb> limbs)
{
    BigNum number{};
    number.capacity = BigNumMaxLimbs;
    number.flags = BigNumFlagInline;
    for (const Limb limb : limbs)
        number.limbs[number.used++] = limb;
    return number;
}

constexpr BigNum SquareOf(const BigNum& p)
{
    BigNum square = MakeConstant({});
    for (int32_t i = 0; i < p.used; ++i) {
        Limb carry = 0;
        for (int32_t j = 0; j < p.used; ++j) {
            const WideLimb sum = WideLimb(p.limbs[i]) * p.limbs[j] + square.limbs[i + j] + carry;
            square.limbs[i + j] = Limb(sum);
            carry = Limb(sum >> 64);
        }
        square.limbs[i + p.used] = carry;
    }
    square.used = 2 * p.used;
    while (square.limbs[square.used - 1] == 0)
        --square.used;
    return square;
}

// The limb above each truncated multiple, which the correction needs too.
struct Field {
    NistField tables;
    Limb multipleAbove[NistMaxMultiples + 1];
};

constexpr Field MakeField(std::initializer_list<Limb> limbs, int32_t multipleCount)
{
    Field field{};
    field.tables.prime = MakeConstant(limbs);
    field.tables.square = SquareOf(field.tables.prime);
    field.tables.multipleCount = multipleCount;
    const BigNum& p = field.tables.prime;
    for (int32_t j = 1; j <= multipleCount; ++j) {
        Limb carry = 0;
        for (int32_t i = 0; i < p.used; ++i) {
            const WideLimb product = WideLimb(p.limbs[i]) * Limb(j) + carry;
            field.tables.multiples[j][i] = Limb(product);
            carry = Limb(product >> 64);
        }
        field.multipleAbove[j] = carry;
    }
    return field;
}

constexpr Limb kOnes = ~Limb(0);
constexpr Field kP192 = MakeField({kOnes, 0xFFFFFFFFFFFFFFFE, kOnes}, 3);
constexpr Field kP224 = MakeField({1, 0xFFFFFFFF00000000, kOnes, 0x00000000FFFFFFFF}, 2);
constexpr Field kP256 = MakeField({kOnes, 0x00000000FFFFFFFF, 0, 0xFFFFFFFF00000001}, 5);
constexpr Field kP384 =
    MakeField({0x00000000FFFFFFFF, 0xFFFFFFFF00000000, 0xFFFFFFFFFFFFFFFE, kOnes, kOnes, kOnes}, 5);
constexpr Field kP521 = MakeField({kOnes, kOnes, kOnes, kOnes, kOnes, kOnes, kOnes, kOnes, 0x1FF}, 0);

// One term of a fold: the 32-bit words of a that make up a k-limb number,
// least significant first (Z for a zero word), added or subtracted. a has at
// most 24 words (2k limbs for P-384).
constexpr int Z = 24;
struct FoldTerm {
    int sign;
    int words[12];
};

// The published formulas (FIPS 186, fast reduction modulo the generalized
// Mersenne primes) over the 32-bit words c0 .. c(2k-1) of a; a term taken
// twice is listed twice.
constexpr FoldTerm kTerms192[] = {
    {1, {0, 1, 2, 3, 4, 5}},
    {1, {6, 7, 6, 7, Z, Z}},
    {1, {Z, Z, 8, 9, 8, 9}},
    {1, {10, 11, 10, 11, 10, 11}},
};
constexpr FoldTerm kTerms224[] = {
    {1, {0, 1, 2, 3, 4, 5, 6, Z}},          {1, {Z, Z, Z, 7, 8, 9, 10, Z}},
    {1, {Z, Z, Z, 11, 12, 13, Z, Z}},   {-1, {7, 8, 9, 10, 11, 12, 13, Z}},
    {-1, {11, 12, 13, Z, Z, Z, Z, Z}},
};
constexpr FoldTerm kTerms256[] = {
    {1, {0, 1, 2, 3, 4, 5, 6, 7}},        {1, {Z, Z, Z, 11, 12, 13, 14, 15}},
    {1, {Z, Z, Z, 11, 12, 13, 14, 15}}, {1, {Z, Z, Z, 12, 13, 14, 15, Z}},
    {1, {Z, Z, Z, 12, 13, 14, 15, Z}}, {1, {8, 9, 10, Z, Z, Z, 14, 15}},
    {1, {9, 10, 11, 13, 14, 15, 13, 8}},   {-1, {11, 12, 13, Z, Z, Z, 8, 10}},
    {-1, {12, 13, 14, 15, Z, Z, 9, 11}}, {-1, {13, 14, 15, 8, 9, 10, Z, 12}},
    {-1, {14, 15, Z, 9, 10, 11, Z, 13}},
};
constexpr FoldTerm kTerms384[] = {
    {1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    {1, {Z, Z, Z, Z, 21, 22, 23, Z, Z, Z, Z, Z}},
    {1, {Z, Z, Z, Z, 21, 22, 23, Z, Z, Z, Z, Z}},
    {1, {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}},
    {1, {21, 22, 23, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
    {1, {Z, 23, Z, 20, 12, 13, 14, 15, 16, 17, 18, 19}},
    {1, {Z, Z, Z, Z, 20, 21, 22, 23, Z, Z, Z, Z}},
    {1, {20, Z, Z, 21, 22, 23, Z, Z, Z, Z, Z, Z}},
    {-1, {23, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}},
    {-1, {Z, 20, 21, 22, 23, Z, Z, Z, Z, Z, Z, Z}},
    {-1, {Z, Z, Z, 23, 23, Z, Z, Z, Z, Z, Z, Z}},
};

// The terms as one coefficient per (result word, word of a), so that the
// fold is a fixed sum with the zero coefficients dropped at compile time.
template <int32_t k> struct FoldMatrix {
    int8_t coefficient[2 * k][4 * k];
};

template <int32_t k, size_t Count> constexpr FoldMatrix<k> MatrixOf(const FoldTerm (&terms)[Count])
{
    FoldMatrix<k> matrix{};
    for (const FoldTerm& term : terms) {
        for (int32_t i = 0; i < 2 * k; ++i) {
            if (term.words[i] != Z)
                matrix.coefficient[i][term.words[i]] += int8_t(term.sign);
        }
    }
    return matrix;
}

constexpr FoldMatrix<3> kFold192 = MatrixOf<3>(kTerms192);
constexpr FoldMatrix<4> kFold224 = MatrixOf<4>(kTerms224);
constexpr FoldMatrix<4> kFold256 = MatrixOf<4>(kTerms256);
constexpr FoldMatrix<6> kFold384 = MatrixOf<6>(kTerms384);

// v (k + 1 limbs, two's complement) = the signed sum of the terms: summed
// word by word, then one pass of carries. Constant time; the loops have
// constant bounds and unroll into straight-line sums.
template <int32_t k, const auto& matrix> void FoldWords(Limb* v, const Limb* a)
{
    uint32_t words[4 * k];
#pragma GCC unroll 12
    for (int32_t i = 0; i < 2 * k; ++i) {
        words[2 * i] = uint32_t(a[i]);
        words[2 * i + 1] = uint32_t(a[i] >> 32);
    }
    int64_t sums[2 * k];
#pragma GCC unroll 12
    for (int32_t i = 0; i < 2 * k; ++i) {
        int64_t sum = 0;
#pragma GCC unroll 24
        for (int32_t w = 0; w < 4 * k; ++w)
            sum += matrix.coefficient[i][w] * int64_t(words[w]);
        sums[i] = sum;
    }
    int64_t carry = 0;
#pragma GCC unroll 6
    for (int32_t i = 0; i < k; ++i) {
        const int64_t low = sums[2 * i] + carry;
        const int64_t high = sums[2 * i + 1] + (low >> 32);
        carry = high >> 32;
        v[i] = Limb(uint32_t(low)) | (Limb(uint32_t(high)) << 32);
    }
    v[k] = Limb(carry);
}

void Fold192(Limb* v, const Limb* a) { FoldWords<3, kFold192>(v, a); }
void Fold224(Limb* v, const Limb* a) { FoldWords<4, kFold224>(v, a); }
void Fold256(Limb* v, const Limb* a) { FoldWords<4, kFold256>(v, a); }
void Fold384(Limb* v, const Limb* a) { FoldWords<6, kFold384>(v, a); }

// 2^521 = 1 (mod p): v = the low 521 bits plus a >> 521.
void Fold521(Limb* v, const Limb* a)
{
    Limb high[9];
    for (int32_t i = 0; i < 9; ++i)
        high[i] = (a[8 + i] >> 9) | (a[9 + i] << 55);
    Limb low[9];
    for (int32_t i = 0; i < 9; ++i)
        low[i] = a[i];
    low[8] &= 0x1FF;
    v[9] = LimbsAdd(v, low, high, 9);
}

// Fixed-length forms of the limb primitives over n limbs, unrolled into the
// corrections below. Constant time, as LimbsAdd, LimbsSub and
// LimbsSelectByMask are.
template <int32_t n> [[gnu::always_inline]] inline Limb AddFixed(Limb* r, const Limb* a, const Limb* b)
{
    Limb carry = 0;
#pragma GCC unroll 10
    for (int32_t i = 0; i < n; ++i) {
        const WideLimb sum = WideLimb(a[i]) + b[i] + carry;
        r[i] = Limb(sum);
        carry = Limb(sum >> 64);
    }
    return carry;
}

template <int32_t n> [[gnu::always_inline]] inline Limb SubFixed(Limb* r, const Limb* a, const Limb* b)
{
    Limb borrow = 0;
#pragma GCC unroll 10
    for (int32_t i = 0; i < n; ++i) {
        const WideLimb difference = WideLimb(a[i]) - b[i] - borrow;
        r[i] = Limb(difference);
        borrow = Limb(difference >> 64) & 1;
    }
    return borrow;
}

template <int32_t n> [[gnu::always_inline]] inline void SelectFixed(Limb* r, const Limb* a, const Limb* b, Limb mask)
{
    mask = ValueBarrier(mask);
#pragma GCC unroll 10
    for (int32_t i = 0; i < n; ++i)
        r[i] = (a[i] & mask) | (b[i] & ~mask);
}

// v -= cy × p, where cy = floor(v / 2^unitBits) is what the fold left above
// the prime's length: v then lies in (-p, 2p). Constant time: the multiple is
// fetched by mask from every row, and both the sum and the difference are
// formed.
template <int32_t k, const Field& field, int32_t unitBits> [[gnu::always_inline]] inline void TakeOffMultiple(Limb* v)
{
    constexpr int32_t limb = unitBits / 64;
    constexpr int32_t bit = unitBits % 64;
    Limb cy = v[limb];
    if constexpr (bit != 0)
        cy = (v[limb + 1] << (64 - bit)) | (v[limb] >> bit);
    const Limb negative = cy >> 63;
    const Limb magnitude = (cy ^ (Limb(0) - negative)) + negative;
    Limb multiple[k + 1] = {};
#pragma GCC unroll 6
    for (int32_t j = 0; j <= field.tables.multipleCount; ++j) {
        const Limb mask = LimbEqualMask(uint32_t(j), uint32_t(magnitude));
#pragma GCC unroll 10
        for (int32_t i = 0; i < k; ++i)
            multiple[i] |= field.tables.multiples[j][i] & mask;
        multiple[k] |= field.multipleAbove[j] & mask;
    }
    Limb sum[k + 1];
    AddFixed<k + 1>(sum, v, multiple);
    SubFixed<k + 1>(v, v, multiple);
    SelectFixed<k + 1>(v, sum, v, LimbMask(negative));
}

// v (k + 1 limbs) in (-p, 2p) into [0, p). Constant time: v - p and v + p are
// both formed, and the result is chosen by mask.
template <int32_t k> [[gnu::always_inline]] inline void FinalCorrection(Limb* v, const BigNum& p)
{
    Limb prime[k + 1];
    for (int32_t i = 0; i < k; ++i)
        prime[i] = p.limbs[i];
    prime[k] = 0;
    Limb less[k + 1];
    Limb more[k + 1];
    const Limb negative = v[k] >> 63;
    const Limb borrow = SubFixed<k + 1>(less, v, prime);
    AddFixed<k + 1>(more, v, prime);
    SelectFixed<k + 1>(v, less, v, LimbMask(borrow ^ 1));
    SelectFixed<k + 1>(v, more, v, LimbMask(negative));
}

// r (k limbs) = a (2k limbs, below p²) mod p: the fold, then the
// constant-time corrections.
template <int32_t k, const Field& field, int32_t unitBits, void (*fold)(Limb*, const Limb*)>
void ReduceWide(Limb* r, const Limb* a)
{
    Limb v[k + 1];
    fold(v, a);
    if constexpr (field.tables.multipleCount > 0)
        TakeOffMultiple<k, field, unitBits>(v);
    FinalCorrection<k>(v, field.tables.prime);
    for (int32_t i = 0; i < k; ++i)
        r[i] = v[i];
}

// k is the prime's limb count.
template <int32_t k, const Field& field, void (*reduceWide)(Limb*, const Limb*)>
int32_t NistReduce(BigNum* r, const BigNum* a)
{
    const BigNum& p = field.tables.prime;
    if (a->negative || BigNumUCompare(a, &field.tables.square) >= 0)
        return BigNumNonNegMod(r, a, &p);
    const int32_t order = BigNumUCompare(a, &p);
    if (order == 0) {
        BigNumSetZero(r);
        return 1;
    }
    if (order < 0)
        return BigNumCopy(r, a) != nullptr;

    Limb wide[2 * NistMaxLimbs] = {};
    for (int32_t i = 0; i < a->used; ++i)
        wide[i] = a->limbs[i];
    reduceWide(r->limbs, wide);
    r->used = k;
    r->negative = 0;
    BigNumNormalise(r);
    return 1;
}

} // namespace

const BigNum* NistPrime192() { return &kP192.tables.prime; }
const BigNum* NistPrime224() { return &kP224.tables.prime; }
const BigNum* NistPrime256() { return &kP256.tables.prime; }
const BigNum* NistPrime384() { return &kP384.tables.prime; }
const BigNum* NistPrime521() { return &kP521.tables.prime; }

void NistReduceWide192(Limb* r, const Limb* a) { ReduceWide<3, kP192, 192, Fold192>(r, a); }
void NistReduceWide224(Limb* r, const Limb* a) { ReduceWide<4, kP224, 224, Fold224>(r, a); }
void NistReduceWide256(Limb* r, const Limb* a) { ReduceWide<4, kP256, 256, Fold256>(r, a); }
void NistReduceWide384(Limb* r, const Limb* a) { ReduceWide<6, kP384, 384, Fold384>(r, a); }
void NistReduceWide521(Limb* r, const Limb* a) { ReduceWide<9, kP521, 521, Fold521>(r, a); }

int32_t NistMod192(BigNum* r, const BigNum* a, const BigNum*) { return NistReduce<3, kP192, NistReduceWide192>(r, a); }
int32_t NistMod224(BigNum* r, const BigNum* a, const BigNum*) { return NistReduce<4, kP224, NistReduceWide224>(r, a); }
int32_t NistMod256(BigNum* r, const BigNum* a, const BigNum*) { return NistReduce<4, kP256, NistReduceWide256>(r, a); }
int32_t NistMod384(BigNum* r, const BigNum* a, const BigNum*) { return NistReduce<6, kP384, NistReduceWide384>(r, a); }
int32_t NistMod521(BigNum* r, const BigNum* a, const BigNum*) { return NistReduce<9, kP521, NistReduceWide521>(r, a); }

const NistField* NistFieldByBits(int32_t bits)
{
    for (const Field* field : {&kP192, &kP224, &kP256, &kP384, &kP521}) {
        if (BigNumNumBits(&field->tables.prime) == bits)
            return &field->tables;
    }
    return nullptr;
}

} // namespace nuvsecurity
