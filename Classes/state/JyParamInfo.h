#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace state {

// Trade settings.
struct JyParamInfo {
    int nlockscreenspan = 30;   // idle minutes before the trade screen locks
    // Pass phrase of the trade bodies, from the broker configuration only:
    // never stored, never copied into the client state, never logged.
    QString bodykey;
    QString ipechourl;          // page whose inline frame reports the public address; "" none

    // Everything but the pass phrase.
    JyParamInfo deepcopy() const;

    QVariantMap encodeWithCoder() const;
    static JyParamInfo initWithCoder(const QVariant& record);
};

} // namespace state
