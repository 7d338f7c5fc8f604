/*
 * Records stock screen calls for display and remembers the security, the chart kind and a pending
 * reload. A refresh that follows setReloadFlag(true) becomes one full reload of the remembered
 * security.
 */
#pragma once

#include "Classes/shell/StockScreen.h"
#include "Classes/shell/standins/StandIn.h"

// The stock screen until it is built: remembers the security and the chart kind.
class EUZstStandIn : public StandIn<StockScreen> {
public:
    EUZstStandIn(const QRectF& frame, EGetData* hub, QWidget* parent)
        : StandIn(QStringLiteral("EUZst"), frame, hub, parent)
    {
    }

    void getHqData(const QString& gpcode, int32_t setcode, bool reloadFlag) override
    {
        setGpcode(gpcode);
        setSetcode(setcode);
        called(QStringLiteral("getHqData"), gpcode, setcode, reloadFlag);
    }
    void setSwitchInfo(int32_t which) override
    {
        // Only 1 and 2 change the chart kind. Any other value is recorded but leaves showFlag as
        // it was, which is 1 at first.
        if (which == 1 || which == 2)
            showFlag_ = which;
        called(QStringLiteral("setSwitchInfo"), which);
    }
    int32_t showFlag() const override { return showFlag_; }
    void setFxtInfo(int32_t period, int32_t zbIndex) override { called(QStringLiteral("setFxtInfo"), period, zbIndex); }
    void getRefreshData() override
    {
        // The flag is cleared before the reload, so only the next refresh reloads. The display
        // then shows getHqData with YES instead of getRefreshData.
        if (reload_) {
            reload_ = false;
            getHqData(gpcode(), setcode(), true);
            return;
        }
        called(QStringLiteral("getRefreshData"));
    }
    void setReloadFlag(bool reload) override { reload_ = reload; }
    void clearScreenInInit() override { called(QStringLiteral("clearScreenInInit")); }
    void redrawFxt() override { called(QStringLiteral("redrawFxt")); }
    void setPartDelegates(OperProcessDelegate*, OperZXGDelegate*) override {}

private:
    int32_t showFlag_ = 1;
    bool reload_ = false;
};
