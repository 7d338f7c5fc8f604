#include "Classes/tradeui/TradeBodyScreens.h"

#include "Classes/tradeui/ETradeUserInfoView.h"
#include "Classes/tradeui/ETradeWTView.h"
#include "Classes/tradeui/standins/ETradeBankViewStandIn.h"
#include "Classes/tradeui/standins/ETradePasswordViewStandIn.h"
#include "Classes/tradeui/standins/ETradeWTCancelViewStandIn.h"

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
    // The body's form is made as high as the body and stays laid out for that height.
    factory.orderForm = [](const QRectF& frame, EGetData* hub, QWidget* parent) -> OrderFormRole* {
        return new ETradeWTView(frame, hub, 1, parent);
    };
    // The body's grid serves product family 2, the securities.
    factory.queryGrid = [](const QRectF& frame, EGetData* hub, QWidget* parent) -> QueryGridRole* {
        return new ETradeUserInfoView(frame, hub, 2, parent);
    };
    factory.cancelGrid = make<CancelGridRole, ETradeWTCancelViewStandIn>();
    factory.bankScreen = make<BankScreenRole, ETradeBankViewStandIn>();
    factory.passwordScreen = make<PasswordScreenRole, ETradePasswordViewStandIn>();
    return factory;
}
