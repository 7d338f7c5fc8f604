/*
 * Drives NSReconnObject, the trade relogin controller, against tradesim on a manual scheduler.
 * After a lost or stale link the controller tries the saved site twice. Each try is a function-100
 * request carrying the token field F1248, timed out after six seconds. It then offers the other
 * sites one by one through a three-button prompt, and when the walk gives up the relogin is left
 * pending. Fault rules on the simulated server silence, hold, refuse or re-address answers, and a
 * holding proxy covers HTTP tunnels. The last tests call StartLogin directly, as the handshake
 * would.
 */
#include "Classes/hub/NSReconnObject.h"
#include "Classes/hub/NuvT2EEEx.h"
#include "Classes/hub/showBodyDelegate.h"
#include "Classes/net/SystemMenuDelegate.h"
#include "tests/core/holding_proxy.h"
#include "tests/core/hq_support.h"
#include "tests/core/hub_support.h"
#include "tests/core/hub_test_seam.h"
#include "tests/core/query_support.h"
#include "tests/core/tradeconn_support.h"

#include <QCoreApplication>

namespace {

using sim::FaultAction;
using sim::FaultRule;
using tradeconntest::pump;
using tradeconntest::settle;

// Counts logoutTrade calls, which choosing quit trading at the prompt makes.
class RecordingApp : public showBodyDelegate {
public:
    void logoutTrade() override { ++logouts; }
    int logouts = 0;
};

// Records the system functions the controller asks the main view for; an F refusal asks for
// function 1.
class RecordingMainView : public SystemMenuDelegate {
public:
    void showSystemFunc(int funcId) override { calls.append(funcId); }
    QList<int> calls;
};

// %1 is the site name and %2 its port; the tests fill them for S0 and S1.
const QString kPrompt = QStringLiteral("连接交易服务器失败,是否连接下一个交易服务器:%1(127.0.0.1:%2)?");

// Three trade sites "S0", "S1", "S2" on tradesim, the saved one S2, logged in
// there; the controller, main view and application delegate in place.
class Relogin : public tradeconntest::TradeHubTest {
protected:
    Relogin()
    {
        // Network marked up; ReloginWithoutNetwork later sets 0 to stop a walk.
        hub->setNetStat(1);
        // Both delegates must be set before any walk: quitting calls logoutTrade on app and an F
        // refusal calls showSystemFunc on mainView.
        controller = std::make_unique<NSReconnObject>(hub.get());
        controller->systemDelegate = &mainView;
        controller->showDelegate = &app;
    }
    ~Relogin() override { controller.reset(); }

    // Each site listens on its own free port, since 0 asks for any. nlastindex = count - 1 makes
    // the last site the saved one, so a walk over three sites starts at S2. The final
    // EncryptReloginSession stores tradesim's current token, so the relogins it receives carry a
    // token it accepts.
    void startSites(int count = 3)
    {
        server = std::make_unique<sim::TradeSimServer>();
        ASSERT_TRUE(server->listen(QList<quint16>(count, 0)));
        QList<state::TradeSite> sites;
        for (int i = 0; i < count; ++i) {
            state::TradeSite site;
            site.sname = QStringLiteral("S%1").arg(i);
            site.ip = QStringLiteral("127.0.0.1");
            site.nport = server->port(i);
            sites.append(site);
        }
        hub->clientinfos()->localjysites.tradesites = sites;
        hub->clientinfos()->localjysites.nlastindex = count - 1;
        ASSERT_EQ(trade.connect(false, true), 1);
        ASSERT_TRUE(pump(scheduler, [this] { return trade.m_bconokflag; }));
        login();
        hub->EncryptReloginSession(server->functions().session().token);
    }

    // Relogin requests each site has seen.
    int relogins(int site) const
    {
        // A relogin is a function-100 request that has F1248; the bool adds 1 or 0.
        int n = 0;
        for (const sim::TradeSimRequest& r : server->requests())
            n += r.site == site && r.function == 100 && r.has("F1248");
        return n;
    }

