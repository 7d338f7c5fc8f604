/*
 * Encodes and decodes one grid column and the user's column list through platform record writers
 * and readers tagged with a class name. The list record keeps every encoded column under its one
 * "Array" key, and decoding turns that array back into GridCellInfo values through
 * decodeRecordList.
 */
#include "Classes/state/GridCellInfo.h"

#include "Classes/state/RecordList.h"
#include "platform/KeyedArchive.h"

namespace state {

namespace {
const QString kCell = QStringLiteral("GridCellInfo");
const QString kCache = QStringLiteral("gridCellInfoForCache");
}

QVariantMap GridCellInfo::encodeWithCoder() const
{
    return platform::RecordWriter(kCell)
        .set(QStringLiteral("CellID"), cellID)
        .set(QStringLiteral("CellName"), cellName)
        .set(QStringLiteral("CellWidth"), cellWidth)
        .set(QStringLiteral("CellSortID"), cellSortID)
        .set(QStringLiteral("CellShowFlag"), cellShowFlag)
        .set(QStringLiteral("CellFixFlag"), cellFixFlag)
        .set(QStringLiteral("CellMarket"), cellMarktet)
        .map();
}

GridCellInfo GridCellInfo::initWithCoder(const QVariant& record)
{
    // The reader carries the same class tag as the writer, and every key must match the writer's
    // spelling exactly.
    const platform::RecordReader r(record, kCell);
    GridCellInfo cell;
    cell.cellID = r.int32(QStringLiteral("CellID"));
    cell.cellName = r.text(QStringLiteral("CellName"));
    cell.cellWidth = r.int32(QStringLiteral("CellWidth"));
    cell.cellSortID = r.int32(QStringLiteral("CellSortID"));
    cell.cellShowFlag = r.boolean(QStringLiteral("CellShowFlag"));
    cell.cellFixFlag = r.boolean(QStringLiteral("CellFixFlag"));
    cell.cellMarktet = r.int32(QStringLiteral("CellMarket"));
    return cell;
}

QVariantMap gridCellInfoForCache::encodeWithCoder() const
{
    // Each column is encoded with GridCellInfo::encodeWithCoder, so a column's own keys stay
    // nested inside the list's array.
    return platform::RecordWriter(kCache).set(QStringLiteral("Array"), encodeRecordList(gridCellInfoArray)).map();
}

gridCellInfoForCache gridCellInfoForCache::initWithCoder(const QVariant& record)
{
    gridCellInfoForCache cache;
    cache.gridCellInfoArray = decodeRecordList<GridCellInfo>(platform::RecordReader(record, kCache).array(QStringLiteral("Array")));
    return cache;
}

} // namespace state
