/*
 * Checks how localCache writes and reads its eighteen keyed-archive cache files. The CacheArchive
 * fixture gives the cache an account token so the per-account files have paths. Its saveAll stores
 * one record of each kind and returns each path with its expected root key. Tests read those files
 * back through the cachetest plistlib helpers, load files written by those helpers, and check that
 * dated records load only on the local day they were saved. Empty, truncated, random or undated
 * files must load nothing and leave the caller's target untouched. The proxy password is moved out
 * of its file into the fixture's store.
 */
#include "Classes/state/ClientInfo.h"
#include "Classes/state/localCache.h"
#include "platform/KeyedArchive.h"
#include "tests/state/cache_support.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/FuzzRounds.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <ctime>
#include <functional>
#include <optional>
#include <random>

using namespace state;
using cachetest::CacheTest;

namespace {

// Every field is filled so that equality checks after a load cover each shareholder field. Only
// the code differs between callers.
GdmxInfo shareholder(const QString& gddm)
{
    GdmxInfo gd;
    gd.wttype = 1;
    gd.specTrade = 3;
    gd.bxyjygd = true;
    gd.gdmc = QStringLiteral("王五");
    gd.gddm = gddm;
    gd.zjzh = QStringLiteral("A1234");
    gd.xwdm = QStringLiteral("12345");
    gd.memo = QStringLiteral("备注");
    return gd;
}

// The flags take distinct values so that a swapped key shows up. On disk, nzcmmflag is Yhxxmxzcmm
// (2), nzrmmflag is Yhxxmxzrmm (3) and nyemmflag is Yhxxmxyhyemm (1).
Yhxxmx bank()
{
    Yhxxmx yh;
    yh.yhdm = QStringLiteral("0102");
    yh.yhmc = QStringLiteral("工商银行");
    yh.yhzh = QStringLiteral("6222");
    yh.nbz = 1;
    yh.nzcmmflag = 2;
    yh.nzrmmflag = 3;
    yh.nyemmflag = 1;
    return yh;
}

// Builds one company, one account and one product per status. Product codes count up from
// "000000", so statuses {0, 1, 0, 4} give codes "000000" to "000003".
JjInfo funds(const QList<int32_t>& statuses = {0})
{
    JjgsInfo gs;
    gs.jjgsdm = QStringLiteral("98");
    gs.jjgsmc = QStringLiteral("基金公司");
    gs.jjgsdesc = QStringLiteral("98 基金公司");
    JjZhInfo zh;
    zh.jjgsdm = QStringLiteral("98");
    zh.jjzh = QStringLiteral("F1");
    zh.khmc = QStringLiteral("王五");
    zh.zjhm = QStringLiteral("110101199001011234");
    QList<JjdmInfo> products;
    for (int32_t status : statuses) {
        JjdmInfo dm;
        dm.jjdm = QStringLiteral("00000%1").arg(products.size());
        dm.jjmc = QStringLiteral("稳健");
        dm.njjjyzt = status;
        dm.zgshfe = 12.0;
        dm.jjjz = 1.25f;
        products.append(dm);
    }
    JjInfo info;
    info.setJjgsinfo({gs});
    info.setJjzhinfo({zh});
    info.setJjdminfo(products);
    return info;
}

ScStrucInfo scRow()
{
    ScStrucInfo r;
    r.setcode = 1;
    r.zqdm = QStringLiteral("600");
    r.nzhlb = 1;
    r.lbname = QStringLiteral("SH_A");
    r.fyj = 0.5f;
    return r;
}

// TZ for a scope; tzset makes the C library's local time follow it both ways.
class TimeZone {
public:
    // Sets TZ for this object's lifetime. tzset runs afterwards so that local-time conversions in
    // this process switch to the new zone at once.
    explicit TimeZone(const char* zone) : tz_(std::in_place, QList<QPair<const char*, QByteArray>>{{"TZ", zone}})
    {
        ::tzset();
    }
    ~TimeZone()
    {
        // The previous TZ has to be back in the environment before tzset re-reads it. Otherwise
        // the C library would keep the test zone after the scope ends.
        tz_.reset();
        ::tzset();
    }

private:
    // Held in an optional so the destructor can end the override before calling tzset. Plain
    // member destruction would only end it after the destructor body has run.
    std::optional<testkit::ScopedEnvironment> tz_;
};

class CacheArchive : public CacheTest {
protected:
    // Without a token, the per-account files (gddm, yhxx, jjxx, lcxx, jyparam) have empty paths
    // and their saves fail. The fixture therefore sets one up front.
    CacheArchive() : cache_(QStringLiteral("QMZQ")) { cache_.initWithtoken(QStringLiteral("66A1234")); }

