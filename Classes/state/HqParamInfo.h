#pragma once

#include <QVariant>
#include <QVariantMap>

namespace state {

// Quote settings of the user.
struct HqParamInfo {
    static constexpr int kMinJyLockSpan = 5;

    bool bautocheckfast = true;   // race for the fastest site before connecting
    bool bautorefreshhq = true;
    int nhqrefreshspan = 10;      // seconds
    int nsortrefreshspan = 10;    // seconds
    int nfontsize = 16;           // nothing reads it
    int njylockspan = 5;          // idle minutes before the trade panel locks

    // A copy whose lock span is at least 5 minutes.
    HqParamInfo deepcopy() const;

    QVariantMap encodeWithCoder() const;
    // The lock span read back is at least 5 minutes.
    static HqParamInfo initWithCoder(const QVariant& record);
};

} // namespace state
