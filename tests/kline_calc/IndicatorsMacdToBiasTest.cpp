/*
 * Checks indicators 0 to 3 (MACD, KDJ, RSI and BIAS) and the MACD scale step. Most tests run one
 * indicator on a few closes and compare each record field, printed to six decimals, with a fixed
 * text, which pins down every single-precision rounding step. The RSI test first asserts the float
 * quirk it relies on, an average times 100 over the same average landing above 100, and then
 * checks that the engine shows such values as 0. The KDJ tests show that the number of bars held
 * changes how the earliest bars are computed.
 */
#include "Classes/kline/calc/IndicatorEngine.h"
#include "KlineCalcTestSupport.h"

#include <gtest/gtest.h>

namespace klinecalc::test {
namespace {

using Texts = std::vector<std::string>;

TEST(IndicatorsMacdToBias, MacdInSinglePrecision)
{
    const float closes[] = {10, 11, 10.5f};
    const ZbState s = runIndicator(0, barsFromCloses(closes));
    // Bar 0 already shows a DIF and DEF of 0.000010 while its MACD is 0; the later texts fix the
    // exact float results of each smoothing step.
    EXPECT_EQ(columnTexts(s, &zb_Unit::macd_DIF), (Texts{"0.000010", "0.079772", "0.101478"}));
    EXPECT_EQ(columnTexts(s, &zb_Unit::macd_DEF), (Texts{"0.000010", "0.015962", "0.033065"}));
    EXPECT_EQ(columnTexts(s, &zb_Unit::macd_MACD), (Texts{"0.000000", "0.127619", "0.136824"}));
}

TEST(IndicatorsMacdToBias, RsiInSinglePrecision)
{
    const float closes[] = {10, 11, 10.5f};
    const ZbState s = runIndicator(2, barsFromCloses(closes));
    // Bar 0 has no move and reads 0 on all three lines; bar 1, a pure rise, reads 100 on each.
    EXPECT_EQ(columnTexts(s, &zb_Unit::rsi_RSI1), (Texts{"0.000000", "100.000000", "90.909081"}));
    EXPECT_EQ(columnTexts(s, &zb_Unit::rsi_RSI2), (Texts{"0.000000", "100.000000", "95.652184"}));
    EXPECT_EQ(columnTexts(s, &zb_Unit::rsi_RSI3), (Texts{"0.000000", "100.000000", "97.872330"}));
}

TEST(IndicatorsMacdToBias, RsiAboveOneHundredIsShownAsZero)
{
    // With only rises the rise and move averages are equal, and
    // average·100 / average lands one step above 100 in single precision
    // for some averages.
    const auto singlePrecisionRsi = [](float average) { return average * 100 / average; };

    // Bar 1: one line above 100 sets all three to 0.
    const float rise = 1.0805f - 1.0f;
    // Asserting the quirk first keeps the test meaningful: without a value above 100, a 0 from the
    // engine would prove nothing.
    ASSERT_GT(singlePrecisionRsi(rise), 100.0f);
    const float firstCloses[] = {1.0f, 1.0805f};
    const ZbState first = runIndicator(2, barsFromCloses(firstCloses));
    for (float zb_Unit::*line : {&zb_Unit::rsi_RSI1, &zb_Unit::rsi_RSI2, &zb_Unit::rsi_RSI3})
        EXPECT_EQ(first.m_ZbData[1].*line, 0.0f);

    // From bar 2 on each line by itself: here only the 6-bar one is above 100.
    const float closes[] = {10.00f, 10.01f, 10.09f};
    // These are the bar-2 rise averages for a period of N, taking bar 1's average as up1; only N =
    // 6 lands above 100.
    const float up1 = closes[1] - closes[0], up2 = closes[2] - closes[1];
    const auto average = [&](float N) { return ((N - 1) * up1 + up2) / N; };
    ASSERT_GT(singlePrecisionRsi(average(6)), 100.0f);
    ASSERT_EQ(singlePrecisionRsi(average(12)), 100.0f);
    ASSERT_EQ(singlePrecisionRsi(average(24)), 100.0f);
    const ZbState s = runIndicator(2, barsFromCloses(closes));
    EXPECT_EQ(s.m_ZbData[1].rsi_RSI1, 100.0f);
    EXPECT_EQ(s.m_ZbData[2].rsi_RSI1, 0.0f);
    EXPECT_EQ(s.m_ZbData[2].rsi_RSI2, 100.0f);
    EXPECT_EQ(s.m_ZbData[2].rsi_RSI3, 100.0f);
}

TEST(IndicatorsMacdToBias, BiasFromItsFirstFullWindow)
{
    std::vector<float> closes;
    for (int i = 1; i <= 30; ++i)
        closes.push_back(i <= 6 ? static_cast<float>(i) : 6.0f + 0.5f * (i - 6));
    const ZbState s = runIndicator(3, barsFromCloses(closes));
    // Bar 5 is the first full 6-bar window: the average of closes 1 to 6 is 3.5, and (6 - 3.5) /
    // 3.5 * 100 = 71.428574; BIAS2 and BIAS3 stay 0 until their 12- and 24-bar windows fill, at
    // bars 11 and 23.
    EXPECT_EQ(text(s.m_ZbData[5].bias_BIAS1), "71.428574");
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        if (i <= 4) {
            EXPECT_EQ(s.m_ZbData[i].bias_BIAS1, 0.0f);
        }
        EXPECT_EQ(s.m_ZbData[i].bias_BIAS2 == 0.0f, i <= 10);
        EXPECT_EQ(s.m_ZbData[i].bias_BIAS3 == 0.0f, i <= 22);
    }
}

TEST(IndicatorsMacdToBias, MacdScaleStep)
{
    struct Case {
        float max, min, range;
    };
    // Each case gives a max, a min and the expected symmetric bound: the larger magnitude (0.4 in
    // the mixed case) rises to a step from the list, so 2.7 gives ±3 and 0.07 gives ±0.1, while
    // 0.01 already equals a step and is kept.
    const Case cases[] = {
        {2.7f, 0, 3},       {0.5f, 0, 1},       {0.3f, 0, 0.5f},     {0.07f, 0, 0.1f},
        {0.03f, 0, 0.05f},  {0.01f, 0, 0.01f},  {0.002f, 0, 0.003f}, {0.0004f, 0, 0.001f},
        {0.2f, -0.4f, 0.5f},
        // The float 0.0025 lies below the double 0.0025.
        {0.0025f, 0, 0.003f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.max << " " << c.min);
        float max = c.max, min = c.min;
        macdScaleStep(max, min);
        EXPECT_EQ(max, c.range);
        EXPECT_EQ(min, -c.range);
    }
}

// Highs, lows and closes of the KDJ fixture.
std::vector<CalcBar> kdjBars(int count)
{
    const float highs[] = {10, 12, 11, 13, 12, 14, 13, 15, 14, 16};
    const float lows[] = {9, 10, 9.5f, 11, 10, 12, 11, 13, 12, 14};
    const float closes[] = {9.5f, 11, 10, 12, 11, 13, 12, 14, 13, 15};
    auto bars = barsFrom(highs, lows, closes);
    // The resize drops the newest bars, so count must not exceed the ten bars of the fixture.
    bars.resize(static_cast<std::size_t>(count));
    return bars;
}

TEST(IndicatorsMacdToBias, KdjWindowDependsOnTheBarsHeld)
{
    // Nine bars: the window spans the whole history, so bars 1-8 take
    // running extremes.
    const ZbState nine = runIndicator(1, kdjBars(9));
    // Over nine bars, bar 1 reads 55.555553, but once a tenth bar is added it reads 50; bar 0 sets
    // K, D and J equal to its RSV in both runs.
    const Texts nineK = columnTexts(nine, &zb_Unit::kdj_K);
    EXPECT_EQ(nineK[0], "50.000000");
    EXPECT_EQ(nineK[1], "55.555553");
    EXPECT_EQ(nineK[8], "68.342224");
    // Ten bars: bars 0-7 use their own range.
    const ZbState ten = runIndicator(1, kdjBars(10));
    const Texts tenK = columnTexts(ten, &zb_Unit::kdj_K);
    EXPECT_EQ(tenK[0], "50.000000");
    EXPECT_EQ(tenK[1], "50.000000");
    EXPECT_EQ(tenK[8], "55.067822");
    for (const ZbState* s : {&nine, &ten}) {
        const zb_Unit& r = s->m_ZbData[0];
        EXPECT_EQ(r.kdj_K, r.kdj_RSV);
        EXPECT_EQ(r.kdj_D, r.kdj_RSV);
        EXPECT_EQ(r.kdj_J, r.kdj_RSV);
    }
}

TEST(IndicatorsMacdToBias, KdjFlatRangeGives50)
{
    auto bars = kdjBars(10);
    // A bar whose high equals its low gets an RSV of 50 rather than a division by a zero range.
    bars[2] = bar(10, 10, 10, 10); // high = low on a bar outside the window
    const ZbState s = runIndicator(1, bars);
    EXPECT_EQ(s.m_ZbData[2].kdj_RSV, 50.0f);

    const float flat[] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
    const ZbState f = runIndicator(1, barsFromCloses(flat));
    // From bar 8, where a nine-bar window is first full, a flat series also gives an RSV of 50.
    for (int i = 8; i < 12; ++i)
        EXPECT_EQ(f.m_ZbData[i].kdj_RSV, 50.0f);
}

} // namespace
} // namespace klinecalc::test
