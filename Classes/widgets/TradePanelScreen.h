#pragma once

#include "Classes/widgets/EUBase.h"

class NSReconnObject;
class TradeDelegate;

// The trade panel with its function list, body, order form and lock overlay,
// as the main view drives it.
class TradePanelScreen : public EUBase {
public:
    using EUBase::EUBase;

    // The overlay goes up only when the client state is already marked locked.
    virtual void showlockscreen() = 0;
    virtual void unlockscreen() = 0;
    virtual void dealTitleAndButton(int32_t typeID, int32_t paraOne) = 0;
    // The function list selects the function.
    virtual void dealSelect(int32_t typeID, int32_t paraOne) = 0;
    // The body opens the function.
    virtual void dealTradeProcess(const QString& gpcode, int32_t setcode, int32_t typeID, int32_t pareOne,
                                  int32_t paraTwo, const QString& pareThree) = 0;
    // The body empties its screens.
    virtual void cleandata() = 0;
    // The trade ID the body shows.
    virtual int32_t bodyCurrFunc() const = 0;
    // The order form's direction: -1 none chosen yet, 0 buy, else sell.
    virtual int32_t orderFormTag() const = 0;
    virtual NSReconnObject* reconObject() const = 0;
    // Of the panel and of its lock overlay.
    virtual void setTradeDelegate(TradeDelegate* delegate) = 0;
    // Of the panel, its function list, its body and the body's screens.
    virtual void setScreensDelegate(OperProcessDelegate* delegate) = 0;
};
