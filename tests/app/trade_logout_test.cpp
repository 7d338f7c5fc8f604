// Every trade logout that leaves the program running leaves the market side
// live: the application on both simulators with its real screens, logged in
// to trading, then logged out by each path a customer meets.
#include "Classes/hub/EGetData.h"
#include "Classes/hub/NSReconnObject.h"
#include "Classes/trade/ETradeComm.h"
#include "Classes/tradeui/ETradeMainView.h"
#include "Classes/tradeui/LockScreen.h"
#include "Classes/widgets/CustomSecureTextField.h"
#include "Classes/views/EUGrid.h"
#include "Classes/views/EuTableView.h"
#include "tests/app/app_support.h"
#include "tools/sim/TradeSimFaults.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using apptest::LaunchedApp;

// Typed five times into the lock screen, each time refused with an alert.
const QString kWrongPassword = QStringLiteral("000000");

// The only change from the default options is standIns.
LaunchedApp::Options realScreens()
{
    LaunchedApp::Options options;
    options.standIns = true;
    return options;
}

// Each test starts logged in to trading, with the grid showing rows and the trade view visible.
// SetUp asserts these in this order, so a test body never runs on a half-built state.
struct LoggedIn : ::testing::Test {
    void SetUp() override
    {
        f.launch();
        f.loginAsDemoCustomer();
        ASSERT_TRUE(f.hub().tradeLoginFlag());
        ASSERT_TRUE(f.pump([&] { return grid().shownRows() > 0; }));
        ASSERT_TRUE(f.mainView().tradeView()->isVisible());
    }

    EUGrid& grid() const { return *dynamic_cast<EUGrid*>(f.mainView().euGrid()); }
    ETradeMainView& panel() const { return *dynamic_cast<ETradeMainView*>(f.mainView().tradeView()); }
    // Function 4604 requests to the first market simulator, in the order sent.
    // expectTheMarketSideLive compares the count before and after a click.
    QList<sim::HqRequestRecord> pageRequests() const
    {
        QList<sim::HqRequestRecord> pages;
        for (const sim::HqRequestRecord& request : f.hqsims.first()->requests())
            if (request.function == 4604)
                pages << request;
        return pages;
    }
    // The titles of the "交易" menu.
    QStringList tradeMenu() const
    {
        // Objects queued with deleteLater are deleted first, so menu entries dropped that way are
        // not still listed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList titles;
        for (QAction* top : f.app->menuBar()->actions())
            if (top->menu() && top->menu()->title() == QStringLiteral("交易"))
                for (const QAction* action : top->menu()->actions())
                    titles << action->text();
        return titles;
    }
    // The first panel button with the text; otherwise the test is marked failed and null is
    // returned.
    QPushButton* panelButton(const QString& text) const
    {
        for (QPushButton* button : panel().findChildren<QPushButton*>())
            if (button->text() == text)
                return button;
        ADD_FAILURE() << "no panel button " << text.toStdString();
        return nullptr;
    }
    // Searches every top-level menu and returns the first command with the title.
    QAction* menuCommand(const QString& title) const
    {
        for (QAction* top : f.app->menuBar()->actions())
            if (top->menu())
                for (QAction* action : top->menu()->actions())
                    if (action->text() == title)
                        return action;
        ADD_FAILURE() << "no menu command " << title.toStdString();
        return nullptr;
    }

