// The login view's trade login: "登 录" validates the form, puts the login
// input into the hub with the secrets enciphered at once, races the trade
// sites when their list asks for it, connects and sends the login request
// (function 100). Its answer fills the client state; the login choice and the
// remembered logins are saved, the trade constants and parameters loaded, the
// shareholder accounts taken from today's cache or asked for (1122), and the
// heartbeat starts. Then the market start-up follows at launch, or the
// delegate's afterLogin in the running program. The steps follow one another
// through zero-delay calls, as the form's alerts may hold them.
#include "Classes/hub/EGetData.h"
#include "Classes/hub/NuvT2EEEx.h"
#include "Classes/hub/showBodyDelegate.h"
#include "Classes/shell/CustomCellBackground.h"
#include "Classes/shell/CustonComboBox.h"
#include "Classes/shell/EULogin.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/state/LeadingInt.h"
#include "Classes/state/localCache.h"
#include "Classes/trade/ETradeComm.h"
#include "Classes/trade/ParseRecv.h"
#include "Classes/widgets/CustomSecureTextField.h"
#include "Classes/widgets/CustonTextField.h"
#include "platform/AlertService.h"
#include "platform/Scheduler.h"
#include "platform/Wipe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace {

// Query kinds handed to sendTradeQueryData: 1 sends the login request, 2 the shareholder-account
// request.
constexpr int16_t kLoginKind = 1;
constexpr int16_t kShareholderKind = 2;
// Request indexes the trade answers come back with. OnReceiveData routes 1 to takeLoginAnswer and
// 2 to takeShareholderAnswer.
constexpr int32_t kLoginIndex = 1;
constexpr int32_t kShareholderIndex = 2;
// Alert tags. Connection and timeout alerts use 7 and server error texts use 8, while doLogin's
// field checks use 0 to 6.
constexpr int32_t kNoFocusTag = 7;
constexpr int32_t kServerErrorTag = 8;

} // namespace

// ---- Validation and the login input.

void EULogin::doneButtonClick()
{
    // doLogin runs only when IsCanQueryOther is true. By the time doasynclogin runs, doLogin has
    // already passed the secrets to the hub and filled its login input.
    if (IsCanQueryOther() && doLogin())
        doasynclogin();
}

// Checks the form in screen order and stops at the first failure with an alert. The secrets are
// passed on and the hub's login input is filled only after every field passes. The network check
// comes last, so a missing network still leaves the input filled.
bool EULogin::doLogin()
{
    const QString account = account_Combobox->currentText();
    if (account.isEmpty()) {
        showAlert(QStringLiteral("请输入帐号"), 0);
        return false;
    }
    const state::ClientInfo* client = eGetData()->clientinfos();
    // With m_nQsbs 27 the account needs at least 11 characters: a 10-character account is refused
    // and an 11-character one passes.
    if (client && client->m_nQsbs == 27 && account.size() <= 10) {
        showAlert(QStringLiteral("帐号不能少于11位"), 1);
        return false;
    }
    const state::JyConfig* entry = brokerEntry();
    // A required length applies only when mustaccountlen is above zero and the login mode is
    // absent or has zhlx 8 or 9. The length must then match exactly, so mustaccountlen 12 refuses
    // both 11 and 13 characters.
    if (entry && entry->vyybs && entry->vyybs->mustaccountlen > 0 &&
        (!m_ploginmode || m_ploginmode->zhlx == 8 || m_ploginmode->zhlx == 9) &&
        account.size() != entry->vyybs->mustaccountlen) {
        showAlert(QStringLiteral("必须输入%1位帐号!").arg(entry->vyybs->mustaccountlen), 1);
        return false;
    }
    if (password_Text->text().isEmpty()) {
        showAlert(QStringLiteral("请输入密码"), 2);
        return false;
    }
    // Without a secure mode, ntype counts as 0, which asks for the generated code in yz_Text. Any
    // other ntype asks for authpass_Text instead.
    const int32_t ntype = m_psecuremode ? m_psecuremode->ntype : 0;
    if (ntype == 0 && yz_Text->text().isEmpty()) {
        yz_Text->clear();
        showAlert(QStringLiteral("请输入验证码"), 3);
        return false;
    }
    // A wrong code is cleared and a new one generated, so the next try must read the new code.
    if (ntype == 0 && !m_yzmview->IsValidYzm(yz_Text->text())) {
        yz_Text->clear();
        m_yzmview->GenYzm();
        showAlert(QStringLiteral("验证码校验错误，请重新输入验证码"), 4);
        return false;
    }
    if (ntype != 0 && authpass_Text->text().isEmpty()) {
        // Reached only with a nonzero ntype, which needs m_psecuremode to be set, so sname is read
        // from an existing mode.
        showAlert(QStringLiteral("请输入%1").arg(m_psecuremode->sname), 5);
        return false;
    }
    if (!keepSecrets())
        return false;
    fillInputSave();
    if (eGetData()->netStat() == 0) {
        showAlert(QStringLiteral("网络不可用,请检查网络!"), 6);
        return false;
    }
    return true;
}

