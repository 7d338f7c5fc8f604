#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace state {

// One server site of a trade, VIP trade or market-data site list.
struct TradeSite {
    int nport = 0;
    int weight = 0;      // from the file; nothing reads it
    int hosttype = 0;    // from the file; nothing reads it
    bool tradever = false;
    QString sname;       // shown for the site
    QString ip;          // server address as text
    QString yybids;      // branch ids text from the file
    // Race state (fastest-site race); never stored.
    bool bfindbest = false;
    double ntime = -1.0;
    double stime = -1.0;

    // The stored fields only: the race state starts afresh.
    TradeSite deepcopy() const;

    QVariantMap encodeWithCoder() const;
    static TradeSite initWithCoder(const QVariant& record);
};

} // namespace state
