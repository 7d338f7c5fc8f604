#include "Classes/state/StockInfo.h"

#include "platform/KeyedArchive.h"

namespace state {

namespace {
const QString kStockInfoClass = QStringLiteral("StockInfo");
}

QVariantMap StockInfo::encodeWithCoder() const
{
    return platform::RecordWriter(kStockInfoClass)
        .set(QStringLiteral("Setcode"), setcode)
        .set(QStringLiteral("Gpcode"), gpcode)
        .set(QStringLiteral("Gpname"), gpname)
        .set(QStringLiteral("Gpspell"), gpspell)
        .map();
}

StockInfo StockInfo::initWithCoder(const QVariant& record)
{
    const platform::RecordReader r(record, kStockInfoClass);
    StockInfo info;
    info.setcode = r.int32(QStringLiteral("Setcode"));
    info.gpcode = r.text(QStringLiteral("Gpcode"));
    info.gpname = r.text(QStringLiteral("Gpname"));
    info.gpspell = r.text(QStringLiteral("Gpspell"));
    return info;
}

} // namespace state
