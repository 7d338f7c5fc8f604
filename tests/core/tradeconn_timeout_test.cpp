/*
 * Timeout and reconnect tests for ETradeComm over tradesim on manual time. silenceFor makes the
 * simulator swallow requests of one index, so the connection's own per-second check has to make
 * the answer. expectOwn checks the sign, number, text and tip of such locally made answers. Tests
 * step time with advanceSeconds, then run the deferred reconnect with scheduler.runPending and
 * inspect the fake delegate's call counts and the connection's flags.
 */
#include "tests/core/tradeconn_support.h"

namespace tradeconntest {
namespace {

sim::FaultRule silenceFor(int requestIndex)
{
    sim::FaultRule rule;
    rule.match.requestIndex = requestIndex;
    rule.action = sim::FaultAction::silence();
    // kAlways keeps the rule for every matching request; tests below send index 9 more than once
    // and each is silenced.
    rule.times = sim::FaultRule::kAlways;
    return rule;
}

void expectOwn(const Answer& a, const char* sign, const char* number, const QString& text, bool tip)
{
    EXPECT_EQ(a.sign, QLatin1String(sign));
    EXPECT_EQ(a.number, QLatin1String(number));
    EXPECT_EQ(a.text, text);
    EXPECT_EQ(a.tip, tip);
}

using TradeConnTimeoutTest = TradeConnTest;

TEST_F(TradeConnTimeoutTest, TheLoginTimesOutAfterSixSeconds)
{
    startSim();
    server->addFault(silenceFor(1));
    connectDirect();
    send(1, i1, body("F123=123456789&FuncID=100&F1206=39&F1292=x&"));
    ASSERT_TRUE(pump(scheduler, [this] { return server->requests().size() == 1; }));
    // Six ticks give no answer and the seventh gives the timeout answer, and receiving is no
    // longer marked.
    advanceSeconds(6);
    EXPECT_TRUE(r1.answers.isEmpty());
    advanceSeconds(1);
    ASSERT_EQ(r1.answers.size(), 1);
    expectOwn(r1.answers.first(), "T", "-100", kTimeOut, true);
    EXPECT_FALSE(conn->brecvingflag);
}

class TradeConnJobTimeoutTest : public TradeConnTest, public ::testing::WithParamInterface<int> {};

TEST_P(TradeConnJobTimeoutTest, OtherRequestsTimeOutAfterTheJobTimeOut)
{
    login();
    // For each of 25, 0 and -3, no answer comes within 25 ticks and one comes on the 26th, so the
    // zero and negative settings time out the same as 25.
    conn->setNjobtimeout(GetParam());
    server->addFault(silenceFor(9));
    sendFunction(9, i1, 1114);
    ASSERT_TRUE(pump(scheduler, [this] { return server->requests().size() == 1; }));
    advanceSeconds(25);
    EXPECT_TRUE(r1.answers.isEmpty());
    advanceSeconds(1);
    ASSERT_EQ(r1.answers.size(), 1);
    expectOwn(r1.answers.first(), "T", "-100", kTimeOut, true);
}

INSTANTIATE_TEST_SUITE_P(Settings, TradeConnJobTimeoutTest, ::testing::Values(25, 0, -3));

TEST_F(TradeConnTimeoutTest, ALostNetworkTimesOutTheRequestAtTheNextTick)
{
    login();
    server->addFault(silenceFor(9));
    sendFunction(9, i1, 1114);
    advanceSeconds(3);
    // Dropping the network at second 3 times the request out on the next tick instead of after the
    // full wait.
    hub.netStat = 0;
    EXPECT_TRUE(r1.answers.isEmpty());
    advanceSeconds(1);
    ASSERT_EQ(r1.answers.size(), 1);
    expectOwn(r1.answers.first(), "T", "-100", kTimeOut, true);
}

TEST_F(TradeConnTimeoutTest, AfterATimeOutTheNextWaitingRequestIsWritten)
{
    login();
    server->addFault(silenceFor(9));
    sendFunction(9, i1, 1114);
    sendFunction(2, i2, 1122);
    ASSERT_TRUE(pump(scheduler, [this] { return server->requests().size() == 1; }));
    // After request 9 times out on tick 26, request 2, which was queued behind it, is written and
    // answered, so the simulator sees 9 then 2.
    advanceSeconds(26);
    ASSERT_TRUE(pump(scheduler, [this] { return r2.answers.size() == 1; }));
    EXPECT_EQ(seenIndexes(), (QList<int>{9, 2}));
    EXPECT_EQ(r1.answers.size(), 1);
}

TEST_F(TradeConnTimeoutTest, TwoTimeOutsInARowStartAReconnect)
{
    login();
    server->addFault(silenceFor(9));
    sendFunction(9, i1, 1114);
    advanceSeconds(26);
    sendFunction(9, i1, 1114);
    advanceSeconds(26);
    ASSERT_EQ(r1.answers.size(), 2);
    // Both silenced requests timed out, so the count is 2 and the next request is refused at once.
    EXPECT_EQ(conn->ntimeoutnum, 2);
    settle(scheduler);
    sendFunction(9, i1, 1114);
    ASSERT_EQ(r1.answers.size(), 3);
    // connected 1; relogin 0, in flight 0, logged in 1, due 0; request 9; count 0, age 0
    expectOwn(r1.answers.last(), "R", "-101", QStringLiteral("正在断线重连,请稍候重试!状态码: 1_0010_9_00"), false);
    // The refusal only schedules the reconnect; AsyncReconnect runs when the scheduler runs
    // pending calls.
    EXPECT_EQ(recon.asyncCalls, 0);
    scheduler.runPending();
    EXPECT_EQ(recon.asyncCalls, 1);
    EXPECT_TRUE(conn->breloginflag);
    EXPECT_TRUE(conn->btipreloginflag);
}

TEST_F(TradeConnTimeoutTest, ALinkIsStaleAfterMoreThan89SecondsWithoutAnAnswer)
{
    login();
    // After 89 idle seconds the link still counts as live, and the request is written and
    // answered.
    advanceSeconds(89);
    sendFunction(2, i1, 1122);
    ASSERT_TRUE(pump(scheduler, [this] { return r1.answers.size() == 1; }));
    EXPECT_TRUE(r1.answers.first().success);
    EXPECT_EQ(recon.asyncCalls, 0);

    // 90 more seconds after that answer make the link stale. The heartbeat (index 0) starts the
    // reconnect without an answer or a tip, and the simulator still holds only the one earlier
    // request.
    advanceSeconds(90);
    sendFunction(0, 0, 0);  // the heartbeat starts the reconnect and gets nothing
    EXPECT_EQ(r1.answers.size(), 1);
    EXPECT_FALSE(conn->btipreloginflag);
    scheduler.runPending();
    EXPECT_EQ(recon.asyncCalls, 1);
    EXPECT_EQ(server->requests().size(), 1);
}

TEST_F(TradeConnTimeoutTest, AStaleRequestIsRefusedAndStartsTheReconnect)
{
    login();
    // 90 idle seconds straight after login are already enough to refuse request 2 with R and -101.
    advanceSeconds(90);
    sendFunction(2, i1, 1122);
    ASSERT_EQ(r1.answers.size(), 1);
    expectOwn(r1.answers.first(), "R", "-101", QStringLiteral("正在断线重连,请稍候重试!状态码: 1_0010_2_00"), false);
    scheduler.runPending();
    EXPECT_EQ(recon.asyncCalls, 1);
    EXPECT_TRUE(conn->breloginflag);
}

TEST_F(TradeConnTimeoutTest, AReconnectFailsTheRequestInFlightAndEveryWaitingOne)
{
    login();
    server->addFault(silenceFor(9));
    sendFunction(9, i1, 1114);
    sendFunction(2, i1, 1122);
    sendFunction(3, i2, 908);
    ASSERT_TRUE(pump(scheduler, [this] { return server->requests().size() == 1; }));
    // The reconnect fails the silenced request in flight and both queued ones with kTimeOut and no
    // tip, empties the queue and calls AsyncReconnect once.
    EXPECT_TRUE(conn->reconnectNow());
    ASSERT_EQ(r1.answers.size(), 2);
    ASSERT_EQ(r2.answers.size(), 1);
    for (const Answer& a : r1.answers + r2.answers)
        expectOwn(a, "T", "-100", kTimeOut, false);
    EXPECT_EQ(conn->queuedCount(), 0);
    EXPECT_FALSE(conn->brecvingflag);
    EXPECT_EQ(recon.asyncCalls, 1);

    // A second call while one reconnect is running still returns true but does not call
    // AsyncReconnect again.
    EXPECT_TRUE(conn->reconnectNow());  // one at a time
    EXPECT_EQ(recon.asyncCalls, 1);
    EXPECT_EQ(r1.answers.size(), 2);
}

TEST_F(TradeConnTimeoutTest, AReconnectLeavesWaitingRequestsWhenNothingIsInFlight)
{
    login();
    server->addFault(silenceFor(9));
    sendFunction(9, i1, 1114);
    sendFunction(2, i2, 1122);
    ASSERT_TRUE(pump(scheduler, [this] { return server->requests().size() == 1; }));
    hub.netStat = 0;
    // Only the in-flight request is answered here; request 2 stays queued while the network is
    // down.
    advanceSeconds(1);  // the request in flight times out; nothing more is written offline
    ASSERT_EQ(r1.answers.size(), 1);
    EXPECT_EQ(conn->queuedCount(), 1);
    hub.netStat = 1;
    // With nothing in flight, the reconnect leaves the queued request alone and unanswered.
    EXPECT_TRUE(conn->reconnectNow());
    EXPECT_EQ(conn->queuedCount(), 1);
    EXPECT_TRUE(r2.answers.isEmpty());
}

class TradeConnPendingTest : public TradeConnTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TradeConnPendingTest, ALockedScreenOrARefusedWalkLeavesTheReloginDue)
{
    login();
    // true models a locked screen and false models a delegate that refuses the reconnect. In both
    // cases reconnectNow fails, stops once and leaves the relogin due.
    if (GetParam())
        hub.locked = true;
    else
        recon.accept = false;
    EXPECT_FALSE(conn->reconnectNow());
    EXPECT_EQ(recon.asyncCalls, GetParam() ? 0 : 1);
    EXPECT_EQ(recon.stopCalls, 1);
    EXPECT_TRUE(conn->bneedreloginflag);
    EXPECT_FALSE(conn->breloginflag);

