#pragma once

#include "Classes/kline/calc/CalcBar.h"

#include <cstdint>
#include <vector>

namespace klinecalc::test {

// A seeded random walk of daily bars in whole cents: every close moves by 0
// (one time in 30) or by 0.02 .. 0.59, so no move is smaller than the
// engine's dead bands; closes stay within 1.00 .. 200.00.
std::vector<CalcBar> generateBars(uint32_t seed, int count);

} // namespace klinecalc::test
