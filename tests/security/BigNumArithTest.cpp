// Signed and magnitude addition and subtraction, the limb primitives and the
// fixed-size products, and the refusal of results beyond a number's
// capacity.

#include "BigNumTestSupport.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using namespace nuvsecurity;
using sectest::Mpz;
using sectest::Number;
using sectest::SameValue;

using sectest::kAllOnes;

using BinaryOperation = int32_t (*)(BigNum*, const BigNum*, const BigNum*);

// op with r separate, r the same record as a, and r the same record as b.
void ExpectAllAliasings(BinaryOperation op, const Number& a, const Number& b, mpz_srcptr expected, const char* what)
{
    // Three runs of the same operation: into a fresh record, into a copy of a passed as both r and
    // a, and into a copy of b passed as both r and b. An operation that overwrites r before
    // reading the aliased operand fails here.
    Number separate;
    ASSERT_EQ(op(&separate, &a, &b), 1) << what;
    EXPECT_TRUE(SameValue(separate, expected)) << what << " into a separate record";
    Number asA = a;
    ASSERT_EQ(op(&asA, &asA, &b), 1) << what;
    EXPECT_TRUE(SameValue(asA, expected)) << what << " into a";
    Number asB = b;
    ASSERT_EQ(op(&asB, &a, &asB), 1) << what;
    EXPECT_TRUE(SameValue(asB, expected)) << what << " into b";
}

void ExpectAllAliasings(BinaryOperation op, const Number& a, const Number& b, const Number& expected,
                        const char* what)
{
    Mpz value;
    sectest::ToMpz(value, expected);
    ExpectAllAliasings(op, a, b, value, what);
}

TEST(BigNumArith, SignedCases)
{
    // 2^70 + 3 spans two limbs, since PowerOfTwo(k, d) stands for 2^k + d in the case labels
    // below. Its negation lets a + (-a) and its variants cancel across more than one limb.
    const Number big = Number::PowerOfTwo(70, 3);
    Number minusBig = big;
    BigNumSetNegative(&minusBig, 1);
    const struct {
        const char* what;
        BinaryOperation op;
        Number a, b, expected;
    } cases[] = {
        {"0 + 0", BigNumAdd, Number(), Number(), Number()},
        {"a + (-a)", BigNumAdd, big, minusBig, Number()},
        {"(-a) + a", BigNumAdd, minusBig, big, Number()},
        {"(-a) - (-a)", BigNumSub, minusBig, minusBig, Number()},
        {"a - a", BigNumSub, big, big, Number()},
        {"5 - 7", BigNumSub, Number::Of(5), Number::Of(7), Number::Of(-2)},
        {"-3 + 5", BigNumAdd, Number::Of(-3), Number::Of(5), Number::Of(2)},
        {"3 + (-5)", BigNumAdd, Number::Of(3), Number::Of(-5), Number::Of(-2)},
        {"-3 - 5", BigNumSub, Number::Of(-3), Number::Of(5), Number::Of(-8)},
        {"3 - (-5)", BigNumSub, Number::Of(3), Number::Of(-5), Number::Of(8)},
        {"-3 - (-5)", BigNumSub, Number::Of(-3), Number::Of(-5), Number::Of(2)},
        {"-5 - (-3)", BigNumSub, Number::Of(-5), Number::Of(-3), Number::Of(-2)},
        {"(2^(64*131) - 1) + 1", BigNumAdd, Number::PowerOfTwo(64 * 131, -1), Number::Of(1),
         Number::PowerOfTwo(64 * 131)},
        {"|2^128| - |1|", BigNumSubUnsigned, Number::PowerOfTwo(128), Number::Of(-1), Number::PowerOfTwo(128, -1)},
        {"|2^128 + 5| - |2^128|", BigNumSubUnsigned, Number::PowerOfTwo(128, 5), Number::PowerOfTwo(128),
         Number::Of(5)},
        {"|-2^64| + |-1|", BigNumAddUnsigned, Number::PowerOfTwo(64, -1), Number::Of(-1), Number::PowerOfTwo(64)},
    };
    for (const auto& c : cases)
        ExpectAllAliasings(c.op, c.a, c.b, c.expected, c.what);

    // The layouts the cases above promise.
    Number r;
    // cases[5] is 5 - 7: the result is kept as magnitude 2 in one limb with the negative flag set,
    // not as a two's-complement word.
    ASSERT_EQ(BigNumSub(&r, &cases[5].a, &cases[5].b), 1);
    EXPECT_EQ(r.used, 1);
    EXPECT_EQ(r.negative, 1);
    EXPECT_EQ(r.limbs[0], 2u);
    // cases[12] is (2^8384 - 1) + 1: the carry runs through 131 all-ones limbs into a 132nd limb,
    // so limb 131 is 1 and every limb below it is 0.
    ASSERT_EQ(BigNumAdd(&r, &cases[12].a, &cases[12].b), 1);
    EXPECT_EQ(r.used, 132);
    EXPECT_EQ(r.limbs[131], 1u);
    for (int i = 0; i < 131; ++i)
        ASSERT_EQ(r.limbs[i], 0u) << i;
    // cases[13] ignores the signs: |2^128| - |-1| is 2^128 - 1, and used falls from 3 to 2 because
    // the top limb became zero.
    ASSERT_EQ(BigNumSubUnsigned(&r, &cases[13].a, &cases[13].b), 1);
    EXPECT_EQ(r.used, 2);
    EXPECT_EQ(r.limbs[0], kAllOnes);
    EXPECT_EQ(r.limbs[1], kAllOnes);
}

