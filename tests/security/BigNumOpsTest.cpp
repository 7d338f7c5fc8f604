// Conversion, comparison, bits, shifts and single-limb arithmetic.

#include "BigNumTestSupport.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace nuvsecurity;
using sectest::Mpz;
using sectest::Number;
using sectest::SameValue;

using sectest::kAllOnes;

// BigNumInit has to set every field whatever the memory held before: the 0xA5 fill makes any field
// or limb it skips fail the checks below.
TEST(BigNumOps, ConstructionAndTheConstantOne)
{
    BigNum n;
    std::memset(&n, 0xA5, sizeof n);
    BigNumInit(&n);
    EXPECT_EQ(n.used, 0);
    EXPECT_EQ(n.capacity, BigNumMaxLimbs);
    EXPECT_EQ(n.negative, 0);
    EXPECT_EQ(n.flags, BigNumFlagInline);
    EXPECT_EQ(std::count(std::begin(n.limbs), std::end(n.limbs), Limb(0)), BigNumMaxLimbs);

    // Setting zero leaves no limbs at all (used 0), which is also the normal form SameValue
    // demands of zero.
    ASSERT_EQ(BigNumSetWord(&n, 7), 1);
    EXPECT_EQ(n.used, 1);
    ASSERT_EQ(BigNumSetWord(&n, 0), 1);
    EXPECT_EQ(n.used, 0);
    // 2^(64·131) − 1 fills 131 limbs with all ones, so BigNumClear has to zero those limbs and
    // drop the sign, not only reset used.
    Number cleared = Number::PowerOfTwo(64 * 131, -1);
    BigNumSetNegative(&cleared, 1);
    BigNumClear(&cleared);
    EXPECT_EQ(cleared.used, 0);
    EXPECT_EQ(cleared.negative, 0);
    EXPECT_EQ(std::count(std::begin(cleared.limbs), std::end(cleared.limbs), Limb(0)), BigNumMaxLimbs);

    // The shared constant one has a single limb of 1 and every other limb zero. It has the same
    // inline capacity and flags as an initialised number.
    const BigNum& one = *BigNumValueOne();
    EXPECT_EQ(one.used, 1);
    EXPECT_EQ(one.capacity, BigNumMaxLimbs);
    EXPECT_EQ(one.negative, 0);
    EXPECT_EQ(one.flags, BigNumFlagInline);
    EXPECT_EQ(one.limbs[0], 1u);
    EXPECT_EQ(std::count(std::begin(one.limbs), std::end(one.limbs), Limb(0)), BigNumMaxLimbs - 1);

    // Inline storage cannot grow. Reserving succeeds and returns the number itself up to 132
    // limbs, or 132 × 64 = 8448 bits, and gives nullptr one beyond that.
    EXPECT_EQ(BigNumReserve(&n, 132), &n);
    EXPECT_EQ(BigNumReserve(&n, 133), nullptr);
    EXPECT_EQ(BigNumReserveBits(&n, 8448), &n);
    EXPECT_EQ(BigNumReserveBits(&n, 8449), nullptr);
}

TEST(BigNumOps, BytesRoundTripAgainstGmp)
{
    // Lengths run to 1056 bytes, which is 8448 bits, the full capacity. The buffer has one spare
    // byte so data() is a real pointer even for length 0.
    sectest::SeededRandom random(104);
    for (int32_t length = 0; length <= 1056; ++length) {
        std::vector<unsigned char> bytes(size_t(length) + 1);
        random.FillBytes(bytes.data(), bytes.size());
        if (length > 0 && length % 3 == 0)
            bytes[0] = 0; // a leading zero byte
        Number n;
        ASSERT_EQ(BigNumFromBytes(bytes.data(), length, &n), &n);
        Mpz expected;
        sectest::MpzFromBytes(expected, bytes.data(), size_t(length));
        ASSERT_TRUE(SameValue(n, expected)) << "length " << length;

        // The buffers have 8 bytes of 0xEE past the length. If out[count] is still 0xEE,
        // BigNumToBytes wrote exactly the minimal big-endian form and nothing more.
        std::vector<unsigned char> out(size_t(length) + 8, 0xEE), exported(size_t(length) + 8);
        const int32_t written = BigNumToBytes(&n, out.data());
        size_t count = 0;
        // Order 1 with one-byte words exports the most significant byte first and drops leading
        // zeros; for zero the count is 0.
        mpz_export(exported.data(), &count, 1, 1, 0, 0, expected);
        ASSERT_EQ(size_t(written), count) << "length " << length;
        ASSERT_EQ(std::memcmp(out.data(), exported.data(), count), 0) << "length " << length;
        ASSERT_EQ(out[count], 0xEE) << "length " << length;
    }

    unsigned char out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(BigNumToBytes(Number(), out), 0);
    EXPECT_EQ(out[0], 0xEE);
    const unsigned char zero = 0;
    Number n = Number::Of(9);
    // A single zero byte replaces the old value 9 with a zero that has no limbs.
    ASSERT_EQ(BigNumFromBytes(&zero, 1, &n), &n);
    EXPECT_EQ(n.used, 0);
    EXPECT_EQ(BigNumFromBytes(&zero, 1, nullptr), nullptr);
    EXPECT_EQ(BigNumFromBytes(&zero, -1, &n), nullptr);
}

