// The K-line chart fed as the stock screen feeds it, over the real market
// connection, router, hub and combined-data reader against hqsim on a
// Wednesday morning: the first load, paging through the whole history, week
// bars, and the newest bars kept in step with the simulator, across the
// midday break too.
#include "Classes/hq/CombDataResult.h"
#include "Classes/hub/EGetData.h"
#include "tests/support/hubsim/HubOverSimulators.h"
#include "tests/ui/kline_chart_support.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Function id of the combined-data request. The host sends and accepts only this id, and
// hostRequests filters the simulator's log by it.
constexpr int kCombined = 4617;
// Values for the request's flags field: 4 for bar loads and older pages, 9 for the refresh that
// brings the quote.
constexpr int32_t kKLineFlags = 4;
constexpr int32_t kRefreshFlags = 9;
const QString kCode = QStringLiteral("600000");
constexpr int32_t kMarket = 1;

// A request of the host as hqsim received it, in the builder's fields.
struct CombinedRequest {
    int reqIndex = 0;
    int32_t period = 0, startxh = 0, recNum = 0, flags = 0, wParam = 0;
};

CombinedRequest decoded(const sim::HqRequestRecord& record)
{
    // Reads little-endian fields from the body. u16 takes the low byte then the high byte, and u32
    // takes two u16 halves, low first. period is at byte 10, startxh at 14, recNum at 16, flags at
    // 18 and wParam at 26.
    const QByteArray& b = record.body;
    auto u16 = [&](int at) { return int32_t(uint8_t(b[at])) | int32_t(uint8_t(b[at + 1])) << 8; };
    auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
    return {record.requestIndex, u16(10), u16(14), u16(16), u32(18), u32(26)};
}

// Packs a date as year * 10000 + month * 100 + day, the form the bars' date field and kServerDate
// use.
int32_t ymd(const QDate& date) { return date.year() * 10000 + date.month() * 100 + date.day(); }

// The stock screen's part for the chart: it sends 4617 from the chart's four
// fields under its own router index, hands load answers to setTheOffset and
// showAnalyse, older-bar answers to updateKLine by the offset rule, and
// refresh answers to refreshAnalyse at the hub's server time.
class TestFxtHost : public QObject, public HqAnswerReceiver, public DataFXTDelegate {
public:
    // Registers with the connection's receiver, whose returned index is sent with each request and
    // matched in hostRequests, then becomes the chart's delegate.
    TestFxtHost(testkit::HubOverSimulators& app, DataFxtComponent& chart) : app_(app), chart_(chart)
    {
        index = app.comm->areceiver().SetWinobjs(this);
        chart.setMyDelegate(this);
    }
    // Starts a new series: clears the more-data flag and sends request index 2, whose answer
    // replaces the bars.
    void changeFXTPara() override
    {
        chart_.setMoreFxtFlag(false);
        send(kKLineFlags, 2);
    }
    // Asks for an older page: sets the more-data flag and sends request index 3, whose answer goes
    // to olderBars.
    void getMoreFXTData() override
    {
        chart_.setMoreFxtFlag(true);
        send(kKLineFlags, 3);
    }
    void refresh() { send(kRefreshFlags, 4); }
    // Pumps until every request sent has its answer.
    bool settle()
    {
        // Each answer of function 4617 decrements awaiting, so this returns true once every
        // request sent has been answered.
        return app_.pump([&] {
            QCoreApplication::processEvents();
            return awaiting == 0;
        });
    }
    void OnReceiveData(int32_t FuncID, int32_t reqIndex, const state::HqResultData& HqResult) override
    {
        if (FuncID != kCombined)
            return;
        // The answer is counted before decoding, so an answer without bars still settles. Missing
        // bars read as an empty list and a missing offset as 0.
        --awaiting;
        CombDataResult result;
        EGetData::getCombDataAns(HqResult, result);
        const QList<state::Analyse_Unit> bars = result.FXT.value_or(QList<state::Analyse_Unit>());
        const int32_t offset = result.FXTOFFSET.value_or(0);
        // The server's offset is stored before the bars are shown; olderBars later measures each
        // page against it.
        if (reqIndex == 2) {
            chart_.setTheOffset(offset);
            chart_.showAnalyse(bars, quote);
        } else if (reqIndex == 3) {
            lastPageEmpty = bars.isEmpty();
            olderBars(bars, offset);
        } else if (reqIndex == 4 && result.GGHQ) {
            quote = *result.GGHQ;
            // The quote is always kept for the next load. The chart is refreshed only when it
            // shows the same code, using the hub's server date as yyyymmdd plus the hour and
            // minute.
            if (chart_.currInfo() && chart_.currInfo()->gpcode == quote.gpcode) {
                const QDateTime now = app_.hub->getServerTime();
                chart_.refreshAnalyse(quote, ymd(now.date()), now.time().hour(), now.time().minute());
            }
        }
    }

