// The lock overlay: its layout and drawing, the password tries, and its
// buttons.
#include "Classes/state/ClientInfo.h"
#include "Classes/tradeui/ETradeBodyView.h"
#include "Classes/tradeui/ETradeFuncListView.h"
#include "Classes/tradeui/LockScreen.h"
#include "Classes/tradeui/TradeScreenSupport.h"
#include "Classes/widgets/CustomSecureTextField.h"
#include "platform/Clock.h"
#include "platform/ui/Colours.h"
#include "tests/core/hub_test_seam.h"
#include "tests/ui/trade_panel_support.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using uitest::PanelFixture;
using uitest::qtRect;

// The tests treat kRight as the password that unlocks and kWrong as one that is refused.
const QString kRight = QStringLiteral("135790");
const QString kWrong = QStringLiteral("000000");

// Builds the wrong-password alert text for n remaining tries, so n is 4 after the first wrong
// entry.
QString triesLeft(int n) { return QStringLiteral("密码输入错误,请重新输入(您还有%1次尝试机会)!").arg(n); }

// A logged-in panel under its overlay.
struct LockFixture : PanelFixture {
    // Each test starts logged in with the overlay shown.
    LockFixture()
    {
        logIn();
        lock();
    }
    void lock()
    {
        // The blocking flag must be set first: without it, showlockscreen shows nothing (see
        // AnUnlockedPanelIgnoresTheOverlay).
        app.hub->clientinfos()->m_blocking = true;
        panel->showlockscreen();
    }
    LockScreen& overlay() const { return *panel->m_lockscreen(); }
    CustomSecureTextField& field() const { return *overlay().passwordText(); }
    // Types the text and confirms; a wrong one answers its alert with "确定".
    void enter(const QString& text)
    {
        if (text != kRight)
            app.alerts.expect(1);
        // Focus goes to the field before typing, because keyClicks types into the widget it is
        // given.
        field().setFocus();
        QTest::keyClicks(&field(), text);
        overlay().doneButton()->click();
    }
    // Collects the text of every alert raised so far, in order.
    QStringList alertTexts() const
    {
        QStringList texts;
        for (const platform::Alert& alert : app.alerts.alerts())
            texts << alert.text;
        return texts;
    }
};

// The label spans the full width at y 84. The 200-wide field sits at x 400. The three 60-wide
// buttons sit 10 apart at x 400, 470 and 540 on y 154. The function list and body are hidden, and
// the field has focus.
TEST(LockOverlay, LaysOutAndCoversThePanel)
{
    LockFixture f;
    LockScreen& overlay = f.overlay();
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_FALSE(f.panel->funcList()->isVisible());
    EXPECT_FALSE(f.panel->bodyView()->isVisible());
    EXPECT_EQ(qtRect(overlay.tipsLabel()), QRect(0, 84, 1000, 30));
    EXPECT_EQ(overlay.tipsLabel()->text(), QStringLiteral("交易界面已锁定，请输入交易密码解锁。"));
    EXPECT_EQ(qtRect(overlay.passwordText()), QRect(400, 114, 200, 30));
    EXPECT_EQ(qtRect(overlay.doneButton()), QRect(400, 154, 60, 30));
    EXPECT_EQ(qtRect(overlay.cancelButton()), QRect(470, 154, 60, 30));
    EXPECT_EQ(qtRect(overlay.closeButton()), QRect(540, 154, 60, 30));
    EXPECT_TRUE(f.field().hasFocus());

    // Two corners of the grabbed overlay are status-bar grey, and the point at 500,284 is near
    // light grey.
    const QImage image = uitest::grab(overlay);
    EXPECT_EQ(image.pixelColor(10, 10).rgb(), platform::colours::StatusBarGrey.rgb());
    EXPECT_EQ(image.pixelColor(990, 200).rgb(), platform::colours::StatusBarGrey.rgb());
    EXPECT_TRUE(uitest::colourNear(image, 500, 284, platform::colours::LightGrey, false));
}

// With no blocking flag, showlockscreen leaves the overlay hidden and the function list shown.
TEST(LockOverlay, AnUnlockedPanelIgnoresTheOverlay)
{
    PanelFixture f;
    f.panel->showlockscreen();
    EXPECT_FALSE(f.panel->m_lockscreen()->isVisible());
    EXPECT_TRUE(f.panel->funcList()->isVisible());
}

