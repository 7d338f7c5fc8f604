// The bank screen on hand-made bank rows: rows by mode and password rule,
// boxes and keys, the checks, the confirmation, two rows of one bank and a
// refused request.
#include "Classes/state/ClientInfo.h"
#include "Classes/widgets/CustomSecureTextField.h"
#include "platform/ui/Geometry.h"
#include "tests/core/hub_test_seam.h"
#include "tests/ui/bank_screen_support.h"
#include "tests/ui/trade_panel_support.h"
#include "tests/ui/ui_support.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using uitest::bankRow;

// The last three numbers are the password rules for in, out and balance. The cases below read 0 as
// no password, 1 as the funds password, 2 as the bank password and 3 as both.
const state::Yhxxmx kFirst = bankRow("0102", QStringLiteral("工商银行"), "6222000011112222", 0, 0, 1, 2);
const state::Yhxxmx kSecond = bankRow("0103", QStringLiteral("建设银行"), "6222000033334444", 0, 1, 3, 0);
// kThird has currency 1.
const state::Yhxxmx kThird = bankRow("0104", QStringLiteral("农业银行"), "6222000055556666", 1, 2, 2, 3);

struct BankScreen : ::testing::Test {
    uitest::BankScreensFixture f;
    ETradeBankView& v() const { return *f.bank; }

    // Each test in this suite starts without a login, on the three hand-made rows.
    void SetUp() override { f.setBanks({kFirst, kSecond, kThird}); }

    void chooseBank(int index)
    {
        v().xzyhComboBox()->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, so it is emitted by hand as a user's
        // choice would.
        emit v().xzyhComboBox()->activated(index);
    }
    void chooseDirection(int index)
    {
        v().zzfsComboBox()->setCurrentIndex(index);
        emit v().zzfsComboBox()->activated(index);
    }
    // The captions shown, each with its bottom-left y, top row first.
    QStringList shownRows() const
    {
        // The y is measured from the bottom, so a larger y is higher. Shown rows step by 25, as in
        // 203, 178, 153.
        QStringList rows;
        for (QLabel* caption : {v().zzfsLabel(), v().xzyhLabel(), v().zjmmLabel(), v().yhmmLabel(), v().xzbzLabel(),
                                v().zzjeLabel(), v().yhyeLabel()})
            if (caption->isVisible())
                rows << QStringLiteral("%1 %2").arg(caption->text()).arg(platform::bottomLeftFrame(caption).y());
        return rows;
    }
    // Presses the button and answers the alert that follows with "确定".
    QString checkAlert()
    {
        // Clearing first makes the check's alert the one at index 0.
        f.app.alerts.clear();
        f.app.alerts.expect(1);
        v().doneButton()->click();
        f.app.scheduler.runPending();
        return f.alertTexts().value(0);
    }
};

// ---- Rows by mode and rule.