    void silence(std::optional<int> site = std::nullopt)
    {
        // kAlways keeps the rule for every matching request; with no site it matches all sites.
        FaultRule rule;
        rule.match.function = 100;
        rule.match.site = site;
        rule.action = FaultAction::silence();
        rule.times = FaultRule::kAlways;
        server->addFault(rule);
    }

    void answerRelogin(const QString& text)
    {
        // Function-100 answers, relogins included, become this text, for instance an F or W
        // refusal.
        FaultRule rule;
        rule.match.function = 100;
        rule.action = FaultAction::errorAnswer(text);
        server->addFault(rule);
    }

    // A lost connection while logged in: tradesim drops the link at the next
    // heartbeat. The walk's first step comes half a second later.
    void loseConnection(bool takeFirstStep = true)
    {
        FaultRule rule;
        rule.match.function = 0;
        rule.action = FaultAction::disconnectBefore();
        server->addFault(rule);
        ASSERT_TRUE(hub->sendTradeQueryData(0, 0, hub->inputSave().sessionID));
        // The controller sets m_breconning when the link drops; only after kFirstStepMs does it
        // write anything.
        ASSERT_TRUE(pump(scheduler, [this] { return controller->m_breconning; }));
        if (takeFirstStep)
            scheduler.advance(NSReconnObject::kFirstStepMs);
    }

    // The token of tradesim's last answer at a site.
    QString lastToken(int site) const
    {
        // Later answers overwrite earlier ones; empty when the site never answered.
        QString token;
        for (const sim::TradeSimAnswerRecord& a : server->answers())
            if (a.site == site)
                token = querytest::answerOf(a.text).getFieldData(0, 1248);
        return token;
    }

    void useProxy(quint16 port)
    {
        state::HttpProxyInfo proxy;
        proxy.beUsedFlag = true;
        proxy.httpProxyAddress = QStringLiteral("127.0.0.1");
        proxy.httpProxyPort = QString::number(port);
        hub->clientinfos()->httpProxyInfo = proxy;
    }

    // Loses the link and turns the proxy on before the controller's first step.
    void loseConnectionThenUseProxy(quint16 proxyPort)
    {
        // No relogin has been written yet, so the proxy set now is used for the first relogin
        // connection.
        loseConnection(false);
        useProxy(proxyPort);
        scheduler.advance(NSReconnObject::kFirstStepMs);
    }

    // Whole seconds of manual time, pumping socket I/O after each.
    void advance(int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            scheduler.advance(1000);
            settle(scheduler, 20);
        }
    }

    // Runs the walk until the relogin at a site has been written n times in all.
    void waitRelogins(int site, int n)
    {
        // n counts relogins at the site over the whole test, not since the last call.
        ASSERT_TRUE(pump(scheduler, [&] { return relogins(site) >= n; }))
            << "site " << site << " relogins " << relogins(site);
    }

    // Every site silent and the link lost: the saved site (the last) gets
    // both its relogins; the next time-out moves the walk on.
    void tryTheSilentSavedSiteTwice()
    {
        // advance(7) passes the six-second relogin time-out, so the saved site's first try fails
        // and its second is written.
        startSites();
        silence();
        loseConnection();
        waitRelogins(2, 1);
        advance(7);
        waitRelogins(2, 2);
    }

    // A request that expects an answer, written straight to the connection.
    void sendType9()
    {
        // Request index 9 and receiver i1 go in the header, with a function-202 body; the packet
        // goes straight to the connection, not through the hub.
        const QByteArray packet = makeRequestPacket(hub->inputSave().sessionID, makedword(9, uint16_t(i1)),
                                                    QByteArray("FuncID=202&"), trade.bodyKey());
        trade.AsyncSendData(packet, int32_t(packet.size()), i1, 9);
    }

    // The state a walk leaves when it gives up: a relogin still needed, none in flight and no walk
    // running.
    bool pending() const { return trade.bneedreloginflag && !trade.breloginflag && !controller->m_breconning; }

    RecordingApp app;
    RecordingMainView mainView;
    std::unique_ptr<NSReconnObject> controller;
};

