// The stock screen in the main view over the real hub and market connection
// against hqsim on a trading morning, and its pictures in build/screens.
#include "Classes/hq/CombDataResult.h"
#include "Classes/kline/DataFxtComponent.h"
#include "Classes/kline/DataFxtDetailComponent.h"
#include "Classes/shell/EUMainView.h"
#include "Classes/views/DataHqComponent.h"
#include "Classes/views/DataTickComponent.h"
#include "Classes/views/DataZstComponent.h"
#include "Classes/views/EUBottom.h"
#include "Classes/views/EUZst.h"
#include "Classes/widgets/CrossView.h"
#include "platform/ui/Colours.h"
#include "platform/ui/FittedLabel.h"
#include "tests/support/ShownFigures.h"
#include "tests/ui/main_view_support.h"
#include "tests/ui/minute_chart_support.h"
#include "tests/ui/stock_parts_support.h"
#include "tests/ui/stock_screen_support.h"
#include "tests/ui/ui_support.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// Runs the whole main view over the real hub and the market simulator. The stock screen and the
// status bar are built through the fixture's own factory entries, so the test can reach them
// directly.
struct StockScreenEndToEnd : uitest::MainViewFixture, ::testing::Test {
    // By default the clock starts on a trading morning; KLineOnTheStockScreen passes its own
    // start.
    explicit StockScreenEndToEnd(const QDateTime& start = QDateTime(QDate(2024, 3, 15), QTime(10, 0, 30)))
        : MainViewFixture(uitest::startingAt(start))
    {
        // Host base data is answered before the view exists, so the view starts with the server's
        // date and clock in place.
        answerHostBaseData();
        ScreenFactory made = factory(journal);
        // These lambdas record the widgets the view asks for while it builds its screens. The
        // fixture keeps only raw pointers to them and never deletes them.
        made.stock = [this](const QRectF& frame, EGetData* hub, QWidget* parent) {
            return zst = new EUZst(frame, hub, parent);
        };
        made.statusBar = [this](const QRectF& frame, EGetData* hub, QWidget* parent) {
            return bar = new EUBottom(frame, hub, parent);
        };
        // The view is 1200 by 780. The tick table's row count, which later requests send as
        // tickWantnum, follows from this height.
        view = std::make_unique<EUMainView>(QRectF(0, 0, 1200, 780), app.hub.get(), made);
        view->setShowDelegate(&delegate);
        view->setControllerDelegate(&controller);
        loadCodeLists();
        EXPECT_TRUE(uitest::showActive(*view));
        settle();
    }
    void settle()
    {
        // Processes events until the connection has no queued requests left. If it is still busy
        // after kSettleBoundMs, the expectation fails.
        EXPECT_TRUE(app.pump([&] {
            QCoreApplication::processEvents();
            return app.comm->queuedCount() == 0;
        }, uitest::kSettleBoundMs));
    }
    // What hqsim answers now for the security, read by the hub.
    CombDataResult simulator(const QString& gpcode, int32_t setcode, int32_t flags)
    {
        CombDataResult result;
        // Sends the screen's request form straight to the market and decodes the answer with the
        // hub's own decoder. The arguments are period 4 (the daily period, as the period-key test
        // shows), 280 bars from start 0, tick start -1, and as many ticks as the table currently
        // shows.
        EGetData::getCombDataAns(app.askMarket(EGetData::getCombDataReqEx(gpcode, setcode, flags, 4, 1, 0, 280, -1,
                                                                          zst->tick()->showNum(), 0, 0)),
                                 result);
        return result;
    }
    QList<uitest::CombRequest> combRequests() const
    {
        QList<uitest::CombRequest> list;
        // Only the fields the tests check are read from the 4617 bodies. Flags is just the low
        // byte at offset 18, startxh is little-endian at offsets 14 and 15, and the tick count is
        // the byte at offset 24.
        for (const sim::HqRequestRecord& r : requests(4617)) {
            uitest::CombRequest c;
            c.flags = int(uint8_t(r.body.at(18)));
            c.startxh = int(uint8_t(r.body.at(14)) | uint8_t(r.body.at(15)) << 8);
            c.tickWantnum = int(uint8_t(r.body.at(24)));
            c.receiver = r.receiver;
            c.reqIndex = r.requestIndex;
            list.append(c);
        }
        return list;
    }
    void key(int code)
    {
        platform::KeyPress press;
        press.keyCode = code;
        // The key goes through the main view's handler, as a real key press would, and the screen
        // is then left to settle.
        view->getKeyBoardEvent(press);
        settle();
    }
    QString screensFolder() const
    {
        // The folder is created on each call, so a picture can be saved from a clean build.
        const QString folder = QStringLiteral(QELMAR_SCREENS_DIR);
        EXPECT_TRUE(QDir().mkpath(folder));
        return folder;
    }

