// The trade-password change: layout and input, the checks, and the change
// against tradesim with what uses the new password afterwards.
#include "Classes/hub/NSReconnObject.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/tradeui/LockScreen.h"
#include "Classes/widgets/CustomSecureTextField.h"
#include "platform/ui/Geometry.h"
#include "tests/core/query_support.h"
#include "tests/ui/bank_screen_support.h"
#include "tests/ui/trade_panel_support.h"
#include "tests/ui/ui_support.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using uitest::qtRect;

// Fixture around the trade-password view of a BankScreensFixture. The helpers handle the three
// secure fields in a fixed order, current then new then confirmation, and texts() and every
// expected list in these tests follow that order.
struct PasswordScreen : ::testing::Test {
    uitest::BankScreensFixture f;
    ETradePasswordView& v() const { return *f.password; }
    QList<CustomSecureTextField*> fields() const
    {
        return {v().oldPasswordText(), v().newPasswordText(), v().newPasswordConfirmText()};
    }
    void open()
    {
        // The window is made active before onviewWillAppear, so the focus that the appear step
        // gives the current-password field has a window to live in. The later
        // QApplication::focusWidget checks read that focus.
        uitest::showActive(f.passwordWindow);
        v().onviewWillAppear();
    }
    void type(const QString& current, const QString& fresh, const QString& confirmation)
    {
        // keyClicks sends real key events, so each field's own six-digit filter applies to what is
        // typed. setText, used in the refused-body case further down, goes around that filter.
        QTest::keyClicks(v().oldPasswordText(), current);
        QTest::keyClicks(v().newPasswordText(), fresh);
        QTest::keyClicks(v().newPasswordConfirmText(), confirmation);
    }
    QStringList texts() const
    {
        QStringList list;
        for (CustomSecureTextField* field : fields())
            list << field->text();
        return list;
    }
};

// The frames are checked in both coordinate systems. The tip label sits at Qt y 13 with height 25
// and at bottom-left y 205, so the parent is 13 + 25 + 205 = 243 high. Each row's bottom-left y is
// then 243 minus its Qt y minus 25.
TEST_F(PasswordScreen, RowsKeepTheirDistanceFromTheBottomOfTheFirstLayout)
{
    open();
    EXPECT_EQ(platform::bottomLeftFrame(v().showTipsLabel()), QRectF(30, 205, 500, 25));
    EXPECT_EQ(qtRect(v().showTipsLabel()), QRect(30, 13, 500, 25));
    EXPECT_EQ(v().showTipsLabel()->text(), QStringLiteral("您最多可以设置6位新密码,建议使用6位新密码，只允许输入0－9"));
    EXPECT_EQ(v().showTipsLabel()->palette().color(QPalette::WindowText), QColor(Qt::red));
    // Each caption and its field share one Qt y, with captions at x 30 and fields at x 150, both
    // 120 wide. The rows step 35 apart: 63, 98, 133.
    struct Row {
        QLabel* caption;
        QWidget* field;
        QString text;
        int qtY;
    };
    for (const Row& row : {Row{v().oldPasswordLabel(), v().oldPasswordText(), QStringLiteral("当前交易密码:"), 63},
                           Row{v().newPasswordLabel(), v().newPasswordText(), QStringLiteral("新交易密码:"), 98},
                           Row{v().newPasswordConfirmLabel(), v().newPasswordConfirmText(),
                               QStringLiteral("确认新交易密码:"), 133}}) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(row.caption->text(), row.text);
        EXPECT_EQ(qtRect(row.caption), QRect(30, row.qtY, 120, 25));
        EXPECT_EQ(qtRect(row.field), QRect(150, row.qtY, 120, 25));
    }
    // 243 − 63 − 25 = 155, which is the first row's distance from the bottom traced from the tip
    // label's numbers above.
    EXPECT_EQ(platform::bottomLeftFrame(v().oldPasswordText()).y(), 155);
    EXPECT_EQ(v().doneButton()->text(), QStringLiteral("确定更改"));
    // The button shares the fields' x and width and sits 50 below the last row (133 + 50 = 183).
    EXPECT_EQ(qtRect(v().doneButton()), QRect(150, 183, 120, 25));
}

TEST_F(PasswordScreen, FieldsTakeAtMostSixDigits)
{
    open();
    for (CustomSecureTextField* field : fields()) {
        // Seven digits go in but only the first six are kept; the letter and dot typed next are
        // dropped, so the text stays at six digits.
        QTest::keyClicks(field, "1234567");
        QTest::keyClicks(field, "a.");
        EXPECT_EQ(field->text(), QStringLiteral("123456"));
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    }
}