    // One record of each of the 18 files, saved; answers the file → root key table.
    QList<QPair<QString, QString>> saveAll()
    {
        // Records are mostly default-built. The filled fields are the ones later tests read back
        // by key or compare after loading.
        LoginInfo login;
        login.m_rawzjzh = QStringLiteral("A1234");
        MultizhLogininfo multi;
        multi.zhinfos = {login};
        ScInfo sc;
        sc.m_scinfos = {scRow()};
        TradeSiteInfo sites;
        sites.tradesites = {TradeSite{}};
        HqParamInfo hq;
        DataLitj lltj;
        ZxLinkInfo links;
        links.mainlink = ZxLinks{QStringLiteral("主页"), QStringLiteral("http://127.0.0.1/")};
        GpdmlInfo gpdml;
        gpdml.szGPArray = {StockInfo{0, QStringLiteral("000001"), QStringLiteral("平安银行"), QStringLiteral("PAYH")}};
        gpdml.shGPArray = {StockInfo{1, QStringLiteral("600000"), QStringLiteral("浦发银行"), QStringLiteral("PFYH")}};
        VersionParam version;
        StyleParams style;
        gridCellInfoForCache grid;
        grid.gridCellInfoArray = {GridCellInfo{}};
        HttpProxyInfo proxy;
        GdInfo gd;
        gd.gddms = {shareholder(QStringLiteral("A100000001"))};
        YhxxInfo yh;
        yh.yhmxs = {bank()};
        JjInfo jj = funds();
        JjInfo lc = funds();
        JyParamInfo jy;

        EXPECT_TRUE(cache_.SaveLoginInfo(&login));
        EXPECT_TRUE(cache_.SaveMultiloginInfo(&multi));
        EXPECT_TRUE(cache_.SaveScInfo(&sc));
        EXPECT_TRUE(cache_.SaveLocalJySite(&sites));
        EXPECT_TRUE(cache_.SaveLocalHqSite(&sites));
        EXPECT_TRUE(cache_.SaveHqParamInfo(&hq));
        EXPECT_TRUE(cache_.SaveDataLltjInfo(&lltj));
        EXPECT_TRUE(cache_.SaveZxLinkInfo(&links));
        EXPECT_TRUE(cache_.SaveGpdml(&gpdml));
        EXPECT_TRUE(cache_.SaveVersionParam(&version));
        EXPECT_TRUE(cache_.SaveStyleParam(&style));
        EXPECT_TRUE(cache_.SaveGridCellInfo(&grid));
        EXPECT_TRUE(cache_.SaveHttpProxyInfo(&proxy));
        EXPECT_TRUE(cache_.SaveGddm(&gd));
        EXPECT_TRUE(cache_.SaveYhxx(&yh));
        EXPECT_TRUE(cache_.SaveJjxx(&jj));
        EXPECT_TRUE(cache_.SaveLcxx(&lc));
        EXPECT_TRUE(cache_.SaveJyParamInfo(&jy));
        // Dated records carry the date only in the file; the counters keep theirs.
        EXPECT_FALSE(sc.savedate);
        EXPECT_FALSE(gpdml.savedate);
        EXPECT_FALSE(gd.savedate);
        EXPECT_FALSE(yh.savedate);
        EXPECT_FALSE(jj.savedate);
        EXPECT_FALSE(lc.savedate);
        // DataLitj is the exception: saving stamps its in-memory savedate with the test clock's
        // current second.
        EXPECT_EQ(lltj.savedate.toSecsSinceEpoch(), clock_.epochSeconds());

        // Callers look entries up by path, so the order is free. There must be exactly one entry
        // per file for the count check to hold.
        return {{cache_.logincachefile(), "ClientLoginInfo"},
                {cache_.multilogincachefile(), "ClientMultizhLogininfo"},
                {cache_.scinfocachefile(), "ClientScInfo"},
                {cache_.localjysitecachefile(), "ClientTradeSiteInfo"},
                {cache_.localhqsitecachefile(), "ClientHqSiteInfo"},
                {cache_.localhqparamcachefile(), "ClientHqParamInfo"},
                {cache_.locallltjcachefile(), "ClientDataLitj"},
                {cache_.localzxlinkcachefile(), "ClientZxLinkInfo"},
                {cache_.gpdmlcachefile(), "ClientGpdmlinfo"},
                {cache_.versionparamcachefile(), "ClientVersioninfo"},
                {cache_.styleparamcachefile(), "ClientStyleinfo"},
                {cache_.gridcellparamcachefile(), "ClientGridCellInfo"},
                {cache_.httpproxyinfoparamcachefile(), "HttpProxyInfoCache"},
                {cache_.gddmcachefile(), "ClientGdinfo"},
                {cache_.yhxxcachefile(), "ClientYhInfo"},
                {cache_.jjxxcachefile(), "ClientJjInfo"},
                {cache_.lcxxcachefile(), "ClientLcInfo"},
                {cache_.localjyparamcachefile(), "ClientJyParamInfo"}};
    }