    EUZst* zst = nullptr;
    EUBottom* bar = nullptr;
};

// Whether any pixel of the bottom-left rectangle passes.
bool anyPixel(const QImage& image, const QRect& r, const std::function<bool(const QColor&)>& passes)
{
    // The y values count upward from the image's bottom row. For example, QRect(120, 20, 90, 30)
    // on an image 400 high checks rows 379 down to 350. Points outside the image are skipped.
    for (int y = r.top(); y < r.top() + r.height(); ++y)
        for (int x = r.left(); x < r.left() + r.width(); ++x)
            if (image.valid(x, image.height() - 1 - y) && passes(image.pixelColor(x, image.height() - 1 - y)))
                return true;
    return false;
}
// High red and green with little blue, which is the yellow the charts use for volumes and titles.
bool isYellow(const QColor& c) { return c.red() >= 200 && c.green() >= 200 && c.blue() < 80; }

TEST_F(StockScreenEndToEnd, OpeningAStockLoadsItsMinutesQuoteAndTicksAndKeepsThemLive)
{
    ASSERT_NE(zst, nullptr);
    // Opening a stock should send a single combined request for quote, minute points and ticks,
    // plus a title request.
    view->getHQProcess("600000", 1, 6001, 1, -1);
    settle();
    const QList<uitest::CombRequest> sent = combRequests();
    ASSERT_FALSE(sent.isEmpty());
    // 11 is 1|2|8: quote, minute points and ticks, with no bars (bit 4) while the minute chart
    // shows.
    EXPECT_EQ(sent.last().flags, 11);
    EXPECT_EQ(sent.last().reqIndex, 1);
    // The answer must be routed back to the screen itself, which is identified by its window
    // index.
    EXPECT_EQ(sent.last().receiver, zst->windindex());
    EXPECT_EQ(sent.last().tickWantnum, zst->tick()->showNum());
    const QList<sim::HqRequestRecord> titles = requests(4630);
    ASSERT_FALSE(titles.isEmpty());
    // The code sits at bytes 11 to 16 of the 4630 body, the same layout titleRequests reads.
    EXPECT_EQ(titles.last().body.mid(11, 6), "600000");
    EXPECT_TRUE(delegate.calls.contains(QStringLiteral("dealTitleName \"浦发银行\"")));

    // 11|8 is still 11. The simulator is asked again so the screen can be compared with what the
    // market answers right now.
    const CombDataResult now = simulator("600000", 1, 11 | 8);
    ASSERT_TRUE(now.GGHQ && now.TICK && now.ZST);
    ASSERT_TRUE(zst->hq()->currInfo().has_value());
    const QList<ViewLabel> labels = zst->hq()->computeLabels();
    EXPECT_EQ(uitest::valueAfter(labels, "现价:"), QString::asprintf("%.2f", double(now.GGHQ->nowP)));
    // Row 4 of the book shows the first ask level, sellP[0].
    EXPECT_EQ(zst->hq()->bookText(4, DataHqComponent::BookPrice),
              QString::asprintf("%.2f", double(now.GGHQ->sellP.value(0))));
    const int shown = int(zst->tick()->m_tickData().size());
    // The table keeps the newest ticks that fit. For example, with showNum 10 and 40 ticks in the
    // answer, rows 0 to 9 match answer ticks 30 to 39.
    ASSERT_EQ(shown, std::min<int>(zst->tick()->showNum(), int(now.TICK->size())));
    for (int i = 0; i < shown; ++i)
        EXPECT_EQ(zst->tick()->m_tickData().at(i).minute, now.TICK->at(now.TICK->size() - shown + i).minute) << i;
    EXPECT_EQ(zst->zst()->m_MinuteData().size(), 31);

    // To 10:01:10, a second at a time, with the main view's own refreshes answered on the way.
    for (int second = 0; second < 40; ++second) {
        app.clock.advance(1000);
        settle();
    }
    zst->getRefreshData();
    settle();
    // 9 is 1|8: a refresh asks only for the quote and the ticks.
    EXPECT_EQ(combRequests().last().flags, 9);
    EXPECT_EQ(combRequests().last().reqIndex, 4);
    // The minute chart still gains a point even though the refresh asked for no minute points.
    EXPECT_EQ(zst->zst()->m_MinuteData().size(), 32);
    const CombDataResult later = simulator("600000", 1, 9);
    EXPECT_EQ(uitest::valueAfter(zst->hq()->computeLabels(), "现价:"),
              QString::asprintf("%.2f", double(later.GGHQ->nowP)));

    key(platform::keycode::Return);
    EXPECT_EQ(zst->showFlag(), 2);
    // 13 is 1|4|8: the K-line view asks for the quote, the bars and the ticks.
    EXPECT_EQ(combRequests().last().flags, 13);
    DataFxtComponent* fxt = zst->fxt();
    EXPECT_EQ(fxt->m_AnalyseData().size(), 280);
    const CombDataResult bars = simulator("600000", 1, 4);
    // The offset must come from the answer. A missing FXTOFFSET becomes -1, which also fails the
    // check below.
    EXPECT_EQ(fxt->theOffset(), bars.FXTOFFSET.value_or(-1));
    EXPECT_GT(fxt->theOffset(), 0);
}

