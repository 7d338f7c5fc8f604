#pragma once

#include <QVariant>
#include <QVariantMap>
#include <limits>

namespace state {

// Quote settings of the user.
struct HqParamInfo {
    static constexpr int kMinJyLockSpan = 5;
    // The longest lock span, 35791 minutes (about 24 days): a timer of int
    // milliseconds holds no more, so a longer one could wrap into a lock at
    // once or none at all.
    static constexpr int kMaxJyLockSpan = std::numeric_limits<int>::max() / 60000;

    bool bautocheckfast = true;   // race for the fastest site before connecting
    bool bautorefreshhq = true;
    int nhqrefreshspan = 10;      // seconds
    int nsortrefreshspan = 10;    // seconds
    int nfontsize = 16;           // nothing reads it
    int njylockspan = 5;          // idle minutes before the trade panel locks

    // A copy whose lock span is at least 5 minutes and at most the longest.
    HqParamInfo deepcopy() const;

    QVariantMap encodeWithCoder() const;
    // The lock span read back is at least 5 minutes and at most the longest.
    static HqParamInfo initWithCoder(const QVariant& record);
};

} // namespace state