TEST_F(PasswordScreen, ShowingEmptiesTheFieldsAndReturnWalksToTheButton)
{
    open();
    type("1", "2", "3");
    // Opening a second time must empty what the first round typed and put the focus back on the
    // current-password field.
    open();
    EXPECT_EQ(texts(), (QStringList{"", "", ""}));
    EXPECT_EQ(QApplication::focusWidget(), v().oldPasswordText());
    // Return walks the focus current → new → confirmation. On the last field it acts as the
    // button, so with all fields empty the first check fires and names the current password.
    QTest::keyClick(v().oldPasswordText(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), v().newPasswordText());
    QTest::keyClick(v().newPasswordText(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), v().newPasswordConfirmText());
    // The alert is announced to the alerts stub before the key press that raises it; every alert
    // in these tests is set up this way.
    f.app.alerts.expect(1);
    QTest::keyClick(v().newPasswordConfirmText(), Qt::Key_Return);
    EXPECT_EQ(f.alertTexts(), QStringList{QStringLiteral("请输入当前交易密码")});
}

// The first empty entry in field order decides the alert and which field gets focus. A mismatch
// keeps the current password, empties both new fields and focuses the new one.
TEST_F(PasswordScreen, ChecksNameTheMissingEntryAndFocusItsField)
{
    struct Case {
        const char* name;
        QStringList typed;
        QString alert;
        QStringList after;
        std::function<QWidget*(ETradePasswordView&)> focus;
    };
    const QList<Case> cases = {
        {"all empty", {"", "", ""}, QStringLiteral("请输入当前交易密码"), {"", "", ""},
         [](ETradePasswordView& s) { return s.oldPasswordText(); }},
        {"current only", {"135790", "", ""}, QStringLiteral("请输入新交易密码"), {"135790", "", ""},
         [](ETradePasswordView& s) { return s.newPasswordText(); }},
        {"no confirmation", {"135790", "654123", ""}, QStringLiteral("请确认新交易密码"), {"135790", "654123", ""},
         [](ETradePasswordView& s) { return s.newPasswordConfirmText(); }},
        {"mismatch", {"135790", "654123", "654124"}, QStringLiteral("两次输入的交易密码不一致，请重新输入!"),
         {"135790", "", ""}, [](ETradePasswordView& s) { return s.newPasswordText(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        type(c.typed[0], c.typed[1], c.typed[2]);
        // The focus is put on the button first, so the 99 ms check can tell that the move to the
        // named field has not happened yet.
        v().doneButton()->setFocus();
        f.app.alerts.clear();
        f.app.alerts.expect(1);
        v().doneButton()->click();
        ASSERT_EQ(f.alertTexts(), QStringList{c.alert});
        EXPECT_EQ(f.app.alerts.alerts().front().title, QStringLiteral("提示"));
        // The focus move waits exactly 100 ms of fixture time. At 99 ms the button still holds the
        // focus, and 1 ms later the field named by the case does.
        f.advance(99);
        EXPECT_EQ(QApplication::focusWidget(), v().doneButton());
        f.advance(1);
        EXPECT_EQ(QApplication::focusWidget(), c.focus(v()));
        EXPECT_EQ(texts(), c.after);
        // A check that fails locally sends nothing, so the view stays free for other queries.
        EXPECT_TRUE(v().IsCanQueryOther());
    }
}

// ---- Against tradesim.

struct PasswordOnTradesim : PasswordScreen {
    // Each test starts logged in, so a change reaches tradesim with a live session; 135790 is the
    // password that login leaves in the hub.
    void SetUp() override { f.logIn(); }
    // Types the three entries, presses the button and answers the answer's alert.
    QString change(const QString& current, const QString& fresh)
    {
        open();
        type(current, fresh, fresh);
        f.app.alerts.clear();
        f.app.alerts.expect(1);
        v().doneButton()->click();
        // These are read right after the click, before any answer is handled. While the change is
        // in flight the view refuses other queries and disables the current-password field.
        EXPECT_FALSE(v().IsCanQueryOther());
        EXPECT_FALSE(v().oldPasswordText()->isEnabled());
        EXPECT_TRUE(f.settle([&] { return !f.app.alerts.alerts().isEmpty(); }));
        // value(0) yields an empty string when no alert arrived, so a settle that timed out shows
        // up as a text mismatch rather than an out-of-range access.
        return f.alertTexts().value(0);
    }
    // A heartbeat query; the hub keeps its answer to itself, so the wait is for tradesim's.
    void queryAndAwaitTheServersAnswer()
    {
        // Tradesim's answer count is taken before sending, so the settle below waits for one
        // answer more than this count.
        const qsizetype answered = f.app.tradesim->answers().size();
        EXPECT_TRUE(f.hub().sendTradeQueryData(0, 0, f.hub().inputSave().sessionID));
        EXPECT_TRUE(f.settle([&] { return f.app.tradesim->answers().size() > answered; }));
    }
    // The alert's 0.1 s to the focus.
    void afterAlert()
    {
        // The same 100 ms focus delay as in the local checks. After it the view takes queries
        // again, the field is enabled and the focus is on the current password.
        f.advance(100);
        EXPECT_TRUE(v().IsCanQueryOther());
        EXPECT_TRUE(v().oldPasswordText()->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), v().oldPasswordText());
    }
};

TEST_F(PasswordOnTradesim, AChangeIsSentMaskedAndTheNewPasswordIsKeptForHeartbeatLockAndRelogin)
{
    const qsizetype mark = f.mark();
    EXPECT_EQ(change("135790", "654123"), QStringLiteral("交易密码已经更改,请记住新交易密码!"));
    // Function 106 carries the change. Exactly one such body must leave, with F134 holding the
    // current password and F136 the new one in clear.
    const QList<QByteArray> sent = f.bodies(mark, 106);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].startsWith("FUNCTYPE=0&BranchID="));
    EXPECT_TRUE(sent[0].endsWith("&F120=123456789&FuncID=106&F110=0&F134=135790&F136=654123&")) << sent[0].toStdString();
    EXPECT_FALSE(sent[0].contains("F125=") || sent[0].contains("F121="));
    // The request log keeps the body but masks both values with six asterisks, and the new
    // password appears nowhere in it.
    EXPECT_TRUE(f.requestLog().contains(QStringLiteral("F134=******&F136=******&")));
    EXPECT_FALSE(f.requestLog().contains(QStringLiteral("654123")));
    // Only a successful change empties all three fields; a refused one keeps them, as the next
    // test shows.
    EXPECT_EQ(texts(), (QStringList{"", "", ""}));
    afterAlert();
    EXPECT_EQ(f.hub().GetJymmString(), QStringLiteral("654123"));

    // The heartbeat carries the new password and is accepted.
    qsizetype from = f.mark();
    queryAndAwaitTheServersAnswer();
    const QList<QByteArray> beats = f.bodies(from, 0);
    ASSERT_EQ(beats.size(), 1);
    // After the change, the heartbeat's F134 carries the new password rather than the one used at
    // login.
    EXPECT_TRUE(beats[0].contains("&F134=654123&")) << beats[0].toStdString();
    EXPECT_TRUE(f.app.tradesim->answers().last().text.startsWith(QLatin1String("0")));

    // The lock overlay opens with the new password only.
    f.hub().clientinfos()->m_blocking = true;
    // The hub is marked blocking before the overlay opens. The old password is refused with a
    // tries-left alert and the state stays locked; only the new password clears m_blocking.
    LockScreen overlay(QRectF(0, 0, 1000, 285), f.app.hub.get(), &f.passwordWindow);
    f.app.alerts.clear();
    f.app.alerts.expect(1);
    QTest::keyClicks(overlay.passwordText(), "135790");
    overlay.doneButtonClick();
    EXPECT_EQ(f.alertTexts(), QStringList{QStringLiteral("密码输入错误,请重新输入(您还有4次尝试机会)!")});
    EXPECT_TRUE(f.hub().clientinfos()->m_blocking);
    QTest::keyClicks(overlay.passwordText(), "654123");
    overlay.doneButtonClick();
    EXPECT_FALSE(f.hub().clientinfos()->m_blocking);

    // After the server drops the sessions, the relogin carries the new password.
    NSReconnObject controller(f.app.hub.get());
    // The relogin session is encrypted from tradesim's current token before every session is
    // dropped. The next query then fails on the server and the controller starts reconnecting.
    f.hub().EncryptReloginSession(f.app.tradesim->functions().session().token);
    f.app.tradesim->invalidateSessions();
    from = f.mark();
    queryAndAwaitTheServersAnswer();
    ASSERT_TRUE(f.settle([&] { return controller.IsReconning(); }));
    // Advancing by kFirstStepMs lets the reconnect's first step run.
    f.advance(NSReconnObject::kFirstStepMs);
    ASSERT_TRUE(f.settle([&] {
        // Scans only the requests sent since from. It is done once a function-100 request carrying
        // F1248 has gone out, breloginflag is cleared and the controller has stopped reconnecting.
        for (qsizetype i = from; i < f.app.tradesim->requests().size(); ++i) {
            const sim::TradeSimRequest& r = f.app.tradesim->requests().at(i);
            if (r.function == 100 && r.has("F1248"))
                return !f.app.trade->breloginflag && !controller.IsReconning();
        }
        return false;
    }));
    const QList<QByteArray> relogins = f.bodies(from, 100);
    ASSERT_FALSE(relogins.isEmpty());
    // The last relogin body must hold the new password in F134.
    EXPECT_TRUE(relogins.last().contains("&F134=654123&")) << relogins.last().toStdString();
    EXPECT_TRUE(f.app.trade->tradeLoginFlag);
}

