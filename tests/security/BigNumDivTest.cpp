// Products, truncating division (both forms) and the small modular
// operations against GMP.

#include "BigNumTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

using namespace nuvsecurity;
using sectest::kAllOnes;
using sectest::Mpz;
using sectest::Number;
using sectest::SameValue;

// Operand pairs in the shapes that matter: random lengths up to 66 limbs,
// exactly 8 by 8 limbs, divisors whose bit length is a multiple of 64, and
// equal operands.
void RandomPair(sectest::SeededRandom& random, int round, Number& a, Number& b)
{
    // a has up to 66 limbs so that any product fits in 132. Case 0 replaces it with an exact
    // 8-limb number to pair with an 8-limb b.
    a = sectest::RandomNumber(random, int32_t(random.Below(67)), true);
    switch (round % 8) {
    case 0:
        a = sectest::RandomExact(random, 8);
        b = sectest::RandomExact(random, 8);
        break;
    // PowerOfTwo(k, -1) is 2^64 - 1 or 2^128 - 1: a divisor whose bit length is a whole number of
    // limbs.
    case 1: b = Number::PowerOfTwo(random.Below(2) == 0 ? 64 : 128, -1); break;
    case 2: b = a; break;
    default: b = sectest::RandomNumber(random, int32_t(random.Below(67)), true); break;
    }
    // b is negated half the time, so every shape also runs with a negative divisor.
    if (random.Below(2) == 0)
        BigNumSetNegative(&b, 1);
}

TEST(BigNumDiv, ProductsAndQuotientsAgreeWithGmp)
{
    sectest::SeededRandom random(106);
    Mpz ma, mb, expected, remainder;
    for (int round = 0; round < sectest::FuzzRounds(100000); ++round) {
        Number a, b;
        RandomPair(random, round, a, b);
        sectest::ToMpz(ma, a);
        sectest::ToMpz(mb, b);

        // The product into a separate record, into a, and into b in turn.
        mpz_mul(expected, ma, mb);
        // Way 0 writes the product into a fresh record, way 1 into a copy of a passed as both r
        // and a, and way 2 likewise for b.
        const int way = round % 3;
        Number product = way == 1 ? a : (way == 2 ? b : Number());
        ASSERT_EQ(BigNumMul(&product, way == 1 ? &product : &a, way == 2 ? &product : &b), 1);
        ASSERT_TRUE(SameValue(product, expected)) << "product in round " << round;
        Number square = a;
        ASSERT_EQ(BigNumSqr(&square, &square), 1);
        mpz_mul(expected, ma, ma);
        ASSERT_TRUE(SameValue(square, expected)) << "square in round " << round;

        // A zero divisor must be refused, here with no remainder record given, and the round then
        // skips division.
        if (b.used == 0) {
            Number q;
            EXPECT_EQ(BigNumDiv(&q, nullptr, &a, &b), 0);
            continue;
        }
        // GMP's tdiv truncates toward zero, so the remainder takes the dividend's sign, which is
        // what BigNumDiv must match.
        mpz_tdiv_qr(expected, remainder, ma, mb);
        // Both forms; the results may be the operands themselves.
        for (const bool marked : {false, true}) {
            Number num = a, div = b;
            (round % 2 == 0 ? num : div).flags |= marked ? BigNumFlagConstTime : 0;
            Number quotient, rest;
            ASSERT_EQ(BigNumDiv(&quotient, &rest, &num, &div), 1);
            ASSERT_TRUE(SameValue(quotient, expected)) << "quotient in round " << round << " marked " << marked;
            ASSERT_TRUE(SameValue(rest, remainder)) << "remainder in round " << round << " marked " << marked;
            // The quotient overwrites the dividend's record and the remainder the divisor's, while
            // both are still being read as inputs.
            ASSERT_EQ(BigNumDiv(&num, &div, &num, &div), 1);
            ASSERT_TRUE(SameValue(num, expected)) << "quotient into num in round " << round;
            ASSERT_TRUE(SameValue(div, remainder)) << "remainder into div in round " << round;
        }
    }
}

