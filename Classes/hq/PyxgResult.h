#pragma once

#include "Classes/state/StockInfo.h"

#include <QList>
#include <cstdint>
#include <optional>

// The pinyin-search answer; without hits only NUM is set.
struct PyxgResult {
    std::optional<int32_t> RESULTSTAT;
    int32_t NUM = 0;
    std::optional<QList<state::StockInfo>> STOCK;
};