TEST(BigNumOps, BitsAndComparison)
{
    EXPECT_EQ(WordNumBits(0), 0);
    // A word with only bit k set needs k + 1 bits, e.g. 1 << 63 needs 64; zero needs none.
    for (int k = 0; k < 64; ++k)
        EXPECT_EQ(WordNumBits(Limb(1) << k), k + 1) << k;
    EXPECT_EQ(WordNumBits(kAllOnes), 64);
    EXPECT_EQ(BigNumNumBits(Number::PowerOfTwo(200)), 201);

    // 2^100 sits in limb 1, so it uses two limbs; 2^300 is bit 44 of limb 4, so it uses five. When
    // the limb counts differ, the unsigned compare returns their difference, 2 − 5 = −3, not just
    // a sign.
    const Number twoLimbs = Number::PowerOfTwo(100), fiveLimbs = Number::PowerOfTwo(300);
    EXPECT_EQ(BigNumUCompare(&twoLimbs, &fiveLimbs), -3);
    EXPECT_EQ(BigNumUCompare(&fiveLimbs, &twoLimbs), 3);

    const Number minusFive = Number::Of(-5), minusThree = Number::Of(-3), minusOne = Number::Of(-1), zero,
                 one = Number::Of(1);
    // A null operand compares greater than any number, and two nulls compare equal.
    EXPECT_EQ(BigNumCompare(nullptr, nullptr), 0);
    EXPECT_EQ(BigNumCompare(nullptr, &one), 1);
    EXPECT_EQ(BigNumCompare(&one, nullptr), -1);
    // Every ordered pair of the ascending list is checked. The signed compare must return exactly
    // −1, 0 or 1 across signs and limb counts.
    const Number* ascending[] = {&minusFive, &minusThree, &minusOne, &zero, &one, &twoLimbs};
    for (size_t i = 0; i < std::size(ascending); ++i) {
        for (size_t j = 0; j < std::size(ascending); ++j)
            EXPECT_EQ(BigNumCompare(ascending[i], ascending[j]), i < j ? -1 : (i > j ? 1 : 0)) << i << " " << j;
    }
    // Limbs are stored least significant first, so {5, 1} is 2^64 + 5. That is below 2^100, whose
    // top limb is 2^36, giving −1. Against five limbs the count difference −3 comes back.
    const Limb limbs[2] = {5, 1};
    EXPECT_EQ(LimbsCompare(limbs, 2, &twoLimbs), -1);
    EXPECT_EQ(LimbsCompare(limbs, 2, &fiveLimbs), -3);

    Number n = Number::Of(5);
    EXPECT_EQ(BigNumIsBitSet(&n, 0), 1);
    EXPECT_EQ(BigNumIsBitSet(&n, 1), 0);
    // Bit indexes below zero or past the used limbs read as 0 rather than failing; 5 has one limb,
    // so bit 64 lies outside it.
    EXPECT_EQ(BigNumIsBitSet(&n, -1), 0);
    EXPECT_EQ(BigNumIsBitSet(&n, 64), 0);
    // Setting bit 130 extends the number to three limbs, giving 2^130 + 5.
    ASSERT_EQ(BigNumSetBit(&n, 130), 1);
    EXPECT_TRUE(SameValue(n, Number::PowerOfTwo(130, 5)));
    BigNumSetNegative(&n, 1);
    EXPECT_EQ(n.negative, 1);
    Number z;
    // Zero has no sign: asking for a negative zero leaves negative at 0.
    BigNumSetNegative(&z, 1);
    EXPECT_EQ(z.negative, 0);

    // Copying into itself changes nothing; a copy keeps the flags of its target.
    const Number before = n;
    EXPECT_EQ(BigNumCopy(&n, &n), &n);
    EXPECT_EQ(std::memcmp(&n, &before, sizeof n), 0);
    Number marked = n;
    marked.flags |= BigNumFlagConstTime;
    Number target;
    ASSERT_EQ(BigNumCopy(&target, &marked), &target);
    // The ConstTime flag on the source does not reach the target, which keeps only its own inline
    // flag.
    EXPECT_EQ(target.flags, BigNumFlagInline);
    EXPECT_TRUE(SameValue(target, n));
}