    QString pythonNow() const { return QStringLiteral("now"); }

    localCache cache_;
};

} // namespace

TEST_F(CacheArchive, EveryFileCarriesItsRootKey)
{
    const auto files = saveAll();
    ASSERT_EQ(files.size(), 18);
    QStringList paths;
    for (const auto& file : files)
        paths.append(file.first);
    bool ok = false;
    // All files are parsed in one call, and ok turns false if any of them fails.
    const QJsonObject all = cachetest::plistlibReadAll(paths, &ok);
    ASSERT_TRUE(ok);
    for (const auto& [path, rootKey] : files)
        EXPECT_EQ(all.value(path).toObject().keys(), QStringList{rootKey}) << path.toStdString();
    const auto read = [&all](const QString& path, const QString& rootKey) {
        return all.value(path).toObject().value(rootKey).toObject();
    };
    EXPECT_EQ(read(cache_.gddmcachefile(), "ClientGdinfo")["GdInfogddms"][0]["GdmxInfogddm"].toString(),
              QStringLiteral("A100000001"));
    EXPECT_EQ(read(cache_.yhxxcachefile(), "ClientYhInfo")["YhxxInfoyhmxs"][0]["Yhxxmxzrmm"].toInt(), 3);
    // The helper's JSON shows real numbers as an object under "real", so this also checks that
    // zgshfe is stored as a real and not as an integer.
    EXPECT_EQ(read(cache_.jjxxcachefile(), "ClientJjInfo")["JjInfojjdminfo"][0]["JjdmInfozgshfe"]["real"].toDouble(),
              12.0);
    EXPECT_EQ(read(cache_.lcxxcachefile(), "ClientLcInfo")["JjInfojjzhinfo"][0]["JjZhInfozjhm"].toString(),
              QStringLiteral("110101199001011234"));
    const QJsonObject gpdml = read(cache_.gpdmlcachefile(), "ClientGpdmlinfo");
    // The code list record holds only the two market arrays and its date, and the date is stored
    // under the key GdInfosavedate.
    EXPECT_EQ(gpdml.keys(), (QStringList{"GdInfosavedate", "shGpdlm", "szGpdlm"}));
    EXPECT_TRUE(gpdml["GdInfosavedate"].toObject().contains("date"));
    EXPECT_TRUE(read(cache_.scinfocachefile(), "ClientScInfo").contains("ScInfom_scinfos"));
    // The saved shareholder file carries its date even though saveAll showed that the in-memory
    // savedate stays unset.
    EXPECT_TRUE(read(cache_.gddmcachefile(), "ClientGdinfo")["GdInfosavedate"].toObject().contains("date"));
}

