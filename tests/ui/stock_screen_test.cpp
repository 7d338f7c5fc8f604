// The stock screen: layout, requests, the checks on every answer, the live
// refresh, older K-line bars, keys, menu and the watch list.
#include "Classes/kline/DataFxtComponent.h"
#include "Classes/views/DataDetailComponent.h"
#include "Classes/views/DataHqComponent.h"
#include "Classes/views/DataTickComponent.h"
#include "Classes/views/DataZstComponent.h"
#include "Classes/widgets/CrossView.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Geometry.h"
#include "tests/core/hub_test_seam.h"
#include "tests/support/LogCapture.h"
#include "tests/ui/grid_support.h"
#include "tests/ui/minute_chart_support.h"
#include "tests/ui/stock_screen_support.h"

#include <QFileInfo>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

using uitest::answerFor;
using uitest::CombRequest;
using uitest::quoteOf;

// A K-line chart that records the keys it is handed.
class RecordingFxt : public DataFxtComponent {
public:
    using DataFxtComponent::DataFxtComponent;
    // Records each key code instead of acting on it, so a test can see exactly which keys the
    // screen passed on to the K-line chart.
    void dealKeyBoardEvent(const platform::KeyPress& event) override { keys.append(event.keyCode); }
    QList<int> keys;
};

// Builds a key press from a code and the control state; every other field keeps its default.
platform::KeyPress key(uint16_t code, bool control = false)
{
    platform::KeyPress press;
    press.keyCode = code;
    press.control = control;
    return press;
}

// A is used on market 1 and B on market 0 throughout, matching the quotes a() and b() build below.
const QString kA = QStringLiteral("600000");
const QString kB = QStringLiteral("000001");

// Every test starts with a screen already made in the fixture's default 1024x748 frame, so the
// constructor alone fixes the tick table at 16 rows.
struct StockScreen : uitest::StockFixture, ::testing::Test {
    StockScreen() { makeScreen(); }

    uitest::TestZst& zst() { return *screen; }
    // Settling first lets requests that are still queued or waiting reach hqsim before they are
    // read. When nothing was sent it returns a default CombRequest, whose zero reqIndex and flags
    // fail any check that expects a real request.
    CombRequest lastRequest()
    {
        settle();
        const QList<CombRequest> all = combRequests();
        return all.isEmpty() ? CombRequest{} : all.last();
    }
    // Settles for the same reason as lastRequest, so the count includes requests that were still
    // waiting behind another.
    int requestCount()
    {
        settle();
        return int(combRequests().size());
    }
    // A closed at 10.0 and now trades at 10.2 on market 1; B closed at 12.0 and trades at 12.1 on
    // market 0.
    state::SinHqInfo a() const { return quoteOf(kA, 1, 10.0f, 10.2f, QStringLiteral("浦发银行")); }
    state::SinHqInfo b() const { return quoteOf(kB, 0, 12.0f, 12.1f, QStringLiteral("平安银行")); }
    // Opens A and feeds its full load.
    void openA(int32_t flags = 11, int points = 31)
    {
        // Opens with reload, then answers index 1 with 280 daily bars at offset 1000; the default
        // flags 11 are those the minute-chart load sends in the request cases below.
        screen->getHqData(kA, 1, true);
        deliver(1, answerFor(a(), flags, points, 280, 1000));
    }
    RecordingFxt* recordingChart()
    {
        // The recording chart gets the minute chart's 814x748 frame and replaces the screen's
        // K-line chart, so key tests see what reaches the chart.
        auto* chart = new RecordingFxt(QRectF(0, 0, 814, 748), app.hub.get(), 20, 17, 30, 15, 15);
        screen->setFxt(chart);
        return chart;
    }
};

// In the 1024x748 frame the charts take 814 wide and the right column 210. Frames are measured
// from the bottom, so the tick table sits at y 0 with height 351 and the panel above it at y 351
// with 397 (351 + 397 = 748).
TEST_F(StockScreen, ThePartsFillTheirCornersAndTheTicksFollowTheHeight)
{
    EXPECT_EQ(platform::bottomLeftFrame(zst().zst()), QRectF(0, 0, 814, 748));
    EXPECT_EQ(platform::bottomLeftFrame(zst().fxt()), QRectF(0, 0, 814, 748));
    EXPECT_EQ(platform::bottomLeftFrame(zst().hq()), QRectF(814, 351, 210, 397));
    EXPECT_EQ(platform::bottomLeftFrame(zst().tick()), QRectF(814, 0, 210, 351));
    EXPECT_EQ(zst().tick()->showNum(), 16);
    EXPECT_TRUE(zst().zst()->isVisibleTo(&window));
    EXPECT_FALSE(zst().fxt()->isVisibleTo(&window));

    // At 300 high the tick table has no height left, yet it still keeps one row rather than zero.
    zst().setFrame(QRectF(0, 0, 1024, 300));
    EXPECT_EQ(platform::bottomLeftFrame(zst().tick()).height(), 0);
    EXPECT_EQ(zst().tick()->showNum(), 1);
    EXPECT_EQ(platform::bottomLeftFrame(zst().zst()), QRectF(0, 0, 814, 300));
}

