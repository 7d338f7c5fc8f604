// DMA, OBV, ROC, MTM, CR, DMI, BRAR and VR: built from series and primitives.
#include "Classes/kline/calc/IndicatorFormulas.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace klinecalc::formulas {

namespace {

// The whole-number part of a value's text, held within 32 bits.
float wholeValue(float v)
{
    // NaN and infinities become 0, and the two clamps keep the value inside int range before the
    // cast, because converting an out-of-range float to int is undefined. Example: 3.9 gives 3 and
    // -3.9 gives -3.
    if (!std::isfinite(v))
        return 0;
    if (v >= static_cast<float>(INT_MAX))
        return static_cast<float>(INT_MAX);
    if (v <= static_cast<float>(INT_MIN))
        return static_cast<float>(INT_MIN);
    return static_cast<float>(static_cast<int>(std::trunc(v)));
}

} // namespace

// SMA works in place, so the 10-bar and 50-bar averages each get their own copy of the closes. DIF
// is their difference; zb_1 holds DIF and zb_2 its 10-bar average.
void DMA(Context& c)
{
    Series shortAverage = closes(c);
    Series longAverage = shortAverage;
    c.calc.SMA(shortAverage, c.n(), 10);
    c.calc.SMA(longAverage, c.n(), 50);
    const Series dif = series(c.n(), [&](int i) { return shortAverage[i] - longAverage[i]; });
    storeSeriesWithAverage(c, dif, 10);
}

void OBV(Context& c)
{
    const int n = c.n();
    const Series previous = shifted(c, closes(c), 1);
    const Series signedVolume = series(n, [&](int i) {
        // The move is taken in double from the float difference. A move of 0.005 counts as
        // unchanged and adds 0, while a rise of 0.02 adds the bar's full volume.
        const double move = c.close(i) - previous[i];
        if (move > 0.01)
            return c.volume(i);
        if (std::fabs(move) <= 0.01)
            return 0.0f;
        return -c.volume(i);
    });
    const Series obv = summed(c, signedVolume, 0);
    const Series average = averaged(c, obv, 30);
    for (int i = 0; i < n; ++i) {
        // Both lines keep only their whole-number part, so an OBV of 1234.7 is stored as 1234.
        c.records[i].zb_1 = wholeValue(obv[i]);
        c.records[i].zb_2 = wholeValue(average[i]);
    }
}

namespace {

// ROC and MTM: a value against the close 12 bars back, stored directly, and
// the 6-bar average of its series.
template <typename Against>
void againstTwelveBack(Context& c, Against against)
{
    // This is the close 12 bars back. into() starts from a copy, so any position REF leaves alone
    // keeps the bar's own close.
    const Series previous = shifted(c, closes(c), 12);
    storeWithAverage(c, 6, [&](int i) { return against(c.close(i), previous[i]); });
}

} // namespace

void ROC(Context& c)
{
    // This is the percent change over 12 bars: close 110 against 100 gives (10 * 100) / 100 = 10.
    // An earlier close of 0 gives 0 through quotient.
    againstTwelveBack(c, [](float close, float earlier) { return quotient((close - earlier) * 100, earlier); });
}

void MTM(Context& c)
{
    // This is the plain difference: 110 against 100 gives 10.
    againstTwelveBack(c, [](float close, float earlier) { return close - earlier; });
}

void CR(Context& c)
{
    const int n = c.n();
    // middle is half of the previous bar's high plus low.
    const Series highLow = series(n, [&](int i) { return c.high(i) + c.low(i); });
    const Series previousHighLow = shifted(c, highLow, 1);
    const Series middle = series(n, [&](int i) { return previousHighLow[i] * 0.5f; });
    // up is the part of the high above middle and down the part of middle above the low, each
    // clipped at 0.
    const Series up = series(n, [&](int i) {
        const float d = c.high(i) - middle[i];
        return d > 0 ? d : 0.0f;
    });
    const Series down = series(n, [&](int i) {
        const float d = middle[i] - c.low(i);
        return d > 0 ? d : 0.0f;
    });
    const Series upSum = summed(c, up, 26);
    const Series downSum = summed(c, down, 26);

    Series cr(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // CR is 100 times the up-sum over the down-sum. Sums of 30 and 20 give 150, and a down-sum
        // of 0 gives 0.
        const float value = quotient(upSum[i], downSum[i]) * 100;
        c.records[i].zb_1 = value;
        cr[i] = seriesValue(value);
    }
    // The second average smooths the first, not CR itself.
    c.calc.SMA(cr, n, 10);
    // ma1 must be taken before the next SMA call, because that call overwrites cr in place.
    const Series ma1 = shifted(c, cr, 5);
    c.calc.SMA(cr, n, 20);
    const Series ma2 = shifted(c, cr, 9);
    for (int i = 0; i < n; ++i) {
        c.records[i].zb_2 = ma1[i];
        c.records[i].zb_3 = ma2[i];
    }
}