TEST_F(Relogin, SilentSitesWalkWithPrompts)
{
    tryTheSilentSavedSiteTwice();
    EXPECT_EQ(relogins(0), 0);
    // expect(1) answers the next prompt yes, and the relogin at S0 follows. The walk runs S2, S2,
    // S0, S1 and stops; the saved site is not offered again.
    alerts.expect(1);
    advance(7);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts()[0].title, QStringLiteral("连接确认"));
    EXPECT_EQ(alerts.alerts()[0].text, kPrompt.arg(QStringLiteral("S0")).arg(server->port(0)));
    EXPECT_EQ(alerts.alerts()[0].buttons,
              QStringList({QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("退出交易")}));
    waitRelogins(0, 1);
    alerts.expect(1);
    advance(7);
    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.alerts()[1].text, kPrompt.arg(QStringLiteral("S1")).arg(server->port(1)));
    EXPECT_EQ(relogins(0), 1);
    waitRelogins(1, 1);
    advance(7);
    settle(scheduler);
    // After S1 times out no third prompt comes, and the relogin is pending.
    EXPECT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(relogins(1), 1);
    EXPECT_EQ(relogins(2), 2);
    EXPECT_TRUE(pending());
    // Every relogin carries request index 1, no session and the controller's windindex as
    // receiver.
    for (const sim::TradeSimRequest& r : server->requests()) {
        if (r.function != 100 || !r.has("F1248"))
            continue;
        EXPECT_EQ(r.requestIndex, 1);
        EXPECT_EQ(r.sessionId, 0u);
        EXPECT_EQ(r.receiverIndex, uint16_t(controller->windindex));
    }
}

TEST_F(Relogin, NoAtThePromptLeavesTheReloginPending)
{
    tryTheSilentSavedSiteTwice();
    // 0 answers no: nothing goes to S0, no logout happens and the relogin stays pending.
    alerts.expect(0);
    advance(7);
    settle(scheduler);
    EXPECT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(relogins(0), 0);
    EXPECT_TRUE(pending());
    EXPECT_EQ(app.logouts, 0);
}

TEST_F(Relogin, QuitTradingAtThePromptLogsOut)
{
    tryTheSilentSavedSiteTwice();
    // -1 chooses quit trading: logoutTrade is called once and the walk ends.
    alerts.expect(-1);
    advance(7);
    settle(scheduler);
    EXPECT_EQ(app.logouts, 1);
    EXPECT_FALSE(controller->m_breconning);
    EXPECT_EQ(relogins(0), 0);
}

TEST_F(Relogin, OneSiteNeverPrompts)
{
    // With one site the two tries there are the whole walk.
    startSites(1);
    silence();
    loseConnection();
    waitRelogins(0, 1);
    advance(7);
    waitRelogins(0, 2);
    advance(7);
    settle(scheduler);
    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_TRUE(pending());
}

// The network goes after this many relogins were written.
class ReloginWithoutNetwork : public Relogin, public ::testing::WithParamInterface<int> {};

TEST_P(ReloginWithoutNetwork, EndsPendingWithoutPrompt)
{
    // 0: the network goes before the first step; 1: after the first relogin; 2: after both. In
    // each case the walk stops with no prompt and writes no further relogin.
    const int written = GetParam();
    startSites();
    silence();
    loseConnection(written > 0);
    if (written > 0)
        waitRelogins(2, 1);
    if (written > 1) {
        advance(7);
        waitRelogins(2, 2);
    }
    hub->setNetStat(0);
    if (written == 0)
        scheduler.advance(NSReconnObject::kFirstStepMs);
    advance(1);
    settle(scheduler);
    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_TRUE(pending());
    EXPECT_EQ(relogins(0) + relogins(1) + relogins(2), written);
}

INSTANTIATE_TEST_SUITE_P(Steps, ReloginWithoutNetwork, ::testing::Values(0, 1, 2));

