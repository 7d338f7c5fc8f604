#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <cstdint>

namespace state {

// One entry of the Shenzhen or Shanghai code list.
struct StockInfo {
    int32_t setcode = 0;   // 0 Shenzhen, 1 Shanghai
    QString gpcode;        // 6 digits
    QString gpname;        // up to the wire's NUL padding
    QString gpspell;       // pinyin initials, up to 4 letters

    // Texts are stored as a property list can carry them (cut at the first NUL).
    QVariantMap encodeWithCoder() const;
    static StockInfo initWithCoder(const QVariant& record);
};

} // namespace state