// Limbs near the digit boundaries (zero, one, the top bit, all ones and one
// less) make the quotient estimates saturate, overshoot by two before the
// second-limb test, and overshoot by one after it, which random limbs almost
// never do.
Number CornerNumber(sectest::SeededRandom& random, int32_t limbs)
{
    const Limb corners[] = {0, 1, Limb(1) << 63, kAllOnes, kAllOnes - 1, (Limb(1) << 63) - 1};
    Number n;
    for (int32_t i = 0; i < limbs; ++i)
        n.limbs[i] = random.Below(4) == 0 ? random.Next() : corners[random.Below(6)];
    // Zero top limbs are dropped so that used is normalised. A count with a zero top limb would be
    // refused, as FixedCases shows.
    for (n.used = limbs; n.used > 0 && n.limbs[n.used - 1] == 0;)
        --n.used;
    return n;
}

TEST(BigNumDiv, DigitCorrectionsAgreeWithGmp)
{
    sectest::SeededRandom random(1065);
    Mpz ma, mb, expected, remainder;
    for (int round = 0; round < sectest::FuzzRounds(100000); ++round) {
        // Dividends of 1 to 8 limbs over divisors of 1 to 5 keep quotients short, so most of each
        // division is spent on the digit estimates.
        const Number a = CornerNumber(random, 1 + int32_t(random.Below(8)));
        const Number b = CornerNumber(random, 1 + int32_t(random.Below(5)));
        // An all-zero draw trims to used 0, a zero divisor, and is skipped.
        if (b.used == 0)
            continue;
        sectest::ToMpz(ma, a);
        sectest::ToMpz(mb, b);
        mpz_tdiv_qr(expected, remainder, ma, mb);
        for (const bool marked : {false, true}) {
            Number num = a;
            num.flags |= marked ? BigNumFlagConstTime : 0;
            Number quotient, rest;
            ASSERT_EQ(BigNumDiv(&quotient, &rest, &num, &b), 1);
            ASSERT_TRUE(SameValue(quotient, expected)) << "quotient in round " << round << " marked " << marked;
            ASSERT_TRUE(SameValue(rest, remainder)) << "remainder in round " << round << " marked " << marked;
        }
    }
}

TEST(BigNumDiv, FixedCases)
{
    Number q, r;
    // Truncating division: -7 / 2 is -3 with remainder -1, since -3 x 2 + (-1) = -7.
    ASSERT_EQ(BigNumDiv(&q, &r, Number::Of(-7), Number::Of(2)), 1);
    EXPECT_TRUE(SameValue(q, Number::Of(-3)));
    EXPECT_TRUE(SameValue(r, Number::Of(-1)));
    // The non-negative form returns 1 for -7 whatever the divisor's sign: -7 = -4 x 2 + 1.
    ASSERT_EQ(BigNumNonNegMod(&r, Number::Of(-7), Number::Of(2)), 1);
    EXPECT_TRUE(SameValue(r, Number::Of(1)));
    ASSERT_EQ(BigNumNonNegMod(&r, Number::Of(-7), Number::Of(-2)), 1);
    EXPECT_TRUE(SameValue(r, Number::Of(1)));

    // A number by itself, and a smaller one by a larger in both forms.
    const Number x = Number::PowerOfTwo(200, 12345);
    ASSERT_EQ(BigNumDiv(&q, &r, &x, &x), 1);
    EXPECT_TRUE(SameValue(q, Number::Of(1)));
    EXPECT_TRUE(SameValue(r, Number()));
    // A dividend smaller than the divisor gives quotient 0 and the dividend itself, sign included,
    // as remainder, in both forms.
    for (const uint32_t flags : {BigNumFlagInline, BigNumFlagInline | BigNumFlagConstTime}) {
        Number small = Number::Of(-99);
        small.flags = flags;
        ASSERT_EQ(BigNumDiv(&q, &r, &small, &x), 1);
        EXPECT_TRUE(SameValue(q, Number()));
        EXPECT_TRUE(SameValue(r, small));
        Number zero;
        zero.flags = flags;
        ASSERT_EQ(BigNumDiv(&q, &r, &zero, &x), 1);
        EXPECT_TRUE(SameValue(q, Number()));
        EXPECT_TRUE(SameValue(r, Number()));
    }

    // Refusals: a zero divisor, and a dividend or divisor with a zero top limb.
    Number notNormalised = Number::Of(5);
    // used says two limbs but limb 1 is zero, so the number is not normalised and is refused as
    // dividend or divisor.
    notNormalised.used = 2;
    notNormalised.limbs[1] = 0;
    EXPECT_EQ(BigNumDiv(&q, &r, Number::Of(5), Number()), 0);
    EXPECT_EQ(BigNumDiv(&q, &r, &notNormalised, Number::Of(3)), 0);
    EXPECT_EQ(BigNumDiv(&q, &r, Number::Of(5), &notNormalised), 0);
    // The largest dividend and divisor.
    const Number largest = Number::PowerOfTwo(64 * 132, -1);
    const Number divisor = Number::PowerOfTwo(64 * 131, -1);
    ASSERT_EQ(BigNumDiv(&q, &r, &largest, &divisor), 1);
    EXPECT_TRUE(SameValue(q, Number::PowerOfTwo(64)));
    EXPECT_TRUE(SameValue(r, Number::PowerOfTwo(64, -1)));
}

