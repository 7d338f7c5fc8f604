#pragma once

#include "Classes/state/MarketRecords.h"
#include "Classes/state/SinHqInfo.h"

#include <QList>
#include <cstdint>
#include <optional>

// The combined stock-data answer by section. A section the answer lacks is
// left as the caller passed it.
struct CombDataResult {
    int32_t RESULTSTAT = 0;
    int32_t FLAG = 0;                              // the answer's flags word
    std::optional<state::SinHqInfo> GGHQ;          // quote
    std::optional<QList<state::Minute_Unit>> ZST;  // minute points
    std::optional<int32_t> FXTOFFSET;              // position of the first bar
    std::optional<QList<state::Analyse_Unit>> FXT; // bars, oldest first
    std::optional<QList<state::TickInfo>> TICK;
    std::optional<state::FinanceData> CWSJ;
    std::optional<QList<state::GBBQInfo>> GBBQ;    // capital changes
};