TEST_F(StockScreenEndToEnd, AnIndexShowsTheMarketStatistics)
{
    // The statistics read the second code-info record, so at least two are needed.
    ASSERT_GE(app.hub->codeinfo_data().size(), 2);
    view->getHQProcess("999999", 1, 6001, 1, -1);
    settle();
    const CombDataResult now = simulator("999999", 1, 1);
    ASSERT_TRUE(now.GGHQ.has_value());
    EXPECT_EQ(zst->hq()->statisticsText(5, DataHqComponent::ZsPrice), QString::asprintf("%.2f", double(now.GGHQ->nowP)));
    // Row 0 shows that record's amount in units of 万. For example, an amount of 150000000 prints
    // as "15000万".
    EXPECT_EQ(zst->hq()->statisticsText(0, DataHqComponent::ZsPrice),
              QString::asprintf("%.0f万", double(app.hub->codeinfo_data().at(1).amount) / 10000));
    const QList<ViewLabel> labels = zst->hq()->computeLabels();
    // The up count is drawn in the Up colour and is never left blank.
    EXPECT_EQ(uitest::colourAfter(labels, "涨家数:"), platform::colours::Up);
    EXPECT_FALSE(uitest::valueAfter(labels, "涨家数:").isEmpty());
}

TEST_F(StockScreenEndToEnd, ATickTableGrownFromItsLeastSizeDrawsEveryRowItHasRoomForAtOnce)
{
    // At the view's least height the tick table has room for one row, so only one tick is fetched.
    view->OnScreenSizeChange(1200, float(view->minimumSizeHint().height()));
    view->getHQProcess("600000", 1, 6001, 1, -1);
    settle();
    DataTickComponent* tick = zst->tick();
    ASSERT_EQ(tick->showNum(), 1);
    ASSERT_EQ(tick->m_tickData().size(), 1);

    // Growing the view must make the table fetch enough ticks for every new row at once, not just
    // the one it already held.
    view->OnScreenSizeChange(1200, 1000);
    settle();
    ASSERT_GT(tick->showNum(), 20);
    EXPECT_EQ(tick->m_tickData().size(), tick->showNum());
    for (int row = 0; row < tick->showNum(); ++row)
        EXPECT_FALSE(tick->cellText(row, DataTickComponent::Vol).isEmpty()) << row;
    const QImage image = tick->grab().toImage();
    EXPECT_TRUE(image.save(screensFolder() + QStringLiteral("/stock-ticks-grown.png")));
    // The last row's yellow volume, above the room left under the rows.
    EXPECT_TRUE(anyPixel(image, QRect(120, 20, 90, 30), isYellow));
}