TEST(BigNumDiv, QuickModularOperations)
{
    sectest::SeededRandom random(1061);
    for (int round = 0; round < sectest::FuzzRounds(3000); ++round) {
        // m has 1 to 20 limbs, and a and b are drawn below it, the range the quick forms are
        // called with.
        const Number m = sectest::RandomExact(random, 1 + int32_t(random.Below(20)));
        Mpz mm, ma, mb, expected;
        sectest::ToMpz(mm, m);
        const Number a = sectest::RandomBelow(random, mm), b = sectest::RandomBelow(random, mm);
        sectest::ToMpz(ma, a);
        sectest::ToMpz(mb, b);
        Number r;
        ASSERT_EQ(BigNumModAddQuick(&r, &a, &b, &m), 1);
        mpz_add(expected, ma, mb);
        mpz_mod(expected, expected, mm);
        ASSERT_TRUE(SameValue(r, expected)) << "add in round " << round;
        ASSERT_EQ(BigNumModSubQuick(&r, &a, &b, &m), 1);
        mpz_sub(expected, ma, mb);
        mpz_mod(expected, expected, mm);
        ASSERT_TRUE(SameValue(r, expected)) << "sub in round " << round;
        ASSERT_EQ(BigNumModLShift1Quick(&r, &a, &m), 1);
        mpz_mul_2exp(expected, ma, 1);
        mpz_mod(expected, expected, mm);
        ASSERT_TRUE(SameValue(r, expected)) << "double in round " << round;
        const int32_t n = int32_t(random.Below(301));
        Number shifted = a;
        // Shifts by 0 to 300 bits in place, with the result record also serving as the operand.
        ASSERT_EQ(BigNumModLShiftQuick(&shifted, &shifted, n, &m), 1);
        mpz_mul_2exp(expected, ma, mp_bitcnt_t(n));
        mpz_mod(expected, expected, mm);
        ASSERT_TRUE(SameValue(shifted, expected)) << "shift by " << n << " in round " << round;
        // The modulus as the result.
        Number modulus = m;
        // The modulus record receives the result while it still serves as the modulus.
        ASSERT_EQ(BigNumModAddQuick(&modulus, &a, &b, &modulus), 1);
        mpz_add(expected, ma, mb);
        mpz_mod(expected, expected, mm);
        ASSERT_TRUE(SameValue(modulus, expected)) << "add into m in round " << round;
    }
    Number r = Number::Of(4);
    const Number before = r;
    // 2^70 is not below the modulus 1000, so the quick shift refuses it and r keeps the value 4,
    // byte for byte.
    EXPECT_EQ(BigNumModLShiftQuick(&r, Number::PowerOfTwo(70), 1, Number::Of(1000)), 0);
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
}

