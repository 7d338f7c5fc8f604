#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace state {

// One information link.
struct ZxLinks {
    QString zxname;
    QString url;

    QVariantMap encodeWithCoder() const;
    static ZxLinks initWithCoder(const QVariant& record);
};

// The information links; no screen opens them.
struct ZxLinkInfo {
    std::optional<ZxLinks> mainlink;
    QList<ZxLinks> linkItems;

    void releaselinks();

    QVariantMap encodeWithCoder() const;
    static ZxLinkInfo initWithCoder(const QVariant& record);
};

} // namespace state
