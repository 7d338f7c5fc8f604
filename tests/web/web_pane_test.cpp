// The web pane with the real engine against the loopback page server: the
// layout and the engine made at the first page, the loading tips, the
// addresses it refuses, links that ask for new windows, the tool bar's
// buttons, the main view's way in and out, and the screenshot.
#include "Classes/views/EUWebView.h"
#include "tests/support/EventLoop.h"
#include "tests/support/LoopbackPort.h"
#include "tests/support/hubsim/HubOverSimulators.h"
#include "tests/ui/main_view_support.h"
#include "tests/ui/ui_support.h"
#include "tools/sim/PageServer.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <gtest/gtest.h>
#include <unistd.h>

// The engine's own code frees some objects with a sized delete of another
// type; that report is about its code, not ours.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }

namespace {

// Before the application object: the engine's set-up as the program does it,
// and the engine module of this build.
const bool kEnginePrepared = [] {
    EUWebView::prepareEngine();
    qputenv("QELMAR_WEB_MODULE", QELMAR_WEB_MODULE_FILE);
    return true;
}();

// The pane's view as the engine's.
QWebEngineView* engineView(const EUWebView* web) { return qobject_cast<QWebEngineView*>(web->webView()); }

constexpr int kLoadBoundMs = 60000;  // ends only a failing wait

const QString kLoading = QStringLiteral("正在加载页面数据......");
const QString kLoaded = QStringLiteral("页面加载完成");

// Engine helper processes started by this process.
int engineProcesses()
{
    int count = 0;
    const QString self = QString::number(::getpid());
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString line = QString::fromLatin1(stat.readAll());
        const qsizetype close = line.lastIndexOf(QLatin1Char(')'));
        const QStringList after = line.mid(close + 2).split(QLatin1Char(' '));
        if (line.contains(QLatin1String("(QtWebEngineProc")) && after.value(1) == self)
            ++count;
    }
    return count;
}

// Records the main view's screen switches.
class SwitchRecorder : public uitest::RecordingMainView {
public:
    void getHQProcess(const QString& gpcode, int32_t setcode, int32_t typeID, int32_t pareOne,
                      int32_t paraTwo) override
    {
        calls << QStringLiteral("getHQProcess \"%1\" %2 %3 %4 %5")
                     .arg(gpcode)
                     .arg(setcode)
                     .arg(typeID)
                     .arg(pareOne)
                     .arg(paraTwo);
    }
    QStringList calls;
};

// Waits for the page's load results, kept as they come.
class Loads : public QObject {
public:
    void watch(QWebEnginePage* page)
    {
        connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) { results << ok; });
    }
    bool waitFor(int count) { return QTest::qWaitFor([&] { return results.size() >= count; }, kLoadBoundMs); }
    QList<bool> results;
};

struct WebPane : ::testing::Test {
    WebPane() : pages(QStringLiteral(QELMAR_PAGES_DIR))
    {
        EXPECT_TRUE(kEnginePrepared);
        EXPECT_TRUE(pages.listen(0));
        window.resize(1000, 700);
        web = new EUWebView(QRectF(0, 0, 1000, 700), app.hub.get(), &window);
        web->setOperProcessDelegate(&main);
        window.show();
    }
    ~WebPane() override { delete web; }

    QString page(const QString& path) const { return pages.url(path); }
    // Turns the loop until the engine's view exists: the first page starts it after a paint.
    bool engineStarted()
    {
        return testkit::pumpUntil(app.scheduler, [this] { return web->webView() != nullptr; }, kLoadBoundMs);
    }
    // Shows the address and waits for its load to end.
    bool show(const QString& url)
    {
        const bool first = web->webView() == nullptr;
        web->showWeb(url);
        if (first) {
            if (!engineStarted())
                return false;
            loads.watch(engineView(web)->page());
        }
        return loads.waitFor(int(loads.results.size()) + 1);
    }
    QString url() const { return engineView(web)->url().toString(); }
    QString tip() const { return web->tipField()->text(); }
    void click(int tag) { QTest::mouseClick(web->button(tag), Qt::LeftButton); }
    void runScript(const QString& script) { engineView(web)->page()->runJavaScript(script); }

    testkit::HubOverSimulators app;
    sim::PageServer pages;
    SwitchRecorder main;
    QWidget window;
    EUWebView* web = nullptr;
    Loads loads;
};

