/*
 * Requires seriesValue to give, bit for bit, the float that printing a value with "%f" and reading
 * it back produces. This is checked over a million random values and a set of edge cases. It also
 * requires the CalcZb primitives and indicators 0 to 3 to give the same bits whether the process
 * runs in the C locale or a German one. localeProbe gathers those bits so that the two runs can be
 * compared whole.
 */
#include "Classes/kline/calc/IndicatorEngine.h"
#include "Classes/kline/calc/SeriesValue.h"
#include "KlineCalcTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>

namespace klinecalc::test {
namespace {

TEST(SeriesValue, EqualsTheTextRoundTripForRandomFloats)
{
    // A fixed seed makes the same million values come up on every run.
    std::mt19937 random(20261214);
    // The exponents are uniform, so magnitudes from 1e-7 to 1e8 are spread evenly by order of
    // size.
    std::uniform_real_distribution<double> exponent(-7.0, 8.0);
    std::bernoulli_distribution negative(0.5);
    int mismatches = 0;
    for (int k = 0; k < 1'000'000; ++k) {
        float v = static_cast<float>(std::pow(10.0, exponent(random)));
        if (negative(random))
            v = -v;
        // Comparing bits also catches a sign difference on zero.
        if (std::bit_cast<uint32_t>(seriesValue(v)) != std::bit_cast<uint32_t>(viaText(v)) && ++mismatches <= 5)
            ADD_FAILURE() << "value " << text(v) << " (bits " << std::bit_cast<uint32_t>(v) << ")";
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(SeriesValue, EdgeValues)
{
    struct Case {
        float value;
        const char* text;
    };
    // Each text is what "%f" prints. For example, 131071.99f is stored as 131071.992188.
    const Case cases[] = {
        {0.0078125f, "0.007812"}, // an exact tie rounds to even
        {10.0078125f, "10.007812"},
        {131071.99f, "131071.992188"},
        {131072.0f, "131072.000000"},
        {7654321.0f, "7654321.000000"},
        {2147483648.0f, "2147483648.000000"},
        {-0.0000004f, "-0.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text(c.value), c.text);
        EXPECT_EQ(std::bit_cast<uint32_t>(seriesValue(c.value)), std::bit_cast<uint32_t>(viaText(c.value)));
    }
    EXPECT_EQ(seriesValue(0.0078125f), 0.007812f);
    // A tiny negative value reads back as −0: its sign bit stays set, yet it still compares equal
    // to zero.
    EXPECT_TRUE(std::signbit(seriesValue(-0.0000004f)));
    EXPECT_EQ(seriesValue(-0.0000004f), 0.0f);
    // NaN and both infinities pass through unchanged.
    EXPECT_TRUE(std::isnan(seriesValue(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(seriesValue(std::numeric_limits<float>::infinity()), std::numeric_limits<float>::infinity());
    EXPECT_EQ(seriesValue(-std::numeric_limits<float>::infinity()), -std::numeric_limits<float>::infinity());
}

// Primitives and indicators 0-3 over small fixtures; their bits must not
// depend on the process locale.
std::vector<uint32_t> localeProbe()
{
    std::vector<float> out;
    CalcZb calc;
    // Four bars are handed to the primitives below.
    calc.setM_nDataNum(4);
    std::vector<float> ema = {1, 0, 0, 0};
    calc.EMA(ema, 4, 3);
    std::vector<float> sma = {1, E, 3};
    calc.SMA(sma, 3, 3);
    const std::vector<float> x = {0.0078125f, 1.25f, 10.0078125f, 3.3f};
    std::vector<float> deviation = x;
    calc.STD(deviation, x, 2);
    for (const auto* s : {&ema, &sma, &deviation})
        out.insert(out.end(), s->begin(), s->end());
    const float closes[] = {10, 11, 10.5f, 11.7f, 12.1f, 9.9f, 10.3f};
    const auto bars = barsFromCloses(closes, 1000);
    for (int index : {0, 1, 2, 3}) {
        const ZbState state = runIndicator(index, bars);
        for (const zb_Unit& r : state.m_ZbData) {
            for (float f : {r.macd_DIF, r.macd_DEF, r.macd_MACD, r.kdj_K, r.kdj_D, r.kdj_J, r.rsi_RSI1,
                            r.rsi_RSI2, r.rsi_RSI3, r.bias_BIAS1})
                out.push_back(f);
        }
        out.push_back(state.m_MaxZb);
        out.push_back(state.m_MinZb);
    }
    std::vector<uint32_t> bits;
    for (float f : out)
        bits.push_back(std::bit_cast<uint32_t>(f));
    return bits;
}

TEST(SeriesValue, ResultsDoNotDependOnTheLocale)
{
    const std::vector<uint32_t> inC = localeProbe();
    // In this locale the decimal separator is a comma, so any text step that depended on the
    // locale would change the bits.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "locale de_DE.UTF-8 missing (scripts/setup generates it)";
    const std::vector<uint32_t> inGerman = localeProbe();
    // The round trip is also taken while the German locale is active.
    const float roundTrip = seriesValue(0.0078125f);
    // The C locale is restored before any expectation can fail, so later tests run in C.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(inGerman, inC);
    EXPECT_EQ(roundTrip, 0.007812f);
}

} // namespace
} // namespace klinecalc::test
