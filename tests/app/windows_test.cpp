// The ends of the program and the windows the delegate owns before the main
// window: the launch login window, a later trade login, the quick-order
// window, where every window is placed, and the activity stamp.
#include "Classes/hub/EGetData.h"
#include "Classes/shell/EUMainView.h"
#include "Classes/shell/LoginWindowController.h"
#include "Classes/trade/ETradeComm.h"
#include "Classes/trade/ParseRecv.h"
#include "Classes/tradeui/FastTradeWTWindowController.h"
#include "tests/app/app_support.h"
#include "tests/core/hub_test_seam.h"
#include "tests/support/LogCapture.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using apptest::LaunchedApp;

// Debug logging for the UI category is switched on so the close handler's entry can be counted.
TEST(Termination, ClosingTheLaunchLoginWindowEndsTheProgramOnce)
{
    testkit::LogCapture log(QStringLiteral("qelmar.ui.debug=true"));
    LaunchedApp f;
    f.launch();
    f.loginWindow().close();
    // Exactly one logged close, and exactly one termination: closing the launch window ends the
    // program once, not once per path that sees the close.
    EXPECT_EQ(log.texts(QStringLiteral("qelmar.ui")).count(QStringLiteral("windowWillClose")), 1);
    EXPECT_FALSE(f.login().bshowFlag());
    EXPECT_FALSE(f.loginWindow().isVisible());
    EXPECT_EQ(f.terminations, 1);
}

TEST(Termination, CancelAtLaunchClosesTheLoginWindowUnlessALoginIsBusy)
{
    // The same cancel click is checked with no login running and with one running, marked by
    // startanimate.
    for (const bool busy : {false, true}) {
        LaunchedApp f;
        f.launch();
        if (busy)
            f.login().startanimate();
        f.button(QStringLiteral("取 消"))->click();
        // A running login blocks the cancel: the program goes on and the window stays up.
        EXPECT_EQ(f.terminations, busy ? 0 : 1) << busy;
        EXPECT_EQ(f.loginWindow().isVisible(), busy) << busy;
        EXPECT_EQ(f.login().bshowFlag(), busy) << busy;
    }
}

TEST(Termination, ClosingTheLoginWindowAfterTheMarketStartUpOnlyEndsItsSession)
{
    LaunchedApp f;
    f.launch();
    f.app->afterInit();
    // After the market start-up the login type is set and the launch window is hidden.
    EXPECT_TRUE(f.login().loginType());
    EXPECT_FALSE(f.loginWindow().isVisible());
    f.app->showLogin();
    ASSERT_TRUE(f.loginWindow().isVisible());
    // Once the market side runs, this close does not end the program.
    f.loginWindow().close();
    EXPECT_EQ(f.terminations, 0);
    // A second afterInit changes nothing.
    f.app->showLogin();
    // Called again after showLogin, afterInit does not hide the open login window.
    f.app->afterInit();
    EXPECT_TRUE(f.loginWindow().isVisible());
}

TEST(Termination, ClosingTheMainWindowEndsTheProgramAfterATradeLogoutWhenLoggedIn)
{
    for (const bool loggedIn : {false, true}) {
        LaunchedApp f;
        f.launch();
        f.app->afterInit();
        // The seam sets the trade-login flag directly, without any exchange with a trade server.
        EGetDataTestSeam::tradeLoginFlag(f.hub()) = loggedIn;
        // Clearing the journal leaves only what closing the main window records.
        f.journal.clear();
        f.mainWindow().close();
        EXPECT_EQ(f.terminations, 1) << loggedIn;
        // The trade panel is emptied by the logout, before the end.
        const QStringList expected = loggedIn ? QStringList({QStringLiteral("panel cleandata"),
                                                             QStringLiteral("terminate")})
                                              : QStringList({QStringLiteral("terminate")});
        // The filter keeps only these two entries, in the order they were recorded, so the
        // logout's panel clean-up must come before the termination.
        EXPECT_EQ(f.journal.filter(QRegularExpression(QStringLiteral("^(panel cleandata|terminate)$"))), expected)
            << loggedIn;
        EXPECT_FALSE(f.hub().tradeLoginFlag()) << loggedIn;
        // Only the logout on the way out marks the exit, so the client state stays gone.
        EXPECT_EQ(f.hub().bexitsysflag(), loggedIn) << loggedIn;
        // The client state is released only on the logged-in path, where the logout runs.
        EXPECT_EQ(f.hub().clientinfos() == nullptr, loggedIn) << loggedIn;
    }
}

