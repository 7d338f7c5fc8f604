#pragma once

#include "SecurityTestSupport.h"
#include "security/BigNum.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace sectest {

using nuvsecurity::BigNum;
using nuvsecurity::Limb;

inline constexpr Limb kAllOnes = ~Limb(0);

// A number in test storage, made usable by BigNumInit.
struct Number : BigNum {
    Number() { nuvsecurity::BigNumInit(this); }
    // A small signed value.
    static Number Of(int64_t value);
    // 2^bits + add (add may be negative).
    static Number PowerOfTwo(int32_t bits, int64_t add = 0);
    // The value of a GMP number.
    static Number Of(mpz_srcptr value);
    // A hexadecimal magnitude, with a sign.
    static Number Hex(const std::string& hex, bool negative = false);
    // An operand, also a temporary one: f(Number::Of(5)).
    operator const BigNum*() const { return this; }
};

void ToMpz(mpz_ptr out, const BigNum& a);
// A value and its normal form: no leading zero limb, zero not negative.
::testing::AssertionResult SameValue(const BigNum& actual, mpz_srcptr expected);
::testing::AssertionResult SameValue(const BigNum& actual, const BigNum& expected);
std::string Describe(const BigNum& a);

// A number of up to limbs limbs in the shapes that break limb arithmetic:
// random limbs, runs of all-ones or zero limbs, short top limbs; negative
// half of the time when signed is set.
Number RandomNumber(SeededRandom& random, int32_t limbs, bool withSign);
// A number of exactly limbs limbs (a non-zero top limb), not negative.
Number RandomExact(SeededRandom& random, int32_t limbs);
// A random value below bound (a positive GMP number).
Number RandomBelow(SeededRandom& random, mpz_srcptr bound);

// Runs action on a thread with the given stack size and waits for it.
void RunWithStack(size_t stackBytes, const std::function<void()>& action);

} // namespace sectest
