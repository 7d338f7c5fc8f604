/*
 * Runs every engine computation over generated bars and compares each output line with the
 * double-precision lines from textbookLines. EngineRun holds the moving averages, the volumes and
 * one ZbState per indicator. Each Comparison row pairs a getter for one engine value with one
 * reference line, a first bar and a relative tolerance. The parameterised test repeats this for
 * three seeds. A second test checks the 20-bar lines and the band range on 40,000 bars.
 */
#include "BarGenerator.h"
#include "Classes/kline/calc/IndicatorEngine.h"
#include "Classes/kline/calc/IndicatorTable.h"
#include "Classes/kline/calc/MovingAverages.h"
#include "KlineCalcTestSupport.h"
#include "TextbookReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace klinecalc::test {
namespace {

// Copies each bar's prices and volume into the reference's double lines.
TextbookBars widen(const std::vector<CalcBar>& bars)
{
    TextbookBars t;
    for (const CalcBar& b : bars) {
        t.open.push_back(b.openp);
        t.high.push_back(b.highp);
        t.low.push_back(b.lowp);
        t.close.push_back(b.closep);
        t.volume.push_back(b.volumn);
    }
    return t;
}

// The engine's lines after running every computation over the bars.
struct EngineRun {
    std::vector<CalcBar> bars;
    ZbState volumes;
    std::vector<ZbState> indicators; // one per zbIndex

