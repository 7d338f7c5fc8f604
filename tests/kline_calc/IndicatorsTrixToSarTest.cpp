/*
 * Checks single indicators from the engine's calZB against hand-worked values or against figures
 * rebuilt with CalcZb primitives such as SMA. Each test builds its own bars, runs one indicator
 * through runIndicator (or calZB directly) and reads columns of the resulting zb_Unit records.
 * wavyBars supplies a repeating six-bar price pattern with a nonzero range and rising volume. The
 * stop-and-reverse tests trace turns, extreme tracking and the acceleration cap bar by bar. No
 * state is shared between tests.
 */
#include "Classes/kline/calc/CalcZb.h"
#include "Classes/kline/calc/IndicatorEngine.h"
#include "Classes/kline/calc/SeriesValue.h"
#include "KlineCalcTestSupport.h"

#include <gtest/gtest.h>

namespace klinecalc::test {
namespace {

using Texts = std::vector<std::string>;

// The base cycles through 10, 10.25, ..., 11.25 with period 6. For example, bar 7 uses the base of
// 10.25 and has volume 1070. Every bar's high is 0.75 above its low, so no bar has a zero range,
// and the volume grows by 10 per bar.
std::vector<CalcBar> wavyBars(int count)
{
    std::vector<CalcBar> bars;
    for (int i = 0; i < count; ++i) {
        // seriesValue makes the base the float that six-decimal "%f" text reads back as, matching
        // what the engine stores.
        const float base = seriesValue(10.0f + 0.25f * static_cast<float>(i % 6));
        bars.push_back(bar(base, base + 0.5f, base - 0.25f, base + 0.125f, 1000 + 10 * i));
    }
    return bars;
}

TEST(IndicatorsTrixToSar, TrixAndEmvStartAtZero)
{
    const float closes[] = {12, 24, 24};
    const ZbState trix = runIndicator(12, barsFromCloses(closes));
    // The first bar has no earlier smoothed value to compare with, so its value is 0. The later
    // values come from the engine's own smoothing of 12, 24, 24.
    EXPECT_EQ(columnTexts(trix, &zb_Unit::zb_1), (Texts{"0.000000", "0.057864", "0.159060"}));
    const ZbState emv = runIndicator(13, wavyBars(20));
    // The first EMV record is exactly zero even though these bars have both range and volume.
    EXPECT_EQ(emv.m_ZbData[0].zb_1, 0.0f);
}

TEST(IndicatorsTrixToSar, WrWithEightBars)
{
    const float highs[] = {10, 12, 11, 13, 12, 14, 13, 15};
    const float lows[] = {9, 10, 9.5f, 11, 10, 12, 11, 13};
    const float closes[] = {9.5f, 11, 10, 12, 11, 13, 12, 14};
    // With fewer bars than either window, each early bar uses only its own high and low. For bar 2
    // that gives (11 − 10) / (11 − 9.5) · 100 = 66.67. Bars 3 to 7 all close one below a high that
    // is two above their low, which gives 50.
    const ZbState s = runIndicator(14, barsFrom(highs, lows, closes));
    const Texts wr1 = columnTexts(s, &zb_Unit::zb_1);
    EXPECT_EQ(wr1[0], "50.000000");
    EXPECT_EQ(wr1[1], "50.000000");
    EXPECT_EQ(wr1[2], "66.666664");
    for (int i = 3; i < 8; ++i)
        EXPECT_EQ(wr1[i], "50.000000") << i;
    const Texts wr2 = columnTexts(s, &zb_Unit::zb_2);
    // The six-bar line equals the longer line until its window fills at bar 5.
    EXPECT_EQ(Texts(wr2.begin(), wr2.begin() + 5), Texts(wr1.begin(), wr1.begin() + 5));
    // Bar 5 has highest 14, lowest 9 and close 13, giving 1/5 · 100 = 20. Bar 6 (bars 1 to 6)
    // gives (14 − 12) / (14 − 9.5) = 44.44. Bar 7 (bars 2 to 7) gives (15 − 14) / (15 − 9.5) =
    // 18.18.
    EXPECT_EQ(Texts(wr2.begin() + 5, wr2.end()), (Texts{"20.000000", "44.444443", "18.181818"}));
}

TEST(IndicatorsTrixToSar, CciWithoutDeviationDividesByTheTypicalPrice)
{
    const auto bars = wavyBars(10);
    const ZbState s = runIndicator(15, bars);
    std::vector<float> typical;
    for (const CalcBar& b : bars)
        typical.push_back(seriesValue((b.closep + b.lowp + b.highp) / 3));
    std::vector<float> average = typical;
    CalcZb calc;
    calc.SMA(average, 10, 14); // longer than the history: the typical price itself
    for (int i = 0; i < 10; ++i) {
        // The difference is taken in double and only then narrowed, with 0.015 times the typical
        // price as the divisor where a mean deviation would stand.
        const float expected = static_cast<float>((static_cast<double>(typical[i]) - average[i]) / (typical[i] * 0.015));
        EXPECT_EQ(s.m_ZbData[i].zb_1, expected) << i;
    }
}

TEST(IndicatorsTrixToSar, PsyCountsRisesAmongTwelveBars)
{
    std::vector<float> closes;
    for (int i = 0; i < 13; ++i)
        closes.push_back(10.0f + static_cast<float>(i));
    const ZbState s = runIndicator(16, barsFromCloses(closes));
    // Closes rise on every bar after bar 0. Bar 5 has 5 rises out of 12 (41.67), and bar 12 has
    // all 12 rises (100).
    EXPECT_EQ(text(s.m_ZbData[5].zb_1), "41.666664");
    EXPECT_EQ(text(s.m_ZbData[12].zb_1), "100.000000");
}

TEST(IndicatorsTrixToSar, DpoOfEarlyBarsUsesTheUnshiftedAverage)
{
    const auto bars = wavyBars(25);
    const ZbState s = runIndicator(17, bars);
    std::vector<float> average;
    for (const CalcBar& b : bars)
        average.push_back(seriesValue(b.closep));
    CalcZb calc;
    calc.SMA(average, 25, 20);
    // For bars 0 to 10 the expected value subtracts the 20-bar average of the same bar, not one
    // shifted back.
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(s.m_ZbData[i].zb_1, seriesValue(bars[i].closep - average[i])) << i;
}

TEST(IndicatorsTrixToSar, BollBandsAndRange)
{
    const auto bars = wavyBars(40);
    ZbWindow window;
    window.m_LeftNum = 5;
    window.m_DrawNum = 10; // bars 5-14 visible
    window.m_MaxPrice = 12.0f;
    window.m_MinPrice = 9.0f;
    // The window's price range is handed in so that m_MaxZb and m_MinZb can be checked against it.
    const ZbState s = runIndicator(18, bars, window);
    const zb_Unit& visible = s.m_ZbData[10];
    // A visible bar before the 20th bar takes its own high and low as its bands.
    EXPECT_EQ(visible.zb_2, bars[10].highp);
    EXPECT_EQ(visible.zb_3, bars[10].lowp);
    const zb_Unit& hidden = s.m_ZbData[16]; // below 19, outside the window
    // A bar outside the window takes the mid plus and minus twice its close.
    EXPECT_EQ(hidden.zb_2, bars[16].closep + bars[16].closep + hidden.zb_1);
    EXPECT_EQ(hidden.zb_3, hidden.zb_1 - (bars[16].closep + bars[16].closep));
    // Bar 19 holds the first true bands: MID ± 2 deviations, narrower than ± 2 closes.
    const zb_Unit& first = s.m_ZbData[19];
    EXPECT_LT(first.zb_2 - first.zb_1, 2.0f);
    EXPECT_GT(first.zb_2, first.zb_1);
    // The range reaches the passed maximum price, exceeding it by at most 1e-3, and reaches down
    // to at least the passed minimum.
    EXPECT_LE(s.m_MaxZb, 12.0f + 1e-3f);
    EXPECT_GE(s.m_MaxZb, 12.0f);
    EXPECT_LE(s.m_MinZb, 9.0f);
}

TEST(IndicatorsTrixToSar, BollRangeIsNeverNarrowerThanThePriceRange)
{
    std::vector<float> closes(40, 10.0f);
    ZbWindow window;
    window.m_LeftNum = 20;
    window.m_DrawNum = 20;
    window.m_MaxPrice = 10.2f;
    window.m_MinPrice = 9.8f;
    const ZbState s = runIndicator(18, barsFromCloses(closes), window);
    EXPECT_EQ(s.m_MaxZb, 10.2f);
    EXPECT_EQ(s.m_MinZb, 9.8f);
}

TEST(IndicatorsTrixToSar, AsiStartsAtZeroAndSkipsFlatSwings)
{
    auto bars = wavyBars(6);
    // Bar 2 opens and closes at its low, bar 3 is flat there: R is 0 at bar 3
    // (and the swing's quotient would be 0/0).
    const float c = bars[2].closep;
    bars[2] = bar(c, c + 0.5f, c, c);
    bars[3] = bar(c, c, c, c);
    const ZbState s = runIndicator(19, bars);
    // Bar 0 has no previous bar, so the running total starts at zero.
    EXPECT_EQ(s.m_ZbData[0].zb_1, 0.0f);
    EXPECT_NE(s.m_ZbData[2].zb_1, 0.0f);
    // A zero R adds nothing, so bar 3 repeats bar 2's total.
    EXPECT_EQ(s.m_ZbData[3].zb_1, s.m_ZbData[2].zb_1);
}

TEST(IndicatorsTrixToSar, SarNeedsFourBars)
{
    ZbState state;
    state.positionArray = {"1"};
    state.m_MaxZb = 3;
    state.m_MinZb = -3;
    zb_Unit old;
    old.zb_1 = 42;
    state.m_ZbData.assign(3, old);
    CalcZb calc;
    const float closes[] = {10, 11, 12};
    // Three bars are one fewer than this indicator needs.
    calZB(calc, barsFromCloses(closes), 3, 20, ZbWindow{0, 3, 12, 10}, state);
    // The position list is emptied, while the records and the range keep their old values.
    EXPECT_TRUE(state.positionArray.empty());
    EXPECT_EQ(state.m_MaxZb, 3.0f);
    EXPECT_EQ(state.m_MinZb, -3.0f);
    for (const zb_Unit& r : state.m_ZbData)
        EXPECT_EQ(r.zb_1, 42.0f);
}

TEST(IndicatorsTrixToSar, SarTurnsFromTheOldExtreme)
{
    const float highs[] = {10, 11, 12, 13, 12, 15, 14, 14};
    const float lows[] = {9, 10, 11, 12, 11.5f, 13, 13.5f, 9};
    const ZbState s = runIndicator(20, barsFrom(highs, lows, lows));
    // Bars 0 to 3 take 13, the highest high of the first four bars. Bar 4 starts from the lowest
    // low 9 with extreme 10 (bar 0's high); its high 12 is new, so AF becomes 0.04 and 9 + 0.04 ·
    // 3 = 9.12. Bar 5 has the new high 15 and AF 0.06, giving 9.4728. Bar 6 gives 9.804432. Bar
    // 7's low 9 breaks that, so it turns falling at max(14, 14, 15 + 0.02 · (9 − 15)) = 14.88.
    EXPECT_EQ(columnTexts(s, &zb_Unit::zb_1),
              (Texts{"13.000000", "13.000000", "13.000000", "13.000000", "9.120000", "9.472800", "9.804432",
                     "14.880000"}));
    EXPECT_EQ(s.positionArray, (std::vector<std::string>{"0", "0", "0", "0", "0", "0", "0", "1"}));
}

TEST(IndicatorsTrixToSar, SarStaysFallingAndTurnsBackToRising)
{
    // Bars 0 to 7 as above: rising, then the turn to falling at bar 7 with
    // SAR 14.88 and the extreme low 9.
    const float highs[] = {10, 11, 12, 13, 12, 15, 14, 14, 14, 13, 12, 13.8f, 15, 15.5f, 15.2f};
    const float lows[] = {9, 10, 11, 12, 11.5f, 13, 13.5f, 9, 8.5f, 8, 9, 10, 14, 14.5f, 14.8f};
    const ZbState s = runIndicator(20, barsFrom(highs, lows, lows));
    // SAR = max(high(i), high(p), S' + AF·(EP' − S')) while falling;
    // the turn: min(low(i), low(p), S' + 0.02·(EP' − EP)).
    const struct {
        int bar;
        double sar;
        const char* why;
    } expected[] = {
        {8, 14.88 + 0.04 * (8.5 - 14.88), "a new low: EP 8.5, AF 0.04"},             // 14.6248
        {9, 14.6248 + 0.06 * (8 - 14.6248), "another new low: EP 8, AF 0.06"},       // 14.227312
        {10, 14.227312 + 0.06 * (8 - 14.227312), "no new low: EP and AF kept"},      // 13.85367328
        {11, 13.8, "the step would fall below the bar's own high 13.8"},             // 13.5024528832 < 13.8
        {12, 10, "the high 15 breaks 13.8: rising from the lows of bars 11 and 12"}, // 13.8 + 0.02·(15 − 8) = 13.94
        {13, 10 + 0.04 * (15.5 - 10), "rising from EP 15 and AF 0.02: a new high"}, // 10.22
        {14, 10.22 + 0.04 * (15.5 - 10.22), "rising, no new high"},                  // 10.4312
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.why);
        // The expected values are in double and the engine's are floats, so the comparison allows
        // 1e-5.
        EXPECT_NEAR(s.m_ZbData[e.bar].zb_1, e.sar, 1e-5) << "bar " << e.bar;
    }
    EXPECT_EQ(s.positionArray, (std::vector<std::string>{"0", "0", "0", "0", "0", "0", "0", "1", "1", "1", "1", "1",
                                                         "0", "0", "0"}));
}

TEST(IndicatorsTrixToSar, SarAccelerationIsCapped)
{
    std::vector<float> highs, lows;
    // Each bar sets a new high, so AF grows by 0.02 per bar from 0.04 at bar 4 and reaches 0.2 at
    // bar 12.
    for (int i = 0; i < 16; ++i) {
        highs.push_back(10.0f + static_cast<float>(i));
        lows.push_back(9.0f + static_cast<float>(i));
    }
    const ZbState s = runIndicator(20, barsFrom(highs, lows, lows));
    const Texts sar = columnTexts(s, &zb_Unit::zb_1);
    // At the cap, bar 13 moves 0.2 · (23 − 16.498848) = 1.30023 above bar 12, giving 17.799078.
    EXPECT_EQ(Texts(sar.begin() + 12, sar.end()), (Texts{"16.498848", "17.799078", "19.039263", "20.231411"}));
}

} // namespace
} // namespace klinecalc::test
