// The market start-up behind "独立行情": the race, the server clock, the code
// lists in pages with their tips, the version check and its alerts, the
// failures and their mends, and the login window part-way through.
#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/state/LoginInfo.h"
#include "Classes/state/localCache.h"
#include "tests/app/app_support.h"
#include "tests/core/hub_test_seam.h"
#include "tests/support/EventLoop.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SampleConfig.h"

#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using apptest::LaunchedApp;

// The percentage is the only part that changes between tips. In the two-site race the expected
// values 22, 44, 55, 77 and 100 equal the entries received out of 1234 + 1000 = 2234, rounded
// down: 500 gives 22, 1000 gives 44, 1234 gives 55, 1734 gives 77.
const QString kProgressTip = QStringLiteral("正在获取股票信息%1％");
const QString kInitialisingTip = QStringLiteral("行情主站正在进行初始化,请稍后再连接!");

// A start-up request as hqsim saw it: function, then (market, offset, count) of a page.
struct Seen {
    int function = 0;
    QList<int> page;
    // False when either the receiver differs from the login view's windindex or the request index
    // isn't 1, so a request routed elsewhere shows up as a mismatch.
    bool underTheView = false; // the login view's index and request index 1
    bool operator==(const Seen&) const = default;
};

// Lets gtest print a Seen in failure messages: the function, then each page field, then a marker
// when the request went to other indexes.
std::ostream& operator<<(std::ostream& out, const Seen& seen)
{
    out << seen.function;
    for (int value : seen.page)
        out << " " << value;
    return out << (seen.underTheView ? "" : " (other indexes)");
}

// Requests with function 4600 are left out, so the list starts with the requests sent after it.
// For function 4210 the three little-endian 16-bit fields at body bytes 2, 4 and 6 are read as
// market, offset and count. Each request's body must be at least 8 bytes long.
QList<Seen> startupRequests(const sim::HqSimServer& server, int32_t windindex)
{
    QList<Seen> seen;
    for (const sim::HqRequestRecord& r : server.requests()) {
        if (r.function == 4600)
            continue;
        Seen s{r.function, {}, r.receiver == windindex && r.requestIndex == 1};
        if (r.function == 4210)
            for (int at : {2, 4, 6})
                s.page << qFromLittleEndian<int16_t>(r.body.constData() + at);
        seen << s;
    }
    return seen;
}

// Every expected page asks for 500 entries. Shenzhen's 1234 therefore take offsets 0, 500 and 1000
// (500, 500 and 234 entries), and Shanghai's 1000 take offsets 0 and 500.
Seen page(int market, int offset) { return {4210, {market, offset, 500}, true}; }

// Matches every request of the function unless nth is given, in which case only the nth such
// request matches. The rule carries exactly one action.
sim::HqFaultRule ruleFor(int function, sim::HqFaultAction action, std::optional<int> nth = {})
{
    sim::HqFaultRule rule;
    rule.match.function = function;
    rule.match.nth = nth;
    rule.actions = {action};
    return rule;
}

// One market site with 1234 Shenzhen and 1000 Shanghai securities.
LaunchedApp::Options oneSite(const std::function<void(sim::HqSimServer&)>& script = {})
{
    LaunchedApp::Options options;
    // The script is captured by value, because the lambda runs later inside launch, after oneSite
    // has returned. The first server's lists are padded before the script runs, so a script can
    // still change the announced counts or add faults.
    options.beforeLaunch = [script](LaunchedApp& app) {
        sim::HqSimServer& server = *app.hqsims.first();
        server.padCodeLists(1234, 1000);
        if (script)
            script(server);
    };
    return options;
}

void startMarketOnly(LaunchedApp& f)
{
    // Clearing the tips first means the recorded tips begin with the click and hold nothing left
    // over from the launch.
    f.tips.clear();
    f.button(QStringLiteral("独立行情"))->click();
}

