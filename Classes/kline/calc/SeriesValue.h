#pragma once

#include <cmath>
#include <cstdint>

namespace klinecalc {

// Indicator series are lists of floats. Each entry holds exactly the value that
// the six-decimal text of the computed float would read back as, so the
// arithmetic rounds between steps the way the original text series did,
// without ever building a text (and so without any locale).

// Marks a position without a value.
inline constexpr float kEmptyValue = 7654321.0f;

inline bool isEmptyValue(float v) { return v == kEmptyValue; }

// The float that "%f" of v (C locale: six decimals, round half to even on the
// exact binary value) reads back as. NaN and infinities pass through.
inline float seriesValue(float v)
{
    const float magnitude = std::fabs(v);
    // Below 16, |v| * 10^6 is exact in double (24 + 14 significant bits).
    // Adding and removing 2^52 rounds it to an integer, half to even (the
    // default rounding mode): the text's digits, fewer than 2^24, so exact in
    // float too. Reading a six-decimal text to float gives the float nearest
    // to digits / 10^6, which is the correctly rounded float division.
    // Rounding is symmetric, so the sign goes back on at the end
    // (-0.0000004 reads back as -0.0).
    const double scaled = static_cast<double>(magnitude) * 1e6;
    const float digits = static_cast<float>((scaled + 0x1p52) - 0x1p52);
    const float rounded = std::copysign(digits / 1e6f, v);
    // From 16 on, a float's spacing exceeds 1e-6: the text lies within half a
    // spacing of v, so it reads back as v itself. NaN and infinities too.
    // (A select rather than a branch, so that loops over lists vectorize.)
    return magnitude < 16.0f ? rounded : v;
}

// The float that "%d" of k reads back as.
inline float countValue(int64_t k) { return static_cast<float>(k); }

} // namespace klinecalc
