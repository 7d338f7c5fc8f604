#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace kline {

// A float or double narrowed to int32 toward zero, saturating at the type's
// ends; NaN gives 0. A plain conversion of an out-of-range value is undefined.
inline int32_t saturatingInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

} // namespace kline
