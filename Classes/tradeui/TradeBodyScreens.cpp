#include "Classes/tradeui/TradeBodyScreens.h"

#include "Classes/tradeui/standins/ETradeBankViewStandIn.h"
#include "Classes/tradeui/standins/ETradePasswordViewStandIn.h"
#include "Classes/tradeui/standins/ETradeUserInfoViewStandIn.h"
#include "Classes/tradeui/standins/ETradeWTCancelViewStandIn.h"
#include "Classes/tradeui/standins/ETradeWTViewStandIn.h"

namespace {

template <typename Role, typename Screen>
TradeBodyScreenFactory::Maker<Role> make()
{
    return [](const QRectF& frame, EGetData* hub, QWidget* parent) -> Role* { return new Screen(frame, hub, parent); };
}

} // namespace

TradeBodyScreenFactory TradeBodyScreenFactory::standard()
{
    TradeBodyScreenFactory factory;
    factory.orderForm = make<OrderFormRole, ETradeWTViewStandIn>();
    factory.queryGrid = make<QueryGridRole, ETradeUserInfoViewStandIn>();
    factory.cancelGrid = make<CancelGridRole, ETradeWTCancelViewStandIn>();
    factory.bankScreen = make<BankScreenRole, ETradeBankViewStandIn>();
    factory.passwordScreen = make<PasswordScreenRole, ETradePasswordViewStandIn>();
    return factory;
}
