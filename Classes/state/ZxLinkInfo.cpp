/*
 * Encodes information links as keyed records and back: a link is a "ZxLinks" record with "name"
 * and "url" texts, and the set is a "ZxLinkInfo" record whose "linkItems" array holds one such
 * record per link.
 */
#include "Classes/state/ZxLinkInfo.h"

#include "Classes/state/RecordList.h"
#include "platform/KeyedArchive.h"

namespace state {

QVariantMap ZxLinks::encodeWithCoder() const
{
    return platform::RecordWriter(QStringLiteral("ZxLinks"))
        .set(QStringLiteral("name"), zxname)
        .set(QStringLiteral("url"), url)
        .map();
}

ZxLinks ZxLinks::initWithCoder(const QVariant& record)
{
    const platform::RecordReader r(record, QStringLiteral("ZxLinks"));
    ZxLinks link;
    link.zxname = r.text(QStringLiteral("name"));
    link.url = r.text(QStringLiteral("url"));
    return link;
}

void ZxLinkInfo::releaselinks()
{
    mainlink.reset();
    linkItems.clear();
}

QVariantMap ZxLinkInfo::encodeWithCoder() const
{
    platform::RecordWriter w(QStringLiteral("ZxLinkInfo"));
    if (mainlink)
        w.set(QStringLiteral("mainlink"), mainlink->encodeWithCoder());
    w.set(QStringLiteral("linkItems"), encodeRecordList(linkItems));
    return w.map();
}

ZxLinkInfo ZxLinkInfo::initWithCoder(const QVariant& record)
{
    const platform::RecordReader r(record, QStringLiteral("ZxLinkInfo"));
    ZxLinkInfo info;
    // "mainlink" is written only when a main link exists, so a record without that key decodes to
    // an empty mainlink instead of an empty link.
    if (const auto main = r.record(QStringLiteral("mainlink")))
        info.mainlink = ZxLinks::initWithCoder(*main);
    info.linkItems = decodeRecordList<ZxLinks>(r.array(QStringLiteral("linkItems")));
    return info;
}

} // namespace state