TEST_F(BankScreen, RowsFollowTheModeAndTheChosenBanksRule)
{
    struct Case {
        const char* name;
        int32_t mode;
        int bankIndex;
        QStringList rows;
        QString button;
        QRectF buttonFrame;
        std::function<QWidget*(ETradeBankView&)> focus;
    };
    // The button's bottom-left y is always 30 below the last row's. For example, 153 - 30 = 123
    // and 178 - 30 = 148. Focus goes to the first password field shown, otherwise to the amount,
    // otherwise to the button.
    const QList<Case> cases = {
        {"in, no password", 10, 0,
         {"转账方式: 203", "选择银行: 178", "转账金额: 153"}, "转 账", {280, 123, 70, 25},
         [](ETradeBankView& s) { return s.zzjeText(); }},
        {"out, funds password", 11, 0,
         {"转账方式: 203", "选择银行: 178", "资金密码: 153", "转账金额: 128"}, "转 账", {280, 98, 70, 25},
         [](ETradeBankView& s) { return s.zjmmText(); }},
        {"out, both", 11, 1,
         {"转账方式: 203", "选择银行: 178", "资金密码: 153", "银行密码: 128", "转账金额: 103"}, "转 账",
         {280, 73, 70, 25}, [](ETradeBankView& s) { return s.zjmmText(); }},
        {"balance, bank password", 13, 0,
         {"选择银行: 203", "银行密码: 178", "银行余额: 153"}, "查 询", {280, 123, 70, 25},
         [](ETradeBankView& s) { return s.yhmmText(); }},
        {"balance, no password", 13, 1,
         {"选择银行: 203", "银行余额: 178"}, "查 询", {280, 148, 70, 25},
         [](ETradeBankView& s) { return s.doneButton(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.openBank(c.mode);
        chooseBank(c.bankIndex);
        EXPECT_EQ(shownRows(), c.rows);
        EXPECT_EQ(v().doneButton()->text(), c.button);
        EXPECT_EQ(platform::bottomLeftFrame(v().doneButton()), c.buttonFrame);
        EXPECT_EQ(QApplication::focusWidget(), c.focus(v()));
        // The currency box stays hidden in every mode and rule tried.
        EXPECT_FALSE(v().xzbzComboBox()->isVisible());
    }
    // Captions at x 30, controls at x 100, 250 x 25; the direction row 15 from the top.
    f.openBank(10);
    chooseBank(0);
    // In Qt's top-down coordinates the direction label is 15 from the top. Its bottom-left y is
    // 243 - 15 - 25 = 203, the first row above.
    EXPECT_EQ(uitest::qtRect(v().zzfsLabel()), QRect(30, 15, 70, 25));
    EXPECT_EQ(uitest::qtRect(v().zzfsComboBox()), QRect(100, 15, 250, 25));
    // The button's bottom-left y of 123 gives a top-down y of 243 - 123 - 25 = 95.
    EXPECT_EQ(uitest::qtRect(v().doneButton()), QRect(280, 95, 70, 25));
    // A bank entry reads as its code, two spaces, then its name.
    EXPECT_EQ(v().xzyhComboBox()->currentText(), QStringLiteral("0102  工商银行"));
    EXPECT_FALSE(v().zzfsComboBox()->isEditable());
    EXPECT_FALSE(v().xzyhComboBox()->isEditable());
    EXPECT_EQ(v().zjmmText()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(v().yhmmText()->echoMode(), QLineEdit::Password);
}

TEST_F(BankScreen, ANegativeRuleAsksForBothPasswords)
{
    // A rule of -1 in the in direction shows both password rows, the same as rule 3.
    f.setBanks({bankRow("0105", QStringLiteral("招商银行"), "6222000077778888", 0, -1, 0, 0)});
    f.openBank(10);
    EXPECT_EQ(shownRows(), (QStringList{"转账方式: 203", "选择银行: 178", "资金密码: 153", "银行密码: 128",
                                        "转账金额: 103"}));
    // Return in the funds password goes on to the bank password shown.
    QTest::keyClick(v().zjmmText(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), v().yhmmText());
}

TEST_F(BankScreen, TabRunsThroughThePasswordsToTheAmount)
{
    f.openBank(10);
    chooseDirection(1);
    chooseBank(1);
    ASSERT_EQ(QApplication::focusWidget(), v().zjmmText());
    // Tab goes from the funds password to the bank password, then to the amount.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), v().yhmmText());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), v().zzjeText());
}

TEST_F(BankScreen, WithoutBanksOrClientStateNothingIsLaidOut)
{
    f.setBanks({});
    // With an empty bank list, opening raises a single alert and lays out no rows or button.
    f.app.alerts.expect(1);
    f.openBank(10);
    EXPECT_EQ(f.alertTexts(), QStringList{QStringLiteral("未查到可用银行信息")});
    EXPECT_TRUE(shownRows().isEmpty());
    EXPECT_FALSE(v().doneButton()->isVisible());

    f.app.alerts.clear();
    f.app.alerts.expect(1);
    // With the client state removed the same alert appears. A poll then finds no bank, leaves the
    // screen free and sends no 904.
    EGetDataTestSeam::setClientInfo(f.hub(), nullptr);
    f.openBank(13);
    EXPECT_EQ(f.alertTexts(), QStringList{QStringLiteral("未查到可用银行信息")});
    EXPECT_FALSE(v().doneButton()->isVisible());
    // A poll finds no bank and sends nothing.
    v().setStryhlsh(QStringLiteral("S1"));
    v().setNyhyecount(2);
    v().QueryYhye();
    EXPECT_TRUE(v().IsCanQueryOther());
    EXPECT_TRUE(f.bodies(0, 904).isEmpty());
}

TEST_F(BankScreen, TheChosenBankSurvivesVisitsUntilItLeavesTheList)
{
    f.openBank(10);
    chooseBank(2);
    f.openBank(13);
    EXPECT_EQ(v().xzyhComboBox()->currentText(), QStringLiteral("0104  农业银行"));
    f.openBank(10);
    EXPECT_EQ(v().xzyhComboBox()->currentText(), QStringLiteral("0104  农业银行"));
    // The next customer's list lacks it: the first row.
    f.setBanks({kSecond, kFirst});
    f.openBank(10);
    // The chosen row is gone, so the first row of the new list is taken, even though kFirst is
    // still in it.
    EXPECT_EQ(v().xzyhComboBox()->currentText(), QStringLiteral("0103  建设银行"));
}

TEST_F(BankScreen, WordsGiveTheirIndexAndUnknownOnesZero)
{
    // The currency words give 1 and 2, and any other word gives 0. The direction word must match
    // whole, so a bare fragment gives 0.
    EXPECT_EQ(v().GetBzIndex(QStringLiteral("美元")), 1);
    EXPECT_EQ(v().GetBzIndex(QStringLiteral("港币")), 2);
    EXPECT_EQ(v().GetBzIndex(QStringLiteral("欧元")), 0);
    EXPECT_EQ(v().GetZzfxIndex(QStringLiteral("证券转银行(转出)")), 1);
    EXPECT_EQ(v().GetZzfxIndex(QStringLiteral("转出")), 0);
}

// ---- Boxes and keys.

TEST_F(BankScreen, TheDirectionBoxEmptiesTheFieldsAndSwitchesToTheOutwardRule)
{
    f.openBank(10);
    chooseBank(1);  // in: funds password only
    QTest::keyClicks(v().zjmmText(), "888888");
    QTest::keyClicks(v().zzjeText(), "12.5");
    chooseDirection(1);
    // Choosing a direction sets the tag to 11 and empties the typed fields. kSecond's out rule of
    // 3 then shows both passwords.
    EXPECT_EQ(v().tag(), 11);
    EXPECT_TRUE(v().zjmmText()->text().isEmpty());
    EXPECT_TRUE(v().zzjeText()->text().isEmpty());
    EXPECT_EQ(shownRows(), (QStringList{"转账方式: 203", "选择银行: 178", "资金密码: 153", "银行密码: 128",
                                        "转账金额: 103"}));
    chooseBank(0);  // out: funds password only
    EXPECT_EQ(shownRows(), (QStringList{"转账方式: 203", "选择银行: 178", "资金密码: 153", "转账金额: 128"}));
    chooseDirection(0);
    EXPECT_EQ(v().tag(), 10);
}

TEST_F(BankScreen, ReturnFollowsTheRuleAndStartsTheChecksFromTheLastField)
{
    // Balance with the funds password only: Return in it runs the query.
    f.setBanks({bankRow("0102", QStringLiteral("工商银行"), "6222000011112222", 0, 0, 1, 1), kThird});
    f.openBank(13);
    ASSERT_EQ(QApplication::focusWidget(), v().zjmmText());
    f.app.alerts.expect(1);
    // The funds password is the only password field, so Return in it runs the checks. Empty, it
    // raises the funds-password alert and focus ends on the button.
    QTest::keyClick(v().zjmmText(), Qt::Key_Return);
    EXPECT_EQ(f.alertTexts(), QStringList{QStringLiteral("请输入资金密码")});
    EXPECT_EQ(QApplication::focusWidget(), v().doneButton());

    // Both passwords: Return moves on to the bank password.
    chooseBank(1);
    QTest::keyClick(v().zjmmText(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), v().yhmmText());

    // In the amount: the checks, the amount's one turn later.
    f.app.alerts.clear();
    f.openBank(10);
    chooseBank(0);
    f.app.alerts.expect(1);
    // Return in the amount only queues the checks. The alert appears once runPending runs the
    // zero-delay call.
    QTest::keyClick(v().zzjeText(), Qt::Key_Return);
    EXPECT_TRUE(f.alertTexts().isEmpty());
    f.app.scheduler.runPending();
    EXPECT_EQ(f.alertTexts(), QStringList{QStringLiteral("请输入转账金额")});
}

TEST_F(BankScreen, PasswordFieldsRefuseWhatARequestCannotCarry)
{
    f.openBank(11);
    chooseBank(1);
    // Both password fields refuse &, = and control characters, whether typed or pasted. The text
    // stays 88, and the alert is raised only after runPending.
    for (CustomSecureTextField* field : {v().zjmmText(), v().yhmmText()}) {
        for (const QString& input : {QStringLiteral("&"), QStringLiteral("="), QStringLiteral("12\n34")}) {
            SCOPED_TRACE(input.toStdString());
            f.app.alerts.clear();
            field->setText(QStringLiteral("88"));
            field->setFocus();
            // Moves the cursor to the end without selecting, so the input is added after the
            // existing text.
            field->end(false);
            f.app.alerts.expect(1);
            // A single character is typed. The input with a newline goes through the clipboard,
            // which is cleared afterwards.
            if (input.size() == 1) {
                QTest::keyClicks(field, input);
            } else {
                QApplication::clipboard()->setText(input);
                field->paste();
                QApplication::clipboard()->clear();
            }
            EXPECT_EQ(field->text(), QStringLiteral("88"));
            EXPECT_TRUE(f.alertTexts().isEmpty());
            f.app.scheduler.runPending();
            EXPECT_EQ(f.alertTexts(), QStringList{QStringLiteral("输入内容不能包含&、=或控制字符")});
        }
    }
}

TEST_F(BankScreen, TheAmountTakesDigitsAndOnePoint)
{
    f.openBank(10);
    // Letters and a second point are dropped, so 1a2.3.4b becomes 12.34.
    QTest::keyClicks(v().zzjeText(), "1a2.3.4b");
    EXPECT_EQ(v().zzjeText()->text(), QStringLiteral("12.34"));
}

// ---- Checks.

TEST_F(BankScreen, ChecksNameTheMissingItemAndFocusItsField)
{
    struct Case {
        const char* name;
        std::function<void(BankScreen&)> prepare;
        QString alert;
        std::function<QWidget*(ETradeBankView&)> focus;
    };
    // The cases show the order of the checks: a chosen row that left the list, then the bank
    // password before the funds password, then an amount of 0 or 0.00.
    const QList<Case> cases = {
        {"chosen row left the list",
         [](BankScreen& t) {
             t.f.openBank(10);
             // The list changes after the screen opened, so the chosen row is missing only when
             // the check runs.
             t.f.setBanks({kSecond, kThird});
         },
         QStringLiteral("没有对应的银行信息"), [](ETradeBankView& s) { return s.xzyhComboBox(); }},
        {"both passwords empty",
         [](BankScreen& t) {
             t.f.openBank(11);
             t.chooseBank(1);
         },
         QStringLiteral("请输入银行密码"), [](ETradeBankView& s) { return s.yhmmText(); }},
        {"bank password given",
         [](BankScreen& t) {
             t.f.openBank(11);
             t.chooseBank(1);
             QTest::keyClicks(t.v().yhmmText(), "654321");
         },
         QStringLiteral("请输入资金密码"), [](ETradeBankView& s) { return s.zjmmText(); }},
        {"amount 0",
         [](BankScreen& t) {
             t.f.openBank(10);
             t.chooseBank(0);
             QTest::keyClicks(t.v().zzjeText(), "0");
         },
         QStringLiteral("请输入转账金额"), [](ETradeBankView& s) { return s.zzjeText(); }},
        {"amount 0.00",
         [](BankScreen& t) {
             t.f.openBank(10);
             t.chooseBank(0);
             QTest::keyClicks(t.v().zzjeText(), "0.00");
         },
         QStringLiteral("请输入转账金额"), [](ETradeBankView& s) { return s.zzjeText(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.setBanks({kFirst, kSecond, kThird});
        c.prepare(*this);
        // Focus is put on the button first so that the later move to the named field can be seen.
        v().doneButton()->setFocus();
        EXPECT_EQ(checkAlert(), c.alert);
        EXPECT_EQ(f.app.alerts.alerts().value(0).title, QStringLiteral("提示"));
        // The focus moves 100 ms of manual time after the alert: not yet at 99 ms, done at 100 ms.
        f.advance(99);
        EXPECT_EQ(QApplication::focusWidget(), v().doneButton());
        f.advance(1);
        EXPECT_EQ(QApplication::focusWidget(), c.focus(v()));
        EXPECT_TRUE(v().IsCanQueryOther());
    }
}

// ---- Confirmation.

TEST_F(BankScreen, TheConfirmationNamesDirectionBankAmountAndCurrency)
{
    struct Case {
        const char* name;
        int32_t mode;
        state::Yhxxmx bank;
        QString text;
    };
    // Currency 2 gives the Hong Kong dollar wording.
    const state::Yhxxmx hongKong = bankRow("0106", QStringLiteral("中国银行"), "6222000099990000", 2, 0, 0, 0);
    const QList<Case> cases = {
        {"in", 10, kFirst,
         QStringLiteral("请确认以下信息:\r\r操作类别:   银行转证券(转入)\r银      行:   工商银行\r"
                        "转入金额:   100.00 元\r")},
        {"out", 11, bankRow("0102", QStringLiteral("工商银行"), "6222000011112222", 0, 0, 0, 0),
         QStringLiteral("请确认以下信息:\r\r操作类别:   证券转银行(转出)\r银      行:   工商银行\r"
                        "转出金额:   100.00 元\r")},
        {"US dollar", 10, bankRow("0104", QStringLiteral("农业银行"), "6222000055556666", 1, 0, 0, 0),
         QStringLiteral("请确认以下信息:\r\r操作类别:   银行转证券(转入)\r银      行:   农业银行\r"
                        "转入金额:   100.00 美元\r")},
        {"Hong Kong dollar", 10, hongKong,
         QStringLiteral("请确认以下信息:\r\r操作类别:   银行转证券(转入)\r银      行:   中国银行\r"
                        "转入金额:   100.00 港元\r")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.setBanks({c.bank});
        f.app.alerts.clear();
        f.openBank(c.mode);
        QTest::keyClicks(v().zzjeText(), "100.00");
        f.app.alerts.expect(0);  // "取消"
        v().doneButton()->click();
        f.app.scheduler.runPending();
        // Exactly one alert, the confirmation, means nothing was sent that would bring an answer.
        ASSERT_EQ(f.app.alerts.alerts().size(), 1);
        const platform::Alert& alert = f.app.alerts.alerts().front();
        EXPECT_EQ(alert.title, QStringLiteral("转帐提示"));
        EXPECT_EQ(alert.buttons, (QStringList{QStringLiteral("确定"), QStringLiteral("取消")}));
        EXPECT_EQ(alert.text, c.text);
        // Cancelled: nothing sent, the fields as typed, not busy.
        EXPECT_EQ(v().zzjeText()->text(), QStringLiteral("100.00"));
        EXPECT_TRUE(v().IsCanQueryOther());
        EXPECT_TRUE(v().doneButton()->isEnabled());
    }
    // None of the cancelled confirmations sent a body with function 900.
    EXPECT_TRUE(f.bodies(0, 900).isEmpty());
}

// ---- Requests on hand-made rows.

struct BankScreenLoggedIn : BankScreen {
    // Replaces BankScreen's SetUp with a login, so the bank list is tradesim's until setBanks
    // replaces it.
    void SetUp() override { f.logIn(); }
};

TEST_F(BankScreenLoggedIn, TheChosenRowOfTwoOfOneBankGivesAccountCurrencyAndRules)
{
    // The code is the same as kFirst's, with another account and currency 1. Choosing it must send
    // its account and F132=1.
    const state::Yhxxmx dollars = bankRow("0102", QStringLiteral("工商银行"), "6222000099998888", 1, 1, 1, 1);
    f.setBanks({kFirst, dollars});
    f.openBank(10);
    chooseBank(1);
    // The second row's rule: the funds password.
    EXPECT_EQ(shownRows(), (QStringList{"转账方式: 203", "选择银行: 178", "资金密码: 153", "转账金额: 128"}));
    QTest::keyClicks(v().zjmmText(), "888888");
    QTest::keyClicks(v().zzjeText(), "100.00");
    const qsizetype mark = f.mark();
    f.app.alerts.expect(1);  // "确定"
    f.app.alerts.expect(1);  // the answer
    v().doneButton()->click();
    f.app.scheduler.runPending();
    EXPECT_TRUE(f.app.alerts.alerts().front().text.endsWith(QStringLiteral("100.00 美元\r")));
    ASSERT_TRUE(f.settle([&] { return v().IsCanQueryOther(); }));
    const QList<QByteArray> sent = f.bodies(mark, 900);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].contains("&F1101=0102&F1104=&F1103=6222000099998888&F1108=0&F1107=100.00&F132=1&"))
        << sent[0].toStdString();
}

TEST_F(BankScreenLoggedIn, ARowWhoseAccountARequestCannotCarrySendsNothing)
{
    // The account holds & and =, which a request body cannot carry.
    f.setBanks({bankRow("0102", QStringLiteral("工商银行"), "6222&F1107=9", 0, 0, 0, 0)});
    f.openBank(10);
    QTest::keyClicks(v().zzjeText(), "100.00");
    const qsizetype mark = f.mark();
    f.app.alerts.expect(1);  // "确定"
    f.app.alerts.expect(1);
    v().doneButton()->click();
    f.app.scheduler.runPending();
    EXPECT_EQ(f.alertTexts().value(1), QStringLiteral("请求内容无效,请求未发送!"));
    EXPECT_TRUE(v().IsCanQueryOther());
    EXPECT_EQ(v().zzjeText()->text(), QStringLiteral("100.00"));
    f.app.pump([] { return false; }, 100);
    EXPECT_TRUE(f.bodies(mark, 900).isEmpty());
}

TEST_F(BankScreenLoggedIn, WhileBusyEveryInputIsDisabled)
{
    sim::FaultRule hold;
    hold.match.function = 900;
    // Hold keeps the request at tradesim until releaseHeld, so the screen stays busy.
    hold.action = sim::FaultAction::hold();
    f.app.tradesim->addFault(hold);
    f.openBank(10);
    QTest::keyClicks(v().zzjeText(), "100.00");
    f.app.alerts.expect(1);
    v().doneButton()->click();
    f.app.scheduler.runPending();
    EXPECT_FALSE(v().IsCanQueryOther());
    for (QWidget* control : std::initializer_list<QWidget*>{v().doneButton(), v().zjmmText(), v().yhmmText(),
                                                            v().zzjeText(), v().zzfsComboBox(), v().xzyhComboBox(),
                                                            v().xzbzComboBox()})
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    ASSERT_TRUE(f.settle([&] { return !f.bodies(0, 900).isEmpty(); }));
    f.app.alerts.expect(1);
    // Releasing lets the held answer through. The alert it raises was queued on the line before.
    f.app.tradesim->releaseHeld();
    ASSERT_TRUE(f.settle([&] { return v().IsCanQueryOther(); }));
    EXPECT_TRUE(v().zzjeText()->isEnabled());
    EXPECT_TRUE(v().xzyhComboBox()->isEnabled());
}

} // namespace

// ---- Pictures for people to look at.

namespace {

// A pixel counts as reddish when red is over 150 and green and blue are both under 100. The loops
// include bottom and right, which QRect places at top + height - 1 and left + width - 1, so
// exactly the area is scanned. The scan stops at the first match.
bool hasReddish(const QImage& image, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 100 && c.blue() < 100)
                return true;
        }
    return false;
}

} // namespace

TEST_F(BankScreen, PicturesOfTheTransferAndPasswordScreensAreWritten)
{
    f.openBank(10);
    chooseDirection(1);
    chooseBank(1);
    // The folder comes from a build define and is created if it is missing.
    const QString folder = QStringLiteral(QELMAR_SCREENS_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QImage transfer = f.bankWindow.grab().toImage();
    ASSERT_TRUE(transfer.save(folder + QStringLiteral("/bank-transfer.png")));
    EXPECT_EQ(transfer.size(), QSize(797, 243));
    // The bank password row's field, white, below the funds password's.
    EXPECT_EQ(transfer.pixelColor(200, 243 - 128 - 12).rgb(), QColor(Qt::white).rgb());

    uitest::showActive(f.passwordWindow);
    f.password->onviewWillAppear();
    const QImage password = f.passwordWindow.grab().toImage();
    ASSERT_TRUE(password.save(folder + QStringLiteral("/password-change.png")));
    // The password screen's first row holds something reddish, and the row 50 lower, in the first
    // 120 pixels, does not.
    EXPECT_TRUE(hasReddish(password, QRect(30, 13, 500, 25)));
    EXPECT_FALSE(hasReddish(password, QRect(30, 63, 120, 25)));
}