// Passes the password, and the second secret when ntype is nonzero, to the hub's Encrypt calls. A
// false return from either call refuses the login under the tag of the field concerned. authtype
// is written before the second secret is taken, so it is already set when that step fails.
bool EULogin::keepSecrets()
{
    EGetData* hub = eGetData();
    QString secret = password_Text->text();
    const bool passwordKept = hub->EncryptJymm(secret);
    // The local copy is wiped whether the call succeeded or not. The text field keeps its text
    // until a successful login clears it in takeLoginAnswer.
    platform::wipe(secret);
    if (!passwordKept) {
        showAlert(QStringLiteral("输入内容过长"), 2);
        return false;
    }
    const int32_t ntype = m_psecuremode ? m_psecuremode->ntype : 0;
    hub->inputSave().authtype = ntype;
    if (ntype == 0)
        return true;
    secret = authpass_Text->text();
    const bool authKept = hub->EncryptauthPass(secret);
    platform::wipe(secret);
    if (!authKept) {
        showAlert(QStringLiteral("输入内容过长"), 5);
        return false;
    }
    return true;
}

void EULogin::fillInputSave()
{
    EGetData* hub = eGetData();
    state::InputSave& input = hub->inputSave();
    // Without a login mode the account type defaults to 9, the same default rememberLogin stores.
    input.accoutType = int16_t(m_ploginmode ? m_ploginmode->zhlx : 9);
    input.accout = account_Combobox->currentText();
    state::ClientInfo* client = hub->clientinfos();
    // With m_nQsbs 22 the branch is the leading number of the chosen yyb's yybid, and it stays
    // unchanged when no yyb is chosen. Otherwise SetVirtualYybID gives it, with 0 replaced by 1.
    if (client && client->m_nQsbs == 22) {
        if (m_pyyb)
            input.nuvbranchid = state::leadingInt(m_pyyb->yybid);
    } else {
        const int32_t branch = SetVirtualYybID();
        input.nuvbranchid = branch == 0 ? 1 : branch;
    }
    if (client)
        client->m_NuvRealBranchID = int16_t(input.nuvbranchid);
    // branchId is the text of the branch cut to 16 bits, the same value kept in m_NuvRealBranchID.
    // For example, 70000 becomes 4464.
    input.branchId = QString::asprintf("%i", int(int16_t(input.nuvbranchid)));
}

// ---- The attempt.

