#pragma once

#include "Classes/hub/showBodyDelegate.h"
#include "Classes/shell/CustomCellBackground.h"
#include "Classes/shell/CustonComboBox.h"
#include "Classes/shell/EULogin.h"
#include "Classes/state/LoginInfo.h"
#include "Classes/widgets/CustomSecureTextField.h"
#include "Classes/widgets/CustonTextField.h"
#include "tests/support/hubsim/HubOverSimulators.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <memory>

namespace uitest {

// The login view with its form open to the tests, and "登 录" counted.
class LoginForm : public EULogin {
public:
    using EULogin::EULogin;
    using EULogin::account_Combobox;
    using EULogin::alertFlag;
    using EULogin::aqfs_Combobox;
    using EULogin::authpass_Text;
    using EULogin::cancelButton;
    using EULogin::doneButton;
    using EULogin::hqButton;
    using EULogin::initHQFlag;
    using EULogin::loginTypeLabel;
    using EULogin::m_bbusy;
    using EULogin::m_bLoginFlag;
    using EULogin::m_ploginmode;
    using EULogin::m_ploginset;
    using EULogin::m_psecuremode;
    using EULogin::m_pyyb;
    using EULogin::m_yzmview;
    using EULogin::nyybindex;
    using EULogin::password_Text;
    using EULogin::saveAccount;
    using EULogin::showAlert;
    using EULogin::showTips;
    using EULogin::tradeBox;
    using EULogin::tradeButtonnew;
    using EULogin::yyb_Combobox;
    using EULogin::yz_Text;
    using EULogin::zhlx_Combobox;

    void doneButtonClick() override { ++doneClicks; }
    int doneClicks = 0;
};

// The application delegate's side, counted.
class RecordingApp : public showBodyDelegate {
public:
    void logoutTrade() override {}
    void closeLogin() override { ++closeLogins; }
    void afterInit() override { afterInits << initHQFlagAtCall(); }
    void onTeleSet() override { ++teleSets; }
    void afterLogin() override { ++afterLogins; }

    int closeLogins = 0;
    int afterLogins = 0;
    QList<bool> afterInits;  // initHQFlag at each call
    int teleSets = 0;
    const LoginForm* view = nullptr;

private:
    bool initHQFlagAtCall() const { return view && view->initHQFlag; }
};

// The hub over the simulators and a login view of 500 x 320 on it, as the
// login window holds it (no fill of its own).
struct LoginFixture {
    explicit LoginFixture(const testkit::HubOverSimulators::Options& options = {}) : app(options) {}

    LoginForm& makeView();
    // Makes the view, shows it in the active window and fills it for showing.
    LoginForm& showView();
    // Saves the remembered login (and the list, or the login alone) through
    // the local cache and builds the client state again from the files.
    void remember(const state::LoginInfo& login, const QList<state::LoginInfo>& logins = {});

    testkit::HubOverSimulators app;
    RecordingApp delegate;
    std::unique_ptr<LoginForm> view;
};

state::LoginInfo rememberedLogin(const QString& account, int naqfs, const QString& branch = {});
testkit::HubOverSimulators::Options withConfig(const QList<std::pair<QString, QString>>& edits);

// Chooses the item as the user does: it becomes current and the box reports
// its activation.
void choose(QComboBox* box, const QString& text);
// The frame in the view, top-left.
QRect frameInView(const QWidget* control, const QWidget* view);

} // namespace uitest