TEST_F(StockScreenEndToEnd, PicturesOfTheStockScreen)
{
    const QString folder = screensFolder();
    view->getHQProcess("600000", 1, 6001, 1, -1);
    settle();
    // Taken right after opening the stock, while the minute chart shows.
    QImage image = zst->grab().toImage();
    EXPECT_TRUE(image.save(folder + QStringLiteral("/stock-600000-minute.png")));
    const int w = image.width();
    const int h = image.height();
    // The panel's red frame lines, its yellow title, and the minute chart's yellow volume bars.
    for (int y : {h - 1, h - 40, h - 397 + 125})
        EXPECT_TRUE(uitest::colourNear(image, w - 105, y, platform::colours::Up)) << y;
    EXPECT_TRUE(anyPixel(image, QRect(w - 210, h - 50, 210, 40), isYellow));
    EXPECT_TRUE(anyPixel(image, QRect(62, 20, w - 210 - 124, 150), isYellow));

    key(platform::keycode::Return);
    EXPECT_TRUE(zst->grab().save(folder + QStringLiteral("/stock-600000-kline.png")));

    // Switching to the index reuses the same screen, so the panel frame and the yellow title must
    // still be drawn.
    view->getHQProcess("999999", 1, 6001, 1, -1);
    settle();
    image = zst->grab().toImage();
    EXPECT_TRUE(image.save(folder + QStringLiteral("/stock-999999.png")));
    EXPECT_TRUE(uitest::colourNear(image, w - 105, h - 1, platform::colours::Up));
    EXPECT_TRUE(anyPixel(image, QRect(w - 210, h - 50, 210, 40), isYellow));
}

// The K-line chart of the stock screen on a Wednesday morning: hqsim's daily
// walk for 600000, the period keys, paging back with the arrows, and the
// backward adjustment.
struct KLineOnTheStockScreen : StockScreenEndToEnd {
    // Starts on a different morning and lands in the K-line view before each test. The first
    // Return from the minute chart switches to it.
    KLineOnTheStockScreen() : StockScreenEndToEnd(QDateTime(QDate(2024, 3, 13), QTime(10, 0, 30)))
    {
        view->getHQProcess("600000", 1, 6001, 1, -1);
        settle();
        key(platform::keycode::Return);
        fxt = zst->fxt();
    }
    // A key as the stock screen receives it while the K-line chart shows.
    void chartKey(int code)
    {
        platform::KeyPress press;
        press.keyCode = code;
        // Goes straight to the stock screen's handler, bypassing the main view, as the screen
        // receives keys while the chart shows.
        zst->dealKeyBoardEvent(press);
        settle();
    }
    // The 4617 requests hqsim received, with the K-line fields of the extended form.
    struct BarRequest {
        int reqIndex = 0, period = 0, start = 0, count = 0, wParam = 0;
    };
    QList<BarRequest> barRequests() const
    {
        QList<BarRequest> list;
        for (const sim::HqRequestRecord& r : requests(4617)) {
            const QByteArray& b = r.body;
            // Little-endian 16-bit read from the body.
            auto u16 = [&](int at) { return int(uint8_t(b[at])) | int(uint8_t(b[at + 1])) << 8; };
            // Offset 10 holds the period, 14 the start and 16 the count. wParam is two 16-bit
            // halves at 26 and 28, and is read only when the body is at least 30 bytes; otherwise
            // it is 0.
            list.append({r.requestIndex, u16(10), u16(14), u16(16), b.size() >= 30 ? u16(26) | u16(28) << 16 : 0});
        }
        return list;
    }
    int32_t dateOf(int bar) const { return fxt->m_AnalyseData().at(bar).date; }

    DataFxtComponent* fxt = nullptr;
};

TEST_F(KLineOnTheStockScreen, TheDailyChartShowsItsTitleChoicesCaptionsAndAxisValues)
{
    ASSERT_EQ(fxt->m_AnalyseData().size(), 280);
    (void)fxt->grab();  // a paint writes the captions and axis values
    EXPECT_EQ(fxt->nameField()->text(), QStringLiteral("浦发银行(日线)"));
    EXPECT_EQ(fxt->zqButton()->currentText(), QStringLiteral("日线"));
    EXPECT_EQ(fxt->zbButton()->currentText(), QStringLiteral("MACD"));
    // The cursor starts on the newest bar, so the MA and indicator captions describe bar 279.
    ASSERT_EQ(fxt->cursor(), 279);
    const state::Analyse_Unit& bar = fxt->m_AnalyseData().at(279);
    EXPECT_EQ(fxt->pMA5()->text(), QString::asprintf("MA5: %.2f", double(bar.maFive)));
    EXPECT_EQ(fxt->pMA10()->text(), QString::asprintf("MA10:%.2f", double(bar.maTen)));
    EXPECT_EQ(fxt->pMA20()->text(), QString::asprintf("MA20:%.2f", double(bar.maTwn)));
    ASSERT_EQ(fxt->m_ZbData().size(), 280u);
    const klinecalc::zb_Unit& record = fxt->m_ZbData().at(279);
    EXPECT_EQ(fxt->zb1()->text(), QString::asprintf("DIF:%.2f", double(record.macd_DIF)));
    EXPECT_EQ(fxt->zb2()->text(), QString::asprintf("DEA:%.2f", double(record.macd_DEF)));
    EXPECT_EQ(fxt->zb3()->text(), QString::asprintf("MACD:%.2f", double(record.macd_MACD)));
    // Axis label 0 is the top of the price axis, which is the chart's highest price.
    EXPECT_EQ(fxt->axisArray().at(0)->text(), QString::asprintf("%.2f", double(fxt->m_MaxPrice())));
}

