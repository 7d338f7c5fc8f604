// The launch: the login window and its view, the wiring of the connections,
// the network watch, the stored settings in the hub, the service list and the
// end of the launch.
#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/state/localCache.h"
#include "Classes/trade/ETradeComm.h"
#include "tests/app/app_support.h"
#include "tests/support/FakeReachability.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SampleConfig.h"
#include "tests/support/SourceFiles.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

using apptest::LaunchedApp;

TEST(Launch, TheLoginWindowIsCentredModalAndTitled)
{
    // The expected geometry below is derived from this 800 x 600 screen, so the test stops here if
    // the screen differs.
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(800, 600));
    LaunchedApp f;
    f.launch();
    QWidget& window = f.loginWindow();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Qelmar证券Vosk版"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowModality(), Qt::ApplicationModal);
    // Origin (800 / 2 - 250, 600 / 2 - 170) from the bottom-left: 130 from the top.
    EXPECT_EQ(window.geometry(), QRect(150, 130, 500, 340));
    // Minimum and maximum both equal the size, so the window cannot be resized.
    EXPECT_EQ(window.minimumSize(), QSize(500, 340));
    EXPECT_EQ(window.maximumSize(), QSize(500, 340));
    EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST(Launch, TheLoginViewIsShownForTheLaunchLoginAndRegisteredForTradeAnswers)
{
    LaunchedApp f;
    f.launch();
    EULogin& view = f.login();
    EXPECT_EQ(view.parentWidget(), &f.loginWindow());
    EXPECT_EQ(view.size(), QSize(500, 340));
    EXPECT_FALSE(view.drawFlag());
    EXPECT_TRUE(view.bshowFlag());
    EXPECT_FALSE(view.loginType());
    // Only a positive index is required, not a particular value.
    EXPECT_GT(view.tradeindex(), 0);
    // The login view reports to the application delegate itself.
    EXPECT_EQ(view.showDelegate(), f.app.get());
    QPushButton* trade = f.button(QStringLiteral("行情+交易"));
    QPushButton* market = f.button(QStringLiteral("独立行情"));
    EXPECT_TRUE(trade->isVisible());
    EXPECT_TRUE(market->isVisible());
    // At launch the market-and-trade choice is checked and the market-only one is not.
    EXPECT_TRUE(trade->isChecked());
    EXPECT_FALSE(market->isChecked());
}

TEST(Launch, TheHubIsBothConnectionsDelegate)
{
    LaunchedApp f;
    f.launch();
    EXPECT_EQ(f.app->g_TradeComm()->mygetDataDelegate, &f.hub());
    EXPECT_EQ(f.app->g_TradeComm()->myDelegate, &f.hub());
    EXPECT_EQ(f.app->g_pEComm()->mygetDataDelegate(), &f.hub());
    // The hub holds the same market connection object as the delegate, not a second one.
    EXPECT_EQ(f.hub().g_pEComm(), f.app->g_pEComm());
    EXPECT_NE(f.hub().clientinfos(), nullptr);
}

TEST(Launch, TheNetworkStateFollowsTheWatchOfTheProbeHost)
{
    LaunchedApp f;
    // Only the second launch callback runs and the scheduler is not run, so the watch's first
    // report is still pending.
    f.app->applicationDidFinishLaunching();
    testkit::FakeReachability* watch = testkit::FakeReachability::latest();
    ASSERT_NE(watch, nullptr);
    EXPECT_EQ(watch->host(), QStringLiteral("127.0.0.1"));
    // Nothing reported yet.
    EXPECT_EQ(f.hub().netStat(), 0);
    EXPECT_EQ(f.app->nowStatus(), 0);
    // The pending report sets both the hub's state and the delegate's state to 1.
    f.scheduler.runPending();
    EXPECT_EQ(f.hub().netStat(), 1);
    EXPECT_EQ(f.app->nowStatus(), 1);
    // Later status changes reach the hub and the delegate at once, without a scheduler run.
    watch->setStatus(0);
    EXPECT_EQ(f.hub().netStat(), 0);
    EXPECT_EQ(f.app->nowStatus(), 0);
    watch->setStatus(1);
    EXPECT_EQ(f.hub().netStat(), 1);
    EXPECT_EQ(f.app->nowStatus(), 1);
}

TEST(Launch, WithoutAProbeHostTheWatchReportsTheGeneralNetworkState)
{
    LaunchedApp::Options options;
    options.configEdits = {{QStringLiteral("ProbeHost=\"127.0.0.1\""), QStringLiteral("")}};
    LaunchedApp f(options);
    f.launch();
    // With the probe-host text edited out of the config, the watch gets an empty host, yet the
    // network still reports 1.
    EXPECT_EQ(testkit::FakeReachability::latest()->host(), QString());
    EXPECT_EQ(f.hub().netStat(), 1);
}