TEST_F(CacheArchive, FilesWrittenByPlistlibLoad)
{
    // The name now inside each dictionary text is bound to this second, so the written dates fall
    // on the test clock's day and are accepted.
    const qint64 now = clock_.epochSeconds();
    // Keys and value types mirror what the cache writes: wttype and specTrade are integers,
    // bxyjygd is a boolean, and the rest are strings.
    ASSERT_TRUE(cachetest::plistlibWrite(cache_.gddmcachefile(), R"({"ClientGdinfo": {"GdInfosavedate": now,
        "GdInfogddms": [{"GdmxInfowttype": 1, "GdmxInfospecTrade": 3, "GdmxInfobxyjygd": True,
        "GdmxInfogdmc": "王五", "GdmxInfogddm": "A100000001", "GdmxInfozjzh": "A1234",
        "GdmxInfoxwdm": "12345", "GdmxInfomemo": "备注"}]}})", now));
    ASSERT_TRUE(cachetest::plistlibWrite(cache_.yhxxcachefile(), R"({"ClientYhInfo": {"YhxxInfosavedate": now,
        "YhxxInfoyhmxs": [{"Yhxxmxyhdm": "0102", "Yhxxmxyhmc": "工商银行", "Yhxxmxyhzh": "6222",
        "Yhxxmxbz": 1, "Yhxxmxzrmm": 3, "Yhxxmxzcmm": 2, "Yhxxmxyhyemm": 1}]}})", now));
    ASSERT_TRUE(cachetest::plistlibWrite(cache_.jjxxcachefile(), R"({"ClientJjInfo": {"JjInfosavedate": now,
        "JjInfojjgsinfo": [{"JjgsInfonjjbs": 0, "JjgsInfojjgsdm": "98", "JjgsInfojjgsmc": "基金公司",
                            "JjgsInfojjgsdesc": "98 基金公司"}],
        "JjInfojjzhinfo": [{"JjZhInfojjgsdm": "98", "JjZhInfojjgsmc": "", "JjZhInfojjzh": "F1",
                            "JjZhInfokhmc": "王五", "JjZhInfozjhm": "110101199001011234"}],
        "JjInfojjdminfo": [{"JjdmInfozdcyfe": 0.0, "JjdmInfozgshfe": 12.0, "JjdmInfojjjz": 1.25,
                            "JjdmInfogrzdsgje": 0.0, "JjdmInfofrzdsgje": 0.0, "JjdmInfonjjjyzt": 0,
                            "JjdmInfonjjbs": 0, "JjdmInfojjgsdm": "", "JjdmInfojjdm": "000000",
                            "JjdmInfojjmc": "稳健", "JjdmInfojjjyzt": ""}]}})", now));
    ASSERT_TRUE(cachetest::plistlibWrite(cache_.scinfocachefile(), R"({"ClientScInfo": {"ScInfosavedate": now,
        "ScInfom_scinfos": [{"ScStrucInfosetcode": 1, "ScStrucInfozqdm": "600", "ScStrucInfonzhlb": 1,
                             "ScStrucInfolbname": "SH_A", "ScStrucInfofyj": 0.5}]}})", now));

    GdInfo gd;
    ASSERT_TRUE(cache_.loadGddm(&gd));
    ASSERT_EQ(gd.gddms.size(), 1);
    EXPECT_EQ(gd.gddms[0], shareholder(QStringLiteral("A100000001")));
    // A loaded record also keeps savedate unset. The file's date only decides whether the load is
    // accepted.
    EXPECT_FALSE(gd.savedate);

    YhxxInfo yh;
    ASSERT_TRUE(cache_.loadYhxx(&yh));
    EXPECT_EQ(yh.yhmxs, QList<Yhxxmx>{bank()});

    JjInfo jj;
    ASSERT_TRUE(cache_.loadJjxx(&jj));
    const JjInfo expected = funds();
    EXPECT_EQ(jj.jjgsinfo(), expected.jjgsinfo());
    EXPECT_EQ(jj.jjzhinfo(), expected.jjzhinfo());
    EXPECT_EQ(jj.jjdminfo(), expected.jjdminfo());
    // Loading rebuilds the lookup tables, so account "98" and product "000000" both map to index 0
    // of their lists.
    EXPECT_EQ(jj.jjzhdict().value("98"), 0);
    EXPECT_EQ(jj.jjdmdict().value("000000"), 0);
    // lcxx has a path from the token, but nothing was written there, so the load fails.
    EXPECT_FALSE(cache_.loadLcxx(&jj));   // no file

    ScInfo sc;
    ASSERT_TRUE(cache_.loadScInfo(&sc));
    EXPECT_TRUE(sc.m_bHasSCStruc);
    ASSERT_EQ(sc.m_scinfos.size(), 1);
    EXPECT_EQ(sc.m_scinfos[0], scRow());
}