TEST(MarketStartUp, RacesTheSitesLoadsBothListsInPagesAndHandsOver)
{
    LaunchedApp::Options options;
    options.hqSites = 2;
    // Both servers get the same lists, so the test can't tell which one served the start-up by its
    // data. Only the request counts and the cached site index show that.
    options.beforeLaunch = [](LaunchedApp& app) {
        for (const auto& server : app.hqsims)
            server->padCodeLists(1234, 1000);
        // A answers the probe only when manual time moves.
        app.hqsims.at(0)->addFault(ruleFor(4600, sim::HqFaultAction::delay(1000)));
    };
    LaunchedApp f(options);
    ASSERT_EQ(f.hqsims.at(1)->market().codeList(0).size(), 1234);
    ASSERT_EQ(f.hqsims.at(1)->market().codeList(1).size(), 1000);
    f.launch();
    startMarketOnly(f);
    EXPECT_FALSE(f.button(QStringLiteral("行情+交易"))->isChecked());
    EXPECT_TRUE(f.button(QStringLiteral("独立行情"))->isChecked());
    EXPECT_FALSE(f.formEnabled());

    sim::HqSimServer& a = *f.hqsims.at(0);
    sim::HqSimServer& b = *f.hqsims.at(1);
    // Both probes must be on the wire before time moves. Otherwise the delay on A could start
    // after the scheduler has been advanced.
    ASSERT_TRUE(f.pump([&] { return a.requests().size() == 1 && b.requests().size() == 1; }));
    // B's probe has its answer long before A's.
    testkit::settle(300);
    // Real time lets B's answer arrive first. Advancing 1000 ms of manual time then releases A's
    // delayed answer, which comes too late to change the chosen site.
    f.scheduler.advance(1000);
    ASSERT_TRUE(f.pump([&] { return f.login().loginType(); }));

    EXPECT_EQ(f.tips,
              QStringList({QStringLiteral("正在查找最快行情主站......"), QStringLiteral("正在获取服务器信息......"),
                           QStringLiteral("正在获取股票信息......"), kProgressTip.arg(22), kProgressTip.arg(44),
                           kProgressTip.arg(55), kProgressTip.arg(77), kProgressTip.arg(100),
                           QStringLiteral("正在检查版本信息......")}));
    // A never sees a second request, so the start-up ran only on B.
    EXPECT_EQ(a.requests().size(), 1);
    EXPECT_EQ(b.requests().first().function, 4600);
    const int32_t windindex = f.login().windindex();
    EXPECT_EQ(
        startupRequests(b, windindex),
        QList<Seen>(
            {{4200, {}, true}, page(0, 0), page(0, 500), page(0, 1000), page(1, 0), page(1, 500), {4622, {}, true}}));
    const state::localCache& cache = *f.hub().clientinfos()->caches;
    // The cached last index is 1, the position of B among the two sites.
    EXPECT_EQ(testkit::plistValue(cache.localhqsitecachefile(),
                                  {QStringLiteral("ClientHqSiteInfo"), QStringLiteral("TradeSiteInfonlastindex")}),
              QStringLiteral("1"));
    EXPECT_EQ(testkit::plistLength(cache.gpdmlcachefile(),
                                   {QStringLiteral("ClientGpdmlinfo"), QStringLiteral("szGpdlm")}),
              1234);
    EXPECT_EQ(testkit::plistLength(cache.gpdmlcachefile(),
                                   {QStringLiteral("ClientGpdmlinfo"), QStringLiteral("shGpdlm")}),
              1000);
    EXPECT_EQ(f.hub().searchStockName(QStringLiteral("600000"), 1), QStringLiteral("浦发银行"));

    // Handed over: the login window closed for good, the program runs on in
    // the main window on the quote grid.
    EXPECT_FALSE(f.loginWindow().isVisible());
    EXPECT_EQ(f.terminations, 0);
    ASSERT_NE(f.app->window(), nullptr);
    EXPECT_TRUE(f.mainWindow().isVisible());
    EXPECT_EQ(f.screens.grid->calls, QStringList({QStringLiteral("getTheData -1 -1")}));

    // Afterwards "独立行情" does nothing, and a late page changes nothing.
    const qsizetype seen = b.requests().size();
    // Called again after the hand-over, it sends nothing new. Only the page sent by hand below
    // adds one request to B's count.
    f.login().initHQPara();
    // A page request for Shenzhen offset 0, routed like a start-up page (8, the login view's
    // windindex, request index 1), so its answer reaches the finished start-up as a late page.
    f.app->g_pEComm()->AsyncSendData(EGetData::getAllStockChainReq(0, 0, 500), 8, int16_t(windindex), 1);
    ASSERT_TRUE(f.pump([&] { return b.requests().size() == seen + 1; }));
    testkit::settle(100);
    EXPECT_EQ(b.requests().size(), seen + 1);
    // The late page's 500 entries neither add to the received count nor duplicate entries.
    EXPECT_EQ(f.hub().codeLists().sz.received, 1234);
    EXPECT_EQ(f.hub().codeLists().sz.entries.size(), 1234);
    EXPECT_EQ(f.hub().codeLists().sh.received, 1000);
}

