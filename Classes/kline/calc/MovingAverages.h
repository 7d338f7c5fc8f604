#pragma once

#include "Classes/kline/calc/CalcBar.h"
#include "Classes/kline/calc/IndicatorEngine.h"

#include <span>
#include <vector>

namespace klinecalc {

// MA5, MA10 and MA20 of the close into every bar from `from` on below
// m_ReadNum (and below the number of bars given); the averages of the bars
// before it are read as they are. Bars without enough history hold 1e-05.
void calMA(std::span<CalcBar> bars, int m_ReadNum, int from = 0);

// Makes sure m_ZbData holds a record per bar (replacing the list by
// m_ReadNum new records when it holds fewer), then writes VOL5 and VOL10 from
// bar `from` on, reading those of the bars before it as they are (from bar 0
// unless the last run was over as many bars into the same records). Bars
// without enough history take their own volume.
void calVol(std::span<const CalcBar> bars, int m_ReadNum, ZbState& state, int from = 0);

// Replaces m_ZbData by m_ReadNum new records when it holds fewer, and then
// forgets the last runs, whose records are gone.
void ensureRecords(int m_ReadNum, ZbState& state);

// Bars the computations may read: min(m_ReadNum, bars held), at least 0.
int workingCount(int m_ReadNum, std::size_t barsHeld);

} // namespace klinecalc
