#pragma once

#include "Classes/state/TradeSite.h"

#include <QList>
#include <QVariant>
#include <QVariantMap>

namespace state {

// One site list with its state: the trade list and the market list.
struct TradeSiteInfo {
    bool bfindbest = false;   // race the sites for the fastest before connecting
    int nlastindex = 0;       // index in tradesites of the current site
    QList<TradeSite> tradesites;

    void releaseSiteinfos() { tradesites.clear(); }

    QVariantMap encodeWithCoder() const;
    static TradeSiteInfo initWithCoder(const QVariant& record);
};

} // namespace state