// major and minor are the version the server reports, quitFlag is sent with it, and mainVer
// replaces MainVer in the config. When terminates is true the program must end after the alert.
struct VersionCase {
    int16_t major, minor;
    int8_t quitFlag;
    QString mainVer;
    QString alert; // empty: none
    bool terminates;
};

class Version : public ::testing::TestWithParam<VersionCase> {};

TEST_P(Version, AnUpdateIsAnnouncedAndAMandatoryOneEndsTheProgram)
{
    const VersionCase c = GetParam();
    LaunchedApp::Options options =
        oneSite([&](sim::HqSimServer& server) { server.setVersion(c.major, c.minor, c.quitFlag); });
    // configEdits replace text in the sample config, so the edit only applies when that config
    // holds MainVer="3". A case with MainVer 3 keeps the config unchanged.
    if (c.mainVer != QStringLiteral("3"))
        options.configEdits = {{QStringLiteral("MainVer=\"3\""), QStringLiteral("MainVer=\"%1\"").arg(c.mainVer)}};
    LaunchedApp f(options);
    f.launch();
    // The answer is scripted before the click because the alert comes up during the start-up that
    // is pumped below.
    if (!c.alert.isEmpty())
        f.alerts.expect(1);
    startMarketOnly(f);
    // Stops on whichever comes first, the hand-over or an alert, so cases with and without an
    // alert share one wait.
    ASSERT_TRUE(f.pump([&] { return f.login().loginType() || !f.alerts.alerts().isEmpty(); }));

    if (c.alert.isEmpty()) {
        EXPECT_TRUE(f.alerts.alerts().isEmpty());
        EXPECT_FALSE(f.loginWindow().isVisible());
        EXPECT_EQ(f.terminations, 0);
        return;
    }
    ASSERT_EQ(f.alerts.alerts().size(), 1);
    EXPECT_EQ(f.alerts.alerts().first().title, QStringLiteral("提示"));
    EXPECT_EQ(f.alerts.alerts().first().text, c.alert);
    EXPECT_EQ(f.alerts.alerts().first().buttons, QStringList({QStringLiteral("确定")}));
    // What follows comes 100 ms after "确定".
    f.scheduler.advance(99);
    EXPECT_FALSE(f.login().loginType());
    EXPECT_TRUE(f.loginWindow().isVisible());
    f.scheduler.advance(1);
    EXPECT_FALSE(f.loginWindow().isVisible());
    EXPECT_EQ(f.login().loginType(), !c.terminates);
    EXPECT_EQ(f.terminations, c.terminates ? 1 : 0);
}

const QString kOptional = QStringLiteral("检测到新版本,请到Qelmar官网（www.qelmar.example）下载新版本,谢谢");
const QString kMandatory = QStringLiteral("您的版本需要更新,请到Qelmar官网（www.qelmar.example）下载新版本,谢谢");

