#include "Classes/kline/calc/IndicatorEngine.h"

#include "BarGenerator.h"
#include "Classes/kline/calc/IndicatorTable.h"
#include "Classes/kline/calc/MovingAverages.h"
#include "KlineCalcTestSupport.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace klinecalc::test {
namespace {

TEST(IndicatorEngine, NewRecordHoldsThirtyFourZeros)
{
    static_assert(sizeof(zb_Unit) == 34 * sizeof(float));
    const auto fields = std::bit_cast<std::array<float, 34>>(zb_Unit{});
    for (float f : fields)
        EXPECT_EQ(std::bit_cast<uint32_t>(f), 0u);
}

TEST(IndicatorEngine, TableListsTheIndicatorsInPopUpOrder)
{
    const auto& table = indicatorTable();
    for (int i = 0; i < kIndicatorCount; ++i)
        EXPECT_EQ(table[i].index, i);
    EXPECT_EQ(table[0].popupText, "MACD(平滑异同平均)");
    EXPECT_EQ(table[9].popupText, "DMI(趋向指标)");
    EXPECT_EQ(table[20].popupText, "SAR(抛物线指标)");
    EXPECT_EQ(table[0].rangeFields.size(), 3u);
    EXPECT_EQ(table[0].workFields.size(), 2u);
    EXPECT_EQ(table[2].workFields.size(), 8u);
    EXPECT_EQ(table[9].lines.size(), 4u);
    EXPECT_EQ(table[15].rangeFields.size(), 1u);
    EXPECT_EQ(table[18].rangeRule, RangeRule::PriceFirst);
    EXPECT_EQ(table[20].rangeRule, RangeRule::PriceFolded);
}

// Closes of 10 with one spike: MTM(29) = 20 and its average 20/6 around it.
std::vector<CalcBar> spikeBars()
{
    std::vector<float> closes(60, 10.0f);
    closes[29] = 30;
    return barsFromCloses(closes);
}

// A change of the newest bar alone: the engine from that bar gives the bits
// of a run over every bar, for every indicator (MACD and SAR resume, the
// others run whole), the volume averages too; SAR's directions with them.
// Then a second change of the same bar, as the live quotes come.
TEST(IndicatorEngine, ARunFromTheNewestBarGivesTheRecordsOfARunOverEveryBar)
{
    constexpr int kBars = 400;
    const ZbWindow window{kBars - 120, 120, 0, 0};
    for (int zb = 0; zb < kIndicatorCount; ++zb) {
        SCOPED_TRACE(zb);
        std::vector<CalcBar> bars = generateBars(42, kBars);
        CalcZb calc;
        ZbState kept;
        calVol(bars, kBars, kept);
        calZB(calc, bars, kBars, zb, window, kept);
        for (float close : {bars.back().closep * 1.03f, bars.back().closep * 0.95f}) {
            SCOPED_TRACE(close);
            bars.back().closep = close;
            bars.back().highp = std::max(bars.back().highp, close);
            bars.back().lowp = std::min(bars.back().lowp, close);
            calVol(bars, kBars, kept, kBars - 1);
            calZB(calc, bars, kBars, zb, window, kept, kBars - 1);
            ZbState whole;
            calVol(bars, kBars, whole);
            calZB(calc, bars, kBars, zb, window, whole);
            ASSERT_EQ(kept.m_ZbData.size(), whole.m_ZbData.size());
            for (size_t i = 0; i < whole.m_ZbData.size(); ++i)
                ASSERT_EQ((std::bit_cast<std::array<uint32_t, 34>>(kept.m_ZbData[i])),
                          (std::bit_cast<std::array<uint32_t, 34>>(whole.m_ZbData[i])))
                    << "record " << i;
            EXPECT_EQ(kept.positionArray, whole.positionArray);
            EXPECT_EQ(kept.m_MaxZb, whole.m_MaxZb);
            EXPECT_EQ(kept.m_MinZb, whole.m_MinZb);
        }
    }
}

// The bits of records 0 .. n - 1 and the directions of two states.
void expectSameBars(const ZbState& kept, const ZbState& whole, int n)
{
    ASSERT_GE(kept.m_ZbData.size(), size_t(n));
    ASSERT_GE(whole.m_ZbData.size(), size_t(n));
    for (size_t i = 0; i < size_t(n); ++i)
        ASSERT_EQ((std::bit_cast<std::array<uint32_t, 34>>(kept.m_ZbData[i])),
                  (std::bit_cast<std::array<uint32_t, 34>>(whole.m_ZbData[i])))
            << "record " << i;
    EXPECT_EQ(kept.positionArray, whole.positionArray);
}

// A run over every bar from a new state, the window on the newest 60.
ZbState wholeRun(std::span<const CalcBar> bars, int zb, const ZbWindow& window)
{
    const int n = int(bars.size());
    CalcZb calc;
    ZbState whole;
    calVol(bars, n, whole);
    calZB(calc, bars, n, zb, window, whole);
    return whole;
}

ZbWindow newestWindow(int n)
{
    return ZbWindow{std::max(n - 60, 0), std::min(n, 60), 30.0f, 10.0f};
}

// A new listing or a server that sends few bars: every indicator over 0 to 3
// bars, from a new state and after a run over more bars (whose records the
// chart empties as the new bars replace them, the rest of the state kept),
// whether the caller asks for a run from bar 0 or from the newest bar.
TEST(IndicatorEngine, EveryIndicatorRunsOverNoneToThreeBarsAsARunFromANewState)
{
    const std::vector<CalcBar> longer = generateBars(7, 30);
    for (int zb = 0; zb < kIndicatorCount; ++zb) {
        for (int n = 0; n <= 3; ++n) {
            for (bool afterLonger : {false, true}) {
                for (int from : {0, std::max(n - 1, 0)}) {
                    SCOPED_TRACE(testing::Message() << "indicator " << zb << ", " << n << " bars, from " << from
                                                    << (afterLonger ? ", after 30 bars" : ""));
                    const std::vector<CalcBar> bars = generateBars(11, n);
                    CalcZb calc;
                    ZbState kept;
                    if (afterLonger) {
                        calVol(longer, 30, kept);
                        calZB(calc, longer, 30, zb, newestWindow(30), kept);
                        kept.m_ZbData.clear();
                    }
                    calVol(bars, n, kept, from);
                    calZB(calc, bars, n, zb, newestWindow(n), kept, from);
                    expectSameBars(kept, wholeRun(bars, zb, newestWindow(n)), n);
                }
            }
        }
    }
}

// The chart's runs as the quotes come: the newest bar changes, a bar is
// added, the refresh drops bars or brings a shorter series (the chart empties
// the records of replaced bars), each run asking for the bars it believes
// changed. Every run gives the records, directions and range of a run over
// every bar from a new state.
TEST(IndicatorEngine, EveryRunOnRandomSeriesGivesWhatARunFromANewStateGives)
{
    for (int zb = 0; zb < kIndicatorCount; ++zb) {
        SCOPED_TRACE(zb);
        std::mt19937 random(uint32_t(100 + zb));
        const std::vector<CalcBar> pool = generateBars(uint32_t(zb), 120);
        std::vector<CalcBar> bars(pool.begin(), pool.begin() + 40);
        CalcZb calc;
        ZbState kept;
        calVol(bars, int(bars.size()), kept);
        calZB(calc, bars, int(bars.size()), zb, newestWindow(int(bars.size())), kept);
        for (int step = 0; step < 60; ++step) {
            int from = 0;
            int change = std::uniform_int_distribution<int>(0, 5)(random);
            if (bars.empty() && change != 4)
                change = 2;
            switch (change) {
            case 0:
            case 1: { // the newest bar moves
                CalcBar& last = bars.back();
                last.closep = std::round(last.closep * std::uniform_real_distribution<float>(0.97f, 1.03f)(random) * 100) / 100;
                last.highp = std::max(last.highp, last.closep);
                last.lowp = std::min(last.lowp, last.closep);
                last.volumn += 1000;
                from = int(bars.size()) - 1;
                break;
            }
            case 2: // a bar is added
                if (bars.size() < pool.size())
                    bars.push_back(pool[bars.size()]);
                from = int(bars.size()) - 1;
                break;
            case 3: // the refresh drops the newest bars
                bars.resize(size_t(std::max(int(bars.size()) - std::uniform_int_distribution<int>(1, 8)(random), 1)));
                kept.m_ZbData.clear();
                from = int(bars.size()) - 1;
                break;
            case 4: // a shorter series in place of the bars
                bars = generateBars(random(), std::uniform_int_distribution<int>(0, int(bars.size()))(random));
                kept.m_ZbData.clear();
                break;
            default: // nothing changed
                from = int(bars.size());
                break;
            }
            SCOPED_TRACE(testing::Message() << "step " << step << ", " << bars.size() << " bars, from " << from);
            const int n = int(bars.size());
            calVol(bars, n, kept, from);
            calZB(calc, bars, n, zb, newestWindow(n), kept, from);
            const ZbState whole = wholeRun(bars, zb, newestWindow(n));
            expectSameBars(kept, whole, n);
            // Fewer than the window's bars, or SAR under four: the range is left as it was.
            if (n >= 4) {
                EXPECT_EQ(kept.m_MaxZb, whole.m_MaxZb);
                EXPECT_EQ(kept.m_MinZb, whole.m_MinZb);
            }
            if (HasFatalFailure())
                return;
        }
    }
}

TEST(IndicatorEngine, RangeSeedsWithTheRecordBeforeTheWindow)
{
    const ZbState fromThirty = runIndicator(7, spikeBars(), ZbWindow{30, 5, 0, 0});
    EXPECT_EQ(fromThirty.m_MaxZb, 20.0f); // record 29 takes part
    EXPECT_EQ(fromThirty.m_MinZb, 0.0f);
    const ZbState fromThirtyOne = runIndicator(7, spikeBars(), ZbWindow{31, 5, 0, 0});
    EXPECT_EQ(text(fromThirtyOne.m_MaxZb), "3.333333");

    const ZbState fromZero = runIndicator(7, spikeBars(), ZbWindow{0, 3, 0, 0});
    EXPECT_EQ(fromZero.m_MaxZb, 0.0f);
    EXPECT_EQ(fromZero.m_MinZb, 0.0f);
}

TEST(IndicatorEngine, MacdRangeTakesTheScaleStep)
{
    const float closes[] = {10, 11, 10.5f};
    const ZbState s = runIndicator(0, barsFromCloses(closes));
    EXPECT_EQ(s.m_MaxZb, 0.3f);
    EXPECT_EQ(s.m_MinZb, -0.3f);
}

ZbState presetState(std::size_t records)
{
    ZbState s;
    zb_Unit old;
    old.zb_1 = 42;
    s.m_ZbData.assign(records, old);
    s.m_MaxZb = 5;
    s.m_MinZb = -5;
    return s;
}

TEST(IndicatorEngine, RangeStaysWhereItCannotBeFound)
{
    CalcZb calc;
    const auto bars = spikeBars();

    ZbState noBars = presetState(0);
    calZB(calc, {}, 0, 7, ZbWindow{0, 10, 0, 0}, noBars);
    EXPECT_TRUE(noBars.m_ZbData.empty());
    EXPECT_EQ(noBars.m_MaxZb, 5.0f);

    // Fewer records than the window's first index: series computed, range kept.
    ZbState few = presetState(0);
    calZB(calc, std::span(bars).first(10), 10, 7, ZbWindow{20, 10, 0, 0}, few);
    EXPECT_EQ(few.m_ZbData[5].zb_1, 0.0f);
    EXPECT_EQ(few.m_MaxZb, 5.0f);
    EXPECT_EQ(few.m_MinZb, -5.0f);

    ZbState negative = presetState(0);
    calZB(calc, bars, 60, 7, ZbWindow{-3, 10, 0, 0}, negative);
    EXPECT_EQ(negative.m_ZbData[29].zb_1, 20.0f);
    EXPECT_EQ(negative.m_MaxZb, 5.0f);
    EXPECT_EQ(negative.m_MinZb, -5.0f);

    for (int index : {21, -1}) {
        ZbState outside = presetState(60);
        calZB(calc, bars, 60, index, ZbWindow{0, 60, 0, 0}, outside);
        EXPECT_EQ(outside.m_ZbData[29].zb_1, 42.0f);
        EXPECT_EQ(outside.m_MaxZb, 5.0f);
    }
}

TEST(IndicatorEngine, RecordsKeepTheFieldsOfOtherIndicators)
{
    CalcZb calc;
    std::vector<CalcBar> bars;
    for (int i = 0; i < 30; ++i) {
        const float f = static_cast<float>(i % 4);
        bars.push_back(bar(10 + f, 10.5f + f, 9.5f + f, 10.2f + f, 1000));
    }
    ZbState state;
    const ZbWindow window{0, 30, 14, 9};
    calZB(calc, bars, 30, 9, window, state);
    const std::vector<float> adx = column(state, &zb_Unit::zb_3);
    const std::vector<float> adxr = column(state, &zb_Unit::zb_4);
    calZB(calc, bars, 30, 20, window, state);
    const std::vector<std::string> directions = state.positionArray;
    ASSERT_EQ(directions.size(), 30u);
    calZB(calc, bars, 30, 4, window, state);
    calZB(calc, bars, 30, 0, window, state);
    EXPECT_EQ(column(state, &zb_Unit::zb_3), adx);
    EXPECT_EQ(column(state, &zb_Unit::zb_4), adxr);
    EXPECT_EQ(state.positionArray, directions);
}

TEST(IndicatorEngine, BollWithoutVisibleBarsTakesThePriceRange)
{
    const auto bars = spikeBars();
    const ZbState s = runIndicator(18, bars, ZbWindow{10, -1, 31, 9});
    EXPECT_EQ(s.m_MaxZb, 31.0f);
    EXPECT_EQ(s.m_MinZb, 9.0f);
    EXPECT_EQ(s.m_ZbData[10].zb_2, s.m_ZbData[10].zb_1 + 20); // not replaced by the bar's high
}

TEST(IndicatorEngine, ReadsOnlyTheBarsHandedIn)
{
    CalcZb calc;
    const auto bars = spikeBars();
    for (int index = 0; index < kIndicatorCount; ++index) {
        SCOPED_TRACE(index);
        ZbState state;
        calZB(calc, std::span(bars).first(40), 100, index, ZbWindow{0, 100, 31, 9}, state);
        EXPECT_EQ(state.m_ZbData.size(), 100u);
        EXPECT_EQ(calc.m_nDataNum(), 40);
    }
}

// Flat, all-zero and rising histories without volume: nothing divides by 0.
std::vector<CalcBar> history(int kind)
{
    std::vector<CalcBar> bars;
    for (int i = 0; i < 60; ++i) {
        const float price = kind == 0 ? 10.0f : kind == 1 ? 0.0f : 10.0f + 0.1f * static_cast<float>(i);
        bars.push_back(bar(price, price, price, price, 0));
    }
    return bars;
}

TEST(IndicatorEngine, ZeroDenominatorsGiveFiniteValues)
{
    for (int kind = 0; kind < 3; ++kind) {
        for (int index = 0; index < kIndicatorCount; ++index) {
            SCOPED_TRACE(testing::Message() << "history " << kind << " indicator " << index);
            const ZbState s = runIndicator(index, history(kind), ZbWindow{10, 50, 10.5f, 9.5f});
            for (const zb_Unit& r : s.m_ZbData) {
                for (float f : std::bit_cast<std::array<float, 34>>(r))
                    ASSERT_TRUE(std::isfinite(f));
            }
            EXPECT_TRUE(std::isfinite(s.m_MaxZb));
            EXPECT_TRUE(std::isfinite(s.m_MinZb));
        }
    }
}

TEST(IndicatorEngine, FlatHistoryShowsZeroAndKdjFifty)
{
    struct Line {
        int index;
        float zb_Unit::*field;
        const char* text;
    };
    const Line lines[] = {
        {2, &zb_Unit::rsi_RSI1, "0.000000"}, {2, &zb_Unit::rsi_RSI2, "0.000000"},
        {2, &zb_Unit::rsi_RSI3, "0.000000"}, {14, &zb_Unit::zb_1, "0.000000"},
        {14, &zb_Unit::zb_2, "0.000000"},    {11, &zb_Unit::zb_1, "0.000000"},
        {15, &zb_Unit::zb_1, "0.000000"},    {8, &zb_Unit::zb_1, "0.000000"},
        {10, &zb_Unit::zb_1, "0.000000"},    {10, &zb_Unit::zb_2, "0.000000"},
        {13, &zb_Unit::zb_1, "0.000000"},    {9, &zb_Unit::zb_1, "0.000000"},
        {9, &zb_Unit::zb_2, "0.000000"},     {9, &zb_Unit::zb_3, "0.000000"},
        {9, &zb_Unit::zb_4, "0.000000"},     {1, &zb_Unit::kdj_K, "50.000000"},
        {1, &zb_Unit::kdj_D, "50.000000"},   {1, &zb_Unit::kdj_J, "50.000000"},
    };
    for (const Line& line : lines) {
        SCOPED_TRACE(line.index);
        const ZbState s = runIndicator(line.index, history(0));
        for (const std::string& t : columnTexts(s, line.field))
            EXPECT_EQ(t, line.text);
    }
}

} // namespace
} // namespace klinecalc::test
