#pragma once

#include "Classes/state/MarketRecords.h"

#include <QList>
#include <cstdint>
#include <optional>

// The information-title answer.
struct InfoTitleResult {
    int32_t RESULTSTAT = 0;
    int32_t TOTALNUM = 0;    // titles on the server
    int32_t TITLENUM = 0;    // titles in this answer
    std::optional<QList<state::MineInfo>> INFOTITLE;  // set when TITLENUM is above 0
};
