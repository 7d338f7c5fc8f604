#pragma once

#include <QRectF>
#include <QString>
#include <cstdint>
#include <functional>

class EGetData;
class EUBase;
class QWidget;

// The five screens of the trade body, as the body, the panel and the main
// view drive them. Each is a screen (widget()) that registers with the trade
// router itself; the body owns it through its widget's parent.

// The order form beside the positions grid.
class OrderFormRole {
public:
    virtual ~OrderFormRole() = default;
    virtual EUBase* widget() = 0;
    // Empties the form's inputs and its quote.
    virtual void cleanscreen() = 0;
    // 0 buy, 1 sell; -1 while no side is chosen.
    virtual void setTag(int32_t tag) = 0;
    virtual int32_t tag() const = 0;
    virtual void setCodeText(const QString& code) = 0;
    virtual void setPriceText(const QString& price) = 0;
    virtual void setM_brefreshflag(bool refresh) = 0;
    virtual void onviewWillAppear() = 0;
    // Asks the server for the security's quote again.
    virtual void refreshHqData() = 0;
};

// The paged query grid, also the positions grid beside the order form.
class QueryGridRole {
public:
    virtual ~QueryGridRole() = default;
    virtual EUBase* widget() = 0;
    virtual void setToolbarShowFlag(bool show) = 0;
    // The query kind.
    virtual void setTag(int32_t kind) = 0;
    // reload NO: a new query from the first page.
    virtual void onviewDidAppear(bool reload) = 0;
    // The page shown, asked again.
    virtual void refreshpage2() = 0;
    virtual void cleardsdata() = 0;
    // At trade logout: the rows and the first-login state.
    virtual void cleanscreen() = 0;
};

// The cancel grid.
class CancelGridRole {
public:
    virtual ~CancelGridRole() = default;
    virtual EUBase* widget() = 0;
    virtual void setToolbarShowFlag(bool show) = 0;
    // YES: today's orders; NO: the cancellable ones.
    virtual void setM_bdrwtcx(bool todaysOrders) = 0;
    virtual void onviewDidAppear(bool reload) = 0;
    virtual void cleardsdata() = 0;
    virtual void cleanscreen() = 0;
};

// Bank-securities transfer (tag 10) and bank balance (tag 13).
class BankScreenRole {
public:
    virtual ~BankScreenRole() = default;
    virtual EUBase* widget() = 0;
    virtual void setTag(int32_t tag) = 0;
    virtual void onviewWillAppear() = 0;
    virtual void cleanscreen() = 0;
};

// The trade-password change.
class PasswordScreenRole {
public:
    virtual ~PasswordScreenRole() = default;
    virtual EUBase* widget() = 0;
    virtual void onviewWillAppear() = 0;
};

// Makes the body's screens, each with its frame (bottom-left), the hub and the
// body as parent. The standard factory gives each screen not built yet a stand-in.
struct TradeBodyScreenFactory {
    template <typename Role>
    using Maker = std::function<Role*(const QRectF& frame, EGetData* hub, QWidget* parent)>;

    Maker<OrderFormRole> orderForm;
    Maker<QueryGridRole> queryGrid;
    Maker<CancelGridRole> cancelGrid;
    Maker<BankScreenRole> bankScreen;
    Maker<PasswordScreenRole> passwordScreen;

    static TradeBodyScreenFactory standard();
};
