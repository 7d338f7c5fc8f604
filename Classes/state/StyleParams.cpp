#include "Classes/state/StyleParams.h"

#include "platform/KeyedArchive.h"

namespace state {

namespace {
// The stored keys carry the class name without its final "s".
const QString kStyleParamsClass = QStringLiteral("StyleParam");
}

QVariantMap StyleParams::encodeWithCoder() const
{
    return platform::RecordWriter(kStyleParamsClass)
        .set(QStringLiteral("colorStyle"), colorStyle)
        .set(QStringLiteral("paomaStyle"), paomaStyle)
        .set(QStringLiteral("lanStyle"), lanStyle)
        .set(QStringLiteral("backStyle"), backStyle)
        .set(QStringLiteral("blzdone"), blzdone)
        .set(QStringLiteral("blzdtwo"), blzdtwo)
        .map();
}

StyleParams StyleParams::initWithCoder(const QVariant& record)
{
    const platform::RecordReader r(record, kStyleParamsClass);
    StyleParams params;
    params.colorStyle = r.int32(QStringLiteral("colorStyle"));
    params.paomaStyle = r.int32(QStringLiteral("paomaStyle"));
    params.lanStyle = r.int32(QStringLiteral("lanStyle"));
    params.backStyle = r.int32(QStringLiteral("backStyle"));
    params.blzdone = r.int32(QStringLiteral("blzdone"));
    params.blzdtwo = r.int32(QStringLiteral("blzdtwo"));
    return params;
}

} // namespace state
