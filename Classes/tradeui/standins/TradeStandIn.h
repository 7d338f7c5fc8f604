#pragma once

#include "Classes/shell/standins/StandIn.h"
#include "Classes/tradeui/TradeScreenSupport.h"
#include "Classes/views/EUBase.h"

// A trade screen that is not built yet: black, naming its class and its last
// call, registered with the trade router like the real screen.
template <typename Role>
class TradeStandIn : public StandIn<EUBase>, public Role {
public:
    TradeStandIn(const QString& className, const QRectF& frame, EGetData* hub, QWidget* parent)
        : StandIn(className, frame, hub, parent)
    {
        TradeScreenSupport::registerWithTradeRouter(*this);
    }

    EUBase* widget() override { return this; }
};
