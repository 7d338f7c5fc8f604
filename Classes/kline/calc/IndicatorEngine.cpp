/*
 * Runs one indicator over the bars, then sets the pane's value range. calZB sets the working count
 * and the records, and picks the formula from kFormulas by zbIndex. It restarts from bar 0 unless
 * lastRun shows the same indicator over the same bar count, and it stores the run after the
 * formula. valueRange then folds the chosen record fields of the visible window, plus the price
 * range for some rules, into m_MaxZb and m_MinZb. MACD's range is then rounded by macdScaleStep.
 */
#include "Classes/kline/calc/IndicatorEngine.h"

#include "Classes/kline/calc/IndicatorFormulas.h"
#include "Classes/kline/calc/IndicatorTable.h"
#include "Classes/kline/calc/MovingAverages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace klinecalc {

namespace {

using Formula = void (*)(formulas::Context&);

// Indexed by zbIndex. SAR must stay at position 20, which kSarIndex names.
constexpr std::array<Formula, kIndicatorCount> kFormulas = {
    formulas::MACD, formulas::KDJ,  formulas::RSI, formulas::BIAS, formulas::DMA,  formulas::OBV,
    formulas::ROC,  formulas::MTM,  formulas::CR,  formulas::DMI,  formulas::BRAR, formulas::VR,
    formulas::TRIX, formulas::EMV,  formulas::WR,  formulas::CCI,  formulas::PSY,  formulas::DPO,
    formulas::BOLL, formulas::ASI,  formulas::SAR,
};

constexpr int kSarIndex = 20;
constexpr int kBollBands = 19; // BOLL's first bar with true bands

struct Bounds {
    float high;
    float low;

    // Strict comparisons: a value replaces a bound only when it lies beyond it.
    void fold(float top, float bottom)
    {
        if (top > high)
            high = top;
        if (bottom < low)
            low = bottom;
    }
};

// Both bounds are seeded from the first field, so fields must not be empty.
Bounds recordBounds(const zb_Unit& record, std::span<const ZbField> fields)
{
    Bounds b{record.*fields[0], record.*fields[0]};
    for (ZbField field : fields.subspan(1))
        b.fold(record.*field, record.*field);
    return b;
}

void valueRange(const IndicatorInfo& info, std::span<const CalcBar> bars, const ZbWindow& window, ZbState& state)
{
    auto& records = state.m_ZbData;
    const int64_t count = static_cast<int64_t>(records.size());
    const int64_t left = window.m_LeftNum;
    // A negative window start would seed from before record 0: keep the range.
    if (count == 0 || left < 0 || count <= left - 1)
        return;

    const bool priceFirst = info.rangeRule == RangeRule::PriceFirst;
    const bool withPrice = priceFirst || info.rangeRule == RangeRule::PriceFolded;
    // PriceFirst seeds from the window's price range. The other rules seed from the record just
    // before the window, or from record 0 when the window starts at 0.
    Bounds range = priceFirst ? Bounds{window.m_MaxPrice, window.m_MinPrice}
                              : recordBounds(records[left == 0 ? 0 : left - 1], info.rangeFields);
    // With nothing to draw, PriceFirst takes the price range unchanged.
    if (priceFirst && window.m_DrawNum <= 0) {
        state.m_MaxZb = range.high;
        state.m_MinZb = range.low;
        return;
    }

    const int64_t end = std::min(left + window.m_DrawNum, count);
    for (int64_t i = left; i < end; ++i) {
        zb_Unit& record = records[static_cast<std::size_t>(i)];
        if (priceFirst && i < kBollBands && i < static_cast<int64_t>(bars.size())) {
            // Where no band exists yet the pane shows the bar's own extremes.
            record.zb_2 = bars[i].highp;
            record.zb_3 = bars[i].lowp;
        }
        if (withPrice)
            range.fold(window.m_MaxPrice, window.m_MinPrice);
        const Bounds own = recordBounds(record, info.rangeFields);
        range.fold(own.high, own.low);
    }
    // For example, a folded range of 2.3 to -3.7 becomes 4 to -4.
    if (info.rangeRule == RangeRule::MacdStep)
        macdScaleStep(range.high, range.low);
    state.m_MaxZb = range.high;
    state.m_MinZb = range.low;
}

} // namespace

void macdScaleStep(float& m_MaxZb, float& m_MinZb)
{
    // x is the larger magnitude, so the result is always symmetric about 0. For example, 0.3 falls
    // in the second band and becomes 0.5.
    float x = std::fabs(m_MaxZb) > std::fabs(m_MinZb) ? std::fabs(m_MaxZb) : std::fabs(m_MinZb);
    const double wide = x;
    if (x >= 0.5f)
        x = std::floor(x) + 1;
    else if (x >= 0.25f)
        x = 0.5f;
    else if (wide >= 0.1)
        x = 0.3f;
    else if (wide >= 0.05)
        x = 0.1f;
    else if (wide >= 0.025)
        x = 0.05f;
    else if (wide >= 0.0025)
        ; // no step in this band
    else if (wide >= 0.001)
        x = 0.003f;
    else
        x = 0.001f;
    m_MaxZb = x;
    m_MinZb = -x;
}

void calZB(CalcZb& myCalcZb, std::span<const CalcBar> bars, int m_ReadNum, int zbIndex, const ZbWindow& window,
           ZbState& state, int from)
{
    const int n = workingCount(m_ReadNum, bars.size());
    myCalcZb.setM_nDataNum(n);
    ensureRecords(m_ReadNum, state);
    // An index out of range returns after the working count and the records are set. lastRun and
    // the range are left as they were.
    if (zbIndex < 0 || zbIndex >= kIndicatorCount)
        return;

    const ZbState::Run run{zbIndex, n};
    // A different indicator or bar count means the records may hold another run's values, so the
    // formula starts from bar 0.
    if (state.lastRun != run)
        from = 0;
    const std::span<const CalcBar> held = bars.first(static_cast<std::size_t>(n));
    formulas::Context context{myCalcZb,         held, state.m_ZbData, state.positionArray, state.sarBeforeLast,
                              std::max(from, 0)};
    kFormulas[static_cast<std::size_t>(zbIndex)](context);
    state.lastRun = run;

    // SAR over fewer than four bars keeps the previous range.
    if (zbIndex == kSarIndex && n < 4)
        return;
    valueRange(indicatorTable()[static_cast<std::size_t>(zbIndex)], held, window, state);
}

} // namespace klinecalc
