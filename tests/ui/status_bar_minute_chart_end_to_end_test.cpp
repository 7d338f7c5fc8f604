// The status bar in the main view and the minute chart fed as the stock
// screen feeds it, over the real hub and market connection against hqsim on
// a trading morning, and their pictures in build/screens.
#include "Classes/hq/CombDataResult.h"
#include "Classes/hub/EGetData.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/views/EUBottom.h"
#include "Classes/widgets/CrossView.h"
#include "platform/ui/KeyEvent.h"
#include "tests/ui/main_view_support.h"
#include "tests/ui/minute_chart_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

constexpr int kCombined = 4617;

struct StatusBarAndChart : uitest::MainViewFixture, ::testing::Test {
    // The simulated clock starts at 10:00:30, half a minute into the 10:00 minute of a trading
    // morning.
    StatusBarAndChart() : MainViewFixture(uitest::startingAt(QDateTime(QDate(2024, 3, 15), QTime(10, 0, 30)))) {}

    void makeView()
    {
        // The journal-backed factory is copied and only its status-bar maker is replaced, so the
        // EUBottom the main view creates is captured in bar.
        ScreenFactory made = factory(journal);
        made.statusBar = [this](const QRectF& frame, EGetData* hub, QWidget* parent) {
            return bar = new EUBottom(frame, hub, parent);
        };
        view = std::make_unique<EUMainView>(QRectF(0, 0, 1200, 780), app.hub.get(), made);
        view->setShowDelegate(&delegate);
        view->setControllerDelegate(&controller);
    }
    void settle()
    {
        // Each pump turn also runs Qt's events. Settling means the connection's send queue has
        // emptied within uitest::kSettleBoundMs.
        EXPECT_TRUE(app.pump([&] {
            QCoreApplication::processEvents();
            return app.comm->queuedCount() == 0;
        }, uitest::kSettleBoundMs));
    }
    // A combined-data answer for the security, read by the hub.
    CombDataResult combined(const QString& gpcode, int32_t setcode, int32_t flags)
    {
        CombDataResult result;
        // The market's raw answer to the request is read into result by the hub's static parser.
        EGetData::getCombDataAns(app.askMarket(EGetData::getCombDataReqEx(gpcode, setcode, flags, 4, 1, 0, 280, -1,
                                                                          10, 0, 0)),
                                 result);
        return result;
    }
    // The chart of 1000 × 600 in a black parent, fed with a full load.
    DataZstComponent& chartOf(const QString& gpcode, int32_t setcode)
    {
        // The chart is owned by the black parent. The picture test deletes it by hand before
        // making the next one.
        chart = new DataZstComponent(QRectF(0, 0, 1000, 600), app.hub.get(), 40, 15, 15, &parent);
        // With flags 11 the answer must hold both the minute series and the quote that showMinute
        // takes.
        const CombDataResult full = combined(gpcode, setcode, 11);
        EXPECT_TRUE(full.ZST.has_value() && full.GGHQ.has_value());
        chart->showMinute(full.ZST.value_or(QList<state::Minute_Unit>()), full.GGHQ.value_or(state::SinHqInfo()));
        return *chart;
    }

    EUBottom* bar = nullptr;
    uitest::ChartParent parent;
    DataZstComponent* chart = nullptr;
};

TEST_F(StatusBarAndChart, TheMainViewsStatusBarShowsTheSimulatorsIndexesAndSite)
{
    makeView();
    ASSERT_NE(bar, nullptr);
    settle();
    // Making the view alone makes the bar send exactly one index request, addressed to the bar's
    // own router index.
    const QList<sim::HqRequestRecord> sent = requests(4603);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].body,
              QByteArray::fromHex("FB110800") + QByteArray(EUBottom::kIndexCodes));
    EXPECT_EQ(sent[0].receiver, bar->windindex());

    const QList<state::SinHqInfo>& held = app.hub->codeinfo_data();
    const QStringList order{"999999", "999998", "999997", "399001", "399002", "399003", "399005", "399006"};
    QStringList codes;
    // The hub keeps the index rows in the order the request listed their codes.
    for (const state::SinHqInfo& row : held)
        codes << row.gpcode;
    EXPECT_EQ(codes, order);

    QList<state::SinHqInfo> rows;
    // A separate quote for 999999 on market 1 supplies the values the first slot must show.
    EGetData::getCombHQAns(rows, app.askMarket(EGetData::getCombHQReq(QStringLiteral("1999999"), 1)));
    ASSERT_EQ(rows.size(), 1);
    (void)bar->grab();
    ASSERT_FALSE(bar->lastSlots().isEmpty());
    EXPECT_EQ(bar->lastSlots()[0].text, QString::asprintf("%.2f   %.2f   %.2f%%", double(rows[0].nowP),
                                                          double(rows[0].zad), double(rows[0].zaf)));
    EXPECT_EQ(bar->lastSlots().size(), 4);

    // While the connection is up, the tip names the first trade site after a fixed prefix.
    view->showConnTips();
    ASSERT_TRUE(app.comm->connFlag());
    EXPECT_EQ(bar->tipField()->text(),
              QStringLiteral("行情主站_") + app.hub->clientinfos()->localhqsites.tradesites.first().sname);

    const QString folder = QStringLiteral(QELMAR_SCREENS_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(bar->grab().save(folder + QStringLiteral("/status-bar.png")));
}