TEST_F(StockScreen, AGrownTickTableAsksForTheRowsItHasRoomForAtOnce)
{
    // A 440-high frame is the one that leaves the tick table a single row.
    const QRectF least(0, 0, 1024, 440);
    zst().setFrame(least);
    ASSERT_EQ(zst().tick()->showNum(), 1);
    openA();
    settle();
    // Counts only after the opening load's answer has been handed over, so the growth below is the
    // only new request.
    const int sent = requestCount();
    // Growing to 748 gives 16 rows, and one request goes out at once with index 4 and flags 9, the
    // refresh request of the cases below.
    zst().setFrame(QRectF(0, 0, 1024, 748));
    const CombRequest grown = lastRequest();
    EXPECT_EQ(requestCount(), sent + 1);
    EXPECT_EQ(grown.reqIndex, 4);
    EXPECT_EQ(grown.flags, 9);
    EXPECT_EQ(grown.tickWantnum, 16);
    // Its answer asks for nothing more; a table that shrinks asks for nothing.
    deliver(4, answerFor(a(), 9, 31, 280, 1000, 16));
    // With the grown answer in, shrinking back neither sends a request nor drops the 16 ticks
    // already held.
    zst().setFrame(least);
    EXPECT_EQ(requestCount(), sent + 1);
    EXPECT_EQ(zst().tick()->m_tickData().size(), 16);
}

TEST_F(StockScreen, AGrownTickTableReplacesNoWaitingRequestAndAsksOnceItsAnswerComes)
{
    zst().setFrame(QRectF(0, 0, 1024, 440));
    openA();
    settle();
    // A refresh in flight and a full load waiting behind it.
    zst().getRefreshData();
    zst().getHqData(kA, 1, false);
    // Two are queued: the refresh in flight and the full load waiting behind it.
    ASSERT_EQ(app.comm->queuedCount(), 2);
    // Growing here must not add a third request or rewrite the waiting one.
    zst().setFrame(QRectF(0, 0, 1024, 748));
    EXPECT_EQ(app.comm->queuedCount(), 2);
    const CombRequest waiting = lastRequest();
    EXPECT_EQ(waiting.reqIndex, 1) << "the full load went out";
    EXPECT_EQ(waiting.tickWantnum, 1) << "asking for the ticks as it was sent";

    // Only once the full load's answer (with its single tick) arrives does the screen ask again,
    // as a refresh with 16 rows.
    deliver(1, answerFor(a(), 11, 31, 280, 1000, 1));
    const CombRequest after = lastRequest();
    EXPECT_EQ(after.reqIndex, 4);
    EXPECT_EQ(after.tickWantnum, 16);
}

TEST_F(StockScreen, EveryRequestTakesItsFlagsIndexAndTheChartsNumbers)
{
    struct Case {
        const char* what;
        std::function<void()> act;
        int flags, reqIndex, period, startxh;
        bool extended;
    };
    DataFxtComponent* fxt = zst().fxt();
    // The cases run in order and share the screen's state. The K-line case leaves the K-line chart
    // shown for the rest, and a reload with true resets the period to 4 while one with false keeps
    // the 2 just set. The refresh keeps the startxh 280 of the older-bars case, and the reload
    // flag turns the final refresh into a full load at index 1.
    const QList<Case> cases = {
        {"minute chart", [&] { zst().getHqData(kA, 1, false); }, 11, 1, 4, 0, true},
        {"K-line chart", [&] { zst().setSwitchInfo(2); zst().getHqData(kA, 1, false); }, 13, 1, 4, 0, true},
        {"finance", [&] { zst().setFinanceShowFlag(true); zst().getHqData(kA, 1, false); zst().setFinanceShowFlag(false); },
         45, 1, 4, 0, true},
        {"reload resets period and start",
         [&] { fxt->setPeriodIndex(2); fxt->setM_ReadNum(50); zst().getHqData(kA, 1, true); }, 13, 1, 4, 0, true},
        {"reload NO keeps the period",
         [&] { fxt->setPeriodIndex(2); fxt->setM_ReadNum(50); zst().getHqData(kA, 1, false); }, 13, 1, 2, 0, true},
        {"K-line change", [&] { fxt->setM_ReadNum(0); zst().changeFXTPara(); }, 4, 2, 2, 0, true},
        {"older bars", [&] { fxt->setM_ReadNum(280); zst().getMoreFXTData(); }, 4, 3, 2, 280, true},
        {"refresh", [&] { zst().getRefreshData(); }, 9, 4, 2, 280, false},
        {"refresh after a misfit reloads", [&] { zst().setReloadFlag(true); zst().getRefreshData(); }, 13, 1, 4, 0,
         true},
    };
    // The fq flag 1 set here is what each extended request carries as wParam 1.
    fxt->setFqFlag(1);
    for (const Case& c : cases) {
        c.act();
        // lastRequest settles, so each action's request has reached hqsim before it is read.
        const CombRequest r = lastRequest();
        SCOPED_TRACE(c.what);
        EXPECT_EQ(r.gpcode, kA);
        EXPECT_EQ(r.setcode, 1);
        EXPECT_EQ(r.flags, c.flags);
        EXPECT_EQ(r.reqIndex, c.reqIndex);
        EXPECT_EQ(r.period, c.period);
        EXPECT_EQ(r.mulNum, 1);
        EXPECT_EQ(r.startxh, c.startxh);
        // Every request asks for 280 bars and, in this 748-high frame, 16 ticks from -1.
        EXPECT_EQ(r.recNum, 280);
        EXPECT_EQ(r.tickStartx, -1);
        EXPECT_EQ(r.tickWantnum, 16);
        EXPECT_EQ(r.extended, c.extended);
        if (c.extended) {
            EXPECT_EQ(r.wParam, 1);
            EXPECT_EQ(r.lParam, 0);
        }
        // The receiver is the screen's window index, which lets the router hand the answer back to
        // this screen.
        EXPECT_EQ(r.receiver, zst().windindex());
    }
    // The older-bars case set the paging flag; the final reload must have cleared it together with
    // the reload flag.
    EXPECT_TRUE(fxt->moreFxtFlag() == false) << "the reload cleared the older-bars flag";
    EXPECT_FALSE(zst().reloadFlag());
}

