#pragma once

#include "Classes/hub/SSLDelegate.h"
#include "Classes/hub/asynclogindelegate.h"
#include "Classes/state/ConfigRecords.h"
#include "Classes/widgets/EUBase.h"
#include "Classes/widgets/getFocusDelegate.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <optional>

class CustomCellBackground;
class NuvT2EEEx;
class CustomSecureTextField;
class CustonComboBox;
class CustonTextField;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class customTextFieldFormatter;
class showBodyDelegate;
class ParseRecv;
namespace state {
struct JyConfig;
struct LoginInfo;
} // namespace state

// The login window's view (500 x 320): the mode buttons "行情+交易" and
// "独立行情", the trade login form in its box (login mode, branch, account,
// "记住帐号", trade password, security mode with the verification code or
// the second secret, "登 录", "取 消") and the tip line. It fills the form
// from the broker configuration and the remembered login, reacts to the
// user's choices, leads the focus through the form with Return, and holds the
// form's state for the start-up and trade login sequences (their operations
// live in files of their own). What it reads of the client state may be
// absent: the form then offers nothing to choose. Main thread only.
class EULogin : public EUBase, public asynclogindelegate, public getFocusDelegate, public SSLDelegate {
    Q_OBJECT
public:
    // The login window's view: the form's box with the tip line on a row of
    // its own below it and room above it for the window's menu bar.
    static constexpr int kViewWidth = 500;
    static constexpr int kViewHeight = 340;
    static constexpr qreal kTipHeight = 20;

    // Builds the form in a view of frame's size; the view becomes the hub's
    // site-race delegate.
    EULogin(const QRectF& frame, EGetData* theData, QWidget* parent = nullptr);

    // Fills the form for showing it.
    void onViewWillAppear();
    // Takes the broker's login settings: its id into the client state, its
    // login rules, the colour option of the verification code.
    void InitLoginset();

    // Form state.
    void enableAllButton();
    void disableAllbutton();
    void startanimate();
    // Shows why the last trade session ended in the tip line, in place of
    // the fields' prompts, until the next login starts.
    void showSessionEnd(const QString& tip);
    void stopanimate();
    bool IsCanQueryOther() const { return !m_bbusy; }

    // The end of every alert of this screen: a default answer (1) moves the
    // focus 0.1 s later as the tag says.
    void handleResult(int32_t result, int32_t tag);
    // tag: the tag in decimal.
    void dealErrorFocus(const QString& tag);

    // The branch id a login sends: the chosen branch's, or the branch map's
    // range that holds the account's head (0 when none does).
    int32_t SetVirtualYybID();

    // getFocusDelegate: focus tips and the Return chain.
    void getFocus(int32_t tag) override;
    void getEnter(int32_t tag) override;
    void getEsc(int32_t /*tag*/) override {}
    void getKeyUp(const platform::KeyPress& /*event*/) override {}

    // The four combo boxes' items, from the broker entry and the remembered
    // logins, and the effect of the user's choice in one of them.
    int numberOfItemsInComboBox(const QComboBox* box) const;
    QString comboBox(const QComboBox* box, int index) const;
    void comboBoxSelectionDidChange(QComboBox* box);
    // Takes the box's items from the records again (before its list opens).
    void fillBox(QComboBox* box);

    // Button actions.
    void initTradePara();
    void cancelButtonClick();
    void txSetClick();
    void OnSaveZhClick() {}
    void controlTextDidEndEditing() {}

    // ---- The trade login (EULoginTrade.cpp): validation, the login input
    // ---- with its secrets enciphered, an optional race of the trade sites,
    // ---- the connect, the login request and its answers, the shareholder
    // ---- accounts, then the market start-up or the delegate's afterLogin.
    // "登 录" and Return in the last field.
    virtual void doneButtonClick();
    // Validates the form and fills the login input; false after an alert.
    bool doLogin();
    void doasynclogin();
    void doasynclogin4();
    void doasynclogin2();
    using EUBase::OnReceiveData;
    // The login (request index 1) and shareholder (2) answers; always true.
    bool OnReceiveData(int32_t reqIndex, ParseRecv& parser) override;
    void doAfterLoginFailed();
    void dologinsuccess();
    // The secure-session handshake's result: true sends the login request.
    void StartLogin(bool ok) override;
    // Makes the handshake object, with this view as its delegate.
    void initT2ee();
    // The secure-session handshake object; no flow starts it.
    NuvT2EEEx* m_t2ee = nullptr;
    // Sent by nothing: the connection's own time-out answer does its work.
    void tradeLoginTimeOut() {}

    // ---- The market start-up (EULoginStartup.cpp): an optional race of the
    // ---- market sites, the server clock, the code lists in pages, the
    // ---- version check, then the application delegate's afterInit.
    // "独立行情": the market side alone.
    void initHQPara();
    // Races the market sites first when their list asks for it and holds two
    // or more, else asks for the host base data at once.
    void chooseHqSiteThenStart();
    // Requests 4200 and 4622.
    void getBaseInfo();
    void getSoftVerInfo();
    // The start-up's answers; a failed one ends the start-up.
    void OnReceiveData(int32_t FuncID, int32_t reqIndex, const state::HqResultData& HqResult) override;

    // asynclogindelegate: the site races of the login sequences.
    void DoAfterFindBest() override;
    void DoAfterFindHqBest() override;

