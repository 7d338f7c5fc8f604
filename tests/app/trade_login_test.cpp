// The trade login behind "登 录": validation, the login at launch over the
// trade-site race up to the main window, later logins from the running
// program, and the failures with the form given back each time.
#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/state/GdInfo.h"
#include "Classes/state/localCache.h"
#include "Classes/trade/ETradeComm.h"
#include "tests/app/app_support.h"
#include "tests/support/EventLoop.h"
#include "tests/support/SampleConfig.h"
#include "tests/ui/ui_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using apptest::LaunchedApp;

const QString kDemoAccount = QStringLiteral("123456789");
const QString kDemoPassword = QStringLiteral("135790");
// Function numbers the trade simulator records with each request; requestsOf filters on them, so
// heartbeats are counted as requests with function 0.
constexpr int kLogin = 100;
constexpr int kShareholders = 1122;
constexpr int kHeartbeat = 0;

using apptest::twoSitesEach;

// Collects every recorded request with the given function number, in the order the simulator holds
// them. An empty list means none was sent, and several tests assert exactly that.
QList<sim::TradeSimRequest> requestsOf(const LaunchedApp& f, int function)
{
    QList<sim::TradeSimRequest> found;
    for (const sim::TradeSimRequest& request : f.tradesim->requests())
        if (request.function == function)
            found << request;
    return found;
}

// Chooses the item of the form's list box that offers it, as the user does.
void chooseInForm(LaunchedApp& f, const QString& text)
{
    for (QComboBox* box : f.login().findChildren<QComboBox*>()) {
        const int index = box->findText(text);
        // Editable boxes are passed over even when their list holds the text, so only a choice box
        // is set. The first box that matches wins.
        if (index >= 0 && !box->isEditable()) {
            box->setCurrentIndex(index);
            // setCurrentIndex does not raise activated, the signal a user's pick raises, so it is
            // emitted by hand to make the form react as it would to a click.
            emit box->activated(index);
            return;
        }
    }
    // The case is marked failed but keeps running with the form unchanged.
    ADD_FAILURE() << "no box offers " << text.toStdString();
}

// Reads one saved login field from the login cache's property list, under ClientLoginInfo, with
// the key formed as "LoginInfo" plus the field name. For example, "m_rawzjzh" reads
// LoginInfom_rawzjzh.
QString loginValue(const state::localCache& cache, const QString& field)
{
    return testkit::plistValue(cache.logincachefile(),
                               {QStringLiteral("ClientLoginInfo"), QStringLiteral("LoginInfo") + field});
}

// Length of the remembered-login list in the multi-login cache. It is 1 after a login with "记住帐号"
// set and 0 once the box is cleared.
int rememberedLogins(const state::localCache& cache)
{
    return testkit::plistLength(cache.multilogincachefile(),
                                {QStringLiteral("ClientMultizhLogininfo"), QStringLiteral("MultizhLogininfozhinfos")});
}

// Whether any file under the folder holds the bytes.
bool anyFileHolds(const QString& folder, const QByteArray& bytes)
{
    // Hidden files and subfolders are searched too. A file that cannot be opened is skipped rather
    // than counted as holding the bytes.
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(bytes))
            return true;
    }
    return false;
}

// ---- Validation.

struct ValidationCase {
    // Also printed by PrintTo as the case's label.
    const char* name;
    std::function<void(LaunchedApp&)> arrange;  // before the form is typed
    QString account;
    QString password;
    int code;  // 0 the picture's, 1 a wrong one, 2 none
    QString alert;
    int focusTag;  // 0 account, 2 password, 5 code, 6 second secret
    // Goes into the launch options as configEdits. Each pair holds a text of the sample
    // configuration and its replacement, as kBroker27 does.
    QList<std::pair<QString, QString>> configEdits;
};

// gtest prints a parameter through PrintTo, so a failing case is shown by its name rather than by
// raw bytes.
void PrintTo(const ValidationCase& c, std::ostream* out) { *out << c.name; }