void EULogin::doasynclogin()
{
    EGetData* hub = eGetData();
    if (ETradeComm* trade = hub->tradeComm())
        trade->m_blogout = false;
    const state::ClientInfo* client = hub->clientinfos();
    const state::TradeSiteInfo* sites = client ? &client->localjysites : nullptr;
    // With no trade site there is nothing to connect to, so the attempt ends before the animation
    // starts.
    if (!sites || sites->tradesites.isEmpty()) {
        showAlert(QStringLiteral("没有可用的交易中心,请检查交易中心设置!"), 6);
        return;
    }
    startanimate();
    platform::Scheduler& scheduler = platform::Scheduler::instance();
    // A site race needs bfindbest and at least two sites. Either path continues through a
    // zero-delay call, letting the current event finish first.
    if (sites->bfindbest && sites->tradesites.size() >= 2) {
        scheduler.singleShot(0, [this] { doasynclogin4(); }, this);
        return;
    }
    m_nfirstindex = -1;
    m_ncurindex = -1;
    scheduler.singleShot(0, [this] { doasynclogin2(); }, this);
}

void EULogin::doasynclogin4()
{
    EGetData* hub = eGetData();
    const state::ClientInfo* client = hub->clientinfos();
    // The race condition is checked again when the call runs. If it no longer holds, the attempt
    // connects directly from the saved site.
    if (client && client->localjysites.bfindbest && client->localjysites.tradesites.size() >= 2) {
        hub->setMyjyasyncdelegate(this);
        disableAllbutton();
        setTip(QStringLiteral("正在查找最快交易主站......"));
        // The race always answers; its end comes back as DoAfterFindBest.
        hub->FindFastedJySite();
        return;
    }
    m_nfirstindex = -1;
    m_ncurindex = -1;
    doasynclogin2();
}

void EULogin::DoAfterFindBest()
{
    // Resetting both indexes to -1 makes doasynclogin2 take its start from nlastindex again.
    m_nfirstindex = -1;
    m_ncurindex = -1;
    platform::Scheduler::instance().singleShot(0, [this] { doasynclogin2(); }, this);
}

void EULogin::doasynclogin2()
{
    EGetData* hub = eGetData();
    const state::ClientInfo* client = hub->clientinfos();
    const int32_t count = client ? int32_t(client->localjysites.tradesites.size()) : 0;
    // Both indexes at -1 mark a fresh attempt. The start comes from nlastindex when it lies in [0,
    // count), otherwise 0; for example, nlastindex 5 with 3 sites starts at 0.
    if (m_nfirstindex == -1 && m_ncurindex == -1) {
        const int32_t saved = client ? client->localjysites.nlastindex : 0;
        m_nfirstindex = saved >= 0 && saved < count ? saved : 0;
        m_ncurindex = m_nfirstindex;
    }
    ETradeComm* trade = hub->tradeComm();
    // A missing trade connection or a negative connect result ends the attempt, which renews the
    // code and gives the buttons back.
    if (!trade || trade->connect(count == 1, true) < 0) {
        // With one site the connection has shown its own alert.
        endAttempt();
        if (count != 1)
            showAlert(QStringLiteral("连接交易服务器失败,请检查网络环境!"), kNoFocusTag);
        return;
    }
    // The buttons stay disabled until an answer's failure handling or the success path gives the
    // form back.
    disableAllbutton();
    hub->sendTradeQueryData(kLoginKind, int16_t(tradeindex()), 0);
}

void EULogin::initT2ee()
{
    // The helper is parented to the view, so it lives as long as the view.
    m_t2ee = new NuvT2EEEx(eGetData(), this);
    m_t2ee->setMydelegate(this);
}

void EULogin::StartLogin(bool ok)
{
    // On success the login request goes out on the same trade index as in doasynclogin2. On
    // failure the form is given back as after a failed connection.
    if (ok) {
        eGetData()->sendTradeQueryData(kLoginKind, int16_t(tradeindex()), 0);
        return;
    }
    endAttempt();
}

void EULogin::endAttempt()
{
    stopanimate();
    renewCode();
    enableAllButton();
}

void EULogin::renewCode()
{
    // With a nonzero ntype no generated code is in use, so there is nothing to renew.
    if (m_psecuremode && m_psecuremode->ntype != 0)
        return;
    yz_Text->clear();
    m_yzmview->GenYzm();
}

