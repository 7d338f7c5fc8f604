/*
 * Tests CalcZb's series primitives on small hand-checked inputs and on one long random series.
 * Table cases run each primitive through the into or inPlace adapters on a fresh CalcZb whose data
 * count equals the series length, then compare six-decimal texts; an E kept in place reads as
 * 7654321.000000. Other tests cover LOW_HIGH windows, first-value search, SET_NULL, SUB, the
 * dynamic average, and staying inside lists shorter than the data count. The last test requires
 * SMA, STD and AVEDEV to match the plain step-by-step versions below bit for bit.
 */
#include "Classes/kline/calc/CalcZb.h"
#include "Classes/kline/calc/SeriesValue.h"
#include "KlineCalcTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>

namespace klinecalc::test {
namespace {

using Texts = std::vector<std::string>;
using Values = std::vector<float>;

// One primitive call: the series it is handed and the texts it must leave.
struct PrimitiveCase {
    const char* name;
    Values series;
    std::function<void(const CalcZb&, Values&)> call;
    Texts expected;
};

// Output and input: the output starts as given (a copy of the input unless
// a case needs to see which positions are written).
std::function<void(const CalcZb&, Values&)> into(Values input,
                                                 void (CalcZb::*op)(std::span<float>, std::span<const float>, int) const,
                                                 int N)
{
    // The input is captured by value, so it lives as long as the lambda; the output is the series
    // the test loop passes in.
    return [input, op, N](const CalcZb& calc, Values& out) { (calc.*op)(out, input, N); };
}

std::function<void(const CalcZb&, Values&)> inPlace(void (CalcZb::*op)(std::span<float>, int, int) const, int count, int N)
{
    return [op, count, N](const CalcZb& calc, Values& x) { (calc.*op)(x, count, N); };
}

TEST(CalcZb, PrimitivesOnSmallSeries)
{
    const Values hhvInput = {1, 5, 2, 4, 3};
    // An output that starts at -1 shows which positions are written. For example, HHV N 3 on
    // {1,5,2,4,3} writes only from index 2: 5, 5, 4.
    const Values untouched(5, -1.0f);
    // Worked values: SMA N 2 on {1,E,3} counts E as 0 but as a member of the window, so (1+0)/2 =
    // 0.5 and (0+3)/2 = 1.5. EMA N 4 on {10,20} fits 10*3/4 + 20/4 = 12.5. EXPMEMA N 2 averages
    // the first two values, (2+4)/2 = 3, and then 3 + (6-3)*2/3 = 5. REF N 3 on three values
    // leaves them all unchanged.
    const PrimitiveCase cases[] = {
        {"SMA N 2", {1, E, 3}, inPlace(&CalcZb::SMA, 3, 2), {"1.000000", "0.500000", "1.500000"}},
        {"SMA N 4", {1, E, 3}, inPlace(&CalcZb::SMA, 3, 4), {"1.000000", "7654321.000000", "3.000000"}},
        {"SMA N 3", {1, E, 3}, inPlace(&CalcZb::SMA, 3, 3), {"1.000000", "0.500000", "1.333333"}},
        {"QLMEMA", {1, E, 3}, inPlace(&CalcZb::QLMEMA, 3, 2), {"1.000000", "7654321.000000", "3.000000"}},
        {"EMA N 4", {10, 20}, inPlace(&CalcZb::EMA, 2, 4), {"10.000000", "12.500000"}},
        {"EMA count 1", {10, 20}, inPlace(&CalcZb::EMA, 1, 4), {"10.000000", "20.000000"}},
        // Each step starts from the six-decimal value of the one before.
        {"EMA rounds", {1, 0, 0, 0}, inPlace(&CalcZb::EMA, 4, 3), {"1.000000", "0.666667", "0.444445", "0.296297"}},
        {"EXPMEMA", {2, 4, 6, 8}, inPlace(&CalcZb::EXPMEMA, 4, 2), {"2.000000", "3.000000", "5.000000", "7.000000"}},
        {"EXPMEMA warm-up", {2, 4, 6, 8}, inPlace(&CalcZb::EXPMEMA, 2, 2), {"2.000000", "3.000000", "6.000000", "8.000000"}},
        {"EXPMEMA count 1", {2, 4, 6, 8}, inPlace(&CalcZb::EXPMEMA, 1, 2), {"2.000000", "4.000000", "6.000000", "8.000000"}},
        {"EXPMA", {E, 4, 6, 8}, into({E, 4, 6, 8}, &CalcZb::EXPMA, 3), {"7654321.000000", "4.000000", "5.000000", "6.500000"}},
        {"REF N 1", {1.5f, 2.5f, 3.5f}, into({1.5f, 2.5f, 3.5f}, &CalcZb::REF, 1), {"1.500000", "1.500000", "2.500000"}},
        {"REF N 3", {1.5f, 2.5f, 3.5f}, into({1.5f, 2.5f, 3.5f}, &CalcZb::REF, 3), {"1.500000", "2.500000", "3.500000"}},
        {"SUM N 0", {1, 2, 3}, into({1, 2, 3}, &CalcZb::SUM, 0), {"1.000000", "3.000000", "6.000000"}},
        {"SUM N 2", {1, 2, 3}, into({1, 2, 3}, &CalcZb::SUM, 2), {"1.000000", "3.000000", "5.000000"}},
        {"SUM leading empties", {-1, -2, -3, -4}, into({E, E, 1, 2}, &CalcZb::SUM, 0), {"-1.000000", "-2.000000", "1.000000", "3.000000"}},
        {"HHV N 3", untouched, into(hhvInput, &CalcZb::HHV, 3), {"-1.000000", "-1.000000", "5.000000", "5.000000", "4.000000"}},
        {"HHV N 0", untouched, into(hhvInput, &CalcZb::HHV, 0), {"-1.000000", "5.000000", "5.000000", "5.000000", "5.000000"}},
        {"HHV N 1", untouched, into(hhvInput, &CalcZb::HHV, 1), {"-1.000000", "5.000000", "2.000000", "4.000000", "3.000000"}},
        {"HHV N 6", untouched, into(hhvInput, &CalcZb::HHV, 6), {"-1.000000", "-1.000000", "-1.000000", "-1.000000", "-1.000000"}},
        {"LLV N 2", {-1, -1, -1}, into({3, 3, 1}, &CalcZb::LLV, 2), {"-1.000000", "3.000000", "1.000000"}},
        // Among equal values the later wins: +0 and -0 compare equal.
        {"LLV later of equals", {-1, -1, -1}, into({0.0f, -0.0f, 1}, &CalcZb::LLV, 2), {"-1.000000", "-0.000000", "-0.000000"}},
        {"HHV later of equals", {-1, -1}, into({0.0f, -0.0f}, &CalcZb::HHV, 0), {"-1.000000", "-0.000000"}},
        {"AVEDEV N 2", {1, 3, 5}, into({1, 3, 5}, &CalcZb::AVEDEV, 2), {"1.000000", "1.000000", "1.000000"}},
        {"AVEDEV from the first value", {E, 1, 3, 7}, into({E, 1, 3, 7}, &CalcZb::AVEDEV, 2), {"7654321.000000", "1.000000", "1.000000", "2.000000"}},
        {"STD N 2", {1, 3}, into({1, 3}, &CalcZb::STD, 2), {"1.000000", "1.000000"}},
        {"COUNT N 2", {1, 0, 1, 1}, into({1, 0, 1, 1}, &CalcZb::COUNT, 2), {"1.000000", "1.000000", "1.000000", "2.000000"}},
        // 0.00005 counts when it enters and is removed when it leaves.
        {"COUNT small", {0.00005f, 0, 0}, into({0.00005f, 0, 0}, &CalcZb::COUNT, 2), {"1.000000", "1.000000", "0.000000"}},
    };
    for (const PrimitiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        CalcZb calc;
        // A fresh CalcZb is used for each case, with its data count set to the case's length, so
        // no case depends on another.
        calc.setM_nDataNum(static_cast<int>(c.series.size()));
        Values series = c.series;
        c.call(calc, series);
        EXPECT_EQ(texts(series), c.expected);
    }
}

TEST(CalcZb, LowHigh)
{
    const float highs[] = {10, 12, 11, 13};
    const float lows[] = {9, 8, 7, 6};
    const float closes[] = {9.5f, 9.5f, 9.5f, 9.5f};
    const auto bars = barsFrom(highs, lows, closes);
    struct Case {
        int current, N;
        float low, high;
    };
    // A bar that raises the high is not tested for a new low.
    const Case cases[] = {{3, 4, 7, 13}, {1, 4, 9, 12}, {2, 1, 7, 11}, {3, 2, 7, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Current " << c.current << " N " << c.N);
        float low = -1, high = -1;
        // Case {3, 4, 7, 13}: bars 1 and 3 raise the high to 12 and then 13, so their lows are
        // skipped and bar 2 gives the low of 7. Case {1, 4} reads only bars 0 and 1, giving 9 and
        // 12.
        CalcZb::LOW_HIGH(bars, c.current, c.N, low, high);
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
    }
}

TEST(CalcZb, FirstMeaningfulPositionAndBuffers)
{
    const Values empties(4, E);
    // The result is the index of the first non-E value, or the count when every value up to it is
    // E.
    EXPECT_EQ(CalcZb::GetMeanlessNum1(empties, 4), 4);
    EXPECT_EQ(CalcZb::GetMeanlessNum1(empties, 0), 0);
    EXPECT_EQ(CalcZb::GetMeanlessNum1(Values{E, E, 2, E}, 4), 2);
    EXPECT_EQ(CalcZb::GetMeanlessNum(Values{E, 1}, 2), 1);

    CalcZb calc;
    calc.setM_nDataNum(3);
    Values buffer(5, 0.0f);
    // With data count 3, only positions 0..2 are set to E, even though 10 were asked for.
    calc.SET_NULL(buffer, 0, 10);
    EXPECT_EQ(buffer, (Values{E, E, E, 0, 0}));
    Values tail(5, 0.0f);
    calc.SET_NULL(tail, 3, 10); // never past the end of the buffer
    EXPECT_EQ(tail, (Values{0, 0, 0, E, E}));

    Values difference(3, 0.0f);
    // Only the first two positions are subtracted, so the third keeps its 0.
    CalcZb::SUB(Values{5, 7, 9}, Values{1, 2, E}, 2, difference);
    EXPECT_EQ(difference, (Values{4, 5, 0}));
}

TEST(CalcZb, DynamicAverageStartsWhereInputAndWeightHoldValues)
{
    CalcZb calc;
    calc.setM_nDataNum(3);
    const Values input = {E, 2, 4};
    Values out = input;
    // Position 0 keeps E because the input and weight are both E there. Position 2 is 0.5*4 +
    // 0.5*2 = 3.
    calc.Dma(out, input, Values{E, 0.5f, 0.5f});
    EXPECT_EQ(texts(out), (Texts{"7654321.000000", "2.000000", "3.000000"}));
    out = input;
    calc.Dma(out, input, Values{E, 0.5f, 1.5f}); // a weight above 1 copies the input
    EXPECT_EQ(texts(out), (Texts{"7654321.000000", "2.000000", "4.000000"}));
}

TEST(CalcZb, OperationsStayWithinTheListsGiven)
{
    CalcZb calc;
    // The data count is far above the list sizes; every call below must neither grow the lists nor
    // write outside them.
    calc.setM_nDataNum(1000); // longer than any list below
    Values x = {1, 2, 3};
    Values y = x;
    calc.SUM(y, x, 2);
    calc.HHV(y, x, 0);
    calc.STD(y, x, 2);
    calc.COUNT(y, x, 0);
    calc.REF(y, x, 1);
    calc.EXPMA(y, x, 1);
    calc.SMA(x, 1000, 2);
    EXPECT_EQ(x.size(), 3u);
    const auto twoBars = barsFromCloses(Values{1, 2});
    float low = 0, high = 0;
    CalcZb::LOW_HIGH(twoBars, 2, 2, low, high); // reads bar 1 only
    EXPECT_EQ(high, 2.0f);
    low = high = 0;
    CalcZb::LOW_HIGH(twoBars, 5, 2, low, high); // the window lies past the list
    EXPECT_EQ(high, 0.0f);
}

using klinecalc::test::viaText;

// A plain reading of the primitives, step by step, with the text round trip
// done by printing and reading back.
Values plainSma(Values x, int N)
{
    const int n = static_cast<int>(x.size());
    // Walking from the end means each window reads only indexes not yet overwritten, since j never
    // goes above i. E is left out of the sum but still counted in the divisor.
    for (int i = n - 1; i >= 0; --i) {
        const int first = i - N + 1 < 0 ? 0 : i - N + 1;
        float sum = 0;
        for (int j = first; j <= i; ++j) {
            if (x[j] != E)
                sum = sum + x[j];
        }
        // viaText rounds each result through its six-decimal text, as the expected texts above do.
        x[i] = viaText(sum / static_cast<float>(i - first + 1));
    }
    return x;
}

Values plainDeviation(const Values& x, int N, bool standard)
{
    const int m = static_cast<int>(x.size());
    int s = 0;
    // s skips the leading E values, so the first deviation lands at s+N-1; earlier positions keep
    // their input.
    while (s < m && x[s] == E)
        ++s;
    Values y = x;
    float mean = 0;
    // The first mean adds x[j]/N one term at a time, and later ones slide by (new - old)/N. The
    // order of float operations matters because the comparison is bit-exact.
    for (int j = s; j < s + N; ++j)
        mean = mean + x[j] / static_cast<float>(N);
    for (int i = s + N - 1; i < m; ++i) {
        if (i >= s + N)
            mean = mean + (x[i] - x[i - N]) / static_cast<float>(N);
        float sum = 0;
        for (int j = i - N + 1; j <= i; ++j)
            sum = sum + (standard ? (x[j] - mean) * (x[j] - mean) : std::fabs(x[j] - mean));
        y[i] = viaText(standard ? std::sqrt(sum / static_cast<float>(N)) : sum / static_cast<float>(N));
    }
    return y;
}

std::vector<uint32_t> bits(const Values& v)
{
    std::vector<uint32_t> out;
    // Bit patterns make the comparison exact, so -0 against +0, or a last-bit rounding difference,
    // still fails.
    for (float f : v)
        out.push_back(std::bit_cast<uint32_t>(f));
    return out;
}

TEST(CalcZb, WindowStatisticsSumEachWindowFromItsOldestValue)
{
    // The fixed seed repeats the series, and each value is first rounded through text so that the
    // inputs already carry six decimals.
    std::mt19937 random(2800);
    std::uniform_real_distribution<float> value(1.0f, 200.0f);
    Values x(2800);
    for (float& v : x)
        v = viaText(value(random));
    x[0] = x[1] = E; // leading empties start the deviations later
    x[700] = E;      // an empty value inside the series
    CalcZb calc;
    calc.setM_nDataNum(2800);
    for (int N : {5, 20, 50}) {
        SCOPED_TRACE(N);
        Values sma = x;
        calc.SMA(sma, 2800, N);
        // Each window size must match the plain loop bit for bit, including around the empty value
        // at 700.
        EXPECT_EQ(bits(sma), bits(plainSma(x, N)));
    }
    Values deviation = x;
    calc.STD(deviation, x, 20);
    EXPECT_EQ(bits(deviation), bits(plainDeviation(x, 20, true)));
    deviation = x;
    calc.AVEDEV(deviation, x, 14);
    EXPECT_EQ(bits(deviation), bits(plainDeviation(x, 14, false)));
}

} // namespace
} // namespace klinecalc::test
