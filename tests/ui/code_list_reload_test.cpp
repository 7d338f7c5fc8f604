// The code-list reload of the main view, end to end against hqsim: the pages
// it asks for, the saved lists, the endings of a server that announces no
// securities or sends an empty page, and the main view's screenshot.
#include "Classes/state/ClientInfo.h"
#include "Classes/state/localCache.h"
#include "tests/support/LogCapture.h"
#include "tests/ui/main_view_support.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSaveFile>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using uitest::MainViewFixture;

// (market, offset) of every code-list page asked for, in order.
QList<std::pair<int, int>> pagesAskedFor(const MainViewFixture& f)
{
    // The market is read from body bytes 2–3 and the offset from bytes 4–5, each as a
    // little-endian int16. A page asked for at offset 500 of market 0 comes out as {0, 500}.
    QList<std::pair<int, int>> pages;
    for (const sim::HqRequestRecord& request : f.requests(4210)) {
        const QByteArray& body = request.body;
        // Without both fields there is nothing to read. Skipping short bodies keeps the reads
        // below inside the record.
        if (body.size() < 8)
            continue;
        pages.append({qFromLittleEndian<int16_t>(body.constData() + 2), qFromLittleEndian<int16_t>(body.constData() + 4)});
    }
    return pages;
}

// The lengths of the two saved lists as Python's plistlib reads the file.
QString savedListSizes(const QString& path)
{
    // Reading the file in a separate python3 process checks that another plist reader accepts it.
    // The sz length prints first, so the padded lists give "1234 1000".
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import plistlib, sys\n"
                                 "r = plistlib.load(open(sys.argv[1], 'rb'))['ClientGpdmlinfo']\n"
                                 "print(len(r['szGpdlm']), len(r['shGpdlm']))\n"),
                  path});
    // EXPECT lets a missing interpreter or a failed script show up as failures plus an empty
    // string, and the test still reaches its other checks.
    EXPECT_TRUE(python.waitForFinished(10000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

// The grid current; the countdown's end sends the host base data.
struct ReloadFixture : MainViewFixture {
    // hqsim is padded to sz and sh entries. dispatch(6004) makes the grid the current screen.
    // Clearing the records afterwards means page requests are counted only from the reload on.
    explicit ReloadFixture(int sz = 1234, int sh = 1000)
    {
        app.hqsim->padCodeLists(sz, sh);
        app.hqsim->setRecordLimit(1000);
        makeView();
        dispatch(6004);
        app.hqsim->clearRecords();
    }
    void sendHostBaseData()
    {
        app.comm->setInitFlag(true);
        view->showInitConnTips();
        // Advancing the fake clock by the whole countdown reaches its end, which sends the host
        // base data. The journal is cleared here so the tests see only what the reload does. The
        // pump waits up to 60 s for initStockChainFlag to drop.
        app.clock.advance(EUMainView::kCountdownSeconds * 1000);
        journal.clear();
        ASSERT_TRUE(app.pump([&] { return !app.hub->initStockChainFlag(); }, 60000));
    }
};

TEST(CodeListReload, ListsThatDifferAreFetchedInPagesOf500AndSaved)
{
    ReloadFixture f;
    f.sendHostBaseData();
    // With 1234 sz entries, pages of 500 start at 0, 500 and 1000, and the last holds 234. The
    // 1000 sh entries need pages at 0 and 500. Market 0 is fetched wholly before market 1.
    EXPECT_EQ(pagesAskedFor(f), (QList<std::pair<int, int>>{{0, 0}, {0, 500}, {0, 1000}, {1, 0}, {1, 500}}));
    for (const sim::HqRequestRecord& request : f.requests(4210))
        EXPECT_EQ(request.receiver, f.view->windindex());
    EXPECT_EQ(f.app.hub->codeLists().sz.entries.size(), 1234);
    EXPECT_EQ(f.app.hub->codeLists().sh.entries.size(), 1000);
    EXPECT_EQ(f.app.hub->gpdmlInfo().szGPArray.size(), 1234);
    EXPECT_FALSE(f.app.comm->initFlag());

    const QStringList calls = uitest::withoutTips(f.journal.mid(0, f.journal.lastIndexOf(QStringLiteral("bottom setTips \"\""))));
    EXPECT_EQ(calls, QStringList{QStringLiteral("bottom setTips \"正在更新股票信息......\"")});
    const qsizetype end = f.journal.indexOf(QStringLiteral("bottom setTips \"\""));
    ASSERT_GT(end, 0) << f.journal.join(QLatin1Char(',')).toStdString();
    // Right after the tip is cleared, the view shows the tips, fetches its data and asks the grid
    // to reload, in that order.
    EXPECT_EQ(f.journal.mid(end + 1, 3), (QStringList{QStringLiteral("bottom showTips"), QStringLiteral("bottom getDpData"),
                                                     QStringLiteral("grid getTheData -1 -1")}));
    EXPECT_TRUE(f.view->refreshPending());

    const QString file = f.app.hub->clientinfos()->caches->gpdmlcachefile();
    EXPECT_EQ(savedListSizes(file), QStringLiteral("1234 1000"));
}

TEST(CodeListReload, AnEmptyPageOrAMarketWithoutSecuritiesEndsTheReloadAsAFailure)
{
    const struct {
        int announcedSz, announcedSh;
        QList<std::pair<int, int>> pages;
    } cases[] = {
        {1300, 1000, {{0, 0}, {0, 500}, {0, 1000}, {0, 1234}}},
        {0, 1000, {}},
        {1234, 0, {}},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh fixture, so records and journal never carry over between cases.
        ReloadFixture f;
        f.app.hqsim->announceCounts(c.announcedSz, c.announcedSh);
        testkit::LogCapture log;
        f.sendHostBaseData();
        // Nothing more is asked for.
        f.app.pump([] { return false; }, 200);
        EXPECT_EQ(pagesAskedFor(f), c.pages) << c.announcedSz << " " << c.announcedSh;
        EXPECT_FALSE(f.app.hub->initStockChainFlag());
        EXPECT_EQ(log.warnings(QStringLiteral("qelmar.ui")).size(), 1) << c.announcedSz << " " << c.announcedSh;
        // The countdown's answer failed: the tip says so and the loop goes on.
        EXPECT_TRUE(f.journal.contains(QStringLiteral("bottom setTips \"重连失败！\"")));
        EXPECT_FALSE(f.app.comm->initFlag());
        EXPECT_TRUE(f.view->refreshPending());
        // After the failure, pressing 6 still opens the key wizard, which shows that the view
        // takes keys again.
        f.press(Qt::Key_6);
        EXPECT_TRUE(f.view->keyShowFlag());
    }
}

// QSaveFile writes a temporary file and renames it on commit, so a half-written PNG never stands
// at the path. The && chain stops at the first step that fails.
bool save(const QImage& image, const QString& path)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
}

TEST(MainViewScreenshot, TheWizardOpenOn600OverTheStandIns)
{
    MainViewFixture f;
    EUMainView& view = f.makeView(true, true);
    f.loadCodeLists();
    view.getHQProcess(QString(), -1, 6004, -1, -1);
    // With the code lists loaded, typing 6, 0, 0 gives the wizard more than one matching row.
    for (Qt::Key key : {Qt::Key_6, Qt::Key_0, Qt::Key_0})
        f.press(key);
    ASSERT_GT(view.euKey()->numberOfRows(), 1);

    const QString folder = QStringLiteral(QELMAR_SCREENS_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/main-view-wizard.png");
    ASSERT_TRUE(save(view.grab().toImage(), path)) << path.toStdString();

    // The saved file is reloaded so that what is checked is what was written. Converting to RGB32
    // lets pixelColor be compared without alpha.
    const QImage shot = QImage(path).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(1200, 780));
    const QPoint wizard = view.euKey()->geometry().topLeft();
    EXPECT_EQ(wizard, QPoint(810, 540));
    const QColor bar = shot.pixelColor(wizard + QPoint(178, 30));
    // Each channel may differ from pure blue by at most 2.
    EXPECT_LE(std::max({std::abs(bar.red()), std::abs(bar.green()), std::abs(bar.blue() - 255)}), 2);
    EXPECT_EQ(shot.pixelColor(wizard + QPoint(178, 50)), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(5, 700), QColor(Qt::black));
}

} // namespace
