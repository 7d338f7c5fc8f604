// Modular exponentiation in both forms against GMP.

#include "BigNumTestSupport.h"
#include "security/ConstTimeSelect.h"
#include "security/ModExp.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace nuvsecurity;
using sectest::Mpz;
using sectest::Number;
using sectest::SameValue;

// An odd number of exactly bits bits.
Number OddOfBits(sectest::SeededRandom& random, int32_t bits)
{
    // Draws (bits + 63) / 64 limbs, the fewest that hold bits bits.
    Number n = sectest::RandomExact(random, (bits + 63) / 64);
    // Clears the bits above the wanted length: for bits = 70, the shift (64 - 6) % 64 = 58 keeps
    // the low 6 bits of the top limb; for a multiple of 64 the shift is 0 and the whole limb
    // stays.
    n.limbs[n.used - 1] &= ~Limb(0) >> ((64 - bits % 64) % 64);
    // Sets bit (bits - 1) % 64 of the top limb, so the length is exactly bits; for 70 that is bit
    // 5, the 70th bit overall.
    n.limbs[n.used - 1] |= Limb(1) << ((bits - 1) % 64);
    n.limbs[0] |= 1;
    return n;
}

// A number of exactly bits bits (0 for none).
Number OfBits(sectest::SeededRandom& random, int32_t bits)
{
    if (bits == 0)
        return Number();
    Number n = OddOfBits(random, bits);
    // Flips the low bit at random so the result may be even, but leaves the top bit alone.
    n.limbs[0] ^= random.Next() & 1;
    return n;
}

// a^e mod m by both forms (the constant-time one through the flag and
// directly), with and without a context, against GMP.
void ExpectPower(const Number& a, const Number& e, const Number& m, const char* what)
{
    Mpz ma, me, mm, expected;
    sectest::ToMpz(ma, a);
    sectest::ToMpz(me, e);
    sectest::ToMpz(mm, m);
    // GMP gets the non-negative residue of a, so a negative or oversized base is expected to give
    // the power of its residue.
    mpz_mod(ma, ma, mm);
    mpz_powm(expected, ma, me, mm);
    MontContext mont;
    MontContextInit(&mont);
    ASSERT_EQ(MontContextSet(&mont, &m), 1) << what;
    // A copy of e flagged constant-time, so BigNumModExp itself is made to take the constant-time
    // path ("flagged").
    Number marked = e;
    marked.flags |= BigNumFlagConstTime;
    const struct {
        const char* form;
        int32_t (*power)(BigNum*, const BigNum*, const BigNum*, const BigNum*, const MontContext*);
        const Number* exponent;
        const MontContext* context;
    } forms[] = {
        {"sliding", BigNumModExp, &e, nullptr},
        {"sliding with a context", BigNumModExp, &e, &mont},
        {"flagged", BigNumModExp, &marked, nullptr},
        {"fixed with a context", BigNumModExpConstTime, &e, &mont},
    };
    for (const auto& form : forms) {
        // A stale nonzero value in r, so a call that wrote nothing cannot match.
        Number r = Number::Of(99);
        ASSERT_EQ(form.power(&r, &a, form.exponent, &m, form.context), 1) << what << " " << form.form;
        ASSERT_TRUE(SameValue(r, expected)) << what << " " << form.form << " of " << BigNumNumBits(&e)
                                            << " exponent bits, modulus " << sectest::Describe(m);
    }
}

TEST(ModExp, RandomOperandsAgreeWithGmp)
{
    sectest::SeededRandom random(109);
    for (int round = 0; round < sectest::FuzzRounds(60); ++round) {
        // Mostly short operands, with the full 4096 bits in the mix.
        const int32_t modulusBits = round < 2 ? 4096 : 2 + int32_t(random.Below(1 + random.Below(4095)));
        const int32_t exponentBits = round < 2 ? 4096 - 3996 * round : int32_t(random.Below(1 + random.Below(4097)));
        const Number m = OddOfBits(random, modulusBits);
        const Number e = OfBits(random, exponentBits);
        // Up to m.used + 1 limbs, so the base can be longer than the modulus.
        const Number a = sectest::RandomNumber(random, 1 + int32_t(random.Below(m.used + 1)), true);
        ExpectPower(a, e, m, ("round " + std::to_string(round)).c_str());
    }
}

