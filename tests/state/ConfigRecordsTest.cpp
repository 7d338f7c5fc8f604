// Configuration records: their archives (read and written by plistlib as an
// outside oracle) and their deep copies.
#include "ArchiveFiles.h"
#include "Classes/state/ConfigRecords.h"
#include "Classes/state/HqParamInfo.h"
#include "Classes/state/JyParamInfo.h"
#include "Classes/state/StyleParams.h"
#include "Classes/state/TradeSite.h"
#include "Classes/state/VersionParam.h"
#include "Classes/state/ZxLinkInfo.h"
#include "Oracles.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace state;

namespace {

QStringList keysOf(const QMap<QString, QString>& record) { return record.keys(); }

TradeSite sampleSite()
{
    TradeSite site;
    site.nport = 7708;
    site.weight = 3;
    site.hosttype = 1;
    site.tradever = true;
    site.sname = QStringLiteral("主站");
    site.ip = QStringLiteral("127.0.0.1");
    site.yybids = QStringLiteral("1,2");
    site.bfindbest = true;
    site.ntime = 2.5;
    site.stime = 1.5;
    return site;
}

void expectStoredFieldsEqual(const TradeSite& a, const TradeSite& b)
{
    EXPECT_EQ(a.nport, b.nport);
    EXPECT_EQ(a.weight, b.weight);
    EXPECT_EQ(a.hosttype, b.hosttype);
    EXPECT_EQ(a.tradever, b.tradever);
    EXPECT_EQ(a.sname, b.sname);
    EXPECT_EQ(a.ip, b.ip);
    EXPECT_EQ(a.yybids, b.yybids);
}

void expectFreshRaceState(const TradeSite& site)
{
    EXPECT_FALSE(site.bfindbest);
    EXPECT_EQ(site.ntime, -1.0);
    EXPECT_EQ(site.stime, -1.0);
}

} // namespace

TEST(TradeSite, ArchiveHoldsOnlyTheStoredFields)
{
    ArchiveFiles files;
    const TradeSite site = sampleSite();
    const QMap<QString, QString> stored = oracle::plistlibRecord(files.write("site.arch", site.encodeWithCoder()), ArchiveFiles::kRoot);
    EXPECT_EQ(keysOf(stored),
              (QStringList{"TradeSitehosttype", "TradeSiteip", "TradeSitenport", "TradeSitesname", "TradeSitetradever",
                           "TradeSiteweight", "TradeSiteyybids"}));
    EXPECT_EQ(stored["TradeSitenport"], "int:7708");
    EXPECT_EQ(stored["TradeSitetradever"], "bool:True");
    EXPECT_EQ(stored["TradeSitesname"], QStringLiteral("str:主站"));

    const TradeSite decoded = TradeSite::initWithCoder(files.read("site.arch"));
    expectStoredFieldsEqual(decoded, site);
    expectFreshRaceState(decoded);
    expectFreshRaceState(decoded.deepcopy());
}

TEST(TradeSite, DeepCopyStartsTheRaceStateAfresh)
{
    const TradeSite site = sampleSite();
    const TradeSite copy = site.deepcopy();
    expectStoredFieldsEqual(copy, site);
    expectFreshRaceState(copy);
}

TEST(HqParamInfo, LockSpanIsAtLeastFiveAfterDecodingAndDeepCopy)
{
    ArchiveFiles files;
    for (const auto& [stored, loaded] : {std::pair{2, 5}, std::pair{0, 5}, std::pair{12, 12}}) {
        oracle::plistlibWrite(files.path("hq.arch"), ArchiveFiles::kRoot,
                              QStringLiteral("{'HqParamInfonjylockspan': %1, 'HqParamInfonhqrefreshspan': 7}").arg(stored));
        const HqParamInfo info = HqParamInfo::initWithCoder(files.read("hq.arch"));
        EXPECT_EQ(info.njylockspan, loaded) << stored;
        EXPECT_EQ(info.nhqrefreshspan, 7);
    }
    HqParamInfo info;
    info.njylockspan = 4;
    info.nfontsize = 20;
    const HqParamInfo copy = info.deepcopy();
    EXPECT_EQ(copy.njylockspan, 5);
    EXPECT_EQ(copy.nfontsize, 20);
    info.njylockspan = 2;  // a plain write is not limited
    EXPECT_EQ(info.njylockspan, 2);
}