TEST_F(StockScreen, TheOlderBarsRequestMarksThePaging)
{
    zst().setSwitchInfo(2);
    zst().getMoreFXTData();
    EXPECT_TRUE(zst().fxt()->moreFxtFlag());
    EXPECT_EQ(lastRequest().reqIndex, 3);
}

// With the hub's client state removed, none of the seven send paths reaches hqsim, and an answer
// handed straight to the screen does not start a title request.
TEST_F(StockScreen, NothingIsSentWithoutAClientState)
{
    const int before = requestCount();
    EGetDataTestSeam::setClientInfo(*app.hub, nullptr);
    zst().getHqData(kA, 1, true);
    zst().setSwitchInfo(2);
    zst().getHqData(kA, 1, false);
    zst().changeFXTPara();
    zst().getMoreFXTData();
    zst().getRefreshData();
    zst().setReloadFlag(true);
    zst().getRefreshData();
    // Calls the screen's deliver directly, with the answer body built by combAnswer, rather than
    // the fixture's deliver.
    zst().deliver(4617, 1, uitest::combAnswer(answerFor(a(), 11)));
    EXPECT_EQ(requestCount(), before);
    EXPECT_TRUE(titleRequests().isEmpty());
}

TEST_F(StockScreen, SwitchesSettingsAndBlanking)
{
    zst().getHqData(kA, 1, false);
    // Showing the K-line chart hides the minute chart and sends a K-line load with flags 13 and
    // period 4.
    zst().showSwitchInfo(2);
    EXPECT_EQ(zst().showFlag(), 2);
    EXPECT_TRUE(zst().fxt()->isVisibleTo(&window));
    EXPECT_FALSE(zst().zst()->isVisibleTo(&window));
    CombRequest r = lastRequest();
    EXPECT_EQ(r.flags, 13);
    EXPECT_EQ(r.period, 4);

    const int before = requestCount();
    // A switch value of 7 leaves the K-line chart shown but still sends one request.
    zst().showSwitchInfo(7);
    EXPECT_EQ(zst().showFlag(), 2);
    EXPECT_EQ(requestCount(), before + 1);

    // A -1 leaves that setting as it was; neither call sends a request.
    zst().fxt()->setZbIndex(5);
    zst().setFxtInfo(3, -1);
    EXPECT_EQ(zst().fxt()->periodIndex(), 3);
    EXPECT_EQ(zst().fxt()->zbIndex(), 5);
    zst().setFxtInfo(-1, 7);
    EXPECT_EQ(zst().fxt()->periodIndex(), 3);
    EXPECT_EQ(zst().fxt()->zbIndex(), 7);
    EXPECT_EQ(requestCount(), before + 1);

    // Back on the minute chart with A loaded, clearScreenInInit must blank all four parts.
    zst().setSwitchInfo(1);
    openA();
    ASSERT_TRUE(zst().hq()->showFlag());
    zst().clearScreenInInit();
    EXPECT_FALSE(zst().zst()->dataFlag());
    EXPECT_FALSE(zst().fxt()->dataFlag());
    EXPECT_FALSE(zst().hq()->showFlag());
    EXPECT_FALSE(zst().tick()->showFlag());
}

// Each full-load answer asks once for the titles of the screen's own security (A on market 1, kind
// 3, start 0, one title, index 1). This holds even when the answer is for B or has no quote
// section.
TEST_F(StockScreen, EveryFullLoadAnswerAsksForTheInformationTitles)
{
    zst().getHqData(kA, 1, true);
    deliver(1, answerFor(a(), 11));
    settle();
    deliver(1, answerFor(b(), 11));  // another security's
    settle();
    CombDataResult noQuote = answerFor(a(), 10);
    // Without its quote section this answer carries only the sections of flags 10.
    noQuote.GGHQ.reset();
    deliver(1, noQuote);
    settle();
    const QList<uitest::TitleRequest> titles = titleRequests();
    ASSERT_EQ(titles.size(), 3);
    for (const uitest::TitleRequest& t : titles) {
        EXPECT_EQ(t.kind, 3);
        EXPECT_EQ(t.startx, 0);
        EXPECT_EQ(t.wantnum, 1);
        EXPECT_EQ(t.gpcode, kA);
        EXPECT_EQ(t.setcode, 1);
        EXPECT_EQ(t.reqIndex, 1);
    }

    state::HqResultData failed = uitest::combAnswer(answerFor(a(), 11));
    // A result state of 0 marks the answer as failed, and the count below shows it sends no title
    // request.
    failed.resultStat = 0;
    zst().deliver(4617, 1, failed);
    settle();
    EXPECT_EQ(titleRequests().size(), 3);
}

