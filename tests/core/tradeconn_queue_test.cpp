/*
 * Drives the trade connection's request queue against the simulator. In TradeConnQueueTest the
 * answers are held, so request 6 stays in flight after SetUp and later sends wait in the queue.
 * releaseAll then lets each held answer go in turn, and seenIndexes gives the order in which
 * requests reached the server. queuedCount includes the request in flight. Other tests check which
 * states refuse a request at once with the connection's own answer, that a login passes while not
 * logged in, and when connect shows alerts.
 */
#include "tests/core/tradeconn_support.h"

namespace tradeconntest {
namespace {

sim::FaultRule holdAll()
{
    sim::FaultRule rule;
    // With no request index set and kAlways, every answer is held until releaseHeld.
    rule.action = sim::FaultAction::hold();
    rule.times = sim::FaultRule::kAlways;
    return rule;
}

class TradeConnQueueTest : public TradeConnTest {
protected:
    void SetUp() override
    {
        login();
        server->addFault(holdAll());
        sendFunction(6, i1, 1114);  // X
        ASSERT_TRUE(pump(scheduler, [this] { return server->requests().size() == 1; }));
    }
    void releaseAll(int expectedRequests)
    {
        // Only one request is in flight at a time, so each release lets the next queued one out.
        // Waiting for i + 1 requests before each release keeps the two in step.
        for (int i = 0; i < expectedRequests; ++i) {
            ASSERT_TRUE(pump(scheduler, [&] { return server->requests().size() == i + 1; })) << i;
            server->releaseHeld();
        }
        settle(scheduler);
    }
};

TEST_F(TradeConnQueueTest, TheNewestWaitingRequestGoesNext)
{
    sendFunction(2, i1, 1122);  // A
    sendFunction(3, i1, 908);   // B
    releaseAll(3);
    // Newest waiting first: B (3) goes before A (2).
    EXPECT_EQ(seenIndexes(), (QList<int>{6, 3, 2}));
    EXPECT_EQ(r1.answers.size(), 3);
}

TEST_F(TradeConnQueueTest, APageRequestReplacesTheWaitingPagesOfItsOwnReceiverSilently)
{
    sendFunction(1006, i1, 1114);
    sendFunction(9, i1, 1114);
    sendFunction(1010, i1, 1114);
    // Three: 6 in flight, then 9, then 1010, which replaced 1006 without an answer because both
    // belong to r1.
    EXPECT_EQ(conn->queuedCount(), 3);
    EXPECT_TRUE(r1.answers.isEmpty());
    releaseAll(3);
    // 1010 is newer than 9, so it leaves first.
    EXPECT_EQ(seenIndexes(), (QList<int>{6, 1010, 9}));
}

TEST_F(TradeConnQueueTest, APageRequestOfAnotherReceiverAnswersTheReplacedOne)
{
    sendFunction(1006, i1, 1114);
    sendFunction(9, i1, 1114);
    sendFunction(1010, i2, 1114);
    // Replacing another receiver's request answers the replaced one with a time-out, not silently.
    ASSERT_EQ(r1.answers.size(), 1);
    const Answer& a = r1.answers.first();
    EXPECT_EQ(a.reqIndex, 1006);
    EXPECT_EQ(a.sign, u"T");
    EXPECT_EQ(a.number, u"-100");
    EXPECT_EQ(a.text, kTimeOut);
    EXPECT_FALSE(a.tip);
    releaseAll(3);
    EXPECT_EQ(seenIndexes(), (QList<int>{6, 1010, 9}));
}

TEST_F(TradeConnQueueTest, HeartbeatsAndHandshakesWhileBusyAreDropped)
{
    sendFunction(0, 0, 0);
    send(98, i1, {});
    // Only X remains: neither the heartbeat nor the handshake was queued.
    EXPECT_EQ(conn->queuedCount(), 1);
    releaseAll(1);
    EXPECT_EQ(seenIndexes(), (QList<int>{6}));
    EXPECT_EQ(r1.answers.size(), 1);
}

// A caller learns from the result that no answer will come.
TEST_F(TradeConnQueueTest, OnlyARequestDroppedUnansweredReportsFalse)
{
    EXPECT_FALSE(sendFunction(0, 0, 0));
    EXPECT_FALSE(send(98, i1, {}));
    EXPECT_FALSE(send(99, i1, body("skey=A&")));
    EXPECT_TRUE(sendFunction(2, i1, 1122));
    EXPECT_TRUE(r1.answers.isEmpty());
    hub.netStat = 0;
    // With the network down, the heartbeat still returns false, while function 3 returns true
    // because it is refused at once with an answer of -102.
    EXPECT_FALSE(sendFunction(0, 0, 0));
    EXPECT_TRUE(sendFunction(3, i1, 908));
    ASSERT_EQ(r1.answers.size(), 1);
    EXPECT_EQ(r1.answers[0].number, u"-102");
}

TEST_F(TradeConnQueueTest, LogoutAnswersEveryQueuedRequestAndLaterBytesReachNobody)
{
    sendFunction(2, i1, 1122);
    sendFunction(3, i2, 908);
    conn->logout();
    // Logout answers the request in flight as well as the ones waiting.
    ASSERT_EQ(r1.answers.size(), 2);  // X and A
    ASSERT_EQ(r2.answers.size(), 1);
    for (const Answer& a : r1.answers + r2.answers) {
        EXPECT_EQ(a.sign, u"R");
        EXPECT_EQ(a.number, u"-102");
        EXPECT_EQ(a.text, QStringLiteral("已经退出了交易系统"));
        EXPECT_FALSE(a.tip);
    }
    EXPECT_EQ(conn->queuedCount(), 0);
    // X's held answer, released now, finds no one waiting, so r1 keeps its two answers.
    server->releaseHeld();
    settle(scheduler, 300);
    EXPECT_EQ(r1.answers.size(), 2);
}

struct Refusal {
    const char* name;
    // Puts conn or hub into the state under test before any request is sent.
    std::function<void(TradeConnTest&, ETradeComm&, FakeHub&)> state;
    const char* sign;
    const char* number;
    QString text;
    bool tip;
};

class TradeConnRefusalTest : public TradeConnTest, public ::testing::WithParamInterface<int> {};

const QList<Refusal>& refusals()
{
    // Built on first call and shared by every instance. Its four rows must match Range(0, 4)
    // below. tip is off after an explicit logout and while a relogin runs.
    static const QList<Refusal> table = {
        {"not logged in", [](TradeConnTest&, ETradeComm&, FakeHub&) {}, "R", "-103",
         QStringLiteral("您还没有登录交易系统,请登录后再操作!"), true},
        {"after logout", [](TradeConnTest&, ETradeComm& c, FakeHub&) { c.logout(); }, "R", "-102",
         QStringLiteral("已经退出了交易系统"), false},
        {"network down", [](TradeConnTest&, ETradeComm& c, FakeHub& h) { h.netStat = 0; c.tradeLoginFlag = true; },
         "R", "-102", QStringLiteral("网络已断开,请检查网络环境!"), true},
        {"network down, relogin running",
         [](TradeConnTest&, ETradeComm& c, FakeHub& h) {
             h.netStat = 0;
             c.tradeLoginFlag = true;
             c.breloginflag = true;
         },
         "R", "-102", QStringLiteral("网络已断开,请检查网络环境!"), false},
    };
    return table;
}

TEST_P(TradeConnRefusalTest, RefusesWithItsOwnAnswerAndDropsTheHeartbeat)
{
    const Refusal& row = refusals().at(GetParam());
    SCOPED_TRACE(row.name);
    connectDirect();
    row.state(*this, *conn, hub);
    // In every refusing state the heartbeat is dropped without an answer.
    sendFunction(0, 0, 0);
    EXPECT_TRUE(r1.answers.isEmpty());
    sendFunction(2, i1, 1122);
    ASSERT_EQ(r1.answers.size(), 1);
    const Answer& a = r1.answers.first();
    EXPECT_EQ(a.reqIndex, 2);
    EXPECT_EQ(a.sign, QLatin1String(row.sign));
    EXPECT_EQ(a.number, QLatin1String(row.number));
    EXPECT_EQ(a.text, row.text);
    EXPECT_EQ(a.tip, row.tip);
    EXPECT_TRUE(a.own);
    settle(scheduler);
    // A refused request reaches neither the simulator nor the queue.
    EXPECT_TRUE(server->requests().isEmpty());
    EXPECT_EQ(conn->queuedCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(States, TradeConnRefusalTest, ::testing::Range(0, 4));

TEST_F(TradeConnTest, ALoginIsLetThroughWhileNotLoggedIn)
{
    connectDirect();
    // Index 1, the login, goes out even though function 2 is refused in this state.
    send(1, i1, body("F123=123456789&FuncID=100&F1206=39&F1292=x&"));
    ASSERT_TRUE(pump(scheduler, [this] { return r1.answers.size() == 1; }));
    EXPECT_TRUE(r1.answers.first().success);
    ASSERT_EQ(server->requests().size(), 1);
    EXPECT_EQ(server->requests().first().function, 100);
}

TEST_F(TradeConnTest, ConnectShowsItsAlertsOnlyWhenAsked)
{
    hub.netStat = 0;
    // Returns -1 with the network down, and again with no site. An alert appears only when the
    // first argument is true, and alerts.expect is armed before each such call.
    EXPECT_EQ(conn->connect(false, true), -1);
    EXPECT_TRUE(alerts.alerts().isEmpty());
    alerts.expect(1);
    EXPECT_EQ(conn->connect(true, true), -1);
    hub.netStat = 1;
    hub.site.reset();
    EXPECT_EQ(conn->connect(false, true), -1);
    alerts.expect(1);
    EXPECT_EQ(conn->connect(true, true), -1);
    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.alerts()[0].text, QStringLiteral("连接交易主站失败,请检查网络环境!"));
    EXPECT_EQ(alerts.alerts()[1].text, QStringLiteral("没有可用的交易中心,请检查交易中心设置!"));
    for (const platform::Alert& a : alerts.alerts()) {
        EXPECT_EQ(a.title, QStringLiteral("提示"));
        EXPECT_EQ(a.buttons, QStringList{QStringLiteral("确定")});
    }
}

} // namespace
} // namespace tradeconntest