TEST_F(CacheArchive, OwnFilesLoadBack)
{
    saveAll();
    EXPECT_EQ(cache_.loadLoginInfo()->m_rawzjzh, QStringLiteral("A1234"));
    MultizhLogininfo multi;
    EXPECT_TRUE(cache_.loadMultiloginInfo(&multi));
    EXPECT_EQ(multi.zhinfos.size(), 1);
    ZxLinkInfo links;
    // The prefilled item shows that loading replaces linkItems with the saved empty list instead
    // of appending to it.
    links.linkItems = {ZxLinks{}};
    EXPECT_TRUE(cache_.loadZxLinkInfo(&links));
    EXPECT_EQ(links.mainlink->url, QStringLiteral("http://127.0.0.1/"));
    EXPECT_TRUE(links.linkItems.isEmpty());
    EXPECT_TRUE(cache_.loadStyleParam());
    EXPECT_TRUE(cache_.loadHqParamInfo());
    EXPECT_TRUE(cache_.loadJyParamInfo());
    EXPECT_TRUE(cache_.loadHttpProxyInfo());
    VersionParam version;
    // Loading overwrites the whole record, so the saved default of 0 replaces zxUpdate 9.
    version.zxUpdate = 9;
    EXPECT_TRUE(cache_.loadVersionParam(&version));
    EXPECT_EQ(version.zxUpdate, 0);
    GpdmlInfo gpdml;
    // The code lists were saved by saveAll, yet their load reports failure and leaves the target
    // empty.
    EXPECT_FALSE(cache_.loadGpdml(&gpdml));
    EXPECT_TRUE(gpdml.szGPArray.isEmpty());
}

TEST_F(CacheArchive, DatedLoadsCompareLocalDays)
{
    TimeZone shanghai("Asia/Shanghai");
    const auto at = [](int day, int hour, int minute) { return QDateTime(QDate(2026, 3, day), QTime(hour, minute)); };
    // Acceptance follows the local calendar day, not elapsed time. 23:59 followed by 00:01 the
    // next day is refused though only two minutes apart. Two times on the same local day are
    // accepted even when one of them falls on the previous UTC day.
    const struct {
        QDateTime saved;
        QDateTime loaded;
        bool accepted;
    } cases[] = {
        {at(9, 23, 59), at(10, 0, 1), false},
        {at(10, 0, 1), at(10, 23, 59), true},
        {at(10, 7, 30), at(10, 9, 0), true},   // 23:30 UTC of the day before
        {at(10, 9, 0), at(11, 9, 0), false},
    };
    // The zone is in force: 07:30 in Shanghai is 23:30 UTC of the day before.
    clock_.setLocalNow(at(10, 7, 30));
    ASSERT_EQ(clock_.epochSeconds(), QDateTime(QDate(2026, 3, 9), QTime(23, 30), Qt::UTC).toSecsSinceEpoch());
    for (const auto& c : cases) {
        clock_.setLocalNow(c.saved);
        GdInfo saved;
        saved.gddms = {shareholder(QStringLiteral("A1"))};
        // Saving and loading happen at different clock times, so each case rewrites all four dated
        // files.
        ASSERT_TRUE(cache_.SaveGddm(&saved));
        YhxxInfo bankSet;
        bankSet.yhmxs = {bank()};
        ASSERT_TRUE(cache_.SaveYhxx(&bankSet));
        JjInfo fundSet = funds();
        ASSERT_TRUE(cache_.SaveJjxx(&fundSet));
        ScInfo table;
        table.m_scinfos = {scRow()};
        ASSERT_TRUE(cache_.SaveScInfo(&table));

        clock_.setLocalNow(c.loaded);
        GdInfo target;
        // The prefilled target shows that a refused load leaves it untouched rather than clearing
        // it.
        target.gddms = {shareholder(QStringLiteral("OLD"))};
        const QString when = c.saved.toString(Qt::ISODate);
        EXPECT_EQ(cache_.loadGddm(&target), c.accepted) << when.toStdString();
        EXPECT_EQ(target.gddms[0].gddm, c.accepted ? QStringLiteral("A1") : QStringLiteral("OLD"));
        YhxxInfo banks;
        EXPECT_EQ(cache_.loadYhxx(&banks), c.accepted) << when.toStdString();
        JjInfo fundTarget;
        EXPECT_EQ(cache_.loadJjxx(&fundTarget), c.accepted) << when.toStdString();
        ScInfo tableTarget;
        EXPECT_EQ(cache_.loadScInfo(&tableTarget), c.accepted) << when.toStdString();
        // m_bHasSCStruc is set only by an accepted load, so a refusal leaves it false.
        EXPECT_EQ(tableTarget.m_bHasSCStruc, c.accepted);
    }
}

TEST_F(CacheArchive, DatedFileWithoutDateIsRefused)
{
    GdInfo undated;
    undated.gddms = {shareholder(QStringLiteral("A1"))};
    // The file has the right root key and records but no savedate, because it is written through
    // KeyedArchive directly instead of through the cache's save.
    ASSERT_TRUE(platform::KeyedArchive::writeFile(cache_.gddmcachefile(), "ClientGdinfo", undated.encodeWithCoder()));
    GdInfo target;
    EXPECT_FALSE(cache_.loadGddm(&target));
    EXPECT_TRUE(target.gddms.isEmpty());
}

