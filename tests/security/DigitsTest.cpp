// The type-0 digit arithmetic against GMP, and its fixed cases.

#include "security/Digits.h"

#include "SecurityTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

using namespace nuvsecurity;

// Holds a product of two numbers of up to kMaxDigits digits each, because DigitsMult writes 2 × n
// digits.
constexpr unsigned int kWide = 2 * kMaxDigits;

using sectest::Mpz;

// Reads count digits into a GMP number through sectest::ToMpz. Every check below compares a digit
// routine's output with GMP's answer this way.
void Load(Mpz& out, const Digit* digits, unsigned int count) { sectest::ToMpz(out, digits, count); }

// Numbers of the shapes that break digit arithmetic: random digits, leading
// zero digits, top digits of all ones, and one-digit values with the top
// bit set or clear.
void RandomNumber(sectest::SeededRandom& random, Digit* out, unsigned int digits)
{
    // Every digit is drawn first. The switch then reshapes some of them, so a number that is left
    // untouched stays fully random.
    for (unsigned int i = 0; i < digits; ++i)
        out[i] = static_cast<Digit>(random.Next());
    // Case 0 and the default case keep the random digits. Cases 1 to 3 build the special shapes.
    switch (random.Below(5)) {
    case 1:
        // Zeroes the digits above a random start. The start is at least 1, so digit 0 stays
        // random. For example, with digits = 4 and Below giving 1, digits 2 and 3 become zero. If
        // Below gives digits − 1, nothing is zeroed.
        for (unsigned int i = random.Below(digits) + 1; i < digits; ++i)
            out[i] = 0;
        break;
    case 2:
        // Sets the top 1 to digits digits to all ones. For example, with digits = 3 and Below
        // giving 2, the start is 0 and every digit becomes 0xFFFFFFFF.
        for (unsigned int i = digits - 1 - random.Below(digits); i < digits; ++i)
            out[i] = 0xFFFFFFFF;
        break;
    case 3:
        // Makes a one-digit value padded with zero digits.
        for (unsigned int i = 1; i < digits; ++i)
            out[i] = 0;
        // Randomly forces the top bit of that digit set or clear.
        out[0] = random.Below(2) == 0 ? (out[0] | 0x80000000u) : (out[0] & 0x7FFFFFFFu);
        break;
    default: break;
    }
}

// Gives a digit count from 1 up to kMaxDigits.
unsigned int RandomCount(sectest::SeededRandom& random) { return 1 + random.Below(kMaxDigits); }

// a and b hold the same number over count digits.
void ExpectEqual(const Digit* actual, unsigned int count, const Mpz& expected, const char* what, int round)
{
    Mpz loaded;
    Load(loaded, actual, count);
    ASSERT_EQ(mpz_cmp(loaded, expected), 0) << what << " in round " << round;
}

TEST(Digits, AddAndSubtractWithCarryAndBorrow)
{
    sectest::SeededRandom random(1);
    for (int round = 0; round < sectest::FuzzRounds(10000); ++round) {
        const unsigned int n = RandomCount(random);
        Digit b[kMaxDigits], c[kMaxDigits], sum[kMaxDigits], difference[kMaxDigits];
        RandomNumber(random, b, n);
        RandomNumber(random, c, n);
        // Both results wrap within n digits and return the carry or borrow out of the top digit.
        const Digit carry = DigitsAdd(sum, b, c, n);
        const Digit borrow = DigitsSub(difference, b, c, n);
        Mpz mb, mc, expected, modulus;
        Load(mb, b, n);
        Load(mc, c, n);
        // The modulus is 2^(32n) because each digit holds 32 bits. For example, with n = 1,
        // 0xFFFFFFFF + 1 reaches 2^32, so the carry is 1 and the sum digit is 0.
        mpz_ui_pow_ui(modulus, 2, 32 * n);
        mpz_add(expected, mb, mc);
        ASSERT_EQ(carry, mpz_cmp(expected, modulus) >= 0 ? 1u : 0u);
        mpz_mod(expected, expected, modulus);
        ExpectEqual(sum, n, expected, "sum", round);
        // The borrow is 1 exactly when b < c. mpz_mod then gives the wrapped value, so with n = 1,
        // 0 − 1 is expected as 0xFFFFFFFF with a borrow of 1.
        mpz_sub(expected, mb, mc);
        ASSERT_EQ(borrow, mpz_sgn(expected.value) < 0 ? 1u : 0u);
        mpz_mod(expected, expected, modulus);
        ExpectEqual(difference, n, expected, "difference", round);
    }
}