    // The trade side is back to the market-only state, and the grid's next
    // page goes to hqsim and is painted.
    void expectTheMarketSideLive()
    {
        EXPECT_FALSE(f.hub().tradeLoginFlag());
        ASSERT_NE(f.hub().clientinfos(), nullptr);
        EXPECT_FALSE(f.hub().bexitsysflag());
        EXPECT_FALSE(panel().isVisible());
        // After logout the trade menu holds only the login command.
        EXPECT_EQ(tradeMenu(), QStringList{QStringLiteral("交易登录\tF2")});
        EXPECT_EQ(f.terminations, 0);

        // The customer picks another market: its first page comes from hqsim.
        const int before = grid().gridInfo().grid_domain;
        // Whichever of the first two domain buttons is not checked, so the click always changes
        // the market.
        QPushButton* other = grid().domainButtons()[0]->isChecked() ? grid().domainButtons()[1]
                                                                       : grid().domainButtons()[0];
        const qsizetype sent = pageRequests().size();
        other->click();
        ASSERT_TRUE(f.pump([&] { return pageRequests().size() > sent; }));
        ASSERT_TRUE(f.pump([&] { return grid().gridInfo().grid_domain != before && grid().shownRows() > 0; }));
        // Byte 2 of the newest page request, read unsigned, names the domain the grid switched to.
        // For example, domain 3 must have body[2] equal to 3.
        EXPECT_EQ(int(uint8_t(pageRequests().last().body.at(2))), grid().gridInfo().grid_domain);
        // The new first row is on the screen: its code cell holds its colour.
        const QImage shot = grid().grab().toImage();
        const EuTableView* table = grid().fixTableView();
        const QRect inView = table->visualRect(table->model()->index(0, 1));
        // The cell's rectangle is mapped from the table's viewport into the grid's coordinates,
        // because the grab is taken of the grid.
        const QRect cell(table->viewport()->mapTo(&grid(), inView.topLeft()), inView.size());
        const QColor colour = grid().cellColour(0, 1);
        bool painted = false;
        // The cell counts as painted if any one of its pixels has the colour the grid gives that
        // cell.
        for (int y = cell.top(); y <= cell.bottom() && !painted; ++y)
            for (int x = cell.left(); x <= cell.right() && !painted; ++x)
                painted = shot.pixelColor(x, y) == colour;
        EXPECT_TRUE(painted) << grid().cellText(0, 1).toStdString();
    }
    void cancelTheLoginWindow()
    {
        ASSERT_TRUE(f.loginWindow().isVisible());
        f.button(QStringLiteral("取 消"))->click();
        ASSERT_TRUE(f.pump([&] { return !f.loginWindow().isVisible(); }));
    }

    LaunchedApp f{realScreens()};
};

TEST_F(LoggedIn, ThePanelsExitLeavesTheMarketLive)
{
    f.alerts.expect(1);
    panelButton(QStringLiteral("退出"))->click();
    expectTheMarketSideLive();
}

TEST_F(LoggedIn, TheFifthWrongUnlockPasswordLeavesTheMarketLive)
{
    f.mainView().lockButtonClick();
    LockScreen* overlay = panel().findChild<LockScreen*>();
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(overlay->isVisible());
    // Each attempt announces its own alert; the fifth one carries the text checked below.
    for (int attempt = 1; attempt <= 5; ++attempt) {
        f.alerts.expect(1);
        QTest::keyClicks(overlay->passwordText(), kWrongPassword);
        overlay->doneButton()->click();
    }
    EXPECT_EQ(f.alerts.alerts().last().text, QStringLiteral("您输入密码的错误次数超过5次,请重新登录!"));
    expectTheMarketSideLive();
}

TEST_F(LoggedIn, SwitchingTheUserLeavesTheMarketLiveBehindTheLoginWindow)
{
    menuCommand(QStringLiteral("切换用户"))->trigger();
    EXPECT_TRUE(f.loginWindow().isVisible());
    cancelTheLoginWindow();
    expectTheMarketSideLive();
}

TEST_F(LoggedIn, ARefusedReloginSaysWhyAndLeavesTheMarketLive)
{
    sim::FaultRule refuse;
    // Every login is refused, the relogin included.
    refuse.match.function = 100;
    refuse.action = sim::FaultAction::errorAnswer(QStringLiteral("F|-1|请重新登录|"));
    refuse.times = sim::FaultRule::kAlways;
    f.tradesim->addFault(refuse);
    // The server forgets the session: the next heartbeat is refused, and the
    // relogin that follows too.
    ASSERT_TRUE(f.pump([&] { return f.hub().tradeComm()->queuedCount() == 0; }));
    f.tradesim->invalidateSessions();
    // Thirty seconds brings the heartbeat that the simulator now refuses.
    f.scheduler.advance(30'000);
    // The reconnection walk steps on the manual clock.
    for (int step = 0; step < 20 && !f.loginWindow().isVisible(); ++step) {
        f.pump([&] { return f.loginWindow().isVisible(); }, 2000);
        f.scheduler.advance(NSReconnObject::kFirstStepMs);
    }
    ASSERT_TRUE(f.loginWindow().isVisible());
    EXPECT_EQ(f.login().tip(), QStringLiteral("交易会话已结束:请重新登录"));
    // Focus moving between the fields keeps the reason shown.
    f.passwordField().setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.login().tip(), QStringLiteral("交易会话已结束:请重新登录"));
    cancelTheLoginWindow();
    expectTheMarketSideLive();
}

TEST_F(LoggedIn, TheMenusLogoutStillLeavesTheMarketLive)
{
    f.alerts.expect(1);
    menuCommand(QStringLiteral("退出交易"))->trigger();
    expectTheMarketSideLive();
}

} // namespace
