// The login form: its layout and texts, how it fills from the configuration
// and the remembered login, the user's choices, focus and Return, alerts,
// form state and the branch-map rule.
#include "Classes/hub/EGetData.h"
#include "Classes/state/ClientInfo.h"
#include "tests/ui/login_support.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using uitest::choose;
using uitest::frameInView;
using uitest::LoginFixture;
using uitest::LoginForm;
using uitest::rememberedLogin;
using uitest::withConfig;

// Four login-mode entries whose Prompt texts are, in order, the four items the layout test expects
// in zhlx_Combobox. Passing this text with an empty replacement to withConfig takes every login
// mode out of the configuration. The entry with AccountType="1" is the one whose choice leaves
// m_ploginmode->zhlx at 1.
const QString kLoginModes = QStringLiteral(
    "   <ITEM AccountType=\"8\" HostType=\"0\" Prompt=\"资金帐号\"/>  <ITEM AccountType=\"9\" HostType=\"0\" "
    "Prompt=\"客户号\"/>\n   <ITEM AccountType=\"0\" HostType=\"0\" Prompt=\"深A股东\"/>  <ITEM AccountType=\"1\" "
    "HostType=\"0\" Prompt=\"沪A股东\"/>\n");
// Three branch entries with IDs 1, 12 and 25. yyb_Combobox therefore counts 3, starts on the
// first, and a remembered "25" plus name lands on index 2. Without them m_pyyb stays empty and
// SetVirtualYybID falls back to the account-head map.
const QString kBranches = QStringLiteral(
    "   <ITEM ID=\"1\" Name=\"上海总部营业部\" Prefix=\"\" AutoFill=\"0\" NoPrefix=\"1\" HostType=\"0\"/>\n"
    "   <ITEM ID=\"12\" Name=\"北京金融街营业部\" Prefix=\"\" AutoFill=\"0\" NoPrefix=\"1\" HostType=\"0\"/>\n"
    "   <ITEM ID=\"25\" Name=\"深圳福田营业部\" Prefix=\"\" AutoFill=\"0\" NoPrefix=\"1\" HostType=\"0\"/>\n");
// Two security modes, SecurityType 0 and 1. With them removed, the form keeps only the default
// type-0 entry, which still asks for the picture code.
const QString kSecurityModes =
    QStringLiteral("<ITEM SecurityType=\"0\" Prompt=\"Nuv加密\"/>  <ITEM SecurityType=\"1\" Prompt=\"动态令牌\"/>");