class Validation : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(Validation, EachFailureAlertsSendsNothingAndFocusesItsFieldAfterTheAlert)
{
    const ValidationCase c = GetParam();
    LaunchedApp::Options options;
    options.configEdits = c.configEdits;
    LaunchedApp f(options);
    f.launch();
    ASSERT_TRUE(uitest::showActive(f.loginWindow()));
    if (c.arrange)
        c.arrange(f);
    // Kept for comparison below: an empty code must leave this picture code in place, while a
    // wrong one must draw a new one.
    const QString codeBefore = f.pictureCode();
    // One alert is announced for the typed login; the size check that follows proves no second
    // alert came.
    f.alerts.expect(1);
    // Code 1 types "0000", which the case table treats as wrong; code 2 leaves the field empty.
    const QString typedCode = c.code == 0 ? f.pictureCode() : c.code == 1 ? QStringLiteral("0000") : QString();
    f.typeLogin(c.account, c.password, typedCode);
    ASSERT_EQ(f.alerts.alerts().size(), 1) << c.name;
    EXPECT_EQ(f.alerts.alerts().first().title, QStringLiteral("提示"));
    EXPECT_EQ(f.alerts.alerts().first().text, c.alert);
    EXPECT_EQ(f.alerts.alerts().first().buttons, QStringList({QStringLiteral("确定")}));
    // A validation failure must leave the form usable, with nothing kept busy.
    EXPECT_TRUE(f.formEnabled());
    // Nothing was started: no tip of the sequence.
    EXPECT_TRUE(f.tips.filter(QRegularExpression(QStringLiteral("^正在"))).isEmpty());

    // Any focusTag other than 0, 2 or 5 falls through to the second-secret field.
    QWidget* field = c.focusTag == 0 ? static_cast<QWidget*>(&f.accountBox())
                     : c.focusTag == 2 ? static_cast<QWidget*>(&f.passwordField())
                     : c.focusTag == 5 ? static_cast<QWidget*>(&f.codeField())
                                       : static_cast<QWidget*>(&f.secondSecretField());
    // Focus is moved away first, so any later focus can only come from the form's own delayed
    // step. At 99 ms the field still lacks focus; at 100 ms it has it.
    f.button(QStringLiteral("取 消"))->setFocus();
    f.scheduler.advance(99);
    EXPECT_FALSE(field->hasFocus());
    f.scheduler.advance(1);
    EXPECT_TRUE(field->hasFocus());

    // The code: kept for an empty one, new for a wrong one.
    if (c.alert == QStringLiteral("请输入验证码")) {
        EXPECT_EQ(f.pictureCode(), codeBefore);
    }
    if (c.alert == QStringLiteral("验证码校验错误，请重新输入验证码")) {
        EXPECT_NE(f.pictureCode(), codeBefore);
        EXPECT_TRUE(f.codeField().text().isEmpty());
    }
    // Pending events run before the check, so a request sent late would still be seen.
    testkit::settle(50);
    EXPECT_TRUE(f.tradesim->requests().isEmpty());
}

// Changes the broker id from 66 to 27. Under 27 a 10-character account is refused with
// "帐号不能少于11位", while 11 characters pass.
const QList<std::pair<QString, QString>> kBroker27 = {{QStringLiteral("QsId=\"66\""), QStringLiteral("QsId=\"27\"")}};
// Sets MUSTACCOUNTLEN to 10. The 9-character demo account is then refused in the "客户号" mode but
// passes in "深A股东" mode.
const QList<std::pair<QString, QString>> kMustTen = {
    {QStringLiteral("MUSTACCOUNTLEN=\"0\""), QStringLiteral("MUSTACCOUNTLEN=\"10\"")}};

// The network and trade-site cases get past every field check, yet still return focus to the code
// field (tag 5).
INSTANTIATE_TEST_SUITE_P(
    TradeLogin, Validation,
    ::testing::Values(
        ValidationCase{"empty account", {}, QString(), kDemoPassword, 0, QStringLiteral("请输入帐号"), 0, {}},
        ValidationCase{"broker 27, 10 characters", {}, QStringLiteral("1234567890"), kDemoPassword, 0,
                       QStringLiteral("帐号不能少于11位"), 0, kBroker27},
        ValidationCase{"must be 10, 客户号",
                       [](LaunchedApp& f) { chooseInForm(f, QStringLiteral("客户号")); },
                       kDemoAccount, kDemoPassword, 0, QStringLiteral("必须输入10位帐号!"), 0, kMustTen},
        ValidationCase{"empty password", {}, kDemoAccount, QString(), 0, QStringLiteral("请输入密码"), 2, {}},
        ValidationCase{"empty code", {}, kDemoAccount, kDemoPassword, 2, QStringLiteral("请输入验证码"), 5, {}},
        ValidationCase{"wrong code", {}, kDemoAccount, kDemoPassword, 1,
                       QStringLiteral("验证码校验错误，请重新输入验证码"), 5, {}},
        ValidationCase{"empty second secret",
                       [](LaunchedApp& f) { chooseInForm(f, QStringLiteral("动态令牌")); },
                       kDemoAccount, kDemoPassword, 0, QStringLiteral("请输入动态令牌"), 6, {}},
        ValidationCase{"no network", [](LaunchedApp& f) { f.hub().setNetStat(0); }, kDemoAccount, kDemoPassword,
                       0, QStringLiteral("网络不可用,请检查网络!"), 5, {}},
        ValidationCase{"no trade site",
                       [](LaunchedApp& f) { f.hub().clientinfos()->localjysites.tradesites.clear(); },
                       kDemoAccount, kDemoPassword, 0, QStringLiteral("没有可用的交易中心,请检查交易中心设置!"), 5,
                       {}}));