TEST_F(PasswordOnTradesim, ARefusedChangeKeepsTheFieldsAndTheOldPassword)
{
    // A wrong current password makes tradesim answer with an error, and the server's text is shown
    // in the alert.
    EXPECT_EQ(change("000000", "654123"), QStringLiteral("错误信息:-1交易密码错误"));
    // On refusal the fields keep exactly what was typed, and the hub keeps the login password.
    EXPECT_EQ(texts(), (QStringList{"000000", "654123", "654123"}));
    afterAlert();
    EXPECT_EQ(f.hub().GetJymmString(), QStringLiteral("135790"));
}

TEST_F(PasswordOnTradesim, AnAnswerOfTheConnectionItselfLeavesTheChangeUnfinished)
{
    open();
    type("135790", "654123", "654123");
    // The change request is held by tradesim, so no real answer can race the hand-built one below.
    sim::FaultRule hold;
    hold.match.function = 106;
    hold.action = sim::FaultAction::hold();
    f.app.tradesim->addFault(hold);
    v().doneButton()->click();
    // Waits until the held 106 body has at least left the client.
    ASSERT_TRUE(f.settle([&] { return !f.bodies(0, 106).isEmpty(); }));
    // The connection's own answer, as after a reconnect.
    f.app.alerts.expect(1);
    // The connection's own -100 answer is built for the kChange kind and fed straight to the view.
    // The view reports the change as unfinished, gives the reason and advises relogging with the
    // new password, without adopting it.
    ParseRecv own = querytest::answerOf(QStringLiteral("T|-100|接收应答超时或网络已断开|"), 0, ETradePasswordView::kChange);
    v().OnReceiveData(ETradePasswordView::kChange, own);
    EXPECT_EQ(f.alertTexts(),
              QStringList{QStringLiteral("交易密码修改未完成,原因:\r接收应答超时或网络已断开\r\r"
                                         "如果交易密码已被更改,请用新交易密码重新登录!")});
    afterAlert();
    EXPECT_EQ(f.hub().GetJymmString(), QStringLiteral("135790"));
}

