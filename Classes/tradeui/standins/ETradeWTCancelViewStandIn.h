/*
 * Cancel grid role on TradeStandIn: each override passes its name to called(), and setM_bdrwtcx
 * keeps its flag so onviewDidAppear reports which order list it was asked for.
 */
#pragma once

#include "Classes/tradeui/TradeBodyScreens.h"
#include "Classes/tradeui/standins/TradeStandIn.h"

// The cancel grid until it is built.
class ETradeWTCancelViewStandIn : public TradeStandIn<CancelGridRole> {
public:
    ETradeWTCancelViewStandIn(const QRectF& frame, EGetData* hub, QWidget* parent)
        : TradeStandIn(QStringLiteral("ETradeWTCancelView"), frame, hub, parent)
    {
    }

    void setToolbarShowFlag(bool show) override { called(QStringLiteral("setToolbarShowFlag"), show); }
    void setM_bdrwtcx(bool todaysOrders) override
    {
        todaysOrders_ = todaysOrders;
        called(QStringLiteral("setM_bdrwtcx"), todaysOrders);
    }
    void onviewDidAppear(bool /*reload*/) override { called(QStringLiteral("onviewDidAppear"), todaysOrders_); }
    void cleardsdata() override { called(QStringLiteral("cleardsdata")); }
    void cleanscreen() override { called(QStringLiteral("cleanscreen")); }

private:
    // Stays false until setM_bdrwtcx runs; onviewDidAppear ignores its reload argument.
    bool todaysOrders_ = false;
};