// The cases in order: a zero version, 3.2 under MainVer 3 (both with no alert), 3.3 gives the
// optional notice, 4.0 with quitFlag 1 gives the mandatory one and ends the program, and 0.9 under
// MainVer 0 gives no alert.
INSTANTIATE_TEST_SUITE_P(Table, Version,
                         ::testing::Values(VersionCase{0, 0, 0, QStringLiteral("3"), {}, false},
                                           VersionCase{3, 2, 0, QStringLiteral("3"), {}, false},
                                           VersionCase{3, 3, 0, QStringLiteral("3"), kOptional, false},
                                           VersionCase{4, 0, 1, QStringLiteral("3"), kMandatory, true},
                                           VersionCase{0, 9, 0, QStringLiteral("0"), {}, false}));

TEST(MarketStartUpFailure, ASilentServerBeforeTheOpeningGivesTheInitialisingTip)
{
    // Both server times hold back the answer to function 4622, so the start-up stalls at the
    // version check. Only 8:45 leads to the initialising tip; at 9:00 the tip is left empty.
    for (const QTime serverTime : {QTime(8, 45), QTime(9, 0)}) {
        LaunchedApp f(oneSite([&](sim::HqSimServer& server) {
            server.setServerTime(QDateTime(QDate(2025, 3, 3), serverTime));
            server.addFault(ruleFor(4622, sim::HqFaultAction::hold()));
        }));
        f.launch();
        startMarketOnly(f);
        sim::HqSimServer& server = *f.hqsims.first();
        ASSERT_TRUE(f.pump([&] { return f.tips.contains(QStringLiteral("正在检查版本信息......")); }));
        // The held request must have been sent before manual time moves, or the 9000 ms below
        // would not be measured from it.
        ASSERT_TRUE(f.pump([&] { return server.requests().last().function == 4622; }));
        // Once 9000 ms of manual time pass with no answer, the start-up is given up. The form is
        // enabled again and the choice returns to "行情+交易".
        f.scheduler.advance(9000);
        EXPECT_TRUE(f.formEnabled());
        EXPECT_TRUE(f.button(QStringLiteral("行情+交易"))->isChecked());
        EXPECT_FALSE(f.button(QStringLiteral("独立行情"))->isChecked());
        EXPECT_EQ(f.login().tip(), serverTime == QTime(8, 45) ? kInitialisingTip : QString());

        // The late answer of the broken start-up opens nothing.
        server.releaseHeld();
        testkit::settle(200);
        f.scheduler.runPending();
        EXPECT_FALSE(f.login().loginType());
        EXPECT_TRUE(f.loginWindow().isVisible());
    }
}

TEST(MarketStartUpFailure, NoMarketSiteFailsAtOnceAndAgainWithTheAnswer)
{
    LaunchedApp::Options options;
    // With no market site configured there is nothing to race. The failure tip is therefore
    // expected right after the click, with no pumping.
    options.hqSites = 0;
    options.start = QDateTime(QDate(2025, 3, 3), QTime(8, 45));
    LaunchedApp f(options);
    f.launch();
    startMarketOnly(f);
    EXPECT_EQ(f.login().tip(), QStringLiteral("连接主情主站失败......"));
    EXPECT_TRUE(f.formEnabled());
    EXPECT_TRUE(f.button(QStringLiteral("行情+交易"))->isChecked());
    EXPECT_FALSE(f.button(QStringLiteral("独立行情"))->isChecked());
    // The start time is 8:45, so the same 9000 ms later the tip becomes the initialising one.
    f.scheduler.advance(9000);
    EXPECT_EQ(f.login().tip(), kInitialisingTip);
    EXPECT_TRUE(f.formEnabled());
}