    explicit EngineRun(std::vector<CalcBar> held)
        : bars(std::move(held))
    {
        const int n = static_cast<int>(bars.size());
        calMA(bars, n);
        calVol(bars, n, volumes);
        CalcZb calc;
        for (int index = 0; index < kIndicatorCount; ++index) {
            ZbState state;
            // Each indicator draws the last 50 bars and gets a price range of 0 to 0.
            calZB(calc, bars, n, index, ZbWindow{n - 50, 50, 0, 0}, state);
            indicators.push_back(std::move(state));
        }
    }
};

struct Comparison {
    const char* name;
    // Reads one engine value for bar i from a finished run.
    std::function<float(const EngineRun&, std::size_t)> engine;
    Line TextbookLines::*reference;
    // The first bar compared, chosen so that bars where the engine and the reference start up
    // differently are skipped.
    std::size_t fromBar;
    // A fraction of the largest absolute reference value on the compared bars.
    double tolerance;
};

std::function<float(const EngineRun&, std::size_t)> field(int index, float zb_Unit::*f)
{
    return [index, f](const EngineRun& run, std::size_t i) { return run.indicators[index].m_ZbData[i].*f; };
}

std::function<float(const EngineRun&, std::size_t)> barField(float CalcBar::*f)
{
    return [f](const EngineRun& run, std::size_t i) { return run.bars[i].*f; };
}

std::function<float(const EngineRun&, std::size_t)> volumeField(float zb_Unit::*f)
{
    return [f](const EngineRun& run, std::size_t i) { return run.volumes.m_ZbData[i].*f; };
}

float sarFalling(const EngineRun& run, std::size_t i)
{
    // Turns the falling marker "1" into 1.0 so that it compares with the reference's 0/1 line.
    return run.indicators[20].positionArray[i] == "1" ? 1.0f : 0.0f;
}

using TL = TextbookLines;
using U = zb_Unit;

// Each row's first bar is mostly where the line's windows are first full. For example, MA20 starts
// at 19 and BR at 26.
const Comparison kComparisons[] = {
    {"MA5", barField(&CalcBar::maFive), &TL::ma5, 4, 1e-4},
    {"MA10", barField(&CalcBar::maTen), &TL::ma10, 9, 1e-4},
    {"MA20", barField(&CalcBar::maTwn), &TL::ma20, 19, 1e-4},
    {"VOL5", volumeField(&U::vol_Five), &TL::vol5, 4, 1e-4},
    {"VOL10", volumeField(&U::vol_Ten), &TL::vol10, 9, 1e-4},
    {"DIF", field(0, &U::macd_DIF), &TL::dif, 1, 1e-3},
    {"DEA", field(0, &U::macd_DEF), &TL::dea, 1, 1e-3},
    {"MACD", field(0, &U::macd_MACD), &TL::macd, 1, 1e-3},
    {"K", field(1, &U::kdj_K), &TL::k, 60, 1e-4},
    {"D", field(1, &U::kdj_D), &TL::d, 60, 1e-4},
    {"J", field(1, &U::kdj_J), &TL::j, 60, 1e-4},
    {"RSI6", field(2, &U::rsi_RSI1), &TL::rsi6, 1, 1e-4},
    {"RSI12", field(2, &U::rsi_RSI2), &TL::rsi12, 1, 1e-4},
    {"RSI24", field(2, &U::rsi_RSI3), &TL::rsi24, 1, 1e-4},
    {"BIAS6", field(3, &U::bias_BIAS1), &TL::bias6, 5, 1e-4},
    {"BIAS12", field(3, &U::bias_BIAS2), &TL::bias12, 11, 1e-4},
    {"BIAS24", field(3, &U::bias_BIAS3), &TL::bias24, 23, 1e-4},
    {"DMA DIF", field(4, &U::zb_1), &TL::dmaDif, 49, 1e-4},
    {"AMA", field(4, &U::zb_2), &TL::ama, 58, 1e-4},
    {"OBV", field(5, &U::zb_1), &TL::obv, 0, 1e-4},
    {"MAOBV", field(5, &U::zb_2), &TL::maobv, 29, 1e-4},
    {"ROC", field(6, &U::zb_1), &TL::roc, 12, 1e-4},
    {"MAROC", field(6, &U::zb_2), &TL::maroc, 17, 1e-4},
    {"MTM", field(7, &U::zb_1), &TL::mtm, 12, 1e-4},
    {"MAMTM", field(7, &U::zb_2), &TL::mamtm, 17, 1e-4},
    {"CR", field(8, &U::zb_1), &TL::cr, 26, 1e-4},
    {"CR MA1", field(8, &U::zb_2), &TL::crMa1, 40, 1e-4},
    {"CR MA2", field(8, &U::zb_3), &TL::crMa2, 63, 1e-4},
    {"BR", field(10, &U::zb_1), &TL::br, 26, 1e-4},
    {"AR", field(10, &U::zb_2), &TL::ar, 25, 1e-4},
    {"VR", field(11, &U::zb_1), &TL::vr, 26, 1e-4},
    {"MAVR", field(11, &U::zb_2), &TL::mavr, 31, 1e-4},
    {"EMV", field(13, &U::zb_1), &TL::emv, 27, 1e-4},
    {"MAEMV", field(13, &U::zb_2), &TL::maemv, 35, 1e-4},
    {"WR1", field(14, &U::zb_1), &TL::wr10, 9, 1e-4},
    {"WR2", field(14, &U::zb_2), &TL::wr6, 5, 1e-4},
    {"CCI", field(15, &U::zb_1), &TL::cci, 13, 1e-3},
    {"PSY", field(16, &U::zb_1), &TL::psy, 11, 1e-4},
    {"MAPSY", field(16, &U::zb_2), &TL::mapsy, 16, 1e-4},
    {"DPO", field(17, &U::zb_1), &TL::dpo, 30, 1e-4},
    {"MADPO", field(17, &U::zb_2), &TL::madpo, 35, 1e-4},
    {"BOLL MID", field(18, &U::zb_1), &TL::bollMid, 19, 1e-4},
    {"BOLL UPPER", field(18, &U::zb_2), &TL::bollUpper, 19, 1e-4},
    {"BOLL LOWER", field(18, &U::zb_3), &TL::bollLower, 19, 1e-4},
    {"PDI", field(9, &U::zb_1), &TL::pdi, 13, 1e-4},
    {"MDI", field(9, &U::zb_2), &TL::mdi, 13, 1e-4},
    // The engine seeds ADX from the first bars' unsmoothed lines: compared once that has faded.
    {"ADX", field(9, &U::zb_3), &TL::adx, 100, 1e-4},
    {"ADXR", field(9, &U::zb_4), &TL::adxr, 150, 1e-4},
    {"TRIX", field(12, &U::zb_1), &TL::trix, 1, 1e-4},
    {"MATRIX", field(12, &U::zb_2), &TL::matrix, 9, 1e-4},
    {"ASI", field(19, &U::zb_1), &TL::asi, 0, 1e-4},
    {"MAASI", field(19, &U::zb_2), &TL::maasi, 5, 1e-4},
    {"SAR", field(20, &U::zb_1), &TL::sar, 0, 1e-4},
    {"SAR direction", sarFalling, &TL::sarFalling, 0, 1e-4},
};

class ReferenceComparison : public testing::TestWithParam<uint32_t> {};

TEST_P(ReferenceComparison, EngineFollowsTheTextbookDefinitions)
{
    // 2800 bars per seed.
    const EngineRun run(generateBars(GetParam(), 2800));
    const TextbookLines reference = textbookLines(widen(run.bars));
    for (const Comparison& c : kComparisons) {
        SCOPED_TRACE(c.name);
        const Line& expected = reference.*(c.reference);
        // Takes the largest magnitude from the first compared bar on and skips NaN bars. With
        // tolerance 1e-4 and a largest value of 250, a difference up to 0.025 is allowed.
        double largest = 0;
        for (std::size_t i = c.fromBar; i < expected.size(); ++i) {
            if (!std::isnan(expected[i]))
                largest = std::max(largest, std::fabs(expected[i]));
        }
        // A line with no nonzero value would give a zero allowance.
        ASSERT_GT(largest, 0.0);
        const double allowed = c.tolerance * largest;
        int compared = 0, failures = 0;
        for (std::size_t i = c.fromBar; i < expected.size(); ++i) {
            if (std::isnan(expected[i]))
                continue;
            ++compared;
            const double difference = std::fabs(c.engine(run, i) - expected[i]);
            // Every failure is counted, but only the first three per line are reported.
            if (difference > allowed && ++failures <= 3)
                ADD_FAILURE() << "bar " << i << ": engine " << c.engine(run, i) << ", reference " << expected[i]
                              << ", allowed " << allowed;
        }
        EXPECT_EQ(failures, 0);
        // At least 2000 defined bars must be compared, so that a line that is mostly NaN cannot
        // pass on few values.
        EXPECT_GT(compared, 2000);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ReferenceComparison, testing::Values(42u, 7u, 1234u));

TEST(ReferenceComparison, CountsBeyondSixteenBits)
{
    // 40,000 bars is more than a signed 16-bit count holds.
    constexpr int kBars = 40'000;
    std::vector<CalcBar> bars = generateBars(42, kBars);
    calMA(bars, kBars);
    CalcZb calc;
    ZbState state;
    // Starting the range at −1 shows that calZB replaces it.
    state.m_MaxZb = -1;
    state.m_MinZb = -1;
    calZB(calc, bars, kBars, 18, ZbWindow{kBars - 50, 50, 0, 0}, state);
    const TextbookLines reference = textbookLines(widen(bars));

    const std::size_t last = kBars - 1;
    const zb_Unit& newest = state.m_ZbData[last];
    const struct {
        float engine;
        double reference;
    } values[] = {
        {bars[last].maTwn, reference.ma20[last]},
        {newest.zb_1, reference.bollMid[last]},
        {newest.zb_2, reference.bollUpper[last]},
        {newest.zb_3, reference.bollLower[last]},
    };
    for (const auto& v : values)
        EXPECT_NEAR(v.engine, v.reference, 1e-4 * std::fabs(v.reference));

    float top = newest.zb_2, bottom = newest.zb_3;
    // The expected range spans 51 bars: the 50 drawn and the one before them.
    for (std::size_t i = kBars - 51; i < kBars; ++i) {
        top = std::max(top, state.m_ZbData[i].zb_2);
        bottom = std::min(bottom, state.m_ZbData[i].zb_3);
    }
    EXPECT_EQ(state.m_MaxZb, top);
    // The minimum also takes in the passed price range of 0 to 0, so it is never above zero.
    EXPECT_EQ(state.m_MinZb, std::min(bottom, 0.0f)); // the price range passed is 0 .. 0
}

} // namespace
} // namespace klinecalc::test