TEST_F(Relogin, SuccessAtTheNextSite)
{
    startSites();
    const QString oldToken = hub->GetReloginSessionString();
    // Only S2 is silent, so the relogin at S0 is answered.
    silence(2);
    loseConnection();
    waitRelogins(2, 1);
    advance(7);
    waitRelogins(2, 2);
    // tradesim still handles the relogins it keeps silent and issues a new
    // token for each; a server that never got them would not.
    alerts.expect(1, [this] { hub->EncryptReloginSession(server->functions().session().token); });
    advance(7);
    waitRelogins(0, 1);
    ASSERT_TRUE(pump(scheduler, [this] { return !trade.breloginflag; }));
    // The token from S0's last answer replaces the one held before the drop.
    const QString token = lastToken(0);
    EXPECT_NE(token, oldToken);
    EXPECT_FALSE(token.isEmpty());
    EXPECT_EQ(hub->GetReloginSessionString(), token);
    EXPECT_EQ(hub->inputSave().sessionID, server->functions().session().current);
    EXPECT_TRUE(hub->tradeLoginFlag());
    EXPECT_TRUE(trade.tradeLoginFlag);
    EXPECT_FALSE(trade.bneedreloginflag);
    EXPECT_FALSE(controller->m_breconning);
    // Started by a lost connection: nothing to announce.
    EXPECT_EQ(alerts.alerts().size(), 1);
    // The site that succeeded becomes the saved one: nlastindex in the cache file is now 0.
    EXPECT_EQ(hubtest::plistValue(hub->clientinfos()->caches->localjysitecachefile(),
                                  {QStringLiteral("ClientTradeSiteInfo"), QStringLiteral("TradeSiteInfonlastindex")}),
              QStringLiteral("0"));
}

class ReloginRefusedWithF : public Relogin, public ::testing::WithParamInterface<const char*> {};

// Both F answers, number -1 and 423, end the walk at once. Function 1 is asked of the main view,
// the relogin is no longer pending and only one relogin was written.
TEST_P(ReloginRefusedWithF, SwitchesUserAndStartsNoSecondWalk)
{
    startSites();
    answerRelogin(QString::fromUtf8(GetParam()));
    loseConnection();
    waitRelogins(2, 1);
    ASSERT_TRUE(pump(scheduler, [this] { return !mainView.calls.isEmpty(); }));
    advance(2);
    EXPECT_EQ(mainView.calls, QList<int>{1});
    EXPECT_FALSE(controller->m_breconning);
    EXPECT_FALSE(trade.breloginflag);
    EXPECT_FALSE(trade.bneedreloginflag);
    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_EQ(relogins(2) + relogins(0) + relogins(1), 1);

    // The login screen logs in again; that session gets its own walk.
    server->clearFaults();
    r1.answers.clear();
    ASSERT_TRUE(hub->sendTradeQueryData(1, i1, 0));
    ASSERT_TRUE(pump(scheduler, [this] { return !r1.answers.isEmpty(); }));
    EXPECT_EQ(r1.answers.last().reqIndex, 1);
    EXPECT_TRUE(r1.answers.last().success) << r1.answers.last().text.toStdString();
    hub->SetSessionID(r1.answers.last().session);
    EGetDataTestSeam::tradeLoginFlag(*hub) = true;
    trade.tradeLoginFlag = true;
    loseConnection();
    EXPECT_TRUE(controller->m_breconning);
}

INSTANTIATE_TEST_SUITE_P(Answers, ReloginRefusedWithF,
                         ::testing::Values("F|-1|请重新登录|", "F|423|SESSION无效|"));

TEST_F(Relogin, RequestWhileTheReloginIsOutIsRefused)
{
    startSites();
    silence();
    loseConnection();
    waitRelogins(2, 1);
    advance(2);
    // Sent while the relogin at S2 is in flight; it is answered with sign R and number -101,
    // marked as a tip.
    sendType9();
    ASSERT_TRUE(pump(scheduler, [this] { return !r1.answers.isEmpty(); }));
    const tradeconntest::Answer& a = r1.answers.last();
    EXPECT_EQ(a.reqIndex, 9);
    EXPECT_EQ(a.sign, QStringLiteral("R"));
    EXPECT_EQ(a.number, QStringLiteral("-101"));
    // "%i_%i%i%i%i_%i_%i%li": connected 1; relogin 1, in flight 1, logged in 1,
    // due 0; request 9; count 0; 2 s since the connect. 6 - 2 s are left.
    EXPECT_EQ(a.text, QStringLiteral("正在等待交易服务器登录应答,请稍候重试!\r\r状态码: 1_1110_9_02\r4秒后登录超时"));
    EXPECT_TRUE(a.tip);
}