// One row: the four values stored before launch, then the three float values the hub must show.
struct StoredSettings {
    int njylockspan;
    int nhqrefreshspan;
    int nsortrefreshspan;
    bool bautocheckfast;
    float lockSpan;
    float refreshTime;
    float sortRefreshTime;
};

class LaunchSettings : public ::testing::TestWithParam<StoredSettings> {};

TEST_P(LaunchSettings, TheStoredSettingsReachTheHub)
{
    const StoredSettings s = GetParam();
    LaunchedApp::Options options;
    // The settings are written under the QMZQ cache name before the delegate is created. A failed
    // ASSERT inside the lambda returns only from the lambda.
    options.beforeLaunch = [&](LaunchedApp&) {
        state::HqParamInfo stored;
        stored.njylockspan = s.njylockspan;
        stored.nhqrefreshspan = s.nhqrefreshspan;
        stored.nsortrefreshspan = s.nsortrefreshspan;
        stored.bautocheckfast = s.bautocheckfast;
        ASSERT_TRUE(state::localCache(QStringLiteral("QMZQ")).SaveHqParamInfo(&stored));
    };
    LaunchedApp f(options);
    f.launch();
    EXPECT_FLOAT_EQ(f.hub().njylockspan(), s.lockSpan);
    EXPECT_FLOAT_EQ(f.hub().refreshTime(), s.refreshTime);
    EXPECT_FLOAT_EQ(f.hub().sortRefreshTime(), s.sortRefreshTime);
    EXPECT_EQ(f.hub().clientinfos()->localhqsites.bfindbest, s.bautocheckfast);
    EXPECT_EQ(f.hub().clientinfos()->localjysites.bfindbest, s.bautocheckfast);
}

// Rows are read as stored and expected: a lock span of 3 is expected as 5.0 and 98080 as 35791.0,
// while 7 passes through. The refresh spans pass through unchanged in every row.
INSTANTIATE_TEST_SUITE_P(Table, LaunchSettings,
                         ::testing::Values(StoredSettings{3, 7, 20, false, 5.0F, 7.0F, 20.0F},
                                           StoredSettings{7, 10, 10, true, 7.0F, 10.0F, 10.0F},
                                           StoredSettings{98080, 10, 10, true, 35791.0F, 10.0F, 10.0F}));

TEST(Launch, TheShippedServiceListHasItsThreeEntries)
{
    // The shipped file is checked first, so a change to the source list fails here rather than in
    // the name comparison.
    const QString shipped = testkit::sourcePath(QStringLiteral("resources/tradeFuncInfo.plist"));
    ASSERT_EQ(testkit::plistLength(shipped, {QStringLiteral("service")}), 3);
    LaunchedApp f;
    f.launch();
    const QVariantList& services = f.app->serviceInfoArray();
    QStringList names;
    for (const QVariant& service : services)
        names << service.toMap().value(QStringLiteral("Name")).toString();
    // The middle entry yields an empty name, because a missing or empty Name becomes an empty
    // string.
    EXPECT_EQ(names, QStringList({QStringLiteral("Qelmar资讯"), QString(), QStringLiteral("网上开户")}));
}

TEST(Launch, AServiceListWithoutItsKeyOrItsFileIsEmpty)
{
    // A valid plist whose only key is gp, so it has no service key.
    const QByteArray withoutService = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                      "<plist version=\"1.0\"><dict><key>gp</key><array/></dict></plist>\n";
    // When present is true the file exists without the key; when false it is removed and not
    // replaced. Both cases must give an empty list.
    for (const bool present : {true, false}) {
        LaunchedApp::Options options;
        options.beforeLaunch = [&](LaunchedApp& app) {
            // The bundled copy is removed first, so only the written file, if any, is read.
            QFile::remove(app.resources.path() + QStringLiteral("/tradeFuncInfo.plist"));
            if (present) {
                ASSERT_TRUE(app.resources.add(QStringLiteral("tradeFuncInfo.plist"), withoutService));
            }
        };
        LaunchedApp f(options);
        f.launch();
        EXPECT_TRUE(f.app->serviceInfoArray().isEmpty()) << present;
    }
}

TEST(Launch, EndsWithOneLineAndListsTheChineseFonts)
{
    // Enables the qelmar.ui debug category while the capture lives.
    testkit::LogCapture log(QStringLiteral("qelmar.ui.debug=true"));
    LaunchedApp f;
    f.launch();
    const QStringList lines = log.texts(QStringLiteral("qelmar.ui"));
    EXPECT_EQ(lines.count(QStringLiteral("launch finished")), 1);
    // The launch-finished line must be logged exactly once and must be the last qelmar.ui line.
    EXPECT_EQ(lines.last(), QStringLiteral("launch finished"));
    // The font line is matched exactly, trailing space included.
    EXPECT_TRUE(lines.contains(QStringLiteral("dispaly name is :WenQuanYi Micro Hei ")));
}

} // namespace
