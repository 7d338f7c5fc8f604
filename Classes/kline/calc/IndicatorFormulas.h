#pragma once

#include "Classes/kline/calc/CalcBar.h"
#include "Classes/kline/calc/CalcZb.h"
#include "Classes/kline/calc/IndicatorEngine.h"
#include "Classes/kline/calc/SeriesValue.h"
#include "Classes/kline/calc/zb_Unit.h"

#include <cmath>
#include <span>
#include <string>
#include <vector>

// The formulas of the 21 indicators, one function per indicator. Internal to
// the engine (IndicatorEngine.cpp).
namespace klinecalc::formulas {

struct Context {
    CalcZb& calc;                           // its data count is bars.size()
    std::span<const CalcBar> bars;          // the bars the formula may read
    std::vector<zb_Unit>& records;          // at least bars.size() records
    std::vector<std::string>& positionArray;
    ZbState::SarStep& sarBeforeLast;
    int from; // the first bar changed since the last run (calZB)

    int n() const { return static_cast<int>(bars.size()); }
    float close(int i) const { return bars[i].closep; }
    float high(int i) const { return bars[i].highp; }
    float low(int i) const { return bars[i].lowp; }
    float open(int i) const { return bars[i].openp; }
    float volume(int i) const { return static_cast<float>(bars[i].volumn); }
};

using Series = std::vector<float>;

// One series entry per bar: the value of the text of value(i).
template <typename Value>
Series series(int n, Value value)
{
    Series s(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        s[i] = seriesValue(value(i));
    return s;
}

// a / b, with 0 where b is 0 or the quotient is not finite: flat or untraded
// bars must not put infinities or NaN into the records and the range.
inline float quotient(float a, float b)
{
    if (b == 0)
        return 0;
    const float q = a / b;
    return std::isfinite(q) ? q : 0;
}

// The closes of the bars as a series.
inline Series closes(const Context& c)
{
    return series(c.n(), [&](int i) { return c.close(i); });
}

// A two-series primitive applied to x, into a copy of x (so the positions it
// leaves alone hold the input's own values).
template <typename Primitive>
Series into(const Series& x, Primitive primitive)
{
    Series y = x;
    primitive(y, x);
    return y;
}

inline Series shifted(const Context& c, const Series& x, int N)
{
    return into(x, [&](Series& y, const Series& in) { c.calc.REF(y, in, N); });
}

inline Series summed(const Context& c, const Series& x, int N)
{
    return into(x, [&](Series& y, const Series& in) { c.calc.SUM(y, in, N); });
}

// SMA(x, N) over a copy of x.
inline Series averaged(const Context& c, const Series& x, int N)
{
    Series y = x;
    c.calc.SMA(y, c.n(), N);
    return y;
}

// Writes a series into zb_1 and its N-bar average into zb_2.
inline void storeSeriesWithAverage(Context& c, const Series& line, int N)
{
    const Series average = averaged(c, line, N);
    for (int i = 0; i < c.n(); ++i) {
        c.records[i].zb_1 = line[i];
        c.records[i].zb_2 = average[i];
    }
}

// Stores value(i) directly in zb_1, and in zb_2 the N-bar average of the
// series of those values.
template <typename Value>
void storeWithAverage(Context& c, int N, Value value)
{
    const int n = c.n();
    Series line(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float v = value(i);
        c.records[i].zb_1 = v;
        line[i] = seriesValue(v);
    }
    const Series average = averaged(c, line, N);
    for (int i = 0; i < n; ++i)
        c.records[i].zb_2 = average[i];
}

void MACD(Context& c);
void KDJ(Context& c);
void RSI(Context& c);
void BIAS(Context& c);
void DMA(Context& c);
void OBV(Context& c);
void ROC(Context& c);
void MTM(Context& c);
void CR(Context& c);
void DMI(Context& c);
void BRAR(Context& c);
void VR(Context& c);
void TRIX(Context& c);
void EMV(Context& c);
void WR(Context& c);
void CCI(Context& c);
void PSY(Context& c);
void DPO(Context& c);
void BOLL(Context& c);
void ASI(Context& c);
void SAR(Context& c);

} // namespace klinecalc::formulas
