/*
 * Bank screen role on TradeStandIn: each override passes its name to called(), and setTag keeps
 * its tag so onviewWillAppear reports the tag last given.
 */
#pragma once

#include "Classes/tradeui/TradeBodyScreens.h"
#include "Classes/tradeui/standins/TradeStandIn.h"

// The bank screen until it is built.
class ETradeBankViewStandIn : public TradeStandIn<BankScreenRole> {
public:
    ETradeBankViewStandIn(const QRectF& frame, EGetData* hub, QWidget* parent)
        : TradeStandIn(QStringLiteral("ETradeBankView"), frame, hub, parent)
    {
    }

    void setTag(int32_t tag) override
    {
        tag_ = tag;
        called(QStringLiteral("setTag"), tag);
    }
    void onviewWillAppear() override { called(QStringLiteral("onviewWillAppear"), tag_); }
    void cleanscreen() override { called(QStringLiteral("cleanscreen")); }

private:
    int32_t tag_ = 0;
};
