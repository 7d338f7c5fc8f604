/*
 * Tests how EComm and the hub handle market requests that go unanswered or cannot connect.
 * TimeoutTest silences both sims, so a request fails 9 s of manual time after it is sent, or at
 * the first 1 s check when net stat is 0. The failure reaches the request's receiver with stat 0,
 * no data, funcId set to the request's reqIndex and reqIndex 0. A first time-out only fails the
 * request and refreshes. A second one, depending on local time, clock offset, site count and
 * proxy, offers the next site, starts the initialisation countdown or does nothing more. Hanging
 * and refused connects are covered at the end.
 */
#include "tests/core/hq_support.h"
#include "tests/support/LoopbackPort.h"
#include "tests/core/hub_test_seam.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using hqcore::HqFixture;

namespace {

const QString kPromptTitle = QStringLiteral("连接确认");

// Every local time falls on the same fixed day, so rows differ only by time of day.
QDateTime at(int h, int m, int s = 0) { return QDateTime(QDate(2026, 1, 5), QTime(h, m, s)); }

class TimeoutTest : public HqFixture {
protected:
    TimeoutTest()
    {
        silence(*hq1);
        silence(*hq2);
    }
    // Checks that the receiver got exactly one answer and that it has the failure shape.
    void expectFailure(int index, int32_t reqIndex)
    {
        ASSERT_EQ(receiver(index).got.size(), 1);
        const hqcore::Got& got = receiver(index).got.at(0);
        EXPECT_EQ(got.result.resultStat, 0);
        EXPECT_EQ(got.result.receiveLen, 0);
        EXPECT_TRUE(got.result.resultData.isEmpty());
        EXPECT_EQ(got.funcId, reqIndex);
        EXPECT_EQ(got.reqIndex, 0);
    }
};

TEST_F(TimeoutTest, FirstTimeOutFailsTheRequestAndRefreshesWhateverTheTimeOrNetwork)
{
    struct Row {
        QDateTime local;
        int netStat;
    };
    // The rows are 10:00 online, 08:45 online and 10:00 offline. All three must give the same
    // first-time-out outcome.
    for (const Row& row : {Row{at(10, 0), 1}, Row{at(8, 45), 1}, Row{at(10, 0), 0}}) {
        SCOPED_TRACE(row.local.toString().toStdString() + " net " + std::to_string(row.netStat));
        clock.setLocalNow(row.local);
        hub.setNetStat(row.netStat);
        // The time-out count, refresh count and receiver 2's answers are reset, so each row is
        // checked on its own.
        comm.setNtimeoutnum(0);
        menu.refreshes = 0;
        receiver(2).got.clear();
        ASSERT_TRUE(send(2, 7));
        pump(30);
        if (row.netStat == 1) {
            // Online, nothing has arrived at 8 s; the failure comes at the ninth second.
            advanceSeconds(8);
            EXPECT_TRUE(receiver(2).got.isEmpty());
            advanceSeconds(1);
        } else {
            advanceSeconds(1);  // no network: the first check fails the job
        }
        expectFailure(2, 7);
        EXPECT_EQ(comm.queuedCount(), 0);
        EXPECT_FALSE(comm.brecvingflag());
        EXPECT_EQ(comm.ntimeoutnum(), 1);
        EXPECT_EQ(menu.refreshes, 1);
        EXPECT_TRUE(alerts.alerts().isEmpty());
        EXPECT_FALSE(comm.initFlag());
    }
}

// A screen's failure handling sends its next request at once; it goes out
// and its answer arrives, and the connection goes on as usual after it.
TEST_F(HqFixture, ARequestTheFailureAnswerSendsIsAnsweredAndTheConnectionGoesOn)
{
    // Only the first request is left unanswered, so the request the hook sends gets a real answer.
    sim::HqFaultRule silentOnce;
    silentOnce.actions = {sim::HqFaultAction::silence()};
    silentOnce.times = 1;
    hq1->addFault(silentOnce);
    clock.setLocalNow(at(10, 0));
    hub.setNetStat(1);
    // The hook reacts to the failure answer (stat 0) by sending request 9 for receiver 3 from
    // inside the delivery.
    receiver(2).hook = [this](const hqcore::Got& got) {
        if (got.result.resultStat == 0)
            send(3, 9);
    };
    ASSERT_TRUE(send(2, 7));
    pump(30);
    advanceSeconds(9);
    ASSERT_EQ(receiver(2).got.size(), 1);
    // Up to 40 pumps of 30 ms each, about 1.2 s of wall time.
    for (int i = 0; i < 40 && receiver(3).got.isEmpty(); ++i)
        pump(30);
    ASSERT_EQ(receiver(3).got.size(), 1);
    EXPECT_EQ(receiver(3).got.at(0).result.resultStat, 1);
    EXPECT_EQ(comm.queuedCount(), 0);
    EXPECT_FALSE(comm.brecvingflag());

    ASSERT_TRUE(send(4, 11));
    for (int i = 0; i < 40 && receiver(4).got.isEmpty(); ++i)
        pump(30);
    ASSERT_EQ(receiver(4).got.size(), 1);
    EXPECT_EQ(receiver(4).got.at(0).result.resultStat, 1);
}

TEST_F(TimeoutTest, SecondTimeOutOffersTheNextSiteAndYesSwitchesToIt)
{
    clock.setLocalNow(at(10, 0));
    // hq1 stays silent while hq2 answers, so switching to the next site can succeed.
    hq2->clearFaults();
    timeOutOnce();
    // The scripted answer 1 is the one that accepts the switch; the table test uses 0 to decline
    // it.
    alerts.expect(1);
    timeOutOnce();
    ASSERT_EQ(alerts.alerts().size(), 1);
    const platform::Alert alert = alerts.alerts().at(0);
    EXPECT_EQ(alert.title, kPromptTitle);
    EXPECT_EQ(alert.text, QStringLiteral("连接行情服务器失败,是否连接下一个行情服务器:行情二(127.0.0.1:%1)?").arg(hq2->port()));
    EXPECT_EQ(alert.buttons, (QStringList{QStringLiteral("是"), QStringLiteral("否")}));
    EXPECT_EQ(comm.ntimeoutnum(), 2);
    // Accepting moves the market index to hq2 (index 1) and saves it to the cache.
    EXPECT_EQ(hub.clientinfos()->localhqsites.nlastindex, 1);
    state::TradeSiteInfo saved;
    ASSERT_TRUE(hub.clientinfos()->caches->loadLocalHqSite(&saved));
    EXPECT_EQ(saved.nlastindex, 1);
    EXPECT_EQ(menu.refreshes, 2);  // one for each time-out's answer

    ASSERT_TRUE(send(3, 5));
    // The next request goes to hq2, and its answer resets the time-out count to 0.
    ASSERT_TRUE(hq2->waitForRequests(1, 3000));
    ASSERT_TRUE(testkit::waitUntil([&] { return !receiver(3).got.isEmpty(); }));
    EXPECT_EQ(receiver(3).got.at(0).result.resultStat, 1);
    EXPECT_EQ(comm.ntimeoutnum(), 0);

    // The first site's connection goes away late: nothing changes.
    const int tips = menu.connTips;
    // Destroying hq1 closes the old site's connection. After 4 s the current connection is still
    // up and no connection tip was shown.
    hq1.reset();
    pump(100);
    advanceSeconds(4);
    EXPECT_TRUE(comm.connFlag());
    EXPECT_EQ(menu.connTips, tips);
}

TEST_F(TimeoutTest, SecondTimeOutTable)
{
    struct Row {
        const char* name;
        QDateTime local;
        int32_t offset;
        int sites;
        bool proxy;
        std::optional<int> answer;  // the prompt and its answer
        int refreshes;
        bool initTips;
    };
    // Accepts connections but never replies. Only the proxy row turns the proxy on; the other rows
    // leave it off.
    hqcore::ScriptedPeer silentProxy;
    // Only the rows with an answer prompt and get two refreshes: 10:00 with two sites and no
    // proxy, plus the offset rows. The proxy, one-site and 08:45 rows get one refresh, and 08:45
    // also starts the countdown. Adding the offset gives 08:30:50 and 09:00:10.
    const Row rows[] = {
        {"10:00, answer no", at(10, 0), 0, 2, false, 0, 2, false},
        {"10:00 through the proxy", at(10, 0), 0, 2, true, std::nullopt, 1, false},
        {"10:00 with one site", at(10, 0), 0, 1, false, std::nullopt, 1, false},
        {"08:45 starts the countdown", at(8, 45), 0, 2, false, std::nullopt, 1, true},
        {"local 08:31:10 minus 20 s is 08:30", at(8, 31, 10), -20, 2, false, 0, 2, false},
        {"local 08:59:50 plus 20 s is 09:00", at(8, 59, 50), 20, 2, false, 0, 2, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears queued requests, counts, the init flag, menu counters and alerts left by the
        // previous row.
        comm.clearAllRequest();
        comm.setNtimeoutnum(0);
        comm.setInitFlag(false);
        menu.refreshes = menu.connTips = menu.initTips = 0;
        alerts.clear();
        EGetDataTestSeam::clockOffsetSeconds(hub) = row.offset;
        setSites(row.sites == 2 ? QList<quint16>{hq1->port(), hq2->port()} : QList<quint16>{hq1->port()});
        setProxy(row.proxy, QStringLiteral("127.0.0.1"), silentProxy.port());
        if (row.answer)
            alerts.expect(*row.answer);
        clock.setLocalNow(at(10, 0));
        timeOutOnce();
        // The second time-out is handled at the row's local time.
        clock.setLocalNow(row.local.addSecs(-9));
        timeOutOnce();
        EXPECT_EQ(clock.localNow(), row.local);
        EXPECT_EQ(comm.ntimeoutnum(), 2);
        EXPECT_EQ(alerts.alerts().size(), row.answer ? 1 : 0);
        EXPECT_EQ(menu.refreshes, row.refreshes);
        EXPECT_EQ(menu.initTips, row.initTips ? 1 : 0);
        EXPECT_EQ(comm.initFlag(), row.initTips);
        // No row switches site: each either declines the prompt or has none.
        EXPECT_EQ(hub.clientinfos()->localhqsites.nlastindex, 0);
    }
}

TEST_F(TimeoutTest, CountdownStartsOnceInTheInitialisationWindow)
{
    // At 08:45 the second time-out sets initFlag and shows the init tip once. A third at 08:46
    // shows no new tip and no prompt. At 09:00 the fourth prompts, and the count reaches 4 because
    // no answer ever reset it.
    clock.setLocalNow(at(8, 45));
    timeOutOnce();
    timeOutOnce();
    EXPECT_TRUE(comm.initFlag());
    EXPECT_EQ(menu.initTips, 1);
    clock.setLocalNow(at(8, 46));
    timeOutOnce();
    EXPECT_EQ(menu.initTips, 1);
    EXPECT_TRUE(alerts.alerts().isEmpty());
    clock.setLocalNow(at(9, 0));
    alerts.expect(0);
    timeOutOnce();
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().at(0).title, kPromptTitle);
    EXPECT_EQ(comm.ntimeoutnum(), 4);
}

TEST_F(TimeoutTest, WithoutNetworkJobsFailAtTheFirstCheckAndTheSecondTimeOutSaysSo)
{
    // With net stat 0 the first failure comes 1 s after sending. The second time-out shows a
    // one-button notice instead of the site prompt.
    hub.setNetStat(0);
    ASSERT_TRUE(send(1, 1));
    pump(30);
    advanceSeconds(1);
    expectFailure(1, 1);
    EXPECT_EQ(menu.refreshes, 1);

    alerts.expect(1);
    ASSERT_TRUE(send(1, 2));
    pump(30);
    advanceSeconds(1);
    ASSERT_EQ(alerts.alerts().size(), 1);
    const platform::Alert alert = alerts.alerts().at(0);
    EXPECT_EQ(alert.title, QStringLiteral("提示"));
    EXPECT_EQ(alert.text, QStringLiteral("未检测到可用网络,请检查网络设置"));
    EXPECT_EQ(alert.buttons, QStringList{QStringLiteral("确定")});
    EXPECT_EQ(menu.refreshes, 2);
}

TEST_F(TimeoutTest, TimeOutWhileThePromptIsOpenOnlyDeliversItsFailureAnswer)
{
    clock.setLocalNow(at(10, 0));
    timeOutOnce();
    // Answer 0 declines the switch once the script inside has run.
    alerts.expect(0, [&] {
        ASSERT_TRUE(send(2, 8));   // X
        EXPECT_TRUE(send(3, 9));   // Y waits behind it
        pump(50);  // the alert's own event loop serves the sockets
        advanceSeconds(10);
        scheduler.runPending();
        EXPECT_TRUE(receiver(2).got.isEmpty());  // waits for the prompt to close
        EXPECT_EQ(comm.ntimeoutnum(), 2);
        EXPECT_EQ(comm.queuedCount(), 1);  // Y is still queued: the queue was not cleared
    });
    timeOutOnce();
    // Once the prompt has closed, runPending releases X's failure. The count stays at 2, so the
    // time-out under the open prompt was not counted.
    scheduler.runPending();
    expectFailure(2, 8);
    EXPECT_EQ(comm.ntimeoutnum(), 2);
    EXPECT_EQ(menu.refreshes, 2);
    // Y went out after X's time-out.
    ASSERT_TRUE(testkit::waitUntil([&] {
        for (const sim::HqRequestRecord& r : hq1->requests())
            if (r.receiver == 3)
                return true;
        return false;
    }));
    // Y reached hq1, but hq1 is silent, so it has no answer.
    EXPECT_TRUE(receiver(3).got.isEmpty());
    EXPECT_EQ(receiver(2).got.size(), 1);
}

// A listener whose accept queue is full: connects to it hang.
class FullBacklog {
public:
    // The listener never accepts. With backlog 0, four non-blocking connects fill its queue, so a
    // later connect to port() stays pending.
    FullBacklog()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener_, 0);
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        // Binding to port 0 lets the kernel pick the port, which getsockname then reads back.
        port_ = ntohs(addr.sin_port);
        for (int i = 0; i < 4; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            ::fcntl(fd, F_SETFL, O_NONBLOCK);
            ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            fillers_.push_back(fd);
        }
        ::usleep(50000);  // lets the kernel queue the fillers
    }
    ~FullBacklog()
    {
        for (int fd : fillers_)
            ::close(fd);
        ::close(listener_);
    }
    quint16 port() const { return port_; }

