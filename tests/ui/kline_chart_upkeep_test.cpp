// The K-line chart's live upkeep of its newest bar from the refresh quote:
// minute bars on the day's bar grid (the midday break included), day, week
// and month bars, the guards, and quotes that carry no numbers.
#include "tests/support/LogCapture.h"
#include "tests/ui/kline_chart_support.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using uitest::KLineFixture;

// Dates are packed yyyymmdd, and kYesterday is the day before kToday.
constexpr int32_t kToday = 20240313;
constexpr int32_t kYesterday = 20240312;
// Indexed by the minute periods 0 to 3, in periodArray's order.
constexpr int32_t kLengths[] = {5, 15, 30, 60};

// The bar ends of a trading day for bars of L minutes.
QList<int32_t> dayGrid(int32_t L)
{
    // For L = 5 this gives 575 to 690 and then 785 to 900, 24 ends each, 48 in all. For L = 60 it
    // gives 630, 690, 840 and 900. Every length divides 120, so no end is lost at 690 or 900.
    QList<int32_t> ends;
    for (int32_t end = 570 + L; end <= 690; end += L)
        ends.append(end);
    for (int32_t end = 780 + L; end <= 900; end += L)
        ends.append(end);
    return ends;
}

struct KLineUpkeep : KLineFixture, ::testing::Test {
    // Yesterday's bars of the period and today's up to the last end, each
    // of today's with the amount and volume given; loaded with the quote.
    void holdMinuteBars(int period, int32_t lastEnd, float amount = 1000, int32_t volume = 100,
                        const state::SinHqInfo& info = uitest::quote(QStringLiteral("浦发银行")))
    {
        // Yesterday's full grid comes first, at amount 5000 and volume 500. A lastEnd below the
        // first end, such as 0, leaves today with no bars.
        QList<state::Analyse_Unit> bars;
        for (int32_t end : dayGrid(kLengths[period]))
            bars.append(uitest::bar(kYesterday, end, 10, 10.2f, 9.8f, 10, 5000, 500));
        for (int32_t end : dayGrid(kLengths[period])) {
            if (end > lastEnd)
                break;
            bars.append(uitest::bar(kToday, end, 10, 10.2f, 9.8f, 10.1f, amount, volume));
        }
        // The period is set before loading so that the load and later refreshes use this grid.
        chart->setPeriodIndex(period);
        load(bars, info);
    }
    // A day-type series whose newest bar is dated `last`.
    void holdDailyBars(int period, int32_t last, const state::SinHqInfo& info)
    {
        // The newest bar gets fixed prices and totals, so each refresh case can be checked against
        // known numbers.
        QList<state::Analyse_Unit> bars = uitest::dailyBars(30, QDate(2024, 1, 2));
        bars.last().date = last;
        bars.last().openp = 10.0f;
        bars.last().highp = 10.2f;
        bars.last().lowp = 9.8f;
        bars.last().closep = 10.1f;
        bars.last().amount = 7000;
        bars.last().volumn = 700;
        chart->setPeriodIndex(period);
        load(bars, info);
    }
    const state::Analyse_Unit& last() const { return chart->m_AnalyseData().last(); }
};