TEST(MarketStartUpFailure, AnEmptyPageOrAMarketWithoutEntriesEndsTheStartUp)
{
    struct Case {
        int announcedSz;
        QList<Seen> requests;
    };
    // Announcing 1300 Shenzhen entries while the server holds 1234 makes the page at offset 1234
    // come back empty, which ends the start-up after four pages. Announcing 0 means no page is
    // asked for after the first request. Each case logs exactly one warning.
    for (const Case& c : {Case{1300, {{4200, {}, true}, page(0, 0), page(0, 500), page(0, 1000), page(0, 1234)}},
                          Case{0, {{4200, {}, true}}}}) {
        testkit::LogCapture log;
        LaunchedApp f(oneSite([&](sim::HqSimServer& server) { server.announceCounts(c.announcedSz, 1000); }));
        f.launch();
        startMarketOnly(f);
        // Waiting on the form rather than a tip works because the form is enabled again only when
        // the start-up ends.
        ASSERT_TRUE(f.pump([&] { return f.formEnabled(); })) << c.announcedSz;
        // The extra settle would let any further page request arrive, so the request lists below
        // show that none was sent.
        testkit::settle(100);
        EXPECT_EQ(startupRequests(*f.hqsims.first(), f.login().windindex()), c.requests) << c.announcedSz;
        EXPECT_EQ(log.warnings(QStringLiteral("qelmar.ui")).size(), 1) << c.announcedSz;
        EXPECT_TRUE(f.button(QStringLiteral("行情+交易"))->isChecked());
        EXPECT_FALSE(f.login().loginType());
    }
}

TEST(MarketStartUpFailure, ATradeLoginOfTheSameStartIsEndedAndTheFormFilledAgain)
{
    // The answer to 4200 is held so the start-up can't get past its first step and fails on the
    // 9000 ms limit below.
    LaunchedApp f(
        oneSite([](sim::HqSimServer& server) { server.addFault(ruleFor(4200, sim::HqFaultAction::hold())); }));
    f.launch();
    state::LoginInfo remembered;
    remembered.bsavezh = true;
    remembered.m_rawzjzh = QStringLiteral("123456789");
    // The saved login info with bsavezh set is what the form should fill the account from once the
    // start-up fails.
    ASSERT_TRUE(f.hub().clientinfos()->caches->SaveLoginInfo(&remembered));
    QComboBox* account = nullptr;
    // The editable combo box is taken as the account field. If several are editable, the last one
    // found is used.
    for (QComboBox* box : f.login().findChildren<QComboBox*>())
        if (box->isEditable())
            account = box;
    ASSERT_TRUE(account && account->isEditable());
    // The account is emptied so that the later check shows the form was refilled and not just left
    // as it was.
    account->setEditText(QString());

    EGetDataTestSeam::tradeLoginFlag(f.hub()) = true;
    // What the logged-in client state held; a new one does not.
    f.hub().clientinfos()->m_zjzh = QStringLiteral("123456789");
    startMarketOnly(f);
    ASSERT_TRUE(f.pump([&] { return !f.hqsims.first()->requests().isEmpty(); }));
    // After the timeout the trade login is ended. The client state is replaced, which is why
    // m_zjzh reads empty, and the account text comes back from the saved login info.
    f.scheduler.advance(9000);
    EXPECT_FALSE(f.hub().tradeLoginFlag());
    ASSERT_NE(f.hub().clientinfos(), nullptr);
    EXPECT_EQ(f.hub().clientinfos()->m_zjzh, QString());
    EXPECT_EQ(account->currentText(), QStringLiteral("123456789"));
    EXPECT_TRUE(f.formEnabled());
}

TEST(LoginScreenshot, TheLoginWindowPartWayThroughTheCodeLists)
{
    LaunchedApp f(
        oneSite([](sim::HqSimServer& server) { server.addFault(ruleFor(4210, sim::HqFaultAction::hold(), 4)); }));
    f.launch();
    startMarketOnly(f);
    ASSERT_TRUE(f.pump([&] { return f.login().tip() == kProgressTip.arg(55); }));
    // The picture is taken only once the request count settles at five, so the window shows a
    // stalled start-up rather than a moving one.
    ASSERT_TRUE(f.pump([&] { return f.hqsims.first()->requests().size() == 5; }));

    const QImage shot = apptest::saveScreenshot(f.loginWindow(), QStringLiteral("login-startup.png"));
    EXPECT_EQ(shot.size(), QSize(500, 340));
    // The tip line along the bottom carries white text.
    bool white = false;
    // The search covers only the bottom 20 rows and the left 200 columns. A pixel with lightness
    // above 235 counts as white text.
    for (int y = 320; y < 340 && !white; ++y)
        for (int x = 0; x < 200 && !white; ++x)
            white = shot.pixelColor(x, y).lightness() > 235;
    EXPECT_TRUE(white);
}

} // namespace
