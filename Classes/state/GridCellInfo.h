#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace state {

// One quote-grid column.
struct GridCellInfo {
    int cellID = 0;
    QString cellName;
    int cellWidth = 0;
    int cellSortID = 0;       // -1 when the column has no sort code
    bool cellShowFlag = false;
    bool cellFixFlag = false;
    int cellMarktet = 0;      // market flag of the column

    QVariantMap encodeWithCoder() const;
    static GridCellInfo initWithCoder(const QVariant& record);
};

// The user's column list.
struct gridCellInfoForCache {
    QList<GridCellInfo> gridCellInfoArray;

    void releaseSiteinfos() { gridCellInfoArray.clear(); }

    QVariantMap encodeWithCoder() const;
    static gridCellInfoForCache initWithCoder(const QVariant& record);
};

} // namespace state