// Texts in index order, so the list comparisons also check the order of the items; an empty box
// gives an empty list.
QStringList itemsOf(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// ---- Layout and texts.

TEST(LoginForm, TheSampleFormStandsWhereTheLayoutPutsIt)
{
    LoginFixture f;
    LoginForm& view = f.makeView();
    view.onViewWillAppear();
    // Asserted rather than expected, because every frame below is measured inside a 500 by 340
    // view and the loop dereferences each control to print its class name.
    ASSERT_EQ(view.size(), QSize(500, 340));
    ASSERT_NE(view.yyb_Combobox, nullptr);

    // Rectangles in the view's coordinates. yz_Text and authpass_Text share 240,240,115,26 because
    // the security mode shows only one of them at a time.
    const std::pair<const QWidget*, QRect> frames[] = {
        {view.tradeBox, {10, 50, 480, 260}},       {view.tradeButtonnew, {130, 80, 80, 30}},
        {view.hqButton, {290, 80, 80, 30}},        {view.zhlx_Combobox, {160, 120, 80, 26}},
        {view.yyb_Combobox, {240, 120, 150, 26}},  {view.account_Combobox, {160, 160, 200, 26}},
        {view.saveAccount, {380, 160, 80, 26}},    {view.password_Text, {160, 200, 195, 26}},
        {view.aqfs_Combobox, {160, 240, 80, 26}},  {view.yz_Text, {240, 240, 115, 26}},
        {view.authpass_Text, {240, 240, 115, 26}}, {view.m_yzmview, {365, 240, 80, 26}},
        {view.doneButton, {130, 270, 80, 30}},     {view.cancelButton, {290, 270, 80, 30}},
        {view.showTips, {0, 320, 500, 20}},
    };
    // The class name and origin in the message tell which control moved when a frame differs.
    for (const auto& [control, frame] : frames)
        EXPECT_EQ(frameInView(control, &view), frame) << control->metaObject()->className() << " "
                                                      << frame.x() << "," << frame.y();

    // Label order is not fixed, so each expected text is only looked up with contains.
    QStringList labels;
    for (const QLabel* label : view.tradeBox->findChildren<QLabel*>())
        labels << label->text();
    for (const QString& text : {QStringLiteral("登录方式"), QStringLiteral("资金帐号"), QStringLiteral("交易密码"),
                                QStringLiteral("安全方式")})
        EXPECT_TRUE(labels.contains(text)) << text.toStdString();
    // The label carries the prompt of the current login mode, here the first configured one.
    EXPECT_EQ(view.loginTypeLabel->text(), QStringLiteral("资金帐号"));
    EXPECT_EQ(view.tradeButtonnew->text(), QStringLiteral("行情+交易"));
    EXPECT_TRUE(view.tradeButtonnew->isChecked());
    EXPECT_EQ(view.hqButton->text(), QStringLiteral("独立行情"));
    EXPECT_FALSE(view.hqButton->isChecked());
    EXPECT_EQ(view.doneButton->text(), QStringLiteral("登 录"));
    EXPECT_EQ(view.cancelButton->text(), QStringLiteral("取 消"));
    EXPECT_EQ(view.saveAccount->text(), QStringLiteral("记住帐号"));
    EXPECT_EQ(itemsOf(view.zhlx_Combobox), (QStringList{QStringLiteral("资金帐号"), QStringLiteral("客户号"),
                                                         QStringLiteral("深A股东"), QStringLiteral("沪A股东")}));
    EXPECT_EQ(view.zhlx_Combobox->currentText(), QStringLiteral("资金帐号"));
    EXPECT_EQ(view.yyb_Combobox->count(), 3);
    EXPECT_EQ(view.yyb_Combobox->currentText(), QStringLiteral("上海总部营业部"));
    EXPECT_EQ(itemsOf(view.aqfs_Combobox), (QStringList{QStringLiteral("Nuv加密"), QStringLiteral("动态令牌")}));
    EXPECT_EQ(view.aqfs_Combobox->currentText(), QStringLiteral("Nuv加密"));
    // isVisibleTo is used because makeView does not show the window, so plain isVisible would be
    // false for every control.
    EXPECT_TRUE(view.yz_Text->isVisibleTo(&view));
    EXPECT_TRUE(view.m_yzmview->isVisibleTo(&view));
    EXPECT_FALSE(view.authpass_Text->isVisibleTo(&view));
    EXPECT_TRUE(view.m_yzmview->bshowyzm());
    EXPECT_TRUE(view.m_yzmview->yzmstr().has_value());
    EXPECT_TRUE(view.showTips->text().isEmpty());
}

TEST(LoginForm, TheModeButtonsGoOnceTheMainWindowExists)
{
    LoginFixture f;
    LoginForm& view = f.makeView();
    // With setLoginType(true) the two mode buttons get an empty geometry. Calling onViewWillAppear
    // again after setLoginType(false) lays them out once more.
    view.setLoginType(true);
    view.onViewWillAppear();
    EXPECT_TRUE(view.hqButton->geometry().isEmpty());
    EXPECT_TRUE(view.tradeButtonnew->geometry().isEmpty());
    view.setLoginType(false);
    view.onViewWillAppear();
    EXPECT_EQ(frameInView(view.tradeButtonnew, &view), QRect(130, 80, 80, 30));
}

// ---- Filling and choices.

TEST(LoginForm, WithoutLoginModesThereIsNoBranchBoxAndThePlainPrompt)
{
    // Without login modes the branch box is never built and zhlx_Combobox widens from 80 to 200
    // pixels, with no items.
    LoginFixture f(withConfig({{kLoginModes, QString()}}));
    LoginForm& view = f.makeView();
    view.onViewWillAppear();
    EXPECT_EQ(view.yyb_Combobox, nullptr);
    EXPECT_FALSE(view.m_ploginmode.has_value());
    EXPECT_EQ(view.loginTypeLabel->text(), QStringLiteral("帐    号:"));
    EXPECT_EQ(frameInView(view.zhlx_Combobox, &view), QRect(160, 120, 200, 26));
    EXPECT_EQ(view.zhlx_Combobox->count(), 0);
}

TEST(LoginForm, WithoutSecurityModesTheDefaultModeAsksForTheCode)
{
    // Only the default mode remains, with ntype 0, and the code field and code image stay visible.
    LoginFixture f(withConfig({{kSecurityModes, QString()}}));
    LoginForm& view = f.makeView();
    view.onViewWillAppear();
    EXPECT_EQ(itemsOf(view.aqfs_Combobox), QStringList{QStringLiteral("Nuv加密")});
    ASSERT_TRUE(view.m_psecuremode.has_value());
    EXPECT_EQ(view.m_psecuremode->ntype, 0);
    EXPECT_TRUE(view.yz_Text->isVisibleTo(&view));
    EXPECT_TRUE(view.m_yzmview->isVisibleTo(&view));
}

TEST(LoginForm, ARememberedModeNotConfiguredFallsToTheLastAndItsSecretStandsInTheCodesPlace)
{
    // The remembered login asks for type 1, which the replacement turns into type 2 in the
    // configuration. The form falls to the last configured mode, ntype 2, whose entry in the box
    // keeps its prompt.
    LoginFixture f(withConfig({{QStringLiteral("SecurityType=\"1\""), QStringLiteral("SecurityType=\"2\"")}}));
    f.remember(rememberedLogin(QStringLiteral("123456789"), 1));
    LoginForm& view = f.showView();
    EXPECT_EQ(view.account_Combobox->currentText(), QStringLiteral("123456789"));
    EXPECT_TRUE(view.saveAccount->isChecked());
    ASSERT_TRUE(view.m_psecuremode.has_value());
    EXPECT_EQ(view.m_psecuremode->ntype, 2);
    EXPECT_EQ(view.aqfs_Combobox->currentText(), QStringLiteral("动态令牌"));
    EXPECT_TRUE(view.authpass_Text->isVisible());
    EXPECT_FALSE(view.yz_Text->isVisible());
    EXPECT_FALSE(view.m_yzmview->isVisible());
    // The secret field takes the very rectangle of the code field it replaces.
    EXPECT_EQ(view.authpass_Text->geometry(), view.yz_Text->geometry());
    // With an account filled from the remembered login, focus starts on the password. Without one
    // it starts on the account box, as the tips test shows.
    EXPECT_EQ(QApplication::focusWidget(), view.password_Text);
    QTest::keyClick(view.password_Text, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), view.authpass_Text);
}

