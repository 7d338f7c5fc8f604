#pragma once

#include <cstdint>

namespace klinecalc {

// One K-line bar as the indicator engine sees it: the prices and volume it
// reads and the three moving averages that calMA writes back. The chart fills
// it from its own bar records.
struct CalcBar {
    float openp = 0;
    float highp = 0;
    float lowp = 0;
    float closep = 0;
    int32_t volumn = 0;
    float maFive = 0;
    float maTen = 0;
    float maTwn = 0;
};

} // namespace klinecalc