TEST(BigNumArith, SubUnsignedRefusesASmallerMinuendAndKeepsTheResult)
{
    const Number cases[][2] = {{Number::Of(5), Number::Of(7)}, {Number::Of(5), Number::PowerOfTwo(64)}};
    for (const auto& c : cases) {
        // 2^200 + 12345 uses four limbs, so limb 50 lies beyond used. The byte comparison of the
        // whole record checks that a refused subtraction writes nothing anywhere in it.
        Number r = Number::PowerOfTwo(200, 12345);
        r.limbs[50] = 0x5A5A; // beyond used: must stay as well
        const Number before = r;
        EXPECT_EQ(BigNumSubUnsigned(&r, &c[0], &c[1]), 0);
        EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
    }
}

TEST(BigNumArith, RandomSignedPairsAgreeWithGmp)
{
    // A fixed seed makes every run draw the same operands. Lengths of 0 to 131 limbs keep each sum
    // or difference within 132 limbs.
    sectest::SeededRandom random(105);
    for (int round = 0; round < sectest::FuzzRounds(10000); ++round) {
        const Number a = sectest::RandomNumber(random, int32_t(random.Below(132)), true);
        const Number b = sectest::RandomNumber(random, int32_t(random.Below(132)), true);
        Mpz ma, mb, sum, difference;
        sectest::ToMpz(ma, a);
        sectest::ToMpz(mb, b);
        mpz_add(sum, ma, mb);
        mpz_sub(difference, ma, mb);
        ExpectAllAliasings(BigNumAdd, a, b, sum, "a + b");
        ExpectAllAliasings(BigNumSub, a, b, difference, "a - b");
        if (HasFailure())
            FAIL() << "round " << round;
    }
}

// The limb-array primitives under one signature, for the count checks.
struct Primitive {
    const char* name;
    Limb (*run)(Limb* r, const Limb* a, const Limb* b, int32_t n);
    // Result limbs written per unit of count: n for the add, subtract and word products, and 2n
    // for squaring each limb. It places the canary just past the last result limb.
    int32_t resultLimbsPerCount;
};

const Primitive kPrimitives[] = {
    {"LimbsAdd", LimbsAdd, 1},
    {"LimbsSub", LimbsSub, 1},
    {"LimbsMulWord", [](Limb* r, const Limb* a, const Limb* b, int32_t n) { return LimbsMulWord(r, a, n, b[0]); }, 1},
    {"LimbsMulAdd", [](Limb* r, const Limb* a, const Limb* b, int32_t n) { return LimbsMulAdd(r, a, n, b[0]); }, 1},
    {"LimbsSquareEach",
     [](Limb* r, const Limb* a, const Limb*, int32_t n) {
         LimbsSquareEach(r, a, n);
         return Limb(0);
     },
     2},
};

