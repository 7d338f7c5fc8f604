#pragma once

#include "Classes/kline/calc/CalcBar.h"
#include "Classes/kline/calc/CalcZb.h"
#include "Classes/kline/calc/zb_Unit.h"

#include <span>
#include <string>
#include <vector>

namespace klinecalc {

// The visible window of the chart and its price range (from calIt).
struct ZbWindow {
    int m_LeftNum = 0;
    int m_DrawNum = 0;
    float m_MaxPrice = 0;
    float m_MinPrice = 0;
};

// What the engine keeps in the chart between calls: a record keeps the fields
// of indicators not computed now, SAR's directions stay while other indicators
// are shown, and the range stays when a call leaves it as it was.
struct ZbState {
    std::vector<zb_Unit> m_ZbData;
    std::vector<std::string> positionArray; // "0" rising, "1" falling, per bar
    float m_MaxZb = 0;
    float m_MinZb = 0;
    // Where SAR's last run stood before its last bar (bar -1: nowhere), so
    // that a change of that bar alone is recomputed from there.
    struct SarStep {
        int bar = -1;
        float previous = 0; // the SAR of the bar before
        float extreme = 0;
        float acceleration = 0;
        bool falling = false;
    } sarBeforeLast;
    // The indicator and bar count of the last run while its records are all
    // held: only a run of that indicator over as many bars resumes from a
    // later bar; any other starts from bar 0. The volume averages likewise.
    struct Run {
        int zbIndex = -1;
        int bars = -1;
        bool operator==(const Run&) const = default;
    } lastRun;
    int lastVolumeRunBars = -1;
};

// The indicator engine: computes indicator zbIndex (0..20) over the bars held
// into the records, then the value range over the visible window. Reads only
// the first min(m_ReadNum, bars.size()) bars. `from` is the first bar that
// changed since the last call with the same indicator over the same number of
// bars: MACD and SAR recompute from there (the same values as a run over
// every bar), the others every bar. After any other call, or once the records
// were replaced, it runs from bar 0 whatever `from` says.
void calZB(CalcZb& myCalcZb, std::span<const CalcBar> bars, int m_ReadNum, int zbIndex, const ZbWindow& window,
           ZbState& state, int from = 0);

// The MACD pane's symmetric range from the range of its lines.
void macdScaleStep(float& m_MaxZb, float& m_MinZb);

} // namespace klinecalc
