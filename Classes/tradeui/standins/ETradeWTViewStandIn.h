/*
 * Order form role on TradeStandIn: setters and appear calls pass their names and arguments to
 * called(). Code, price and refresh values are reported but not kept; only the tag is stored, so
 * tag() gives back what setTag was last given.
 */
#pragma once

#include "Classes/tradeui/TradeBodyScreens.h"
#include "Classes/tradeui/standins/TradeStandIn.h"

// The order form until it is built.
class ETradeWTViewStandIn : public TradeStandIn<OrderFormRole> {
public:
    ETradeWTViewStandIn(const QRectF& frame, EGetData* hub, QWidget* parent)
        : TradeStandIn(QStringLiteral("ETradeWTView"), frame, hub, parent)
    {
    }

    void cleanscreen() override { called(QStringLiteral("cleanscreen")); }
    void setTag(int32_t tag) override
    {
        tag_ = tag;
        called(QStringLiteral("setTag"), tag);
    }
    int32_t tag() const override { return tag_; }
    void setCodeText(const QString& code) override { called(QStringLiteral("setCodeText"), code); }
    void setPriceText(const QString& price) override { called(QStringLiteral("setPriceText"), price); }
    void setM_brefreshflag(bool refresh) override { called(QStringLiteral("setM_brefreshflag"), refresh); }
    void onviewWillAppear() override { called(QStringLiteral("onviewWillAppear"), tag_); }
    void refreshHqData() override { called(QStringLiteral("refreshHqData")); }

private:
    // tag() answers -1 before any setTag.
    int32_t tag_ = -1;
};