TEST_F(CacheArchive, CodeListsAreNeverLoadedBack)
{
    GpdmlInfo lists;
    lists.szGPArray = {StockInfo{0, QStringLiteral("000001"), QStringLiteral("平安银行"), QStringLiteral("PAYH")}};
    ASSERT_TRUE(cache_.SaveGpdml(&lists));
    GpdmlInfo target;
    EXPECT_FALSE(cache_.loadGpdml(&target));
}

TEST_F(CacheArchive, LoadsThatFill)
{
    // An empty file is refused without changing the target, so nlastindex keeps 7.
    ASSERT_TRUE(cachetest::writeAll(cache_.localjysitecachefile(), QByteArray()));
    TradeSiteInfo sites;
    sites.nlastindex = 7;
    EXPECT_FALSE(cache_.loadLocalJySite(&sites));
    EXPECT_EQ(sites.nlastindex, 7);
    ASSERT_TRUE(cachetest::writeAll(cache_.logincachefile(), QByteArray()));
    EXPECT_FALSE(cache_.loadLoginInfo());

    TradeSiteInfo empty;
    empty.bfindbest = true;
    empty.nlastindex = 3;
    ASSERT_TRUE(cache_.SaveLocalHqSite(&empty));
    TradeSiteInfo target;
    target.tradesites = {TradeSite{}};
    // Loading copies the flags and replaces the prefilled site list with the saved empty one.
    EXPECT_TRUE(cache_.loadLocalHqSite(&target));
    EXPECT_TRUE(target.bfindbest);
    EXPECT_EQ(target.nlastindex, 3);
    EXPECT_TRUE(target.tradesites.isEmpty());

    TradeSiteInfo raced;
    TradeSite site;
    site.bfindbest = true;
    site.ntime = 2.5;
    site.stime = 1.5;
    site.ip = QStringLiteral("127.0.0.1");
    raced.tradesites = {site, site};
    ASSERT_TRUE(cache_.SaveLocalJySite(&raced));
    ASSERT_TRUE(cache_.loadLocalJySite(&target));
    ASSERT_EQ(target.tradesites.size(), 2);
    // Each site's best flag and both timings come back as false and -1 whatever was saved. Fields
    // such as the address survive the round trip.
    for (const auto& loaded : target.tradesites) {
        EXPECT_FALSE(loaded.bfindbest);
        EXPECT_EQ(loaded.ntime, -1.0);
        EXPECT_EQ(loaded.stime, -1.0);
        EXPECT_EQ(loaded.ip, QStringLiteral("127.0.0.1"));
    }

    gridCellInfoForCache noColumns;
    ASSERT_TRUE(cache_.SaveGridCellInfo(&noColumns));
    gridCellInfoForCache columns;
    columns.gridCellInfoArray = {GridCellInfo{}};
    EXPECT_TRUE(cache_.loadGridcCellInfo(&columns));
    EXPECT_TRUE(columns.gridCellInfoArray.isEmpty());

    DataLitj counters;
    counters.Wifisndlen = 10;
    ASSERT_TRUE(cache_.SaveDataLltjInfo(&counters));
    // After the clock moves on, the loaded savedate equals the current clock and not the save
    // time, and the counters still load.
    clock_.advance(90'000);
    const auto loaded = cache_.loadDataLltjInfo();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->savedate.toSecsSinceEpoch(), clock_.epochSeconds());
    EXPECT_EQ(loaded->Wifisndlen, 10.0f);

    // Four products with statuses 0, 1, 0 and 4 give a total of 4 and the two status counts 2 and
    // 1, all computed during load.
    JjInfo products = funds({0, 1, 0, 4});
    ASSERT_TRUE(cache_.SaveJjxx(&products));
    JjInfo fundsTarget;
    ASSERT_TRUE(cache_.loadJjxx(&fundsTarget));
    EXPECT_EQ(fundsTarget.njjnum(), 4);
    EXPECT_EQ(fundsTarget.nksgjjnum(), 2);
    EXPECT_EQ(fundsTarget.nkrgjjnum(), 1);
}

