/*
 * Tests how the hub builds its client state at start-up and after a trade logout: which market
 * site it picks and stores, which settings come from cached archive files and which from the
 * eTrade configuration, and what the trade connection is handed. Each test writes a configuration
 * with useConfig, then setUpWith runs InitHqInfo and InitClientInfo on a cleared state. Files
 * written by one setUpWith stay in the broker folder and are read by the next, which several tests
 * use to show that stored values win. HubLogout starts from a logged-in hub with a running
 * heartbeat and filled-in credentials.
 */
#include "tests/core/hub_support.h"

#include "Classes/state/localCache.h"
#include "tests/support/FakeCredentialStore.h"
#include "tests/core/hub_test_seam.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace hubtest {
namespace {

class HubSetup : public HubTest {
protected:
    // Builds a complete client state from the configuration given.
    void setUpWith(const QByteArray& xml)
    {
        useConfig(xml);
        // Clearing the client state is what makes the two Init calls build it anew;
        // CompleteStateIsNotBuiltAgain shows that with a state in place they keep it and ignore
        // the new configuration.
        EGetDataTestSeam::setClientInfo(*hub, nullptr);
        hub->InitHqInfo();
        hub->InitClientInfo();
    }
    // Reads and writes the same archives under brokerFolder() that the hub uses for the sample
    // broker.
    state::localCache cache() const { return state::localCache(QStringLiteral("QMZQ")); }
    QString hqFile(const QString& name) const { return brokerFolder() + QStringLiteral("hqdata/") + name; }
    QString wtFile(const QString& name) const { return brokerFolder() + QStringLiteral("wtdata/") + name; }
    // Saves a site list straight through the cache, one loopback site per port plus the given last
    // index, for the next setUpWith to find; an ASSERT inside this void helper only leaves the
    // helper, so the test goes on.
    void storeHqSites(const QList<quint16>& ports, int index) const
    {
        state::TradeSiteInfo list;
        list.nlastindex = index;
        for (quint16 port : ports) {
            state::TradeSite site;
            site.ip = QStringLiteral("127.0.0.1");
            site.nport = port;
            list.tradesites.append(site);
        }
        ASSERT_TRUE(cache().SaveLocalHqSite(&list));
    }
};

// A seed whose first draw over n sites is the index wanted.
QRandomGenerator generatorGiving(int index, int n)
{
    // Tries seeds 1, 2, 3… until a generator's first bounded(n) equals index, then returns a fresh
    // generator on that seed so its first draw repeats that value; index must lie in 0..n-1 or the
    // loop never ends.
    for (quint32 seed = 1;; ++seed)
        if (QRandomGenerator(seed).bounded(n) == index)
            return QRandomGenerator(seed);
}

// With no stored list the site index is drawn at random: a seed giving 2 over four sites must
// leave nlastindex 2, set bfindbest and write "2" to localhqsite.arch, and a logout keeps that
// choice.
TEST_F(HubSetup, FirstRunPicksAndKeepsARandomSite)
{
    hub->setSiteRandom(generatorGiving(2, 4));
    setUpWith(configWithSites({7001, 7002, 7003, 7004}, {7708, 7710}));
    EXPECT_EQ(hub->clientinfos()->localhqsites.nlastindex, 2);
    EXPECT_EQ(hub->clientinfos()->localhqsites.tradesites.size(), 4);
    EXPECT_TRUE(hub->clientinfos()->localhqsites.bfindbest);
    EXPECT_FALSE(hub->clientinfos()->m_bonlyinithqinfo);
    EXPECT_EQ(plistValue(hqFile(QStringLiteral("localhqsite.arch")),
                         {QStringLiteral("ClientHqSiteInfo"), QStringLiteral("TradeSiteInfonlastindex")}),
              QStringLiteral("2"));
    hub->logoutTrade();
    EXPECT_EQ(hub->clientinfos()->localhqsites.nlastindex, 2);

    // A stored index of -1 counts as no choice yet, so the hub draws again over the four
    // configured sites and saves whatever seed 7 yields.
    storeHqSites({7001}, -1);
    hub->setSiteRandom(QRandomGenerator(7));
    setUpWith(configWithSites({7001, 7002, 7003, 7004}, {7708, 7710}));
    const int index = hub->clientinfos()->localhqsites.nlastindex;
    EXPECT_GE(index, 0);
    EXPECT_LE(index, 3);
    state::TradeSiteInfo stored;
    ASSERT_TRUE(cache().loadLocalHqSite(&stored));
    EXPECT_EQ(stored.nlastindex, index);
}

// A stored index of 5 is kept although only three sites are configured; the configured sites
// replace the stored ones, in memory and in the file.
TEST_F(HubSetup, StoredIndexSurvivesAndStoredSitesServeWithoutConfiguredOnes)
{
    storeHqSites({9001, 9002}, 5);
    setUpWith(configWithSites({7001, 7002, 7003}, {7708, 7710}));
    EXPECT_EQ(hub->clientinfos()->localhqsites.nlastindex, 5);
    EXPECT_EQ(hub->clientinfos()->localhqsites.tradesites.at(0).nport, 7001);
    state::TradeSiteInfo stored;
    ASSERT_TRUE(cache().loadLocalHqSite(&stored));
    EXPECT_EQ(stored.nlastindex, 5);
    EXPECT_EQ(stored.tradesites.size(), 3);

    storeHqSites({9001, 9002}, 1);
    const QString file = hqFile(QStringLiteral("localhqsite.arch"));
    QFile before(file);
    ASSERT_TRUE(before.open(QIODevice::ReadWrite));
    const QByteArray bytes = before.readAll();
    // Backdating the modification time lets the later mtime check catch a rewrite even within the
    // same second; the byte copy catches one with new content.
    ASSERT_TRUE(before.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
    before.close();
    const QDateTime mtime = QFileInfo(file).lastModified();
    setUpWith(configWithSites({}, {7708, 7710}));
    EXPECT_EQ(hub->clientinfos()->localhqsites.tradesites.size(), 2);
    EXPECT_EQ(hub->clientinfos()->localhqsites.tradesites.at(1).nport, 9002);
    EXPECT_EQ(hub->clientinfos()->localhqsites.nlastindex, 1);
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
    EXPECT_EQ(QFileInfo(file).lastModified(), mtime);
}

// The configured refresh span of 15 is saved to hqparam.arch; proxy settings are saved as a file
// too, while dataLltjs is built without writing datalitj.arch.
TEST_F(HubSetup, SettingsComeFromFilesElseFromTheConfiguration)
{
    setUpWith(sampleConfig({{QStringLiteral("hqrefreshspan=\"5\""), QStringLiteral("hqrefreshspan=\"15\"")}}));
    ASSERT_TRUE(hub->clientinfos()->hqParams);
    EXPECT_EQ(hub->clientinfos()->hqParams->nhqrefreshspan, 15);
    EXPECT_EQ(cache().loadHqParamInfo()->nhqrefreshspan, 15);
    ASSERT_TRUE(hub->clientinfos()->httpProxyInfo);
    EXPECT_FALSE(hub->clientinfos()->httpProxyInfo->beUsedFlag);
    EXPECT_TRUE(QFile::exists(hqFile(QStringLiteral("httpproxyparam.arch"))));
    ASSERT_TRUE(hub->clientinfos()->dataLltjs);
    EXPECT_FALSE(QFile::exists(hqFile(QStringLiteral("datalitj.arch"))));
    EXPECT_EQ(hub->clientinfos()->zxLinks.linkItems.size(), 2);
    EXPECT_TRUE(hub->clientinfos()->styleParams);
    EXPECT_FALSE(hub->clientinfos()->gridCellCache.gridCellInfoArray.isEmpty());
    ASSERT_TRUE(hub->clientinfos()->logininfos);
    EXPECT_EQ(hub->clientinfos()->logininfos->m_loginWtType, 8);
    EXPECT_TRUE(hub->clientinfos()->logininfos->bsavezh);

    // A stored file wins over a later configuration.
    setUpWith(sampleConfig({{QStringLiteral("hqrefreshspan=\"5\""), QStringLiteral("hqrefreshspan=\"20\"")}}));
    EXPECT_EQ(hub->clientinfos()->hqParams->nhqrefreshspan, 15);

    // With both the cached file and the HqParams element gone, the values fall back to 10, 10, 16,
    // 5 and both flags on, and no file is written.
    ASSERT_TRUE(QFile::remove(hqFile(QStringLiteral("hqparam.arch"))));
    const QRegularExpression hqParams(QStringLiteral("<HqParams[^>]*/>"));
    setUpWith(QString::fromUtf8(sampleConfig()).remove(hqParams).toUtf8());
    ASSERT_TRUE(hub->clientinfos()->hqParams);
    EXPECT_EQ(hub->clientinfos()->hqParams->nhqrefreshspan, 10);
    EXPECT_EQ(hub->clientinfos()->hqParams->nsortrefreshspan, 10);
    EXPECT_EQ(hub->clientinfos()->hqParams->nfontsize, 16);
    EXPECT_EQ(hub->clientinfos()->hqParams->njylockspan, 5);
    EXPECT_TRUE(hub->clientinfos()->hqParams->bautocheckfast);
    EXPECT_TRUE(hub->clientinfos()->hqParams->bautorefreshhq);
    EXPECT_FALSE(QFile::exists(hqFile(QStringLiteral("hqparam.arch"))));
}

// The fake store records every call the hub makes to it, so the test can show start-up makes none
// and the password is fetched lazily.
TEST_F(HubSetup, StartUpLeavesTheSecretStoreAloneUntilTheProxyPasswordIsNeeded)
{
    testkit::FakeCredentialStore store;
    setUpWith(sampleConfig());
    EXPECT_TRUE(store.calls().isEmpty());
    EXPECT_TRUE(hub->getHttpProxyPassword().isEmpty());
    EXPECT_TRUE(store.calls().isEmpty());  // no user name, nothing to ask

    state::HttpProxyInfo proxy;
    proxy.httpProxyUsername = QStringLiteral("user");
    proxy.setPassword(QStringLiteral("Pw-7331"));
    // The save itself may touch the store, so the count is taken after it and only later calls are
    // compared.
    ASSERT_TRUE(cache().SaveHttpProxyInfo(&proxy));
    const qsizetype saved = store.calls().size();
    setUpWith(sampleConfig());
    EXPECT_EQ(store.calls().size(), saved);
    EXPECT_EQ(hub->getHttpProxyPassword(), QStringLiteral("Pw-7331"));
    // Two reads add one store call: the first fetches the password and the second uses the value
    // kept in memory.
    EXPECT_EQ(hub->getHttpProxyPassword(), QStringLiteral("Pw-7331"));
    EXPECT_EQ(store.calls().size(), saved + 1);
}

// An empty m_rawzjzh yields no remembered logins and no multilogin.arch; "A123" yields a one-entry
// list that is also saved.
TEST_F(HubSetup, RememberedLoginsComeFromTheLastLogin)
{
    for (const QString& account : {QStringLiteral(""), QStringLiteral("A123")}) {
        state::LoginInfo login;
        login.m_rawzjzh = account;
        ASSERT_TRUE(cache().SaveLoginInfo(&login));
        // Keeps the list saved by the earlier pass from being read back.
        QFile::remove(wtFile(QStringLiteral("multilogin.arch")));
        setUpWith(sampleConfig());
        const QList<state::LoginInfo>& remembered = hub->clientinfos()->multilogininfos.zhinfos;
        if (account.isEmpty()) {
            EXPECT_TRUE(remembered.isEmpty());
            EXPECT_FALSE(QFile::exists(wtFile(QStringLiteral("multilogin.arch"))));
        } else {
            ASSERT_EQ(remembered.size(), 1);
            EXPECT_EQ(remembered.first().m_rawzjzh, account);
            state::MultizhLogininfo stored;
            ASSERT_TRUE(cache().loadMultiloginInfo(&stored));
            EXPECT_EQ(stored.zhinfos.size(), 1);
        }
    }
}

// A JobTimeout of 40 is handed as is; zero, a negative value, a bare Network element or no Network
// element at all each hand 25, once.
TEST_F(HubSetup, JobTimeoutHandedToTheTradeConnection)
{
    const QString network = QStringLiteral("<Network><Timeout JobTimeout=\"25\" ConnectTimeout=\"6\"/></Network>");
    struct Case {
        QString replacement;
        int32_t handed;
    };
    const Case cases[] = {{QString(), 25},
                          {QStringLiteral("<Network><Timeout JobTimeout=\"40\"/></Network>"), 40},
                          {QStringLiteral("<Network><Timeout JobTimeout=\"0\"/></Network>"), 25},
                          {QStringLiteral("<Network><Timeout JobTimeout=\"-3\"/></Network>"), 25},
                          {QStringLiteral("<Network/>"), 25}};
    for (const Case& c : cases) {
        trade.jobTimeouts.clear();
        setUpWith(sampleConfig({{network, c.replacement}}));
        EXPECT_EQ(trade.jobTimeouts, QList<int32_t>({c.handed})) << c.replacement.toStdString();
    }
    trade.jobTimeouts.clear();
    // A configuration holding only an empty Classification hands no timeout.
    setUpWith(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><eTrade><Classification/></eTrade>"));
    EXPECT_TRUE(trade.jobTimeouts.isEmpty());
}

TEST_F(HubSetup, BrokerIdAndCacheFolder)
{
    // QsId 70000 becomes 4464, that is 70000 − 65536, so the number is kept in 16 bits.
    setUpWith(sampleConfig({{QStringLiteral("QsId=\"66\""), QStringLiteral("QsId=\"70000\"")}}));
    EXPECT_EQ(hub->clientinfos()->m_nQsbs, 4464);
    EXPECT_EQ(hub->logcachefile(), folder.applicationFolder() + QStringLiteral("/Library/Caches/nuvimac/TARN/T0002/wtdata/log.txt"));

    // With no broker entry the number is 0 and the broker name "NUV" is used, its hqdata folder
    // created.
    setUpWith(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><eTrade><Classification/></eTrade>"));
    EXPECT_EQ(hub->clientinfos()->m_nQsbs, 0);
    EXPECT_TRUE(QDir(brokerFolder(QStringLiteral("NUV")) + QStringLiteral("hqdata")).exists());
    EXPECT_EQ(hub->clientinfos()->caches->m_qsjc(), QStringLiteral("NUV"));
}

// Without clearing, the same ClientInfo object survives with QsId 66 and no new timeout is handed.
TEST_F(HubSetup, CompleteStateIsNotBuiltAgain)
{
    setUpWith(sampleConfig());
    const state::ClientInfo* client = hub->clientinfos();
    trade.jobTimeouts.clear();
    useConfig(sampleConfig({{QStringLiteral("QsId=\"66\""), QStringLiteral("QsId=\"77\"")}}));
    hub->InitHqInfo();
    hub->InitClientInfo();
    EXPECT_EQ(hub->clientinfos(), client);
    EXPECT_EQ(hub->clientinfos()->m_nQsbs, 66);
    EXPECT_TRUE(trade.jobTimeouts.isEmpty());
}

// Sets a saved trade site index of 1, the login flag, a 30-second heartbeat that only counts
// ticks, and full credentials; clearing trade.calls last leaves just the calls logoutTrade makes.
class HubLogout : public HubSetup {
protected:
    HubLogout()
    {
        setUpWith(sampleConfig());
        hub->clientinfos()->localjysites.nlastindex = 1;
        hub->clientinfos()->caches->SaveLocalJySite(&hub->clientinfos()->localjysites);
        EGetDataTestSeam::tradeLoginFlag(*hub) = true;
        EGetDataTestSeam::heartbeatTimer(*hub).start(30000, [this] { ++heartbeats; });
        state::InputSave& input = hub->inputSave();
        input.gddm = QStringLiteral("A000000001");
        input.branchId = QStringLiteral("0001");
        input.accout = QStringLiteral("12345678");
        input.setjyPassword("secret-1", 8);
        input.setauthPassword("secret-2", 8);
        input.setReloginSession("token", 5);
        input.sessionID = 77;
        input.accoutType = 1;
        input.wtfs = QStringLiteral("32");
        trade.calls.clear();
    }
    int heartbeats = 0;
};

// Logout sends logout then ResetDesKey, stops the heartbeat over two whole periods, clears
// credentials but keeps accoutType and wtfs, and rebuilds the state from QsId 77 with the saved
// trade site index.
TEST_F(HubLogout, EndsTheLoginAndBuildsTheStateAgain)
{
    // A mark on the old state tells it from the new one (an address may be reused).
    hub->clientinfos()->m_username = QStringLiteral("the old state");
    useConfig(sampleConfig({{QStringLiteral("QsId=\"66\""), QStringLiteral("QsId=\"77\"")}}));
    hub->logoutTrade();
    EXPECT_FALSE(hub->tradeLoginFlag());
    scheduler.advance(60000);
    EXPECT_EQ(heartbeats, 0);
    EXPECT_EQ(trade.calls, QStringList({"logout", "ResetDesKey"}));

    const state::InputSave& input = hub->inputSave();
    EXPECT_EQ(input.gddm, QStringLiteral(""));
    EXPECT_EQ(input.branchId, QStringLiteral(""));
    EXPECT_EQ(input.accout, QStringLiteral(""));
    EXPECT_TRUE(input.password().isEmpty());
    EXPECT_TRUE(input.authpassword().isEmpty());
    EXPECT_TRUE(input.reloginsession().isEmpty());
    EXPECT_EQ(input.sessionID, 0u);
    EXPECT_EQ(input.accoutType, 1);
    EXPECT_EQ(input.wtfs, QStringLiteral("32"));

    ASSERT_TRUE(hub->clientinfos());
    EXPECT_EQ(hub->clientinfos()->m_username, QStringLiteral(""));
    EXPECT_EQ(hub->clientinfos()->m_nQsbs, 77);
    EXPECT_FALSE(hub->clientinfos()->m_bonlyinithqinfo);
    EXPECT_EQ(hub->clientinfos()->localjysites.nlastindex, 1);
}

// With the exit flag set, logoutTrade leaves no client state, so GetHqLoginSite and AsyncSendData
// return false; a second logout changes nothing, and only the Init calls bring the state back.
TEST_F(HubLogout, ExitFlagLeavesTheStateAbsent)
{
    hub->setBexitsysflag(true);
    hub->logoutTrade();
    EXPECT_FALSE(hub->clientinfos());
    EXPECT_FALSE(hub->GetHqLoginSite(true));
    EXPECT_FALSE(comm.AsyncSendData(hub->getSoftVerReq(), 8, 1, 1));
    hub->logoutTrade();
    EXPECT_FALSE(hub->clientinfos());
    // The login window builds it again.
    hub->InitHqInfo();
    hub->InitClientInfo();
    EXPECT_TRUE(hub->GetHqLoginSite(true));
}

} // namespace
} // namespace hubtest