TEST_F(WebPane, TheEngineStartsAtTheFirstPageAndTheLayoutHolds)
{
    EXPECT_EQ(web->webView(), nullptr);
    EXPECT_TRUE(web->findChildren<QWebEngineView*>().isEmpty());
    EXPECT_EQ(engineProcesses(), 0);
    // Before the first page the buttons other than "关闭" do nothing.
    for (int tag : {0, 1, 2})
        click(tag);
    EXPECT_EQ(web->webView(), nullptr);

    ASSERT_TRUE(show(page(QStringLiteral("/zx/index.html"))));
    EXPECT_EQ(web->findChildren<QWebEngineView*>().size(), 1);
    EXPECT_TRUE(engineView(web)->page()->profile()->isOffTheRecord());
    EXPECT_GT(engineProcesses(), 0);

    EXPECT_EQ(engineView(web)->geometry(), QRect(0, 20, 1000, 680));
    EXPECT_EQ(web->toolView()->geometry(), QRect(0, 0, 1000, 20));
    const QStringList names{QStringLiteral("后退"), QStringLiteral("前进"), QStringLiteral("刷新"),
                            QStringLiteral("关闭")};
    for (int tag = 0; tag < 4; ++tag) {
        EXPECT_EQ(web->button(tag)->text(), names.at(tag));
        EXPECT_EQ(web->button(tag)->geometry(), QRect(44 * tag, 0, 40, 20)) << tag;
        EXPECT_EQ(web->button(tag)->parentWidget(), web->toolView());
    }
    EXPECT_EQ(web->tipField()->geometry(), QRect(176, 0, 200, 20));
    EXPECT_EQ(web->tipField()->parentWidget(), web->toolView());
    EXPECT_EQ(web->grab().toImage().pixelColor(600, 10), QColor(Qt::white));

    click(3);
    EXPECT_EQ(main.calls, QStringList{QStringLiteral("getHQProcess \"\" -1 6008 -1 -1")});
}

TEST_F(WebPane, TheTipShowsLoadingThenLoadedAndClearsHalfASecondLater)
{
    QStringList atStart;
    web->showWeb(page(QStringLiteral("/zx/index.html")));
    ASSERT_TRUE(engineStarted());
    loads.watch(engineView(web)->page());
    // Connected after the pane's own handler, so it sees the tip the start put there.
    QObject::connect(engineView(web)->page(), &QWebEnginePage::loadStarted, web, [&] { atStart << tip(); });
    ASSERT_TRUE(loads.waitFor(1));
    EXPECT_EQ(atStart, QStringList{kLoading});
    EXPECT_EQ(tip(), kLoaded);
    app.scheduler.advance(499);
    EXPECT_EQ(tip(), kLoaded);
    app.scheduler.advance(1);
    EXPECT_EQ(tip(), QString());
}

TEST_F(WebPane, AnEarlierClearWipesTheTipOfALoadStartedWithinHalfASecond)
{
    ASSERT_TRUE(show(page(QStringLiteral("/zx/index.html"))));
    app.scheduler.advance(100);
    // Nothing listens there: the load fails, and a failed load leaves its tip.
    const testkit::RefusingLoopbackPort refusing;
    ASSERT_TRUE(show(QStringLiteral("http://127.0.0.1:%1/zx/index.html").arg(refusing.port())));
    EXPECT_FALSE(loads.results.last());
    EXPECT_EQ(tip(), kLoading);
    app.scheduler.advance(400);
    EXPECT_EQ(tip(), QString());
}

TEST_F(WebPane, APageOnAClosedPortLeavesTheLoadingTip)
{
    const testkit::RefusingLoopbackPort refusing;
    ASSERT_TRUE(show(QStringLiteral("http://127.0.0.1:%1/").arg(refusing.port())));
    EXPECT_FALSE(loads.results.last());
    EXPECT_EQ(tip(), kLoading);
    app.scheduler.advance(5000);
    EXPECT_EQ(tip(), kLoading);
}

TEST_F(WebPane, OnlyHttpAndHttpsAddressesAreLoaded)
{
    const QString index = page(QStringLiteral("/zx/index.html"));
    ASSERT_TRUE(show(index));
    const qsizetype requests = pages.requests().size();
    for (const QString& address :
         {QStringLiteral("file:///etc/hostname"), QStringLiteral("javascript:alert(1)"),
          QStringLiteral("ftp://127.0.0.1/x"), QStringLiteral("not a url"), QStringLiteral("http://")}) {
        SCOPED_TRACE(address.toStdString());
        web->showWeb(address);
        QTest::qWait(50);
        EXPECT_EQ(url(), index);
        EXPECT_EQ(tip(), kLoaded);
        EXPECT_EQ(loads.results.size(), 1);
    }
    EXPECT_EQ(pages.requests().size(), requests);
}