// A matching full load fills the panel, the 31 minute points and the 16 ticks. The ticks get the
// close 10.0 and two decimals, and the main view is told the title name once.
TEST_F(StockScreen, AMatchingFullLoadFeedsEveryPart)
{
    zst().getHqData(kA, 1, true);
    main.clearCalls();
    deliver(1, answerFor(a(), 11));
    EXPECT_TRUE(zst().hq()->showFlag());
    ASSERT_TRUE(zst().hq()->currInfo().has_value());
    EXPECT_EQ(zst().hq()->currInfo()->gpcode, kA);
    EXPECT_EQ(zst().zst()->m_MinuteData().size(), 31);
    EXPECT_EQ(zst().zst()->currInfo().gpcode, kA);
    EXPECT_EQ(zst().tick()->m_tickData().size(), 16);
    EXPECT_TRUE(zst().tick()->showFlag());
    EXPECT_FLOAT_EQ(zst().tick()->closep(), 10.0f);
    EXPECT_EQ(zst().tick()->dataPre(), 2);
    EXPECT_FALSE(zst().tick()->zsFlag());
    EXPECT_EQ(zst().gpname(), "浦发银行");
    EXPECT_EQ(main.calls(), QStringList{"getTheTitleName \"浦发银行\""});
}

TEST_F(StockScreen, AQuoteWithoutACloseOrWithoutAQuoteSectionFeedsNothing)
{
    zst().getHqData(kA, 1, true);
    main.clearCalls();
    state::SinHqInfo closed = a();
    // A close of 0.01 keeps the snapshot and name and still tells the main view, but none of the
    // three parts are fed.
    closed.closeP = 0.01f;
    deliver(1, answerFor(closed, 11));
    settle();
    ASSERT_TRUE(zst().currInfo().has_value());
    EXPECT_FLOAT_EQ(zst().currInfo()->closeP, 0.01f);
    EXPECT_EQ(zst().gpname(), "浦发银行");
    EXPECT_EQ(main.calls(), QStringList{"getTheTitleName \"浦发银行\""});
    EXPECT_FALSE(zst().hq()->showFlag());
    EXPECT_TRUE(zst().zst()->m_MinuteData().isEmpty());
    EXPECT_TRUE(zst().tick()->m_tickData().isEmpty());

    CombDataResult noQuote = answerFor(a(), 11);
    // Flags 10 say there is no quote section; the snapshot of 0.01 stays and both answers still
    // asked for titles, hence 2.
    noQuote.GGHQ.reset();
    noQuote.FLAG = 10;
    deliver(1, noQuote);
    EXPECT_FLOAT_EQ(zst().currInfo()->closeP, 0.01f) << "the snapshot stays";
    EXPECT_FALSE(zst().hq()->showFlag());
    EXPECT_TRUE(zst().zst()->m_MinuteData().isEmpty());
    settle();
    EXPECT_EQ(titleRequests().size(), 2);
}

TEST_F(StockScreen, AnAnswerForAnotherSecurityOrMarketFeedsNothing)
{
    // Opening B replaces A as the security shown, so A's answer at index 1 is ignored. The screen
    // keeps B's code and market 0 and learns no name.
    zst().getHqData(kA, 1, true);
    zst().getHqData(kB, 0, true);
    main.clearCalls();
    deliver(1, answerFor(a(), 11));
    EXPECT_FALSE(zst().hq()->showFlag());
    EXPECT_TRUE(zst().zst()->m_MinuteData().isEmpty());
    EXPECT_EQ(zst().gpcode(), kB);
    EXPECT_EQ(zst().setcode(), 0);
    EXPECT_EQ(zst().gpname(), QString());
    EXPECT_TRUE(main.calls().isEmpty());
    zst().getRefreshData();
    EXPECT_EQ(lastRequest().setcode, 0) << "later requests still ask for B";

    // The index 000001 of Shanghai is not the stock 000001 of Shenzhen.
    deliver(1, answerFor(quoteOf(kB, 1, 3000, 3010, QStringLiteral("上证指数")), 11));
    EXPECT_FALSE(zst().hq()->showFlag());
    EXPECT_TRUE(zst().tick()->m_tickData().isEmpty());
    EXPECT_EQ(zst().setcode(), 0);
}

TEST_F(StockScreen, OpenedWithoutItsMarketTheScreenAsksForTheMarketOfItsCode)
{
    // The code lists know the market.
    zst().getHqData(QStringLiteral("600004"), -1, true);
    EXPECT_EQ(zst().setcode(), 1);
    EXPECT_EQ(lastRequest().setcode, 1);

    // The lists do not hold it: the server's answer for the code names it.
    zst().getHqData(kA, -1, true);
    EXPECT_EQ(zst().setcode(), -1);
    deliver(1, answerFor(quoteOf(kB, 1, 3000, 3010, QStringLiteral("上证指数")), 11));
    EXPECT_FALSE(zst().hq()->showFlag()) << "another code is still another security";
    EXPECT_EQ(zst().setcode(), -1);

    deliver(1, answerFor(a(), 11));
    EXPECT_TRUE(zst().hq()->showFlag());
    EXPECT_FALSE(zst().zst()->m_MinuteData().isEmpty());
    // The matching answer sets the screen's market to A's 1, which later requests then use.
    EXPECT_EQ(zst().setcode(), a().setcode);
    zst().getRefreshData();
    EXPECT_EQ(lastRequest().setcode, a().setcode) << "later requests ask for the market learned";
}

