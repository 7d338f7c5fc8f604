/*
 * Declares a trade panel role that records each call by name for display and owns a reconnection
 * object for its whole lifetime. It answers the panel's queries with fixed values or values it
 * remembered.
 */
#pragma once

#include "Classes/shell/TradePanelScreen.h"
#include "Classes/shell/standins/StandIn.h"

#include <memory>

class NSReconnObject;

// The trade panel until it is built. It makes the real reconnection
// controller, so that trade reconnection works before the panel does.
class ETradeMainViewStandIn : public StandIn<TradePanelScreen> {
public:
    ETradeMainViewStandIn(const QRectF& frame, EGetData* hub, QWidget* parent);
    // Declared here and defaulted in the source file because NSReconnObject is only
    // forward-declared in this header, and the unique_ptr's deleter needs the complete type.
    ~ETradeMainViewStandIn() override;

    void showlockscreen() override { called(QStringLiteral("showlockscreen")); }
    void unlockscreen() override { called(QStringLiteral("unlockscreen")); }
    void dealTitleAndButton(int32_t typeID, int32_t paraOne) override
    {
        called(QStringLiteral("dealTitleAndButton"), typeID, paraOne);
    }
    void dealSelect(int32_t typeID, int32_t paraOne) override { called(QStringLiteral("dealSelect"), typeID, paraOne); }
    void dealTradeProcess(const QString& gpcode, int32_t setcode, int32_t typeID, int32_t pareOne, int32_t paraTwo,
                          const QString& pareThree) override;
    void cleandata() override { called(QStringLiteral("cleandata")); }
    // The last typeID passed to dealTradeProcess other than 6105, or 0 before any call.
    int32_t bodyCurrFunc() const override { return currFunc_; }
    int32_t orderFormTag() const override { return -1; }
    NSReconnObject* reconObject() const override { return reconObject_.get(); }
    // Both delegates are dropped, so nothing here ever calls back through them.
    void setTradeDelegate(TradeDelegate*) override {}
    void setScreensDelegate(OperProcessDelegate*) override {}

private:
    std::unique_ptr<NSReconnObject> reconObject_;
    int32_t currFunc_ = 0;
};