// The same edits as the failing cases, this time with input they accept. In the second pass, the
// 9-character demo account passes the 10-character rule because a shareholder mode is chosen.
TEST(TradeLoginValidation, TheRulesThatPassLetTheFormThrough)
{
    // Broker 27 with 11 characters; "MUSTACCOUNTLEN" 10 with a shareholder mode.
    for (const auto& [edits, mode, account] :
         {std::tuple{kBroker27, QString(), QStringLiteral("12345678901")},
          std::tuple{kMustTen, QStringLiteral("深A股东"), kDemoAccount}}) {
        LaunchedApp::Options options;
        options.configEdits = edits;
        LaunchedApp f(options);
        f.launch();
        if (!mode.isEmpty())
            chooseInForm(f, mode);
        f.accountBox().setEditText(account);
        f.passwordField().setText(kDemoPassword);
        f.codeField().setText(f.pictureCode());
        // doLogin is called directly; a true result with no alert shows that every check passed.
        EXPECT_TRUE(f.login().doLogin()) << account.toStdString();
        EXPECT_TRUE(f.alerts.alerts().isEmpty());
    }
}

TEST(TradeLoginValidation, TheLoginInputTakesTheAccountTypeAndTheBranch)
{
    // The values InputSave must hold after doLogin accepts the form under these edits.
    struct Case {
        QList<std::pair<QString, QString>> edits;
        QString branch;  // chosen in the form; empty: the first
        int16_t accoutType;
        int32_t nuvbranchid;
        QString branchId;
    };
    // The edit replaces this whole LoginMode block with an empty string, which removes the modes
    // from the configuration.
    const QString noModes = QStringLiteral("<LoginMode>\n   <ITEM AccountType=\"8\" HostType=\"0\" Prompt=\"资金帐号\"/>  "
                                           "<ITEM AccountType=\"9\" HostType=\"0\" Prompt=\"客户号\"/>\n   "
                                           "<ITEM AccountType=\"0\" HostType=\"0\" Prompt=\"深A股东\"/>  "
                                           "<ITEM AccountType=\"1\" HostType=\"0\" Prompt=\"沪A股东\"/>\n  </LoginMode>");
    const QList<Case> cases = {
        // Without login modes no branch is offered either; the map finds none.
        {{{noModes, QString()}}, QString(), 9, 1, QStringLiteral("1")},
        {{{QStringLiteral("QsId=\"66\""), QStringLiteral("QsId=\"22\"")}}, QStringLiteral("北京金融街营业部"), 8, 12,
         QStringLiteral("12")},
    };
    // Each case launches a fresh application, so the edits of one case never reach the next.
    for (const Case& c : cases) {
        LaunchedApp::Options options;
        options.configEdits = c.edits;
        LaunchedApp f(options);
        f.launch();
        if (!c.branch.isEmpty())
            chooseInForm(f, c.branch);
        f.accountBox().setEditText(QStringLiteral("900000001"));
        f.passwordField().setText(kDemoPassword);
        f.codeField().setText(f.pictureCode());
        ASSERT_TRUE(f.login().doLogin());
        const state::InputSave& input = f.hub().inputSave();
        EXPECT_EQ(input.accoutType, c.accoutType);
        EXPECT_EQ(input.nuvbranchid, c.nuvbranchid);
        EXPECT_EQ(input.branchId, c.branchId);
        // The client state's real branch id has to match the one stored with the input.
        EXPECT_EQ(f.hub().clientinfos()->m_NuvRealBranchID, input.nuvbranchid);
        EXPECT_EQ(input.accout, QStringLiteral("900000001"));
    }
}

