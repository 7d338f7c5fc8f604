/*
 * Tests EGetData's choice of market and trade login sites, its network and proxy getters, the
 * trade-host change, alert results and its behaviour without a client state. The fixture installs
 * a ClientInfo with a local cache through the test seam, so each test writes site lists straight
 * into clientinfos(). savedHqIndex and hqFileExists read back what the hub wrote to the cache
 * file. Every site built by siteList has a distinct ip, so a test can tell which site it got from
 * its ip alone. The last test drives the error-count failover over several rows, then calls the
 * hub's remaining operations.
 */
#include "Classes/hub/RefreshDelegate.h"
#include "tests/core/hq_support.h"
#include "tests/support/TempAppFolder.h"
#include "tests/core/hub_test_seam.h"

#include <QFileInfo>

namespace {

// Site i gets ip 10.0.0.(i+1) and port 7709+i, so index 0 is 10.0.0.1. lastIndex is stored as
// given, even when it is outside the list.
state::TradeSiteInfo siteList(int count, int lastIndex, bool findBest = false)
{
    state::TradeSiteInfo list;
    for (int i = 0; i < count; ++i) {
        state::TradeSite site;
        site.sname = QStringLiteral("站点%1").arg(i);
        site.ip = QStringLiteral("10.0.0.%1").arg(i + 1);
        site.nport = 7709 + i;
        list.tradesites.append(site);
    }
    list.nlastindex = lastIndex;
    list.bfindbest = findBest;
    return list;
}

class SitesTest : public ::testing::Test {
protected:
    // The cache can only be created after the seam has installed the client state it belongs to.
    SitesTest()
    {
        EGetDataTestSeam::setClientInfo(hub, std::make_unique<state::ClientInfo>());
        hub.clientinfos()->caches = std::make_unique<state::localCache>(QStringLiteral("TEST"));
    }
    state::TradeSiteInfo& hqList() { return hub.clientinfos()->localhqsites; }
    int savedHqIndex()
    {
        state::TradeSiteInfo saved;
        // -99 marks a load that did not set the index, for example when nothing has been saved
        // yet.
        saved.nlastindex = -99;
        hub.clientinfos()->caches->loadLocalHqSite(&saved);
        return saved.nlastindex;
    }
    bool hqFileExists() { return QFileInfo::exists(hub.clientinfos()->caches->localhqsitecachefile()); }