TEST(LoginForm, TheRememberedBranchIsChosenByItsIdAndName)
{
    LoginFixture f;
    // The remembered branch is the id "25" followed by the name, and it is matched against the
    // configured items.
    f.remember(rememberedLogin(QStringLiteral("123456789"), 0, QStringLiteral("25深圳福田营业部")));
    LoginForm& view = f.makeView();
    // Nothing is applied before onViewWillAppear, so the first branch is still current.
    EXPECT_EQ(view.yyb_Combobox->currentText(), QStringLiteral("上海总部营业部")) << "before showing";
    view.onViewWillAppear();
    EXPECT_EQ(view.yyb_Combobox->currentText(), QStringLiteral("深圳福田营业部"));
    EXPECT_EQ(view.nyybindex, 2);
    ASSERT_TRUE(view.m_pyyb.has_value());
    EXPECT_EQ(view.m_pyyb->yybid, QStringLiteral("25"));

    // A remembered branch that is not configured leaves the choice.
    f.remember(rememberedLogin(QStringLiteral("123456789"), 0, QStringLiteral("99不在的营业部")));
    // An id and name found in no item leave nyybindex at the 2 set by the previous call.
    view.onViewWillAppear();
    EXPECT_EQ(view.nyybindex, 2);
}

TEST(LoginForm, ChoosingARememberedAccountChangesOnlyTheSecurityMode)
{
    LoginFixture f;
    // Two remembered logins with security modes 1 and 0; m_loginWtType is set only on the second.
    state::LoginInfo token = rememberedLogin(QStringLiteral("123456789"), 1);
    state::LoginInfo plain = rememberedLogin(QStringLiteral("A123456789"), 0);
    plain.m_loginWtType = 1;
    f.remember(token, {token, plain});
    LoginForm& view = f.makeView();
    view.onViewWillAppear();
    ASSERT_EQ(view.m_psecuremode->ntype, 1);
    EXPECT_EQ(itemsOf(view.account_Combobox),
              (QStringList{QStringLiteral("123456789"), QStringLiteral("A123456789")}));
    // The login mode and the branch are chosen before switching accounts, so the checks below
    // prove the account switch leaves them as they were.
    choose(view.zhlx_Combobox, QStringLiteral("沪A股东"));
    choose(view.yyb_Combobox, QStringLiteral("北京金融街营业部"));

    choose(view.account_Combobox, QStringLiteral("A123456789"));
    EXPECT_EQ(view.account_Combobox->currentText(), QStringLiteral("A123456789"));
    EXPECT_EQ(view.m_psecuremode->ntype, 0);
    EXPECT_EQ(view.aqfs_Combobox->currentText(), QStringLiteral("Nuv加密"));
    EXPECT_TRUE(view.yz_Text->isVisibleTo(&view));
    EXPECT_FALSE(view.authpass_Text->isVisibleTo(&view));
    EXPECT_EQ(view.m_ploginmode->zhdesc, QStringLiteral("沪A股东"));
    EXPECT_EQ(view.zhlx_Combobox->currentText(), QStringLiteral("沪A股东"));
    EXPECT_EQ(view.loginTypeLabel->text(), QStringLiteral("沪A股东"));
    EXPECT_EQ(view.m_pyyb->yybname, QStringLiteral("北京金融街营业部"));
    EXPECT_EQ(view.nyybindex, 1);
}

