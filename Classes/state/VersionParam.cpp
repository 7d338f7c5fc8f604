#include "Classes/state/VersionParam.h"

#include "platform/KeyedArchive.h"

namespace state {

namespace {
const QString kVersionParamClass = QStringLiteral("VersionParam");
}

QVariantMap VersionParam::encodeWithCoder() const
{
    return platform::RecordWriter(kVersionParamClass)
        .set(QStringLiteral("versionID"), versionID)
        .set(QStringLiteral("hostUpdate"), hostUpdate)
        .set(QStringLiteral("riskUpdate"), riskUpdate)
        .set(QStringLiteral("serviceUpdate"), serviceUpdate)
        .set(QStringLiteral("zxUpdate"), zxUpdate)
        .set(QStringLiteral("blzdone"), blzdone)
        .set(QStringLiteral("blzdtwo"), blzdtwo)
        .map();
}

VersionParam VersionParam::initWithCoder(const QVariant& record)
{
    const platform::RecordReader r(record, kVersionParamClass);
    VersionParam param;
    param.versionID = r.int32(QStringLiteral("versionID"));
    param.hostUpdate = r.int32(QStringLiteral("hostUpdate"));
    param.riskUpdate = r.int32(QStringLiteral("riskUpdate"));
    param.serviceUpdate = r.int32(QStringLiteral("serviceUpdate"));
    param.zxUpdate = r.int32(QStringLiteral("zxUpdate"));
    param.blzdone = r.int32(QStringLiteral("blzdone"));
    param.blzdtwo = r.int32(QStringLiteral("blzdtwo"));
    return param;
}

} // namespace state
