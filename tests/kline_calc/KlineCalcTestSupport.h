#pragma once

#include "Classes/kline/calc/CalcBar.h"
#include "Classes/kline/calc/CalcZb.h"
#include "Classes/kline/calc/IndicatorEngine.h"
#include "Classes/kline/calc/zb_Unit.h"

#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

namespace klinecalc::test {

inline constexpr float E = 7654321.0f;

// The "%f" text of a stored float (the tests run in the C locale).
inline std::string text(float v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(v));
    return buffer;
}

inline std::vector<std::string> texts(std::span<const float> values)
{
    std::vector<std::string> out;
    for (float v : values)
        out.push_back(text(v));
    return out;
}

inline CalcBar bar(float open, float high, float low, float close, int volume = 0)
{
    CalcBar b;
    b.openp = open;
    b.highp = high;
    b.lowp = low;
    b.closep = close;
    b.volumn = volume;
    return b;
}

// Bars whose four prices all equal the close.
inline std::vector<CalcBar> barsFromCloses(std::span<const float> closes, int volume = 0)
{
    std::vector<CalcBar> bars;
    for (float c : closes)
        bars.push_back(bar(c, c, c, c, volume));
    return bars;
}

// Bars from highs, lows and closes; the open is the close.
inline std::vector<CalcBar> barsFrom(std::span<const float> highs, std::span<const float> lows,
                                     std::span<const float> closes)
{
    std::vector<CalcBar> bars;
    for (std::size_t i = 0; i < highs.size(); ++i)
        bars.push_back(bar(closes[i], highs[i], lows[i], closes[i]));
    return bars;
}

// Runs one indicator over all bars with the window on every bar.
inline ZbState runIndicator(int zbIndex, std::span<const CalcBar> bars, ZbWindow window = {})
{
    if (window.m_DrawNum == 0)
        window.m_DrawNum = static_cast<int>(bars.size());
    CalcZb calc;
    ZbState state;
    calZB(calc, bars, static_cast<int>(bars.size()), zbIndex, window, state);
    return state;
}

inline std::vector<float> column(const ZbState& state, float zb_Unit::*field)
{
    std::vector<float> out;
    for (const zb_Unit& r : state.m_ZbData)
        out.push_back(r.*field);
    return out;
}

inline std::vector<std::string> columnTexts(const ZbState& state, float zb_Unit::*field)
{
    return texts(column(state, field));
}

// The value printed with "%f" in the C locale, read back and narrowed.
inline float viaText(float v)
{
    return static_cast<float>(std::strtod(text(v).c_str(), nullptr));
}

} // namespace klinecalc::test