// ---- Answers.

bool EULogin::OnReceiveData(int32_t reqIndex, ParseRecv& parser)
{
    // Timed-out answers skip both the m_bLoginFlag check and the session update, so they always
    // reach the handler of their request index. Other answers set the hub's session ID first.
    EGetData* hub = eGetData();
    if (!parser.IsTimeOut()) {
        // An answer after the form was given back belongs to no attempt.
        if (!m_bLoginFlag)
            return true;
        hub->SetSessionID(parser.sessionID);
    }
    if (reqIndex == kLoginIndex)
        takeLoginAnswer(parser);
    else if (reqIndex == kShareholderIndex)
        takeShareholderAnswer(parser);
    // Returns true for every answer, whether or not its index matched.
    return true;
}

void EULogin::takeLoginAnswer(ParseRecv& answer)
{
    EGetData* hub = eGetData();
    state::ClientInfo* client = hub->clientinfos();
    // The site list is saved whenever the success flag is set, before getKHJYInfo judges the
    // answer, so a reached site is kept even if getKHJYInfo then returns false.
    if (answer.bsucflag && client && client->caches)
        client->caches->SaveLocalJySite(&client->localjysites);
    if (ETradeComm* trade = hub->tradeComm())
        trade->breloginflag = false;
    if (!hub->getKHJYInfo(&answer)) {
        dealLoginFailure(kLoginIndex, answer);
        return;
    }
    // The password field is cleared only here, on success. Failures leave it in place for the user
    // to correct.
    password_Text->clear();
    rememberLogin();
    loadTradeSettings();

    client = hub->clientinfos();
    // client and logininfos are used unchecked from here, and rememberLogin has just created
    // logininfos. Without m_bgpflag no shareholder accounts are needed. With it, loadGddm's cache
    // is used when it succeeds; otherwise the accounts are requested and the login finishes in
    // takeShareholderAnswer.
    if (!client->m_bgpflag) {
        dologinsuccess();
        return;
    }
    if (client->caches && client->caches->loadGddm(&client->gdinfos)) {
        const state::LoginInfo& login = *client->logininfos;
        client->gdinfos.CalcGdInfo(login.m_loginWtType, login.m_rawzjzh);
        hub->setInputSaveInfo();
        dologinsuccess();
        return;
    }
    hub->sendTradeQueryData(kShareholderKind, int16_t(tradeindex()), hub->inputSave().sessionID);
}

void EULogin::takeShareholderAnswer(const ParseRecv& answer)
{
    EGetData* hub = eGetData();
    // A refused answer runs dealLoginFailure with index 2, which also undoes the trade login the
    // first step made.
    if (!hub->getGDCXInfo(&answer)) {
        dealLoginFailure(kShareholderIndex, answer);
        return;
    }
    state::ClientInfo* client = hub->clientinfos();
    if (client->caches)
        client->caches->SaveGddm(&client->gdinfos);
    dologinsuccess();
}

// Rebuilds the saved login from the form and saves it. It then brings the multi-account list in
// line: with saving off, the list is emptied, and with saving on, the login is appended when
// getIndex does not find it.
void EULogin::rememberLogin()
{
    state::ClientInfo* client = eGetData()->clientinfos();
    if (!client->logininfos)
        client->logininfos.emplace();
    state::LoginInfo& login = *client->logininfos;
    login.releasecontent();
    login.bsavezh = saveAccount->isChecked();
    // With saving off, the account is stored empty.
    login.m_rawzjzh = login.bsavezh ? account_Combobox->currentText() : QString();
    login.m_loginWtType = m_ploginmode ? m_ploginmode->zhlx : 9;
    // yybid and yybname are joined, so yybid 12 with name A gives 12A.
    login.m_rawbranchid = m_pyyb ? m_pyyb->yybid + m_pyyb->yybname : QString();
    login.m_strzhlx = zhlx_Combobox->currentText();
    login.naqfs = m_psecuremode ? m_psecuremode->ntype : 0;
    if (client->caches)
        client->caches->SaveLoginInfo(&login);

    state::MultizhLogininfo& logins = client->multilogininfos;
    // Only a changed list is saved; an unchanged list returns before SaveMultiloginInfo.
    if (!login.bsavezh && !logins.zhinfos.isEmpty()) {
        logins.releasezhinfos();
    } else if (login.bsavezh && logins.getIndex(&login) < 0) {
        logins.zhinfos.append(login);
    } else {
        return;
    }
    if (client->caches)
        client->caches->SaveMultiloginInfo(&logins);
}

