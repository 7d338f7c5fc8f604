// The web pane's first page over a fake engine module: the pane and its
// loading tip reach the screen before the engine starts, the newest address
// asked for meanwhile is the one loaded, and a pane closed before the start
// loads nothing.
#include "Classes/views/EUWebView.h"
#include "Classes/views/WebEngineLoader.h"
#include "Classes/views/WebEngineModule.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/ui/main_view_support.h"
#include "tests/ui/ui_support.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

constexpr int kBoundMs = 10000;  // ends only a failing wait

const QString kLoading = QStringLiteral("正在加载页面数据......");
const QString kPageA = QStringLiteral("http://127.0.0.1:9/a.html");
const QString kPageB = QStringLiteral("http://127.0.0.1:9/b.html");
const QString kPageC = QStringLiteral("https://127.0.0.1:9/c.html");

// The texts the tip label had at each of its paints.
class TipPaints : public QObject {
public:
    void watch(QLabel* tip) { tip->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            texts << static_cast<QLabel*>(watched)->text();
        return false;
    }
    QStringList texts;
};

// Page views as plain widgets; the engine's work is written to calls, as
// "make" and "load <address>".
class FakeEngine : public WebEngineModule {
public:
    explicit FakeEngine(const TipPaints& paints) : paints_(paints) { WebEngineLoader::setModule(this); }
    ~FakeEngine() override { WebEngineLoader::setModule(nullptr); }

    std::unique_ptr<WebPageView> makePageView(QWidget* parent, std::function<void()> loadStarted,
                                              std::function<void(bool ok)> /*loadFinished*/) override
    {
        calls << QStringLiteral("make");
        tipsPaintedAtStart = paints_.texts;
        paneVisibleAtStart = parent->isVisible();
        return std::make_unique<View>(parent, std::move(loadStarted), calls);
    }

    QStringList calls;
    QStringList tipsPaintedAtStart;
    bool paneVisibleAtStart = false;

private:
    class View : public WebPageView {
    public:
        View(QWidget* parent, std::function<void()> loadStarted, QStringList& calls)
            : widget_(new QWidget(parent)), loadStarted_(std::move(loadStarted)), calls_(calls)
        {
        }
        ~View() override { delete widget_; }
        QWidget* widget() const override { return widget_; }
        void load(const QUrl& url) override
        {
            calls_ << QStringLiteral("load ") + url.toString();
            loadStarted_();
        }
        void back() override { calls_ << QStringLiteral("back"); }
        void forward() override { calls_ << QStringLiteral("forward"); }
        void reload() override { calls_ << QStringLiteral("reload"); }

    private:
        QWidget* widget_;
        std::function<void()> loadStarted_;
        QStringList& calls_;
    };

    const TipPaints& paints_;
};

class ClosingMainView : public uitest::RecordingMainView {
public:
    void getHQProcess(const QString&, int32_t, int32_t typeID, int32_t, int32_t) override { viewIDs << typeID; }
    QList<int32_t> viewIDs;
};

struct WebPaneStart : ::testing::Test {
    WebPaneStart()
    {
        window.resize(600, 400);
        web = new EUWebView(QRectF(0, 0, 600, 400), &window);
        web->setOperProcessDelegate(&main);
        paints.watch(web->tipField());
        window.show();
    }

    QString tip() const { return web->tipField()->text(); }
    // Turns the loop until the engine's view exists. The scheduler's
    // zero-delay calls run before each turn, so that a start that does not
    // wait for the paint runs before it.
    bool engineStarted()
    {
        return QTest::qWaitFor(
            [this] {
                scheduler.runPending();
                return web->webView() != nullptr;
            },
            kBoundMs);
    }
    // Turns the loop, the scheduler's calls left waiting, until the tip has been painted with this text.
    bool tipPainted(const QString& text)
    {
        return QTest::qWaitFor([&] { return paints.texts.contains(text); }, kBoundMs);
    }

    testkit::ManualScheduler scheduler;
    TipPaints paints;
    FakeEngine engine{paints};
    ClosingMainView main;
    QWidget window;
    EUWebView* web = nullptr;
};

TEST_F(WebPaneStart, TheEngineStartsOnlyOnceThePaneHasBeenPaintedWithItsLoadingTip)
{
    web->showWeb(kPageA);
    EXPECT_TRUE(engine.calls.isEmpty());
    EXPECT_EQ(tip(), kLoading);
    ASSERT_TRUE(engineStarted());
    EXPECT_TRUE(engine.tipsPaintedAtStart.contains(kLoading)) << engine.tipsPaintedAtStart.join(u'|').toStdString();
    EXPECT_TRUE(engine.paneVisibleAtStart);
    EXPECT_EQ(engine.calls, (QStringList{QStringLiteral("make"), QStringLiteral("load ") + kPageA}));
    EXPECT_EQ(web->webView()->geometry(), QRect(0, 20, 600, 380));
    EXPECT_TRUE(web->webView()->isVisible());
}

