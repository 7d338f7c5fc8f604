/*
 * This file holds the fixed table of the 21 indicators, one entry per pop-up position. Each entry
 * gives the text, the zb_Unit fields drawn, the fields written only as working values, the fields
 * scanned for the value range, and the range rule. MACD, KDJ, RSI and BIAS name their own record
 * fields. The others use the first one to four of zb_1..zb_4 through fields(), drawn and ranged
 * alike, with no working fields. indicatorTable hands out a reference to the one static array.
 */
#include "Classes/kline/calc/IndicatorTable.h"

namespace klinecalc {

namespace {

using U = zb_Unit;

// These arrays have static storage, so the spans the table holds over them stay valid.
constexpr ZbField kMacdLines[] = {&U::macd_DIF, &U::macd_DEF, &U::macd_MACD};
constexpr ZbField kMacdWork[] = {&U::macd_Short, &U::macd_Long};
constexpr ZbField kKdjLines[] = {&U::kdj_K, &U::kdj_D, &U::kdj_J};
constexpr ZbField kKdjWork[] = {&U::kdj_RSV};
constexpr ZbField kRsiLines[] = {&U::rsi_RSI1, &U::rsi_RSI2, &U::rsi_RSI3};
constexpr ZbField kRsiWork[] = {&U::rsi_max, &U::rsi_abs, &U::rsi_max6, &U::rsi_abs6,
                                &U::rsi_max12, &U::rsi_abs12, &U::rsi_max24, &U::rsi_abs24};
constexpr ZbField kBiasLines[] = {&U::bias_BIAS1, &U::bias_BIAS2, &U::bias_BIAS3};
constexpr ZbField kBiasWork[] = {&U::bias_Six, &U::bias_Twe, &U::bias_Twf};
constexpr ZbField kGeneral[] = {&U::zb_1, &U::zb_2, &U::zb_3, &U::zb_4};

constexpr std::span<const ZbField> general(std::size_t count)
{
    // A count of 3 gives zb_1, zb_2 and zb_3, which are BOLL's middle, upper and lower lines.
    return std::span<const ZbField>(kGeneral).first(count);
}

constexpr IndicatorInfo fields(int index, std::string_view text, std::size_t count,
                               RangeRule rule = RangeRule::Fields)
{
    // The drawn fields and the range fields share one span, and the working fields are empty.
    return {index, text, general(count), {}, general(count), rule};
}

const std::array<IndicatorInfo, kIndicatorCount> kTable = {{
    {0, "MACD(平滑异同平均)", kMacdLines, kMacdWork, kMacdLines, RangeRule::MacdStep},
    {1, "KDJ(经典版KDJ)", kKdjLines, kKdjWork, kKdjLines, RangeRule::Fields},
    {2, "RSI(相对强弱指标)", kRsiLines, kRsiWork, kRsiLines, RangeRule::Fields},
    {3, "BIAS(乖离率)", kBiasLines, kBiasWork, kBiasLines, RangeRule::Fields},
    fields(4, "DMA(趋向指标)", 2),
    fields(5, "OBV(累积能量线)", 2),
    fields(6, "ROC(变动率指标)", 2),
    fields(7, "MTM(动量线)", 2),
    fields(8, "CR(带状能量线)", 3),
    fields(9, "DMI(趋向指标)", 4),
    fields(10, "BRAR(情绪指标)", 2),
    fields(11, "VR(成交量变动率)", 2),
    fields(12, "TRIX(三重指数平均线)", 2),
    fields(13, "EMV(简易波动指标)", 2),
    fields(14, "WR(威廉指标)", 2),
    fields(15, "CCI(商品路径指标)", 1),
    fields(16, "PSY(心理线)", 2),
    fields(17, "DPO(区间震荡线)", 2),
    fields(18, "BOLL(布林线)", 3, RangeRule::PriceFirst),
    fields(19, "ASI(振动升降指标)", 2),
    fields(20, "SAR(抛物线指标)", 1, RangeRule::PriceFolded),
}};

} // namespace

const std::array<IndicatorInfo, kIndicatorCount>& indicatorTable()
{
    return kTable;
}

} // namespace klinecalc
