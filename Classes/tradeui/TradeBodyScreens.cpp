#include "Classes/tradeui/TradeBodyScreens.h"

#include "Classes/tradeui/ETradeBankView.h"
#include "Classes/tradeui/ETradePasswordView.h"
#include "Classes/tradeui/ETradeUserInfoView.h"
#include "Classes/tradeui/ETradeWTCancelView.h"
#include "Classes/tradeui/ETradeWTView.h"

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
    // The body's cancel grid lists stock orders.
    factory.cancelGrid = [](const QRectF& frame, EGetData* hub, QWidget* parent) -> CancelGridRole* {
        return new ETradeWTCancelView(frame, hub, 0, parent);
    };
    factory.bankScreen = make<BankScreenRole, ETradeBankView>();
    factory.passwordScreen = make<PasswordScreenRole, ETradePasswordView>();
    return factory;
}