    // The tip line's text.
    QString tip() const;

    showBodyDelegate* showDelegate() const { return showDelegate_; }
    void setShowDelegate(showBodyDelegate* value) { showDelegate_ = value; }  // not owned
    // Whether the main window exists: the mode buttons are then hidden.
    bool loginType() const { return loginType_; }
    void setLoginType(bool value) { loginType_ = value; }
    bool bshowFlag() const { return bshowFlag_; }
    void setBshowFlag(bool value) { bshowFlag_ = value; }

signals:
    // Every text the tip line is given, in order (an empty one clears it).
    void tipChanged(const QString& text);

protected:
    // Shows the text in the tip line.
    void setTip(const QString& text);
    // Keys typed in the login window go nowhere else.
    void keyDown(const platform::KeyPress& /*event*/) override {}
    // The view draws nothing itself: its background image covers it.
    void drawRect(QPainter& /*painter*/, const QRectF& /*dirty*/) override {}
    // Runs an alert of this screen ("提示", "确定") with alertFlag set, then handleResult.
    void showAlert(const QString& text, int32_t tag);

    QPushButton* hqButton = nullptr;
    QLabel* loginTypeLabel = nullptr;
    QLabel* showTips = nullptr;
    QString sessionEndTip_;
    std::optional<state::Yybs> m_pyyb;
    std::optional<state::LoginMode> m_ploginmode;
    std::optional<state::SecureMode> m_psecuremode;
    std::optional<state::LoginSet> m_ploginset;  // held; no rule of it is applied
    QFrame* tradeBox = nullptr;
    QComboBox* zhlx_Combobox = nullptr;
    QComboBox* yyb_Combobox = nullptr;  // only with login modes and branches
    CustonComboBox* account_Combobox = nullptr;
    QComboBox* aqfs_Combobox = nullptr;
    QCheckBox* saveAccount = nullptr;
    CustomSecureTextField* password_Text = nullptr;
    CustonTextField* yz_Text = nullptr;
    CustonTextField* authpass_Text = nullptr;
    CustomCellBackground* m_yzmview = nullptr;
    QPushButton* doneButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* tradeButtonnew = nullptr;
    bool m_bLoginFlag = false;  // a sequence owns the form
    bool m_bbusy = false;       // a trade login waits
    bool initHQFlag = false;    // the market start-up has handed over
    bool alertFlag = false;     // an alert of this screen is up
    customTextFieldFormatter* formatter = nullptr;   // digits
    customTextFieldFormatter* formatter1 = nullptr;  // digits and letters
    int32_t nyybindex = 0;      // the chosen branch's place in the branch list
    int32_t m_nfirstindex = -1; // the first and the current trade site of an attempt
    int32_t m_ncurindex = -1;
    QRectF boxRect;             // tradeBox's frame

private:
    void makeControls();
    void makeInitialChoices();
    QComboBox* makeListBox(const QRectF& frame);
    QLabel* makeLabel(const QString& text, const QRectF& frame);
    QPushButton* makeButton(const QString& text, const QRectF& frame);
    // The layout's frames, in the box.
    QRectF modeButtonFrame(bool trade) const;

    // The trade login's steps.
    void fillInputSave();
    bool keepSecrets();
    void takeLoginAnswer(ParseRecv& answer);
    void takeShareholderAnswer(const ParseRecv& answer);
    void rememberLogin();
    void loadTradeSettings();
    void dealLoginFailure(int32_t reqIndex, const ParseRecv& answer);
    // The form back to idle after an attempt that sent nothing.
    void endAttempt();
    // In security mode 0 the code field is cleared and a new code drawn.
    void renewCode();
    // Logged in at the trade server's word, but the login cannot complete:
    // the session is dropped and the client state built again.
    void dropHalfLogin();

    // The start-up's steps.
    bool sendHqRequest(const QByteArray& body);
    void readHostBaseData(const state::HqResultData& answer);
    void readCodePage(const state::HqResultData& answer);
    void readSoftVer(const state::HqResultData& answer);
    void requestCodePage(int32_t setcode);
    // Back to idle with the failure tip; a trade login of this start is ended.
    void dealStartupFailure();
    // What the server sent cannot complete the start-up: a warning, then the failure handling.
    void abandonStartup(const char* why);
    // The start-up is done: the main window may open.
    void handOver();

    const state::JyConfig* brokerEntry() const;
    const state::LoginInfo* rememberedLogin() const;
    const QList<state::LoginInfo>* rememberedLogins() const;
    int32_t tagOf(const QComboBox* box) const;
    QList<QWidget*> formControls() const;

    void fillBoxes();
    // The box shows the text of its current choice (a list box) or keeps what
    // is typed (the account box).
    void showChoice(QComboBox* box);
    QString choiceText(const QComboBox* box) const;
    // The security mode whose ntype is naqfs, else the last one.
    void chooseSecureMode(int32_t naqfs);
    void chooseSecureModeAt(int index);
    // The code field and the picture for ntype 0 (or no mode), else the
    // second-secret field; the shown one follows the password field.
    void showSecurityFields();
    CustonTextField* secretOrCodeField() const;

    showBodyDelegate* showDelegate_ = nullptr;
    bool loginType_ = false;
    bool bshowFlag_ = false;
};