TEST_F(StockScreen, ReopeningTheShownSecurityWithoutReloadKeepsPanelTicksAndMinutes)
{
    openA();
    // The mine flag is set by hand so the test can see that reopening clears it.
    zst().zst()->setHaveMineFlag(true);
    zst().getHqData(kA, 1, false);
    EXPECT_TRUE(zst().hq()->showFlag());
    EXPECT_TRUE(zst().tick()->showFlag());
    EXPECT_EQ(zst().zst()->m_MinuteData().size(), 31) << "shown until the answer replaces them";
    EXPECT_FALSE(zst().zst()->haveMineFlag());
    EXPECT_TRUE(zst().zst()->dataFlag()) << "no reload: the chart is not blanked";
    // Painting the kept chart must produce a price label, showing the data is still drawn.
    zst().zst()->grab();
    EXPECT_FALSE(zst().zst()->lastLabels().price.isEmpty());

    // Another market's security of the same code, or another code, starts empty.
    zst().getHqData(kA, 0, false);
    // Reopening A on market 0 is another security, so the minute chart starts empty.
    EXPECT_TRUE(zst().zst()->m_MinuteData().isEmpty());
    openA();
    zst().getHqData(kB, 0, false);
    EXPECT_TRUE(zst().zst()->m_MinuteData().isEmpty());
    EXPECT_FALSE(zst().hq()->showFlag());
    EXPECT_FALSE(zst().tick()->showFlag());
}

struct StockScreenRefresh : StockScreen {
    // The refresh answer for A at the given local time and hub offset.
    void refreshAt(const QTime& local, int offsetSeconds, const state::SinHqInfo& quote)
    {
        // Server time here is the local clock plus the hub's offset; the answer comes at the
        // refresh index 4 with flags 9.
        app.clock.setLocalNow(QDateTime(QDate(2024, 3, 15), local));
        EGetDataTestSeam::clockOffsetSeconds(*app.hub) = offsetSeconds;
        deliver(4, answerFor(quote, 9));
    }
};

TEST_F(StockScreenRefresh, TheLiveUpdateTakesTheServersHourAndMinute)
{
    // held is one less than the point count for 11:00, and the assert makes sure 10:59 gives a
    // different count. Only the server's 11:00:05 (10:59:45 plus 20 seconds), not the local
    // minute, then fits the chart. The update appends one point at minute 660, that is 11 × 60.
    const int held = app.hub->getNuvMinute(11, 0) - 1;
    ASSERT_NE(app.hub->getNuvMinute(10, 59), held + 1);
    openA(11, held);
    state::SinHqInfo q = a();
    q.nowP = 10.3f;
    refreshAt(QTime(10, 59, 45), 20, q);
    ASSERT_EQ(zst().zst()->m_MinuteData().size(), held + 1);
    EXPECT_EQ(zst().zst()->m_MinuteData().last().minute, 660);
    EXPECT_FLOAT_EQ(zst().zst()->m_MinuteData().last().now, 10.3f);
    EXPECT_FALSE(zst().reloadFlag());
    EXPECT_FLOAT_EQ(zst().hq()->currInfo()->nowP, 10.3f);
}

TEST_F(StockScreenRefresh, AnotherServerDateFeedsPanelAndTicksButNoChart)
{
    openA(11, 30);
    state::SinHqInfo q = a();
    q.nowP = 10.4f;
    // The local date is the 16th while the chart holds the 15th. The panel and the 5 ticks update,
    // but the 30 minute points and their last price 10.2 stay.
    app.clock.setLocalNow(QDateTime(QDate(2024, 3, 16), QTime(10, 0, 30)));
    EGetDataTestSeam::clockOffsetSeconds(*app.hub) = 0;
    CombDataResult answer = answerFor(q, 9, 0, 0, 0, 5);
    deliver(4, answer);
    EXPECT_FLOAT_EQ(zst().hq()->currInfo()->nowP, 10.4f);
    EXPECT_EQ(zst().tick()->m_tickData().size(), 5);
    EXPECT_EQ(zst().zst()->m_MinuteData().size(), 30);
    EXPECT_FLOAT_EQ(zst().zst()->m_MinuteData().last().now, 10.2f);
}

TEST_F(StockScreenRefresh, BeforeTheOpenYesterdaysFullChartStays)
{
    openA(11, 240);
    // At 09:00, before the open, the 240 points of the full day stay untouched, and the reload
    // flag keeps whatever value it had.
    for (bool reload : {false, true}) {
        zst().setReloadFlag(reload);
        state::SinHqInfo q = a();
        q.nowP = 10.9f;
        refreshAt(QTime(9, 0), 0, q);
        EXPECT_EQ(zst().zst()->m_MinuteData().size(), 240);
        EXPECT_FLOAT_EQ(zst().zst()->m_MinuteData().last().now, 10.2f);
        EXPECT_EQ(zst().reloadFlag(), reload);
    }
}