    hub.locked = false;
    recon.accept = true;
    sendFunction(2, i1, 1122);
    ASSERT_EQ(r1.answers.size(), 1);
    EXPECT_EQ(r1.answers.first().sign, u"R");
    EXPECT_EQ(r1.answers.first().number, u"-101");
    scheduler.runPending();
    EXPECT_TRUE(conn->breloginflag);
    // The due relogin runs on the next request. The locked case made no call before, so it ends at
    // 1; the refused case ends at 2.
    EXPECT_EQ(recon.asyncCalls, GetParam() ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(Causes, TradeConnPendingTest, ::testing::Bool());

TEST_F(TradeConnTimeoutTest, AClosedSocketStartsAReconnectOnlyWhileLoggedIn)
{
    startSim();
    sim::FaultRule close;
    // The simulator closes the socket before handling each request.
    close.action = sim::FaultAction::disconnectBefore();
    close.times = sim::FaultRule::kAlways;
    server->addFault(close);
    connectDirect();
    send(1, i1, body("F123=123456789&FuncID=100&F1206=39&F1292=x&"));
    ASSERT_TRUE(pump(scheduler, [this] { return !conn->m_bconokflag; }));
    settle(scheduler);
    // While not logged in, a closed socket starts no reconnect. The seven ticks then let the
    // unanswered login time out.
    EXPECT_EQ(recon.asyncCalls, 0);
    advanceSeconds(7);  // the login times out

    connectDirect();
    conn->tradeLoginFlag = true;
    sendFunction(2, i1, 1122);
    ASSERT_TRUE(pump(scheduler, [this] { return !conn->m_bconokflag; }));
    // Once logged in, the same close does start a reconnect.
    EXPECT_TRUE(pump(scheduler, [this] { return recon.asyncCalls == 1; }));
}

} // namespace
} // namespace tradeconntest