    // Members are built in declaration order, so the temporary app folder exists before the cache
    // is used. The hub is built after comm and trade, whose addresses it takes.
    testkit::TempAppFolder folder;
    testkit::ManualClock clock;
    testkit::ManualScheduler scheduler{&clock};
    testkit::ScriptedAlertService alerts;
    EComm comm;
    hqcore::FakeTrade trade;
    EGetData hub{&comm, &trade};
};

TEST_F(SitesTest, NextSiteWrapsAndTheSwitchSavesItAndClosesTheConnection)
{
    hqList() = siteList(3, 2);
    ASSERT_TRUE(hub.getNextHqLoginSite());
    EXPECT_EQ(hub.getNextHqLoginSite()->ip, QStringLiteral("10.0.0.1"));
    comm.setConnFlag(true);
    // The switch stores index 0 both in memory and in the cache file, and clears the connection
    // flag that was set just before.
    hub.dealChangeNextHqSite();
    EXPECT_EQ(hqList().nlastindex, 0);
    EXPECT_EQ(savedHqIndex(), 0);
    EXPECT_FALSE(comm.connFlag());
}

TEST_F(SitesTest, SavedIndexOutsideTheListGivesTheFirstSiteWithoutSaving)
{
    hqList() = siteList(3, 7);
    // Index 7 is outside a 3-site list. The hub falls back to the first site and resets nlastindex
    // to 0 in memory only, so no cache file is written.
    const auto site = hub.GetHqLoginSite(true);
    ASSERT_TRUE(site);
    EXPECT_EQ(site->ip, QStringLiteral("10.0.0.1"));
    EXPECT_EQ(hqList().nlastindex, 0);
    EXPECT_FALSE(hqFileExists());
}

TEST_F(SitesTest, NextSiteTable)
{
    struct Row {
        int count, lastIndex;
        std::optional<QString> next;
    };
    // A last index of -1 gives index 0 next, and 0 of 2 gives index 1. A single site has no next
    // site, and neither does an empty list.
    const Row rows[] = {
        {2, -1, QStringLiteral("10.0.0.1")},
        {2, 0, QStringLiteral("10.0.0.2")},
        {1, 0, std::nullopt},
        {0, 0, std::nullopt},
    };
    for (const Row& row : rows) {
        hqList() = siteList(row.count, row.lastIndex);
        const auto next = hub.getNextHqLoginSite();
        EXPECT_EQ(next.has_value(), row.next.has_value()) << row.count << " " << row.lastIndex;
        if (next && row.next) {
            EXPECT_EQ(next->ip, *row.next);
        }
    }
}

TEST_F(SitesTest, FastestSiteChoiceOfTheTradeList)
{
    hub.clientinfos()->localjysites = siteList(2, 1, true);
    EXPECT_FALSE(hub.GetJyLoginSite(false));
    ASSERT_TRUE(hub.GetJyLoginSite(true));
    EXPECT_EQ(hub.GetJyLoginSite(true)->ip, QStringLiteral("10.0.0.2"));

    // With one site and an out-of-range index of 5, false now yields the only site, and the index
    // is reset to 0.
    hub.clientinfos()->localjysites = siteList(1, 5, true);
    ASSERT_TRUE(hub.GetJyLoginSite(false));
    EXPECT_EQ(hub.GetJyLoginSite(false)->ip, QStringLiteral("10.0.0.1"));
    EXPECT_EQ(hub.clientinfos()->localjysites.nlastindex, 0);
}

TEST_F(SitesTest, NetworkStateAndProxyGettersAndLocking)
{
    // Only net stat 0 counts as no network; 1 and 2 both count as working.
    for (const auto& [stat, ok] : {std::pair{0, false}, {1, true}, {2, true}}) {
        hub.setNetStat(stat);
        EXPECT_EQ(hub.IsNetWorkOk(), ok) << stat;
    }
    state::HttpProxyInfo proxy;
    proxy.beUsedFlag = true;
    // The padded address and the port with a leading zero come back exactly as stored. The
    // password getter is compared with password(), not with the text given to setPassword.
    proxy.httpProxyAddress = QStringLiteral(" 10.1.1.1 ");
    proxy.httpProxyPort = QStringLiteral("08080");
    proxy.httpProxyUsername = QStringLiteral("用户");
    proxy.setPassword(QStringLiteral("p:w"));
    hub.clientinfos()->httpProxyInfo = proxy;
    EXPECT_TRUE(hub.IsHttpProxyWork());
    EXPECT_EQ(hub.getHttpProxyAddress(), proxy.httpProxyAddress);
    EXPECT_EQ(hub.getHttpProxyPort(), proxy.httpProxyPort);
    EXPECT_EQ(hub.getHttpProxyUsername(), proxy.httpProxyUsername);
    EXPECT_EQ(hub.getHttpProxyPassword(), proxy.password());

    EXPECT_FALSE(hub.IsJyLocking());
    hub.clientinfos()->m_blocking = true;
    EXPECT_TRUE(hub.IsJyLocking());
}

TEST_F(SitesTest, TradeHostChangeReconnectsOnlyWhenLoggedIn)
{
    // Before the seam sets the trade login flag, the change does not reconnect; after it, one
    // reconnect follows.
    hub.changeJYHost();
    EXPECT_EQ(trade.reconnects, 0);
    EGetDataTestSeam::tradeLoginFlag(hub) = true;
    hub.changeJYHost();
    EXPECT_EQ(trade.reconnects, 1);
}

TEST_F(SitesTest, AlertResultOneClosesTheHubsAlert)
{
    // Only result 1 clears showAlertFlag; 0 and -1 leave the alert marked open.
    for (const auto& [result, open] : {std::pair{1, false}, {0, true}, {-1, true}}) {
        EGetDataTestSeam::showAlertFlag(hub) = true;
        hub.handleResult(result);
        EXPECT_EQ(hub.showAlertFlag(), open) << result;
    }
}

TEST_F(SitesTest, WithoutClientStateThereIsNoSiteAndNoProxy)
{
    // Without client state, every getter gives nothing or an empty string, the two deal operations
    // return without effect, and a send through comm fails.
    EGetDataTestSeam::setClientInfo(hub, nullptr);
    EXPECT_FALSE(hub.GetHqLoginSite(true));
    EXPECT_FALSE(hub.GetJyLoginSite(true));
    EXPECT_FALSE(hub.getNextHqLoginSite());
    EXPECT_FALSE(hub.IsHttpProxyWork());
    EXPECT_TRUE(hub.getHttpProxyAddress().isEmpty());
    hub.dealChangeNextHqSite();
    hub.dealConnError();
    EXPECT_FALSE(comm.AsyncSendData(hqcore::versionBody(), 8, 1, 1));
}

// Counts how often the hub asks for a full refresh.
class Refresher : public RefreshDelegate {
public:
    void doAllRefresh() override { ++refreshes; }
    int refreshes = 0;
};

// The error-count failover that no flow reaches today, with the hub's other
// unused operations.
TEST_F(SitesTest, ErrorCountFailoverTable)
{
    struct Row {
        int sites, lastIndex, netStat, calls;
        int expectedIndex;
        bool saved;
    };
    const Row rows[] = {
        // The first call only opens the count; three errors then move on.
        {3, 0, 1, 1, 0, false},
        {3, 0, 1, 3, 0, false},
        {3, 0, 1, 4, 1, true},
        {3, 2, 1, 4, 0, true},
        // A mobile network skips the second site.
        {2, 0, 2, 4, 0, true},
        {4, 0, 2, 4, 2, true},
        {4, 1, 2, 4, 2, true},
    };
    // Each row resets the alert flag and the transfer count and deletes the cache file, so saved
    // reflects only that row's calls.
    for (const Row& row : rows) {
        EGetDataTestSeam::showAlertFlag(hub) = false;
        EGetDataTestSeam::hostTransferCount(hub) = 0;
        hub.setNetStat(row.netStat);
        // Rows 3 and 4: the fourth call moves index 0 of 3 to 1, and index 2 of 3 wraps to 0. On
        // net stat 2, index 0 of 2 wraps to 0, and both 0 and 1 of 4 land on 2.
        hqList() = siteList(row.sites, row.lastIndex);
        QFile::remove(hub.clientinfos()->caches->localhqsitecachefile());
        for (int i = 0; i < row.calls; ++i)
            hub.dealConnError();
        EXPECT_EQ(hqList().nlastindex, row.expectedIndex) << row.sites << "/" << row.netStat << "/" << row.calls;
        EXPECT_EQ(hqFileExists(), row.saved) << row.sites << "/" << row.netStat << "/" << row.calls;
        if (row.saved) {
            EXPECT_EQ(savedHqIndex(), row.expectedIndex);
        }
    }

    EGetDataTestSeam::showAlertFlag(hub) = false;
    // The first time-out opens the alert without counting a host transfer. The second, made while
    // the alert flag is still set, raises the count to 1.
    hub.dealHqTimeout();
    EXPECT_TRUE(hub.showAlertFlag());
    EXPECT_EQ(hub.hostTransferCount(), 0);
    hub.dealHqTimeout();
    EXPECT_EQ(hub.hostTransferCount(), 1);

    Refresher refresher;
    // With no delegate set, the refresh does nothing. Once one is set, it calls doAllRefresh
    // exactly once. dealNetError is only run, with nothing checked after it.
    hub.refreshAllData();
    hub.setRefreshdelegate(&refresher);
    hub.refreshAllData();
    EXPECT_EQ(refresher.refreshes, 1);
    hub.dealNetError();
}

} // namespace