TEST_F(StockScreenRefresh, AnUpdateThatDoesNotFitReloadsNextTime)
{
    // Ten points cannot take a 10:00:30 update, so the refresh sets the reload flag. The next
    // refresh goes out as a full load at index 1 and clears it.
    openA(11, 10);
    refreshAt(QTime(10, 0, 30), 0, a());
    EXPECT_TRUE(zst().reloadFlag());
    zst().getRefreshData();
    EXPECT_FALSE(zst().reloadFlag());
    EXPECT_EQ(lastRequest().reqIndex, 1);
}

// A refresh arriving before any full-load answer finds no quote in the panel. It sets the reload
// flag and leaves the panel hidden.
TEST_F(StockScreenRefresh, AQuoteThePanelDoesNotHoldReloads)
{
    zst().getHqData(kA, 1, true);
    refreshAt(QTime(10, 0, 30), 0, a());
    EXPECT_TRUE(zst().reloadFlag());
    EXPECT_FALSE(zst().hq()->currInfo().has_value());
    EXPECT_FALSE(zst().hq()->showFlag());
}

struct StockScreenBars : StockScreen {
    StockScreenBars()
    {
        // Every test here starts on the K-line chart with 280 bars held at offset 1000.
        zst().setSwitchInfo(2);
        zst().getHqData(kA, 1, true);
        deliver(1, answerFor(a(), 13, 0, 280, 1000));
    }
    // An answer carrying only the flags-4 bar section: count bars closing at the given price,
    // starting at offset.
    CombDataResult older(int offset, int count, float close = 8.0f)
    {
        CombDataResult r;
        r.FLAG = 4;
        r.FXTOFFSET = offset;
        r.FXT = uitest::dailyBars(count, close);
        return r;
    }
};

TEST_F(StockScreenBars, OlderBarsAreTakenOnlyWhenTheyEndWhereTheHeldOnesStart)
{
    DataFxtComponent* fxt = zst().fxt();
    ASSERT_EQ(fxt->m_AnalyseData().size(), 280);
    ASSERT_EQ(fxt->theOffset(), 1000);

    zst().getMoreFXTData();
    // 720 + 280 = 1000, so these bars end where the held ones start and are joined in front: 560
    // bars from offset 720.
    deliver(3, older(720, 280));
    EXPECT_EQ(fxt->m_AnalyseData().size(), 560);
    EXPECT_EQ(fxt->theOffset(), 720);
    EXPECT_FALSE(fxt->isAllData());

    zst().getMoreFXTData();
    // 700 + 20 = 720 fits as well, giving 580 bars from 700; this short page of 20 marks all data
    // as held.
    deliver(3, older(700, 20));
    EXPECT_TRUE(fxt->isAllData());
    EXPECT_EQ(fxt->m_AnalyseData().size(), 580);
    EXPECT_EQ(fxt->theOffset(), 700);

    zst().getMoreFXTData();
    // 690 + 5 = 695 does not reach 700, so the page is dropped and only the paging flag is
    // cleared.
    deliver(3, older(690, 5));
    EXPECT_TRUE(fxt->isAllData());
    EXPECT_FALSE(fxt->moreFxtFlag());
    EXPECT_EQ(fxt->m_AnalyseData().size(), 580);
    EXPECT_EQ(fxt->theOffset(), 700);

    // With the all-data mark cleared by hand, an answer holding no bars sets it again and clears
    // the paging flag.
    fxt->setIsAllData(false);
    zst().getMoreFXTData();
    CombDataResult none;
    none.FLAG = 4;
    deliver(3, none);
    EXPECT_FALSE(fxt->moreFxtFlag());
    EXPECT_TRUE(fxt->isAllData());
}

TEST_F(StockScreenBars, AnOvertakenKLineAnswerNeverReplacesTheNewSecuritysBars)
{
    DataFxtComponent* fxt = zst().fxt();
    // A K-line change answer (index 2) or an older-bars answer (index 3) that arrives after B was
    // opened must be dropped. Only B's own 100 bars opening at 12.0 are kept.
    for (int overtaken : {2, 3}) {
        SCOPED_TRACE(overtaken);
        zst().getHqData(kA, 1, true);
        deliver(1, answerFor(a(), 13, 0, 280, 1000));
        if (overtaken == 2)
            zst().changeFXTPara();
        else
            zst().getMoreFXTData();
        zst().getHqData(kB, 0, true);
        // These bars, closing at 5.0, would be visible in the kept data if they had been taken.
        deliver(overtaken, older(720, 280, 5.0f));
        CombDataResult full = answerFor(b(), 13, 0, 100, 0);
        full.FXT = uitest::dailyBars(100, 12.0f);
        deliver(1, full);
        ASSERT_EQ(fxt->m_AnalyseData().size(), 100);
        EXPECT_EQ(fxt->m_ReadNum(), 100);
        EXPECT_FLOAT_EQ(fxt->m_AnalyseData().first().openp, 12.0f);
    }
}