void DMI(Context& c)
{
    const int n = c.n();
    const Series previousClose = shifted(c, closes(c), 1);
    Series trueRange = series(n, [&](int i) {
        return std::max({std::fabs(c.high(i) - previousClose[i]), c.high(i) - c.low(i),
                         std::fabs(previousClose[i] - c.low(i))});
    });
    // The true range is smoothed only when there are more than 14 bars; otherwise the raw ranges
    // divide below.
    if (n > 14)
        c.calc.EXPMEMA(trueRange, n, 14);

    const Series previousHigh = shifted(c, series(n, [&](int i) { return c.high(i); }), 1);
    const Series previousLow = shifted(c, series(n, [&](int i) { return c.low(i); }), 1);
    auto highMove = [&](int i) { return c.high(i) - previousHigh[i]; };
    auto lowMove = [&](int i) { return previousLow[i] - c.low(i); };
    // The up-move counts only when it is positive and beats the down-move. A high up 2 with a low
    // down 1 gives plus 2 and minus 0; equal moves give 0 to both.
    Series plusMove = series(n, [&](int i) {
        const float hd = highMove(i);
        return hd > 0 && hd > lowMove(i) ? hd : 0.0f;
    });
    Series minusMove = series(n, [&](int i) {
        const float ld = lowMove(i);
        return ld > 0 && ld > highMove(i) ? ld : 0.0f;
    });
    if (n > 14) {
        c.calc.EXPMEMA(plusMove, n, 14);
        c.calc.EXPMEMA(minusMove, n, 14);
    }

    auto& r = c.records;
    for (int i = 0; i < n; ++i) {
        r[i].zb_1 = quotient(plusMove[i] * 100, trueRange[i]);
        r[i].zb_2 = quotient(minusMove[i] * 100, trueRange[i]);
    }
    // ADX reads the zb_1 and zb_2 just written, so the loop above must run first.
    Series adx = series(n, [&](int i) {
        return quotient(std::fabs(r[i].zb_2 - r[i].zb_1), r[i].zb_1 + r[i].zb_2) * 100;
    });
    c.calc.EXPMEMA(adx, n, 6);
    Series adxr = adx;
    // With 6 bars or fewer, adxr gets no second smoothing and equals adx.
    if (n > 6)
        c.calc.EXPMEMA(adxr, n, 6);
    for (int i = 0; i < n; ++i) {
        r[i].zb_3 = adx[i];
        r[i].zb_4 = adxr[i];
    }
}

void BRAR(Context& c)
{
    const int n = c.n();
    const Series previousClose = shifted(c, closes(c), 1);
    auto atLeastZero = [](float v) { return v >= 0 ? v : 0.0f; };
    const Series buyUp = summed(c, series(n, [&](int i) { return atLeastZero(c.high(i) - previousClose[i]); }), 26);
    const Series buyDown = summed(c, series(n, [&](int i) { return atLeastZero(previousClose[i] - c.low(i)); }), 26);
    const Series askUp = summed(c, series(n, [&](int i) { return c.high(i) - c.open(i); }), 26);
    const Series askDown = summed(c, series(n, [&](int i) { return c.open(i) - c.low(i); }), 26);
    for (int i = 0; i < n; ++i) {
        // BR sums of 40 up and 20 down give 200. A zero down-sum gives 0.
        c.records[i].zb_1 = quotient(buyUp[i], buyDown[i]) * 100;
        c.records[i].zb_2 = quotient(askUp[i], askDown[i]) * 100;
    }
}

void VR(Context& c)
{
    const int n = c.n();
    const Series previousClose = shifted(c, closes(c), 1);
    // Each call sums, over 26 bars, the volume of the bars whose close passes the test against the
    // previous close. The three tests are exact float comparisons, so each bar falls into exactly
    // one of them.
    auto volumeWhen = [&](auto test) {
        return summed(c, series(n, [&](int i) { return test(c.close(i), previousClose[i]) ? c.volume(i) : 0.0f; }), 26);
    };
    const Series rising = volumeWhen([](float close, float previous) { return close > previous; });
    const Series falling = volumeWhen([](float close, float previous) { return close < previous; });
    const Series unchanged = volumeWhen([](float close, float previous) { return close == previous; });
    storeWithAverage(c, 6, [&](int i) {
        // Example: rising 300, falling 100 and unchanged 50 give (600 + 50) * 100 / (200 + 50) =
        // 260.
        return quotient((2 * rising[i] + unchanged[i]) * 100, 2 * falling[i] + unchanged[i]);
    });
}

} // namespace klinecalc::formulas
