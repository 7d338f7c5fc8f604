/*
 * Checks indicators 4 to 11 of the engine (DMA, OBV, ROC, MTM, CR, DMI, BRAR and VR) against small
 * hand-built bar series. Each test builds bars with barsFromCloses, bar or a local helper, runs
 * one indicator through runIndicator and reads fields of the resulting records. It then compares
 * them either with fixed single-precision texts or with values recomputed here through CalcZb::SMA
 * and seriesValue, so a change in how an indicator orders its float steps shows up as a mismatch.
 */
#include "Classes/kline/calc/IndicatorEngine.h"
#include "Classes/kline/calc/CalcZb.h"
#include "Classes/kline/calc/SeriesValue.h"
#include "KlineCalcTestSupport.h"

#include <gtest/gtest.h>

namespace klinecalc::test {
namespace {

using Texts = std::vector<std::string>;

// Closes repeat every 21 bars (i % 7 and i % 3) and each is passed through seriesValue; for
// example, i = 1 gives 10 + 0.37 - 0.11 = 10.26.
std::vector<float> steppedCloses(int count)
{
    std::vector<float> closes;
    for (int i = 0; i < count; ++i)
        closes.push_back(seriesValue(10.0f + 0.37f * static_cast<float>(i % 7) - 0.11f * static_cast<float>(i % 3)));
    return closes;
}

TEST(IndicatorsDmaToVr, DmaWithoutTheFiftyBarAverage)
{
    const auto closes = steppedCloses(30);
    const ZbState s = runIndicator(4, barsFromCloses(closes));
    CalcZb calc;
    std::vector<float> ma10 = closes;
    // The DMA line is expected to be the in-place 10-bar average minus the close, through
    // seriesValue; no 50-bar average enters, even at 30 bars.
    calc.SMA(ma10, 30, 10);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(s.m_ZbData[i].zb_1, seriesValue(ma10[i] - closes[i])) << i;
}

TEST(IndicatorsDmaToVr, ObvIsHeldWithin32Bits)
{
    const float rising[] = {10, 11, 12, 13};
    // At 1e9 volume per rising bar the running sum would reach 3e9 by bar 3, but the expected
    // value is 2^31, so OBV is held at the 32-bit bound; the falling series stops at -2^31.
    const ZbState up = runIndicator(5, barsFromCloses(rising, 1'000'000'000));
    EXPECT_EQ(column(up, &zb_Unit::zb_1), (std::vector<float>{0, 1e9f, 2e9f, 2147483648.0f}));
    EXPECT_EQ(text(up.m_ZbData[3].zb_1), "2147483648.000000");

    const float falling[] = {13, 12, 11, 10};
    const ZbState down = runIndicator(5, barsFromCloses(falling, 1'000'000'000));
    EXPECT_EQ(down.m_ZbData[3].zb_1, -2147483648.0f);

    // A move of 0.005 counts as unchanged; one of 0.02 does not.
    const float small[] = {10, 10.005f, 10.025f};
    const ZbState dead = runIndicator(5, barsFromCloses(small, 100));
    // Bar 1 adds nothing, and bar 2, up 0.02 on bar 1, adds its volume of 100.
    EXPECT_EQ(column(dead, &zb_Unit::zb_1), (std::vector<float>{0, 0, 100}));
}

TEST(IndicatorsDmaToVr, RocAndMtmAgainstTwelveBarsBack)
{
    std::vector<float> closes(13, 10.5f);
    closes[0] = 10;
    closes[12] = 11;
    const auto bars = barsFromCloses(closes);
    const ZbState roc = runIndicator(6, bars);
    const ZbState mtm = runIndicator(7, bars);
    // Bar 12 compares 11 with the 10 of bar 0: MTM = 1 and ROC = (11 - 10) / 10 * 100 = 10; bars 0
    // to 11 have no bar twelve back and stay 0.
    EXPECT_EQ(text(roc.m_ZbData[12].zb_1), "10.000000");
    EXPECT_EQ(text(mtm.m_ZbData[12].zb_1), "1.000000");
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(roc.m_ZbData[i].zb_1, 0.0f) << i;
        EXPECT_EQ(mtm.m_ZbData[i].zb_1, 0.0f) << i;
    }
}

TEST(IndicatorsDmaToVr, CrStartsAt100AndShiftsItsAverages)
{
    std::vector<CalcBar> bars;
    for (int i = 0; i < 20; ++i) {
        const float base = 10.0f + 0.3f * static_cast<float>(i % 5);
        bars.push_back(bar(base, base + 0.5f, base - 0.4f, base + 0.1f));
    }
    // CR's own line starts at 100 on bar 0; its average line, built from the seriesValue form of
    // CR, is shifted back 5 bars, while bars 0 to 4 take the unshifted average.
    const ZbState s = runIndicator(8, bars);
    EXPECT_EQ(s.m_ZbData[0].zb_1, 100.0f);
    std::vector<float> cr = column(s, &zb_Unit::zb_1);
    for (float& v : cr)
        v = seriesValue(v);
    CalcZb calc;
    calc.SMA(cr, 20, 10);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s.m_ZbData[i].zb_2, cr[i]) << i;
    for (int i = 5; i < 20; ++i)
        EXPECT_EQ(s.m_ZbData[i].zb_2, cr[i - 5]) << i;
}

std::vector<CalcBar> climbingBars(int count)
{
    std::vector<CalcBar> bars;
    for (int i = 0; i < count; ++i) {
        const float f = static_cast<float>(i);
        bars.push_back(bar(9.5f + f, 10.0f + f, 9.0f + f, 9.5f + f));
    }
    return bars;
}

TEST(IndicatorsDmaToVr, DmiSmoothsFromFifteenBars)
{
    // Bar 13 reads 66.666664 over 14 bars but 63.414597 over 15, so whether a 15th bar exists
    // changes how the earlier bars are smoothed.
    const ZbState fourteen = runIndicator(9, climbingBars(14));
    EXPECT_EQ(text(fourteen.m_ZbData[13].zb_1), "66.666664");
    const ZbState fifteen = runIndicator(9, climbingBars(15));
    EXPECT_EQ(text(fifteen.m_ZbData[13].zb_1), "63.414597");
    EXPECT_EQ(text(fifteen.m_ZbData[14].zb_1), "63.857338");
    const Texts adx = columnTexts(fifteen, &zb_Unit::zb_3);
    EXPECT_EQ(Texts(adx.begin(), adx.begin() + 7),
              (Texts{"0.000000", "50.000000", "66.666664", "75.000000", "80.000000", "83.333336", "88.095238"}));
}

TEST(IndicatorsDmaToVr, BrarUsesRunningSumsBefore26Bars)
{
    std::vector<CalcBar> bars;
    for (int i = 0; i < 12; ++i) {
        const float f = static_cast<float>(i % 4);
        bars.push_back(bar(10 + f, 10.6f + f, 9.7f + f, 10.2f + 0.5f * f));
    }
    // With fewer than 26 bars, BR is the running sum of high-over-previous-close rises over the
    // running sum of previous-close-over-low falls, times 100; bar 0 takes its own close as the
    // previous one.
    const ZbState s = runIndicator(10, bars);
    float up = 0, down = 0;
    for (int i = 0; i < 12; ++i) {
        const float previous = i == 0 ? bars[0].closep : bars[i - 1].closep;
        up += seriesValue(std::max(bars[i].highp - previous, 0.0f));
        down += seriesValue(std::max(previous - bars[i].lowp, 0.0f));
        EXPECT_FLOAT_EQ(s.m_ZbData[i].zb_1, up / down * 100) << i;
    }
}

TEST(IndicatorsDmaToVr, VrIs100WithoutFallingVolume)
{
    const float closes[] = {10, 10, 10, 10, 10, 10, 10};
    // With the close never changing and a constant volume, VR is 100 on every bar, including a
    // series of one bar.
    const ZbState flat = runIndicator(11, barsFromCloses(closes, 500));
    for (float v : column(flat, &zb_Unit::zb_1))
        EXPECT_EQ(v, 100.0f);
    const float one[] = {10};
    EXPECT_EQ(runIndicator(11, barsFromCloses(one, 7)).m_ZbData[0].zb_1, 100.0f);
}

} // namespace
} // namespace klinecalc::test
