// Cached settings and login records: defaults, look-ups and archives.
#include "ArchiveFiles.h"
#include "Classes/state/ConfigRecords.h"
#include "Classes/state/DataLitj.h"
#include "Classes/state/GridCellInfo.h"
#include "Classes/state/LoginInfo.h"
#include "Classes/state/TradeSiteInfo.h"
#include "Oracles.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

using namespace state;

namespace {

// Only the login type and the account are set, and every other field keeps its default.
LoginInfo login(int type, const char* account)
{
    LoginInfo info;
    info.m_loginWtType = type;
    info.m_rawzjzh = QString::fromLatin1(account);
    return info;
}

} // namespace

TEST(LoginInfo, Defaults)
{
    const LoginInfo info;
    EXPECT_EQ(info.m_loginWtType, 8);
    EXPECT_TRUE(info.bsavezh);
    EXPECT_EQ(info.naqfs, 0);
}

TEST(LoginInfo, RoundTripAndReleaseContent)
{
    ArchiveFiles files;
    LoginInfo info = login(0, "123456");
    info.bsavezh = false;
    info.naqfs = 1;
    info.m_rawbranchid = QStringLiteral("12北京金融街营业部");
    info.m_strzhlx = QStringLiteral("深A股东");
    // plistlibRecord reads the written file on its own and gives each key as "type:value"; the
    // keys join the class name to the field name.
    const QMap<QString, QString> stored = oracle::plistlibRecord(files.write("login.arch", info.encodeWithCoder()), ArchiveFiles::kRoot);
    EXPECT_EQ(stored["LoginInfobsavezh"], "bool:False");
    EXPECT_EQ(stored["LoginInfom_loginWtType"], "int:0");
    EXPECT_EQ(stored["LoginInfom_rawbranchid"], QStringLiteral("str:12北京金融街营业部"));
    LoginInfo back = LoginInfo::initWithCoder(files.read("login.arch"));
    EXPECT_FALSE(back.bsavezh);
    EXPECT_EQ(back.naqfs, 1);
    EXPECT_EQ(back.m_rawzjzh, QStringLiteral("123456"));
    EXPECT_EQ(back.m_strzhlx, QStringLiteral("深A股东"));
    // releasecontent empties the string fields and leaves naqfs as it was.
    back.releasecontent();
    EXPECT_TRUE(back.m_rawzjzh.isEmpty() && back.m_rawbranchid.isEmpty() && back.m_strzhlx.isEmpty());
    EXPECT_EQ(back.naqfs, 1);
}

TEST(MultizhLogininfo, GetIndexByLogin)
{
    MultizhLogininfo multi;
    // Indexes 0, 1 and 2 hold types 8, 0 and 8, with accounts 111, 222 and 222.
    multi.zhinfos = {login(8, "111"), login(0, "222"), login(8, "222")};
    const LoginInfo byType = login(8, "222");
    const LoginInfo firstEntry = login(8, "111");
    const LoginInfo absent = login(1, "111");
    // Matching by record needs both the type and the account to agree. So (8, 222) is index 2 and
    // not the type-0 entry at index 1, and (1, 111) matches nothing.
    EXPECT_EQ(multi.getIndex(&byType), 2);
    EXPECT_EQ(multi.getIndex(&firstEntry), 0);
    EXPECT_EQ(multi.getIndex(&absent), -1);
    // A null record or an empty list gives -1.
    EXPECT_EQ(multi.getIndex(nullptr), -1);
    EXPECT_EQ(MultizhLogininfo{}.getIndex(&byType), -1);
}

TEST(MultizhLogininfo, GetIndexByAccountAndMode)
{
    MultizhLogininfo multi;
    multi.zhinfos = {login(8, "111"), login(0, "222"), login(8, "222")};
    LoginMode funds;
    funds.zhlx = 8;
    // With no mode the first account match wins, which is index 1; a mode with zhlx 8 narrows this
    // to the type-8 entry at index 2.
    EXPECT_EQ(multi.getIndex(QStringLiteral("222"), nullptr), 1);
    EXPECT_EQ(multi.getIndex(QStringLiteral("222"), &funds), 2);
    EXPECT_EQ(multi.getIndex(QStringLiteral("333"), nullptr), -1);
    // An empty account never matches.
    EXPECT_EQ(multi.getIndex(QString(), nullptr), -1);
    EXPECT_EQ(MultizhLogininfo{}.getIndex(QStringLiteral("222"), nullptr), -1);
}

TEST(MultizhLogininfo, RoundTrip)
{
    ArchiveFiles files;
    MultizhLogininfo multi;
    multi.zhinfos = {login(8, "111"), login(0, "222")};
    files.write("multi.arch", multi.encodeWithCoder());
    const MultizhLogininfo back = MultizhLogininfo::initWithCoder(files.read("multi.arch"));
    ASSERT_EQ(back.zhinfos.size(), 2);
    EXPECT_EQ(back.zhinfos[1].m_rawzjzh, QStringLiteral("222"));
    EXPECT_EQ(back.zhinfos[1].m_loginWtType, 0);
}

TEST(LoginInfo, GetZhDescribe)
{
    const std::pair<int, QString> cases[] = {
        {0, QStringLiteral("深A 123")},       {1, QStringLiteral("沪A 123")},  {2, QStringLiteral("深B 123")},
        {3, QStringLiteral("沪B 123")},       {8, QStringLiteral("资金帐号 123")}, {9, QStringLiteral("客户号 123")},
        {12, QStringLiteral("三板A 123")},    {13, QStringLiteral("三板B 123")}, {14, QStringLiteral("三板G 123")},
        {7, QStringLiteral("123")},
    };
    // Each type adds its own prefix to the account; type 7 has none and gives the account alone.
    for (const auto& [type, text] : cases)
        EXPECT_EQ(login(type, "123").GetZhDescribe(), text) << type;
}

