// The delegate's launch up to the login window shown, and the resident set
// after "独立行情" and the market start-up against an in-process hqsim with
// large code lists, the main window open on the shipped screens. Offscreen, with an in-memory credential store so that the
// desktop's secret service is not timed.
#include "Classes/shell/EULogin.h"
#include "app/installPlatformServices.h"
#include "app/nuvMacAppDelegate.h"
#include "bench/bench_resources.h"
#include "platform/Clock.h"
#include "platform/CredentialStore.h"
#include "platform/Resources.h"
#include "platform/Scheduler.h"
#include "tools/sim/HqSimServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Keeps secrets in memory, keyed by service and item, so no desktop secret service is reached.
class MemoryCredentialStore : public platform::CredentialStore {
public:
    Status write(const QString& service, const QString& item, const QByteArray& secret) override
    {
        // The key joins service and item with "/": service "a", item "b" gives "a/b".
        secrets_[service + u'/' + item] = secret;
        return Status::Ok;
    }
    Status read(const QString& service, const QString& item, QByteArray* secret) override
    {
        const auto it = secrets_.constFind(service + u'/' + item);
        if (it == secrets_.constEnd())
            return Status::NotFound;
        *secret = *it;
        return Status::Ok;
    }
    Status remove(const QString& service, const QString& item) override
    {
        secrets_.remove(service + u'/' + item);
        return Status::Ok;
    }

private:
    QHash<QString, QByteArray> secrets_;
};

// The widget application, the platform services and a fresh application
// folder, once for the whole run.
void setUpApplication()
{
    // The static lambda runs only on the first call; later calls reuse the application it made.
    static const bool ready = [] {
        // Static, so the data folder lives until the process ends.
        static QTemporaryDir dataHome;
        // Set before the QApplication is made, so the application starts offscreen with this data
        // folder.
        qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "app_bench";
        static char* argv[] = {name, nullptr};
        // Never deleted, so it lasts for the whole run.
        new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        installPlatformServices();
        static MemoryCredentialStore credentials;
        platform::CredentialStore::setInstance(&credentials);
        return true;
    }();
    (void)ready;
}

// Reads the kB figure from the VmRSS line of /proc/self/status, or -1 if the file or the line is
// missing: "VmRSS:   123456 kB" gives 123456.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

void BM_LaunchToLoginWindow(benchmark::State& state)
{
    setUpApplication();
    platform::Resources::setFolder(QStringLiteral(QELMAR_BENCH_RESOURCE_DIR));
    for (auto _ : state) {
        nuvMacAppDelegate app([] {}, ScreenFactory::standard());
        app.applicationWillFinishLaunching();
        app.applicationDidFinishLaunching();
        benchmark::DoNotOptimize(app.loginWin()->isVisible());
        // Pending events are handled outside the timed span.
        state.PauseTiming();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LaunchToLoginWindow)->Unit(benchmark::kMillisecond);

void BM_ResidentAfterMarketStartUp(benchmark::State& state)
{
    setUpApplication();
    for (auto _ : state) {
        // Listening on port 0 takes a free port, which is then written into the copied resources.
        sim::HqSimServer hqsim(platform::Clock::instance(), platform::Scheduler::instance(), {});
        hqsim.listen(0);
        hqsim.padCodeLists(3000, 2500);
        // Points the site ports 7709 and 7711 in eTrade.xml at the simulator.
        const std::unique_ptr<QTemporaryDir> resources =
            benchsupport::resourcesWithPort(QStringLiteral(QELMAR_BENCH_RESOURCE_DIR),
                                            QRegularExpression(QStringLiteral("Port=\"77(09|11)\"")), hqsim.port());
        platform::Resources::setFolder(resources->path());
        nuvMacAppDelegate app([] {}, ScreenFactory::standard());
        app.applicationWillFinishLaunching();
        app.applicationDidFinishLaunching();
        for (QPushButton* button : app.loginView()->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("独立行情"))
                button->click();
        QElapsedTimer bound;
        bound.start();
        // Waits up to 60 seconds for the login view to report a login type.
        while (!app.loginView()->loginType() && bound.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!app.window() || !app.window()->isVisible())
            state.SkipWithError("the market start-up did not open the main window");
        QApplication::processEvents();
        state.counters["VmRSS_MiB"] = double(residentKiB()) / 1024.0;
        // Cleared before resources goes out of scope, so the folder setting never points at a
        // deleted folder.
        platform::Resources::setFolder(QString());
    }
}
// A single iteration, since the counter is a resident size, not a time.
BENCHMARK(BM_ResidentAfterMarketStartUp)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