// Each case refreshes at the given clock time. If the hub's T passes the last bar's end, one bar
// is appended with end T rounded up to the grid; otherwise the last bar is updated. For example,
// 10:05 gives T 606 > 605, so a 610 bar is appended. 10:04 gives T 605, which updates 605. Through
// the midday break T is 780, so 690 stays the newest. At 13:00, T 781 opens 785, 795, 810 or 840,
// depending on the bar length.
TEST_F(KLineUpkeep, MinuteBarsFollowTheDaysBarGrid)
{
    struct Case {
        int period;
        int32_t lastEnd;
        int hour, minute;
        int32_t T;
        int32_t resultEnd;
        bool appended;
    };
    const Case cases[] = {
        {0, 605, 10, 5, 606, 610, true},
        {0, 605, 10, 4, 605, 605, false},
        {0, 605, 10, 17, 618, 620, true},   // a refresh gap: the bar in progress, not the next one
        {0, 690, 11, 29, 780, 690, false},  // the morning's last bar until the afternoon opens
        {0, 690, 12, 30, 780, 690, false},
        {0, 690, 13, 0, 781, 785, true},
        {1, 690, 13, 0, 781, 795, true},
        {2, 690, 13, 0, 781, 810, true},
        {3, 690, 13, 0, 781, 840, true},
        {3, 630, 10, 31, 632, 690, true},
        {0, 900, 15, 5, 900, 900, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "period " << c.period << " at " << c.hour << ":" << c.minute);
        // This pins the hub's T for each clock time, so the table's T column records what the
        // chart is fed.
        EXPECT_EQ(hub.getMinuteFromFZ(hub.getNuvMinute(c.hour, c.minute) - 1, 1), c.T);
        holdMinuteBars(c.period, c.lastEnd);
        const int32_t held = chart->m_ReadNum();
        EXPECT_TRUE(chart->refreshAnalyse(uitest::quote(QStringLiteral("浦发银行"), 10.5f), kToday, c.hour, c.minute));
        EXPECT_EQ(last().time, c.resultEnd);
        EXPECT_EQ(last().date, kToday);
        EXPECT_EQ(last().closep, 10.5f);
        // At most one bar is appended, even across a refresh gap.
        ASSERT_EQ(chart->m_AnalyseData().size(), held + (c.appended ? 1 : 0));
        EXPECT_EQ(chart->m_ReadNum(), chart->m_AnalyseData().size());
        if (c.appended) {
            EXPECT_EQ(last().openp, 10.5f);
            EXPECT_EQ(last().highp, 10.5f);
            EXPECT_EQ(last().lowp, 10.5f);
            // After an append the window slides so that the new bar is the rightmost one and is
            // under the cursor.
            EXPECT_EQ(chart->m_LeftNum(), chart->m_ReadNum() - chart->m_DrawNum());
            EXPECT_EQ(chart->cursor(), chart->m_ReadNum() - 1);
        } else {
            EXPECT_EQ(last().openp, 10.0f);
        }
    }
}