TEST(TradeSiteInfo, RoundTripRestoresFlagIndexAndSites)
{
    ArchiveFiles files;
    TradeSiteInfo info;
    info.bfindbest = true;
    info.nlastindex = 1;
    for (int port : {7709, 7711}) {
        TradeSite site;
        site.nport = port;
        site.ip = QStringLiteral("127.0.0.1");
        site.bfindbest = true;
        site.ntime = 0.25;
        info.tradesites.append(site);
    }
    const QMap<QString, QString> stored = oracle::plistlibRecord(files.write("sites.arch", info.encodeWithCoder()), ArchiveFiles::kRoot);
    EXPECT_EQ(stored["TradeSiteInfobfindbest"], "bool:True");
    EXPECT_EQ(stored["TradeSiteInfonlastindex"], "int:1");
    // The sites themselves are stored as one list entry.
    EXPECT_EQ(stored["TradeSiteInfotradesites"], "list");
    const TradeSiteInfo back = TradeSiteInfo::initWithCoder(files.read("sites.arch"));
    EXPECT_TRUE(back.bfindbest);
    EXPECT_EQ(back.nlastindex, 1);
    ASSERT_EQ(back.tradesites.size(), 2);
    EXPECT_EQ(back.tradesites[1].nport, 7711);
    // After the round trip, each site's port is kept, while its bfindbest reads false and its
    // ntime reads -1.0 instead of the values set above.
    EXPECT_FALSE(back.tradesites[0].bfindbest);
    EXPECT_EQ(back.tradesites[0].ntime, -1.0);
}

TEST(GridCellInfo, KeysAndRoundTrip)
{
    ArchiveFiles files;
    GridCellInfo cell;
    cell.cellID = 3;
    cell.cellName = QStringLiteral("涨幅");
    cell.cellWidth = 72;
    cell.cellSortID = -1;
    cell.cellShowFlag = true;
    cell.cellMarktet = 2;
    gridCellInfoForCache cache;
    cache.gridCellInfoArray = {cell};
    const QMap<QString, QString> stored = oracle::plistlibRecord(files.write("cell.arch", cell.encodeWithCoder()), ArchiveFiles::kRoot);
    // The key is spelled GridCellInfoCellMarket, and no key uses the field's own spelling,
    // cellMarktet.
    EXPECT_EQ(stored["GridCellInfoCellMarket"], "int:2");
    // A negative sort id is kept as a signed int.
    EXPECT_EQ(stored["GridCellInfoCellSortID"], "int:-1");
    EXPECT_EQ(stored["GridCellInfoCellShowFlag"], "bool:True");
    EXPECT_FALSE(stored.contains("GridCellInfocellMarktet"));

    const QMap<QString, QString> list = oracle::plistlibRecord(files.write("grid.arch", cache.encodeWithCoder()), ArchiveFiles::kRoot);
    // The cache stores its cells as one list under gridCellInfoForCacheArray.
    EXPECT_EQ(list["gridCellInfoForCacheArray"], "list");
    const gridCellInfoForCache back = gridCellInfoForCache::initWithCoder(files.read("grid.arch"));
    ASSERT_EQ(back.gridCellInfoArray.size(), 1);
    EXPECT_EQ(back.gridCellInfoArray[0].cellName, QStringLiteral("涨幅"));
    EXPECT_EQ(back.gridCellInfoArray[0].cellSortID, -1);
    EXPECT_EQ(back.gridCellInfoArray[0].cellMarktet, 2);
}

TEST(DataLitj, CountersAreRealsAndDeepCopyCarriesNow)
{
    // A manual clock is fixed at a set local time, so the savedate from deepcopy can be compared
    // exactly.
    testkit::ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(10, 15, 30)));
    ArchiveFiles files;
    DataLitj data;
    data.Wifisndlen = 1024.5f;
    data.g3rcvlen = 7.0f;
    // The date is given in UTC, and the stored date checked below carries no zone.
    data.cleandate = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    const QMap<QString, QString> stored = oracle::plistlibRecord(files.write("litj.arch", data.encodeWithCoder()), ArchiveFiles::kRoot);
    // Float counters are written as reals, and unset ones as 0.0.
    EXPECT_EQ(stored["DataLitjWifisndlen"], "real:1024.5");
    EXPECT_EQ(stored["DataLitjg3rcvlen"], "real:7.0");
    EXPECT_EQ(stored["DataLitjWifircvlen"], "real:0.0");
    EXPECT_EQ(stored["DataLitjcleandate"], "date:2026-03-01T09:00:00");

    const DataLitj back = DataLitj::initWithCoder(files.read("litj.arch"));
    EXPECT_EQ(back.Wifisndlen, 1024.5f);
    EXPECT_EQ(back.cleandate, data.cleandate);
    // deepcopy stamps savedate with the clock's local now and keeps the counters and cleandate.
    const DataLitj copy = back.deepcopy();
    EXPECT_EQ(copy.savedate, clock.localNow());
    EXPECT_EQ(copy.g3rcvlen, 7.0f);
    EXPECT_EQ(copy.cleandate, data.cleandate);

    // Moving the clock on shows that clean stamps the current time and not a saved one.
    clock.advance(60000);
    DataLitj cleaned = copy;
    // clean zeroes the counters and sets cleandate to the current time.
    cleaned.clean();
    EXPECT_EQ(cleaned.Wifisndlen, 0.0f);
    EXPECT_EQ(cleaned.g3rcvlen, 0.0f);
    EXPECT_EQ(cleaned.cleandate, clock.localNow());
}
