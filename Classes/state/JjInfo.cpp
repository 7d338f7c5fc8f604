/*
 * Encodes and decodes the fund and wealth-product records and keeps JjInfo's lookup tables in step
 * with its lists. Each setter replaces a list and rebuilds what depends on it: the account map
 * keyed by company code, and for products the code map, the two status position lists and the
 * three counts. Decoding goes through the same setters, so a decoded set arrives with its tables
 * built. selectJjCompanies filters a company answer against the trade constants and gives each
 * kept company its description.
 */
#include "Classes/state/JjInfo.h"

#include "Classes/state/RecordList.h"
#include "Classes/state/SaveDate.h"
#include "Classes/state/Tradeccf.h"
#include "platform/KeyedArchive.h"

#include <algorithm>

namespace state {

namespace {

// A saturating step: a count stops at INT16_MAX (32767), so a list of 40000 products reports 32767
// rather than wrapping negative.
void increment(int16_t& count)
{
    if (count < INT16_MAX)
        ++count;
}

} // namespace

QVariantMap JjgsInfo::encodeWithCoder() const
{
    return platform::RecordWriter(QStringLiteral("JjgsInfo"))
        .set(QStringLiteral("njjbs"), njjbs)
        .set(QStringLiteral("jjgsdm"), jjgsdm)
        .set(QStringLiteral("jjgsmc"), jjgsmc)
        .set(QStringLiteral("jjgsdesc"), jjgsdesc)
        .map();
}

JjgsInfo JjgsInfo::initWithCoder(const QVariant& record)
{
    const platform::RecordReader r(record, QStringLiteral("JjgsInfo"));
    JjgsInfo gs;
    gs.njjbs = r.int32(QStringLiteral("njjbs"));
    gs.jjgsdm = r.text(QStringLiteral("jjgsdm"));
    gs.jjgsmc = r.text(QStringLiteral("jjgsmc"));
    gs.jjgsdesc = r.text(QStringLiteral("jjgsdesc"));
    return gs;
}

QVariantMap JjZhInfo::encodeWithCoder() const
{
    return platform::RecordWriter(QStringLiteral("JjZhInfo"))
        .set(QStringLiteral("jjgsdm"), jjgsdm)
        .set(QStringLiteral("jjgsmc"), jjgsmc)
        .set(QStringLiteral("jjzh"), jjzh)
        .set(QStringLiteral("khmc"), khmc)
        .set(QStringLiteral("zjhm"), zjhm)
        .map();
}

JjZhInfo JjZhInfo::initWithCoder(const QVariant& record)
{
    const platform::RecordReader r(record, QStringLiteral("JjZhInfo"));
    JjZhInfo zh;
    zh.jjgsdm = r.text(QStringLiteral("jjgsdm"));
    zh.jjgsmc = r.text(QStringLiteral("jjgsmc"));
    zh.jjzh = r.text(QStringLiteral("jjzh"));
    zh.khmc = r.text(QStringLiteral("khmc"));
    zh.zjhm = r.text(QStringLiteral("zjhm"));
    return zh;
}

QString JjdmInfo::GetJjDescribe() const
{
    // For example, jjdm "000001", jjmc "Growth" and jjjyzt "open" give "000001 Growth(open)".
    return jjdm + QLatin1Char(' ') + jjmc + QLatin1Char('(') + jjjyzt + QLatin1Char(')');
}

QString JjdmInfo::GetJjDescribe2() const
{
    return jjdm + QLatin1Char(' ') + jjmc;
}

QVariantMap JjdmInfo::encodeWithCoder() const
{
    return platform::RecordWriter(QStringLiteral("JjdmInfo"))
        .set(QStringLiteral("zdcyfe"), zdcyfe)
        .set(QStringLiteral("zgshfe"), zgshfe)
        .set(QStringLiteral("jjjz"), jjjz)
        .set(QStringLiteral("grzdsgje"), grzdsgje)
        .set(QStringLiteral("frzdsgje"), frzdsgje)
        .set(QStringLiteral("njjjyzt"), njjjyzt)
        .set(QStringLiteral("njjbs"), njjbs)
        .set(QStringLiteral("jjgsdm"), jjgsdm)
        .set(QStringLiteral("jjdm"), jjdm)
        .set(QStringLiteral("jjmc"), jjmc)
        .set(QStringLiteral("jjjyzt"), jjjyzt)
        .map();
}

JjdmInfo JjdmInfo::initWithCoder(const QVariant& record)
{
    const platform::RecordReader r(record, QStringLiteral("JjdmInfo"));
    JjdmInfo dm;
    // The amounts are read as reals, so they keep their double values.
    dm.zdcyfe = r.real(QStringLiteral("zdcyfe"));
    dm.zgshfe = r.real(QStringLiteral("zgshfe"));
    dm.jjjz = r.real(QStringLiteral("jjjz"));
    dm.grzdsgje = r.real(QStringLiteral("grzdsgje"));
    dm.frzdsgje = r.real(QStringLiteral("frzdsgje"));
    dm.njjjyzt = r.int32(QStringLiteral("njjjyzt"));
    dm.njjbs = r.int32(QStringLiteral("njjbs"));
    dm.jjgsdm = r.text(QStringLiteral("jjgsdm"));
    dm.jjdm = r.text(QStringLiteral("jjdm"));
    dm.jjmc = r.text(QStringLiteral("jjmc"));
    dm.jjjyzt = r.text(QStringLiteral("jjjyzt"));
    return dm;
}

void JjInfo::setJjgsinfo(QList<JjgsInfo> companies)
{
    jjgsinfo_ = std::move(companies);
}

void JjInfo::setJjzhinfo(QList<JjZhInfo> accounts)
{
    jjzhinfo_ = std::move(accounts);
    // The map is emptied before it is refilled, so no code from an earlier list keeps a stale
    // position.
    jjzhdict_.clear();
    for (int i = 0; i < jjzhinfo_.size(); ++i)
        jjzhdict_.insert(jjzhinfo_[i].jjgsdm, i);
}

void JjInfo::setJjdminfo(QList<JjdmInfo> products)
{
    jjdminfo_ = std::move(products);
    jjdmdict_.clear();
    jjsgdminfo_.clear();
    jjrgdminfo_.clear();
    // Every count and list starts from zero, so setting a new product list never adds to the old
    // totals.
    njjnum_ = nksgjjnum_ = nkrgjjnum_ = 0;
    for (int i = 0; i < jjdminfo_.size(); ++i) {
        const JjdmInfo& dm = jjdminfo_[i];
        // With duplicate product codes, insert overwrites the entry, so the later position wins;
        // the status lists still hold both positions.
        jjdmdict_.insert(dm.jjdm, i);
        // Statuses other than 0 and 1 are counted in njjnum_ but enter neither list: statuses 0, 1
        // and 2 give njjnum 3, nksgjjnum 1 and nkrgjjnum 1.
        if (dm.njjjyzt == 0) {
            jjsgdminfo_.append(i);
            increment(nksgjjnum_);
        } else if (dm.njjjyzt == 1) {
            jjrgdminfo_.append(i);
            increment(nkrgjjnum_);
        }
        increment(njjnum_);
    }
}

void JjInfo::releasejjinfos()
{
    // Only the text mark and the three lists are cleared; njjzhztbz, bqueryjjzhflag and savedate
    // keep their values.
    strjjzhztbz.clear();
    setJjgsinfo({});
    setJjzhinfo({});
    setJjdminfo({});
}

QString JjInfo::GetJJDescribe(const QString& jjdm) const
{
    const auto dm = GetJjdmInfo(jjdm);
    // An unknown code comes back unchanged, so the caller always has something to show.
    return dm ? dm->GetJjDescribe2() : jjdm;
}

std::optional<JjdmInfo> JjInfo::GetJjdmInfo(const QString& jjdm) const
{
    const auto it = jjdmdict_.constFind(jjdm);
    if (it == jjdmdict_.constEnd())
        return std::nullopt;
    // The stored position is valid because jjdmdict_ is rebuilt together with jjdminfo_; the
    // product is returned as a copy.
    return jjdminfo_[*it];
}

QVariantMap JjInfo::encodeWithCoder() const
{
    QVariantMap map = platform::RecordWriter(QStringLiteral("JjInfo"))
                          .set(QStringLiteral("jjgsinfo"), encodeRecordList(jjgsinfo_))
                          .set(QStringLiteral("jjzhinfo"), encodeRecordList(jjzhinfo_))
                          .set(QStringLiteral("jjdminfo"), encodeRecordList(jjdminfo_))
                          .map();
    // The save date is added to the finished map outside the writer, under its own key.
    savedate::put(map, QStringLiteral("JjInfosavedate"), savedate);
    return map;
}

JjInfo JjInfo::initWithCoder(const QVariant& record)
{
    const platform::RecordReader r(record, QStringLiteral("JjInfo"));
    JjInfo info;
    info.setJjgsinfo(decodeRecordList<JjgsInfo>(r.array(QStringLiteral("jjgsinfo"))));
    info.setJjzhinfo(decodeRecordList<JjZhInfo>(r.array(QStringLiteral("jjzhinfo"))));
    info.setJjdminfo(decodeRecordList<JjdmInfo>(r.array(QStringLiteral("jjdminfo"))));
    // The save date is read from the raw map, not through the reader, to mirror how encoding added
    // it.
    info.savedate = savedate::get(record.toMap(), QStringLiteral("JjInfosavedate"));
    return info;
}

QList<JjgsInfo> selectJjCompanies(JjBusiness business, const QList<JjgsInfo>& answer, const Tradeccf& constants)
{
    QList<JjgsInfo> kept;
    // gs is taken by value, so setting the description leaves the answer list untouched.
    for (JjgsInfo gs : answer) {
        // Funds keep every company not excepted by the constants, and wealth products keep only
        // the listed wealth-product companies.
        const bool keep = business == JjBusiness::Fund ? !constants.IsExceptLcgsdm(gs.jjgsdm)
                                                        : constants.Islcgsdm(gs.jjgsdm);
        if (!keep)
            continue;
        // For example, code "80001" and name "Alpha" give the description "80001 Alpha".
        gs.jjgsdesc = gs.jjgsdm + QLatin1Char(' ') + gs.jjgsmc;
        kept.append(gs);
    }
    return kept;
}

} // namespace state