TEST(Termination, ClosingTheQuickOrderWindowDoesNotEndTheProgram)
{
    apptest::FakeQuickOrder quickOrder;
    LaunchedApp::Options options;
    options.quickOrder = quickOrder.maker();
    LaunchedApp f(options);
    f.launch();
    f.app->afterInit();
    f.app->showFastWT(QStringLiteral("600000"), 0, QString());
    // A fake maker builds the quick-order window, so it opens without the real trade form.
    ASSERT_TRUE(f.app->fastWTWin()->isVisible());
    f.app->fastWTWin()->close();
    EXPECT_EQ(f.terminations, 0);
}

TEST(LaterLogin, ShowLoginOpensTheTradeFormModalAndASecondOnlyRaisesIt)
{
    LaunchedApp f;
    f.launch();
    f.app->afterInit();
    f.app->showLogin();
    QWidget& window = f.loginWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowModality(), Qt::ApplicationModal);
    // The later login reuses the launch window as an application-modal dialog, shown again.
    EXPECT_TRUE(f.login().bshowFlag());
    // The mode buttons take no room: only the trade login remains.
    EXPECT_TRUE(f.button(QStringLiteral("独立行情"))->geometry().isEmpty());
    EXPECT_TRUE(f.button(QStringLiteral("行情+交易"))->geometry().isEmpty());
    EXPECT_TRUE(f.button(QStringLiteral("登 录"))->isEnabled());

    // The visible password field is the trade form's; if several match, the last one in the child
    // list wins.
    QLineEdit* typed = nullptr;
    for (QLineEdit* field : f.login().findChildren<QLineEdit*>())
        if (field->echoMode() == QLineEdit::Password && field->isVisible())
            typed = field;
    ASSERT_NE(typed, nullptr);
    typed->setText(QStringLiteral("135790"));
    // disableAllbutton stands for a login attempt in progress.
    f.login().disableAllbutton();
    f.app->showLogin();
    EXPECT_TRUE(window.isVisible());
    // The second showLogin only raises the window: the typed password is kept.
    EXPECT_EQ(typed->text(), QStringLiteral("135790"));
    // The running attempt keeps the form.
    EXPECT_FALSE(f.button(QStringLiteral("登 录"))->isEnabled());
}

TEST(LaterLogin, AfterLoginClosesTheLoginWindowAndShowsTheTradeSide)
{
    LaunchedApp f;
    f.launch();
    f.app->afterInit();
    f.app->showLogin();
    // The flag is set by hand, as if the trade login had succeeded.
    EGetDataTestSeam::tradeLoginFlag(f.hub()) = true;
    f.app->afterLogin();
    EXPECT_FALSE(f.loginWindow().isVisible());
    EXPECT_FALSE(f.login().bshowFlag());
    EXPECT_EQ(f.terminations, 0);
    // The trade side shows with the funds and positions.
    EXPECT_TRUE(f.screens.panel->isVisible());
    // The trade panel is asked once, with these arguments, to show funds and positions.
    EXPECT_EQ(f.screens.panel->calls.filter(QStringLiteral("dealTradeProcess")),
              QStringList({QStringLiteral("dealTradeProcess \"\" -1 6102 6 -1 \"\"")}));
}

