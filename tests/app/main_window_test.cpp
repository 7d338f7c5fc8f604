// The main window: opened once by afterInit on the quote grid, titled by the
// screen shown, sized for the main view, full screen and back, the activity
// stamp; a picture of it on hqsim's data in build/screens.
#include "Classes/hub/EGetData.h"
#include "Classes/hub/NSReconnObject.h"
#include "Classes/shell/MyWindowController.h"
#include "tests/app/app_support.h"
#include "tests/core/hub_test_seam.h"
#include "tests/support/EventLoop.h"
#include "tests/support/LogCapture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

using apptest::LaunchedApp;

const QString kTitle = QStringLiteral("Qelmar证券Vosk版");

QStringList tradeDispatches(const LaunchedApp& f)
{
    return f.screens.panel->calls.filter(QStringLiteral("dealTradeProcess"));
}

TEST(AfterInit, AMarketOnlyStartOpensTheMainWindowOnTheQuoteGridOnce)
{
    LaunchedApp f;
    f.launch();
    EXPECT_EQ(f.app->window(), nullptr);
    f.app->afterInit();
    ASSERT_NE(f.app->window(), nullptr);
    QWidget& window = f.mainWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), kTitle);
    // Its frame, title bar included, covers the screen's available area.
    EXPECT_EQ(window.frameGeometry(), QGuiApplication::primaryScreen()->availableGeometry());
    EXPECT_FALSE(f.loginWindow().isVisible());
    EXPECT_TRUE(f.login().loginType());
    EXPECT_EQ(f.terminations, 0);

    EUMainView& view = f.mainView();
    EXPECT_EQ(view.showDelegate(), f.app.get());
    EXPECT_EQ(view.controllerDelegate(), f.app->myWindowsController());
    EXPECT_EQ(f.app->myWindowsController()->showDelegate(), f.app.get());
    EXPECT_EQ(f.screens.panel->recon->showDelegate, f.app.get());
    EXPECT_FALSE(f.screens.panel->isVisible());
    EXPECT_EQ(f.screens.grid->calls, QStringList({QStringLiteral("getTheData -1 -1")}));
    EXPECT_EQ(view.currFunc(), 6004);
    EXPECT_TRUE(tradeDispatches(f).isEmpty());

    // A second afterInit changes nothing.
    f.app->afterInit();
    EXPECT_EQ(f.app->window(), &window);
    EXPECT_EQ(f.screens.grid->calls.size(), 1);
}

TEST(AfterInit, ATradeLoginOfTheStartShowsThePanelWithTheFundsAndPositions)
{
    LaunchedApp f;
    f.launch();
    EGetDataTestSeam::tradeLoginFlag(f.hub()) = true;
    f.app->afterInit();
    EXPECT_TRUE(f.mainView().tradeShowFlag());
    EXPECT_TRUE(f.screens.panel->isVisible());
    EXPECT_EQ(tradeDispatches(f), QStringList({QStringLiteral("dealTradeProcess \"\" -1 6102 6 -1 \"\"")}));
}

TEST(AfterInit, TheTitleFollowsTheScreenOnceTheMainWindowExists)
{
    LaunchedApp f;
    f.launch();
    f.app->dealTitleName(QStringLiteral("上证A股"));
    EXPECT_EQ(f.loginWindow().windowTitle(), kTitle);
    f.app->afterInit();
    EXPECT_EQ(f.mainWindow().windowTitle(), kTitle);
    f.app->dealTitleName(QStringLiteral("上证A股"));
    EXPECT_EQ(f.mainWindow().windowTitle(), QStringLiteral("Qelmar证券Vosk版 上证A股"));
}

