/*
 * Builds the reference lines that ReferenceComparisonTest holds the engine to, in double
 * precision, from TextbookBars. NaN marks every bar where a line is not yet defined. Small helpers
 * give trailing means and sums, shifts, exponential averages, window extremes, RSI, seeded
 * averages and the parabolic stop and reverse. textbookLines chains these, so some lines must be
 * built before others: the 10- and 20-bar means feed DMA, DPO and the bands, and DIF feeds DEA.
 */
#include "TextbookReference.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace klinecalc::test {

namespace {

// The marker for a bar where a line has no value.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::size_t size(const Line& x) { return x.size(); }

// Trailing mean of N defined values; NaN until N defined values are there.
Line mean(const Line& x, int N)
{
    // For N = 5, bars 0 to 3 stay NaN and bar 4 averages bars 0 to 4. A NaN anywhere in the window
    // leaves the result NaN.
    Line out(size(x), kNaN);
    for (std::size_t i = 0; i < size(x); ++i) {
        if (i + 1 < static_cast<std::size_t>(N))
            continue;
        double sum = 0;
        bool defined = true;
        for (std::size_t j = i + 1 - N; j <= i; ++j) {
            defined = defined && !std::isnan(x[j]);
            sum += x[j];
        }
        if (defined)
            out[i] = sum / N;
    }
    return out;
}

Line shift(const Line& x, int N)
{
    // The first N bars have nothing to take and stay NaN. For example, shift(C, 12)[12] is C[0].
    Line out(size(x), kNaN);
    for (std::size_t i = N; i < size(x); ++i)
        out[i] = x[i - N];
    return out;
}

Line ewma(const Line& x, double alpha)
{
    Line out(size(x), kNaN);
    // Seeded with the first value, then each bar moves alpha of the way to the new value. A weight
    // of 2/13 is the usual 12-bar exponential average.
    for (std::size_t i = 0; i < size(x); ++i)
        out[i] = i == 0 ? x[0] : out[i - 1] + alpha * (x[i] - out[i - 1]);
    return out;
}

// Sum over the last N bars; NaN until N values are there or when one is NaN.
Line windowSum(const Line& x, int N)
{
    Line out(size(x), kNaN);
    // The first N − 1 bars stay NaN. A NaN inside the window makes the sum NaN.
    for (std::size_t i = static_cast<std::size_t>(N) - 1; i < size(x); ++i) {
        double sum = 0;
        for (std::size_t j = i + 1 - N; j <= i; ++j)
            sum += x[j];
        out[i] = sum;
    }
    return out;
}

template <typename F>
Line each(std::size_t n, F f)
{
    // Calls f for each index in turn to build a line of n values.
    Line out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = f(i);
    return out;
}

Line highest(const Line& x, int N)
{
    return each(size(x), [&](std::size_t i) {
        // NaN until the window is full, then the largest value of the last N.
        return i + 1 < static_cast<std::size_t>(N) ? kNaN : *std::max_element(x.begin() + (i + 1 - N), x.begin() + i + 1);
    });
}

Line lowest(const Line& x, int N)
{
    return each(size(x), [&](std::size_t i) {
        return i + 1 < static_cast<std::size_t>(N) ? kNaN : *std::min_element(x.begin() + (i + 1 - N), x.begin() + i + 1);
    });
}

Line williams(const TextbookBars& b, int N)
{
    const Line hh = highest(b.high, N), ll = lowest(b.low, N);
    // How far the close is below the window's high, as a percentage of the window's range.
    return each(size(b.close), [&](std::size_t i) { return (hh[i] - b.close[i]) / (hh[i] - ll[i]) * 100; });
}

Line rsi(const Line& close, int N)
{
    Line out(size(close), kNaN);
    double rise = 0, move = 0;
    for (std::size_t i = 1; i < size(close); ++i) {
        const double change = close[i] - close[i - 1];
        const double up = std::max(change, 0.0), absolute = std::fabs(change);
        // The averages are seeded with the first change, at bar 1. After that, each new change
        // gets weight 1/N, so for N = 6 the new value is (5 · old + up) / 6.
        if (i == 1) {
            rise = up;
            move = absolute;
        } else {
            rise = ((N - 1) * rise + up) / N;
            move = ((N - 1) * move + absolute) / N;
        }
        const double value = rise / move * 100;
        // The value stays NaN when there has been no movement or when it is below 0.01.
        if (move > 0 && value >= 0.01)
            out[i] = value;
    }
    return out;
}

// Exponential average with weight 2/(N + 1), seeded with the mean of the
// first N defined values; NaN before that.
Line seededAverage(const Line& x, int N)
{
    Line out(size(x), kNaN);
    std::size_t first = 0;
    while (first < size(x) && std::isnan(x[first]))
        ++first;
    // The seed bar is the N-th defined value. For true range with N = 14, that is bar 13.
    const std::size_t seed = first + static_cast<std::size_t>(N) - 1;
    if (seed >= size(x))
        return out;
    double sum = 0;
    for (std::size_t i = first; i <= seed; ++i)
        sum += x[i];
    out[seed] = sum / N;
    for (std::size_t i = seed + 1; i < size(x); ++i)
        out[i] = ((N - 1) * out[i - 1] + 2 * x[i]) / (N + 1);
    return out;
}

// The parabolic stop and reverse, from the highest high and lowest low of
// the first four bars; falling[i] is 1 while the SAR stands above the prices.
void parabolic(const TextbookBars& b, Line& sar, Line& falling)
{
    const std::size_t n = size(b.close);
    sar = falling = Line(n, kNaN);
    // With fewer than four bars, both lines stay NaN.
    if (n < 4)
        return;
    const double high4 = *std::max_element(b.high.begin(), b.high.begin() + 4);
    const double low4 = *std::min_element(b.low.begin(), b.low.begin() + 4);
    for (std::size_t i = 0; i < 4; ++i) {
        sar[i] = high4;
        falling[i] = 0;
    }
    // The line starts rising from the lowest low of the first four bars, with the first bar's high
    // as the extreme and a step of 0.02.
    double previous = low4, extreme = b.high[0], step = 0.02;
    bool down = false;
    for (std::size_t i = 4; i < n; ++i) {
        const std::size_t p = i - 1;
        double value;
        // The lows must break the last value by more than 1e-05 to turn the line. The new value
        // starts from the old extreme and is kept at or above both bars' highs.
        if (!down && b.low[i] < previous - 1e-05) {
            value = std::max({b.high[i], b.high[p], extreme + 0.02 * (b.low[i] - extreme)});
            extreme = b.low[i];
            down = true;
            step = 0.02;
        } else if (down && b.high[i] > previous + 1e-05) {
            // The turn back to rising moves from the last value toward the new high, measured from
            // the old extreme low.
            value = std::min({b.low[i], b.low[p], previous + 0.02 * (b.high[i] - extreme)});
            extreme = b.high[i];
            down = false;
            step = 0.02;
        } else {
            const bool newExtreme = down ? b.low[i] < extreme - 1e-05 : b.high[i] > extreme + 1e-05;
            if (newExtreme) {
                extreme = down ? b.low[i] : b.high[i];
                // Each new extreme adds 0.02 to the step, up to 0.2.
                step = std::min(step + 0.02, 0.2);
            }
            const double moved = previous + step * (extreme - previous);
            // While rising, the value may not exceed the lows of this bar or the previous one;
            // while falling, it may not drop below their highs.
            value = down ? std::max({b.high[i], b.high[p], moved}) : std::min({b.low[i], b.low[p], moved});
        }
        sar[i] = value;
        falling[i] = down ? 1 : 0;
        previous = value;
    }
}

Line bias(const Line& close, int N)
{
    const Line ma = mean(close, N);
    // The close's distance from its N-bar mean, as a percentage of that mean.
    return each(size(close), [&](std::size_t i) { return (close[i] - ma[i]) / ma[i] * 100; });
}

} // namespace