TEST_F(KLineOnTheStockScreen, PictureOfTheDailyChartWithItsCrossHair)
{
    // Real fonts are used so that the saved picture looks as it does on screen.
    uitest::RealFonts fonts;
    // The first Left shows the cross hair. Further presses move the cursor back to bar 270, which
    // opens the detail view beside it.
    chartKey(platform::keycode::Left);
    while (fxt->cursor() > 270)
        chartKey(platform::keycode::Left);
    ASSERT_TRUE(fxt->fxtCross()->showFlag());
    ASSERT_FALSE(fxt->detailView()->isHidden());
    EXPECT_TRUE(zst->grab().save(screensFolder() + QStringLiteral("/kline-600000-day.png")));
}

// OBV of hqsim's daily walk runs tens of millions below zero: at the chart's
// least size and at a full one, every axis value and caption reads as
// itself, the indicator's lowest in 万.
TEST_F(KLineOnTheStockScreen, PicturesOfOBVAtTheLeastAndAFullSize)
{
    uitest::RealFonts fonts;
    // Choice 5 is the indicator whose caption starts with "OBV:", as the check at the end of the
    // loop confirms.
    fxt->zbClickAction(5);
    const QSize least = view->minimumSizeHint();
    for (const auto& [size, name] : {std::pair{least, "kline-600000-obv-least.png"},
                                     std::pair{QSize(1600, 1200), "kline-600000-obv-full.png"}}) {
        SCOPED_TRACE(name);
        // The widget is resized and the view is also told the new size, because the screen lays
        // out its parts from OnScreenSizeChange.
        view->resize(size);
        view->OnScreenSizeChange(float(size.width()), float(size.height()));
        QCoreApplication::processEvents();
        const QImage picture = zst->grab().toImage();
        EXPECT_TRUE(picture.save(screensFolder() + QLatin1Char('/') + QLatin1String(name)));
        ASSERT_LT(fxt->m_MinZb(), -1000000) << "OBV does not fall far enough to show the mend";
        QList<QLabel*> fields = fxt->axisArray();
        fields << fxt->zb1() << fxt->zb2() << fxt->nameField() << fxt->pMA5() << fxt->vol1();
        for (QLabel* label : fields) {
            const auto* field = qobject_cast<const platform::FittedLabel*>(label);
            ASSERT_NE(field, nullptr);
            if (field->isHidden())
                continue;
            // Every visible fitted label has to show its whole text at its width and pixel size,
            // with nothing cut off or abbreviated.
            testkit::expectShownAsItself(field->shown(), field->text(), field->width(), field->font().pixelSize());
            EXPECT_EQ(field->shown().text, field->text());
        }
        // Label 11 is the bottom of the indicator axis. With OBV below -1000000, it must read as a
        // negative number in 万.
        const QString lowest = fxt->axisArray().at(11)->text();
        EXPECT_TRUE(lowest.startsWith(u'-') && lowest.endsWith(QStringLiteral("万"))) << lowest.toStdString();
        EXPECT_TRUE(fxt->zb1()->text().startsWith(QStringLiteral("OBV:"))) << fxt->zb1()->text().toStdString();
    }
}

