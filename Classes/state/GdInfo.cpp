#include "Classes/state/GdInfo.h"

#include "Classes/state/RecordList.h"
#include "Classes/state/SaveDate.h"
#include "platform/KeyedArchive.h"

#include <algorithm>

namespace state {

namespace {

struct CategoryNames {
    int32_t wttype;
    const char* shortName;
    const char* longName;
};

// Short and long names differ in meaning for 13 and 14; each operation
// answers its own column.
constexpr CategoryNames kCategories[] = {
    {0, "深A", "深A股东"},   {1, "沪A", "沪A股东"},       {2, "深B", "深B股东"},
    {3, "沪B", "沪B股东"},   {12, "三板A", "三板人民币"}, {13, "三板B", "三板港币"},
    {14, "三板港", "三板美元"},
};

const CategoryNames* category(int32_t wttype)
{
    for (const auto& c : kCategories)
        if (c.wttype == wttype)
            return &c;
    return nullptr;
}

bool inMarket(const GdmxInfo& gd, int32_t market)
{
    const bool shanghai = gd.wttype == 1 || gd.wttype == 3;
    return (market == 1 && shanghai) || (market == 0 && !shanghai);
}

int16_t count16(qsizetype n)
{
    return int16_t(std::min<qsizetype>(n, INT16_MAX));
}

} // namespace

QString GdmxInfo::GetWtTypeStr() const
{
    const auto* c = category(wttype);
    return c ? QString::fromUtf8(c->shortName) : QString();
}

QString GdmxInfo::GetWtTypeStr2(int32_t type)
{
    const auto* c = category(type);
    return c ? QString::fromUtf8(c->longName) : QString();
}

QString GdmxInfo::GetGdDescribe() const
{
    return GetWtTypeStr() + QLatin1Char(' ') + gddm;
}

QVariantMap GdmxInfo::encodeWithCoder() const
{
    return platform::RecordWriter(QStringLiteral("GdmxInfo"))
        .set(QStringLiteral("wttype"), wttype)
        .set(QStringLiteral("specTrade"), specTrade)
        .set(QStringLiteral("bxyjygd"), bxyjygd)
        .set(QStringLiteral("gdmc"), gdmc)
        .set(QStringLiteral("gddm"), gddm)
        .set(QStringLiteral("zjzh"), zjzh)
        .set(QStringLiteral("xwdm"), xwdm)
        .set(QStringLiteral("memo"), memo)
        .map();
}

GdmxInfo GdmxInfo::initWithCoder(const QVariant& record)
{
    const platform::RecordReader r(record, QStringLiteral("GdmxInfo"));
    GdmxInfo gd;
    gd.wttype = r.int32(QStringLiteral("wttype"));
    gd.specTrade = r.int32(QStringLiteral("specTrade"));
    gd.bxyjygd = r.boolean(QStringLiteral("bxyjygd"));
    gd.gdmc = r.text(QStringLiteral("gdmc"));
    gd.gddm = r.text(QStringLiteral("gddm"));
    gd.zjzh = r.text(QStringLiteral("zjzh"));
    gd.xwdm = r.text(QStringLiteral("xwdm"));
    gd.memo = r.text(QStringLiteral("memo"));
    return gd;
}

std::optional<GdGroup> gdGroupOfWttype(int32_t wttype)
{
    switch (wttype) {
    case 0: return GdGroup::SZA;
    case 1: return GdGroup::SHA;
    case 2: return GdGroup::SZB;
    case 3: return GdGroup::SHB;
    case 12: return GdGroup::SBA;
    case 13: return GdGroup::SBB;
    case 14: return GdGroup::SBG;
    default: return std::nullopt;
    }
}

std::optional<GdmxInfo> GdInfo::at(int position) const
{
    if (position < 0 || position >= gddms.size())
        return std::nullopt;
    return gddms[position];
}

std::optional<GdmxInfo> GdInfo::MainGd(GdGroup g) const
{
    return group(g).mainFlag == 1 ? at(group(g).mainGd) : std::nullopt;
}

std::optional<GdmxInfo> GdInfo::MainxyGd(GdGroup g) const
{
    return group(g).mainxyFlag == 1 ? at(group(g).mainxyGd) : std::nullopt;
}

void GdInfo::CalcGdInfo(int32_t loginWtType, const QString& rawzjzh)
{
    m_gdcount = count16(gddms.size());
    if (gddms.isEmpty()) {
        resetflag();
        return;
    }
    // Counts start from zero on every run; the flags only ever move to 1, so
    // a second run without a reset keeps the earlier choices.
    std::array<int, kGdGroupCount> first;
    first.fill(-1);
    for (auto& g : groups)
        g.gdnum = 0;
    bool onlyB = true;
    for (int i = 0; i < gddms.size(); ++i) {
        const GdmxInfo& gd = gddms[i];
        if (gd.wttype != 2 && gd.wttype != 3)
            onlyB = false;
        const auto which = gdGroupOfWttype(gd.wttype);
        if (!which)
            continue;
        Group& g = groups[size_t(*which)];
        int& firstOfGroup = first[size_t(*which)];
        if (firstOfGroup < 0)
            firstOfGroup = i;
        if (gd.bxyjygd && g.mainxyFlag != 1) {
            g.mainxyGd = i;
            g.mainxyFlag = 1;
        }
        if (g.mainFlag != 1) {
            if (loginWtType != gd.wttype
                || (!rawzjzh.isEmpty() && gd.gddm.contains(rawzjzh))) {
                g.mainGd = i;
                g.mainFlag = 1;
            }
        }
        if (g.gdnum < INT16_MAX)
            ++g.gdnum;
    }
    for (size_t k = 0; k < groups.size(); ++k) {
        if (first[k] >= 0 && groups[k].mainFlag != 1) {
            groups[k].mainGd = first[k];
            groups[k].mainFlag = 1;
        }
    }
    m_bsfcguser = onlyB;
}

void GdInfo::releasegdmxs() { resetflag(); }

void GdInfo::resetflag()
{
    gddms.clear();
    savedate.reset();
    groups = {};
    m_gdcount = 0;
    m_bsfcguser = false;
}

int32_t GdInfo::GetZhlbFromGddm(const QString& gddm) const
{
    const auto gd = GetGddm(gddm);
    return gd ? gd->wttype : 0;
}

std::optional<GdmxInfo> GdInfo::GetGddm(const QString& gddm) const
{
    for (const auto& gd : gddms)
        if (gd.gddm == gddm)
            return gd;
    return std::nullopt;
}

QStringList GdInfo::MainGddms() const
{
    QStringList codes;
    for (size_t k = 0; k < groups.size(); ++k)
        if (const auto main = MainGd(GdGroup(k)))
            codes.append(main->gddm);
    return codes;
}

int32_t GdInfo::GetGdCountBySc(int32_t market) const
{
    return int32_t(std::count_if(gddms.begin(), gddms.end(),
                                 [market](const GdmxInfo& gd) { return inMarket(gd, market); }));
}

std::optional<GdmxInfo> GdInfo::GetGdMxByScIndex(int32_t market, int32_t index) const
{
    int32_t n = 0;
    for (const auto& gd : gddms) {
        if (!inMarket(gd, market))
            continue;
        if (n == index)
            return gd;
        ++n;
    }
    return std::nullopt;
}

int32_t GdInfo::GetGdIndexBySc(int32_t market, const GdmxInfo* gdmx) const
{
    if (!gdmx)
        return -1;
    int32_t n = 0;
    for (const auto& gd : gddms) {
        if (!inMarket(gd, market))
            continue;
        if (gd == *gdmx)
            return n;
        ++n;
    }
    return -1;
}

QVariantMap GdInfo::encodeWithCoder() const
{
    QVariantMap map =
        platform::RecordWriter(QStringLiteral("GdInfo")).set(QStringLiteral("gddms"), encodeRecordList(gddms)).map();
    savedate::put(map, QStringLiteral("GdInfosavedate"), savedate);
    return map;
}

GdInfo GdInfo::initWithCoder(const QVariant& record)
{
    const platform::RecordReader r(record, QStringLiteral("GdInfo"));
    GdInfo info;
    info.gddms = decodeRecordList<GdmxInfo>(r.array(QStringLiteral("gddms")));
    info.savedate = savedate::get(record.toMap(), QStringLiteral("GdInfosavedate"));
    return info;
}

} // namespace state