// For the stock, the quote's 1,500,000 less the six bars' 1,200,000 leaves 300,000. Its 3000 lots
// are 300,000 shares, less 240,000, which leaves 60,000. A new bar takes these leftovers, while
// updating the 600 bar adds them to its 200,000 and 40,000, giving 500,000 and 100,000.
TEST_F(KLineUpkeep, ANewBarTakesWhatTheDaysTotalsLeaveOver)
{
    struct Case {
        const char* name;
        bool index;
        int minute;  // 10:01 appends the bar ending at 605; 9:59 updates the one ending at 600
        float amount;
        int32_t volume;
    };
    // Today's six bars sum to 1,200,000 and 240,000; the quote says 1,500,000 and 3,000 lots.
    const Case cases[] = {
        {"stock, new bar", false, 1, 300000, 60000},
        {"index, new bar", true, 1, 300000, 3000},
        {"stock, last bar", false, -1, 500000, 100000},
        {"index, last bar", true, -1, 500000, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const state::SinHqInfo info = uitest::quote(QStringLiteral("浦发银行"), 10.5f, 1500000, 3000, c.index);
        holdMinuteBars(0, 600, 200000, 40000, info);
        chart->refreshAnalyse(info, kToday, c.minute > 0 ? 10 : 9, c.minute > 0 ? c.minute : 59);
        EXPECT_EQ(last().time, c.minute > 0 ? 605 : 600);
        EXPECT_EQ(last().amount, c.amount);
        EXPECT_EQ(last().volumn, c.volume);
    }
}

// The last bar's high and low only widen, and the close follows the quote, but a price of 0.01 is
// ignored entirely. Even then the totals are still taken, as the fixed 500,000 and 100,000 show.
TEST_F(KLineUpkeep, TheLastMinuteBarTakesOnlyPricesThatCount)
{
    struct Case {
        const char* name;
        float nowP;
        float high, low, close;
    };
    const Case cases[] = {
        {"above the high", 10.6f, 10.6f, 9.8f, 10.6f},
        {"below the low", 9.5f, 10.2f, 9.5f, 9.5f},
        {"inside", 10.0f, 10.2f, 9.8f, 10.0f},
        {"0.01 does not count", 0.01f, 10.2f, 9.8f, 10.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const state::SinHqInfo info = uitest::quote(QStringLiteral("浦发银行"), c.nowP, 1500000, 3000);
        holdMinuteBars(0, 600, 200000, 40000, info);
        chart->refreshAnalyse(info, kToday, 9, 59);
        EXPECT_EQ(last().highp, c.high);
        EXPECT_EQ(last().lowp, c.low);
        EXPECT_EQ(last().closep, c.close);
        EXPECT_EQ(last().amount, 500000.0f);
        EXPECT_EQ(last().volumn, 100000);
    }
}

TEST_F(KLineUpkeep, WithoutTodaysFirstBarNoMinuteBarChanges)
{
    // Without a bar of today, nothing is updated or appended, yet the chart still redraws once.
    holdMinuteBars(0, 0);  // yesterday's bars only
    const QList<state::Analyse_Unit> before = chart->m_AnalyseData();
    const int redraws = chart->runCounts().redraws;
    chart->refreshAnalyse(uitest::quote(QStringLiteral("浦发银行"), 10.5f, 100, 1), kToday, 10, 5);
    ASSERT_EQ(chart->m_AnalyseData().size(), before.size());
    EXPECT_EQ(last().closep, before.last().closep);
    EXPECT_EQ(chart->runCounts().redraws, redraws + 1);
}

TEST_F(KLineUpkeep, TodaysCursorIsTheNewestBarOfThatDateAndTime)
{
    // With no bars, no match exists. After loading, yesterday's 48 bars take indices 0 to 47, so
    // today's 575 bar is at 48. 577 is not a bar end.
    EXPECT_EQ(chart->getTodayCursor(kToday, 575), -1);
    holdMinuteBars(0, 610);
    const int first = int(dayGrid(5).size());
    EXPECT_EQ(chart->getTodayCursor(kToday, 575), first);
    EXPECT_EQ(chart->getTodayCursor(kToday, 577), -1);
    QList<state::Analyse_Unit> twice = chart->m_AnalyseData();
    // When a date and time appear twice, the later index is returned.
    twice.append(twice.at(first));
    chart->setM_AnalyseData(twice);
    EXPECT_EQ(chart->getTodayCursor(kToday, 575), twice.size() - 1);
}

// A daily bar dated today keeps its open and takes the quote's high, low, last price and amount. A
// stock's 3000 lots become 300,000 shares, while an index keeps 3000. Prices of 0 or near 0 leave
// the bar's prices alone. 3e7 lots × 100 exceeds the int32 range, so the volume stops at
// 2147483647.
TEST_F(KLineUpkeep, TheDayBarTakesTheQuoteWhenItIsDatedToday)
{
    struct Case {
        const char* name;
        state::SinHqInfo info;
        float high, low, close;
        float amount;
        int32_t volume;
    };
    auto with = [](float nowP, float maxP, float minP, float volume, bool index) {
        state::SinHqInfo info = uitest::quote(QStringLiteral("浦发银行"), nowP, 2.5e6f, volume, index);
        info.maxP = maxP;
        info.minP = minP;
        return info;
    };
    const Case cases[] = {
        {"stock", with(10.4f, 10.7f, 9.6f, 3000, false), 10.7f, 9.6f, 10.4f, 2.5e6f, 300000},
        {"index", with(10.4f, 10.7f, 9.6f, 3000, true), 10.7f, 9.6f, 10.4f, 2.5e6f, 3000},
        {"prices that do not count", with(0.01f, 0, 0.005f, 3000, false), 10.2f, 9.8f, 10.1f, 2.5e6f, 300000},
        {"a volume past int32", with(10.4f, 10.7f, 9.6f, 3e7f, false), 10.7f, 9.6f, 10.4f, 2.5e6f, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        holdDailyBars(4, kToday, c.info);
        EXPECT_TRUE(chart->refreshAnalyse(c.info, kToday, 10, 20));
        EXPECT_EQ(last().openp, 10.0f);
        EXPECT_EQ(last().highp, c.high);
        EXPECT_EQ(last().lowp, c.low);
        EXPECT_EQ(last().closep, c.close);
        EXPECT_EQ(last().amount, c.amount);
        EXPECT_EQ(last().volumn, c.volume);
    }
}

// A bar dated another day is left as it was, and only the redraw happens.
TEST_F(KLineUpkeep, ADayBarOfAnotherDayStaysAndTheChartRedrawsOnce)
{
    const state::SinHqInfo info = uitest::quote(QStringLiteral("浦发银行"), 10.4f, 2.5e6f, 3000);
    holdDailyBars(4, kYesterday, info);
    const int redraws = chart->runCounts().redraws;
    chart->refreshAnalyse(info, kToday, 10, 20);
    EXPECT_EQ(last().closep, 10.1f);
    EXPECT_EQ(last().amount, 7000.0f);
    EXPECT_EQ(last().volumn, 700);
    EXPECT_EQ(chart->runCounts().redraws, redraws + 1);
}

// A week bar adds the difference from the held totals: 1,000,500 − 1,000,000 = 500, so 7000
// becomes 7500 when the bar is dated today. The totals advance either way, so the second refresh
// of the same quote finds a difference of 0.
TEST_F(KLineUpkeep, WeekBarsAddTheChangeSinceTheLastQuote)
{
    for (const int32_t dated : {kToday, kYesterday}) {
        SCOPED_TRACE(dated);
        holdDailyBars(5, dated, uitest::quote(QStringLiteral("浦发银行"), 10.4f, 1000000, 3000));
        const state::SinHqInfo later = uitest::quote(QStringLiteral("浦发银行"), 10.4f, 1000500, 3000);
        {
            testkit::LogCapture log(QStringLiteral("qelmar.ui.debug=true"));
            chart->refreshAnalyse(later, kToday, 10, 20);
            EXPECT_EQ(log.texts(QStringLiteral("qelmar.ui"), QtDebugMsg),
                      QStringList{QStringLiteral("amountDiff is 500.000000 and volDiff id 0.000000")});
        }
        EXPECT_EQ(last().amount, dated == kToday ? 7500.0f : 7000.0f);
        EXPECT_EQ(chart->oriAmount(), 1000500.0f);
        testkit::LogCapture log(QStringLiteral("qelmar.ui.debug=true"));
        chart->refreshAnalyse(later, kToday, 10, 21);
        EXPECT_EQ(log.texts(QStringLiteral("qelmar.ui"), QtDebugMsg),
                  QStringList{QStringLiteral("amountDiff is 0.000000 and volDiff id 0.000000")});
    }
}

// Three lots more (3012 − 3000) add 1200 shares to a stock's bar. An index bar gets 12 added as it
// stands.
TEST_F(KLineUpkeep, MonthBarsAddTheVolumeChangeInShares)
{
    for (const bool index : {false, true}) {
        SCOPED_TRACE(index ? "index" : "stock");
        holdDailyBars(6, kToday, uitest::quote(QStringLiteral("浦发银行"), 10.4f, 1000000, 3000, index));
        chart->refreshAnalyse(uitest::quote(QStringLiteral("浦发银行"), 10.4f, 1000000, 3012, index), kToday, 10, 20);
        EXPECT_EQ(last().volumn, 700 + (index ? 12 : 1200));
        EXPECT_EQ(chart->oriVol(), 3012.0f);
    }
}

// Backward adjustment (fqFlag 2), pending older bars, or an empty series each make refreshAnalyse
// return true while changing nothing. The totals, bars and recalculation counts all stay as they
// were, and no redraw happens.
TEST_F(KLineUpkeep, TheGuardsLeaveEverythingAlone)
{
    struct Case {
        const char* name;
        int fqFlag;
        bool pending;
        bool bars;
    };
    const Case cases[] = {{"backward adjustment", 2, false, true},
                          {"older bars pending", 0, true, true},
                          {"no bars", 0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const state::SinHqInfo info = uitest::quote(QStringLiteral("浦发银行"), 10.4f, 1000000, 3000);
        if (c.bars)
            holdDailyBars(5, kToday, info);
        else
            load({}, info);
        chart->setFqFlag(c.fqFlag);
        chart->setMoreFxtFlag(c.pending);
        const QList<state::Analyse_Unit> before = chart->m_AnalyseData();
        const DataFxtComponent::RunCounts counts = chart->runCounts();
        EXPECT_TRUE(chart->refreshAnalyse(uitest::quote(QStringLiteral("浦发银行"), 10.9f, 2000000, 4000), kToday, 10,
                                          20));
        EXPECT_EQ(chart->oriAmount(), 1000000.0f);
        EXPECT_EQ(chart->m_AnalyseData().size(), before.size());
        if (c.bars) {
            EXPECT_EQ(last().amount, before.last().amount);
        }
        EXPECT_EQ(chart->runCounts().calMA, counts.calMA);
        EXPECT_EQ(chart->runCounts().calIt, counts.calIt);
        EXPECT_EQ(chart->runCounts().calDataEx, counts.calDataEx);
        EXPECT_EQ(chart->runCounts().redraws, counts.redraws);
        // The flags live on the shared chart, and a load does not reset them, so they are cleared
        // for the next case.
        chart->setFqFlag(0);
        chart->setMoreFxtFlag(false);
    }
}

// ---- Numbers that are not numbers.

TEST_F(KLineUpkeep, NumbersThatAreNotNumbersNeverReachTheBarsOrTheRanges)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    QList<state::Analyse_Unit> bad = uitest::dailyBars(30, QDate(2024, 1, 2));
    // A NaN high on bar 4 and an infinite amount on bar 9 must come out as 0. Together they give
    // exactly one warning for the load, which holds the quote's code.
    bad[4].highp = nan;
    bad[9].amount = inf;

    {
        testkit::LogCapture log;
        load(bad);
        ASSERT_EQ(chart->m_AnalyseData().size(), 30);
        EXPECT_EQ(chart->m_AnalyseData().at(4).highp, 0.0f);
        EXPECT_EQ(chart->m_AnalyseData().at(9).amount, 0.0f);
        EXPECT_EQ(chart->m_AnalyseData().at(5).date, bad.at(5).date);
        EXPECT_TRUE(std::isfinite(chart->m_MaxPrice()) && std::isfinite(chart->m_MinPrice()));
        EXPECT_TRUE(std::isfinite(chart->m_PricePerUnit()));
        const QStringList warnings = log.warnings(QStringLiteral("qelmar.ui"));
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings[0].contains(QStringLiteral("600000")));
        EXPECT_TRUE(warnings[0].contains(QStringLiteral(" 2 ")));
    }
    {
        testkit::LogCapture log;
        // The same bad page is put in front of the 30 held bars, so the page's bar 4 is now at 4
        // and the held one at 34. The ranges stay finite, again with a single warning.
        chart->updateKLine(bad);
        ASSERT_EQ(chart->m_AnalyseData().size(), 60);
        EXPECT_EQ(chart->m_AnalyseData().at(4).highp, 0.0f);
        EXPECT_EQ(chart->m_AnalyseData().at(34).highp, 0.0f);
        EXPECT_EQ(chart->m_AnalyseData().at(30).date, bad.first().date);
        EXPECT_TRUE(std::isfinite(chart->m_MaxPrice()) && std::isfinite(chart->m_PricePerUnit()));
        EXPECT_EQ(log.warnings(QStringLiteral("qelmar.ui")).size(), 1);
    }

    for (const int period : {4, 5}) {
        SCOPED_TRACE(period);
        const state::SinHqInfo info = uitest::quote(QStringLiteral("浦发银行"), 10.4f, 1000000, 3000);
        holdDailyBars(period, kToday, info);
        const state::Analyse_Unit before = last();
        const int redraws = chart->runCounts().redraws;
        testkit::LogCapture log;
        // A NaN amount in the quote leaves the daily and weekly bars and the running totals
        // untouched, still with one redraw and one warning.
        chart->refreshAnalyse(uitest::quote(QStringLiteral("浦发银行"), 10.6f, nan, 3100), kToday, 10, 20);
        EXPECT_EQ(last().closep, before.closep);
        EXPECT_EQ(last().amount, before.amount);
        EXPECT_EQ(last().volumn, before.volumn);
        EXPECT_EQ(chart->oriAmount(), 1000000.0f);
        EXPECT_EQ(chart->oriVol(), 3000.0f);
        EXPECT_EQ(chart->runCounts().redraws, redraws + 1);
        EXPECT_EQ(log.warnings(QStringLiteral("qelmar.ui")).size(), 1);
    }

    testkit::LogCapture log;
    // An infinite quote volume is stored as a total of 0, while the finite amount is kept.
    load(uitest::dailyBars(30, QDate(2024, 1, 2)), uitest::quote(QStringLiteral("浦发银行"), 10.4f, 1000, inf));
    EXPECT_EQ(chart->oriVol(), 0.0f);
    EXPECT_EQ(chart->oriAmount(), 1000.0f);
    EXPECT_EQ(log.warnings(QStringLiteral("qelmar.ui")).size(), 1);
}

} // namespace