TEST_F(WebPane, ALinkForANewWindowLoadsInThePaneAndAFileLinkIsNotFollowed)
{
    const QString index = page(QStringLiteral("/zx/index.html"));
    ASSERT_TRUE(show(index));
    const QWidgetList windows = QApplication::topLevelWidgets();

    runScript(QStringLiteral("document.getElementById('local').click();"));
    QTest::qWait(300);
    EXPECT_EQ(url(), index);
    EXPECT_EQ(pages.count(QStringLiteral("/zx/index.html")), 1);

    runScript(QStringLiteral("document.getElementById('yw').click();"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return url() == page(QStringLiteral("/zx/yw.html")); }, kLoadBoundMs));
    EXPECT_EQ(pages.count(QStringLiteral("/zx/yw.html")), 1);
    EXPECT_EQ(QApplication::topLevelWidgets(), windows);
}

TEST_F(WebPane, BackForwardAndReload)
{
    const QString index = page(QStringLiteral("/zx/index.html"));
    const QString notices = page(QStringLiteral("/zx/gg.html"));
    ASSERT_TRUE(show(index));
    ASSERT_TRUE(show(notices));

    click(1);  // at the newest page
    QTest::qWait(200);
    EXPECT_EQ(url(), notices);

    click(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return url() == index; }, kLoadBoundMs));

    ASSERT_TRUE(loads.waitFor(3));
    const int gets = pages.count(QStringLiteral("/zx/index.html"));
    click(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pages.count(QStringLiteral("/zx/index.html")) == gets + 1; },
                                kLoadBoundMs));
}

TEST_F(WebPane, PictureOfTheDemoPage)
{
    ASSERT_TRUE(show(page(QStringLiteral("/zx/index.html"))));
    ASSERT_TRUE(loads.results.last());
    // Let the engine draw the frame it loaded.
    QTest::qWait(500);
    const QImage picture = window.grab().toImage();
    const QString folder = QStringLiteral(QELMAR_SCREENS_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(picture.save(folder + QStringLiteral("/web-pane.png")));
    // The page's white, well below its few lines.
    EXPECT_EQ(picture.pixelColor(500, 600), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(900, 300), QColor(Qt::white));
}

// The pane in the main view: view 6007 with the index address, and "关闭" back to the grid.
TEST(WebPaneInTheMainView, OpensThePageAndClosesBackToTheGrid)
{
    EXPECT_TRUE(kEnginePrepared);
    uitest::MainViewFixture f(uitest::startingAt(QDateTime(QDate(2024, 3, 15), QTime(10, 0, 30))));
    sim::PageServer pages(QStringLiteral(QELMAR_PAGES_DIR));
    ASSERT_TRUE(pages.listen(0));
    EUWebView* web = nullptr;
    ScreenFactory made = f.factory(f.journal);
    made.web = [&web](const QRectF& frame, EGetData* hub, QWidget* parent) {
        return web = new EUWebView(frame, hub, parent);
    };
    f.makeView(made);
    f.dispatch(6004);

    const QString index = pages.url(QStringLiteral("/zx/index.html"));
    f.view->getHQProcess(index, -1, 6007, -1, -1);
    ASSERT_TRUE(testkit::pumpUntil(f.app.scheduler, [&] { return web->webView() != nullptr; }, kLoadBoundMs));
    EXPECT_TRUE(web->isVisible());
    EXPECT_EQ(f.view->currFunc(), 6007);
    ASSERT_TRUE(QTest::qWaitFor([&] { return web->tipField()->text() == kLoaded; }, kLoadBoundMs));
    EXPECT_EQ(engineView(web)->url().toString(), index);
    EXPECT_EQ(pages.count(QStringLiteral("/zx/index.html")), 1);

    QTest::mouseClick(web->button(3), Qt::LeftButton);
    EXPECT_EQ(f.view->currFunc(), 6004);
    EXPECT_FALSE(web->isVisible());
    EXPECT_TRUE(f.grid->isVisible());
}

} // namespace