// ---- The login at launch, and later ones.

TEST(TradeLogin, AtLaunchTheDemoCustomerReachesTheMainWindowWithThePanel)
{
    LaunchedApp f(twoSitesEach());
    f.launch();
    f.loginAsDemoCustomer();
    ASSERT_NE(f.app->window(), nullptr);
    // The sequence's own tips, without the focus tips between them.
    const QStringList tips = f.tips.filter(QRegularExpression(QStringLiteral("^正在")));
    ASSERT_GE(tips.size(), 2);
    // Only the first two sequence tips are checked, in order; later tips may follow them.
    EXPECT_EQ(tips.mid(0, 2), QStringList({QStringLiteral("正在验证用户信息......"),
                                             QStringLiteral("正在查找最快交易主站......")}));

    const state::ClientInfo& client = *f.hub().clientinfos();
    const QList<sim::TradeSimRequest> logins = requestsOf(f, kLogin);
    ASSERT_EQ(logins.size(), 1);
    const sim::TradeSimRequest& login = logins.first();
    // The single login request goes to the site whose index the client stores as nlastindex.
    EXPECT_EQ(login.site, client.localjysites.nlastindex);
    // The fields carry the account, account type 8, branch 1 and the password exactly as typed.
    EXPECT_EQ(login.value("F120"), kDemoAccount);
    EXPECT_EQ(login.value("F125"), QStringLiteral("8"));
    EXPECT_EQ(login.value("BranchID"), QStringLiteral("1"));
    EXPECT_EQ(login.value("F134"), kDemoPassword);
    const QList<sim::TradeSimRequest> shareholders = requestsOf(f, kShareholders);
    ASSERT_EQ(shareholders.size(), 1);
    // The shareholder request carries the login's nonzero session id, the same one InputSave
    // holds.
    EXPECT_NE(shareholders.first().sessionId, 0U);
    EXPECT_EQ(shareholders.first().sessionId, f.hub().inputSave().sessionID);

    EXPECT_TRUE(f.mainWindow().isVisible());
    EXPECT_TRUE(f.screens.panel->isVisible());
    // Exactly one dealTradeProcess call reached the panel, with these arguments.
    EXPECT_EQ(f.screens.panel->calls.filter(QStringLiteral("dealTradeProcess")),
              QStringList({QStringLiteral("dealTradeProcess \"\" -1 6102 6 -1 \"\"")}));
    // After success the password field is emptied.
    EXPECT_TRUE(f.passwordField().text().isEmpty());
    EXPECT_TRUE(f.hub().tradeLoginFlag());
    // The last-operation time is taken from the test's clock, in seconds.
    EXPECT_EQ(f.hub().m_nlastopertime(), f.clock.epochSeconds());

    // The heartbeat, every 30 s.
    for (int beats = 1; beats <= 2; ++beats) {
        // At 29999 ms this beat's heartbeat is not yet sent; the last millisecond sends it. For
        // beat 2: the count is still 1 at 59999 ms and becomes 2 at 60000 ms.
        f.scheduler.advance(29999);
        testkit::settle(20);
        EXPECT_EQ(requestsOf(f, kHeartbeat).size(), beats - 1);
        f.scheduler.advance(1);
        ASSERT_TRUE(f.pump([&] { return requestsOf(f, kHeartbeat).size() == beats; }));
    }

    const state::localCache& cache = *client.caches;
    // The cache stores the branch as its id followed by its name, as in "1上海总部营业部".
    EXPECT_EQ(loginValue(cache, QStringLiteral("bsavezh")), QStringLiteral("True"));
    EXPECT_EQ(loginValue(cache, QStringLiteral("m_rawzjzh")), kDemoAccount);
    EXPECT_EQ(loginValue(cache, QStringLiteral("m_loginWtType")), QStringLiteral("8"));
    EXPECT_EQ(loginValue(cache, QStringLiteral("m_rawbranchid")), QStringLiteral("1上海总部营业部"));
    EXPECT_EQ(loginValue(cache, QStringLiteral("m_strzhlx")), QStringLiteral("资金帐号"));
    EXPECT_EQ(loginValue(cache, QStringLiteral("naqfs")), QStringLiteral("0"));
    EXPECT_EQ(rememberedLogins(cache), 1);
    // The shareholder file is named from broker 66, then the account, then gddm.arch. loadGddm
    // returning true shows it was written and can be read back.
    EXPECT_TRUE(cache.gddmcachefile().endsWith(QStringLiteral("66123456789gddm.arch")));
    state::GdInfo today;
    EXPECT_TRUE(cache.loadGddm(&today));
    // No file under the test folder contains the password's plain bytes.
    EXPECT_FALSE(anyFileHolds(f.folder.root(), kDemoPassword.toUtf8()));
}