TEST(LoginForm, ChoosingTheCodeModeBringsBackAnEmptyFocusedCodeField)
{
    LoginFixture f;
    f.remember(rememberedLogin(QStringLiteral("123456789"), 1));
    LoginForm& view = f.showView();
    ASSERT_FALSE(view.yz_Text->isVisible());
    // Text is typed into the hidden field so that the switch below can be seen to empty it.
    view.yz_Text->setText(QStringLiteral("12"));

    choose(view.aqfs_Combobox, QStringLiteral("Nuv加密"));
    EXPECT_EQ(view.m_psecuremode->ntype, 0);
    EXPECT_TRUE(view.yz_Text->isVisible());
    EXPECT_TRUE(view.m_yzmview->isVisible());
    EXPECT_FALSE(view.authpass_Text->isVisible());
    EXPECT_TRUE(view.yz_Text->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), view.yz_Text);

    // And back: the second secret, emptied, after the password.
    view.authpass_Text->setText(QStringLiteral("654321"));
    // Switching back empties the secret field and focuses it. Tab from the password then reaches
    // it rather than the hidden code field.
    choose(view.aqfs_Combobox, QStringLiteral("动态令牌"));
    EXPECT_TRUE(view.authpass_Text->isVisible());
    EXPECT_TRUE(view.authpass_Text->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), view.authpass_Text);
    view.password_Text->setFocus();
    QTest::keyClick(view.password_Text, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), view.authpass_Text);
}

TEST(LoginForm, ChoosingALoginModeShowsItsPrompt)
{
    LoginFixture f;
    LoginForm& view = f.makeView();
    view.onViewWillAppear();
    // Choosing a mode puts its prompt on the label and its AccountType into m_ploginmode.
    choose(view.zhlx_Combobox, QStringLiteral("沪A股东"));
    EXPECT_EQ(view.loginTypeLabel->text(), QStringLiteral("沪A股东"));
    EXPECT_EQ(view.m_ploginmode->zhlx, 1);
}

TEST(LoginForm, WithoutAClientStateTheFormOffersNothingAndNeverFails)
{
    LoginFixture f;
    LoginForm& view = f.makeView();
    // Setting the exit flag and logging out of trade leaves the hub without client info, which the
    // assert confirms.
    f.app.hub->setBexitsysflag(true);
    f.app.hub->logoutTrade();
    ASSERT_EQ(f.app.hub->clientinfos(), nullptr);

    view.onViewWillAppear();
    // The cast gives the braced list a single element type. Each empty box is then driven through
    // activation, selection change and its popup, and none of these may fail.
    for (QComboBox* box : {view.zhlx_Combobox, view.yyb_Combobox, static_cast<QComboBox*>(view.account_Combobox),
                           view.aqfs_Combobox}) {
        EXPECT_EQ(box->count(), 0);
        emit box->activated(0);
        view.comboBoxSelectionDidChange(box);
        box->showPopup();
        box->hidePopup();
    }
    // Without client info no login settings are read and the coloured-code flag stays off.
    view.InitLoginset();
    EXPECT_FALSE(view.m_ploginset.has_value());
    EXPECT_FALSE(view.m_yzmview->bcoloryzm());
    view.account_Combobox->setEditText(QStringLiteral("1501234"));
    // The result 1 is the ID of the first configured branch, current since construction.
    EXPECT_EQ(view.SetVirtualYybID(), 1) << "the branch chosen at construction keeps its id";
}