TEST(QuickOrder, TheWindowIsTitledBySideAndTheFormFilledInOrder)
{
    apptest::FakeQuickOrder quickOrder;
    LaunchedApp::Options options;
    options.quickOrder = quickOrder.maker();
    LaunchedApp f(options);
    f.launch();
    f.app->afterInit();
    EUMainView& mainView = f.mainView();

    // The flag is set as the main view does when it asks for the window; closeFastWT is expected
    // to clear it.
    mainView.setFastWTShowFlag(true);
    f.app->showFastWT(QStringLiteral("600000"), 1, QStringLiteral("10.50"));
    ASSERT_EQ(quickOrder.made, 1);
    // The form reports back to the main view, which the maker receives as its delegate.
    EXPECT_EQ(quickOrder.operProcessDelegate, &mainView);
    QWidget* window = f.app->fastWTWin();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("闪电卖出"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    // The form is cleared, tagged with the side, given the code and price, and only then told it
    // is about to appear; the order is part of the check.
    EXPECT_EQ(quickOrder.form->calls,
              QStringList({QStringLiteral("cleanscreen"), QStringLiteral("setTag 1"), QStringLiteral("code 600000"),
                           QStringLiteral("price 10.50"), QStringLiteral("onviewWillAppear")}));

    // A second call reuses the open window; empty texts are left alone.
    quickOrder.form->calls.clear();
    f.app->showFastWT(QString(), 0, QString());
    EXPECT_EQ(quickOrder.made, 1);
    EXPECT_EQ(f.app->fastWTWin(), window);
    // The title follows the side: 1 gave "闪电卖出", 0 gives "闪电买入".
    EXPECT_EQ(window->windowTitle(), QStringLiteral("闪电买入"));
    EXPECT_EQ(quickOrder.form->calls,
              QStringList(
                  {QStringLiteral("cleanscreen"), QStringLiteral("setTag 0"), QStringLiteral("onviewWillAppear")}));

    f.app->closeFastWT();
    EXPECT_FALSE(window->isVisible());
    // Closing through the delegate also clears the main view's flag.
    EXPECT_FALSE(mainView.fastWTShowFlag());
    // Opened again after closing: the same window, shown again.
    f.app->showFastWT(QStringLiteral("000001"), 0, QString());
    // The maker is called only once; reopening shows the same window instance.
    EXPECT_EQ(quickOrder.made, 1);
    EXPECT_TRUE(window->isVisible());
}

TEST(QuickOrder, WithoutAMakerTheFlagGoesBackAtOnce)
{
    testkit::LogCapture log(QStringLiteral("qelmar.ui.debug=true"));
    LaunchedApp f;
    f.launch();
    f.app->afterInit();
    f.mainView().setFastWTShowFlag(true);
    f.app->showFastWT(QStringLiteral("600000"), 0, QString());
    // With no maker there is no window; the flag is cleared at once and the call is logged.
    EXPECT_EQ(f.app->fastWTWin(), nullptr);
    EXPECT_FALSE(f.mainView().fastWTShowFlag());
    EXPECT_TRUE(log.anyContains(QStringLiteral("showFastWT")));
}

// ---- Placement: the offscreen screen frames windows with 2-point margins.

QRect availableArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// The frame, title bar included, lies inside the available area, centred
// over `over` to the point.
void expectFrameCentredInside(const QWidget& window, const QRect& over, const char* what)
{
    const QRect frame = window.frameGeometry();
    // A frame that differs from the geometry shows that the window has a title bar, so the checks
    // below cover the decorated size.
    EXPECT_NE(frame, window.geometry()) << what;
    EXPECT_TRUE(availableArea().contains(frame)) << what;
    // A tolerance of one point allows for the integer rounding of QRect centres on odd sizes.
    EXPECT_LE(std::abs(frame.center().x() - over.center().x()), 1) << what;
    EXPECT_LE(std::abs(frame.center().y() - over.center().y()), 1) << what;
}

TEST(Placement, EveryWindowsFrameLiesInsideTheAvailableAreaWhereItsFormulaPutsIt)
{
    LaunchedApp f;
    f.launch();
    QWidget& login = f.loginWindow();
    // The launch login window is centred on the whole available area.
    expectFrameCentredInside(login, availableArea(), "login");
    f.app->sysConfig(&login);
    // The settings window is centred over the window it was opened from, here the login window.
    expectFrameCentredInside(*f.app->sysConfigWin(), login.frameGeometry(), "settings on the login window");
    f.app->sysConfigWin()->close();

    f.app->afterInit();
    QWidget& main = f.mainWindow();
    // The main window's frame fills the available area exactly, while its client geometry lies
    // strictly inside it.
    EXPECT_EQ(main.frameGeometry(), availableArea());
    EXPECT_TRUE(main.frameGeometry().contains(main.geometry()));
    EXPECT_NE(main.geometry(), availableArea());
    f.app->sysPara(&main);
    expectFrameCentredInside(*f.app->sysStatWin(), main.frameGeometry(), "status");
    f.app->sysStatWin()->close();
    f.app->sysConfig(&main);
    expectFrameCentredInside(*f.app->sysConfigWin(), main.frameGeometry(), "settings");
    f.app->sysConfigWin()->close();

    // The quick-order window's frame 300 right of and above the area's bottom-left corner.
    QuickOrderWindow quickOrder = FastTradeWTWindowController::maker()(&f.hub(), f.app.get(), &f.mainView());
    quickOrder.window->show();
    const QRect frame = quickOrder.window->frameGeometry();
    EXPECT_NE(frame, quickOrder.window->geometry());
    // The quick-order window's frame is placed by its offsets from the area's left and bottom
    // edges, not centred.
    EXPECT_EQ(frame.left() - availableArea().left(), 300);
    EXPECT_EQ(availableArea().bottom() - frame.bottom(), 300);
}

TEST(Activity, MouseMovesAndKeysStampTheTradeActivityOnlyWhenLoggedIn)
{
    LaunchedApp f;
    f.launch();
    EGetData& hub = f.hub();
    EGetDataTestSeam::lastOperTime(hub) = 0;
    QWidget* tip = f.button(QStringLiteral("登 录"));
    QTest::mouseMove(tip, QPoint(5, 5));
    QTest::keyClick(&f.login(), Qt::Key_A);
    // When not logged in to trade, neither the move nor the key changes the stamp from 0.
    EXPECT_EQ(hub.m_nlastopertime(), 0);

    EGetDataTestSeam::tradeLoginFlag(hub) = true;
    // The stamp is taken from the test clock in whole seconds.
    const int64_t t = f.clock.epochSeconds();
    QTest::mouseMove(tip, QPoint(6, 6));
    EXPECT_EQ(hub.m_nlastopertime(), t);
    f.clock.advance(5000);
    QTest::keyClick(&f.login(), Qt::Key_A);
    // Advancing the clock by 5000 moves the stamp by 5 seconds, so the clock counts milliseconds
    // and the stamp is the key press's time.
    EXPECT_EQ(hub.m_nlastopertime(), t + 5);
}

// The login view as a test sees it: every trade answer it is handed.
class AnswerCountingLogin : public EULogin {
public:
    using EULogin::EULogin;
    using EULogin::OnReceiveData;
    bool OnReceiveData(int32_t reqIndex, ParseRecv& /*parser*/) override
    {
        // Each answer's request index is recorded and reported as handled.
        reqIndexes << reqIndex;
        return true;
    }
    QList<int32_t> reqIndexes;
};

TEST(LoginWindowController, TheViewTakesTheTradeAnswersOfItsIndex)
{
    LaunchedApp f;
    f.launch();
    QWidget window;
    window.resize(500, 320);
    AnswerCountingLogin* view = nullptr;
    // The factory hands the controller the counting view, so the test can watch the answers it
    // receives.
    LoginWindowController controller(&window, &f.hub(), [&](const QRectF& frame, EGetData* hub, QWidget* parent) {
        view = new AnswerCountingLogin(frame, hub, parent);
        return view;
    });
    ASSERT_EQ(controller.mainView(), view);
    EXPECT_FALSE(view->drawFlag());
    // A view made later takes a higher trade index than the launch login's, so the two views'
    // answers stay apart.
    EXPECT_GT(view->tradeindex(), f.login().tradeindex());
    // tradesim's answer to a login sent under the view's index.
    ETradeComm& trade = *f.app->g_TradeComm();
    ASSERT_EQ(trade.connect(false, true), 1);
    // Waits until the trade connection reports success before sending.
    ASSERT_TRUE(f.pump([&] { return trade.m_bconokflag; }));
    f.hub().inputSave().accout = QStringLiteral("123456789");
    f.hub().inputSave().wtfs = QStringLiteral("7");
    ASSERT_TRUE(f.hub().EncryptJymm(QStringLiteral("135790")));
    // The login query is sent under the new view's index; only that view should receive the
    // answer.
    ASSERT_TRUE(f.hub().sendTradeQueryData(1, int16_t(view->tradeindex()), 0));
    ASSERT_TRUE(f.pump([&] { return !view->reqIndexes.isEmpty(); }));
    // The view received exactly one answer, for request 1, the login that was sent.
    EXPECT_EQ(view->reqIndexes, QList<int32_t>({1}));
    EXPECT_FALSE(f.tradesim->requests().isEmpty());
}

} // namespace