TEST(TradeLogin, LaterLoginsFollowWithAfterLoginAndRememberTheChoice)
{
    LaunchedApp f(twoSitesEach());
    f.launch();
    f.loginAsDemoCustomer();
    ASSERT_NE(f.app->window(), nullptr);

    // "退出交易", confirmed.
    f.alerts.expect(1);
    // With the trade logout done, the login flag drops while the program keeps running.
    f.app->menuClick(7101);
    EXPECT_FALSE(f.hub().tradeLoginFlag());

    // F2 opens the login window without the mode buttons; the same account again.
    f.app->menuClick(7100);
    ASSERT_TRUE(f.loginWindow().isVisible());
    // An empty geometry is how the test tells that the mode buttons are not laid out in this
    // window.
    EXPECT_TRUE(f.button(QStringLiteral("独立行情"))->geometry().isEmpty());
    // The records are cleared so the counts below cover only the second login.
    f.tradesim->clearRecords();
    f.loginAsDemoCustomer();
    EXPECT_FALSE(f.loginWindow().isVisible());
    EXPECT_TRUE(f.screens.panel->isVisible());
    EXPECT_EQ(requestsOf(f, kLogin).size(), 1);
    // Today's shareholder file serves.
    EXPECT_TRUE(requestsOf(f, kShareholders).isEmpty());
    // Counts function 4200 requests addressed to the login window's index across every market
    // simulator. Exactly one means the later login did not ask again.
    int hostBase = 0;
    for (const auto& hqsim : f.hqsims)
        for (const sim::HqRequestRecord& r : hqsim->requests())
            hostBase += r.function == 4200 && r.receiver == f.login().windindex() ? 1 : 0;
    EXPECT_EQ(hostBase, 1) << "only the launch's start-up asks for the host base data";
    // The cache is fetched again after the next login rather than reused through this pointer.
    const state::localCache* cache = f.hub().clientinfos()->caches.get();
    EXPECT_EQ(rememberedLogins(*cache), 1);

    // Without "记住帐号" the remembered logins go.
    f.alerts.expect(1);
    f.app->menuClick(7101);
    f.app->menuClick(7100);
    // findChild returns the form's first check box; the test treats it as "记住帐号".
    f.login().findChild<QCheckBox*>()->setChecked(false);
    f.loginAsDemoCustomer();
    cache = f.hub().clientinfos()->caches.get();
    // Clearing the box empties both the remembered list and the saved account.
    EXPECT_EQ(rememberedLogins(*cache), 0);
    EXPECT_EQ(loginValue(*cache, QStringLiteral("m_rawzjzh")), QString());

    // "切换用户": logged out, then the login window; "取 消" leaves the program running.
    f.app->menuClick(7102);
    EXPECT_FALSE(f.hub().tradeLoginFlag());
    ASSERT_TRUE(f.loginWindow().isVisible());
    f.button(QStringLiteral("取 消"))->click();
    EXPECT_FALSE(f.loginWindow().isVisible());
    // No termination was recorded, so the program is still running.
    EXPECT_EQ(f.terminations, 0);
    EXPECT_FALSE(f.hub().tradeLoginFlag());
    // The client state survives the cancel.
    EXPECT_NE(f.hub().clientinfos(), nullptr);
}

// ---- Failures.

