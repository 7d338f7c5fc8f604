// Random numbers, the small-prime table, the probable-prime test and prime
// generation.

#include "BigNumTestSupport.h"
#include "security/BigNumRandom.h"
#include "security/NistPrimes.h"
#include "security/Primes.h"

#include <gtest/gtest.h>
#include <string>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/obj_mac.h>
#include <vector>

namespace {

using namespace nuvsecurity;
using sectest::Mpz;
using sectest::Number;
using sectest::SameValue;

// The low limb, or 0 for an empty number; only meaningful for values of at most one limb.
uint64_t Value(const BigNum& n) { return n.used == 0 ? 0 : n.limbs[0]; }

TEST(BigNumRandom, DrawsOfAGivenLength)
{
    sectest::SeededRandom random(111);
    RandPool pool{};
    // Expected ranges per length and top/bottom flags: top 1 sets the two highest bits (8 bits
    // give 192..255, 2 bits only 3), top 0 sets the highest (13 bits give 4096..8191), top −1 sets
    // none, and bottom 1 makes the draw odd.
    const struct {
        int32_t bits, top, bottom;
        uint64_t low, high; // inclusive
        bool odd;
    } cases[] = {
        {8, 1, 0, 192, 255, false},  {9, 1, 0, 384, 511, false},    {2, 1, 0, 3, 3, false},
        {13, 0, 0, 4096, 8191, false}, {13, -1, 0, 0, 8191, false}, {13, -1, 1, 0, 8191, true},
        {64, 1, 1, uint64_t(3) << 62, ~uint64_t(0), true},
    };
    for (const auto& c : cases) {
        // Each case runs through both the strong and the pseudo-random draw.
        for (const bool strong : {true, false}) {
            Number r;
            for (int draw = 0; draw < 1000; ++draw) {
                ASSERT_EQ(BigNumRandBits(&r, c.bits, c.top, c.bottom, pool, strong), 1) << c.bits;
                ASSERT_GE(Value(r), c.low) << c.bits << " top " << c.top;
                ASSERT_LE(Value(r), c.high) << c.bits << " top " << c.top;
                ASSERT_LE(r.used, 1);
                if (c.odd) {
                    ASSERT_EQ(Value(r) & 1, 1u) << c.bits;
                }
            }
        }
    }
    // Long draws: exactly the length with top 0, and odd with bottom 1.
    Number r;
    for (int draw = 0; draw < 1000; ++draw) {
        ASSERT_EQ(BigNumRand(&r, 1000, 0, 1, pool), 1);
        ASSERT_EQ(BigNumNumBits(&r), 1000);
        ASSERT_EQ(r.limbs[0] & 1, 1u);
        ASSERT_EQ(BigNumPseudoRand(&r, 1000, -1, 0, pool), 1);
        ASSERT_LE(BigNumNumBits(&r), 1000);
    }
    r = Number::Of(5);
    // A zero-bit draw gives zero even with top and bottom set.
    ASSERT_EQ(BigNumRand(&r, 0, 1, 1, pool), 1);
    EXPECT_EQ(r.used, 0);
    // Refused without a draw: two top bits of one bit, a negative length, and
    // more bits than a number holds.
    r = Number::Of(5);
    EXPECT_EQ(BigNumRand(&r, 1, 1, 0, pool), 0);
    EXPECT_EQ(BigNumRand(&r, -3, -1, 0, pool), 0);
    // 64·132 + 1 bits is one past what a number holds; the next call fills all 132 limbs.
    EXPECT_EQ(BigNumRand(&r, 64 * 132 + 1, -1, 0, pool), 0);
    EXPECT_TRUE(SameValue(r, Number::Of(5)));
    EXPECT_EQ(BigNumRand(&r, 64 * 132, 1, 1, pool), 1);
    EXPECT_EQ(r.used, 132);
}

// Chi-squared over 64 equal bins of the draws below range.
double ChiSquared(int32_t (*draw)(BigNum*, const BigNum*, RandPool&), uint64_t range, int draws)
{
    RandPool pool{};
    const Number bound = Number::Of(int64_t(range));
    std::vector<int> bins(64);
    Number r;
    for (int i = 0; i < draws; ++i) {
        EXPECT_EQ(draw(&r, &bound, pool), 1);
        EXPECT_LT(Value(r), range);
        // The bin is value·64/range, computed in WideLimb so the product cannot wrap; values
        // 0..range−1 fall into bins 0..63.
        ++bins[size_t(nuvsecurity::WideLimb(Value(r)) * 64 / range)];
    }
    double sum = 0;
    // Each of the 64 bins expects draws/64 hits under a uniform draw.
    const double expected = draws / 64.0;
    for (const int count : bins)
        sum += (count - expected) * (count - expected) / expected;
    return sum;
}

TEST(BigNumRandom, DrawsBelowABound)
{
    sectest::SeededRandom random(1111);
    // 63 degrees of freedom at 0.1 % significance.
    constexpr double kCritical = 103.44;
    for (const auto draw : {BigNumRandRange, BigNumPseudoRandRange}) {
        // 2^40 + 1 is drawn one bit longer and brought down; 3 × 2^40 is not.
        for (const uint64_t range : {(uint64_t(1) << 40) + 1, uint64_t(3) << 40})
            EXPECT_LT(ChiSquared(draw, range, sectest::FuzzRounds(100000)), kCritical) << range;

        RandPool pool{};
        Number r = Number::Of(9);
        // A range of 1 allows only 0.
        ASSERT_EQ(draw(&r, Number::Of(1), pool), 1);
        EXPECT_EQ(r.used, 0);
        r = Number::Of(9);
        // Zero and negative ranges are refused and r keeps its 9.
        EXPECT_EQ(draw(&r, Number(), pool), 0);
        EXPECT_EQ(draw(&r, Number::Of(-5), pool), 0);
        EXPECT_TRUE(SameValue(r, Number::Of(9)));
        // A range of the longer form with a long value, and r as the range.
        Number range = Number::PowerOfTwo(1000, 1);
        // The output aliases the range it is drawn below.
        ASSERT_EQ(draw(&range, &range, pool), 1);
        EXPECT_LE(BigNumNumBits(&range), 1001);
    }
}

TEST(Primes, SmallPrimeTable)
{
    ASSERT_EQ(SmallPrimes.size(), 2048u);
    EXPECT_EQ(SmallPrimes[0], 2);
    // 2048 primes from 2 to 17863; the loop below walks GMP's next-prime chain to check that none
    // is skipped.
    EXPECT_EQ(SmallPrimes[2047], 17863);
    Mpz prime;
    mpz_set_ui(prime, 2);
    for (size_t i = 0; i < SmallPrimes.size(); ++i) {
        ASSERT_EQ(mpz_get_ui(prime), SmallPrimes[i]) << i;
        mpz_nextprime(prime, prime);
    }
    // The check count falls as length grows: 27 at 149 bits, 12 at 256, 3 at 1299 and 2 from 1300.
    EXPECT_EQ(PrimeCheckCount(1300), 2);
    EXPECT_EQ(PrimeCheckCount(1299), 3);
    EXPECT_EQ(PrimeCheckCount(149), 27);
    EXPECT_EQ(PrimeCheckCount(256), 12);
}

Number CurveOrder(int nid)
{
    EC_GROUP* group = EC_GROUP_new_by_curve_name(nid);
    // 80 bytes hold the longest order here, the 521-bit one of 66 bytes.
    unsigned char bytes[80];
    const int length = BN_bn2bin(EC_GROUP_get0_order(group), bytes);
    // The group is freed before parsing, since the bytes are already copied out.
    EC_GROUP_free(group);
    Number order;
    BigNumFromBytes(bytes, length, &order);
    return order;
}

TEST(Primes, ProbablePrimeTest)
{
    sectest::SeededRandom random(1112);
    RandPool pool{};
    std::vector<std::pair<std::string, BigNum>> primes = {
        {"2", Number::Of(2)},
        {"3", Number::Of(3)},
        {"17863", Number::Of(17863)},
        {"65537", Number::Of(65537)},
        {"P-192", *NistPrime192()},
        {"P-224", *NistPrime224()},
        {"P-256", *NistPrime256()},
        {"P-384", *NistPrime384()},
        {"P-521", *NistPrime521()},
    };
    // Adds the five curve group orders, which are prime, to the prime list.
    for (const auto& [name, nid] : std::vector<std::pair<std::string, int>>{{"order of prime192v1", NID_X9_62_prime192v1},
                                                                            {"order of secp224r1", NID_secp224r1},
                                                                            {"order of prime256v1", NID_X9_62_prime256v1},
                                                                            {"order of secp384r1", NID_secp384r1},
                                                                            {"order of secp521r1", NID_secp521r1}})
        primes.emplace_back(name, CurveOrder(nid));
    // Non-primes include 0, 1 and −7, the Carmichael numbers 561, 41041 and 825265, and 3 × 17863,
    // a product whose smaller factor is the table's second prime.
    const std::pair<std::string, BigNum> composites[] = {
        {"1", Number::Of(1)},           {"0", Number()},
        {"9", Number::Of(9)},           {"-7", Number::Of(-7)},
        {"4", Number::Of(4)},           {"561", Number::Of(561)},
        {"41041", Number::Of(41041)},   {"825265", Number::Of(825265)},
        {"3215031751", Number::Of(3215031751)}, {"3 x 17863", Number::Of(3 * 17863)},
    };
    // Every known case is checked with the trial argument both 0 and 1.
    for (const int32_t trial : {0, 1}) {
        for (const auto& [name, number] : primes)
            EXPECT_EQ(BigNumIsPrimeFast(&number, 0, trial, pool), 1) << name << " trial " << trial;
        for (const auto& [name, number] : composites)
            EXPECT_EQ(BigNumIsPrimeFast(&number, 0, trial, pool), 0) << name << " trial " << trial;
    }
    EXPECT_EQ(BigNumIsPrime(&primes[3].second, 0, pool), 1);
    EXPECT_EQ(BigNumIsPrime(Number::Of(561), 0, pool), 0);

    Mpz value;
    for (int round = 0; round < sectest::FuzzRounds(1000); ++round) {
        Number candidate;
        // Odd 256-bit candidates of free length, judged against GMP with 50 rounds.
        ASSERT_EQ(BigNumRand(&candidate, 256, -1, 1, pool), 1);
        sectest::ToMpz(value, candidate);
        const int expected = mpz_probab_prime_p(value, 50) != 0;
        ASSERT_EQ(BigNumIsPrimeFast(&candidate, 0, round % 2, pool), expected) << sectest::Describe(candidate);
    }
}

TEST(Primes, Generation)
{
    sectest::SeededRandom random(1113);
    RandPool pool{};
    Mpz value;
    for (const int32_t bits : {128, 512, 1024}) {
        Number prime;
        ASSERT_EQ(BigNumGeneratePrime(&prime, bits, 0, nullptr, nullptr, pool), 1) << bits;
        EXPECT_EQ(BigNumNumBits(&prime), bits);
        // The second-highest bit is set too, giving the prime two top bits.
        EXPECT_EQ(BigNumIsBitSet(&prime, bits - 2), 1);
        EXPECT_EQ(prime.limbs[0] & 1, 1u);
        sectest::ToMpz(value, prime);
        EXPECT_NE(mpz_probab_prime_p(value, 30), 0) << bits;
    }
    Number r = Number::Of(7);
    EXPECT_EQ(BigNumGeneratePrime(&r, 128, 1, nullptr, nullptr, pool), 0);
    EXPECT_EQ(BigNumGeneratePrime(&r, 128, 0, Number::Of(4), nullptr, pool), 0);
    EXPECT_EQ(BigNumGeneratePrime(&r, 15, 0, nullptr, nullptr, pool), 0);
    // None of the three refused calls changes r.
    EXPECT_TRUE(SameValue(r, Number::Of(7)));
    // The shortest length the sieve can give.
    ASSERT_EQ(BigNumGeneratePrime(&r, 16, 0, nullptr, nullptr, pool), 1);
    EXPECT_EQ(BigNumNumBits(&r), 16);
    sectest::ToMpz(value, r);
    EXPECT_NE(mpz_probab_prime_p(value, 30), 0);
}

} // namespace