// Wrong entries one to four each alert with 4, 3, 2 and then 1 tries left, offer only "确定" and
// empty the field. Focus returns to the field after 100 ms of scheduler time but not after 90 ms.
// The fifth wrong entry alerts, logs out through closeButtonClick and resets the count to 0.
TEST(LockOverlay, FourWrongEntriesCountDownAndTheFifthLogsOut)
{
    LockFixture f;
    for (int n = 4; n >= 1; --n) {
        // The alert handler moves focus to the done button, so the later checks see the overlay
        // give focus back.
        f.app.alerts.expect(1, [&] { f.overlay().doneButton()->setFocus(); });
        QTest::keyClicks(&f.field(), kWrong);
        f.overlay().doneButton()->click();
        EXPECT_EQ(f.app.alerts.alerts().last().text, triesLeft(n));
        EXPECT_EQ(f.app.alerts.alerts().last().buttons, QStringList{QStringLiteral("确定")});
        EXPECT_TRUE(f.field().text().isEmpty());
        f.app.scheduler.advance(90);
        EXPECT_FALSE(f.field().hasFocus()) << n;
        f.app.scheduler.advance(10);
        EXPECT_TRUE(f.field().hasFocus()) << n;
    }
    EXPECT_TRUE(f.trade.calls.isEmpty());
    f.enter(kWrong);
    EXPECT_EQ(f.app.alerts.alerts().last().text, QStringLiteral("您输入密码的错误次数超过5次,请重新登录!"));
    EXPECT_EQ(f.trade.calls, QStringList{QStringLiteral("closeButtonClick")});
    EXPECT_EQ(f.overlay().nerrornum(), 0);
}

// Cancel only minimises. Hiding and showing the panel keeps the overlay and the count of 3, so the
// fourth wrong entry leaves 1 try.
TEST(LockOverlay, HidingThePanelKeepsTheCount)
{
    LockFixture f;
    for (int i = 0; i < 3; ++i)
        f.enter(kWrong);
    f.overlay().cancelButton()->click();
    EXPECT_EQ(f.trade.calls, QStringList{QStringLiteral("minButtonClick")});
    f.panel->hide();
    f.panel->show();
    EXPECT_TRUE(f.overlay().isVisible());
    f.enter(kWrong);
    EXPECT_EQ(f.app.alerts.alerts().last().text, triesLeft(1));
}

// The right password clears the blocking flag, calls unlockButtonClick, empties the field and
// resets the count. A later lock therefore starts again at 4 tries left.
TEST(LockOverlay, TheRightPasswordUnlocksAndResetsTheCount)
{
    LockFixture f;
    f.enter(kWrong);
    f.enter(kWrong);
    f.enter(kRight);
    EXPECT_FALSE(f.app.hub->clientinfos()->m_blocking);
    EXPECT_EQ(f.trade.calls, QStringList{QStringLiteral("unlockButtonClick")});
    EXPECT_TRUE(f.field().text().isEmpty());
    EXPECT_EQ(f.overlay().nerrornum(), 0);
    f.panel->unlockscreen();
    f.lock();
    f.enter(kWrong);
    EXPECT_EQ(f.app.alerts.alerts().last().text, triesLeft(4));
}

// Return in the field confirms like the done button.
TEST(LockOverlay, ReturnInTheFieldConfirms)
{
    LockFixture f;
    f.field().setFocus();
    QTest::keyClicks(&f.field(), kRight);
    QTest::keyClick(&f.field(), Qt::Key_Return);
    EXPECT_EQ(f.trade.calls, QStringList{QStringLiteral("unlockButtonClick")});
}