// Random operands of up to 119 limbs are shifted by up to 600 bits and checked against GMP. A left
// shift may refuse only when the result could need more than BigNumMaxLimbs limbs, counting one
// limb for the bits that spill over.
TEST(BigNumOps, ShiftsAgainstGmp)
{
    sectest::SeededRandom random(1106);
    for (int round = 0; round < sectest::FuzzRounds(3000); ++round) {
        const Number a = sectest::RandomNumber(random, int32_t(random.Below(120)), true);
        const int32_t n = int32_t(random.Below(601));
        Mpz ma, expected;
        sectest::ToMpz(ma, a);
        Number r;
        if (BigNumLShift(&r, &a, n)) {
            mpz_mul_2exp(expected, ma, mp_bitcnt_t(n));
            ASSERT_TRUE(SameValue(r, expected)) << "<< " << n << " round " << round;
        } else {
            ASSERT_GT(a.used + n / 64 + 1, BigNumMaxLimbs) << "round " << round;
        }
        // GMP's truncating quotient rounds toward zero, which matches shifting the magnitude and
        // keeping the sign, e.g. −5 >> 1 = −2.
        mpz_tdiv_q_2exp(expected, ma, mp_bitcnt_t(n));
        Number inPlace = a;
        // Source and destination are the same object here, so the right shift must work in place.
        ASSERT_EQ(BigNumRShift(&inPlace, &inPlace, n), 1);
        ASSERT_TRUE(SameValue(inPlace, expected)) << ">> " << n << " round " << round;

        // The one-bit left shift is tried only when there is a free limb for the bit carried out
        // of the top.
        if (a.used < BigNumMaxLimbs) {
            ASSERT_EQ(BigNumLShift1(&r, &a), 1);
            mpz_mul_2exp(expected, ma, 1);
            ASSERT_TRUE(SameValue(r, expected)) << "<< 1 round " << round;
        }
        ASSERT_EQ(BigNumRShift1(&r, &a), 1);
        mpz_tdiv_q_2exp(expected, ma, 1);
        ASSERT_TRUE(SameValue(r, expected)) << ">> 1 round " << round;
    }
    Number r;
    // Negative shift counts are rejected with 0 in both directions.
    EXPECT_EQ(BigNumLShift(&r, Number::Of(1), -1), 0);
    EXPECT_EQ(BigNumRShift(&r, Number::Of(1), -1), 0);
    // A negative number shifted to nothing is zero, not negative zero.
    ASSERT_EQ(BigNumRShift(&r, Number::Of(-3), 2), 1);
    EXPECT_EQ(r.used, 0);
    EXPECT_EQ(r.negative, 0);
}

