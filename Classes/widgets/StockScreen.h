#pragma once

#include "Classes/widgets/EUBase.h"

// The stock screen (minute chart or K-line chart with quote panel and tick
// table) as the main view drives it.
class StockScreen : public EUBase {
public:
    using EUBase::EUBase;

    // Shows the security and asks for its data; reload starts the chart afresh.
    virtual void getHqData(const QString& gpcode, int32_t setcode, bool reloadFlag) = 0;
    // 1 the minute chart, 2 the K-line chart; other values change nothing.
    virtual void setSwitchInfo(int32_t which) = 0;
    // 1 minute chart shown, 2 K-line chart shown.
    virtual int32_t showFlag() const = 0;
    // A negative period or indicator keeps the present one; nothing is asked for.
    virtual void setFxtInfo(int32_t period, int32_t zbIndex) = 0;
    virtual void getRefreshData() = 0;
    virtual void setReloadFlag(bool reload) = 0;
    virtual void clearScreenInInit() = 0;
    // Redraws the K-line chart.
    virtual void redrawFxt() = 0;
    // The delegates of the quote panel (both), the minute chart and the K-line chart.
    virtual void setPartDelegates(OperProcessDelegate* process, OperZXGDelegate* zxg) = 0;
};