// Exit first raises a "确定"/"取消" question. Under the first expectation nothing happens and the
// count stays 2. Under the second, exit calls closeButtonClick and resets the count.
TEST(LockOverlay, ExitAsksAndOnlyAConfirmedExitLogsOutAndResets)
{
    LockFixture f;
    f.enter(kWrong);
    f.enter(kWrong);
    f.app.alerts.expect(0);
    f.overlay().closeButton()->click();
    const platform::Alert& asked = f.app.alerts.alerts().last();
    EXPECT_EQ(asked.text, QStringLiteral("你确定要退出交易系统吗？"));
    EXPECT_EQ(asked.buttons, (QStringList{QStringLiteral("确定"), QStringLiteral("取消")}));
    EXPECT_EQ(f.overlay().nerrornum(), 2);
    EXPECT_TRUE(f.trade.calls.isEmpty());

    f.app.alerts.expect(1);
    f.overlay().closeButton()->click();
    EXPECT_EQ(f.overlay().nerrornum(), 0);
    EXPECT_EQ(f.trade.calls, QStringList{QStringLiteral("closeButtonClick")});
}

// For both a wrong and a right entry, the activity time is zeroed, the clock moves 1 s, and
// confirming stores the current epoch seconds.
TEST(LockOverlay, EveryConfirmStampsTheTradeActivity)
{
    LockFixture f;
    for (const QString& text : {kWrong, kRight}) {
        EGetDataTestSeam::lastOperTime(*f.app.hub) = 0;
        f.app.scheduler.advance(1000);
        f.enter(text);
        EXPECT_EQ(f.app.hub->m_nlastopertime(), platform::Clock::instance().epochSeconds());
    }
}

// An "&" is refused with an alert that only appears once runPending runs the scheduled work. The
// field stays empty and no try is counted.
TEST(LockOverlay, AnAmpersandIsRefusedAndCountsNothing)
{
    LockFixture f;
    f.field().setFocus();
    f.app.alerts.expect(1);
    QTest::keyClicks(&f.field(), QStringLiteral("&"));
    f.app.scheduler.runPending();
    EXPECT_EQ(f.alertTexts(), QStringList{QStringLiteral("输入内容不能包含&、=或控制字符")});
    EXPECT_TRUE(f.field().text().isEmpty());
    EXPECT_EQ(f.overlay().nerrornum(), 0);
}

// Three wrong entries followed by a logout through the main view's closeButtonClick2 hide the
// overlay. After the next login and lock, the first wrong entry reports 4 tries left, so the count
// was reset.
TEST(LockOverlay, ALogoutThroughTheMenuGivesTheNextCustomerAllTries)
{
    uitest::MainViewFixture f;
    EUMainView& view = f.makeView(true, true);
    auto* panel = dynamic_cast<ETradeMainView*>(view.tradeView());
    ASSERT_NE(panel, nullptr);
    LockScreen& overlay = *panel->m_lockscreen();
    const auto enterWrong = [&] {
        f.app.alerts.expect(1);
        QTest::keyClicks(overlay.passwordText(), kWrong);
        overlay.doneButton()->click();
    };
    f.logIn();
    ASSERT_TRUE(f.app.hub->EncryptJymm(kRight));
    view.lockButtonClick();
    ASSERT_TRUE(overlay.isVisibleTo(panel));
    for (int i = 0; i < 3; ++i)
        enterWrong();
    view.closeButtonClick2();
    EXPECT_FALSE(overlay.isVisibleTo(panel));

    f.logIn();
    ASSERT_TRUE(f.app.hub->EncryptJymm(kRight));
    view.lockButtonClick();
    enterWrong();
    EXPECT_EQ(f.app.alerts.alerts().last().text, triesLeft(4));
}

} // namespace

// Every trade screen re-reads the lock just before a request goes out.
TEST(TradeScreenLock, ARequestWhileLockedIsStoppedWithItsAlert)
{
    // unlockedOrAlerted returns true with no alert while unlocked. Once the blocking flag is set,
    // it returns false and raises exactly one alert.
    PanelFixture fixture;
    fixture.logIn();
    EXPECT_TRUE(TradeScreenSupport::unlockedOrAlerted(*fixture.app.hub));
    EXPECT_TRUE(fixture.app.alerts.alerts().empty());

    fixture.app.hub->clientinfos()->m_blocking = true;
    fixture.app.alerts.expect(1);
    EXPECT_FALSE(TradeScreenSupport::unlockedOrAlerted(*fixture.app.hub));
    ASSERT_EQ(fixture.app.alerts.alerts().size(), 1);
    EXPECT_EQ(fixture.app.alerts.alerts().front().text, QStringLiteral("交易界面已锁定,请求未发送!"));
}
