/*
 * Clears, encodes and decodes the two stock lists and their save date as a plain map under the
 * three keys below, with no class tag. Encoding and decoding use the same keys, so they must
 * change together.
 */
#include "Classes/state/GpdmlInfo.h"

#include "Classes/state/RecordList.h"
#include "Classes/state/SaveDate.h"

namespace state {

namespace {
const QString kSz = QStringLiteral("szGpdlm");
const QString kSh = QStringLiteral("shGpdlm");
const QString kGpdmlSaveDate = QStringLiteral("GdInfosavedate");
} // namespace

void GpdmlInfo::releasegpdml()
{
    szGPArray.clear();
    shGPArray.clear();
    savedate.reset();
}

QVariantMap GpdmlInfo::encodeWithCoder() const
{
    QVariantMap map;
    map.insert(kSz, encodeRecordList(szGPArray));
    map.insert(kSh, encodeRecordList(shGPArray));
    savedate::put(map, kGpdmlSaveDate, savedate);
    return map;
}

GpdmlInfo GpdmlInfo::initWithCoder(const QVariant& record)
{
    // A record that is not a map gives an empty map, and each missing key then yields an empty
    // list to decode.
    const QVariantMap map = record.toMap();
    GpdmlInfo info;
    info.szGPArray = decodeRecordList<StockInfo>(map.value(kSz).toList());
    info.shGPArray = decodeRecordList<StockInfo>(map.value(kSh).toList());
    info.savedate = savedate::get(map, kGpdmlSaveDate);
    return info;
}

} // namespace state
