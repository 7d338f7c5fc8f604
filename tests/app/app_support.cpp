/*
 * Builds the launched application for the app tests. The constructor copies the build's resource
 * files into the test's resource folder, starts the requested hqsim servers and one tradesim on
 * ports the system picks, and adds an eTrade.xml that points at those ports. It then runs the
 * optional beforeLaunch hook and only after that creates the application delegate. launch() runs
 * the two launch callbacks and the calls they scheduled with no delay. The helpers find the login
 * view's widgets by type, text or tag for typeLogin and loginAsDemoCustomer. The quick-order maker
 * wraps a recording form in a window whose close informs the delegate.
 */
#include "tests/app/app_support.h"

#include "Classes/hub/EGetData.h"
#include "Classes/hub/NSReconnObject.h"
#include "Classes/shell/CustomCellBackground.h"
#include "Classes/shell/CustonComboBox.h"
#include "Classes/widgets/CustomSecureTextField.h"
#include "Classes/widgets/CustonTextField.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FakeReachability.h"
#include "tests/support/SampleConfig.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSaveFile>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace apptest {

namespace {

// The quick-order window: its close reports to the delegate as the controller's would.
class QuickOrderWindowStandIn : public QWidget {
public:
    // The window owns the form; the delegate is not owned and must outlive the window, since
    // closeEvent calls it.
    QuickOrderWindowStandIn(showBodyDelegate* delegate, std::unique_ptr<RecordingQuickOrderForm> form)
        : delegate_(delegate), form_(std::move(form))
    {
        resize(236, 210);
    }
    RecordingQuickOrderForm* form() const { return form_.get(); }

protected:
    // The delegate is told before the widget's own close handling, both for close() and for a
    // close from the window's title bar.
    void closeEvent(QCloseEvent* event) override
    {
        delegate_->closeFastWTSession();
        QWidget::closeEvent(event);
    }

private:
    showBodyDelegate* delegate_;
    std::unique_ptr<RecordingQuickOrderForm> form_;
};

} // namespace

// Each call of the returned maker builds a new window and overwrites form and operProcessDelegate,
// so they describe only the latest window, while made counts every call. The lambda captures this,
// so the FakeQuickOrder must outlive every use of the maker.
QuickOrderWindowMaker FakeQuickOrder::maker()
{
    return [this](EGetData* /*hub*/, showBodyDelegate* delegate, OperProcessDelegate* mainView) {
        ++made;
        operProcessDelegate = mainView;
        auto window = std::make_unique<QuickOrderWindowStandIn>(delegate, std::make_unique<RecordingQuickOrderForm>());
        // form points into the window, which the returned QuickOrderWindow owns, so the pointer is
        // valid only while that window lives.
        form = window->form();
        return QuickOrderWindow{std::move(window), form};
    };
}

LaunchedApp::LaunchedApp(const Options& options) : clock(options.start)
{
    // Installed before the delegate exists; the destructor uninstalls it only after the delegate
    // is destroyed.
    testkit::FakeReachability::install();
    // The build's copy of the bundle, with the images drawn at build time.
    const QDir bundled(qEnvironmentVariable("QELMAR_RESOURCE_DIR"));
    // Each bundled file is added under its own name. A file that cannot be read or added fails the
    // test, but the loop goes on with the rest.
    for (const QString& name : bundled.entryList(QDir::Files)) {
        QFile file(bundled.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly) && resources.add(name, file.readAll())) << name.toStdString();
    }
    QList<quint16> hqPorts;
    for (int i = 0; i < options.hqSites; ++i) {
        // Each hqsim shares the test's manual clock and scheduler, listens on a system-chosen port
        // (0) and starts at the options' start time. Ports are gathered in creation order for the
        // config.
        auto hqsim = std::make_shared<sim::HqSimServer>(clock, scheduler, sim::HqSimServer::Options{});
        EXPECT_TRUE(hqsim->listen(0));
        hqsim->setServerTime(options.start);
        hqPorts << hqsim->port();
        hqsims << hqsim;
    }
    tradesim = std::make_unique<sim::TradeSimServer>(sim::TradeSimOptions{});
    // One tradesim serves all trade sites: a list of jySites zeros asks for that many
    // system-chosen ports, which are read back by index. With jySites 2 the list is {0, 0}, and
    // jyPorts gets port(0) and port(1).
    EXPECT_TRUE(tradesim->listen(QList<quint16>(options.jySites, 0)));
    QList<quint16> jyPorts;
    for (int i = 0; i < options.jySites; ++i)
        jyPorts << tradesim->port(i);
    EXPECT_TRUE(resources.add(QStringLiteral("eTrade.xml"),
                              testkit::configWithSites(hqPorts, jyPorts, options.configEdits)));
    // The hook runs after the resources and servers exist but before app is made. Files and
    // settings it writes are therefore in place when the application starts, and it must not use
    // app, which is still null.
    if (options.beforeLaunch)
        options.beforeLaunch(*this);
    // The first argument is the termination callback: each call counts one termination and appends
    // terminate to the journal. With standIns the shipped screens are used, otherwise the
    // recording fakes.
    app = std::make_unique<nuvMacAppDelegate>([this] {
                                                  ++terminations;
                                                  journal << QStringLiteral("terminate");
                                              },
                                              options.standIns ? ScreenFactory::standard() : recordingScreens(),
                                              options.quickOrder);
}

