// The main view's trade-function dispatcher: its refusals, the lock gate and
// what it asks of the trade panel and the application delegate.
#include "tests/ui/main_view_support.h"

#include <gtest/gtest.h>

namespace {

using uitest::MainViewFixture;

// Shown for a trade function while trading is not logged in; compared verbatim.
const QString kNotLoggedIn = QStringLiteral("交易系统尚未登录!不能使用此功能");
// Shown when the security is one no order can be placed for, as with 999999 below.
const QString kNotForIndex = QStringLiteral("该品种不能进行此操作");

// Every refusal has this title and a single button; only the text varies.
void expectAlert(const platform::Alert& alert, const QString& text)
{
    EXPECT_EQ(alert.title, QStringLiteral("提示"));
    EXPECT_EQ(alert.text, text);
    EXPECT_EQ(alert.buttons, QStringList{QStringLiteral("确定")});
}

TEST(MainViewTrade, LoggedOutEveryFunctionButTheSwitchIsRefusedWithAnAlert)
{
    MainViewFixture f;
    EUMainView& view = f.makeView();
    // Ids 6100 through 6107, eight in all, are each refused with one alert; 6108 instead asks the
    // delegate to show the login.
    for (int32_t id = 6100; id <= 6107; ++id) {
        f.app.alerts.expect(1);
        view.getTradeProcess(QStringLiteral("600000"), 1, id, 0, -1, QString());
    }
    ASSERT_EQ(f.app.alerts.alerts().size(), 8);
    for (const platform::Alert& alert : f.app.alerts.alerts())
        expectAlert(alert, kNotLoggedIn);
    EXPECT_TRUE(f.panel->calls.isEmpty());
    EXPECT_TRUE(f.delegate.calls.isEmpty());

    view.getTradeProcess(QString(), -1, 6108, -1, -1, QString());
    EXPECT_EQ(f.delegate.calls, QStringList{QStringLiteral("showLogin")});
}

TEST(MainViewTrade, TheQuickOrderCommandHitIsRefusedLoggedOut)
{
    MainViewFixture f;
    EUMainView& view = f.makeView();
    // Typing 2 then 1 makes the wizard's first hit id 6100, so Return dispatches the quick order,
    // which is refused with the alert and closes the wizard.
    f.press(Qt::Key_2);
    f.press(Qt::Key_1);
    ASSERT_FALSE(view.euKey()->hits().isEmpty());
    ASSERT_EQ(view.euKey()->hits().first().typeID, 6100);
    f.app.alerts.expect(1);
    f.press(Qt::Key_Return);
    ASSERT_EQ(f.app.alerts.alerts().size(), 1);
    expectAlert(f.app.alerts.alerts().first(), kNotLoggedIn);
    EXPECT_FALSE(view.keyShowFlag());
}

TEST(MainViewTrade, TheQuickOrderOpensOnlyForAStockAndThenMarksTheWindowOpen)
{
    MainViewFixture f;
    EUMainView& view = f.makeView();
    f.logIn();
    f.app.alerts.expect(1);
    // 999999 is refused with the alert and no window is marked open; 600000 then opens it, with
    // code, pareOne and price passed to the delegate unchanged.
    view.getTradeProcess(QStringLiteral("999999"), 1, 6100, 0, -1, QString());
    ASSERT_EQ(f.app.alerts.alerts().size(), 1);
    expectAlert(f.app.alerts.alerts().first(), kNotForIndex);
    EXPECT_FALSE(view.fastWTShowFlag());
    EXPECT_TRUE(f.delegate.calls.isEmpty());

    view.getTradeProcess(QStringLiteral("600000"), 1, 6100, 1, -1, QStringLiteral("10.50"));
    EXPECT_EQ(f.delegate.calls, QStringList{QStringLiteral("showFastWT \"600000\" 1 \"10.50\"")});
    EXPECT_TRUE(view.fastWTShowFlag());
    EXPECT_TRUE(f.panel->calls.isEmpty());
}

TEST(MainViewTrade, OrderEntryFromTheListMovesThePanelAndOpensTheShownSecurity)
{
    MainViewFixture f;
    EUMainView& view = f.makeView();
    f.logIn();
    // 6106 goes to the panel as 6101 with pareOne 0; with no security shown it only selects and
    // retitles.
    view.getTradeProcess(QStringLiteral("600000"), 1, 6106, 0, -1, QString());
    EXPECT_EQ(f.panel->calls, (QStringList{QStringLiteral("dealSelect 6101 0"),
                                           QStringLiteral("dealTitleAndButton 6101 0")}));

    view.getHQProcess(QStringLiteral("999999"), 1, 6001, 1, -1);
    f.panel->calls.clear();
    f.app.alerts.expect(1);
    // With an empty code the dispatcher takes the security last shown: after the two panel calls,
    // 999999 is refused, while 600000 adds a dealTradeProcess carrying the price.
    view.getTradeProcess(QString(), -1, 6106, 0, -1, QString());
    ASSERT_EQ(f.app.alerts.alerts().size(), 1);
    expectAlert(f.app.alerts.alerts().first(), kNotForIndex);
    EXPECT_EQ(f.panel->calls.size(), 2);

    view.getHQProcess(QStringLiteral("600000"), 1, 6001, 1, -1);
    f.panel->calls.clear();
    view.getTradeProcess(QString(), -1, 6106, 0, -1, QStringLiteral("9.99"));
    EXPECT_EQ(f.panel->calls,
              (QStringList{QStringLiteral("dealSelect 6101 0"), QStringLiteral("dealTitleAndButton 6101 0"),
                           QStringLiteral("dealTradeProcess \"600000\" 1 6101 0 -1 \"9.99\"")}));
}

TEST(MainViewTrade, FunctionsGoToTheListThePanelAndTheBodyInOrder)
{
    const struct {
        int32_t id;
        int32_t pareOne;
        int32_t tag;
        QStringList calls;
    } cases[] = {
        {6102, 6, -1,
         {QStringLiteral("dealSelect 6102 6"), QStringLiteral("dealTitleAndButton 6102 6"),
          QStringLiteral("dealTradeProcess \"\" -1 6102 6 -1 \"\"")}},
        {6101, -1, -1,
         {QStringLiteral("dealSelect 6101 1"), QStringLiteral("dealTitleAndButton 6101 1"),
          QStringLiteral("dealTradeProcess \"\" -1 6101 -1 -1 \"\"")}},
        {6101, -1, 0, {QStringLiteral("dealTradeProcess \"\" -1 6101 -1 -1 \"\"")}},
        {6104, 7, -1,
         {QStringLiteral("dealSelect 6104 7"), QStringLiteral("dealTitleAndButton 6104 7"),
          QStringLiteral("dealTradeProcess \"\" -1 6104 7 -1 \"\"")}},
    };
    for (const auto& c : cases) {
        MainViewFixture f;
        EUMainView& view = f.makeView();
        f.logIn();
        // An order form tag of -1 lets the panel be selected and retitled; with tag 0, 6101 goes
        // straight to dealTradeProcess. For 6101, a pareOne of -1 reaches the panel as 1 but
        // dealTradeProcess as -1.
        f.panel->tag = c.tag;
        view.getTradeProcess(QString(), -1, c.id, c.pareOne, -1, QString());
        EXPECT_EQ(f.panel->calls, c.calls) << c.id << " " << c.pareOne;
    }
}

TEST(MainViewTrade, WhileLockedOnlyThePanelSwitchWorks)
{
    MainViewFixture f;
    EUMainView& view = f.makeView();
    f.logIn();
    // Locked, 6100 to 6107 do nothing, without even an alert; 6108 still toggles the panel,
    // showing it on the first call and hiding it on the second.
    view.lockButtonClick();
    f.panel->calls.clear();
    for (int32_t id = 6100; id <= 6107; ++id)
        view.getTradeProcess(QStringLiteral("600000"), 1, id, 0, -1, QString());
    EXPECT_TRUE(f.panel->calls.isEmpty());
    EXPECT_TRUE(f.app.alerts.alerts().isEmpty());
    EXPECT_FALSE(view.fastWTShowFlag());

    view.getTradeProcess(QString(), -1, 6108, -1, -1, QString());
    EXPECT_TRUE(view.tradeShowFlag());
    EXPECT_TRUE(f.panel->isVisible());
    view.getTradeProcess(QString(), -1, 6108, -1, -1, QString());
    EXPECT_FALSE(f.panel->isVisible());
}

TEST(MainViewTrade, AnyTradeIdDismissesTheWizard)
{
    MainViewFixture f;
    EUMainView& view = f.makeView();
    f.logIn();
    f.dispatch(6004);
    for (int32_t id : {6102, 6108}) {
        // Pressing 6 opens the wizard each time; a trade function and the switch alike close it
        // and clear its text.
        f.press(Qt::Key_6);
        ASSERT_TRUE(view.keyShowFlag());
        view.getTradeProcess(QString(), -1, id, 6, -1, QString());
        EXPECT_FALSE(view.keyShowFlag()) << id;
        EXPECT_FALSE(view.euKey()->isVisible()) << id;
        EXPECT_TRUE(view.euKey()->text().isEmpty()) << id;
    }
}

} // namespace