TEST_F(PasswordOnTradesim, NothingIsSentWhileLockedOrForABodyTheBuilderRefuses)
{
    struct Case {
        const char* name;
        std::function<void(PasswordOnTradesim&)> prepare;
        QString alert;
    };
    const QList<Case> cases = {
        {"locked", [](PasswordOnTradesim& t) { t.f.hub().clientinfos()->m_blocking = true; },
         QStringLiteral("交易界面已锁定,请求未发送!")},
        {"refused body", [](PasswordOnTradesim& t) { t.v().oldPasswordText()->setText(QStringLiteral("13&57")); },
         QStringLiteral("请求内容无效,请求未发送!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        type("135790", "654123", "654123");
        c.prepare(*this);
        const qsizetype mark = f.mark();
        f.app.alerts.clear();
        f.app.alerts.expect(1);
        v().doneButton()->click();
        EXPECT_EQ(f.alertTexts(), QStringList{c.alert});
        EXPECT_TRUE(v().IsCanQueryOther());
        EXPECT_TRUE(v().newPasswordText()->isEnabled());
        EXPECT_EQ(v().newPasswordText()->text(), QStringLiteral("654123"));
        // Pumps for 100 ms with a never-true condition, so any request that did leave would have
        // time to reach tradesim before the check.
        f.app.pump([] { return false; }, 100);
        EXPECT_TRUE(f.bodies(mark, 106).isEmpty());
        // Cleared at the end of each case, because the fixture and the hub's blocking flag carry
        // over to the next case.
        f.hub().clientinfos()->m_blocking = false;
    }
    // Neither case touched the hub's password.
    EXPECT_EQ(f.hub().GetJymmString(), QStringLiteral("135790"));
}

} // namespace