struct StaleLinkCase {
    const char* name;
    bool requestStartsIt;        // else a heartbeat does
    const char* reloginAnswer;   // nullptr: tradesim's own success
    const char* announcement;    // nullptr: none
};

class ReloginAfterAStaleLink : public Relogin, public ::testing::WithParamInterface<StaleLinkCase> {};

TEST_P(ReloginAfterAStaleLink, AnnouncesTheOutcomeOnlyToARequest)
{
    // After 90 s of silence the link is stale. A request then starts the relogin and is itself
    // answered -101, and only then is the outcome announced with one OK button. A
    // heartbeat-started relogin announces nothing. btipreloginflag always ends cleared, and a busy
    // W answer leaves the relogin pending.
    const StaleLinkCase& c = GetParam();
    startSites(1);
    if (c.reloginAnswer)
        answerRelogin(QString::fromUtf8(c.reloginAnswer));
    // Nothing heard for 90 s: the next request finds the link stale.
    advance(90);
    EXPECT_FALSE(controller->m_breconning);
    if (c.requestStartsIt)
        sendType9();
    else // The heartbeat starts the relogin and goes unwritten and unanswered.
        EXPECT_FALSE(hub->sendTradeQueryData(0, 0, hub->inputSave().sessionID));
    ASSERT_TRUE(pump(scheduler, [this] { return controller->m_breconning; }));
    // expect(1) answers the announcement when one is due.
    if (c.announcement)
        alerts.expect(1);
    scheduler.advance(NSReconnObject::kFirstStepMs);
    waitRelogins(0, 1);
    ASSERT_TRUE(pump(scheduler, [this] { return !controller->m_breconning; }));
    settle(scheduler);
    if (c.announcement) {
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_EQ(alerts.alerts()[0].text, QString::fromUtf8(c.announcement));
        EXPECT_EQ(alerts.alerts()[0].title, QStringLiteral("提示"));
        EXPECT_EQ(alerts.alerts()[0].buttons, QStringList{QStringLiteral("确定")});
    } else {
        EXPECT_TRUE(alerts.alerts().isEmpty());
    }
    EXPECT_FALSE(trade.btipreloginflag);
    if (c.reloginAnswer) {
        EXPECT_TRUE(pending());
    } else {
        EXPECT_FALSE(trade.bneedreloginflag);
        EXPECT_FALSE(trade.breloginflag);
        EXPECT_EQ(hub->GetReloginSessionString(), lastToken(0));
    }
    if (c.requestStartsIt) {
        ASSERT_FALSE(r1.answers.isEmpty());
        EXPECT_EQ(r1.answers.first().reqIndex, 9);
        EXPECT_EQ(r1.answers.first().number, QStringLiteral("-101"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReloginAfterAStaleLink,
    ::testing::Values(StaleLinkCase{"RequestSuccess", true, nullptr, "交易断线重连成功,请继续操作！"},
                      StaleLinkCase{"RequestBusy", true, "W|-2|系统忙|", "交易断线重连后登录失败!"},
                      StaleLinkCase{"HeartbeatSuccess", false, nullptr, nullptr},
                      StaleLinkCase{"HeartbeatBusy", false, "W|-2|系统忙|", nullptr}),
    [](const ::testing::TestParamInfo<StaleLinkCase>& info) { return std::string(info.param.name); });

TEST_F(Relogin, ThroughAProxyTheReloginWaitsForTheTunnel)
{
    startSites();
    // The proxy holds the tunnel: until release it receives only the connectText request for S2's
    // port, and no relogin reaches tradesim.
    tradeconntest::HoldingProxy proxy;
    loseConnectionThenUseProxy(proxy.port());
    const QByteArray request = hqcore::connectText(server->port(2));
    ASSERT_TRUE(pump(scheduler, [&] { return proxy.received(0).size() >= request.size(); }));
    settle(scheduler);
    EXPECT_EQ(proxy.received(0), request);

    // Once released, the relogin travels through the tunnel as a POST after the tunnel request and
    // succeeds with S2's token; nothing is announced because a drop started it.
    proxy.release();
    waitRelogins(2, 1);
    ASSERT_TRUE(pump(scheduler, [this] { return !controller->m_breconning; }));
    EXPECT_TRUE(proxy.received(0).mid(request.size()).startsWith("POST "));
    EXPECT_TRUE(trade.isHttpProxyConn);
    EXPECT_FALSE(trade.breloginflag);
    EXPECT_FALSE(trade.bneedreloginflag);
    EXPECT_EQ(hub->GetReloginSessionString(), lastToken(2));
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

TEST_F(Relogin, ASilentProxyTimesTheReloginOutAndTheWalkGoesOn)
{
    startSites();
    tradeconntest::HoldingProxy proxy;
    // This proxy never releases, so every tunnel stays waiting.
    loseConnectionThenUseProxy(proxy.port());
    ASSERT_TRUE(pump(scheduler, [&] { return proxy.received(0).endsWith("\r\n\r\n"); }));
    advance(6);
    // Six seconds in, the single proxy connection is still waiting.
    EXPECT_EQ(proxy.connections(), 1);
    // The time-out answers the controller, which retries at the same site.
    advance(1);
    const QByteArray request = hqcore::connectText(server->port(2));
    ASSERT_TRUE(pump(scheduler, [&] { return proxy.received(1) == request; }));
    // Answers no to the S0 prompt that follows the second failed try.
    alerts.expect(0);
    advance(7);
    settle(scheduler);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts()[0].text, kPrompt.arg(QStringLiteral("S0")).arg(server->port(0)));
    EXPECT_TRUE(pending());
    // Both tries at S2 sent the same tunnel request, and no relogin ever reached tradesim.
    EXPECT_EQ(proxy.received(0), request);
    EXPECT_EQ(relogins(0) + relogins(1) + relogins(2), 0);
}

TEST_F(Relogin, ARefusedTunnelEndsTheReloginAtOnce)
{
    startSites();
    tradeconntest::HoldingProxy proxy;
    // Every tunnel request is refused with 403.
    proxy.release("HTTP/1.1 403 Forbidden\r\n\r\n");
    alerts.expect(0);
    loseConnectionThenUseProxy(proxy.port());
    // No time passes: the retry and then the prompt follow the refusals.
    ASSERT_TRUE(pump(scheduler, [&] { return !alerts.alerts().isEmpty(); }));
    settle(scheduler);
    // Two connections, the try and the retry at S2, both refused before the S0 prompt.
    EXPECT_EQ(proxy.connections(), 2);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts()[0].title, QStringLiteral("连接确认"));
    EXPECT_TRUE(pending());
    EXPECT_EQ(relogins(0) + relogins(1) + relogins(2), 0);
}

TEST_F(Relogin, AnswerWithAnotherReceiverIndexReachesTheController)
{
    startSites(1);
    // The relogin answer returns with request index 1 but a receiver index 40 past the
    // controller's; the controller still takes it and the relogin completes.
    FaultRule rule;
    rule.match.function = 100;
    rule.action = FaultAction::otherIndexes(1, uint16_t(controller->windindex + 40));
    server->addFault(rule);
    loseConnection();
    waitRelogins(0, 1);
    ASSERT_TRUE(pump(scheduler, [this] { return !controller->m_breconning; }));
    EXPECT_FALSE(trade.breloginflag);
    EXPECT_FALSE(trade.bneedreloginflag);
    EXPECT_TRUE(hub->tradeLoginFlag());
}

TEST_F(Relogin, OtherRefusalLeavesThePendingRelogin)
{
    startSites();
    // A W answer is not an F refusal: no user switch and no prompt, and the walk ends with the
    // relogin pending.
    answerRelogin(QStringLiteral("W|-2|系统忙|"));
    loseConnection();
    waitRelogins(2, 1);
    ASSERT_TRUE(pump(scheduler, [this] { return !controller->m_breconning; }));
    settle(scheduler);
    EXPECT_TRUE(pending());
    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_TRUE(mainView.calls.isEmpty());
}

// A success answer holding the token in one 1248 column, under the given session.
ParseRecv reloginAnswer(const QString& token, uint64_t session)
{
    return querytest::answerOf(querytest::tableText({{1248, QStringLiteral("令牌")}}, {{token}}), session);
}

TEST_F(Relogin, SuccessAnswersEveryWaitingRequest)
{
    startSites(1);
    // Answers to function 1114 are held. Requests 2 and 3 are sent only after the first request
    // has reached tradesim.
    FaultRule hold;
    hold.match.function = 1114;
    hold.action = FaultAction::hold();
    server->addFault(hold);
    ASSERT_TRUE(hub->sendTradeQueryData(6, i1, hub->inputSave().sessionID));
    ASSERT_TRUE(pump(scheduler, [this] { return server->requests().size() == 1; }));
    ASSERT_TRUE(hub->sendTradeQueryData(2, i1, hub->inputSave().sessionID));
    ASSERT_TRUE(hub->sendTradeQueryData(3, i1, hub->inputSave().sessionID));
    // A success handed in directly answers the waiting requests 2 and 3, each with T/-100, the
    // time-out text and no tip. It empties the queue and keeps the new token.
    const ParseRecv ok = reloginAnswer(QStringLiteral("TOK456"), 0x99);
    EXPECT_TRUE(hub->getReloginInfo(&ok));
    const auto answered = [this](int reqIndex) {
        for (const tradeconntest::Answer& a : r1.answers)
            if (a.reqIndex == reqIndex)
                return &a;
        return static_cast<const tradeconntest::Answer*>(nullptr);
    };
    ASSERT_TRUE(pump(scheduler, [&] { return answered(2) && answered(3); }));
    for (const int reqIndex : {2, 3}) {
        const tradeconntest::Answer* a = answered(reqIndex);
        EXPECT_EQ(a->sign, QStringLiteral("T"));
        EXPECT_EQ(a->number, QStringLiteral("-100"));
        EXPECT_EQ(a->text, QStringLiteral("接收应答超时或网络已断开"));
        EXPECT_FALSE(a->tip);
    }
    EXPECT_EQ(trade.queuedCount(), 0);
    EXPECT_EQ(hub->GetReloginSessionString(), QStringLiteral("TOK456"));
}

TEST_F(Relogin, OutcomeAnnouncedOnlyWhenARequestStartedIt)
{
    startSites(1);
    // Without btipreloginflag a success announces nothing.
    const ParseRecv ok = reloginAnswer(QStringLiteral("TOK456"), 0x4242);
    EXPECT_TRUE(hub->getReloginInfo(&ok));
    EXPECT_TRUE(alerts.alerts().isEmpty());

    // With the flag set, success announces, stores session 0x4343 and clears the flag.
    trade.btipreloginflag = true;
    alerts.expect(1);
    const ParseRecv again = reloginAnswer(QStringLiteral("TOK789"), 0x4343);
    EXPECT_TRUE(hub->getReloginInfo(&again));
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts()[0].text, QStringLiteral("交易断线重连成功,请继续操作！"));
    EXPECT_EQ(alerts.alerts()[0].title, QStringLiteral("提示"));
    EXPECT_EQ(hub->inputSave().sessionID, 0x4343u);
    EXPECT_FALSE(trade.btipreloginflag);
    EXPECT_TRUE(hub->tradeLoginFlag());
    EXPECT_TRUE(trade.tradeLoginFlag);
    EXPECT_FALSE(trade.bneedreloginflag);

    // The busy answer fails, announces failure, leaves the relogin needed and clears the flag, so
    // the same answer again announces nothing.
    trade.btipreloginflag = true;
    alerts.expect(1);
    const ParseRecv busy = querytest::answerOf(QStringLiteral("W|-2|系统忙|"));
    EXPECT_FALSE(hub->getReloginInfo(&busy));
    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.alerts()[1].text, QStringLiteral("交易断线重连后登录失败!"));
    EXPECT_TRUE(trade.bneedreloginflag);
    EXPECT_FALSE(hub->getReloginInfo(&busy));
    EXPECT_EQ(alerts.alerts().size(), 2);
}