TextbookLines textbookLines(const TextbookBars& b)
{
    const std::size_t n = b.close.size();
    const Line& C = b.close;
    const Line& H = b.high;
    const Line& L = b.low;
    const Line& O = b.open;
    const Line& V = b.volume;
    // NaN at bar 0, which keeps the lines built on the previous close undefined there.
    const Line previousClose = shift(C, 1);
    TextbookLines t;

    t.ma5 = mean(C, 5);
    t.ma10 = mean(C, 10);
    t.ma20 = mean(C, 20);
    t.vol5 = mean(V, 5);
    t.vol10 = mean(V, 10);

    // Fast and slow averages with 12- and 26-bar weights. DEA uses weight 0.2, and the histogram
    // is twice DIF minus DEA.
    const Line fast = ewma(C, 2.0 / 13), slow = ewma(C, 2.0 / 27);
    t.dif = each(n, [&](std::size_t i) { return fast[i] - slow[i]; });
    t.dea = ewma(t.dif, 0.2);
    t.macd = each(n, [&](std::size_t i) { return 2 * (t.dif[i] - t.dea[i]); });

    const Line hh9 = highest(H, 9), ll9 = lowest(L, 9);
    t.k = t.d = t.j = Line(n, kNaN);
    double k = 50, d = 50;
    // K and D start at 50 on bar 8, the first full 9-bar window. A window with no range counts as
    // RSV 50.
    for (std::size_t i = 8; i < n; ++i) {
        const double range = hh9[i] - ll9[i];
        const double rsv = range == 0 ? 50 : (C[i] - ll9[i]) / range * 100;
        k = (2 * k + rsv) / 3;
        d = (2 * d + k) / 3;
        t.k[i] = k;
        t.d[i] = d;
        t.j[i] = 3 * k - 2 * d;
    }

    t.rsi6 = rsi(C, 6);
    t.rsi12 = rsi(C, 12);
    t.rsi24 = rsi(C, 24);
    t.bias6 = bias(C, 6);
    t.bias12 = bias(C, 12);
    t.bias24 = bias(C, 24);

    const Line ma50 = mean(C, 50);
    t.dmaDif = each(n, [&](std::size_t i) { return t.ma10[i] - ma50[i]; });
    t.ama = mean(t.dmaDif, 10);

    // The total starts at zero on bar 0 and does not change on an equal close.
    t.obv = Line(n);
    double obv = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && C[i] > C[i - 1])
            obv += V[i];
        else if (i > 0 && C[i] < C[i - 1])
            obv -= V[i];
        t.obv[i] = obv;
    }
    t.maobv = mean(t.obv, 30);

    const Line close12 = shift(C, 12);
    t.roc = each(n, [&](std::size_t i) { return (C[i] - close12[i]) / close12[i] * 100; });
    t.maroc = mean(t.roc, 6);
    t.mtm = each(n, [&](std::size_t i) { return C[i] - close12[i]; });
    t.mamtm = mean(t.mtm, 6);

    // The midpoint is the previous bar's, so bar 0 is NaN and the 26-bar sums start at bar 26.
    const Line mid = shift(each(n, [&](std::size_t i) { return (H[i] + L[i]) / 2; }), 1);
    const Line crUp = windowSum(each(n, [&](std::size_t i) { return std::max(0.0, H[i] - mid[i]); }), 26);
    const Line crDown = windowSum(each(n, [&](std::size_t i) { return std::max(0.0, mid[i] - L[i]); }), 26);
    t.cr = each(n, [&](std::size_t i) { return crUp[i] / crDown[i] * 100; });
    const Line crMa10 = mean(t.cr, 10);
    // The first average is shifted back 5 bars. The second averages the first over 20 bars and is
    // shifted 9 bars.
    t.crMa1 = shift(crMa10, 5);
    t.crMa2 = shift(mean(crMa10, 20), 9);

    const Line brUp = windowSum(each(n, [&](std::size_t i) { return std::max(0.0, H[i] - previousClose[i]); }), 26);
    const Line brDown = windowSum(each(n, [&](std::size_t i) { return std::max(0.0, previousClose[i] - L[i]); }), 26);
    t.br = each(n, [&](std::size_t i) { return brUp[i] / brDown[i] * 100; });
    // AR needs no previous bar, so it is defined from bar 25, while BR starts at bar 26.
    const Line arUp = windowSum(each(n, [&](std::size_t i) { return H[i] - O[i]; }), 26);
    const Line arDown = windowSum(each(n, [&](std::size_t i) { return O[i] - L[i]; }), 26);
    t.ar = each(n, [&](std::size_t i) { return arUp[i] / arDown[i] * 100; });

    auto volumeWhere = [&](auto test) {
        return windowSum(each(n, [&](std::size_t i) {
            // Bar 0 has no previous close, so it is NaN and keeps every 26-bar window from
            // including it.
            return std::isnan(previousClose[i]) ? kNaN : test(C[i], previousClose[i]) ? V[i] : 0.0;
        }), 26);
    };
    const Line rising = volumeWhere([](double c, double p) { return c > p; });
    const Line falling = volumeWhere([](double c, double p) { return c < p; });
    const Line flat = volumeWhere([](double c, double p) { return c == p; });
    // Volume on flat bars counts half on each side, since both the top and the bottom carry it
    // once against doubled rising and falling volume.
    t.vr = each(n, [&](std::size_t i) { return (2 * rising[i] + flat[i]) / (2 * falling[i] + flat[i]) * 100; });
    t.mavr = mean(t.vr, 6);

    const Line highLow = each(n, [&](std::size_t i) { return H[i] + L[i]; });
    const Line previousHighLow = shift(highLow, 1);
    const Line averageVolume = mean(V, 14);
    const Line range = each(n, [&](std::size_t i) { return H[i] - L[i]; });
    const Line averageRange = mean(range, 14);
    const Line ease = each(n, [&](std::size_t i) {
        // The change in high plus low, scaled by the ratio of average to own volume and by the
        // bar's range over the 14-bar average range.
        return (highLow[i] - previousHighLow[i]) / highLow[i] * 100 * averageVolume[i] / V[i] * range[i] /
               averageRange[i];
    });
    t.emv = mean(ease, 14);
    t.maemv = mean(t.emv, 9);

    t.wr10 = williams(b, 10);
    t.wr6 = williams(b, 6);

    const Line typical = each(n, [&](std::size_t i) { return (H[i] + L[i] + C[i]) / 3; });
    const Line typicalMean = mean(typical, 14);
    t.cci = each(n, [&](std::size_t i) {
        if (i < 13)
            return kNaN;
        double deviation = 0;
        // The mean deviation is taken around the current bar's 14-bar mean.
        for (std::size_t j = i - 13; j <= i; ++j)
            deviation += std::fabs(typical[j] - typicalMean[i]);
        return (typical[i] - typicalMean[i]) / (0.015 * deviation / 14);
    });

    const Line rise = each(n, [&](std::size_t i) { return i > 0 && C[i] > C[i - 1] ? 1.0 : 0.0; });
    const Line rises = windowSum(rise, 12);
    // The share of the last 12 bars that closed above the bar before, in per cent. Bar 0 never
    // counts as a rise.
    t.psy = each(n, [&](std::size_t i) { return rises[i] / 12 * 100; });
    t.mapsy = mean(t.psy, 6);

    // The 20-bar average from 11 bars back.
    const Line ma20Back = shift(t.ma20, 11);
    t.dpo = each(n, [&](std::size_t i) { return C[i] - ma20Back[i]; });
    t.madpo = mean(t.dpo, 6);

    t.bollMid = t.ma20;
    t.bollUpper = t.bollLower = Line(n, kNaN);
    for (std::size_t i = 19; i < n; ++i) {
        double squares = 0;
        for (std::size_t j = i - 19; j <= i; ++j)
            squares += (C[j] - t.ma20[i]) * (C[j] - t.ma20[i]);
        // The deviation divides by 20, not 19.
        const double deviation = std::sqrt(squares / 20);
        t.bollUpper[i] = t.ma20[i] + 2 * deviation;
        t.bollLower[i] = t.ma20[i] - 2 * deviation;
    }

    // DMI: true range and directional movements, each smoothed over 14 bars;
    // ADX smooths DX over 6 bars and ADXR smooths ADX once more.
    const Line trueRange = each(n, [&](std::size_t i) {
        // Bar 0 has no previous close, so its true range is just its high minus its low.
        return i == 0 ? H[0] - L[0]
                      : std::max({std::fabs(H[i] - C[i - 1]), H[i] - L[i], std::fabs(C[i - 1] - L[i])});
    });
    const Line upMove = each(n, [&](std::size_t i) { return i == 0 ? 0.0 : H[i] - H[i - 1]; });
    const Line downMove = each(n, [&](std::size_t i) { return i == 0 ? 0.0 : L[i - 1] - L[i]; });
    // A move counts only when it is positive and larger than the opposite move, so at most one of
    // the two is nonzero on a bar.
    const Line plusMove = each(n, [&](std::size_t i) { return upMove[i] > 0 && upMove[i] > downMove[i] ? upMove[i] : 0.0; });
    const Line minusMove = each(n, [&](std::size_t i) { return downMove[i] > 0 && downMove[i] > upMove[i] ? downMove[i] : 0.0; });
    const Line smoothRange = seededAverage(trueRange, 14);
    const Line smoothPlus = seededAverage(plusMove, 14), smoothMinus = seededAverage(minusMove, 14);
    t.pdi = each(n, [&](std::size_t i) { return smoothPlus[i] * 100 / smoothRange[i]; });
    t.mdi = each(n, [&](std::size_t i) { return smoothMinus[i] * 100 / smoothRange[i]; });
    const Line dx = each(n, [&](std::size_t i) { return std::fabs(t.mdi[i] - t.pdi[i]) / (t.pdi[i] + t.mdi[i]) * 100; });
    // The directional lines are defined from bar 13, so ADX seeds at bar 18 and ADXR at bar 23.
    t.adx = seededAverage(dx, 6);
    t.adxr = seededAverage(t.adx, 6);

    // TRIX: the close smoothed three times with weight 1/12, its change in per cent.
    const Line tripled = ewma(ewma(ewma(C, 1.0 / 12), 1.0 / 12), 1.0 / 12);
    const Line tripledBack = shift(tripled, 1);
    // The change is measured against the previous bar's triple-smoothed value, so bar 0 is NaN.
    t.trix = each(n, [&](std::size_t i) { return (tripled[i] - tripledBack[i]) / tripledBack[i] * 100; });
    t.matrix = mean(t.trix, 9);

    // ASI: the running total of the swing index from bar 1 on.
    t.asi = Line(n, 0.0);
    for (std::size_t i = 1; i < n; ++i) {
        const std::size_t p = i - 1;
        const double aa = std::fabs(H[i] - C[p]), bb = std::fabs(L[i] - C[p]), cc = std::fabs(H[i] - L[p]);
        const double dd = std::fabs(C[p] - O[p]);
        // The largest of the three picks the formula; equal within 1e-06 counts
        // as equal, AA first, then BB.
        const double largest = std::max({aa, bb, cc});
        // Used when the high-to-previous-low distance is the largest.
        double r = cc + dd / 4;
        if (std::fabs(largest - aa) < 1e-06)
            r = aa + bb / 2 + dd / 4;
        else if (std::fabs(largest - bb) < 1e-06)
            r = bb + aa / 2 + dd / 4;
        // The current bar's body counts half, the change in close counts in full, and the previous
        // bar's body counts in full.
        const double x = (C[i] - O[i]) / 2 + (C[i] - C[p]) + (C[p] - O[p]);
        // A zero R adds nothing to the total.
        t.asi[i] = t.asi[p] + (r == 0 ? 0.0 : 50 * x / r * std::max(aa, bb) / 6);
    }
    t.maasi = mean(t.asi, 6);

    // Fills both the SAR values and the 0/1 falling line.
    parabolic(b, t.sar, t.sarFalling);
    return t;
}

} // namespace klinecalc::test