TEST(Digits, MultiplyDivideAndReduce)
{
    sectest::SeededRandom random(2);
    for (int round = 0; round < sectest::FuzzRounds(10000); ++round) {
        // The divisor gets its own length, so it can be longer or shorter than the dividend.
        const unsigned int n = RandomCount(random), dDigits = RandomCount(random);
        Digit b[kMaxDigits], c[kMaxDigits], product[kWide], d[kMaxDigits], quotient[kMaxDigits], remainder[kMaxDigits];
        Digit reduced[kMaxDigits];
        RandomNumber(random, b, n);
        RandomNumber(random, c, n);
        RandomNumber(random, d, dDigits);
        // The random shapes can produce a zero divisor, so it is replaced by 1. FixedCases checks
        // division by zero on its own.
        if (DigitsIsZero(d, dDigits))
            d[0] = 1;
        Mpz mb, mc, md, expected, expectedRemainder;
        Load(mb, b, n);
        Load(mc, c, n);
        Load(md, d, dDigits);

        DigitsMult(product, b, c, n);
        mpz_mul(expected, mb, mc);
        // The full 2n-digit product is compared, so a carry into the top digit is checked too.
        ExpectEqual(product, 2 * n, expected, "product", round);

        DigitsDiv(quotient, remainder, b, n, d, dDigits);
        // Both operands are non-negative, so GMP's floor division matches the unsigned quotient
        // and remainder.
        mpz_fdiv_qr(expected, expectedRemainder, mb, md);
        ExpectEqual(quotient, n, expected, "quotient", round);
        // The remainder is below d, so it is compared over d's digit count only.
        ExpectEqual(remainder, dDigits, expectedRemainder, "remainder", round);

        // The double-length dividends that modular multiplication reduces.
        DigitsMod(reduced, product, 2 * n, d, dDigits);
        // expected now holds the quotient, so b × c is computed again before reducing it mod d.
        mpz_mul(expected, mb, mc);
        mpz_mod(expected, expected, md);
        ExpectEqual(reduced, dDigits, expected, "product mod d", round);
    }
}

TEST(Digits, GcdInverseAndModularMultiplication)
{
    sectest::SeededRandom random(3);
    for (int round = 0; round < sectest::FuzzRounds(10000); ++round) {
        const unsigned int n = RandomCount(random);
        Digit b[kMaxDigits], c[kMaxDigits], d[kMaxDigits], result[kMaxDigits];
        RandomNumber(random, b, n);
        RandomNumber(random, c, n);
        RandomNumber(random, d, n);
        // Forcing d odd keeps it nonzero. d can still be 1.
        d[0] |= 1;
        Mpz mb, mc, md, expected;
        Load(mb, b, n);
        Load(mc, c, n);
        Load(md, d, n);

        DigitsGcd(result, b, c, n);
        mpz_gcd(expected, mb, mc);
        ExpectEqual(result, n, expected, "gcd", round);

        DigitsModMult(result, b, c, d, n);
        mpz_mul(expected, mb, mc);
        mpz_mod(expected, expected, md);
        ExpectEqual(result, n, expected, "product mod d", round);

        // An inverse exists for b mod d when they are coprime and d > 1.
        mpz_mod(mb, mb, md);
        // Writes the reduced b back into the digits, so DigitsModInv receives the same value below
        // d that GMP inverts.
        sectest::FromMpz(b, n, mb);
        // mpz_invert returns 0 when no inverse exists. Those rounds, and d = 1, are skipped.
        if (mpz_cmp_ui(md.value, 1) > 0 && mpz_invert(expected, mb, md) != 0) {
            DigitsModInv(result, b, d, n);
            ExpectEqual(result, n, expected, "inverse", round);
        }
    }
}

TEST(Digits, ModularExponentiation)
{
    sectest::SeededRandom random(4);
    for (int round = 0; round < sectest::FuzzRounds(10000); ++round) {
        const unsigned int n = RandomCount(random);
        // Exponent lengths vary widely; long ones dominate the run time.
        const unsigned int eDigits = 1 + random.Below(round % 50 == 0 ? kMaxDigits : 2);
        Digit b[kMaxDigits], e[kMaxDigits], d[kMaxDigits], result[kMaxDigits];
        RandomNumber(random, b, n);
        RandomNumber(random, e, eDigits);
        RandomNumber(random, d, n);
        // A modulus of 0 or 1 has fewer than 2 bits and is replaced by 3, so every modulus is at
        // least 2.
        if (DigitsBits(d, n) < 2)
            d[0] = 3;
        Mpz mb, me, md, expected;
        Load(mb, b, n);
        Load(me, e, eDigits);
        Load(md, d, n);
        DigitsModExp(result, b, e, eDigits, d, n);
        // A zero exponent is expected to give 1, which is already below any modulus of 2 or more.
        if (mpz_sgn(me.value) == 0)
            mpz_set_ui(expected, 1);
        else
            mpz_powm(expected, mb, me, md);
        ExpectEqual(result, n, expected, "power", round);
    }
}

