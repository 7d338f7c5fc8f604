// The NIST method's field products: operands below p take the bare-limb
// product and fold, all others the number records' product and reduction;
// both must agree with GMP at the edges of the field.

#include "EcTestSupport.h"
#include "security/EcMethod.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace nuvsecurity;
using sectest::Curve;
using sectest::CurveName;
using sectest::Mpz;
using sectest::Number;
using sectest::SameValue;

// 0, 1, 2, p - 2, p - 1, (p + 1) / 2, a lone top limb, limbs of all ones
// below p's top limb; then p, p + 1, the prime's bit length all ones and its
// limb count all ones (operands at or above p), and -5.
std::vector<Number> EdgeValues(const BigNum& p)
{
    Mpz prime, value;
    sectest::ToMpz(prime, p);
    const int32_t k = p.used;
    const int32_t bits = BigNumNumBits(&p);
    std::vector<Number> values;
    const auto add = [&](mpz_srcptr v) { values.push_back(Number::Of(v)); };
    for (const long offset : {0L, 1L, 2L}) {
        mpz_set_ui(value, Limb(offset));
        add(value);
    }
    for (const long offset : {2L, 1L}) {
        mpz_sub_ui(value, prime, Limb(offset));
        add(value);
    }
    mpz_add_ui(value, prime, 1);
    mpz_tdiv_q_2exp(value, value, 1);
    add(value);
    mpz_ui_pow_ui(value, 2, mp_bitcnt_t(64 * (k - 1)));
    add(value);
    mpz_ui_pow_ui(value, 2, mp_bitcnt_t(64 * (k - 1)));
    mpz_sub_ui(value, value, 1);
    add(value);
    mpz_set(value, prime);
    add(value);
    mpz_add_ui(value, prime, 1);
    add(value);
    mpz_ui_pow_ui(value, 2, mp_bitcnt_t(bits));
    mpz_sub_ui(value, value, 1);
    add(value);
    mpz_ui_pow_ui(value, 2, mp_bitcnt_t(64 * k));
    mpz_sub_ui(value, value, 1);
    add(value);
    values.push_back(Number::Of(-5));
    return values;
}

// What the method must give: a × b mod p by GMP, and by the number records'
// product and the group's reduction.
void ExpectProduct(const EcGroup& group, const BigNum& r, const BigNum& a, const BigNum& b, const char* what)
{
    Mpz x, y, p;
    sectest::ToMpz(x, a);
    sectest::ToMpz(y, b);
    sectest::ToMpz(p, group.p);
    mpz_mul(x, x, y);
    mpz_mod(x, x, p);
    Number generic;
    ASSERT_EQ(BigNumMul(&generic, &a, &b), 1);
    ASSERT_EQ(group.fieldReduce(&generic, &generic, &group.p), 1);
    EXPECT_TRUE(SameValue(r, x)) << what << " of " << sectest::Describe(a) << ", " << sectest::Describe(b);
    EXPECT_TRUE(SameValue(r, generic)) << what;
}

TEST(EcField, ProductsAtTheEdges)
{
    for (const CurveName& name : sectest::kCurveNames) {
        SCOPED_TRACE(name.nistName);
        Curve curve(name.id);
        const EcGroup& group = curve.group;
        const std::vector<Number> values = EdgeValues(group.p);
        for (const Number& a : values) {
            for (const Number& b : values) {
                Number r;
                ASSERT_EQ(EcNistFieldMul(&group, &r, &a, &b), 1);
                ExpectProduct(group, r, a, b, "product");
            }
            Number r;
            ASSERT_EQ(EcNistFieldSqr(&group, &r, &a), 1);
            ExpectProduct(group, r, a, a, "square");
            // The result in place of an operand.
            Number inPlace = a;
            ASSERT_EQ(EcNistFieldMul(&group, &inPlace, &inPlace, &values[4]), 1);
            ExpectProduct(group, inPlace, a, values[4], "product in place");
            inPlace = a;
            ASSERT_EQ(EcNistFieldSqr(&group, &inPlace, &inPlace), 1);
            ExpectProduct(group, inPlace, a, a, "square in place");
        }
    }
}

TEST(EcField, RandomProductsBelowThePrime)
{
    sectest::SeededRandom random(256);
    for (const CurveName& name : sectest::kCurveNames) {
        SCOPED_TRACE(name.nistName);
        Curve curve(name.id);
        const EcGroup& group = curve.group;
        Mpz p;
        sectest::ToMpz(p, group.p);
        for (int round = 0; round < sectest::FuzzRounds(2000); ++round) {
            const Number a = sectest::RandomBelow(random, p);
            const Number b = sectest::RandomBelow(random, p);
            Number r;
            ASSERT_EQ(EcNistFieldMul(&group, &r, &a, &b), 1);
            ExpectProduct(group, r, a, b, "product");
            ASSERT_EQ(EcNistFieldSqr(&group, &r, &a), 1);
            ExpectProduct(group, r, a, a, "square");
        }
    }
}

} // namespace