TEST(Limbs, FixedCases)
{
    Limb ones[8], r[16];
    std::fill(std::begin(ones), std::end(ones), kAllOnes);

    // Doubling five all-ones limbs gives 2^321 - 2: the low limb is all ones minus 1, the four
    // above are all ones, and the carry out is 1.
    EXPECT_EQ(LimbsAdd(r, ones, ones, 5), 1u);
    EXPECT_EQ(r[0], kAllOnes - 1);
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(r[i], kAllOnes) << i;

    // Limbs are least significant first: 5*2^64 minus (5*2^64 + 1) is -1, which wraps to two
    // all-ones limbs with a borrow of 1.
    const Limb minuend[2] = {0, 5}, subtrahend[2] = {1, 5};
    EXPECT_EQ(LimbsSub(r, minuend, subtrahend, 2), 1u);
    EXPECT_EQ(r[0], kAllOnes);
    EXPECT_EQ(r[1], kAllOnes);

    // With r = 2^384 - 1 already in place, r + (2^384 - 1)(2^64 - 1) = 2^448 - 2^64. Limb 0 is 0,
    // limbs 1 to 5 are all ones, and the all-ones limb 6 comes back as the carry.
    std::fill(r, r + 6, kAllOnes);
    EXPECT_EQ(LimbsMulAdd(r, ones, 6, kAllOnes), kAllOnes);
    EXPECT_EQ(r[0], 0u);
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(r[i], kAllOnes) << i;

    // (2^512 - 1)^2 = 2^1024 - 2^513 + 1: limb 0 is 1, limbs 1 to 7 are 0, limb 8 is all ones
    // minus 1, and limbs 9 to 15 are all ones.
    LimbsMul8x8(r, ones, ones);
    EXPECT_EQ(r[0], 1u);
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(r[i], 0u) << i;
    EXPECT_EQ(r[8], kAllOnes - 1);
    for (int i = 9; i < 16; ++i)
        EXPECT_EQ(r[i], kAllOnes) << i;
}

TEST(Limbs, CountsWriteNothingBeyondThemselves)
{
    const Limb a[8] = {kAllOnes, 3, kAllOnes, 7, kAllOnes, 11, kAllOnes, 13}, b[8] = {kAllOnes, kAllOnes, 9, kAllOnes, 2, kAllOnes, 1, 5};
    constexpr Limb kCanary = 0xC0FFEE;
    for (const Primitive& primitive : kPrimitives) {
        for (int32_t n : {-1, 0}) {
            Limb r[16];
            std::fill(std::begin(r), std::end(r), kCanary);
            EXPECT_EQ(primitive.run(r, a, b, n), 0u) << primitive.name << " count " << n;
            EXPECT_EQ(std::count(std::begin(r), std::end(r), kCanary), 16) << primitive.name << " count " << n;
        }
        for (int32_t n = 1; n <= 7; ++n) {
            Limb r[17];
            // All ones fill r because LimbsMulAdd also reads r as its accumulator. Only the limb
            // just past the result holds the canary.
            std::fill(std::begin(r), std::end(r), kAllOnes);
            r[primitive.resultLimbsPerCount * n] = kCanary;
            primitive.run(r, a, b, n);
            EXPECT_EQ(r[primitive.resultLimbsPerCount * n], kCanary) << primitive.name << " count " << n;
        }
    }
}

// a (n limbs) as a GMP number.
void LoadLimbs(Mpz& out, const Limb* a, int32_t n) { mpz_import(out, size_t(n), -1, sizeof(Limb), 0, 0, a); }

void RandomLimbs(sectest::SeededRandom& random, Limb* out, int32_t n)
{
    const Number number = sectest::RandomNumber(random, n, false);
    for (int32_t i = 0; i < n; ++i)
        out[i] = i < number.used ? number.limbs[i] : 0;
}

TEST(Limbs, ProductsAgreeWithGmp)
{
    sectest::SeededRandom random(205);
    for (int round = 0; round < sectest::FuzzRounds(10000); ++round) {
        Limb a[66] = {}, b[66] = {}, product[132], square[132], scratch[132];
        // Each operand has 1 to 66 limbs, so a product or square needs at most 132 limbs, the size
        // of the result and scratch arrays.
        const int32_t na = 1 + int32_t(random.Below(66)), nb = 1 + int32_t(random.Below(66));
        RandomLimbs(random, a, na);
        RandomLimbs(random, b, nb);
        Mpz ma, mb, expected, actual;
        LoadLimbs(ma, a, na);
        LoadLimbs(mb, b, nb);

        LimbsMulNormal(product, a, na, b, nb);
        mpz_mul(expected, ma, mb);
        LoadLimbs(actual, product, na + nb);
        ASSERT_EQ(mpz_cmp(actual, expected), 0) << "LimbsMulNormal " << na << " x " << nb << " round " << round;

        LimbsSquareNormal(square, a, na, scratch);
        mpz_mul(expected, ma, ma);
        LoadLimbs(actual, square, 2 * na);
        ASSERT_EQ(mpz_cmp(actual, expected), 0) << "LimbsSquareNormal " << na << " round " << round;

        // The fixed sizes on the low limbs, top limbs zero as often as not.
        for (const int32_t size : {4, 8}) {
            // a and b start zeroed, so limbs past na or nb read as 0. The 4- and 8-limb forms
            // therefore see zero top limbs whenever the random length was shorter.
            LoadLimbs(ma, a, size);
            LoadLimbs(mb, b, size);
            (size == 8 ? LimbsMul8x8 : LimbsMul4x4)(product, a, b);
            (size == 8 ? LimbsSquare8 : LimbsSquare4)(square, a);
            Limb viaProduct[16];
            (size == 8 ? LimbsMul8x8 : LimbsMul4x4)(viaProduct, a, a);
            // The fixed-size square must match the fixed-size product of a with itself limb for
            // limb. The product form is itself checked against GMP just below.
            ASSERT_EQ(std::memcmp(square, viaProduct, sizeof(Limb) * 2 * size), 0)
                << "square of " << size << " round " << round;
            mpz_mul(expected, ma, mb);
            LoadLimbs(actual, product, 2 * size);
            ASSERT_EQ(mpz_cmp(actual, expected), 0) << size << " x " << size << " round " << round;
        }
    }
}