TEST_F(CacheArchive, TruncatedShareholderFilesLoadNothing)
{
    GdInfo saved;
    saved.gddms = {shareholder(QStringLiteral("A100000001")), shareholder(QStringLiteral("0200000002"))};
    ASSERT_TRUE(cache_.SaveGddm(&saved));
    const QByteArray whole = cachetest::readAll(cache_.gddmcachefile());
    // indexOf finds where "</plist>" starts, and +7 is its closing '>'. Every prefix tried
    // therefore stops short of a whole document. For example, a tag at 500 gives end 507, and the
    // longest prefix, 507 bytes, lacks that '>'.
    const qsizetype end = whole.indexOf("</plist>") + 7;   // the last byte that completes the document
    // This also catches indexOf returning -1, which would make end 6 and test almost nothing.
    ASSERT_GT(end, 100);
    GdInfo target;
    // The KEEP entry shows that a failed parse never leaves partial records in the target.
    target.gddms = {shareholder(QStringLiteral("KEEP"))};
    for (qsizetype length = 0; length < end; ++length) {
        ASSERT_TRUE(cachetest::writeAll(cache_.gddmcachefile(), whole.left(length)));
        ASSERT_FALSE(cache_.loadGddm(&target)) << length;
        ASSERT_EQ(target.gddms.size(), 1);
        ASSERT_EQ(target.gddms[0].gddm, QStringLiteral("KEEP"));
    }
}

TEST_F(CacheArchive, RandomFilesLoadNothing)
{
    // Every file starts from a valid save, so each random file replaces a loadable one.
    saveAll();
    // Each load answers whether it loaded anything or touched its target.
    const struct {
        QString path;
        std::function<bool()> loads;
    } loaders[] = {
        {cache_.logincachefile(), [&] { return bool(cache_.loadLoginInfo()); }},
        {cache_.styleparamcachefile(), [&] { return bool(cache_.loadStyleParam()); }},
        {cache_.httpproxyinfoparamcachefile(), [&] { return bool(cache_.loadHttpProxyInfo()); }},
        {cache_.localhqparamcachefile(), [&] { return bool(cache_.loadHqParamInfo()); }},
        {cache_.locallltjcachefile(), [&] { return bool(cache_.loadDataLltjInfo()); }},
        {cache_.localjyparamcachefile(), [&] { return bool(cache_.loadJyParamInfo()); }},
        {cache_.multilogincachefile(),
         [&] {
             MultizhLogininfo t;
             t.zhinfos = {LoginInfo{}};
             // Each lambda prefills its target with known content. It returns true when the load
             // claims success or disturbs the target.
             return cache_.loadMultiloginInfo(&t) || t.zhinfos.size() != 1;
         }},
        {cache_.localjysitecachefile(),
         [&] {
             TradeSiteInfo t;
             t.nlastindex = 5;
             return cache_.loadLocalJySite(&t) || t.nlastindex != 5;
         }},
        {cache_.localhqsitecachefile(),
         [&] {
             TradeSiteInfo t;
             t.nlastindex = 5;
             return cache_.loadLocalHqSite(&t) || t.nlastindex != 5;
         }},
        {cache_.localzxlinkcachefile(),
         [&] {
             ZxLinkInfo t;
             t.linkItems = {ZxLinks{}};
             return cache_.loadZxLinkInfo(&t) || t.linkItems.size() != 1;
         }},
        {cache_.gridcellparamcachefile(),
         [&] {
             gridCellInfoForCache t;
             t.gridCellInfoArray = {GridCellInfo{}};
             return cache_.loadGridcCellInfo(&t) || t.gridCellInfoArray.size() != 1;
         }},
        {cache_.versionparamcachefile(),
         [&] {
             VersionParam t;   // answers whether the file exists, so only the target tells
             t.zxUpdate = 4;
             cache_.loadVersionParam(&t);
             return t.zxUpdate != 4;
         }},
        {cache_.gddmcachefile(),
         [&] {
             GdInfo t;
             t.gddms = {shareholder(QStringLiteral("KEEP"))};
             return cache_.loadGddm(&t) || t.gddms[0].gddm != QStringLiteral("KEEP");
         }},
        {cache_.yhxxcachefile(),
         [&] {
             YhxxInfo t;
             t.yhmxs = {bank()};
             return cache_.loadYhxx(&t) || t.yhmxs.size() != 1;
         }},
        {cache_.jjxxcachefile(),
         [&] {
             JjInfo t = funds();
             return cache_.loadJjxx(&t) || t.njjnum() != 1;
         }},
        {cache_.lcxxcachefile(),
         [&] {
             JjInfo t = funds();
             return cache_.loadLcxx(&t) || t.njjnum() != 1;
         }},
        {cache_.scinfocachefile(),
         [&] {
             ScInfo t;
             // ScInfo has nothing to prefill, so m_bHasSCStruc turning true marks a partial load.
             return cache_.loadScInfo(&t) || t.m_bHasSCStruc;
         }},
        {cache_.gpdmlcachefile(),
         [&] {
             GpdmlInfo t;
             return cache_.loadGpdml(&t);
         }},
    };
    // Ensures every cache file has a loader. A new file kind needs a new row.
    ASSERT_EQ(std::size(loaders), 18u);
    // The fixed seed makes any failure reproducible from the printed path and round number.
    std::mt19937 random(20261214);
    const int rounds = testkit::fuzzRounds(200);
    for (const auto& loader : loaders) {
        for (int n = 0; n < rounds; ++n) {
            // Lengths run from 0 to 599 bytes, so empty files are included.
            QByteArray bytes(int(random() % 600), Qt::Uninitialized);
            for (auto& b : bytes)
                b = char(random() & 0xFF);
            // Half of them start like a property list, so the parser goes deeper.
            if (n % 2 == 0)
                bytes.prepend("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>");
            ASSERT_TRUE(cachetest::writeAll(loader.path, bytes));
            ASSERT_FALSE(loader.loads()) << loader.path.toStdString() << " #" << n;
        }
    }
}