TEST(LoginForm, AListTakesItsItemsAgainBeforeItOpens)
{
    LoginFixture f;
    LoginForm& view = f.makeView();
    view.onViewWillAppear();
    ASSERT_EQ(view.account_Combobox->count(), 0);
    // The client's remembered logins are changed after the form was filled, so only a rebuild on
    // opening can show the new account.
    state::ClientInfo* client = f.app.hub->clientinfos();
    client->multilogininfos.zhinfos = {rememberedLogin(QStringLiteral("123456789"), 0)};
    view.account_Combobox->setEditText(QStringLiteral("88"));
    view.account_Combobox->showPopup();
    EXPECT_EQ(itemsOf(view.account_Combobox), QStringList{QStringLiteral("123456789")});
    EXPECT_EQ(view.account_Combobox->currentText(), QStringLiteral("88")) << "what is typed stays";
    view.account_Combobox->hidePopup();
}

// ---- Focus, Return and alerts.

TEST(LoginForm, EachFieldShowsItsTipWhenItTakesTheFocus)
{
    LoginFixture f;
    LoginForm& view = f.showView();
    EXPECT_EQ(QApplication::focusWidget(), view.account_Combobox);
    EXPECT_EQ(view.showTips->text(), QStringLiteral("请输入资金帐号信息"));
    view.password_Text->setFocus();
    EXPECT_EQ(view.showTips->text(), QStringLiteral("请输入密码信息"));
    view.yz_Text->setFocus();
    EXPECT_EQ(view.showTips->text(), QStringLiteral("请输入图片中的4个数字"));

    // Focus tags and their tips: 2 account, 4 password, 5 code, and 1, 3 and 6 the token prompt.
    const std::pair<int32_t, QString> tips[] = {
        {2, QStringLiteral("请输入资金帐号信息")}, {4, QStringLiteral("请输入密码信息")},
        {5, QStringLiteral("请输入图片中的4个数字")}, {6, QStringLiteral("请输入动态令牌口令")},
        {1, QStringLiteral("请输入动态令牌口令")},  {3, QStringLiteral("请输入动态令牌口令")},
    };
    for (const auto& [tag, tip] : tips) {
        view.getFocus(tag);
        EXPECT_EQ(view.showTips->text(), tip) << tag;
    }
    // The account tip follows the login mode, so after choosing another mode tag 2 names that
    // mode's prompt.
    choose(view.zhlx_Combobox, QStringLiteral("客户号"));
    view.getFocus(2);
    EXPECT_EQ(view.showTips->text(), QStringLiteral("请输入客户号信息"));
}

TEST(LoginForm, ReturnLeadsThroughTheFormToTheLogin)
{
    LoginFixture f;
    LoginForm& view = f.showView();
    ASSERT_EQ(QApplication::focusWidget(), view.account_Combobox);

    // Return walks account, password and code. Return in the code field presses login once and
    // sends the focus back to the password.
    QTest::keyClick(view.account_Combobox, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), view.password_Text);
    QTest::keyClick(view.password_Text, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), view.yz_Text);
    EXPECT_EQ(view.doneClicks, 0);
    QTest::keyClick(view.yz_Text, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), view.password_Text);
    EXPECT_EQ(view.doneClicks, 1);

    // The release of a Return that closed an alert presses nothing.
    view.yz_Text->setFocus();
    // A release with no press before it must not count as a click on login.
    QTest::keyRelease(view.yz_Text, Qt::Key_Return);
    EXPECT_EQ(view.doneClicks, 1);

    // With the second secret, Return in the password goes there, and from there to the login.
    choose(view.aqfs_Combobox, QStringLiteral("动态令牌"));
    view.password_Text->setFocus();
    QTest::keyClick(view.password_Text, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), view.authpass_Text);
    QTest::keyClick(view.authpass_Text, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), view.password_Text);
    EXPECT_EQ(view.doneClicks, 2);
}

