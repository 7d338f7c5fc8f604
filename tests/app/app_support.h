#pragma once

#include "Classes/shell/EULogin.h"
#include "Classes/tradeui/QuickOrderWindow.h"
#include "app/nuvMacAppDelegate.h"
#include "tests/support/FakeCredentialStore.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/ResourceFolder.h"
#include "tests/support/ScriptedAlertService.h"
#include "tests/support/TempAppFolder.h"
#include "tests/ui/main_view_support.h"
#include "tools/sim/HqSimServer.h"
#include "tools/sim/TradeSimServer.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace apptest {

// The quick-order form, recording what the delegate does to it.
class RecordingQuickOrderForm : public QuickOrderForm {
public:
    void cleanscreen() override { calls << QStringLiteral("cleanscreen"); }
    void setTag(int32_t side) override { calls << QStringLiteral("setTag %1").arg(side); }
    void setCode(const QString& code) override { calls << QStringLiteral("code ") + code; }
    void setPrice(const QString& price) override { calls << QStringLiteral("price ") + price; }
    void onviewWillAppear() override { calls << QStringLiteral("onviewWillAppear"); }
    QStringList calls;
};

// A quick-order maker whose window reports its closing as the real
// controller does; it counts the windows it made.
struct FakeQuickOrder {
    QuickOrderWindowMaker maker();
    int made = 0;
    RecordingQuickOrderForm* form = nullptr;         // the window's, once made
    OperProcessDelegate* operProcessDelegate = nullptr; // the form's, as the maker got it
};

// The application launched as main() launches it, on the test kit: an
// offscreen 800 x 600 screen, manual time, scripted alerts, the fake network
// watch and credential store, a fresh application folder, and the build's
// resources with the market sites on in-process hqsim instances and the
// trade site on an in-process tradesim. The main view's screens are
// recording fakes, the trade panel with a reconnection controller.
// Terminations are counted.
class LaunchedApp {
public:
    struct Options {
        QDateTime start = QDateTime(QDate(2025, 3, 3), QTime(10, 0));
        int hqSites = 1; // 0: none configured
        int jySites = 1; // the trade sites, all on the one tradesim
        QList<std::pair<QString, QString>> configEdits;
        // Runs before the launch, with the hqsim instances listening.
        std::function<void(LaunchedApp&)> beforeLaunch;
        QuickOrderWindowMaker quickOrder;
        // The main view over the shipped stand-ins instead of recording fakes.
        bool standIns = false;
    };

    LaunchedApp() : LaunchedApp(Options{}) {}
    explicit LaunchedApp(const Options& options);
    ~LaunchedApp();
    LaunchedApp(const LaunchedApp&) = delete;
    LaunchedApp& operator=(const LaunchedApp&) = delete;

    // Runs both launch callbacks and lets the network watch report.
    void launch();
    // Pumps socket events and due zero-delay calls until pred holds or
    // boundMs of real time passed; manual time does not move. The bound only
    // ends a failing wait, so it is generous for sanitizer builds on a busy machine.
    bool pump(const std::function<bool()>& pred, int boundMs = 60000);

    EGetData& hub() const { return *app->mainGetdata(); }
    EULogin& login() const { return *app->loginView(); }
    QWidget& loginWindow() const { return *app->loginWin(); }
    // Once afterInit ran.
    QWidget& mainWindow() const { return *app->window(); }
    EUMainView& mainView() const { return *app->mainView(); }
    // The login view's buttons, by their texts.
    QPushButton* button(const QString& text) const;
    bool formEnabled() const;
    // The login form's fields: the account box's text, the password, the
    // code (tag 5) and the second secret (tag 6).
    QComboBox& accountBox() const;
    QLineEdit& passwordField() const;
    QLineEdit& codeField() const;
    QLineEdit& secondSecretField() const;
    // The code the picture shows now.
    QString pictureCode() const;
    // Types the form as the user does and releases Return in the code field.
    void typeLogin(const QString& account, const QString& password, const QString& code);
    // The demo customer with the picture's code: the login, then the market
    // start-up, up to the main window (at launch) or afterLogin.
    void loginAsDemoCustomer();

private:
    ScreenFactory recordingScreens();

public:
    testkit::TempAppFolder folder;
    testkit::ResourceFolder resources;
    testkit::ManualClock clock;
    testkit::ManualScheduler scheduler{&clock};
    testkit::ScriptedAlertService alerts;
    testkit::FakeCredentialStore credentials;
    QList<std::shared_ptr<sim::HqSimServer>> hqsims;
    std::unique_ptr<sim::TradeSimServer> tradesim;
    uitest::Journal journal;
    uitest::RecordedScreens screens;
    int terminations = 0;
    QStringList tips; // every tip of the login view since launch
    std::unique_ptr<nuvMacAppDelegate> app;
};

// Writes the widget's picture to build/screens/<name> and reads it back.
QImage saveScreenshot(QWidget& widget, const QString& name);

inline LaunchedApp::Options twoSitesEach()
{
    LaunchedApp::Options options;
    options.hqSites = 2;
    options.jySites = 2;
    return options;
}

} // namespace apptest
