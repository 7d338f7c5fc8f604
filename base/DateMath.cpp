#include "base/DateMath.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace nuvbase {

namespace {

// Any 400 consecutive years hold the same number of days.
constexpr int64_t kDaysIn400Years = 146097;

int32_t monthLength(int64_t year, int64_t month)
{
    static const int32_t kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    if (month == 2 && DaysInYear(int32_t(year % 400)) == 366)
        return 29;
    return kLengths[month - 1];
}

int32_t yearLength(int64_t year) { return DaysInYear(int32_t(year % 400)); }

struct DateParts {
    int64_t year;
    int64_t month;
    int64_t day;
};

DateParts partsOf(int64_t date) { return {date / 10000, date % 10000 / 100, date % 100}; }

int32_t dateOrZero(int64_t year, int64_t month, int64_t day)
{
    const int64_t date = year * 10000 + month * 100 + day;
    return date < INT32_MIN || date > INT32_MAX ? 0 : int32_t(date);
}

// Days of the months before the date's month, none for a month-and-day part
// of 199 or less (January).
int64_t daysBeforeMonth(int64_t date)
{
    const DateParts p = partsOf(date);
    int64_t days = 0;
    if (date % 10000 > 199) {
        for (int64_t m = 1; m < p.month; ++m)
            days += monthLength(p.year, m);
    }
    return days;
}

int32_t addDays(int64_t date, int64_t n);

int32_t subtractDays(int64_t date, int64_t n)
{
    if (n == 0)
        return int32_t(date); // unchanged, also an invalid one
    if (n < 0)
        return addDays(date, -n);
    const DateParts p = partsOf(date);
    int64_t year = p.year;
    // Days from the date to the end of its year, the date included, plus n.
    int64_t back = n + monthLength(year, p.month) - p.day + 1;
    for (int64_t m = p.month + 1; m <= 12; ++m)
        back += monthLength(year, m);
    for (; back >= kDaysIn400Years; year -= 400)
        back -= kDaysIn400Years;
    for (; back >= yearLength(year); --year)
        back -= yearLength(year);
    if (back == 0)
        return dateOrZero(year + 1, 1, 1);
    int64_t month = 12;
    for (; month > 0 && back > monthLength(year, month); --month)
        back -= monthLength(year, month);
    return dateOrZero(year, month, monthLength(year, month) - back + 1);
}

int32_t addDays(int64_t date, int64_t n)
{
    if (n == 0)
        return int32_t(date); // unchanged, also an invalid one
    if (n < 0)
        return subtractDays(date, -n);
    int64_t year = partsOf(date).year;
    int64_t offset = n + partsOf(date).day - 1 + daysBeforeMonth(date);
    for (; offset >= kDaysIn400Years; year += 400)
        offset -= kDaysIn400Years;
    for (; offset >= yearLength(year); ++year)
        offset -= yearLength(year);
    int64_t month = 1;
    for (; month <= 12 && offset >= monthLength(year, month); ++month)
        offset -= monthLength(year, month);
    return dateOrZero(year, month, offset + 1);
}

// The low 8 bits of the value truncated toward zero, as two's complement.
uint32_t lowByteOfWhole(double value)
{
    if (!std::isfinite(value))
        return 0;
    double low = std::fmod(std::trunc(value), 256.0);
    if (low < 0)
        low += 256.0;
    return uint32_t(low);
}

int32_t product32(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }

} // namespace

int32_t DaysInYear(int32_t year)
{
    if (year % 400 == 0)
        return 366;
    if (year % 4 != 0 || year % 100 == 0)
        return 365;
    return 366;
}

int32_t DaysInMonth(int32_t year, int32_t month) { return monthLength(year, month); }

int32_t DateAddDays(int32_t date, int32_t n) { return addDays(date, n); }

int32_t DateSubtractDays(int32_t date, int32_t n) { return subtractDays(date, n); }

int32_t DaysBetweenDates(int32_t a, int32_t b)
{
    const int64_t later = a > b ? a : b;
    const int64_t earlier = a > b ? b : a;
    const int64_t sign = a > b ? 1 : -1;
    int64_t total = partsOf(later).day + daysBeforeMonth(later) - partsOf(earlier).day - daysBeforeMonth(earlier);
    int64_t year = partsOf(earlier).year;
    for (const int64_t end = partsOf(later).year; year + 400 <= end; year += 400)
        total += kDaysIn400Years;
    for (const int64_t end = partsOf(later).year; year < end; ++year)
        total += yearLength(year);
    return int32_t(total * sign);
}

uint32_t VersionFromFloat(float value)
{
    const uint32_t major = lowByteOfWhole(value);
    const float fraction = value - float(major);
    const uint32_t minor = lowByteOfWhole(double(fraction) * 100.0 + 0.5);
    return major * 256 + minor;
}

int32_t CompareVersion(uint32_t a, uint32_t b)
{
    const auto field = [](uint32_t version, int shift, uint32_t mask) { return int32_t(version >> shift & mask); };
    if (field(a, 8, 0xFF) != field(b, 8, 0xFF))
        return field(a, 8, 0xFF) - field(b, 8, 0xFF);
    if (field(a, 0, 0xFF) != field(b, 0, 0xFF))
        return field(a, 0, 0xFF) - field(b, 0, 0xFF);
    return field(a, 16, 0xFFFF) - field(b, 16, 0xFFFF);
}

int32_t Gcd(int32_t a, int32_t b)
{
    if (a < 2 || b < 2)
        return 1;
    int32_t larger = a > b ? a : b;
    int32_t smaller = a > b ? b : a;
    while (smaller != 0) {
        const int32_t remainder = larger % smaller;
        larger = smaller;
        smaller = remainder;
    }
    return larger;
}

int32_t Lcm(int32_t a, int32_t b) { return product32(a, b) / Gcd(a, b); }

int32_t GcdOfArray(const int32_t* values, int32_t count)
{
    if (!values || count < 1)
        return 1;
    int32_t divisor = values[0];
    for (int32_t i = 1; i < count; ++i) {
        if (divisor < 2 || values[i] < 2)
            return 1;
        divisor = Gcd(divisor, values[i]);
        if (divisor == 1)
            return 1;
    }
    return divisor;
}

int32_t LcmOfArray(const int32_t* values, int32_t count)
{
    if (!values || count < 1)
        return 1;
    int32_t multiple = values[0];
    for (int32_t i = 1; i < count; ++i)
        multiple = Lcm(multiple, values[i]);
    return multiple;
}

double RoundDecimal(double x, int32_t places)
{
    const double scale = std::pow(10.0, places);
    return std::floor((x + 5.0 / (10.0 * scale)) * scale) / scale;
}

} // namespace nuvbase
