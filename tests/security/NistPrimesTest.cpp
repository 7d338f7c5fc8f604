// The five NIST primes, their tables and their fast reductions.

#include "BigNumTestSupport.h"
#include "security/NistPrimes.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace nuvsecurity;
using sectest::Mpz;
using sectest::Number;
using sectest::SameValue;

struct Prime {
    int32_t bits;
    const BigNum* (*record)();
    int32_t (*reduce)(BigNum*, const BigNum*, const BigNum*);
    // p as signed powers of two: {sign, exponent}
    std::vector<std::pair<int, int>> terms;
    int32_t used;
};

const Prime kPrimes[] = {
    {192, NistPrime192, NistMod192, {{1, 192}, {-1, 64}, {-1, 0}}, 3},
    {224, NistPrime224, NistMod224, {{1, 224}, {-1, 96}, {1, 0}}, 4},
    {256, NistPrime256, NistMod256, {{1, 256}, {-1, 224}, {1, 192}, {1, 96}, {-1, 0}}, 4},
    {384, NistPrime384, NistMod384, {{1, 384}, {-1, 128}, {-1, 96}, {1, 32}, {-1, 0}}, 6},
    {521, NistPrime521, NistMod521, {{1, 521}, {-1, 0}}, 9},
};

void PrimeValue(mpz_ptr out, const Prime& prime)
{
    Mpz power;
    mpz_set_ui(out, 0);
    for (const auto& [sign, exponent] : prime.terms) {
        mpz_ui_pow_ui(power, 2, mp_bitcnt_t(exponent));
        (sign > 0 ? mpz_add : mpz_sub)(out, out, power);
    }
}

TEST(NistPrimes, RecordsAndTables)
{
    for (const Prime& prime : kPrimes) {
        Mpz p, expected;
        // Builds p from its signed powers of two, independent of the record under test.
        PrimeValue(p, prime);
        const BigNum& record = *prime.record();
        EXPECT_TRUE(SameValue(record, p)) << prime.bits;
        EXPECT_EQ(record.used, prime.used);
        // Records are inline numbers at full capacity, not heap-backed.
        EXPECT_EQ(record.capacity, BigNumMaxLimbs);
        EXPECT_EQ(record.flags, BigNumFlagInline);

        const NistField* field = NistFieldByBits(prime.bits);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(&field->prime, &record);
        mpz_mul(expected, p, p);
        EXPECT_TRUE(SameValue(field->square, expected)) << prime.bits;
        EXPECT_EQ(field->square.flags, BigNumFlagInline);
        // Multiples kept per prime: none for P-521, 2 for P-224, 3 for P-192 and 5 for P-256 and
        // P-384.
        EXPECT_EQ(field->multipleCount, prime.bits == 521 ? 0 : prime.bits == 224 ? 2 : prime.bits == 192 ? 3 : 5);
        for (int32_t j = 0; j <= field->multipleCount; ++j) {
            Mpz multiple, truncated;
            mpz_mul_ui(multiple, p, Limb(j));
            // Each multiple j·p is compared only in its low used limbs, for P-192 the low 192
            // bits, with limbs imported least significant first.
            mpz_tdiv_r_2exp(multiple, multiple, mp_bitcnt_t(64 * prime.used));
            mpz_import(truncated, size_t(prime.used), -1, sizeof(Limb), 0, 0, field->multiples[j]);
            EXPECT_EQ(mpz_cmp(truncated, multiple), 0) << prime.bits << " multiple " << j;
        }
    }
    // A length with no NIST prime gives null.
    EXPECT_EQ(NistFieldByBits(255), nullptr);
}

TEST(NistPrimes, ReductionsAgreeWithGmp)
{
    sectest::SeededRandom random(108);
    Mpz p, square, value, expected, offset;
    for (const Prime& prime : kPrimes) {
        PrimeValue(p, prime);
        mpz_mul(square, p, p);
        // Limbs of p², e.g. (1042 + 63) / 64 = 17 for P-521.
        const int32_t squareLimbs = (2 * prime.bits + 63) / 64;
        for (int round = 0; round < sectest::FuzzRounds(100000); ++round) {
            Number a;
            if (round % 16 == 0) {
                // Near j·p ± 2^64, where the fold's carries are one off.
                mpz_mul_ui(value, p, 1 + random.Below(1000));
                mpz_ui_pow_ui(offset, 2, 64);
                mpz_mul_si(offset, offset, int(random.Below(3)) - 1);
                mpz_add(value, value, offset);
                mpz_add_ui(value, value, random.Below(3));
                a = Number::Of(value);
            } else {
                a = sectest::RandomNumber(random, squareLimbs, false);
                if (a.used == squareLimbs)
                    a.limbs[squareLimbs - 1] &= ~Limb(0) >> (64 * squareLimbs - 2 * prime.bits);
                // Trims zero top limbs so used matches the value.
                while (a.used > 0 && a.limbs[a.used - 1] == 0)
                    --a.used;
                sectest::ToMpz(value, a);
            }
            // Values of p² or more, possible from the near-multiple branch, are taken mod p² so
            // every input stays below p².
            if (mpz_cmp(value, square) >= 0) {
                mpz_mod(value, value, square);
                a = Number::Of(value);
            }
            mpz_mod(expected, value, p);
            Number r;
            ASSERT_EQ(prime.reduce(&r, &a, nullptr), 1);
            ASSERT_TRUE(SameValue(r, expected)) << "P-" << prime.bits << " of " << sectest::Describe(a);
        }
    }
}

TEST(NistPrimes, Edges)
{
    Mpz p, value, expected;
    for (const Prime& prime : kPrimes) {
        PrimeValue(p, prime);
        // A prime record different from this one, so each reduction is tried with its own record,
        // a foreign one and null, all expected to give the same result.
        const BigNum* other = prime.bits == 256 ? NistPrime384() : NistPrime256();
        const auto check = [&](mpz_srcptr input, const char* what) {
            mpz_mod(expected, input, p);
            for (const BigNum* field : {prime.record(), other, static_cast<const BigNum*>(nullptr)}) {
                Number r, a = Number::Of(input);
                ASSERT_EQ(prime.reduce(&r, &a, field), 1) << prime.bits << " " << what;
                EXPECT_TRUE(SameValue(r, expected)) << prime.bits << " " << what;
                ASSERT_EQ(prime.reduce(&a, &a, field), 1) << prime.bits << " " << what;
                EXPECT_TRUE(SameValue(a, expected)) << prime.bits << " " << what << " in place";
            }
        };
        check(p, "p");
        mpz_sub_ui(value, p, 1);
        check(value, "p - 1");
        mpz_mul(value, p, p);
        check(value, "p^2");
        mpz_sub_ui(value, value, 1);
        check(value, "p^2 - 1");
        mpz_mul_2exp(value, value, 3);
        // 8(p² − 1) and its negative lie beyond p², outside the random inputs' range.
        check(value, "8 (p^2 - 1)");
        mpz_neg(value, value);
        check(value, "-8 (p^2 - 1)");
        mpz_set_si(value, -5);
        check(value, "-5");
        mpz_set_ui(value, 0);
        check(value, "0");
    }
    Number r;
    // 2^521 = (2^521 − 1) + 1, so it reduces to 1.
    ASSERT_EQ(NistMod521(&r, Number::PowerOfTwo(521), nullptr), 1);
    EXPECT_TRUE(SameValue(r, Number::Of(1)));
}

} // namespace