TEST(BigNumArith, ResultsBeyondCapacityAreRefusedUntouched)
{
    // 2^8389 needs 132 limbs. These cases treat 132 limbs, that is 8448 bits or 1056 bytes, as the
    // most a record holds.
    const Number full = Number::PowerOfTwo(64 * 131 + 5);
    const Number minusOne = Number::Of(-1);
    // 2^4225 has 67 limbs, so its product with itself, 2^8450, would need 133.
    const Number wide67 = Number::PowerOfTwo(64 * 66 + 1);
    const Number one = Number::Of(1);
    const Number zero;
    unsigned char bytes[1057];
    std::fill(std::begin(bytes), std::end(bytes), 0xA5);

    const struct {
        const char* what;
        std::function<bool(BigNum*)> refused;
    } cases[] = {
        {"AddUnsigned of 132 limbs and 0", [&](BigNum* r) { return BigNumAddUnsigned(r, &full, &zero) == 0; }},
        {"132-limb positive minus -1", [&](BigNum* r) { return BigNumSub(r, &full, &minusOne) == 0; }},
        {"product of two 67-limb numbers", [&](BigNum* r) { return BigNumMul(r, &wide67, &wide67) == 0; }},
        {"square of a 67-limb number", [&](BigNum* r) { return BigNumSqr(r, &wide67) == 0; }},
        {"one limb shifted by 8384 bits", [&](BigNum* r) { return BigNumLShift(r, &one, 8384) == 0; }},
        {"1057 bytes", [&](BigNum* r) { return BigNumFromBytes(bytes, 1057, r) == nullptr; }},
        {"bit 8448", [&](BigNum* r) { return BigNumSetBit(r, 8448) == 0; }},
        {"bit -1", [&](BigNum* r) { return BigNumSetBit(r, -1) == 0; }},
        {"copy of 132 limbs into a smaller record",
         [&](BigNum* r) {
             r->capacity = 131;
             const bool refused = BigNumCopy(r, &full) == nullptr;
             // The capacity is put back before returning, so the byte comparison of the whole
             // record checks only what BigNumCopy did.
             r->capacity = BigNumMaxLimbs;
             return refused;
         }},
    };
    for (const auto& c : cases) {
        // 2^300 + 77 takes five limbs, and limb 100 is set beyond used, so a refusal that wrote to
        // unused limbs would also show.
        Number r = Number::PowerOfTwo(300, 77);
        r.limbs[100] = 0x5A5A;
        const Number before = r;
        EXPECT_TRUE(c.refused(&r)) << c.what;
        EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0) << c.what;
    }

    // The largest results that fit.
    Number r;
    // full + (-1) is 2^8389 - 1, still 132 limbs, and is accepted, although full + 0 as an
    // unsigned add and full - (-1) were refused above.
    ASSERT_EQ(BigNumAdd(&r, &full, &minusOne), 1);
    EXPECT_EQ(r.used, 132);
    // 8320 is 130 x 64, so the bit lands in limb 130 and used is 131. The shift by 8384, into limb
    // 131, was refused above.
    EXPECT_EQ(BigNumLShift(&r, &one, 8320), 1);
    EXPECT_EQ(r.used, 131);
    // 1056 bytes of 0xA5 fill exactly 132 limbs with a nonzero top byte, so used is 132.
    ASSERT_NE(BigNumFromBytes(bytes, 1056, &r), nullptr);
    EXPECT_EQ(r.used, 132);
    EXPECT_EQ(BigNumSetBit(&r, 8447), 1);
}

} // namespace
