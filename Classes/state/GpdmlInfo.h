#pragma once

#include "Classes/state/StockInfo.h"

#include <QDateTime>
#include <QList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace state {

// The two stock-code lists of the market start-up, kept in the broker cache.
struct GpdmlInfo {
    QList<StockInfo> szGPArray;          // Shenzhen
    QList<StockInfo> shGPArray;          // Shanghai
    std::optional<QDateTime> savedate;   // set only while the lists are saved

    void releasegpdml();

    // The keys are "szGpdlm", "shGpdlm" and the shareholder set's
    // "GdInfosavedate", not class name plus field name.
    QVariantMap encodeWithCoder() const;
    static GpdmlInfo initWithCoder(const QVariant& record);
};

} // namespace state