TEST_F(KLineOnTheStockScreen, ThePeriodKeysLoadWeekBarsAndBringTheDailyBarsBack)
{
    const qsizetype before = barRequests().size();
    // BracketRight steps the period from 4 (daily) to 5 (weekly). This reloads 280 bars from start
    // 0 without adjustment.
    chartKey(platform::keycode::BracketRight);
    const QList<BarRequest> sent = barRequests();
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(sent.last().reqIndex, 2);
    EXPECT_EQ(sent.last().period, 5);
    EXPECT_EQ(sent.last().start, 0);
    EXPECT_EQ(sent.last().count, 280);
    EXPECT_EQ(sent.last().wParam, 0);
    EXPECT_EQ(fxt->periodIndex(), 5);
    ASSERT_FALSE(fxt->m_AnalyseData().isEmpty());
    // The last bar is still dated on the test's morning, so the newest week ends today.
    EXPECT_EQ(fxt->m_AnalyseData().last().date, 20240313);
    (void)fxt->grab();
    EXPECT_EQ(fxt->nameField()->text(), QStringLiteral("浦发银行(周线)"));

    // BracketLeft returns to the daily period. The checks only require the 280 daily bars to be
    // back, whether or not they are fetched again.
    chartKey(platform::keycode::BracketLeft);
    EXPECT_EQ(fxt->periodIndex(), 4);
    EXPECT_EQ(fxt->m_AnalyseData().size(), 280);
    EXPECT_EQ(fxt->m_AnalyseData().last().date, 20240313);
    EXPECT_EQ(fxt->zqButton()->currentText(), QStringLiteral("日线"));
}

TEST_F(KLineOnTheStockScreen, LeftArrowsScrollBackAndFetchOlderBarsOnce)
{
    // Of 280 bars, the window starts at bar 230, so 50 bars are on screen.
    ASSERT_EQ(fxt->m_LeftNum(), 230);
    chartKey(platform::keycode::Left);
    ASSERT_TRUE(fxt->fxtCross()->showFlag());
    const qsizetype before = barRequests().size();
    // 49 moves to the window's first bar, then a scroll per key down to a start of 30.
    for (int guard = 0; barRequests().size() == before && guard < 400; ++guard)
        chartKey(platform::keycode::Left);
    const QList<BarRequest> sent = barRequests();
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(sent.last().reqIndex, 3);
    // The start is 280, the number of bars already held, so the older page comes from behind them.
    EXPECT_EQ(sent.last().start, 280);
    ASSERT_EQ(fxt->m_AnalyseData().size(), 560);
    EXPECT_FALSE(fxt->moreFxtFlag());
    // The window's start was 30 when the older page arrived. Prepending 280 bars moves it to 310,
    // so the same bars stay on screen.
    EXPECT_EQ(fxt->m_LeftNum(), 310);  // the same bars, now behind 280 older ones
    EXPECT_EQ(fxt->cursor(), 310);
    const int32_t shownFirst = dateOf(310);
    EXPECT_LT(dateOf(309), shownFirst);

    // After the merge the window's start is 310, far above the point that fetched, so the next key
    // only scrolls.
    chartKey(platform::keycode::Left);
    EXPECT_EQ(fxt->m_LeftNum(), 309);
    EXPECT_EQ(barRequests().size(), before + 1);
}

TEST_F(KLineOnTheStockScreen, BackwardAdjustmentWarnsReloadsAndKeepsTheNewestBarStill)
{
    // Answers the warning with its first button.
    app.alerts.expect(0);
    fxt->fqButton()->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, so the signal is sent by hand to behave like a
    // user's choice.
    emit fxt->fqButton()->activated(2);
    settle();
    ASSERT_EQ(app.alerts.alerts().size(), 1);
    EXPECT_EQ(app.alerts.alerts().at(0).text,
              QStringLiteral("注意：当前操作将进行后复权（不推荐后复权，推荐使用前复权）。后复权时，最后的分析数据不进行盘中动态维护"));
    EXPECT_EQ(barRequests().last().reqIndex, 2);
    // The reload repeats request index 2 with wParam 2, the adjustment just chosen, which fqFlag
    // also reports.
    EXPECT_EQ(barRequests().last().wParam, 2);
    ASSERT_EQ(fxt->fqFlag(), 2);
    ASSERT_EQ(fxt->m_AnalyseData().size(), 280);
    const state::Analyse_Unit newest = fxt->m_AnalyseData().last();

    // Twenty minutes later, a refresh with new market data.
    app.clock.setLocalNow(QDateTime(QDate(2024, 3, 13), QTime(10, 20, 0)));
    zst->getRefreshData();
    settle();
    ASSERT_EQ(requests(4617).last().requestIndex, 4);
    // As the warning says, the last bar is not updated during the session under backward
    // adjustment. Its close, volume and high stay as they were.
    EXPECT_EQ(fxt->m_AnalyseData().last().closep, newest.closep);
    EXPECT_EQ(fxt->m_AnalyseData().last().volumn, newest.volumn);
    EXPECT_EQ(fxt->m_AnalyseData().last().highp, newest.highp);
}

} // namespace
