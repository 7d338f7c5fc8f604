/*
 * Tests the races an EGetData hub runs to pick its quickest market and trade sites.
 * FindFastedHqSite and FindFastedJySite start one probe per configured site. Each probe reports an
 * ntime and, for market sites, an stime. The race then picks a site, stores the market index in
 * the local cache and tells the login delegate once per race. Most tests use FakeProbes, so
 * reports arrive exactly when the test calls report, with the fake scheduler driving the deadline;
 * the last test runs real hqsim servers over loopback.
 */
#include "tests/core/hub_support.h"

#include "Classes/state/localCache.h"
#include "tests/support/EventLoop.h"
#include "tests/support/LoopbackPort.h"
#include "tools/sim/HqSimServer.h"
#include "tests/core/hub_test_seam.h"

#include <QCoreApplication>
#include <QFile>

namespace hubtest {
namespace {

// Probes that report only when the test says so.
class FakeProbes {
public:
    // Keeps each started probe's target and callback so the test can report for probe i later, in
    // any order.
    struct Started {
        SiteProbeTarget target;
        std::function<void(SiteProbeResult)> report;
    };
    SiteProbe probe()
    {
        return [this](const SiteProbeTarget& target, std::function<void(SiteProbeResult)> report) {
            started.append(Started{target, std::move(report)});
        };
    }
    // Reports for probe i and lets the report reach the main thread.
    void report(int i, double ntime, double stime = -1.0)
    {
        started.at(i).report(SiteProbeResult{ntime, stime});
        QCoreApplication::processEvents();
    }
    QList<Started> started;
};

class HubRace : public HubTest {
protected:
    // Rebuilds the client state for the given ports and starts both races from index 0. It also
    // deletes any stored market site, so storedHqIndex sees only what a race writes.
    void sites(const QList<quint16>& hqPorts, const QList<quint16>& jyPorts = {7708, 7710})
    {
        useConfig(configWithSites(hqPorts, jyPorts));
        EGetDataTestSeam::setClientInfo(*hub, nullptr);
        hub->InitHqInfo();
        hub->InitClientInfo();
        hub->clientinfos()->localhqsites.nlastindex = 0;
        hub->clientinfos()->localjysites.nlastindex = 0;
        hub->setSiteProbe(probes.probe());
        hub->setMyjyasyncdelegate(&login);
        QFile::remove(hqFile());
    }
    QString hqFile() const { return brokerFolder() + QStringLiteral("hqdata/localhqsite.arch"); }
    // Returns -100 when nothing is stored.
    int storedHqIndex() const
    {
        state::TradeSiteInfo stored;
        return state::localCache(QStringLiteral("QMZQ")).loadLocalHqSite(&stored) ? stored.nlastindex : -100;
    }
    int hqIndex() const { return hub->clientinfos()->localhqsites.nlastindex; }