    int32_t index = 0;
    // Requests sent and not yet answered; settle waits for this to reach 0.
    int awaiting = 0;
    // Whether the last older-page answer held no bars; the paging test stops on it.
    bool lastPageEmpty = false;
    state::SinHqInfo quote;

private:
    void send(int32_t flags, int16_t reqIndex)
    {
        // The start is the chart's m_ReadNum, the bars it already holds, and the count is its
        // m_PerReadNum. A new series with m_ReadNum 0 therefore asks from 0, and each page asks
        // past the bars already held.
        const QByteArray body = EGetData::getCombDataReqEx(kCode, kMarket, flags, chart_.periodIndex(), 1,
                                                           chart_.m_ReadNum(), chart_.m_PerReadNum(), -1, 10,
                                                           chart_.fqFlag(), 0);
        ++awaiting;
        EXPECT_TRUE(app_.comm->AsyncSendData(body, int16_t(body.size()), int16_t(index), reqIndex));
    }
    void olderBars(const QList<state::Analyse_Unit>& bars, int32_t offset)
    {
        // d is how far the server's offset moved back since the last answer. No bars at offset 0
        // ends paging. A full page, where d equals m_PerReadNum, is prepended and the offset
        // advanced. A short page marks the history complete and is prepended only if it holds
        // exactly d bars; otherwise the chart recomputes and redraws what it has.
        const int32_t d = chart_.theOffset() - offset;
        // Example with 600 bars in all: the load leaves offset 320. The first page moves it to 40
        // (d = 280), the second to 0 (d = 40, with 40 bars), and the third comes back empty at 0.
        if (bars.isEmpty() && offset == 0) {
            chart_.setMoreFxtFlag(false);
            chart_.setIsAllData(true);
        } else if (d == chart_.m_PerReadNum()) {
            chart_.updateKLine(bars);
            chart_.setTheOffset(offset);
        } else {
            chart_.setIsAllData(true);
            if (d == bars.size()) {
                chart_.updateKLine(bars);
                chart_.setTheOffset(offset);
            } else {
                chart_.setMoreFxtFlag(false);
                chart_.calDataEx();
                chart_.calIt();
                chart_.setNeedsDisplay();
            }
        }
    }

    testkit::HubOverSimulators& app_;
    DataFxtComponent& chart_;
};

struct KLineEndToEnd : ::testing::Test {
    KLineEndToEnd() : app(options()), chart(QRectF(0, 0, 814, 617), app.hub.get(), 20, 17, 30, 15, 15), host(app, chart)
    {
    }
    static testkit::HubOverSimulators::Options options()
    {
        testkit::HubOverSimulators::Options o;
        // The simulated clock starts mid-morning on the server date that every test compares
        // against.
        o.start = QDateTime(QDate(2024, 3, 13), QTime(10, 0, 30));
        return o;
    }
    // Moves the simulated clock to a time on the same day.
    void at(const QTime& time) { app.clock.setLocalNow(QDateTime(QDate(2024, 3, 13), time)); }
    // The quote first, then a new series of the period.
    void load(int period)
    {
        // The refresh comes first so host.quote holds the quote the load passes to showAnalyse.
        // m_ReadNum is reset to 0 so the request starts a new series.
        host.refresh();
        ASSERT_TRUE(host.settle());
        chart.setPeriodIndex(period);
        chart.setM_ReadNum(0);
        host.changeFXTPara();
        ASSERT_TRUE(host.settle());
    }
    void refresh()
    {
        host.refresh();
        ASSERT_TRUE(host.settle());
    }
    QList<CombinedRequest> hostRequests(int reqIndex) const
    {
        QList<CombinedRequest> found;
        // Keeps only this host's requests of function 4617 with the given request index, decoded.
        for (const sim::HqRequestRecord& r : app.hqsim->requests())
            if (r.function == kCombined && r.receiver == host.index && r.requestIndex == reqIndex)
                found << decoded(r);
        return found;
    }
    // The bars a new series of the period would bring now.
    QList<state::Analyse_Unit> freshLoad(int period)
    {
        CombDataResult result;
        // Asks the market directly, bypassing the chart, for a fresh series of 280 bars from 0;
        // this is the reference the refreshed bars are compared with.
        EGetData::getCombDataAns(app.askMarket(EGetData::getCombDataReqEx(kCode, kMarket, kKLineFlags, period, 1, 0,
                                                                          280, -1, 0, 0, 0)),
                                 result);
        return result.FXT.value_or(QList<state::Analyse_Unit>());
    }
    // Dereferences the lookup, so the security must exist in the simulated market.
    const sim::Security& security() const { return *app.hqsim->market().find(kMarket, kCode.toLatin1()); }
    static QList<int32_t> timesOf(const QList<state::Analyse_Unit>& bars, int32_t date)
    {
        QList<int32_t> times;
        for (const state::Analyse_Unit& bar : bars)
            if (bar.date == date)
                times << bar.time;
        return times;
    }