TEST(AfterInit, TheReconnectionsLogoutGoesThroughTheMainViewOnceItExists)
{
    LaunchedApp f;
    f.launch();
    EGetDataTestSeam::tradeLoginFlag(f.hub()) = true;
    f.app->logoutTrade();
    EXPECT_TRUE(f.hub().tradeLoginFlag());
    f.app->afterInit();
    // "退出交易" in the reconnection's prompt.
    f.screens.panel->recon->handleResult(-1, 0);
    EXPECT_FALSE(f.hub().tradeLoginFlag());
    EXPECT_EQ(f.screens.panel->count(QStringLiteral("cleandata")), 1);
    // The program goes on: the market side keeps a client state.
    EXPECT_FALSE(f.hub().bexitsysflag());
    EXPECT_NE(f.hub().clientinfos(), nullptr);
    EXPECT_EQ(f.terminations, 0);
}

// ---- The window controller.

// The size the main view last laid its screens out for, read from the
// screens: the grid above the 20-point status bar along the bottom.
QRect gridArea(const LaunchedApp& f) { return f.screens.grid->geometry(); }
QRect statusBarArea(const LaunchedApp& f) { return f.screens.bottom->geometry(); }
// The menu bar keeps the window's top; the main view covers the rest.
int barHeight(const LaunchedApp& f) { return f.app->menuBar()->height(); }
// The main window's content when its frame covers the screen's available
// area: the offscreen screen's frames have 2-point margins.
QSize contentOverAvailableArea(const LaunchedApp& f)
{
    return QGuiApplication::primaryScreen()->availableSize().shrunkBy(f.mainWindow().windowHandle()->frameMargins());
}

TEST(MainWindowController, EveryResizeHandsTheMainViewTheRoomBelowTheMenuBar)
{
    testkit::LogCapture log(QStringLiteral("qelmar.ui.debug=true"));
    LaunchedApp f;
    f.launch();
    f.app->afterInit();
    const int bar = barHeight(f);
    ASSERT_GT(bar, 0);
    // Shown, its frame covers the screen's available area.
    const QSize content = contentOverAvailableArea(f);
    ASSERT_EQ(content, QSize(796, 596));
    ASSERT_TRUE(testkit::waitUntil([&] { return f.mainView().size() == QSize(796, 596 - bar); }));
    EXPECT_EQ(f.mainView().pos(), QPoint(0, bar));
    EXPECT_EQ(f.app->menuBar()->geometry(), QRect(0, 0, 796, bar));
    EXPECT_EQ(statusBarArea(f), QRect(0, 576 - bar, 796, 20));

    f.mainWindow().resize(1200, 780);
    ASSERT_TRUE(testkit::waitUntil([&] { return f.mainView().size() == QSize(1200, 780 - bar); }));
    EXPECT_EQ(f.app->menuBar()->width(), 1200);
    EXPECT_EQ(statusBarArea(f), QRect(0, 760 - bar, 1200, 20));
    EXPECT_EQ(gridArea(f), QRect(0, 0, 1200, 760 - bar));
    EXPECT_TRUE(log.texts(QStringLiteral("qelmar.ui"))
                    .contains(QStringLiteral("OnScreenSizeChange  and height is %1.000000").arg(780 - bar)));
}

TEST(MainWindowController, TheWindowKeepsRoomForThePanelTheStatusBarAndAFewGridRowsWithinTheScreen)
{
    LaunchedApp::Options options;
    options.standIns = true;
    LaunchedApp f(options);
    f.launch();
    f.app->afterInit();
    QWidget& window = f.mainWindow();
    const int bar = barHeight(f);
    // The status bar's four indexes and tip want 1120 points (the trade
    // panel's buttons and title 739), more than this screen's 800: the
    // minimum takes the content width the screen leaves within the frame.
    // Above the status bar and the panel, 150 points of quotes.
    EXPECT_EQ(f.mainView().minimumSizeHint().width(), 1120);
    const int widest = contentOverAvailableArea(f).width();
    EXPECT_EQ(window.minimumSize(), QSize(widest, bar + 20 + 285 + 150));
    window.resize(400, 300);
    ASSERT_TRUE(testkit::waitUntil([&] { return f.mainView().size() == QSize(widest, 455); }));
    EXPECT_EQ(window.size(), window.minimumSize());
}