TEST(BigNumOps, WordArithmetic)
{
    const Limb w = 0x123456789ABCDEF0;
    Number n;
    // Subtracting from zero gives the negated word: one limb with the sign set. Adding the word
    // back returns to a zero without a sign.
    ASSERT_EQ(BigNumSubWord(&n, w), 1);
    EXPECT_EQ(n.used, 1);
    EXPECT_EQ(n.negative, 1);
    EXPECT_EQ(n.limbs[0], w);
    ASSERT_EQ(BigNumAddWord(&n, w), 1);
    EXPECT_EQ(n.used, 0);
    EXPECT_EQ(n.negative, 0);

    // 2^192 − 1 is three all-ones limbs, so adding 1 carries through all of them into a fourth
    // limb.
    Number carried = Number::PowerOfTwo(192, -1);
    ASSERT_EQ(BigNumAddWord(&carried, 1), 1);
    EXPECT_TRUE(SameValue(carried, Number::PowerOfTwo(192)));
    EXPECT_EQ(carried.used, 4);

    // A 132-limb number with a top limb of all ones cannot take a carry.
    Number full = Number::PowerOfTwo(64 * 132, -1);
    const Number before = full;
    // On overflow the call fails with 0 and leaves every byte of the number as it was.
    EXPECT_EQ(BigNumAddWord(&full, 1), 0);
    EXPECT_EQ(std::memcmp(&full, &before, sizeof full), 0);

    sectest::SeededRandom random(1107);
    for (int round = 0; round < sectest::FuzzRounds(3000); ++round) {
        const Number a = sectest::RandomNumber(random, int32_t(random.Below(5)), true);
        // A quarter of the words are 0, 1 or 2, so sums and differences often cross zero from
        // small or negative operands. The rest are full random words.
        const Limb word = random.Below(4) == 0 ? Limb(random.Below(3)) : random.Next();
        Mpz ma, expected;
        sectest::ToMpz(ma, a);
        Number sum = a, difference = a;
        ASSERT_EQ(BigNumAddWord(&sum, word), 1);
        ASSERT_EQ(BigNumSubWord(&difference, word), 1);
        mpz_add_ui(expected, ma, word);
        ASSERT_TRUE(SameValue(sum, expected)) << "+ round " << round;
        mpz_sub_ui(expected, ma, word);
        ASSERT_TRUE(SameValue(difference, expected)) << "- round " << round;
    }
}

TEST(BigNumOps, RemainderByAWord)
{
    // 2 ≡ −1 mod 3, so 2^64 ≡ (−1)^64 = 1. A zero divisor returns all ones.
    EXPECT_EQ(BigNumModWord(Number::PowerOfTwo(64), 3), 1u);
    EXPECT_EQ(BigNumModWord(Number::PowerOfTwo(64, 7), 0), kAllOnes);
    sectest::SeededRandom random(1108);
    for (int round = 0; round < sectest::FuzzRounds(3000); ++round) {
        const Number a = sectest::RandomNumber(random, int32_t(random.Below(40)), true);
        // Shifting a random word right by 0 to 63 bits spreads the divisors over every size; zero
        // divisors are skipped.
        const Limb w = random.Next() >> random.Below(64);
        if (w == 0)
            continue;
        Mpz ma;
        sectest::ToMpz(ma, a);
        // mpz_tdiv_ui returns the absolute value of the remainder, so for a negative a the word
        // remainder is that of the magnitude.
        ASSERT_EQ(BigNumModWord(&a, w), mpz_tdiv_ui(ma, w)) << "round " << round;
    }
}

TEST(BigNumOps, TwoLimbsByOne)
{
    // The result is the quotient of h·2^64 + l by d; d = 0 gives all ones.
    EXPECT_EQ(LimbsDivide2by1(5, 7, 0), kAllOnes);
    sectest::SeededRandom random(1109);
    for (int round = 0; round < sectest::FuzzRounds(10000); ++round) {
        // Divisors are either small (1 to 1000) or have the top bit set. h is reduced below d, so
        // the quotient always fits in one limb.
        const Limb d = random.Below(2) == 0 ? Limb(1 + random.Below(1000)) : (random.Next() | (Limb(1) << 63));
        const Limb h = random.Next() % d;
        const Limb l = random.Next();
        Mpz dividend, quotient;
        const Limb parts[2] = {l, h};
        // Order −1 makes parts[0], the low limb l, the least significant word.
        mpz_import(dividend, 2, -1, sizeof(Limb), 0, 0, parts);
        mpz_tdiv_q_ui(quotient, dividend, d);
        ASSERT_EQ(LimbsDivide2by1(h, l, d), mpz_get_ui(quotient)) << "round " << round;
    }
}

TEST(BigNumOps, SquareLengths)
{
    Number r;
    // 0xFFFFFFFF² = 2^64 − 2^33 + 1 still fits in one limb, while (2^32)² = 2^64 needs two. The
    // square's length follows its value, not twice the operand length.
    ASSERT_EQ(BigNumSqr(&r, Number::Of(0xFFFFFFFF)), 1);
    EXPECT_EQ(r.used, 1);
    ASSERT_EQ(BigNumSqr(&r, Number::Of(0x100000000)), 1);
    EXPECT_EQ(r.used, 2);
}

} // namespace