TEST(BigNumDiv, ModularProductsAgreeWithGmp)
{
    sectest::SeededRandom random(1062);
    for (int round = 0; round < sectest::FuzzRounds(3000); ++round) {
        // Here the operands are not reduced and may be negative, and m may be negative too.
        const Number a = sectest::RandomNumber(random, int32_t(random.Below(30)), true);
        const Number b = sectest::RandomNumber(random, int32_t(random.Below(30)), true);
        Number m = sectest::RandomNumber(random, 1 + int32_t(random.Below(30)), true);
        if (m.used == 0)
            continue;
        Mpz ma, mb, mm, expected;
        sectest::ToMpz(ma, a);
        sectest::ToMpz(mb, b);
        sectest::ToMpz(mm, m);
        Number r;
        ASSERT_EQ(BigNumModMul(&r, &a, &b, &m), 1);
        mpz_mul(expected, ma, mb);
        // mpz_mod gives a result in [0, |m|) whatever the signs, so each BigNum result must be
        // non-negative as well.
        mpz_mod(expected, expected, mm);
        ASSERT_TRUE(SameValue(r, expected)) << "product in round " << round;
        ASSERT_EQ(BigNumModMul(&r, &a, &a, &m), 1);
        mpz_mul(expected, ma, ma);
        mpz_mod(expected, expected, mm);
        ASSERT_TRUE(SameValue(r, expected)) << "product with itself in round " << round;
        // The squaring must equal the product of a with itself computed just above.
        ASSERT_EQ(BigNumModSqr(&r, &a, &m), 1);
        ASSERT_TRUE(SameValue(r, expected)) << "square in round " << round;
        ASSERT_EQ(BigNumModLShift1(&r, &a, &m), 1);
        mpz_mul_2exp(expected, ma, 1);
        mpz_mod(expected, expected, mm);
        ASSERT_TRUE(SameValue(r, expected)) << "double in round " << round;
        // The remainder is written into m's own record, which is also the divisor.
        ASSERT_EQ(BigNumNonNegMod(&m, &a, &m), 1);
        mpz_mod(expected, ma, mm);
        ASSERT_TRUE(SameValue(m, expected)) << "remainder into m in round " << round;
    }
}

TEST(BigNumInverse, GcdCases)
{
    Number r;
    // The gcd is non-negative whatever the signs: gcd(12, -18) = 6, gcd(0, 5) = 5 and gcd(0, 0) =
    // 0.
    ASSERT_EQ(BigNumGcd(&r, Number::Of(12), Number::Of(-18)), 1);
    EXPECT_TRUE(SameValue(r, Number::Of(6)));
    ASSERT_EQ(BigNumGcd(&r, Number(), Number::Of(5)), 1);
    EXPECT_TRUE(SameValue(r, Number::Of(5)));
    ASSERT_EQ(BigNumGcd(&r, Number(), Number()), 1);
    EXPECT_TRUE(SameValue(r, Number()));

    sectest::SeededRandom random(1063);
    for (int round = 0; round < sectest::FuzzRounds(1000); ++round) {
        // A common factor with powers of two in it, now and then.
        Number common = sectest::RandomNumber(random, int32_t(random.Below(3)), false);
        // An empty draw is replaced by 2^k with k from 0 to 63, so the shared factor is sometimes
        // a pure power of two.
        if (common.used == 0)
            BigNumSetWord(&common, Limb(1) << random.Below(64));
        Number a = sectest::RandomNumber(random, int32_t(random.Below(12)), true);
        Number b = sectest::RandomNumber(random, int32_t(random.Below(12)), true);
        // Multiplying both by common in place makes common divide the expected gcd.
        ASSERT_EQ(BigNumMul(&a, &a, &common), 1);
        ASSERT_EQ(BigNumMul(&b, &b, &common), 1);
        Mpz ma, mb, expected;
        sectest::ToMpz(ma, a);
        sectest::ToMpz(mb, b);
        mpz_gcd(expected, ma, mb);
        ASSERT_EQ(BigNumGcd(&r, &a, &b), 1);
        ASSERT_TRUE(SameValue(r, expected)) << "round " << round;
    }
}

