#include "Classes/state/YhxxInfo.h"

#include "Classes/state/RecordList.h"
#include "Classes/state/SaveDate.h"
#include "platform/KeyedArchive.h"
#include "platform/ShownText.h"

namespace state {

QString currencyName(int32_t nbz)
{
    switch (nbz) {
    case 2: return QStringLiteral("港币");
    case 1: return QStringLiteral("美元");
    default: return QStringLiteral("人民币");
    }
}

QVariantMap Yhxxmx::encodeWithCoder() const
{
    // The rule keys are short names of their own, not the field names.
    return platform::RecordWriter(QStringLiteral("Yhxxmx"))
        .set(QStringLiteral("yhdm"), yhdm)
        .set(QStringLiteral("yhmc"), yhmc)
        .set(QStringLiteral("yhzh"), yhzh)
        .set(QStringLiteral("bz"), nbz)
        .set(QStringLiteral("zrmm"), nzrmmflag)
        .set(QStringLiteral("zcmm"), nzcmmflag)
        .set(QStringLiteral("yhyemm"), nyemmflag)
        .map();
}

Yhxxmx Yhxxmx::initWithCoder(const QVariant& record)
{
    const platform::RecordReader r(record, QStringLiteral("Yhxxmx"));
    Yhxxmx yh;
    yh.yhdm = r.text(QStringLiteral("yhdm"));
    yh.yhmc = r.text(QStringLiteral("yhmc"));
    yh.yhzh = r.text(QStringLiteral("yhzh"));
    yh.nbz = r.int32(QStringLiteral("bz"));
    yh.nzrmmflag = r.int32(QStringLiteral("zrmm"));
    yh.nzcmmflag = r.int32(QStringLiteral("zcmm"));
    yh.nyemmflag = r.int32(QStringLiteral("yhyemm"));
    return yh;
}

void YhxxInfo::releaseyhmxs()
{
    yhmxs.clear();
    savedate.reset();
}

QString Yhxxmx::pickerText() const
{
    return QStringLiteral("%1  %2").arg(platform::shownText(yhdm), platform::shownText(yhmc));
}

std::optional<Yhxxmx> YhxxInfo::GetYhmxFromYhmc(const QString& text) const
{
    for (const auto& yh : yhmxs)
        if (yh.pickerText() == text)
            return yh;
    return std::nullopt;
}

QVariantMap YhxxInfo::encodeWithCoder() const
{
    QVariantMap map =
        platform::RecordWriter(QStringLiteral("YhxxInfo")).set(QStringLiteral("yhmxs"), encodeRecordList(yhmxs)).map();
    savedate::put(map, QStringLiteral("YhxxInfosavedate"), savedate);
    return map;
}

YhxxInfo YhxxInfo::initWithCoder(const QVariant& record)
{
    const platform::RecordReader r(record, QStringLiteral("YhxxInfo"));
    YhxxInfo info;
    info.yhmxs = decodeRecordList<Yhxxmx>(r.array(QStringLiteral("yhmxs")));
    info.savedate = savedate::get(record.toMap(), QStringLiteral("YhxxInfosavedate"));
    return info;
}

} // namespace state