    testkit::HubOverSimulators app;
    DataFxtComponent chart;
    TestFxtHost host;
};

constexpr int32_t kServerDate = 20240313;

TEST_F(KLineEndToEnd, ALoadThenPagingBringsTheWholeDailyHistoryInOrder)
{
    load(4);
    // H counts every daily bar the simulator has up to its server time. More than 560 means more
    // than 280 remain after the load, so the first page is full.
    const QList<sim::HqBar> all = app.hqsim->market().bars(security(), 4, 0, app.hqsim->serverTime());
    const int32_t H = int32_t(all.size());
    ASSERT_GT(H, 560);

    ASSERT_EQ(chart.m_AnalyseData().size(), 280);
    for (int k = 1; k < 280; ++k)
        EXPECT_LT(chart.m_AnalyseData().at(k - 1).date, chart.m_AnalyseData().at(k).date) << k;
    EXPECT_EQ(chart.m_AnalyseData().last().date, kServerDate);
    // The offset counts the older bars not yet loaded, and the window shows the newest 50 of the
    // 280.
    EXPECT_EQ(chart.theOffset(), H - 280);
    EXPECT_EQ(chart.m_LeftNum(), 230);
    EXPECT_EQ(chart.m_DrawNum(), 50);
    EXPECT_EQ(chart.titleText(), QStringLiteral("浦发银行(日线)"));
    const QList<CombinedRequest> first = hostRequests(2);
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0].period, 4);
    EXPECT_EQ(first[0].startxh, 0);
    EXPECT_EQ(first[0].recNum, 280);

    // Paging is capped at 40 pages so it cannot run forever. Each page must leave the window on
    // the same dates, so m_LeftNum moves up by the bars prepended.
    for (int page = 0; page < 40 && !host.lastPageEmpty; ++page) {
        const int32_t firstShown = chart.m_AnalyseData().at(chart.m_LeftNum()).date;
        const int32_t lastShown = chart.m_AnalyseData().at(chart.m_LeftNum() + chart.m_DrawNum() - 1).date;
        host.getMoreFXTData();
        ASSERT_TRUE(host.settle());
        EXPECT_EQ(chart.m_AnalyseData().at(chart.m_LeftNum()).date, firstShown) << page;
        EXPECT_EQ(chart.m_AnalyseData().at(chart.m_LeftNum() + chart.m_DrawNum() - 1).date, lastShown) << page;
    }
    ASSERT_TRUE(host.lastPageEmpty);
    // With H = 600, for example, the pages start at 280, 560, and then 600 once the short page is
    // in.
    const QList<CombinedRequest> pages = hostRequests(3);
    // Each page starts at the bars held: after a short page, at all of them.
    for (int k = 0; k < pages.size(); ++k)
        EXPECT_EQ(pages[k].startxh, std::min(280 * (k + 1), H)) << k;

    ASSERT_EQ(chart.m_AnalyseData().size(), H);
    for (int k = 0; k < H; ++k) {
        const state::Analyse_Unit& held = chart.m_AnalyseData().at(k);
        const sim::HqBar& served = all.at(k);
        SCOPED_TRACE(k);
        EXPECT_EQ(held.date, served.date);
        EXPECT_EQ(held.time, served.time);
        EXPECT_EQ(held.openp, float(served.open));
        EXPECT_EQ(held.highp, float(served.high));
        EXPECT_EQ(held.lowp, float(served.low));
        EXPECT_EQ(held.closep, float(served.close));
        EXPECT_EQ(held.amount, float(served.amount));
        EXPECT_EQ(held.volumn, served.volume);
        // Stops at the first bar that differs so that every later bar is not reported too.
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_EQ(chart.theOffset(), 0);
    EXPECT_TRUE(chart.isAllData());
    EXPECT_FALSE(chart.moreFxtFlag());
}

TEST_F(KLineEndToEnd, WeekBarsEndOnFridaysButTheNewestOnTheServerDate)
{
    load(5);
    ASSERT_GT(chart.m_AnalyseData().size(), 1);
    // Every bar but the newest ends on a Friday (Qt's dayOfWeek 5); the newest is the open week,
    // dated on the server date.
    for (int k = 0; k + 1 < chart.m_AnalyseData().size(); ++k) {
        const int32_t d = chart.m_AnalyseData().at(k).date;
        EXPECT_EQ(QDate(d / 10000, d / 100 % 100, d % 100).dayOfWeek(), 5) << d;
    }
    EXPECT_EQ(chart.m_AnalyseData().last().date, kServerDate);
}