TEST_F(WebPaneStart, OfThePagesAskedForBeforeTheStartOnlyTheNewestLoads)
{
    web->showWeb(kPageA);
    web->showWeb(kPageB);
    // Painted: the module's hand-over waits on the scheduler.
    ASSERT_TRUE(tipPainted(kLoading));
    web->showWeb(kPageC);
    ASSERT_TRUE(engineStarted());
    scheduler.runPending();
    EXPECT_EQ(engine.calls, (QStringList{QStringLiteral("make"), QStringLiteral("load ") + kPageC}));

    // From then on a page loads at once.
    web->showWeb(kPageA);
    EXPECT_EQ(engine.calls.last(), QStringLiteral("load ") + kPageA);
    EXPECT_EQ(engine.calls.count(QStringLiteral("make")), 1);
}

TEST_F(WebPaneStart, WhileTheStartWaitsTheButtonsButCloseDoNothing)
{
    web->showWeb(kPageA);
    ASSERT_TRUE(tipPainted(kLoading));
    for (int tag : {0, 1, 2})
        QTest::mouseClick(web->button(tag), Qt::LeftButton);
    EXPECT_TRUE(engine.calls.isEmpty());
    EXPECT_EQ(web->webView(), nullptr);
    QTest::mouseClick(web->button(3), Qt::LeftButton);
    EXPECT_EQ(main.viewIDs, QList<int32_t>{6008});

    // This main view leaves the pane shown: the page still loads.
    ASSERT_TRUE(engineStarted());
    EXPECT_EQ(engine.calls, (QStringList{QStringLiteral("make"), QStringLiteral("load ") + kPageA}));
}

TEST_F(WebPaneStart, AnAddressThatIsNotHttpOrHttpsStartsNothing)
{
    for (const QString& address : {QStringLiteral("file:///etc/hostname"), QStringLiteral("javascript:alert(1)"),
                                   QStringLiteral("http://"), QStringLiteral("not a url")}) {
        SCOPED_TRACE(address.toStdString());
        const qsizetype paintsBefore = paints.texts.size();
        web->showWeb(address);
        web->update();
        ASSERT_TRUE(testkit::pumpUntil(scheduler, [&] { return paints.texts.size() > paintsBefore; }, kBoundMs));
        scheduler.runPending();
        EXPECT_TRUE(engine.calls.isEmpty());
        EXPECT_EQ(tip(), QString());
    }
}

// Closed through the main view before the engine started, at either moment:
// before the pane's paint, or after it while the module loads.
TEST(WebPaneStartInTheMainView, APaneClosedBeforeTheEngineStartsLoadsNothingLater)
{
    for (const bool painted : {false, true}) {
        SCOPED_TRACE(painted ? "closed while the module loads" : "closed before the paint");
        TipPaints paints;
        FakeEngine engine(paints);
        uitest::MainViewFixture f;
        EUWebView* web = nullptr;
        ScreenFactory made = f.factory(f.journal);
        made.web = [&](const QRectF& frame, EGetData* hub, QWidget* parent) {
            web = new EUWebView(frame, hub, parent);
            paints.watch(web->tipField());
            return web;
        };
        f.makeView(made);
        f.dispatch(6004);

        f.view->getHQProcess(kPageA, -1, 6007, -1, -1);
        ASSERT_TRUE(web->isVisible());
        if (painted) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return paints.texts.contains(kLoading); }, kBoundMs));
        }
        QTest::mouseClick(web->button(3), Qt::LeftButton);
        EXPECT_EQ(f.view->currFunc(), 6004);
        EXPECT_FALSE(web->isVisible());
        EXPECT_EQ(web->tipField()->text(), QString());

        // Shown again by itself, the pane has no page waiting.
        const qsizetype paintsBefore = paints.texts.size();
        web->show();
        ASSERT_TRUE(testkit::pumpUntil(f.app.scheduler, [&] { return paints.texts.size() > paintsBefore; }, kBoundMs));
        f.app.scheduler.runPending();
        EXPECT_TRUE(engine.calls.isEmpty());
        web->hide();

        // The next page starts the engine with that page alone.
        f.view->getHQProcess(kPageB, -1, 6007, -1, -1);
        ASSERT_TRUE(testkit::pumpUntil(f.app.scheduler, [&] { return web->webView() != nullptr; }, kBoundMs));
        EXPECT_EQ(engine.calls, (QStringList{QStringLiteral("make"), QStringLiteral("load ") + kPageB}));
        EXPECT_TRUE(web->isVisible());
    }
}

// The file's module, missing here: its load is tried on a worker thread, and
// the answer comes back on a later turn, to the contexts that still live.
TEST(WebEngineLoaderWithoutItsFile, HandsOverNothingOnALaterTurnAndOnlyToAContextThatLives)
{
    testkit::ManualScheduler scheduler;
    const testkit::ScopedEnvironment missing({{"QELMAR_WEB_MODULE", QByteArray("/nonexistent/qelmar_web.so")}});
    QStringList calls;
    QObject kept;
    auto* gone = new QObject;
    WebEngineLoader::load(&kept, [&](WebEngineModule* module) {
        calls << (module ? QStringLiteral("kept, a module") : QStringLiteral("kept, none"));
    });
    WebEngineLoader::load(gone, [&](WebEngineModule*) { calls << QStringLiteral("gone"); });
    EXPECT_TRUE(calls.isEmpty());
    delete gone;

    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    scheduler.runPending();
    EXPECT_EQ(calls, QStringList{QStringLiteral("kept, none")});
}

} // namespace