ScreenFactory LaunchedApp::recordingScreens()
{
    ScreenFactory factory = screens.factory(journal);
    // Wraps the journal factory's trade-panel maker. The static_cast relies on that factory making
    // FakePanel panels, and each panel gets a reconnection object parented to it.
    factory.tradePanel = [makePanel = factory.tradePanel](const QRectF& frame, EGetData* hub, QWidget* parent) {
        TradePanelScreen* panel = makePanel(frame, hub, parent);
        static_cast<uitest::FakePanel*>(panel)->recon = new NSReconnObject(hub, panel);
        return panel;
    };
    return factory;
}

LaunchedApp::~LaunchedApp()
{
    // The delegate goes first, while the fake watch is still installed. The servers, scheduler and
    // clock are members, destroyed after this body.
    app.reset();
    testkit::FakeReachability::uninstall();
}

void LaunchedApp::launch()
{
    app->applicationWillFinishLaunching();
    app->applicationDidFinishLaunching();
    // tips records only tips emitted after this connection, so tips from the launch callbacks
    // themselves are not in it.
    QObject::connect(&login(), &EULogin::tipChanged, [this](const QString& text) { tips << text; });
    // Runs the calls that the launch scheduled with no delay, such as the network watch's first
    // report. Without this step the hub's netStat stays 0.
    scheduler.runPending();
}

bool LaunchedApp::pump(const std::function<bool()>& pred, int boundMs)
{
    return testkit::pumpUntil(scheduler, pred, boundMs);
}

// Returns the first child button whose text matches exactly. A miss records a non-fatal failure
// and returns null.
QPushButton* LaunchedApp::button(const QString& text) const
{
    for (QPushButton* button : login().findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

bool LaunchedApp::formEnabled() const
{
    // Both buttons are dereferenced, so each must exist.
    return button(QStringLiteral("登 录"))->isEnabled() && button(QStringLiteral("独立行情"))->isEnabled();
}

// The result of findChild is dereferenced, so the login view must hold such a widget.
QComboBox& LaunchedApp::accountBox() const { return *login().findChild<CustonComboBox*>(); }

QLineEdit& LaunchedApp::passwordField() const { return *login().findChild<CustomSecureTextField*>(); }

namespace {

// With no field of the tag, a failure is recorded and the first text field is returned, so the
// caller still gets a reference.
QLineEdit& fieldOfTag(const EULogin& view, int32_t tag)
{
    for (CustonTextField* field : view.findChildren<CustonTextField*>())
        if (field->tag() == tag)
            return *field;
    ADD_FAILURE() << "no field of tag " << tag;
    return *view.findChild<CustonTextField*>();
}

// Presses and releases a key on the widget, as the keyboard does.
void typeKey(QWidget& widget, Qt::Key key)
{
    QTest::keyPress(&widget, key);
    QTest::keyRelease(&widget, key);
}

} // namespace

QLineEdit& LaunchedApp::codeField() const { return fieldOfTag(login(), 5); }

QLineEdit& LaunchedApp::secondSecretField() const { return fieldOfTag(login(), 6); }

QString LaunchedApp::pictureCode() const
{
    // A picture without a code gives an empty string.
    return login().findChild<CustomCellBackground*>()->yzmstr().value_or(QString());
}

void LaunchedApp::typeLogin(const QString& account, const QString& password, const QString& code)
{
    accountBox().setEditText(account);
    passwordField().setText(password);
    // The code text is set even when the code field is hidden.
    codeField().setText(code);
    // Return in the last field of the form: the code, or the second secret.
    QLineEdit& last = codeField().isVisible() ? codeField() : secondSecretField();
    // Focus is set first so the key events reach the field a user's would.
    last.setFocus();
    typeKey(last, Qt::Key_Return);
}

void LaunchedApp::loginAsDemoCustomer()
{
    // A login type of false marks the launch login. At launch the wait ends when the main window
    // exists; later it ends when the login window is hidden and the hub's trade login flag is set.
    const bool atLaunch = !login().loginType();
    typeLogin(QStringLiteral("123456789"), QStringLiteral("135790"), pictureCode());
    // Fails if that state is not reached within pump's default bound.
    EXPECT_TRUE(pump([&] {
        return atLaunch ? app->window() != nullptr : !loginWindow().isVisible() && hub().tradeLoginFlag();
    }));
}

QImage saveScreenshot(QWidget& widget, const QString& name)
{
    const QString folder = QStringLiteral(QELMAR_SCREENS_DIR);
    // The folder is created if it is missing.
    EXPECT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QLatin1Char('/') + name;
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed grab or
    // save leaves no partial PNG. The image read back is null if nothing was written.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && widget.grab().toImage().save(&file, "PNG") && file.commit())
        << path.toStdString();
    return QImage(path);
}

} // namespace apptest