TEST(LoginForm, WhileAnAlertIsUpReturnOnlyFocusesTheView)
{
    LoginFixture f;
    LoginForm& view = f.showView();
    view.yz_Text->setFocus();
    bool flagDuringAlert = false;
    // The callback runs while the alert is up. It records alertFlag and presses Return, which must
    // focus the view instead of logging in.
    f.app.alerts.expect(1, [&] {
        flagDuringAlert = view.alertFlag;
        QTest::keyClick(view.yz_Text, Qt::Key_Return);
    });
    view.showAlert(QStringLiteral("请输入验证码"), 9);
    EXPECT_TRUE(flagDuringAlert);
    // Closing the alert clears the flag again, and the alert carries the given text under the
    // fixed title.
    EXPECT_FALSE(view.alertFlag);
    EXPECT_EQ(QApplication::focusWidget(), &view);
    EXPECT_EQ(view.doneClicks, 0);
    ASSERT_EQ(f.app.alerts.alerts().size(), 1);
    EXPECT_EQ(f.app.alerts.alerts()[0].title, QStringLiteral("提示"));
    EXPECT_EQ(f.app.alerts.alerts()[0].text, QStringLiteral("请输入验证码"));
}

TEST(LoginForm, AnAlertsDefaultAnswerMovesTheFocusATenthOfASecondLater)
{
    LoginFixture f;
    LoginForm& view = f.showView();
    struct Row {
        QList<int32_t> tags;
        QWidget* focus;  // nullptr: the focus stays
    };
    // Each tag maps to the field focused after a result of 1; nullptr marks tags that move
    // nothing, 42 being an unknown one. For example, tag 2 with result 1 leaves the focus on
    // saveAccount at 99 ms and moves it to password_Text at 100 ms, while results 0 and -1 leave
    // it on saveAccount.
    const Row rows[] = {
        {{0, 1}, view.account_Combobox}, {{2, 8}, view.password_Text}, {{3, 4, 6}, view.yz_Text},
        {{5}, view.authpass_Text},       {{7, 9, 42, 10, 11}, nullptr},
    };
    for (const Row& row : rows) {
        for (const int32_t tag : row.tags) {
            // Tag 5 targets authpass_Text, which is shown only in token mode, so that mode is
            // chosen for it and the code mode for every other tag.
            choose(view.aqfs_Combobox, tag == 5 ? QStringLiteral("动态令牌") : QStringLiteral("Nuv加密"));
            for (const int result : {0, -1, 1}) {
                view.saveAccount->setFocus();
                f.app.alerts.expect(result);
                view.showAlert(QStringLiteral("提示文字"), tag);
                f.app.scheduler.advance(99);
                EXPECT_EQ(QApplication::focusWidget(), view.saveAccount) << tag << " " << result;
                f.app.scheduler.advance(1);
                QWidget* expected = result == 1 && row.focus ? row.focus : view.saveAccount;
                EXPECT_EQ(QApplication::focusWidget(), expected) << tag << " " << result;
                // Running the scheduler well past the delay lets any pending step finish before
                // the next case.
                f.app.scheduler.advance(1000);
            }
        }
    }
    // 10 and 11 ran once each, with their result of 1.
    EXPECT_EQ(f.delegate.closeLogins, 1);
    // Tag 11 passed true to the delegate's after-init hook once and set initHQFlag.
    EXPECT_EQ(f.delegate.afterInits, QList<bool>{true});
    EXPECT_TRUE(view.initHQFlag);
}

TEST(LoginForm, WithoutTheApplicationDelegateTheClosingTagsDoNothing)
{
    LoginFixture f;
    LoginForm& view = f.makeView();
    // Once the delegate is cleared, tags 10 and 11, cancel and the tele-set click reach nothing,
    // so the fixture's counters stay at zero.
    view.setShowDelegate(nullptr);
    view.dealErrorFocus(QStringLiteral("10"));
    view.dealErrorFocus(QStringLiteral("11"));
    view.cancelButtonClick();
    view.txSetClick();
    EXPECT_EQ(f.delegate.closeLogins, 0);
    EXPECT_TRUE(f.delegate.afterInits.isEmpty());
    EXPECT_EQ(f.delegate.teleSets, 0);
}