TEST(ModExp, WindowBoundaries)
{
    // Pairs of exponent length and expected window width, each pair lying on the two sides of a
    // threshold where the width grows; the constant-time form's thresholds sit elsewhere.
    const std::pair<int32_t, int32_t> normal[] = {{23, 1}, {24, 3}, {79, 3}, {80, 4}, {239, 4}, {240, 5}, {671, 5}, {672, 6}};
    const std::pair<int32_t, int32_t> fixed[] = {{22, 1}, {23, 3}, {89, 3}, {90, 4}, {306, 4}, {307, 5}, {937, 5}, {938, 6}};
    sectest::SeededRandom random(1091);
    // One 700-bit modulus covers every boundary, since the longest exponent here has 938 bits.
    const Number m = OddOfBits(random, 700);
    for (const auto& [bits, width] : normal) {
        EXPECT_EQ(ModExpWindowBits(bits), width) << bits;
        ExpectPower(sectest::RandomNumber(random, 11, false), OfBits(random, bits), m, "normal boundary");
    }
    for (const auto& [bits, width] : fixed) {
        EXPECT_EQ(ModExpConstTimeWindowBits(bits), width) << bits;
        ExpectPower(sectest::RandomNumber(random, 11, false), OfBits(random, bits), m, "fixed boundary");
    }
}

TEST(ModExp, FixedCases)
{
    const Number m = Number::Hex("f123456789abcdef0123456789abcdef0123456789abcdef1");
    const Number e = Number::Hex("10001");
    Number two = Number::Of(2), mPlus2 = m;
    // m + 2 reduces to 2, so its power must equal the power of 2.
    ASSERT_EQ(BigNumAddWord(&mPlus2, 2), 1);
    for (const bool marked : {false, true}) {
        Number exponent = e, zero;
        exponent.flags |= marked ? BigNumFlagConstTime : 0;
        zero.flags |= marked ? BigNumFlagConstTime : 0;
        Number r, expected;
        // x^0 is 1 in both forms.
        ASSERT_EQ(BigNumModExp(&r, Number::Of(5), &zero, &m, nullptr), 1);
        EXPECT_TRUE(SameValue(r, Number::Of(1))) << "e = 0 marked " << marked;
        ASSERT_EQ(BigNumModExp(&r, Number(), &exponent, &m, nullptr), 1);
        EXPECT_TRUE(SameValue(r, Number())) << "base 0 marked " << marked;
        ASSERT_EQ(BigNumModExp(&expected, &two, &exponent, &m, nullptr), 1);
        ASSERT_EQ(BigNumModExp(&r, &mPlus2, &exponent, &m, nullptr), 1);
        EXPECT_TRUE(SameValue(r, expected)) << "base m + 2 marked " << marked;
        r = Number::Of(7);
        const Number before = r;
        // Even and zero moduli are refused, and the byte comparison below shows r untouched by
        // either refusal.
        EXPECT_EQ(BigNumModExp(&r, &two, &exponent, Number::Of(10), nullptr), 0) << "even modulus";
        EXPECT_EQ(BigNumModExp(&r, &two, &exponent, Number(), nullptr), 0) << "zero modulus";
        EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
    }
    // A negative base gives the power of its residue, in both forms.
    ExpectPower(Number::Of(-2), e, m, "negative base");
    ExpectPower(Number::Hex("123456789abcdef0123456789abcdef0123456789abcdef0123", true), e, m, "long negative base");
}

TEST(ModExp, LargestConstantTimeCaseFillsTheTableOnASmallStack)
{
    // The power table is 64-byte aligned, and its size follows from the largest case: 2^6 entries
    // × 64 limbs × 8 bytes = 32768 bytes.
    EXPECT_EQ(alignof(PowerTable), 64u);
    EXPECT_EQ(ModExpConstTimeWindowBits(1024), 6);
    EXPECT_EQ((1 << 6) * 64 * 8, PowerTableBytes);
    sectest::SeededRandom random(1092);
    const Number m = OddOfBits(random, 4096);
    Number e = OfBits(random, 1024);
    e.flags |= BigNumFlagConstTime;
    const Number a = sectest::RandomNumber(random, 64, false);
    Mpz ma, me, mm, expected;
    sectest::ToMpz(ma, a);
    sectest::ToMpz(me, e);
    sectest::ToMpz(mm, m);
    mpz_powm(expected, ma, me, mm);
    // Both forms (the sliding windows keep 32 numbers) on a 1 MiB stack.
    Number fixed, sliding;
    Number unmarked = e;
    // Only the inline flag is kept, dropping the constant-time flag so the sliding-window path
    // runs.
    unmarked.flags = BigNumFlagInline;
    int32_t status = 0;
    sectest::RunWithStack(1 << 20, [&] {
        // The sum is 2 only if both forms succeed inside the limited stack.
        status = BigNumModExp(&fixed, &a, &e, &m, nullptr) + BigNumModExp(&sliding, &a, &unmarked, &m, nullptr);
    });
    ASSERT_EQ(status, 2);
    EXPECT_TRUE(SameValue(fixed, expected));
    EXPECT_TRUE(SameValue(sliding, expected));
    Number r;

    // A 65-limb modulus would need a larger table: refused.
    const Number longer = OddOfBits(random, 64 * 64 + 1);
    EXPECT_EQ(BigNumModExpConstTime(&r, &a, &e, &longer, nullptr), 0);
}

} // namespace
