/*
 * Password screen role on TradeStandIn whose only override, onviewWillAppear, reports its call by
 * name through called().
 */
#pragma once

#include "Classes/tradeui/TradeBodyScreens.h"
#include "Classes/tradeui/standins/TradeStandIn.h"

// The password-change screen until it is built.
class ETradePasswordViewStandIn : public TradeStandIn<PasswordScreenRole> {
public:
    ETradePasswordViewStandIn(const QRectF& frame, EGetData* hub, QWidget* parent)
        : TradeStandIn(QStringLiteral("ETradePasswordView"), frame, hub, parent)
    {
    }

    void onviewWillAppear() override { called(QStringLiteral("onviewWillAppear")); }
};