TEST_F(StockScreenBars, AKLineChangeAnswerIsDroppedWhileTheMinuteChartShows)
{
    zst().changeFXTPara();
    // While the minute chart shows, the change answer is dropped and the 280 bars stay; with the
    // K-line chart shown again, the same answer moves the offset to 500.
    zst().setSwitchInfo(1);
    deliver(2, older(500, 50, 5.0f));
    EXPECT_EQ(zst().fxt()->m_AnalyseData().size(), 280);
    zst().setSwitchInfo(2);
    zst().changeFXTPara();
    CombDataResult change = older(500, 50, 5.0f);
    deliver(2, change);
    EXPECT_EQ(zst().fxt()->theOffset(), 500);
}

TEST_F(StockScreen, TheContextMenuOffersTheScreensCommands)
{
    QStringList titles;
    for (QAction* action : zst().menu()->actions())
        titles << (action->isSeparator() ? QStringLiteral("separator") : action->text());
    EXPECT_EQ(titles, QStringList({"返回\t\tESC", "切换\t\tF5", "基本资料", "separator", "上一支股票", "下一支股票",
                                   "separator", "加入自选\tCtrl+Z"}));
    zst().getHqData(kA, 1, true);
    main.clearCalls();
    // Item 2 asks the main view with A's code and market and 6006. Item 0 sends an empty code with
    // -1 and 6004, the same call Escape makes. Item 1 switches to the K-line chart.
    zst().rightMenu(2);
    EXPECT_EQ(main.calls(), QStringList{"getHQProcess \"600000\" 1 6006 -1 -1"});
    main.clearCalls();
    zst().rightMenu(0);
    EXPECT_EQ(main.calls(), QStringList{"getHQProcess \"\" -1 6004 -1 -1"});
    zst().rightMenu(1);
    EXPECT_EQ(zst().showFlag(), 2);
}

TEST_F(StockScreen, ARightClickOnAChartOrTheScreenPopsTheScreensMenu)
{
    // The window must be shown and active for the synthetic right clicks to reach the charts.
    ASSERT_TRUE(uitest::showActive(window));
    uitest::click(zst().zst(), QPointF(300, 300), Qt::RightButton);
    EXPECT_TRUE(zst().menu()->isVisible());
    zst().menu()->hide();
    zst().setSwitchInfo(2);
    uitest::click(zst().fxt(), QPointF(300, 300), Qt::RightButton);
    EXPECT_TRUE(zst().menu()->isVisible());
    zst().menu()->hide();
}

TEST_F(StockScreen, EscapeHidesTheCrossHairFirstThenGoesBack)
{
    openA();
    main.clearCalls();
    // With no cross hair shown, Escape goes straight to the main view.
    zst().dealKeyBoardEvent(key(platform::keycode::Escape));
    EXPECT_EQ(main.calls(), QStringList{"getHQProcess \"\" -1 6004 -1 -1"});

    main.clearCalls();
    // Left shows the cross hair and its detail; a second Escape then only hides them and tells the
    // main view nothing.
    zst().zst()->dealKeyBoardEvent(key(platform::keycode::Left));
    ASSERT_TRUE(zst().zst()->zstCross()->showFlag());
    ASSERT_TRUE(zst().zst()->detailShowFlag());
    zst().dealKeyBoardEvent(key(platform::keycode::Escape));
    EXPECT_FALSE(zst().zst()->zstCross()->showFlag());
    EXPECT_FALSE(zst().zst()->detailShowFlag());
    EXPECT_TRUE(main.calls().isEmpty());
}

TEST_F(StockScreen, ReturnHidesTheCrossHairAndSwitchesWithAReload)
{
    openA();
    zst().zst()->dealKeyBoardEvent(key(platform::keycode::Right));
    const int before = requestCount();
    // Return first hides the cross hair, then switches to the K-line chart with one reload request
    // of flags 13. A second Return switches back with flags 11.
    zst().dealKeyBoardEvent(key(platform::keycode::Return));
    EXPECT_FALSE(zst().zst()->zstCross()->showFlag());
    EXPECT_FALSE(zst().zst()->detailShowFlag());
    EXPECT_EQ(zst().showFlag(), 2);
    EXPECT_EQ(requestCount(), before + 1);
    EXPECT_EQ(lastRequest().flags, 13);
    zst().dealKeyBoardEvent(key(platform::keycode::Return));
    EXPECT_EQ(zst().showFlag(), 1);
    EXPECT_EQ(lastRequest().flags, 11);
}

TEST_F(StockScreen, KeysStepToTheNeighbouringSecurities)
{
    namespace k = platform::keycode;
    state::StockInfo next;
    next.gpcode = "600004";
    next.setcode = 1;
    state::StockInfo previous;
    previous.gpcode = "000002";
    previous.setcode = 0;
    main.nextStock = next;
    main.preStock = previous;
    // The recording chart proves none of these keys reach the K-line chart, even while it is
    // shown.
    RecordingFxt* chart = recordingChart();
    struct Case {
        int chartShown;
        uint16_t code;
        const char* question;
        const char* code_;
    };
    const QList<Case> cases = {{1, k::BracketRight, "getNextStockInfo", "600004"},
                               {1, k::F8, "getNextStockInfo", "600004"},
                               {1, k::PageDown, "getNextStockInfo", "600004"},
                               {2, k::PageDown, "getNextStockInfo", "600004"},
                               {1, k::BracketLeft, "getPreStockInfo", "000002"},
                               {1, k::PageUp, "getPreStockInfo", "000002"},
                               {2, k::PageUp, "getPreStockInfo", "000002"}};
    for (const Case& c : cases) {
        zst().setSwitchInfo(c.chartShown);
        zst().getHqData(kA, 1, true);
        main.clearCalls();
        zst().dealKeyBoardEvent(key(c.code));
        ASSERT_FALSE(main.calls().isEmpty()) << c.code;
        // The main view is asked about the current code and market, and the screen then opens the
        // neighbour it names with a full load at index 1.
        EXPECT_EQ(main.calls().first(), QStringLiteral("%1 \"600000\" 1").arg(c.question)) << c.code;
        const CombRequest r = lastRequest();
        EXPECT_EQ(r.gpcode, c.code_) << c.code;
        EXPECT_EQ(r.reqIndex, 1);
    }
    EXPECT_TRUE(chart->keys.isEmpty());
}

