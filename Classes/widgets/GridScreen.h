#pragma once

#include "Classes/state/MarketRecords.h"
#include "Classes/state/StockInfo.h"
#include "Classes/widgets/EUBase.h"

#include <optional>

// The quote grid as the main view drives it.
class GridScreen : public EUBase {
public:
    using EUBase::EUBase;

    // A negative domain or column keeps the present one; asks for the page.
    virtual void getTheData(int32_t domain, int32_t coltype) = 0;
    // Asks again for the rows shown.
    virtual void refreshTheData() = 0;
    virtual state::GridInfo gridInfo() const = 0;
    // Whether the present rows hold the security, and the row after or before it.
    virtual bool isInGridArray(const QString& gpcode, int32_t setcode) const = 0;
    virtual std::optional<state::StockInfo> nextInGridArray(const QString& gpcode, int32_t setcode) const = 0;
    virtual std::optional<state::StockInfo> preInGridArray(const QString& gpcode, int32_t setcode) const = 0;
};