private:
    int listener_ = -1;
    quint16 port_ = 0;
    std::vector<int> fillers_;
};

TEST_F(TimeoutTest, HangingConnectIsAbandonedAfterSixSeconds)
{
    FullBacklog backlog;
    setSites({backlog.port()});
    ASSERT_TRUE(send(1, 3));
    pump(50);
    // While connecting, bconnflag is set and connFlag is not.
    EXPECT_TRUE(comm.bconnflag());
    EXPECT_FALSE(comm.connFlag());
    clock.advance(5999);
    EXPECT_TRUE(comm.hasSocket());
    // The pending socket is dropped at exactly 6000 ms, while bconnflag stays set.
    clock.advance(1);
    EXPECT_FALSE(comm.hasSocket());
    EXPECT_FALSE(comm.connFlag());
    EXPECT_TRUE(comm.bconnflag());
    clock.advance(2999);  // 8.999 s
    EXPECT_EQ(menu.connTips, 0);
    EXPECT_TRUE(receiver(1).got.isEmpty());
    // The tip and the failure both come at 9000 ms in total, the request's usual time-out, not at
    // the 6 s abandon.
    clock.advance(1);
    EXPECT_EQ(menu.connTips, 1);
    expectFailure(1, 3);
}

TEST_F(TimeoutTest, RefusedConnectRunsTheDisconnectionHandlingAtOnce)
{
    const testkit::RefusingLoopbackPort refusing;
    const quint16 closedPort = refusing.port();
    ASSERT_NE(closedPort, 0);
    setSites({closedPort});
    ASSERT_TRUE(send(1, 4));
    // A refused connect removes the socket at once. The tip appears within 3 s, and the request
    // still fails only at 9 s.
    ASSERT_TRUE(testkit::waitUntil([&] { return !comm.hasSocket(); }));
    EXPECT_FALSE(comm.connFlag());
    advanceSeconds(3);
    EXPECT_EQ(menu.connTips, 1);
    EXPECT_TRUE(receiver(1).got.isEmpty());
    advanceSeconds(6);
    expectFailure(1, 4);
}

TEST_F(TimeoutTest, WithoutAMarketSiteTheSendFailsAndTheTimeOutAnswers)
{
    setSites({});
    // An empty site list makes connectToServer return -1. The connecting flag is cleared before
    // the send is tried.
    EXPECT_EQ(comm.connectToServer(), -1);
    comm.setBconnflag(false);
    EXPECT_FALSE(send(1, 5));
    advanceSeconds(2);
    // The failed send is still treated as in flight, so a second request is accepted behind it.
    EXPECT_TRUE(send(2, 6));  // the first still counts as in flight
    advanceSeconds(6);
    EXPECT_TRUE(receiver(1).got.isEmpty());
    // The first request fails 9 s after it was sent. The second has only waited 7 s, so nothing
    // has reached it yet.
    advanceSeconds(1);
    expectFailure(1, 5);
    EXPECT_TRUE(receiver(2).got.isEmpty());
}

} // namespace
