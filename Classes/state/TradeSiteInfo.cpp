#include "Classes/state/TradeSiteInfo.h"

#include "Classes/state/RecordList.h"
#include "platform/KeyedArchive.h"

namespace state {

namespace {
const QString kTradeSiteInfoClass = QStringLiteral("TradeSiteInfo");
}

QVariantMap TradeSiteInfo::encodeWithCoder() const
{
    return platform::RecordWriter(kTradeSiteInfoClass)
        .set(QStringLiteral("bfindbest"), bfindbest)
        .set(QStringLiteral("nlastindex"), nlastindex)
        .set(QStringLiteral("tradesites"), encodeRecordList(tradesites))
        .map();
}

TradeSiteInfo TradeSiteInfo::initWithCoder(const QVariant& record)
{
    const platform::RecordReader r(record, kTradeSiteInfoClass);
    TradeSiteInfo info;
    info.bfindbest = r.boolean(QStringLiteral("bfindbest"));
    info.nlastindex = r.int32(QStringLiteral("nlastindex"));
    info.tradesites = decodeRecordList<TradeSite>(r.array(QStringLiteral("tradesites")));
    return info;
}

} // namespace state