// ---- State and rules.

TEST(LoginForm, DisablingTheFormDisablesExactlyItsTwelveControls)
{
    LoginFixture f;
    LoginForm& view = f.makeView();
    view.onViewWillAppear();
    // Twelve controls. The others are the view's direct children plus tradeBox's remaining
    // children. tradeBox itself is among them and must stay enabled, else every child would report
    // disabled through its parent.
    const QList<QWidget*> controls = {view.zhlx_Combobox, view.yyb_Combobox,  view.account_Combobox,
                                      view.aqfs_Combobox, view.password_Text, view.yz_Text,
                                      view.doneButton,    view.cancelButton,  view.hqButton,
                                      view.tradeButtonnew, view.authpass_Text, view.saveAccount};
    QList<QWidget*> others;
    for (QWidget* child : view.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        others << child;
    for (QWidget* child : view.tradeBox->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!controls.contains(child))
            others << child;
    }

    // Disabling marks the form as logging in through m_bLoginFlag.
    view.disableAllbutton();
    EXPECT_TRUE(view.m_bLoginFlag);
    for (QWidget* control : controls)
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    for (QWidget* other : others)
        EXPECT_TRUE(other->isEnabled()) << other->metaObject()->className();

    // Enabling clears the flag and turns all twelve back on.
    view.enableAllButton();
    EXPECT_FALSE(view.m_bLoginFlag);
    for (QWidget* control : controls)
        EXPECT_TRUE(control->isEnabled()) << control->metaObject()->className();
}

TEST(LoginForm, WhileBusyCancelDoesNothing)
{
    LoginFixture f;
    LoginForm& view = f.makeView();
    // Busy state shows the checking tip and refuses other queries, and cancel then reaches
    // nothing.
    view.startanimate();
    EXPECT_EQ(view.showTips->text(), QStringLiteral("正在验证用户信息......"));
    EXPECT_FALSE(view.IsCanQueryOther());
    view.cancelButton->click();
    EXPECT_EQ(f.delegate.closeLogins, 0);

    // Stopping clears the tip and lets cancel and the tele-set click through once each.
    view.stopanimate();
    EXPECT_TRUE(view.showTips->text().isEmpty());
    EXPECT_TRUE(view.IsCanQueryOther());
    view.cancelButton->click();
    EXPECT_EQ(f.delegate.closeLogins, 1);
    view.txSetClick();
    EXPECT_EQ(f.delegate.teleSets, 1);
}

TEST(LoginForm, MarketAndTradeTurnsItselfOnAndEnablesTheForm)
{
    LoginFixture f;
    LoginForm& view = f.makeView();
    view.hqButton->setChecked(true);
    view.tradeButtonnew->setChecked(false);
    view.disableAllbutton();
    // initTradePara checks market plus trade, unchecks the market-only button and undoes the
    // disabling.
    view.initTradePara();
    EXPECT_TRUE(view.tradeButtonnew->isChecked());
    EXPECT_FALSE(view.hqButton->isChecked());
    EXPECT_FALSE(view.m_bLoginFlag);
    EXPECT_TRUE(view.doneButton->isEnabled());
    // A click on it while it is on leaves it on.
    view.tradeButtonnew->click();
    EXPECT_TRUE(view.tradeButtonnew->isChecked());
}

TEST(LoginForm, TheLoginSettingsComeFromTheBrokerEntry)
{
    {
        // m_nQsbs starts at 0 and InitLoginset sets it to 66, the QsId in the configuration, which
        // the broker-18 test replaces. It also turns on the coloured code and reads a password
        // maximum of 16.
        LoginFixture f;
        LoginForm& view = f.makeView();
        f.app.hub->clientinfos()->m_nQsbs = 0;
        view.m_yzmview->setBcoloryzm(false);
        view.InitLoginset();
        EXPECT_EQ(f.app.hub->clientinfos()->m_nQsbs, 66);
        EXPECT_TRUE(view.m_yzmview->bcoloryzm());
        ASSERT_TRUE(view.m_ploginset.has_value());
        EXPECT_EQ(view.m_ploginset->pwdmaxlength, 16);
    }
    {
        // With ColorYzm set to 0 in the configuration, InitLoginset leaves the coloured code off.
        LoginFixture f(withConfig({{QStringLiteral("ColorYzm=\"1\""), QStringLiteral("ColorYzm=\"0\"")}}));
        LoginForm& view = f.makeView();
        view.InitLoginset();
        EXPECT_FALSE(view.m_yzmview->bcoloryzm());
    }
}