TEST_F(CacheArchive, UnreadableFileWarnsOnce)
{
    // A directory at the file's path makes the read itself fail rather than yield empty content.
    ASSERT_TRUE(QDir().mkpath(cache_.logincachefile()));   // a folder where the file should be
    testkit::LogCapture capture;
    EXPECT_FALSE(cache_.loadLoginInfo());
    // Exactly one warning is expected in the state logging category.
    EXPECT_EQ(capture.warnings("qelmar.state").size(), 1);
}

TEST_F(CacheArchive, ProxyPasswordLeavesTheFile)
{
    const QString path = cache_.httpproxyinfoparamcachefile();
    const QString proxy = QStringLiteral(R"({"HttpProxyInfoCache": {"HttpProxyUseFlag": True,
        "HttpProxyAddress": "10.0.0.5", "HttpProxyPort": "3128", "HttpProxyUsername": "user",
        "HttpProxyPassword": "secret1"}})");
    ASSERT_TRUE(cachetest::plistlibWrite(path, proxy));
    const auto loaded = cache_.loadHttpProxyInfo();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->password(), QStringLiteral("secret1"));
    EXPECT_EQ(loaded->httpProxyAddress, QStringLiteral("10.0.0.5"));
    // After the load, the password sits in the fixture's store under that service and key. The
    // file is rewritten with an empty password and its other fields kept.
    EXPECT_EQ(store_.stored("qelmar", "HttpProxyPassword"), QByteArray("secret1"));
    const QJsonObject rewritten = cachetest::plistlibRead(path)["HttpProxyInfoCache"].toObject();
    EXPECT_EQ(rewritten["HttpProxyPassword"].toString(), QStringLiteral(""));
    EXPECT_EQ(rewritten["HttpProxyAddress"].toString(), QStringLiteral("10.0.0.5"));
    // The raw bytes are checked too, so no copy of the password may remain anywhere in the
    // rewritten file.
    EXPECT_FALSE(cachetest::readAll(path).contains("secret1"));
}

TEST_F(CacheArchive, ProxyPasswordStaysWhenTheStoreIsUnavailable)
{
    const QString path = cache_.httpproxyinfoparamcachefile();
    ASSERT_TRUE(cachetest::plistlibWrite(path, R"({"HttpProxyInfoCache": {"HttpProxyUseFlag": True,
        "HttpProxyAddress": "10.0.0.5", "HttpProxyPort": "3128", "HttpProxyUsername": "user",
        "HttpProxyPassword": "secret1"}})"));
    const QByteArray before = cachetest::readAll(path);
    // With the store unavailable, the file must stay byte-for-byte as it was, so the password is
    // not lost. The loaded record still returns it.
    store_.setUnavailable(true);
    testkit::LogCapture capture;
    const auto loaded = cache_.loadHttpProxyInfo();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->password(), QStringLiteral("secret1"));
    EXPECT_EQ(cachetest::readAll(path), before);
    EXPECT_EQ(capture.warnings("qelmar.state").size(), 1);
    // The warning must not echo the password.
    for (const auto& warning : capture.warnings("qelmar.state"))
        EXPECT_FALSE(warning.contains("secret1"));
}
