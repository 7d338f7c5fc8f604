/*
 * Records grid requests for display and keeps the grid info they set. Every lookup into the grid's
 * rows reports that nothing was found.
 */
#pragma once

#include "Classes/shell/GridScreen.h"
#include "Classes/shell/standins/StandIn.h"

// The quote grid until it is built: no rows.
class EUGridStandIn : public StandIn<GridScreen> {
public:
    EUGridStandIn(const QRectF& frame, EGetData* hub, QWidget* parent)
        : StandIn(QStringLiteral("EUGrid"), frame, hub, parent)
    {
    }

    void getTheData(int32_t domain, int32_t coltype) override
    {
        // A negative domain or coltype keeps the stored value, so the recorded call shows the
        // values in effect. For example, getTheData(-1, 3) keeps the domain and sets the column
        // type to 3.
        if (domain >= 0)
            info_.grid_domain = domain;
        if (coltype >= 0)
            info_.coltype = coltype;
        called(QStringLiteral("getTheData"), info_.grid_domain, info_.coltype);
    }
    void refreshTheData() override { called(QStringLiteral("refreshTheData")); }
    state::GridInfo gridInfo() const override { return info_; }
    bool isInGridArray(const QString&, int32_t) const override { return false; }
    std::optional<state::StockInfo> nextInGridArray(const QString&, int32_t) const override { return {}; }
    std::optional<state::StockInfo> preInGridArray(const QString&, int32_t) const override { return {}; }

private:
    state::GridInfo info_{0, 0, 0, 6, 14, 1};
};
