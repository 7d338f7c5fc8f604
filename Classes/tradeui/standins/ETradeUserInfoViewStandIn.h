/*
 * Query grid role on TradeStandIn: each override passes its name and argument to called(), and
 * setTag keeps its argument as the query kind so onviewDidAppear and refreshpage2 report which
 * kind they were asked for.
 */
#pragma once

#include "Classes/tradeui/TradeBodyScreens.h"
#include "Classes/tradeui/standins/TradeStandIn.h"

// The query grid until it is built; names the query kind it would show.
class ETradeUserInfoViewStandIn : public TradeStandIn<QueryGridRole> {
public:
    ETradeUserInfoViewStandIn(const QRectF& frame, EGetData* hub, QWidget* parent)
        : TradeStandIn(QStringLiteral("ETradeUserInfoView"), frame, hub, parent)
    {
    }

    void setToolbarShowFlag(bool show) override { called(QStringLiteral("setToolbarShowFlag"), show); }
    void setTag(int32_t kind) override
    {
        kind_ = kind;
        called(QStringLiteral("setTag"), kind);
    }
    void onviewDidAppear(bool /*reload*/) override { called(QStringLiteral("onviewDidAppear"), kind_); }
    void refreshpage2() override { called(QStringLiteral("refreshpage2"), kind_); }
    void cleardsdata() override { called(QStringLiteral("cleardsdata")); }
    void cleanscreen() override { called(QStringLiteral("cleanscreen")); }

private:
    // Stays 0 until setTag runs; appear and refresh report it as it stands.
    int32_t kind_ = 0;
};