TEST(HqParamInfo, LockSpanIsAtMostWhatATimerOfIntMillisecondsHolds)
{
    ASSERT_EQ(HqParamInfo::kMaxJyLockSpan, 35791);
    ArchiveFiles files;
    // An older file's lock span beyond the bound, up to the largest int it can hold.
    for (const auto& [stored, loaded] :
         {std::pair{35791, 35791}, std::pair{35792, 35791}, std::pair{98080, 35791}, std::pair{2147483647, 35791}}) {
        oracle::plistlibWrite(files.path("hq.arch"), ArchiveFiles::kRoot,
                              QStringLiteral("{'HqParamInfonjylockspan': %1}").arg(stored));
        EXPECT_EQ(HqParamInfo::initWithCoder(files.read("hq.arch")).njylockspan, loaded) << stored;
    }
    HqParamInfo info;
    info.njylockspan = 98080;
    EXPECT_EQ(info.deepcopy().njylockspan, 35791);
}

TEST(HqParamInfo, RoundTripThroughTheArchive)
{
    ArchiveFiles files;
    HqParamInfo info;
    info.bautocheckfast = false;
    info.nhqrefreshspan = 3;
    info.nsortrefreshspan = 8;
    info.njylockspan = 9;
    const QMap<QString, QString> stored = oracle::plistlibRecord(files.write("hq.arch", info.encodeWithCoder()), ArchiveFiles::kRoot);
    EXPECT_EQ(stored["HqParamInfobautocheckfast"], "bool:False");
    EXPECT_EQ(stored["HqParamInfonjylockspan"], "int:9");
    const HqParamInfo decoded = HqParamInfo::initWithCoder(files.read("hq.arch"));
    EXPECT_FALSE(decoded.bautocheckfast);
    EXPECT_TRUE(decoded.bautorefreshhq);
    EXPECT_EQ(decoded.nhqrefreshspan, 3);
    EXPECT_EQ(decoded.nsortrefreshspan, 8);
    EXPECT_EQ(decoded.nfontsize, 16);
    EXPECT_EQ(decoded.njylockspan, 9);
}

TEST(JyParamInfo, PassPhraseIsNeitherStoredNorCopied)
{
    ArchiveFiles files;
    JyParamInfo info;
    info.nlockscreenspan = 17;
    info.bodykey = QStringLiteral("Sim#Trade$001");
    const QString file = files.write("jy.arch", info.encodeWithCoder());
    const QMap<QString, QString> stored = oracle::plistlibRecord(file, ArchiveFiles::kRoot);
    EXPECT_EQ(keysOf(stored), QStringList{"JyParamInfonhqrefreshspan"});
    EXPECT_EQ(stored["JyParamInfonhqrefreshspan"], "int:17");
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_FALSE(raw.readAll().contains("Sim#Trade$001"));

    const JyParamInfo copy = info.deepcopy();
    EXPECT_EQ(copy.nlockscreenspan, 17);
    EXPECT_TRUE(copy.bodykey.isEmpty());
    EXPECT_EQ(JyParamInfo::initWithCoder(files.read("jy.arch")).nlockscreenspan, 17);
}