TEST_F(Relogin, AnswerWithAnotherRequestIndexOnlyHandsOnItsSession)
{
    startSites(1);
    ParseRecv other = reloginAnswer(QStringLiteral("TOK456"), 0x5151);
    const QString token = hub->GetReloginSessionString();
    // Request index 7 is not the relogin's 1: only the session is taken, the token stays and no
    // relogin is marked needed.
    controller->OnReceiveData(7, other);
    EXPECT_EQ(hub->inputSave().sessionID, 0x5151u);
    EXPECT_EQ(hub->GetReloginSessionString(), token);
    EXPECT_FALSE(trade.bneedreloginflag);
}

} // namespace

// ---- The relogin handshake's verdict (no flow starts the handshake; the
// ---- verdict is given as the handshake object would).
namespace {

TEST_F(Relogin, TheControllersHandshakeObjectIsARelogins)
{
    // The controller owns a handshake object flagged as a relogin, with the controller as its
    // delegate and a window index of its own.
    ASSERT_NE(controller->m_t2ee, nullptr);
    EXPECT_TRUE(controller->m_t2ee->m_breloginflag());
    EXPECT_EQ(controller->m_t2ee->mydelegate(), static_cast<SSLDelegate*>(controller.get()));
    EXPECT_NE(controller->m_t2ee->windindex(), controller->windindex);
}

TEST_F(Relogin, HandshakeYesWhileLoggedInSendsTheReloginAtOnce)
{
    startSites(1);
    const QString token = server->functions().session().token;
    // Yes while logged in writes the relogin at once: request index 1, the controller as receiver,
    // no session, and a body ending in the token and F1214=1.
    controller->StartLogin(true);
    ASSERT_TRUE(pump(scheduler, [this] { return !server->requests().isEmpty(); }));
    const sim::TradeSimRequest& r = server->requests().first();
    EXPECT_EQ(r.requestIndex, 1);
    EXPECT_EQ(r.receiverIndex, uint16_t(controller->windindex));
    EXPECT_EQ(r.sessionId, 0u);
    EXPECT_TRUE(r.body.endsWith("F1248=" + token.toUtf8() + "&F1214=1&")) << r.body.toStdString();
}

TEST_F(Relogin, HandshakeYesWhileLoggedOutLeavesTheReloginPending)
{
    startSites(1);
    // Logged out, yes writes nothing and leaves the relogin needed but not in flight.
    trade.tradeLoginFlag = false;
    controller->StartLogin(true);
    settle(scheduler);
    EXPECT_TRUE(server->requests().isEmpty());
    EXPECT_TRUE(trade.bneedreloginflag);
    EXPECT_FALSE(trade.breloginflag);
}

TEST_F(Relogin, HandshakeNoFailsTheSiteAndOffersTheNext)
{
    startSites();
    // S2's relogin is held so it stays in flight when no arrives.
    FaultRule hold;
    hold.match.function = 100;
    hold.match.site = 2;
    hold.action = FaultAction::hold();
    server->addFault(hold);
    loseConnection();
    waitRelogins(2, 1);
    // Set so the no can be seen clearing it; the S0 prompt then comes within StartLogin itself,
    // with no pumping.
    controller->m_bfirstflag = true;
    alerts.expect(0);
    controller->StartLogin(false);
    EXPECT_FALSE(controller->m_bfirstflag);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts()[0].title, QStringLiteral("连接确认"));
    EXPECT_EQ(alerts.alerts()[0].text, kPrompt.arg(QStringLiteral("S0")).arg(server->port(0)));
    EXPECT_EQ(alerts.alerts()[0].buttons,
              QStringList({QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("退出交易")}));
    EXPECT_TRUE(pending());
}

TEST_F(Relogin, HandshakeNoWithOneSiteLeavesTheReloginPendingWithoutPrompt)
{
    // With a single site a no has no next site to offer: no prompt, and the relogin stays pending.
    startSites(1);
    FaultRule hold;
    hold.match.function = 100;
    hold.action = FaultAction::hold();
    server->addFault(hold);
    loseConnection();
    waitRelogins(0, 1);
    controller->StartLogin(false);
    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_TRUE(pending());
}

} // namespace