TEST(TradeLoginFailure, AWrongPasswordShowsTheServersTextAndGivesTheFormBack)
{
    LaunchedApp f(twoSitesEach());
    f.launch();
    ASSERT_TRUE(uitest::showActive(f.loginWindow()));
    const QString code = f.pictureCode();
    f.alerts.expect(1);
    // A wrong password that the simulator refuses after the form's checks pass.
    f.typeLogin(kDemoAccount, QStringLiteral("000000"), code);
    ASSERT_TRUE(f.pump([&] { return !f.alerts.alerts().isEmpty(); }));
    // The server's code -1 and its text follow the "错误信息:" prefix.
    EXPECT_EQ(f.alerts.alerts().first().text, QStringLiteral("错误信息:-1交易密码错误"));
    EXPECT_TRUE(f.button(QStringLiteral("登 录"))->isEnabled());
    // After the failure the mode buttons are back on "独立行情".
    EXPECT_TRUE(f.button(QStringLiteral("独立行情"))->isChecked());
    EXPECT_FALSE(f.button(QStringLiteral("行情+交易"))->isChecked());
    EXPECT_TRUE(f.passwordField().hasFocus());
    // A new picture code is drawn, so the old one cannot be reused.
    EXPECT_NE(f.pictureCode(), code);
    EXPECT_TRUE(f.login().tip().isEmpty());
    // Focus is moved away; 100 ms later the form's delayed step returns it to the password field.
    f.button(QStringLiteral("取 消"))->setFocus();
    f.scheduler.advance(100);
    EXPECT_TRUE(f.passwordField().hasFocus());
    EXPECT_FALSE(f.hub().tradeLoginFlag());
}

TEST(TradeLoginFailure, ALoginTimeOutEndsTheBusyStateAfterSevenSecondsWithTwoSites)
{
    LaunchedApp f(twoSitesEach());
    // The simulator never answers any login, so only the timer can end the attempt.
    sim::FaultRule silent;
    silent.match.function = kLogin;
    silent.action = sim::FaultAction::silence();
    silent.times = sim::FaultRule::kAlways;
    f.tradesim->addFault(silent);
    f.launch();
    const QString code = f.pictureCode();
    f.typeLogin(kDemoAccount, kDemoPassword, code);
    ASSERT_TRUE(f.pump([&] { return requestsOf(f, kLogin).size() == 1; }));
    testkit::settle(50);
    // At 6000 ms no alert has come; one more second brings the timeout alert, seven seconds in all
    // with two sites.
    f.scheduler.advance(6000);
    testkit::settle(50);
    EXPECT_TRUE(f.alerts.alerts().isEmpty());
    f.alerts.expect(1);
    f.scheduler.advance(1000);
    ASSERT_TRUE(f.pump([&] { return !f.alerts.alerts().isEmpty(); }));
    EXPECT_EQ(f.alerts.alerts().first().text, QStringLiteral("连接交易服务器超时!"));
    // The window may query again, the form is usable, and the code is cleared and replaced.
    EXPECT_TRUE(f.login().IsCanQueryOther());
    EXPECT_TRUE(f.formEnabled());
    EXPECT_TRUE(f.codeField().text().isEmpty());
    EXPECT_NE(f.pictureCode(), code);
}

TEST(TradeLoginFailure, ASiteThatCannotBeConnectedGivesTheFormBack)
{
    // Both one and two sites are tried; either way exactly one alert must come.
    for (const int sites : {2, 1}) {
        LaunchedApp::Options options;
        options.jySites = sites;
        LaunchedApp f(options);
        f.launch();
        // Every site's address is changed to localhost after launch, and the test expects the
        // connection to fail there.
        for (state::TradeSite& site : f.hub().clientinfos()->localjysites.tradesites)
            site.ip = QStringLiteral("localhost");
        f.alerts.expect(1);
        f.typeLogin(kDemoAccount, kDemoPassword, f.pictureCode());
        ASSERT_TRUE(f.pump([&] { return !f.alerts.alerts().isEmpty(); })) << sites;
        EXPECT_EQ(f.alerts.alerts().size(), 1);
        EXPECT_EQ(f.alerts.alerts().first().text, QStringLiteral("连接交易服务器失败,请检查网络环境!"));
        EXPECT_TRUE(f.login().IsCanQueryOther());
        EXPECT_TRUE(f.formEnabled());
        EXPECT_TRUE(f.login().tip().isEmpty());
        // The simulator saw nothing, because no connection was ever made.
        EXPECT_TRUE(f.tradesim->requests().isEmpty());
    }
}