TEST(MainWindowController, FullScreenTakesTheScreenAndGivesTheContentBack)
{
    LaunchedApp f;
    f.launch();
    f.app->afterInit();
    MyWindowController& controller = *f.app->myWindowsController();
    QWidget& window = f.mainWindow();
    const int bar = barHeight(f);
    window.resize(760, 500);
    ASSERT_TRUE(testkit::waitUntil([&] { return f.mainView().size() == QSize(760, 500 - bar); }));
    EXPECT_FALSE(controller.getFullScreenFlag());

    controller.dealFullScreen();
    EXPECT_TRUE(controller.getFullScreenFlag());
    EXPECT_TRUE(window.isFullScreen());
    EXPECT_EQ(statusBarArea(f).width(), 800);
    ASSERT_TRUE(testkit::waitUntil([&] { return f.mainView().size() == QSize(800, 600 - bar); }));
    EXPECT_EQ(statusBarArea(f), QRect(0, 580 - bar, 800, 20));
    EXPECT_EQ(gridArea(f), QRect(0, 0, 800, 580 - bar));

    controller.dealFullScreen();
    EXPECT_FALSE(controller.getFullScreenFlag());
    EXPECT_FALSE(window.isFullScreen());
    ASSERT_TRUE(testkit::waitUntil([&] { return f.mainView().size() == QSize(760, 500 - bar); }));
    EXPECT_EQ(statusBarArea(f), QRect(0, 480 - bar, 760, 20));
    EXPECT_EQ(gridArea(f), QRect(0, 0, 760, 480 - bar));
}

TEST(MainWindowController, APressNoViewTookEndsAtTheWindowAndTheEndOfAResizeChangesNothing)
{
    LaunchedApp f;
    f.launch();
    f.app->afterInit();
    QWidget& window = f.mainWindow();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    press.ignore();
    QApplication::sendEvent(&window, &press);
    EXPECT_TRUE(press.isAccepted());

    const QSize before = f.mainView().size();
    f.app->myWindowsController()->windowDidEndLiveResize();
    EXPECT_EQ(f.mainView().size(), before);
}

TEST(MainWindowController, MouseMovesAndKeysInTheMainWindowStampTheActivityOnlyWhenLoggedIn)
{
    LaunchedApp f;
    f.launch();
    f.app->afterInit();
    EGetData& hub = f.hub();
    EGetDataTestSeam::lastOperTime(hub) = 0;
    QTest::mouseMove(f.screens.bottom, QPoint(5, 5));
    QTest::keyClick(f.screens.grid, Qt::Key_A);
    EXPECT_EQ(hub.m_nlastopertime(), 0);

    EGetDataTestSeam::tradeLoginFlag(hub) = true;
    const int64_t t = f.clock.epochSeconds();
    QTest::mouseMove(f.screens.bottom, QPoint(6, 6));
    EXPECT_EQ(hub.m_nlastopertime(), t);
    f.clock.advance(5000);
    QTest::keyClick(f.screens.grid, Qt::Key_B);
    EXPECT_EQ(hub.m_nlastopertime(), t + 5);
}

// ---- The picture.

TEST(MainWindowScreenshot, TheMainWindowAfterTheStartUpOnHqsimsData)
{
    LaunchedApp::Options options;
    options.standIns = true;
    LaunchedApp f(options);
    f.launch();
    f.button(QStringLiteral("独立行情"))->click();
    ASSERT_TRUE(f.pump([&] { return f.app->window() != nullptr; }));
    const QSize content = contentOverAvailableArea(f);
    ASSERT_TRUE(testkit::waitUntil([&] { return f.mainView().size() == content - QSize(0, barHeight(f)); }));

    const QImage shot = apptest::saveScreenshot(f.mainWindow(), QStringLiteral("main-window.png"));
    EXPECT_EQ(shot.size(), content);
}

} // namespace