    FakeProbes probes;
    RecordingLogin login;
};

TEST_F(HubRace, QuickestAnsweredSiteWinsAndTheFirstOfEquals)
{
    sites({7001, 7002, 7003});
    EXPECT_TRUE(hub->FindFastedHqSite());
    ASSERT_EQ(probes.started.size(), 3);
    EXPECT_EQ(probes.started.at(2).target.port, 7003);
    // The probe frame is a 10-byte header with flags 0, receiver 1, index 1, byte 1 and both
    // lengths 22, followed by the getHostBaseDataReq body.
    EXPECT_EQ(probes.started.at(0).target.frame.left(10).toHex(' '), QByteArray("00 01 00 01 00 01 16 00 16 00"));
    EXPECT_EQ(probes.started.at(0).target.frame.mid(10), hub->getHostBaseDataReq());
    EXPECT_TRUE(hub->bfindbesthq());
    // Connect times are equal, and sites 1 and 2 tie at stime 0.12, so the earlier site 1 wins.
    // Nothing is reported until all three probes are in.
    probes.report(0, 0.01, 0.30);
    probes.report(1, 0.01, 0.12);
    EXPECT_EQ(login.market, 0);
    probes.report(2, 0.01, 0.12);
    EXPECT_FALSE(hub->bfindbesthq());
    EXPECT_EQ(hqIndex(), 1);
    EXPECT_EQ(storedHqIndex(), 1);
    EXPECT_EQ(login.market, 1);
    EXPECT_EQ(login.trade, 0);
    EXPECT_TRUE(login.allOnMainThread);
    const state::TradeSite& second = hub->clientinfos()->localhqsites.tradesites.at(1);
    EXPECT_TRUE(second.bfindbest);
    EXPECT_EQ(second.ntime, 0.01);
    EXPECT_EQ(second.stime, 0.12);
}

TEST_F(HubRace, WaitsForEveryProbe)
{
    sites({7001, 7002});
    hub->FindFastedHqSite();
    // A failed probe does not end the race, and neither does one scheduler second; the race waits
    // for the second report.
    probes.report(0, -1.0);
    EXPECT_EQ(login.market, 0);
    scheduler.advance(1000);
    probes.report(1, 0.02, 0.05);
    EXPECT_EQ(hqIndex(), 1);
    EXPECT_EQ(login.market, 1);
}

TEST_F(HubRace, ASingleSiteIsMeasuredToo)
{
    sites({7001, 7002});
    // Even one remaining site is probed, and the race waits for its report rather than deciding on
    // the next loop turn.
    hub->clientinfos()->localhqsites.tradesites.removeLast();
    hub->FindFastedHqSite();
    scheduler.runPending();
    EXPECT_EQ(login.market, 0);
    probes.report(0, 0.01, 0.02);
    EXPECT_EQ(login.market, 1);
    EXPECT_EQ(hub->clientinfos()->localhqsites.tradesites.at(0).stime, 0.02);
}

TEST_F(HubRace, UnconnectedOrUnsentSitesNeverQualify)
{
    sites({7001, 7002, 7003});
    hub->clientinfos()->localhqsites.nlastindex = 2;
    hub->FindFastedHqSite();
    // An unconnected site and a connected but unsent site do not qualify, so the earlier index 2
    // stands. It is stored, and the delegate is told anyway.
    probes.report(0, -1.0, 0.05);
    probes.report(1, 0.01, SiteRace::kNotSent);
    probes.report(2, -1.0);
    EXPECT_EQ(hqIndex(), 2);
    EXPECT_EQ(storedHqIndex(), 2);
    EXPECT_EQ(login.market, 1);
}

TEST_F(HubRace, DeadlineDecidesWithoutASilentProbeAndItsLateReportChangesNothing)
{
    sites({7001, 7002});
    // Times left from an earlier race do not count.
    hub->clientinfos()->localhqsites.tradesites[0].ntime = 0.01;
    hub->clientinfos()->localhqsites.tradesites[0].stime = 0.01;
    hub->clientinfos()->localhqsites.tradesites[0].bfindbest = true;
    hub->FindFastedHqSite();
    probes.report(1, 0.01, 0.5);
    // Probe 0 stays silent; the race decides only when the full kDeadlineMs has passed.
    scheduler.advance(SiteRace::kDeadlineMs - 1);
    EXPECT_EQ(login.market, 0);
    scheduler.advance(1);
    EXPECT_EQ(login.market, 1);
    EXPECT_EQ(hqIndex(), 1);

    // The second race starts probes 2 and 3. The first race's probe 0, reporting now, neither
    // tells the delegate nor writes its 0.001 into site 0.
    hub->clientinfos()->localhqsites.nlastindex = 0;
    hub->FindFastedHqSite();
    ASSERT_EQ(probes.started.size(), 4);
    probes.report(0, 0.001, 0.001);   // the first race's silent probe, at last
    EXPECT_EQ(login.market, 1);
    probes.report(2, -1.0);
    probes.report(3, 0.01, 0.2);
    EXPECT_EQ(login.market, 2);
    EXPECT_EQ(hqIndex(), 1);
    EXPECT_EQ(hub->clientinfos()->localhqsites.tradesites.at(0).stime, -1.0);
}

TEST_F(HubRace, OneRaceOfAKindAtATime)
{
    sites({7001, 7002});
    // A second market call while one runs returns true but starts no probe. A trade race can run
    // alongside it, and its probes carry an empty frame.
    EXPECT_TRUE(hub->FindFastedHqSite());
    EXPECT_TRUE(hub->FindFastedHqSite());
    ASSERT_EQ(probes.started.size(), 2);
    EXPECT_TRUE(hub->FindFastedJySite());
    ASSERT_EQ(probes.started.size(), 4);
    EXPECT_TRUE(probes.started.at(2).target.frame.isEmpty());
    // The races finish independently: the trade race settles on site 1 from connect times, and the
    // market race on site 1's 0.3. Ten more seconds bring no further report.
    probes.report(0, 0.01, 0.9);
    probes.report(2, -1.0);
    probes.report(3, 0.03);
    EXPECT_EQ(login.trade, 1);
    EXPECT_EQ(hub->clientinfos()->localjysites.nlastindex, 1);
    probes.report(1, 0.01, 0.3);
    EXPECT_EQ(login.market, 1);
    EXPECT_EQ(hqIndex(), 1);
    scheduler.advance(10000);
    EXPECT_EQ(login.market, 1);
    EXPECT_EQ(login.trade, 1);
}

TEST_F(HubRace, NoSitesReportsOnTheNextLoopTurn)
{
    // With no sites, the race keeps index 3 and reports on the next scheduler turn, not within the
    // call.
    sites({});
    hub->clientinfos()->localhqsites.nlastindex = 3;
    EXPECT_TRUE(hub->FindFastedHqSite());
    EXPECT_EQ(login.market, 0);
    scheduler.runPending();
    EXPECT_EQ(login.market, 1);
    EXPECT_EQ(hqIndex(), 3);
    // Without a client state the race reports as well.
    EGetDataTestSeam::setClientInfo(*hub, nullptr);
    EXPECT_TRUE(hub->FindFastedJySite());
    scheduler.runPending();
    EXPECT_EQ(login.trade, 1);
}

TEST_F(HubRace, TradeRaceTakesTheQuickestConnect)
{
    sites({7001}, {7101, 7102, 7103});
    hub->FindFastedJySite();
    ASSERT_EQ(probes.started.size(), 3);
    probes.report(0, 0.05);
    probes.report(1, 0.02);
    // Connect times decide: 0.02 beats 0.05, and the failed third site is out.
    probes.report(2, -1.0);
    EXPECT_EQ(hub->clientinfos()->localjysites.nlastindex, 1);
    EXPECT_EQ(login.trade, 1);
}

TEST_F(HubRace, ClientStateRebuiltWithOtherSitesIsLeftAlone)
{
    sites({7001, 7002});
    hub->FindFastedHqSite();
    // The client state is rebuilt with other sites mid-race; the results then reach neither the
    // site list nor the stored file, but the delegate is still told once.
    useConfig(configWithSites({7005, 7006}, {7708, 7710}));
    EGetDataTestSeam::setClientInfo(*hub, nullptr);
    hub->InitHqInfo();
    const int index = hqIndex();
    QFile::remove(hqFile());
    probes.report(0, 0.01, 0.9);
    probes.report(1, 0.01, 0.1);
    EXPECT_EQ(login.market, 1);
    EXPECT_EQ(hqIndex(), index);
    EXPECT_FALSE(QFile::exists(hqFile()));
}

// Over loopback with real time: hqsim A answers the probe after 500 ms, B at
// once, and C is a closed port.
class HubRaceLoopback : public ::testing::Test {
protected:
    testkit::TempAppFolder folder;
    testkit::ResourceFolder resources;
    EComm comm;
    RecordingTrade trade;
    RecordingLogin login;
};

TEST_F(HubRaceLoopback, MarketRaceProbesEachSiteOnce)
{
    // The servers and hub run on the platform clock and scheduler, so waits are real milliseconds
    // over real sockets.
    sim::HqSimServer a(platform::Clock::instance(), platform::Scheduler::instance(), {});
    sim::HqSimServer b(platform::Clock::instance(), platform::Scheduler::instance(), {});
    ASSERT_TRUE(a.listen(0));
    ASSERT_TRUE(b.listen(0));
    // Every probe answer from A is 500 ms late, so B at index 1 must win the market race.
    sim::HqFaultRule slow;
    slow.match.function = 4600;
    slow.actions = {sim::HqFaultAction::delay(500)};
    slow.times = sim::HqFaultRule::kAlways;
    a.addFault(slow);
    // A port that refuses connections stands in the list as the third site.
    const testkit::RefusingLoopbackPort refusing;
    const quint16 closed = refusing.port();
    ASSERT_NE(closed, 0);
    ASSERT_TRUE(resources.add(QStringLiteral("eTrade.xml"),
                              configWithSites({a.port(), b.port(), closed}, {a.port(), b.port(), closed})));
    EGetData hub(&comm, &trade);
    hub.InitHqInfo();
    hub.InitClientInfo();
    hub.clientinfos()->localhqsites.nlastindex = 0;
    // Starting the trade race at index 2, the refusing port, means a change of index shows a
    // reachable site won.
    hub.clientinfos()->localjysites.nlastindex = 2;
    hub.setMyjyasyncdelegate(&login);

    EXPECT_TRUE(hub.FindFastedHqSite());
    ASSERT_TRUE(testkit::waitUntil([&] { return login.market > 0; }, 15000));
    EXPECT_EQ(hub.clientinfos()->localhqsites.nlastindex, 1);
    state::TradeSiteInfo stored;
    ASSERT_TRUE(state::localCache(QStringLiteral("QMZQ")).loadLocalHqSite(&stored));
    EXPECT_EQ(stored.nlastindex, 1);
    // Each live server saw exactly one probe, checked field by field, with the getHostBaseDataReq
    // body.
    for (sim::HqSimServer* server : {&a, &b}) {
        ASSERT_EQ(server->requests().size(), 1);
        const sim::HqRequestRecord r = server->requests().first();
        EXPECT_EQ(r.flags, 0);
        EXPECT_EQ(r.receiver, 1);
        EXPECT_EQ(r.requestIndex, 1);
        EXPECT_EQ(r.byte5, 1);
        EXPECT_EQ(r.length1, 22);
        EXPECT_EQ(r.length2, 22);
        EXPECT_EQ(r.function, 4600);
        EXPECT_EQ(r.body.mid(3, 6), QByteArray("100100"));
        EXPECT_EQ(r.body, hub.getHostBaseDataReq());
    }

    EXPECT_TRUE(hub.FindFastedJySite());
    ASSERT_TRUE(testkit::waitUntil([&] { return login.trade > 0; }, 15000));
    EXPECT_NE(hub.clientinfos()->localjysites.nlastindex, 2);
    // Waits 200 ms more so a late report caused by A's delayed answer would show as a second
    // count.
    testkit::settle(200);
    EXPECT_EQ(login.market, 1);
    EXPECT_EQ(login.trade, 1);
    EXPECT_TRUE(login.allOnMainThread);
}

} // namespace
} // namespace hubtest