TEST(Digits, FixedCases)
{
    // Division by zero leaves both outputs as they were.
    Digit c[2] = {5, 6}, zero[2] = {0, 0}, quotient[2] = {7, 7}, remainder[2] = {9, 9};
    DigitsDiv(quotient, remainder, c, 2, zero, 2);
    // Only one digit of each output is sampled.
    EXPECT_EQ(quotient[0], 7u);
    EXPECT_EQ(remainder[1], 9u);

    Digit three[1] = {3}, seven[1] = {7}, inverse[1];
    // 3 × 5 = 15 = 2 × 7 + 1, so 5 is the inverse of 3 mod 7.
    DigitsModInv(inverse, three, seven, 1);
    EXPECT_EQ(inverse[0], 5u);

    Digit base[2] = {12345, 1}, noExponent[1] = {0}, modulus[2] = {99, 2}, power[2];
    // A zero exponent yields 1, with the high digit cleared, even though the base and modulus are
    // two digits long.
    DigitsModExp(power, base, noExponent, 1, modulus, 2);
    EXPECT_EQ(power[0], 1u);
    EXPECT_EQ(power[1], 0u);

    const unsigned char bytes[2] = {0x01, 0x02};
    Digit decoded[2] = {9, 9};
    // The bytes are read most significant first: 0x01, 0x02 becomes 0x0102. Digit 1 goes from 9 to
    // 0, so every output digit is written.
    DigitsDecode(decoded, 2, bytes, 2);
    EXPECT_EQ(decoded[0], 0x0102u);
    EXPECT_EQ(decoded[1], 0u);
    unsigned char four[4], one[1];
    // Encoding into four bytes pads with leading zero bytes.
    DigitsEncode(four, 4, decoded, 2);
    EXPECT_EQ(sectest::ToHex(four, 4), "00000102");
    // A one-byte output keeps only the lowest byte, 0x02.
    DigitsEncode(one, 1, decoded, 2);
    EXPECT_EQ(one[0], 0x02);

    const Digit low[2] = {5, 1}, high[2] = {5, 2};
    EXPECT_EQ(DigitsCmp(low, high, 1), 0) << "higher digits are not compared";
    EXPECT_EQ(DigitsCmp(low, high, 2), -1);

    // A zero length compares as equal.
    EXPECT_EQ(MemCompare("a", "b", 0), 0);
    EXPECT_LT(MemCompare("a", "b", 1), 0);

    TimeOfDay time{0, 59, 59};
    // 3725 s is 1 h 2 min 5 s. 59 + 5 = 64 s gives 4 s and carries 1 minute. 59 + 2 + 1 = 62 min
    // gives 2 min and carries 1 hour. 0 + 1 + 1 gives 2 h.
    AddSecondsToTime(3725, &time);
    EXPECT_EQ(time.hours, 2u);
    EXPECT_EQ(time.minutes, 2u);
    EXPECT_EQ(time.seconds, 4u);

    Digit powerOfTwo[2];
    // 2^33 places 2^1 = 2 in digit 1.
    DigitsAssign2Exp(powerOfTwo, 33, 2);
    EXPECT_EQ(powerOfTwo[1], 2u);
    // 2^64 does not fit in two digits, and the result is all zero.
    DigitsAssign2Exp(powerOfTwo, 64, 2);
    EXPECT_EQ(DigitsIsZero(powerOfTwo, 2), 1);
    const Digit bits[3] = {1, 0x80000000u, 0};
    // The top set bit is bit 31 of digit 1, which is bit 63 overall, so the length is 64 bits. The
    // zero top digit is not counted as significant.
    EXPECT_EQ(DigitsBits(bits, 3), 64u);
    EXPECT_EQ(DigitsSignificant(bits, 3), 2u);

    Digit product[2];
    // (2^32 − 1)^2 = 2^64 − 2^33 + 1, so the high digit is 0xFFFFFFFE and the low digit is 1.
    DigitMult(product, 0xFFFFFFFF, 0xFFFFFFFF);
    EXPECT_EQ(product[0], 1u);
    EXPECT_EQ(product[1], 0xFFFFFFFEu);
    Digit digit = 0;
    // Dividing that two-digit product by 0xFFFFFFFF gives back 0xFFFFFFFF.
    DigitDiv(&digit, product, 0xFFFFFFFF);
    EXPECT_EQ(digit, 0xFFFFFFFFu);
}

} // namespace
