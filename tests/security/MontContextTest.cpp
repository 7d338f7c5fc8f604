// Montgomery contexts, multiplication and reduction for random odd moduli.

#include "BigNumTestSupport.h"
#include "security/MontContext.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

using namespace nuvsecurity;
using sectest::kAllOnes;
using sectest::Mpz;
using sectest::Number;
using sectest::SameValue;

// Initialises its context on construction, so each test context starts from MontContextInit.
struct Context : MontContext {
    Context() { MontContextInit(this); }
};

TEST(MontContext, RandomOddModuli)
{
    sectest::SeededRandom random(107);
    Mpz mn, r, ma, mb, expected, t;
    for (int round = 0; round < sectest::FuzzRounds(1000); ++round) {
        // Moduli of 1 to 64 limbs, cycling with the round, each made odd on the next line since
        // Montgomery form needs an odd modulus.
        Number n = sectest::RandomExact(random, 1 + int32_t(round % 64));
        n.limbs[0] |= 1;
        Context mont;
        ASSERT_EQ(MontContextSet(&mont, &n), 1) << "round " << round;
        const int32_t limbs = n.used;
        sectest::ToMpz(mn, n);
        // R = 2^(64·limbs), the Montgomery radix for this modulus.
        mpz_ui_pow_ui(r, 2, mp_bitcnt_t(64 * limbs));

        // nprime[0] must be the negated inverse of the low limb mod 2^64, so their product is all
        // ones; only one limb of nprime is used.
        EXPECT_EQ(mont.nprime[0] * n.limbs[0], kAllOnes) << "round " << round;
        EXPECT_EQ(mont.nprime[1], 0u);
        EXPECT_EQ(mont.ri, 64 * limbs);
        // RR must be R² mod n, the factor that moves a value into Montgomery form.
        mpz_mul(expected, r, r);
        mpz_mod(expected, expected, mn);
        ASSERT_TRUE(SameValue(mont.RR, expected)) << "RR in round " << round;
        ASSERT_TRUE(SameValue(mont.N, n));

        // a·R and b·R multiply into a·b·R.
        const Number a = sectest::RandomBelow(random, mn), b = sectest::RandomBelow(random, mn);
        sectest::ToMpz(ma, a);
        sectest::ToMpz(mb, b);
        const auto toMont = [&](mpz_srcptr x) {
            mpz_mul(t, x, r);
            mpz_mod(t, t, mn);
            return Number::Of(t);
        };
        Number product;
        // Multiplying a·R by b·R and dividing once by R leaves (a·b mod n)·R mod n, computed the
        // same way in GMP below.
        ASSERT_EQ(MontMul(&product, toMont(ma), toMont(mb), &mont), 1);
        mpz_mul(expected, ma, mb);
        mpz_mod(expected, expected, mn);
        mpz_mul(expected, expected, r);
        mpz_mod(expected, expected, mn);
        ASSERT_TRUE(SameValue(product, expected)) << "MontMul in round " << round;

        // In and out of Montgomery form.
        Number inForm, back;
        // Multiplying by RR gives a·R mod n, and BigNumFromMont divides R back out.
        ASSERT_EQ(MontMul(&inForm, &a, &mont.RR, &mont), 1);
        ASSERT_EQ(BigNumFromMont(&back, &inForm, &mont), 1);
        ASSERT_TRUE(SameValue(back, a)) << "round trip in round " << round;

        // t = N·R - 1 ends in the subtraction of N; t = j·N (j < R) in none.
        Mpz rInverse;
        // R has an inverse because n is odd and R is a power of two.
        ASSERT_NE(mpz_invert(rInverse, r, mn), 0);
        Context copy;
        // The copy reduces one case and the original the other, so a copied context must work
        // alike.
        ASSERT_EQ(MontContextCopy(&copy, &mont), 1);
        const Number j = sectest::RandomBelow(random, r);
        Mpz mj;
        sectest::ToMpz(mj, j);
        for (int which = 0; which < 2; ++which) {
            if (which == 0) {
                mpz_mul(t, mn, r);
                // N·R − 1 is the largest input below N·R, so its reduction ends with the final
                // subtraction of N.
                mpz_sub_ui(t, t, 1);
            } else {
                mpz_mul(t, mn, mj);
            }
            mpz_mul(expected, t, rInverse);
            mpz_mod(expected, expected, mn);
            Number reduced, value = Number::Of(t);
            // The expected value is t·R⁻¹ mod n.
            ASSERT_EQ(MontReduce(&reduced, &value, which == 0 ? &mont : &copy), 1);
            ASSERT_TRUE(SameValue(reduced, expected)) << "MontReduce " << which << " in round " << round;
            value = Number::Of(t);
            // The same reduction with input and output aliased.
            ASSERT_EQ(MontReduce(&value, &value, &mont), 1);
            ASSERT_TRUE(SameValue(value, expected)) << "MontReduce into t " << which << " in round " << round;
        }
    }
}

TEST(MontContext, RefusalsAndShortcuts)
{
    Context mont;
    const Context before = mont;
    // An even and a zero modulus are refused, and the memcmp shows the context left as it was.
    EXPECT_EQ(MontContextSet(&mont, Number::Of(10)), 0);
    EXPECT_EQ(MontContextSet(&mont, Number()), 0);
    EXPECT_EQ(std::memcmp(&mont, &before, sizeof mont), 0);
    EXPECT_EQ(MontContextSetCached(nullptr, 9, Number::Of(7)), nullptr);
    Limb r[2], a[2] = {1, 2}, n[2] = {3, 5};
    // A multiply using the nprime of a never-set context is expected to report 0.
    EXPECT_EQ(LimbsMontMul(r, a, a, n, mont.nprime, 2), 0);
    // R² of a 65-limb modulus still fits a number; of 66 limbs it does not.
    EXPECT_EQ(MontContextSet(&mont, Number::PowerOfTwo(64 * 64 + 3, 1)), 1);
    EXPECT_EQ(MontContextSet(&mont, Number::PowerOfTwo(64 * 65 + 3, 1)), 0);
}

} // namespace