TEST_F(KLineEndToEnd, TheDayBarKeepsInStepWithTheSimulator)
{
    load(4);
    const QList<state::Analyse_Unit> before = chart.m_AnalyseData();
    at(QTime(10, 20, 0));
    refresh();
    // A fresh load at the refresh time is the reference for the newest day bar.
    const state::Analyse_Unit fresh = freshLoad(4).last();
    const state::Analyse_Unit& newest = chart.m_AnalyseData().last();
    ASSERT_EQ(fresh.date, kServerDate);
    EXPECT_EQ(newest.highp, fresh.highp);
    EXPECT_EQ(newest.lowp, fresh.lowp);
    EXPECT_EQ(newest.closep, fresh.closep);
    EXPECT_EQ(newest.volumn, fresh.volumn);
    // The open stays as loaded, while high, low, close and volume follow the simulator. The amount
    // is held as a float, so it is compared within a relative 1e-6.
    EXPECT_EQ(newest.openp, before.last().openp);
    EXPECT_NEAR(newest.amount, fresh.amount, 1e-6 * std::fabs(fresh.amount));
    // The refresh updates the newest bar in place and adds none, leaving older closes as they
    // were.
    ASSERT_EQ(chart.m_AnalyseData().size(), before.size());
    for (int k = 0; k + 1 < before.size(); ++k)
        EXPECT_EQ(chart.m_AnalyseData().at(k).closep, before.at(k).closep) << k;
}

TEST_F(KLineEndToEnd, FiveMinuteBarsGrowWithTheDay)
{
    at(QTime(10, 2, 30));
    load(0);
    // After five simulated minutes the newest bar's time moves from 605 to 610. Today's bar times
    // match what a fresh load brings, starting at 575.
    EXPECT_EQ(chart.m_AnalyseData().last().time, 605);
    at(QTime(10, 7, 30));
    refresh();
    EXPECT_EQ(chart.m_AnalyseData().last().time, 610);
    EXPECT_EQ(timesOf(chart.m_AnalyseData(), kServerDate), timesOf(freshLoad(0), kServerDate));
    EXPECT_EQ(timesOf(chart.m_AnalyseData(), kServerDate).first(), 575);

    int64_t volume = 0;
    double amount = 0;
    for (const state::Analyse_Unit& bar : chart.m_AnalyseData()) {
        if (bar.date == kServerDate) {
            volume += bar.volumn;
            amount += double(bar.amount);
        }
    }
    // Today's bars add up to the quote's totals: volume equals quote.volume × 100, and amount
    // matches within a relative 1e-6.
    EXPECT_EQ(volume, int64_t(double(host.quote.volume) * 100));
    EXPECT_NEAR(amount, double(host.quote.amount), 1e-6 * double(host.quote.amount));
}

TEST_F(KLineEndToEnd, FiveMinuteBarsStepAcrossTheMiddayBreak)
{
    at(QTime(11, 27, 30));
    load(0);
    EXPECT_EQ(chart.m_AnalyseData().last().time, 690);
    const qsizetype held = chart.m_AnalyseData().size();
    // Shortly before and during the midday break no bar is added and the newest stays at 690;
    // after the break it moves to 785.
    for (const QTime& time : {QTime(11, 29, 30), QTime(12, 30, 0)}) {
        at(time);
        refresh();
        EXPECT_EQ(chart.m_AnalyseData().size(), held) << time.toString().toStdString();
        EXPECT_EQ(chart.m_AnalyseData().last().time, 690);
    }
    at(QTime(13, 0, 30));
    refresh();
    EXPECT_EQ(chart.m_AnalyseData().last().time, 785);
    EXPECT_EQ(timesOf(chart.m_AnalyseData(), kServerDate), timesOf(freshLoad(0), kServerDate));
}

TEST_F(KLineEndToEnd, BackwardAdjustmentKeepsTheBarsAsLoaded)
{
    at(QTime(10, 2, 30));
    load(0);
    // With backward adjustment set, a refresh leaves the bar count and the newest close and volume
    // as they were loaded.
    chart.setFqFlag(DataFxtComponent::kBackwardAdjustment);
    const QList<state::Analyse_Unit> before = chart.m_AnalyseData();
    at(QTime(10, 7, 30));
    refresh();
    ASSERT_EQ(chart.m_AnalyseData().size(), before.size());
    EXPECT_EQ(chart.m_AnalyseData().last().closep, before.last().closep);
    EXPECT_EQ(chart.m_AnalyseData().last().volumn, before.last().volumn);
}

} // namespace