// Cached parameters win. Only without them are the broker entry's parameters deep-copied and
// cached, so later logins read the cached copy. With neither, jyParams keeps its value.
void EULogin::loadTradeSettings()
{
    state::ClientInfo* client = eGetData()->clientinfos();
    client->tradeccf.loadTradeccf();
    std::optional<state::JyParamInfo> cached =
        client->caches ? client->caches->loadJyParamInfo() : std::optional<state::JyParamInfo>();
    if (cached) {
        client->jyParams = std::move(cached);
        return;
    }
    const state::JyConfig* entry = brokerEntry();
    if (entry && entry->jyParams) {
        client->jyParams = entry->jyParams->deepcopy();
        if (client->caches)
            client->caches->SaveJyParamInfo(&*client->jyParams);
    }
}

void EULogin::dealLoginFailure(int32_t reqIndex, const ParseRecv& answer)
{
    enableAllButton();
    tradeButtonnew->setChecked(false);
    hqButton->setChecked(true);
    stopanimate();
    // Focus moves to the password only for a refused login, not for a refused shareholder request.
    if (reqIndex == kLoginIndex)
        password_Text->setFocus();

    // A timeout renews the code and shows its alert only when bshowFlag_ is set. Other failures
    // show the server's error number and text only when btipflag is set.
    if (answer.IsTimeOut2()) {
        doAfterLoginFailed();
        if (bshowFlag_)
            showAlert(reqIndex == kLoginIndex ? QStringLiteral("连接交易服务器超时!") : QStringLiteral("获取股东代码超时!"),
                      kNoFocusTag);
    } else {
        if (answer.btipflag)
            showAlert(QStringLiteral("错误信息:%1%2").arg(answer.psErrorNum, answer.psErrorData), kServerErrorTag);
        stopanimate();
        renewCode();
    }
    // A shareholder failure follows a login that succeeded, so that login is logged out and the
    // client state reset.
    if (reqIndex == kShareholderIndex)
        dropHalfLogin();
}

void EULogin::doAfterLoginFailed()
{
    // No attempt goes on to another site: every one starts at the saved site.
    stopanimate();
    renewCode();
}

void EULogin::dropHalfLogin()
{
    EGetData* hub = eGetData();
    // Does nothing unless the hub reports a trade login. Otherwise it logs out, resets market and
    // client state, and reruns onViewWillAppear.
    if (!hub->tradeLoginFlag())
        return;
    hub->logoutTrade();
    hub->InitHqInfo();
    hub->InitClientInfo();
    onViewWillAppear();
}

// ---- Success.

void EULogin::dologinsuccess()
{
    EGetData* hub = eGetData();
    // The login answer's reader has set the login flags.
    hub->jyhasoper();
    if (state::ClientInfo* client = hub->clientinfos())
        client->scinfos.loadScInfos();
    hub->initCHBThread();
    stopanimate();
    renewCode();
    // A zero loginType_ chooses the market site and starts the market data. Any other value hands
    // over to afterLogin, and nothing follows when there is no delegate.
    if (!loginType_)
        chooseHqSiteThenStart();
    else if (showDelegate_)
        showDelegate_->afterLogin();
}