TEST(LoginForm, TheBranchMapTurnsTheAccountsHeadIntoABranch)
{
    // With no branches configured, the account head is mapped through the prefix ranges 100-199
    // and 300-349 to 12 and 500-599 to 25. So 150 and 349 give 12, 555 gives 25, and 250 matches
    // no range and gives 0. A three-digit or empty account also gives 0, and the typed text is
    // never altered.
    LoginFixture f(withConfig({{kBranches, QString()}}));
    LoginForm& view = f.makeView();
    view.onViewWillAppear();
    ASSERT_FALSE(view.m_pyyb.has_value());
    const std::pair<QString, int32_t> cases[] = {
        {QStringLiteral("1501234"), 12}, {QStringLiteral("3491234"), 12}, {QStringLiteral("5551234"), 25},
        {QStringLiteral("2501234"), 0},  {QStringLiteral("150"), 0},      {QString(), 0},
    };
    for (const auto& [account, branch] : cases) {
        view.account_Combobox->setEditText(account);
        EXPECT_EQ(view.SetVirtualYybID(), branch) << account.toStdString();
        EXPECT_EQ(view.account_Combobox->currentText(), account);
    }
}

TEST(LoginForm, AChosenBranchGivesItsOwnId)
{
    LoginFixture f;
    LoginForm& view = f.makeView();
    view.onViewWillAppear();
    // A chosen branch wins over the account head, so even an empty account gives 25.
    choose(view.yyb_Combobox, QStringLiteral("深圳福田营业部"));
    for (const QString& account : {QStringLiteral("1501234"), QStringLiteral("5551234"), QString()}) {
        view.account_Combobox->setEditText(account);
        EXPECT_EQ(view.SetVirtualYybID(), 25) << account.toStdString();
    }
}

TEST(LoginForm, BrokerEighteenMapsItsOrdinaryBranchAndPadsSevenDigitAccounts)
{
    // Broker 18 with a single ordinary branch, accounts of at most 8 characters, and ranges 10-19
    // to 7 and 500-599 to 9.
    LoginFixture f(withConfig({
        {QStringLiteral("QsId=\"66\""), QStringLiteral("QsId=\"18\"")},
        {kBranches, QStringLiteral("   <ITEM ID=\"1\" Name=\"普通交易\" Prefix=\"\" AutoFill=\"0\" NoPrefix=\"1\" "
                                   "HostType=\"0\"/>\n")},
        {QStringLiteral("MAXACCOUNTLEN=\"20\""), QStringLiteral("MAXACCOUNTLEN=\"8\"")},
        {QStringLiteral("<ITEM ID=\"12\" Prefix=\"100-199;300-349;\"/><ITEM ID=\"25\" Prefix=\"500-599;\"/>"),
         QStringLiteral("<ITEM ID=\"7\" Prefix=\"10-19;\"/><ITEM ID=\"9\" Prefix=\"500-599;\"/>")},
    }));
    LoginForm& view = f.makeView();
    view.onViewWillAppear();
    ASSERT_EQ(f.app.hub->clientinfos()->m_nQsbs, 18);
    ASSERT_EQ(view.m_pyyb->yybname, QStringLiteral("普通交易"));
    struct Case {
        QString typed;
        int32_t branch;
        QString shown;
    };
    // A seven-digit account maps to 7 and is shown with a leading zero to eight digits. Six digits
    // give 3 and stay as typed, and eight digits give 0.
    const Case cases[] = {
        {QStringLiteral("1501234"), 7, QStringLiteral("01501234")},
        {QStringLiteral("150123"), 3, QStringLiteral("150123")},
        {QStringLiteral("12345678"), 0, QStringLiteral("12345678")},
    };
    for (const Case& c : cases) {
        view.account_Combobox->setEditText(c.typed);
        EXPECT_EQ(view.SetVirtualYybID(), c.branch) << c.typed.toStdString();
        EXPECT_EQ(view.account_Combobox->currentText(), c.shown);
    }
}

} // namespace