TEST(TradeLoginFailure, AFailedShareholderRequestDropsTheHalfLogin)
{
    // Both ways a shareholder query can fail: no answer at all, or an error answer.
    for (const bool refused : {false, true}) {
        LaunchedApp f(twoSitesEach());
        sim::FaultRule rule;
        rule.match.function = kShareholders;
        // The error answer "F|-5|查询失败|" comes back as the alert "错误信息:-5查询失败": the code and text,
        // after the prefix.
        rule.action = refused ? sim::FaultAction::errorAnswer(QStringLiteral("F|-5|查询失败|"))
                              : sim::FaultAction::silence();
        f.tradesim->addFault(rule);
        f.launch();
        if (refused)
            f.alerts.expect(1);
        f.typeLogin(kDemoAccount, kDemoPassword, f.pictureCode());
        ASSERT_TRUE(f.pump([&] { return requestsOf(f, kShareholders).size() == 1; }));
        if (!refused) {
            f.alerts.expect(1);
            testkit::settle(50);
            // With no answer, there is still no alert at 25000 ms; one more second brings
            // "获取股东代码超时!".
            f.scheduler.advance(25000);
            testkit::settle(50);
            EXPECT_TRUE(f.alerts.alerts().isEmpty());
            f.scheduler.advance(1000);
        }
        ASSERT_TRUE(f.pump([&] { return !f.alerts.alerts().isEmpty(); }));
        EXPECT_EQ(f.alerts.alerts().first().text,
                  refused ? QStringLiteral("错误信息:-5查询失败") : QStringLiteral("获取股东代码超时!"));
        // Both the hub and the trade connection drop their login flags.
        EXPECT_FALSE(f.hub().tradeLoginFlag());
        EXPECT_FALSE(f.app->g_TradeComm()->tradeLoginFlag);
        // A client state built again: no customer in it.
        EXPECT_TRUE(f.hub().clientinfos()->m_zjzh.isEmpty());
        EXPECT_TRUE(f.formEnabled());
        // The typed account stays in the box for another try.
        EXPECT_EQ(f.accountBox().currentText(), kDemoAccount);
        // A minute later still no heartbeat has been sent, so the 30 s heartbeat is not running
        // after the dropped login.
        f.scheduler.advance(60000);
        testkit::settle(50);
        EXPECT_TRUE(requestsOf(f, kHeartbeat).isEmpty());
    }
}

TEST(TradeLoginFailure, AStaleSuccessAfterTheTimeOutChangesNothing)
{
    LaunchedApp f(twoSitesEach());
    sim::FaultRule held;
    held.match.function = kLogin;
    held.action = sim::FaultAction::hold();
    // The login answer is held back by the simulator until releaseHeld, which comes only after the
    // 7 s timeout alert.
    f.tradesim->addFault(held);
    f.launch();
    f.typeLogin(kDemoAccount, kDemoPassword, f.pictureCode());
    ASSERT_TRUE(f.pump([&] { return requestsOf(f, kLogin).size() == 1; }));
    testkit::settle(50);
    f.alerts.expect(1);
    f.scheduler.advance(7000);
    ASSERT_TRUE(f.pump([&] { return !f.alerts.alerts().isEmpty(); }));
    f.tradesim->releaseHeld();
    // The late success must neither log in, nor ask for shareholders, nor open the main window.
    testkit::settle(200);
    EXPECT_FALSE(f.hub().tradeLoginFlag());
    EXPECT_TRUE(requestsOf(f, kShareholders).isEmpty());
    EXPECT_EQ(f.app->window(), nullptr);
    EXPECT_TRUE(f.formEnabled());
}

TEST(TradeLoginHandshake, StartLoginSendsTheLoginOrGivesTheFormBack)
{
    LaunchedApp f;
    f.launch();
    const QString code = f.pictureCode();
    // The busy state is set up by hand first, so StartLogin(false) can be seen giving the form
    // back.
    f.login().disableAllbutton();
    f.login().startanimate();
    f.login().StartLogin(false);
    EXPECT_TRUE(f.login().IsCanQueryOther());
    EXPECT_TRUE(f.formEnabled());
    EXPECT_NE(f.pictureCode(), code);

    ETradeComm& trade = *f.app->g_TradeComm();
    // connect returning 1 starts the connection; the pump then waits for the flag that marks it
    // connected.
    ASSERT_EQ(trade.connect(false, true), 1);
    ASSERT_TRUE(f.pump([&] { return trade.m_bconokflag; }));
    // StartLogin(true) sends a login only after the account is set and the password is encrypted
    // into the hub.
    f.hub().inputSave().accout = kDemoAccount;
    ASSERT_TRUE(f.hub().EncryptJymm(kDemoPassword));
    f.login().StartLogin(true);
    ASSERT_TRUE(f.pump([&] { return requestsOf(f, kLogin).size() == 1; }));
}

} // namespace
