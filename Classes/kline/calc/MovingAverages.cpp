/*
 * This file computes MA5/10/20 on the bars themselves and VOL5/10 into the shared records, both
 * limited to workingCount bars. Each pass starts at `from` and reads the averages of earlier bars
 * as they are stored, so those bars must already hold them. ensureRecords grows the records and
 * forgets the last runs, so calVol then starts over from bar 0.
 */
#include "Classes/kline/calc/MovingAverages.h"

#include <algorithm>
#include <cstdint>

namespace klinecalc {

int workingCount(int m_ReadNum, std::size_t barsHeld)
{
    // The clamp works in int64, so a large barsHeld cannot overflow. A negative m_ReadNum gives 0.
    return static_cast<int>(std::clamp<int64_t>(m_ReadNum, 0, static_cast<int64_t>(barsHeld)));
}

void ensureRecords(int m_ReadNum, ZbState& state)
{
    // The records never shrink, and a list that is already long enough is left as it is.
    if (m_ReadNum <= 0 || state.m_ZbData.size() >= static_cast<std::size_t>(m_ReadNum))
        return;
    state.m_ZbData.assign(static_cast<std::size_t>(m_ReadNum), zb_Unit{});
    state.lastRun = {};
    state.lastVolumeRunBars = -1;
}

void calMA(std::span<CalcBar> bars, int m_ReadNum, int from)
{
    const int n = workingCount(m_ReadNum, bars.size());
    from = std::max(from, 0);
    for (int i = from; i < n; ++i) {
        float sum = 0;
        if (i >= 4) {
            for (int j = i - 4; j <= i; ++j)
                sum += bars[j].closep;
        }
        // MA10 is the mean of the MA5 at i and at i - 5, which covers 10 closes; MA20 pairs MA10
        // values 10 bars apart in the same way.
        bars[i].maFive = i >= 4 ? sum / 5.0f : 1e-05f;
    }
    for (int i = from; i < n; ++i)
        bars[i].maTen = i >= 9 ? (bars[i].maFive + bars[i - 5].maFive) * 0.5f : 1e-05f;
    for (int i = from; i < n; ++i)
        bars[i].maTwn = i >= 19 ? (bars[i].maTen + bars[i - 10].maTen) * 0.5f : 1e-05f;
}

void calVol(std::span<const CalcBar> bars, int m_ReadNum, ZbState& state, int from)
{
    ensureRecords(m_ReadNum, state);
    std::vector<zb_Unit>& m_ZbData = state.m_ZbData;
    const int n = std::min(workingCount(m_ReadNum, bars.size()), static_cast<int>(m_ZbData.size()));
    auto volume = [&](int i) { return static_cast<float>(bars[i].volumn); };
    // from is used only when the last run covered the same n. After ensureRecords sets -1, the run
    // starts at bar 0.
    from = state.lastVolumeRunBars == n ? std::max(from, 0) : 0;
    state.lastVolumeRunBars = n;
    for (int i = from; i < n; ++i) {
        if (i < 4) {
            m_ZbData[i].vol_Five = volume(i);
            continue;
        }
        float sum = 0;
        for (int j = i - 4; j <= i; ++j)
            sum += volume(j);
        m_ZbData[i].vol_Five = sum / 5.0f;
    }
    for (int i = from; i < n; ++i)
        m_ZbData[i].vol_Ten = i >= 9 ? (m_ZbData[i].vol_Five + m_ZbData[i - 5].vol_Five) * 0.5f : volume(i);
}

} // namespace klinecalc
