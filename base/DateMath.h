#pragma once

#include <cstdint>

// Gregorian calendar arithmetic on dates written Y x 10000 + M x 100 + D, the
// packed version number (build in bits 16-31, major 8-15, minor 0-7),
// greatest common divisors and least common multiples, and decimal rounding.
namespace nuvbase {

int32_t DaysInYear(int32_t year);
// 0 for a month outside 1 to 12.
int32_t DaysInMonth(int32_t year, int32_t month);
// The date n days later or earlier; day numbers past the end of their month
// count on into the next ones (32 January is 1 February). A month-and-day part
// of 199 or less counts as January. A result outside 32 bits gives 0.
int32_t DateAddDays(int32_t date, int32_t n);
int32_t DateSubtractDays(int32_t date, int32_t n);
// a - b in days.
int32_t DaysBetweenDates(int32_t a, int32_t b);

// Major (low 8 bits of the whole part) x 256 + minor (two decimal places of
// the fraction, low 8 bits), in single precision.
uint32_t VersionFromFloat(float value);
// Negative, 0 or positive: major, then minor, then build.
int32_t CompareVersion(uint32_t a, uint32_t b);

// 1 when either value is below 2. The multiples are a x b / Gcd in 32 bits,
// wrapping.
int32_t Gcd(int32_t a, int32_t b);
int32_t Lcm(int32_t a, int32_t b);
// 1 for no values; one value is returned unchanged.
int32_t GcdOfArray(const int32_t* values, int32_t count);
int32_t LcmOfArray(const int32_t* values, int32_t count);

// floor((x + 5 / (10 x 10^n)) x 10^n) / 10^n: halves go up, and a negative n
// rounds to tens, hundreds and so on.
double RoundDecimal(double x, int32_t places);

} // namespace nuvbase
