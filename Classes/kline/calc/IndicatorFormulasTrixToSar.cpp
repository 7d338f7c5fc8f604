// TRIX, EMV, WR, CCI, PSY, DPO, BOLL, ASI and SAR.
#include "Classes/kline/calc/IndicatorFormulas.h"

#include <algorithm>
#include <cmath>

namespace klinecalc::formulas {

void TRIX(Context& c)
{
    Series tripled = closes(c);
    // EMA runs three times in place on the same copy of the closes.
    for (int pass = 0; pass < 3; ++pass)
        c.calc.EMA(tripled, c.n(), 12);
    const Series previous = shifted(c, tripled, 1);
    // This is the percent change of the triple average from the bar before; a previous value of 0
    // gives 0.
    storeWithAverage(c, 9, [&](int i) { return quotient(tripled[i] - previous[i], previous[i]) * 100; });
}

void EMV(Context& c)
{
    const int n = c.n();
    const Series volumes = series(n, [&](int i) { return c.volume(i); });
    const Series highLow = series(n, [&](int i) { return c.low(i) + c.high(i); });
    const Series range = series(n, [&](int i) { return c.high(i) - c.low(i); });
    const Series volumeAverage = averaged(c, volumes, 14);
    // The ratio is the 14-bar average volume over the bar's volume, and 0 for bars with no volume.
    const Series volumeRatio = series(n, [&](int i) { return quotient(volumeAverage[i], c.volume(i)); });
    const Series previousHighLow = shifted(c, highLow, 1);
    const Series middle = series(n, [&](int i) {
        // This is the percent change of high plus low from the previous bar.
        return quotient((highLow[i] - previousHighLow[i]) * 100, highLow[i]);
    });
    const Series rangeAverage = averaged(c, range, 14);
    Series emv = series(n, [&](int i) {
        return quotient(middle[i] * volumeRatio[i] * range[i], rangeAverage[i]);
    });
    // EMV is smoothed over 14 bars in place, and then stored with its 9-bar average.
    c.calc.SMA(emv, n, 14);
    storeSeriesWithAverage(c, emv, 9);
}

void WR(Context& c)
{
    const int n = c.n();
    const Series highs = series(n, [&](int i) { return c.high(i); });
    const Series lows = series(n, [&](int i) { return c.low(i); });
    auto highest = [&](int N) { return into(highs, [&](Series& y, const Series& x) { c.calc.HHV(y, x, N); }); };
    auto lowest = [&](int N) { return into(lows, [&](Series& y, const Series& x) { c.calc.LLV(y, x, N); }); };
    const Series high10 = highest(10), low10 = lowest(10), high6 = highest(6), low6 = lowest(6);
    for (int i = 0; i < n; ++i) {
        // high10 20, low10 10 and close 12 give 80; a flat window gives 0.
        c.records[i].zb_1 = quotient((high10[i] - c.close(i)) * 100, high10[i] - low10[i]);
        c.records[i].zb_2 = quotient((high6[i] - c.close(i)) * 100, high6[i] - low6[i]);
    }
}

void CCI(Context& c)
{
    const int n = c.n();
    const Series typical = series(n, [&](int i) { return (c.close(i) + c.low(i) + c.high(i)) / 3; });
    const Series average = averaged(c, typical, 14);
    const Series deviation = into(typical, [&](Series& y, const Series& x) { c.calc.AVEDEV(y, x, 14); });
    for (int i = 0; i < n; ++i) {
        // In double precision, from the single-precision series.
        const double divisor = deviation[i] * 0.015;
        // Typical 105, average 100 and deviation 2 give 5 / 0.03, about 166.67. A zero deviation
        // gives 0.
        const float cci = divisor == 0 ? 0 : static_cast<float>((static_cast<double>(typical[i]) - average[i]) / divisor);
        c.records[i].zb_1 = std::isfinite(cci) ? cci : 0;
    }
}

void PSY(Context& c)
{
    const int n = c.n();
    const Series previous = shifted(c, closes(c), 1);
    const Series rising = series(n, [&](int i) {
        // A bar counts as rising only when it beats the previous close by more than 0.0001.
        return static_cast<double>(c.close(i) - previous[i]) > 0.0001 ? 1.0f : 0.0f;
    });
    const Series counted = into(rising, [&](Series& y, const Series& x) { c.calc.COUNT(y, x, 12); });
    // 9 rising bars out of 12 give 75.
    storeWithAverage(c, 6, [&](int i) { return counted[i] / 12 * 100; });
}

void DPO(Context& c)
{
    const int n = c.n();
    const Series average = averaged(c, closes(c), 20);
    // DPO is the close minus the 20-bar average taken 11 bars back, stored with its 6-bar average.
    const Series previous = shifted(c, average, 11);
    storeSeriesWithAverage(c, series(n, [&](int i) { return c.close(i) - previous[i]; }), 6);
}

void BOLL(Context& c)
{
    const int n = c.n();
    const Series close = closes(c);
    const Series middle = averaged(c, close, 20);
    const Series deviation = into(close, [&](Series& y, const Series& x) { c.calc.STD(y, x, 20); });
    for (int i = 0; i < n; ++i) {
        // The band is two deviations wide on each side: middle 100 and deviation 3 give 106 and
        // 94.
        const float width = deviation[i] + deviation[i];
        c.records[i].zb_1 = middle[i];
        c.records[i].zb_2 = width + middle[i];
        c.records[i].zb_3 = middle[i] - width;
    }
}

void ASI(Context& c)
{
    const int n = c.n();
    if (n < 1)
        return;
    Series total(static_cast<std::size_t>(n));
    total[0] = 0;
    auto near = [](float a, float b) { return std::fabs(static_cast<double>(a - b)) < 1e-06; };
    for (int i = 1; i < n; ++i) {
        const int p = i - 1;
        const float aa = std::fabs(c.high(i) - c.close(p));
        const float bb = std::fabs(c.low(i) - c.close(p));
        const float cc = std::fabs(c.high(i) - c.low(p));
        const float dd = std::fabs(c.close(p) - c.open(p));
        const float m = std::max({aa, bb, cc});
        float r;
        // near() decides which of aa and bb was the maximum within 1e-06; when neither was, cc is
        // the maximum.
        if (near(m, aa))
            r = aa + bb * 0.5f + dd * 0.25f;
        else if (near(m, bb))
            r = bb + aa * 0.5f + dd * 0.25f;
        else
            r = cc + dd * 0.25f;
        const float x = (c.close(i) - c.open(i)) * 0.5f + (c.close(i) - c.close(p)) + c.close(p) - c.open(p);
        // An r near zero gives 0 rather than a huge step.
        const float si = std::fabs(static_cast<double>(r)) < 1e-06 ? 0 : std::max(aa, bb) * (x * 50 / r) / 6;
        // Rounding the running total at each step keeps the sum the same as it would be when
        // rebuilt from six-decimal text.
        total[i] = seriesValue(total[p] + si);
    }
    storeSeriesWithAverage(c, total, 6);
}

void SAR(Context& c)
{
    const int n = c.n();
    ZbState::SarStep& beforeLast = c.sarBeforeLast;
    // A change of the last bar alone: one step from where the last run stood
    // before it. Bar -1 means the last run stood nowhere (too few bars), which
    // a series of no bars must not take for its own last bar.
    const bool lastOnly = beforeLast.bar >= 0 && c.from >= n - 1 && beforeLast.bar == n - 1
        && c.positionArray.size() == std::size_t(n);
    ZbState::SarStep at;
    int first = n - 1;
    if (lastOnly) {
        at = beforeLast;
        // This drops the old last entry, which the loop below adds again.
        c.positionArray.pop_back();
    } else {
        c.positionArray.clear();
        // With fewer than 4 bars there is no SAR, the position list stays empty and nothing is
        // saved.
        beforeLast.bar = -1;
        if (n < 4)
            return;
        float lowest = 0, highest = 0;
        CalcZb::LOW_HIGH(c.bars, 3, 4, lowest, highest);
        // The first four bars take the highest value LOW_HIGH gives and a rising position.
        for (int i = 0; i < 4; ++i) {
            c.records[i].zb_1 = highest;
            c.positionArray.emplace_back("0");
        }
        at = {3, seriesValue(lowest), c.high(0), 0.02f, false};
        first = 4;
    }

    // Acceleration grows by 0.02 for each new extreme and is capped at 0.2, which it reaches after
    // 9 steps from 0.02.
    auto accelerate = [&] { at.acceleration = std::min(at.acceleration + 0.02f, 0.2f); };
    for (int i = first; i < n; ++i) {
        if (i == n - 1) {
            // The state before bar n - 1 is saved, so a later change of that bar alone can replay
            // just this step.
            beforeLast = at;
            beforeLast.bar = i;
        }
        const int p = i - 1;
        const float previous = at.previous;
        const float extreme = at.extreme;
        float next = extreme;
        float value;
        if (!at.falling) {
            // A rising trend turns when the low drops more than 1e-05 below the previous SAR.
            if (static_cast<double>(c.low(i) - previous) < -1e-05) {
                // The turn starts from the old extreme high, moved 2% towards the new low.
                next = c.low(i);
                value = std::max({c.high(i), c.high(p), extreme + 0.02f * (next - extreme)});
                at.falling = true;
                at.acceleration = 0.02f;
            } else {
                if (static_cast<double>(c.high(i) - extreme) > 1e-05) {
                    next = c.high(i);
                    accelerate();
                }
                // Example: previous 10, extreme 12 and acceleration 0.04 give 10.08, which is then
                // held at or below the last two lows.
                value = std::min({c.low(i), c.low(p), previous + at.acceleration * (next - previous)});
            }
        } else {
            // A falling trend turns when the high passes the previous SAR by more than 1e-05.
            if (static_cast<double>(c.high(i) - previous) > 1e-05) {
                // The turn starts from the previous SAR, moved by 2% of the
                // distance between the new high and the old extreme low.
                next = c.high(i);
                value = std::min({c.low(i), c.low(p), previous + 0.02f * (next - extreme)});
                at.falling = false;
                at.acceleration = 0.02f;
            } else {
                if (static_cast<double>(c.low(i) - extreme) < -1e-05) {
                    next = c.low(i);
                    accelerate();
                }
                value = std::max({c.high(i), c.high(p), previous + at.acceleration * (next - previous)});
            }
        }
        // The carried value is rounded through seriesValue, while the record keeps the unrounded
        // value.
        at.previous = seriesValue(value);
        c.positionArray.emplace_back(at.falling ? "1" : "0");
        c.records[i].zb_1 = value;
        at.extreme = next;
    }
}

} // namespace klinecalc::formulas
