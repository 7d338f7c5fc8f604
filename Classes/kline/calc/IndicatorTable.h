#pragma once

#include "Classes/kline/calc/zb_Unit.h"

#include <array>
#include <span>
#include <string_view>

namespace klinecalc {

using ZbField = float zb_Unit::*;

// How the value range of an indicator is found over the visible window.
enum class RangeRule {
    Fields,      // the range fields alone
    MacdStep,    // the range fields, then the symmetric MACD scale step
    PriceFirst,  // BOLL: seeded with the price range, bars below 19 show their own high and low
    PriceFolded, // SAR: the range fields with the price range folded in at every bar
};

struct IndicatorInfo {
    int index;                            // zbIndex and position in the indicator pop-up
    std::string_view popupText;
    std::span<const ZbField> lines;       // drawn lines, in the pane's colour order
    std::span<const ZbField> workFields;  // written but not drawn
    std::span<const ZbField> rangeFields; // scanned by the value range
    RangeRule rangeRule;
};

inline constexpr int kIndicatorCount = 21;

// The 21 indicators in pop-up order.
const std::array<IndicatorInfo, kIndicatorCount>& indicatorTable();

} // namespace klinecalc
