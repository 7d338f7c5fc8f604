// MACD, KDJ, RSI and BIAS: computed on the record fields in single precision.
#include "Classes/kline/calc/IndicatorFormulas.h"

#include <cmath>

namespace klinecalc::formulas {

// The work runs only from c.from, so records before it must still hold the last run's values. Each
// step moves the averages towards the close by 2/13 and 2/27 of the gap.
void MACD(Context& c)
{
    // Each record follows from the one before and its own close.
    const int n = c.n();
    auto& r = c.records;
    for (int i = c.from; i < n; ++i) {
        if (i == 0) {
            // Bar 0 seeds both averages with its own close, and DIF and DEF with 1e-05.
            r[0].macd_Short = c.close(0);
            r[0].macd_Long = c.close(0);
            r[0].macd_DIF = 1e-05f;
            continue;
        }
        r[i].macd_Short = (11 * r[i - 1].macd_Short + 2 * c.close(i)) / 13;
        r[i].macd_Long = (25 * r[i - 1].macd_Long + 2 * c.close(i)) / 27;
        r[i].macd_DIF = r[i].macd_Short - r[i].macd_Long;
    }
    // This second pass needs the DIF of bar i from the first loop and the DEF of bar i - 1, so it
    // cannot be merged into the first.
    for (int i = c.from; i < n; ++i) {
        r[i].macd_DEF = i == 0 ? 1e-05f : (8 * r[i - 1].macd_DEF + 2 * r[i].macd_DIF) / 10;
        const float difference = r[i].macd_DIF - r[i].macd_DEF;
        // DIF 0.5 and DEF 0.3 give a MACD bar of 0.4.
        r[i].macd_MACD = difference + difference;
    }
}

void KDJ(Context& c)
{
    const int n = c.n();
    const Series highs = series(n, [&](int i) { return c.high(i); });
    const Series lows = series(n, [&](int i) { return c.low(i); });
    // Both series start as kEmptyValue, so positions the 9-bar window does not reach fail the test
    // in the loop below.
    Series highest(static_cast<std::size_t>(n), kEmptyValue);
    Series lowest(static_cast<std::size_t>(n), kEmptyValue);
    c.calc.HHV(highest, highs, 9);
    c.calc.LLV(lowest, lows, 9);

    auto& r = c.records;
    for (int i = 0; i < n; ++i) {
        float rsv;
        if (highest[i] < kEmptyValue && lowest[i] < kEmptyValue) {
            const float d = highest[i] - lowest[i];
            // A 9-bar range under 1e-05 gives an RSV of 50 instead of dividing by almost nothing.
            // High 15, low 10 and close 12 give 40.
            rsv = std::fabs(static_cast<double>(d)) < 1e-05 ? 50 : (c.close(i) - lowest[i]) * 100 / d;
        } else {
            // Where the window does not reach, the bar's own range.
            const float d = c.high(i) - c.low(i);
            // This test has no fabs, so any d below 1e-05, negative ones included, gives 50.
            rsv = static_cast<double>(d) < 1e-05 ? 50 : (c.close(i) - c.low(i)) * 100 / d;
        }
        r[i].kdj_RSV = rsv;
        if (i == 0) {
            r[0].kdj_K = rsv;
            r[0].kdj_D = r[0].kdj_K;
        } else {
            // K and D each keep 2/3 of the previous value. J = 3K - 2D, so K 60 and D 50 give J
            // 80.
            r[i].kdj_K = (2 * r[i - 1].kdj_K + rsv) / 3;
            r[i].kdj_D = (2 * r[i - 1].kdj_D + r[i].kdj_K) / 3;
        }
        r[i].kdj_J = 3 * r[i].kdj_K - 2 * r[i].kdj_D;
    }
}

namespace {

// A value outside 0.01 .. 100 is shown as 0.
float shownRsi(float rsi)
{
    // Values below 0.01, including 0, and values above 100 become 0.
    return static_cast<double>(rsi) < 0.01 || rsi > 100 ? 0 : rsi;
}

void averageRsi(float N, float up, float move, float& riseAverage, float& moveAverage,
                float previousRise, float previousMove, float& rsi)
{
    // N = 6 with a previous average of 1 and a new value of 4 gives (5 + 4) / 6 = 1.5.
    riseAverage = ((N - 1) * previousRise + up) / N;
    moveAverage = ((N - 1) * previousMove + move) / N;
    rsi = shownRsi(quotient(riseAverage * 100, moveAverage));
}

} // namespace

void RSI(Context& c)
{
    const int n = c.n();
    auto& r = c.records;
    if (n < 1)
        return;
    // Bar 0 has no change, so its RSI is 0. One bar stops here.
    r[0].rsi_RSI1 = r[0].rsi_RSI2 = r[0].rsi_RSI3 = 0;
    if (n < 2)
        return;
    for (int i = 1; i < n; ++i) {
        const float change = c.close(i) - c.close(i - 1);
        r[i].rsi_max = change > 0 ? change : 0;
        r[i].rsi_abs = std::fabs(change);
    }
    // Bar 1 seeds all three averages with its own change. A rise there gives RSI 100, and a fall
    // or no change gives 0.
    zb_Unit& first = r[1];
    first.rsi_max6 = first.rsi_max12 = first.rsi_max24 = first.rsi_max;
    first.rsi_abs6 = first.rsi_abs12 = first.rsi_abs24 = first.rsi_abs;
    const float rsi = shownRsi(quotient(first.rsi_max * 100, first.rsi_abs));
    first.rsi_RSI1 = first.rsi_RSI2 = first.rsi_RSI3 = rsi;
    // Every call recomputes from bar 2 and ignores c.from.
    for (int i = 2; i < n; ++i) {
        zb_Unit& u = r[i];
        const zb_Unit& p = r[i - 1];
        averageRsi(6, u.rsi_max, u.rsi_abs, u.rsi_max6, u.rsi_abs6, p.rsi_max6, p.rsi_abs6, u.rsi_RSI1);
        averageRsi(12, u.rsi_max, u.rsi_abs, u.rsi_max12, u.rsi_abs12, p.rsi_max12, p.rsi_abs12, u.rsi_RSI2);
        averageRsi(24, u.rsi_max, u.rsi_abs, u.rsi_max24, u.rsi_abs24, p.rsi_max24, p.rsi_abs24, u.rsi_RSI3);
    }
}

void BIAS(Context& c)
{
    const int n = c.n();
    auto& r = c.records;
    auto bias = [&](int i, float average) { return quotient((c.close(i) - average) * 100, average); };
    for (int i = 0; i < n; ++i) {
        if (i < 5) {
            r[i].bias_Six = r[i].bias_BIAS1 = 0;
            continue;
        }
        float sum = 0;
        for (int j = i - 5; j <= i; ++j)
            sum += c.close(j);
        r[i].bias_Six = sum / 6;
        r[i].bias_BIAS1 = bias(i, r[i].bias_Six);
    }
    for (int i = 0; i < n; ++i) {
        // This is the mean of two disjoint 6-bar means, i.e. the 12-bar close mean. It needs i >=
        // 11 so that bar i - 6 holds a full average.
        r[i].bias_Twe = i >= 11 ? (r[i].bias_Six + r[i - 6].bias_Six) * 0.5f : 0;
        r[i].bias_BIAS2 = i >= 11 ? bias(i, r[i].bias_Twe) : 0;
    }
    for (int i = 0; i < n; ++i) {
        // In the same way this gives the 24-bar mean from two 12-bar means, which needs i >= 23.
        r[i].bias_Twf = i >= 23 ? (r[i].bias_Twe + r[i - 12].bias_Twe) * 0.5f : 0;
        r[i].bias_BIAS3 = i >= 23 ? bias(i, r[i].bias_Twf) : 0;
    }
}

} // namespace klinecalc::formulas