TEST_F(StockScreen, KLineKeysGoToTheChartAndMinuteArrowsOnlyLeftAndRight)
{
    namespace k = platform::keycode;
    RecordingFxt* chart = recordingChart();
    zst().setSwitchInfo(2);
    // On the K-line chart every one of these keys is handed to the chart in order, and none
    // reaches the main view.
    const QList<int> keys = {k::BracketRight, k::BracketLeft, k::F8, k::Left, k::Right, k::Up, k::Down};
    for (int code : keys)
        zst().dealKeyBoardEvent(key(uint16_t(code)));
    EXPECT_EQ(chart->keys, keys);
    EXPECT_TRUE(main.calls().isEmpty());

    zst().setSwitchInfo(1);
    openA();
    // On the minute chart Up and Down do not show the cross hair. Left shows it on the last of 31
    // points (30), and a second Left moves it to 29; the K-line chart gets nothing more.
    for (uint16_t code : {k::Up, k::Down})
        zst().dealKeyBoardEvent(key(code));
    EXPECT_FALSE(zst().zst()->zstCross()->showFlag());
    zst().dealKeyBoardEvent(key(k::Left));
    EXPECT_TRUE(zst().zst()->zstCross()->showFlag());
    EXPECT_EQ(zst().zst()->cursor(), 30);
    zst().dealKeyBoardEvent(key(k::Left));
    EXPECT_EQ(zst().zst()->cursor(), 29);
    EXPECT_EQ(chart->keys, keys);
}

TEST_F(StockScreen, ControlZAddsToTheWatchListAndSaysHowItWent)
{
    namespace k = platform::keycode;
    openA();
    // Each expect(1) readies the alert stub for the single alert the next command raises.
    app.alerts.expect(1);
    zst().dealKeyBoardEvent(key(k::Z, true));
    ASSERT_EQ(app.alerts.alerts().size(), 1);
    EXPECT_EQ(app.alerts.alerts().last().text, "浦发银行(600000)已成功加入自选股");
    EXPECT_EQ(app.alerts.alerts().last().buttons, QStringList{"确定"});
    // Once A is on the watch list, the panel's first label turns cyan.
    EXPECT_EQ(zst().hq()->computeLabels().first().colour, platform::colours::WatchListCyan);

    app.alerts.expect(1);
    zst().dealKeyBoardEvent(key(k::Z, true));
    EXPECT_EQ(app.alerts.alerts().last().text, "浦发银行(600000)已存在自选股中");

    zst().dealKeyBoardEvent(key(k::Z));
    EXPECT_EQ(app.alerts.alerts().size(), 2) << "Z alone does nothing";

    // Another security before any answer: the code lists name it.
    const QString name = app.hub->searchStockName("600004", 1);
    zst().getHqData("600004", 1, true);
    {
        // The limit allows the store file only 4 bytes beyond its current size while this block
        // holds it, so adding 600004 cannot be saved and the alert reports the failure.
        const uitest::FileSizeLimit limit(rlim_t(QFileInfo(main.store.filePath()).size() + 4));
        app.alerts.expect(1);
        zst().rightMenu(5);
    }
    EXPECT_EQ(app.alerts.alerts().last().text, QStringLiteral("%1(600004)加入自选股失败").arg(name));
    EXPECT_FALSE(app.alerts.alerts().last().text.contains("(null)"));
    EXPECT_FALSE(name.isEmpty());
}

TEST_F(StockScreen, TheTitleCountSetsTheMineFlagWithOneRedraw)
{
    // The capture enables the ui debug category so the logged title count can be checked.
    testkit::LogCapture log(QStringLiteral("qelmar.ui.debug=true"));
    const int before = zst().zstRedraws();
    // A title count of 1 sets the mine flag with one redraw, and the same count again redraws
    // nothing. A count of 0 clears the flag with a second redraw.
    deliverTitles(1);
    EXPECT_TRUE(zst().zst()->haveMineFlag());
    EXPECT_EQ(zst().zstRedraws(), before + 1);
    deliverTitles(1);
    EXPECT_EQ(zst().zstRedraws(), before + 1);
    deliverTitles(0);
    EXPECT_FALSE(zst().zst()->haveMineFlag());
    EXPECT_EQ(zst().zstRedraws(), before + 2);
    EXPECT_TRUE(log.texts().contains("minesize is 1"));
}

} // namespace
