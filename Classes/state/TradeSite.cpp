#include "Classes/state/TradeSite.h"

#include "platform/KeyedArchive.h"

namespace state {

namespace {
const QString kTradeSiteClass = QStringLiteral("TradeSite");
}

TradeSite TradeSite::deepcopy() const
{
    TradeSite copy;
    copy.nport = nport;
    copy.weight = weight;
    copy.hosttype = hosttype;
    copy.tradever = tradever;
    copy.sname = sname;
    copy.ip = ip;
    copy.yybids = yybids;
    return copy;
}

QVariantMap TradeSite::encodeWithCoder() const
{
    return platform::RecordWriter(kTradeSiteClass)
        .set(QStringLiteral("nport"), nport)
        .set(QStringLiteral("weight"), weight)
        .set(QStringLiteral("hosttype"), hosttype)
        .set(QStringLiteral("tradever"), tradever)
        .set(QStringLiteral("sname"), sname)
        .set(QStringLiteral("ip"), ip)
        .set(QStringLiteral("yybids"), yybids)
        .map();
}

TradeSite TradeSite::initWithCoder(const QVariant& record)
{
    const platform::RecordReader r(record, kTradeSiteClass);
    TradeSite site;
    site.nport = r.int32(QStringLiteral("nport"));
    site.weight = r.int32(QStringLiteral("weight"));
    site.hosttype = r.int32(QStringLiteral("hosttype"));
    site.tradever = r.boolean(QStringLiteral("tradever"));
    site.sname = r.text(QStringLiteral("sname"));
    site.ip = r.text(QStringLiteral("ip"));
    site.yybids = r.text(QStringLiteral("yybids"));
    return site;
}

} // namespace state