// The modular inverse, unmarked and with the constant-time mark on n.
BigNum* Inverse(Number& r, const Number& a, Number n, bool marked)
{
    // n is a copy, so the constant-time flag set here never reaches the caller's number.
    if (marked)
        n.flags |= BigNumFlagConstTime;
    return BigNumModInverse(&r, &a, &n);
}

TEST(BigNumInverse, FixedCases)
{
    const struct {
        int64_t a, n;
        int64_t unmarked, marked; // -1: no inverse
    } cases[] = {
        {3, 7, 5, 5}, {-3, 7, 2, 2}, {3, 10, -1, 7}, {2, 4, -1, -1}, {10, 7, 5, 5}, {3, -7, 5, 5}, {0, 7, -1, -1},
        {5, 1, 0, 0},
    };
    // 3 x 5 = 15 is 1 mod 7, and -3 x 2 = -6 is 1 mod 7. 3 mod 10 has the inverse 7 only in the
    // marked form, which accepts the even modulus. 3 mod -7 gives 5 as mod 7 does, and mod 1 the
    // inverse is 0.
    for (const auto& c : cases) {
        for (const bool marked : {false, true}) {
            const int64_t expected = marked ? c.marked : c.unmarked;
            // r starts at 99 so that a refusal can be seen to leave it unchanged.
            Number r = Number::Of(99);
            BigNum* result = Inverse(r, Number::Of(c.a), Number::Of(c.n), marked);
            if (expected < 0) {
                EXPECT_EQ(result, nullptr) << c.a << " mod " << c.n << " marked " << marked;
                EXPECT_TRUE(SameValue(r, Number::Of(99)));
            } else {
                EXPECT_EQ(result, &r) << c.a << " mod " << c.n << " marked " << marked;
                EXPECT_TRUE(SameValue(r, Number::Of(expected))) << c.a << " mod " << c.n << " marked " << marked;
            }
        }
    }
    // An odd modulus above 2048 bits takes the marked path only.
    const Number n = Number::PowerOfTwo(2048, 1);
    Number r;
    EXPECT_EQ(Inverse(r, Number::Of(3), n, false), nullptr);
    ASSERT_EQ(Inverse(r, Number::Of(3), n, true), &r);
    Mpz expected, mn, three;
    sectest::ToMpz(mn, n);
    mpz_set_ui(three, 3);
    mpz_invert(expected, three, mn);
    EXPECT_TRUE(SameValue(r, expected));
}

TEST(BigNumInverse, RandomCasesAgreeWithGmp)
{
    sectest::SeededRandom random(1064);
    for (int round = 0; round < sectest::FuzzRounds(1000); ++round) {
        const bool marked = round % 2 == 1;
        // Unmarked moduli are forced odd and kept to 32 limbs, 2048 bits, the range the fixed
        // cases show that form accepts. Marked moduli may be even.
        Number n = sectest::RandomExact(random, 1 + int32_t(random.Below(marked ? 20 : 32)));
        if (!marked)
            n.limbs[0] |= 1;
        const Number a = sectest::RandomNumber(random, int32_t(random.Below(40)), true);
        Mpz ma, mn, expected;
        sectest::ToMpz(ma, a);
        sectest::ToMpz(mn, n);
        // mpz_invert returns nonzero exactly when an inverse exists, so both existence and value
        // are checked against GMP.
        const bool exists = mpz_invert(expected, ma, mn) != 0;
        Number r;
        BigNum* result = Inverse(r, a, n, marked);
        ASSERT_EQ(result != nullptr, exists) << "round " << round << " marked " << marked;
        if (exists) {
            ASSERT_TRUE(SameValue(r, expected)) << "round " << round << " marked " << marked;
        }
    }
}

} // namespace