TEST_F(StatusBarAndChart, TheChartTakesAFullLoadAndKeepsTheNewestMinuteLive)
{
    DataZstComponent& zst = chartOf(QStringLiteral("600000"), 1);
    // 570 + k is minutes past midnight, and 570 is 9:30. At 10:00:30 the series therefore holds
    // 9:30 through 10:00, which is 31 minutes.
    ASSERT_EQ(zst.m_MinuteData().size(), 31);
    for (int k = 0; k < 31; ++k)
        EXPECT_EQ(zst.m_MinuteData().at(k).minute, 570 + k) << k;

    // Forty seconds on, at 10:01:10, the clock is inside minute 601.
    app.clock.advance(40'000);  // 10:01:10
    const CombDataResult refresh = combined(QStringLiteral("600000"), 1, 9);
    ASSERT_TRUE(refresh.GGHQ.has_value());
    double before = 0;
    for (const state::Minute_Unit& p : zst.m_MinuteData())
        before += p.nowvol;
    // The refresh appends minute 601. Its volume is the quote's total volume minus the summed
    // volumes of the 31 earlier minutes.
    EXPECT_TRUE(zst.refreshMinute(*refresh.GGHQ, 10, 1));
    ASSERT_EQ(zst.m_MinuteData().size(), 32);
    EXPECT_EQ(zst.m_MinuteData().last().minute, 601);
    EXPECT_EQ(zst.m_MinuteData().last().nowvol, int32_t(double(refresh.GGHQ->volume) - before));

    app.clock.setLocalNow(QDateTime(QDate(2024, 3, 15), QTime(15, 30)));
    const CombDataResult closed = combined(QStringLiteral("600000"), 1, 11);
    ASSERT_TRUE(closed.ZST.has_value());
    zst.showMinute(*closed.ZST, *closed.GGHQ);
    // After the close a full day holds 240 minutes. Indices 0–119 run from 570 to 689, and index
    // 120 starts the afternoon at 780, which is 13:00.
    ASSERT_EQ(zst.m_MinuteData().size(), 240);
    EXPECT_EQ(zst.m_MinuteData().at(119).minute, 689);
    EXPECT_EQ(zst.m_MinuteData().at(120).minute, 780);
}

TEST_F(StatusBarAndChart, PicturesOfTheMinuteChartsWithTheCrossHair)
{
    const QString folder = QStringLiteral(QELMAR_SCREENS_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    // At 14:10 both series hold well over 100 minutes, so the cursor can reach index 100.
    app.clock.setLocalNow(QDateTime(QDate(2024, 3, 15), QTime(14, 10)));
    for (const auto& [code, market] : {std::pair{"600000", 1}, std::pair{"999999", 1}}) {
        SCOPED_TRACE(code);
        // Deleting null does nothing on the first pass. Later passes remove the previous chart
        // before a new one is built in the same parent.
        delete chart;
        DataZstComponent& zst = chartOf(QString::fromLatin1(code), market);
        ASSERT_GT(zst.m_MinuteData().size(), 100);
        platform::KeyPress right;
        right.keyCode = platform::keycode::Right;
        // The presses i = 0..100 are 101 in all, and the cursor must end at index 100.
        for (int i = 0; i <= 100; ++i)
            zst.dealKeyBoardEvent(right);
        ASSERT_EQ(zst.cursor(), 100);
        const QImage image = parent.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(image.save(folder + QStringLiteral("/minute-%1.png").arg(QLatin1String(code))));

        // The cross's vertical line must be pure white at three heights. The horizontal line only
        // needs to be within a tolerance of 1 at x 100.
        const int crossX = int(zst.zstCross()->xPos());
        for (int y : {30, 300, 500})
            EXPECT_TRUE(uitest::colourNear(image, crossX, y, Qt::white, 0)) << y;
        EXPECT_TRUE(uitest::colourNear(image, 100, int(zst.zstCross()->yPos()), Qt::white, 1));
        // The price line somewhere in the price area, the bars in the volume area.
        EXPECT_TRUE(uitest::holdsLine(image, QRect(62, 200, 200, 358)));
        bool bars = false;
        // Bars are searched for at the x of each of the first 100 minutes, which is 60 plus k
        // pitches.
        for (int k = 0; k < 100 && !bars; ++k)
            bars = uitest::yellowNear(image, int(60 + k * zst.pitch()), 18);
        EXPECT_TRUE(bars);
    }
}

} // namespace