TEST(ZxLinkInfo, EachFieldFromItsOwnKey)
{
    ArchiveFiles files;
    oracle::plistlibWrite(files.path("zx.arch"), ArchiveFiles::kRoot,
                          "{'ZxLinkInfomainlink': {'ZxLinksname': 'main', 'ZxLinksurl': 'http://m/'},"
                          " 'ZxLinkInfolinkItems': [{'ZxLinksname': 'a', 'ZxLinksurl': 'http://a/'}, 'not a record',"
                          " {'ZxLinksname': 'b', 'ZxLinksurl': 'http://b/'}]}");
    const ZxLinkInfo info = ZxLinkInfo::initWithCoder(files.read("zx.arch"));
    ASSERT_TRUE(info.mainlink.has_value());
    EXPECT_EQ(info.mainlink->zxname, QStringLiteral("main"));
    EXPECT_EQ(info.mainlink->url, QStringLiteral("http://m/"));
    ASSERT_EQ(info.linkItems.size(), 2);
    EXPECT_EQ(info.linkItems[1].url, QStringLiteral("http://b/"));

    const QMap<QString, QString> stored = oracle::plistlibRecord(files.write("zx2.arch", info.encodeWithCoder()), ArchiveFiles::kRoot);
    EXPECT_EQ(stored["ZxLinkInfomainlink"], "dict");
    EXPECT_EQ(stored["ZxLinkInfolinkItems"], "list");

    ZxLinkInfo released = info;
    released.releaselinks();
    EXPECT_FALSE(released.mainlink.has_value());
    EXPECT_TRUE(released.linkItems.isEmpty());
}

TEST(VersionAndStyleParams, KeyPrefixes)
{
    ArchiveFiles files;
    VersionParam version;
    version.blzdone = 1;
    version.zxUpdate = 4;
    const QMap<QString, QString> v = oracle::plistlibRecord(files.write("v.arch", version.encodeWithCoder()), ArchiveFiles::kRoot);
    EXPECT_EQ(keysOf(v), (QStringList{"VersionParamblzdone", "VersionParamblzdtwo", "VersionParamhostUpdate", "VersionParamriskUpdate",
                                      "VersionParamserviceUpdate", "VersionParamversionID", "VersionParamzxUpdate"}));
    const VersionParam versionBack = VersionParam::initWithCoder(files.read("v.arch"));
    EXPECT_EQ(versionBack.blzdone, 1);
    EXPECT_EQ(versionBack.zxUpdate, 4);

    StyleParams style;
    style.colorStyle = 2;
    style.backStyle = 3;
    const QMap<QString, QString> s = oracle::plistlibRecord(files.write("s.arch", style.encodeWithCoder()), ArchiveFiles::kRoot);
    EXPECT_EQ(keysOf(s), (QStringList{"StyleParambackStyle", "StyleParamblzdone", "StyleParamblzdtwo", "StyleParamcolorStyle",
                                      "StyleParamlanStyle", "StyleParampaomaStyle"}));
    const StyleParams styleBack = StyleParams::initWithCoder(files.read("s.arch"));
    EXPECT_EQ(styleBack.colorStyle, 2);
    EXPECT_EQ(styleBack.backStyle, 3);
}

TEST(ConfigRecords, InitialValues)
{
    EXPECT_EQ(LoginMode{}.zhlx, 8);
    EXPECT_EQ(JyParamInfo{}.nlockscreenspan, 30);
    const HqParamInfo hq;
    EXPECT_TRUE(hq.bautocheckfast && hq.bautorefreshhq);
    EXPECT_EQ(hq.nhqrefreshspan, 10);
    EXPECT_EQ(hq.nfontsize, 16);
    EXPECT_EQ(hq.njylockspan, 5);
    expectFreshRaceState(TradeSite{});
}

TEST(ConfigRecords, WrongTypesReadAsAbsent)
{
    ArchiveFiles files;
    oracle::plistlibWrite(files.path("bad.arch"), ArchiveFiles::kRoot,
                          "{'TradeSitenport': 'seven', 'TradeSitesname': 5, 'TradeSitetradever': 'YES', 'TradeSiteip': '10.0.0.1'}");
    const TradeSite site = TradeSite::initWithCoder(files.read("bad.arch"));
    EXPECT_EQ(site.nport, 0);
    EXPECT_TRUE(site.sname.isEmpty());
    EXPECT_FALSE(site.tradever);
    EXPECT_EQ(site.ip, QStringLiteral("10.0.0.1"));
}
