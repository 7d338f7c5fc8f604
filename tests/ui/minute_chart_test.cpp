// The minute chart's model: the scale and its repairs, live upkeep from
// refresh quotes, mapping values to heights, and the layout.
#include "Classes/views/DataDetailComponent.h"
#include "Classes/widgets/CrossView.h"
#include "Classes/widgets/TimeText.h"
#include "tests/ui/minute_chart_support.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <limits>

namespace {

using uitest::ChartFixture;

struct MinuteChart : ChartFixture, ::testing::Test {};

TEST_F(MinuteChart, ThePriceScaleIsSymmetricAboutTheCloseWithAMinimumStep)
{
    struct Case {
        const char* name;
        state::SinHqInfo info;
        float now;
        float min, max, step;
    };
    const Case cases[] = {
        {"stock inside its range", ChartFixture::stock(10.00f, 10.30f, 9.90f), 10.10f, 9.70f, 10.30f, 0.15f},
        {"stock flat, two decimals", ChartFixture::stock(10.00f), 10.00f, 9.98f, 10.02f, 0.01f},
        {"stock flat, three decimals", ChartFixture::stock(10.00f, 0, 0, 3), 10.00f, 9.998f, 10.002f, 0.001f},
        {"index", ChartFixture::index(3000, 3001, 2999), 3000.5f, 2998, 3002, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart->showMinute(ChartFixture::points(10, c.now, c.now, 100), c.info);
        EXPECT_NEAR(chart->m_dMinPrice(), c.min, 1e-4);
        EXPECT_NEAR(chart->m_dMaxPrice(), c.max, 1e-4);
        EXPECT_NEAR(chart->m_dPriceStep(), c.step, 1e-5);
    }
}

// The largest minute of 1000 gives a maximum of 1100 and a step of 219. For the index, 25000
// becomes 275, a hundredth of it times 1.1, and its step is 54.
TEST_F(MinuteChart, TheVolumeScaleLeavesTenPercentAboveTheLargestMinute)
{
    QList<state::Minute_Unit> points = ChartFixture::points(20, 10, 10, 300);
    points[7].nowvol = 1000;
    chart->showMinute(points, ChartFixture::stock(10));
    EXPECT_EQ(chart->m_dMaxVol(), 1100);
    EXPECT_EQ(chart->m_lVolStep(), 219);

    points[7].nowvol = 25000;
    chart->showMinute(points, ChartFixture::index(3000));
    EXPECT_EQ(chart->m_dMaxVol(), 275);
    EXPECT_EQ(chart->m_lVolStep(), 54);
}

// A missing first point takes the close of 10 for both price and average. A missing later point
// takes point 2's 10.2 and 10.08.
TEST_F(MinuteChart, MissingPricesAndAveragesAreRepairedFromTheCloseOrThePointBefore)
{
    QList<state::Minute_Unit> points = ChartFixture::points(5, 10.1f, 10.05f, 100);
    points[0].now = 0;
    points[0].average = 0;
    points[2].now = 10.2f;
    points[2].average = 10.08f;
    points[3].now = 0;
    points[3].average = 0;
    chart->showMinute(points, ChartFixture::stock(10));
    const QList<state::Minute_Unit>& held = chart->m_MinuteData();
    EXPECT_FLOAT_EQ(held[0].now, 10.0f);
    EXPECT_FLOAT_EQ(held[0].average, 10.0f);
    EXPECT_FLOAT_EQ(held[3].now, 10.2f);
    EXPECT_FLOAT_EQ(held[3].average, 10.08f);
}

// An empty point list still takes the new quote and sets the data flag, but keeps the old price
// scale and volume maximum. No update request or paint reaches either the chart or its parent.
TEST_F(MinuteChart, NoPointsKeepTheScaleButTakeTheQuote)
{
    chart->showMinute(ChartFixture::points(10, 10.1f, 10.1f, 1000), ChartFixture::stock(10, 10.3f, 9.9f));
    chart->setDataFlag(false);
    chart->repaint();
    uitest::EventCounter paints({QEvent::UpdateRequest, QEvent::Paint});
    chart->installEventFilter(&paints);
    parent.installEventFilter(&paints);

    state::SinHqInfo other = ChartFixture::stock(20, 21, 19);
    other.gpcode = QStringLiteral("600001");
    chart->showMinute({}, other);
    QCoreApplication::processEvents();
    EXPECT_TRUE(chart->dataFlag());
    EXPECT_EQ(chart->currInfo().gpcode, QStringLiteral("600001"));
    EXPECT_NEAR(chart->m_dMaxPrice(), 10.3f, 1e-4);
    EXPECT_EQ(chart->m_dMaxVol(), 1100);
    EXPECT_EQ(paints.count, 0);
}

// ---- Live upkeep.

TEST_F(MinuteChart, ARefreshAtTenOClockAppendsRewritesOrAsksForAReload)
{
    struct Case {
        int held;
        bool result;
        int count;       // points afterwards
        int lastMinute;  // of the last point, -1: none
    };
    // 10:00 is minute 600, the 31st point from 9:30. Holding 30 points appends it; holding 31
    // rewrites the last point; holding 29 (last at 598) or none answers false and adds nothing.
    // Holding 32 answers true but leaves 601 untouched. Every case takes the quote's code.
    const Case cases[] = {{30, true, 31, 600}, {31, true, 31, 600}, {29, false, 29, 598},
                          {0, false, 0, -1},   {32, true, 32, 601}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        chart->showMinute(ChartFixture::points(c.held, 10, 10, 100), ChartFixture::stock(10));
        state::SinHqInfo q = ChartFixture::stock(10);
        q.nowP = 10.25f;
        q.volume = float(c.held * 100 + 50);
        q.amount = q.volume * 100 * 10.1f;
        q.gpcode = QStringLiteral("600009");
        EXPECT_EQ(chart->refreshMinute(q, 10, 0), c.result);
        EXPECT_EQ(chart->currInfo().gpcode, QStringLiteral("600009"));
        ASSERT_EQ(chart->m_MinuteData().size(), c.count);
        const bool written = c.held == 30 || c.held == 31;
        if (c.count > 0) {
            EXPECT_EQ(chart->m_MinuteData().last().minute, c.lastMinute);
            EXPECT_EQ(chart->m_MinuteData().last().now == 10.25f, written);
        }
    }
}

// The 30 held points sum to 4200 lots, so a day's total of 5000 gives the new minute 800. The
// average is the amount over the volume in shares (lots × 100).
TEST_F(MinuteChart, ANewStockMinuteTakesTheVolumeNotYetCountedAndTheDaysAverage)
{
    QList<state::Minute_Unit> points = ChartFixture::points(30, 10, 10, 140);  // 4200 lots
    chart->showMinute(points, ChartFixture::stock(10));
    state::SinHqInfo q = ChartFixture::stock(10);
    q.nowP = 10.05f;
    q.volume = 5000;
    q.amount = 5000 * 100 * 10.02f;
    ASSERT_TRUE(chart->refreshMinute(q, 10, 0));
    const state::Minute_Unit last = chart->m_MinuteData().last();
    EXPECT_EQ(last.nowvol, 800);
    EXPECT_FLOAT_EQ(last.average, q.amount / (q.volume * 100));
    EXPECT_FLOAT_EQ(last.now, 10.05f);

    // The same minute again: the sum leaves out the point being rewritten.
    q.volume = 5100;
    // The rewrite subtracts only the 30 points before it: 5100 - 4200 = 900, not 5100 - 5000.
    ASSERT_TRUE(chart->refreshMinute(q, 10, 0));
    EXPECT_EQ(chart->m_MinuteData().size(), 31);
    EXPECT_EQ(chart->m_MinuteData().last().nowvol, 900);
}

TEST_F(MinuteChart, ANewIndexMinuteTakesTheAmountNotYetCountedAndItsAverageFromTheQuote)
{
    struct Case {
        const char* name;
        QList<float> sellP;
        float average;
    };
    // The average is J_zgb (3000), scaled by the third ask when a non-zero third ask exists. A
    // third ask of 0, or fewer than three asks, leaves 3000.
    const Case cases[] = {
        {"third ask scales the average", {1, 2, 1.01f}, 3000 * 1.01f},
        {"third ask 0", {1, 2, 0}, 3000},
        {"only two asks", {1, 2}, 3000},
        {"no asks", {}, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart->showMinute(ChartFixture::points(30, 3000, 3000, 1000), ChartFixture::index(3000));
        state::SinHqInfo q = ChartFixture::index(3000);
        q.nowP = 3001;
        q.amount = 100 * 30000 + 12345.9f;  // S = 30 × 1000
        q.J_zgb = 3000;
        for (float p : c.sellP)
            q.sellP.append(p);
        ASSERT_TRUE(chart->refreshMinute(q, 10, 0));
        const state::Minute_Unit last = chart->m_MinuteData().last();
        // For an index, the volume is the amount in hundreds less the held minutes' 30 × 1000,
        // with the remainder dropped.
        EXPECT_EQ(last.nowvol, int32_t((double(q.amount) - 100.0 * 30000) / 100));
        EXPECT_FLOAT_EQ(last.average, c.average);
    }
}

// The minute's volume is the day's total less the minutes held: a total
// below what they hold, or an index's amount past the 32-bit range in
// hundreds, gives a volume at the range's end, never another number.
TEST_F(MinuteChart, ALiveMinutesVolumeBeyondThe32BitRangeSaturates)
{
    struct Case {
        const char* name;
        state::SinHqInfo quote;
        int32_t held;
        int32_t nowvol;
    };
    // A stock's total of 0 against 30 held minutes of 2e9 gives the lowest int32. An index's
    // amount of 1e15, in hundreds, gives the highest.
    state::SinHqInfo stock = ChartFixture::stock(10);
    stock.volume = 0;
    state::SinHqInfo index = ChartFixture::index(3000);
    index.amount = 1e15f;
    const Case cases[] = {
        {"a total below the held minutes", stock, 2000000000, std::numeric_limits<int32_t>::min()},
        {"an index's amount past the range", index, 0, std::numeric_limits<int32_t>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart->showMinute(ChartFixture::points(30, c.quote.closeP, c.quote.closeP, c.held), c.quote);
        state::SinHqInfo q = c.quote;
        q.nowP = q.closeP;
        ASSERT_TRUE(chart->refreshMinute(q, 10, 0));
        EXPECT_EQ(chart->m_MinuteData().last().nowvol, c.nowvol);
    }
}

TEST_F(MinuteChart, PointsAppendedLiveStandAtTheirTradingMinute)
{
    struct Case {
        int hour, minute, held, appended;
    };
    // 11:29 is the last morning minute; the afternoon opens at 13:00.
    for (const Case& c : {Case{11, 29, 119, 689}, Case{13, 0, 120, 780}, Case{9, 31, 1, 571}, Case{14, 59, 239, 899}}) {
        SCOPED_TRACE(c.appended);
        chart->showMinute(ChartFixture::points(c.held, 10, 10, 10), ChartFixture::stock(10));
        state::SinHqInfo q = ChartFixture::stock(10);
        q.nowP = 10;
        q.volume = float(10 * c.held + 10);
        ASSERT_TRUE(chart->refreshMinute(q, c.hour, c.minute));
        ASSERT_EQ(chart->m_MinuteData().size(), c.held + 1);
        EXPECT_EQ(chart->m_MinuteData().last().minute, c.appended);
    }
}

// ---- Mapping and layout.

TEST_F(MinuteChart, PricesAndVolumesMapIntoTheirAreas)
{
    chart->showMinute(ChartFixture::points(10, 10.1f, 10.1f, 1000), ChartFixture::stock(10, 10.3f, 9.9f));
    // Fifteen rows share 600 - 40 - 17 = 543 pixels, 36.2 each. Prices span rows 5 to 15 (y = 198
    // to 560), and volumes span rows 0 to 5 (y = 17 to 198).
    EXPECT_NEAR(chart->perSecHeight(), 36.2f, 1e-4);
    EXPECT_NEAR(chart->getYFromValue(chart->m_dMaxPrice(), 1), 560, 1e-3);
    EXPECT_NEAR(chart->getYFromValue(chart->m_dMinPrice(), 1), 198, 1e-3);
    EXPECT_NEAR(chart->getYFromValue(0, 0), 17, 1e-3);
    EXPECT_NEAR(chart->getYFromValue(float(chart->m_dMaxVol()), 0), 198, 1e-3);

    // Nothing to divide by: row 5.
    chart->setM_dMinPrice(chart->m_dMaxPrice());
    chart->setM_dMaxVol(0);
    EXPECT_NEAR(chart->getYFromValue(10.2f, 1), 198, 1e-3);
    EXPECT_NEAR(chart->getYFromValue(500, 0), 198, 1e-3);
}

// At 1000 wide, the eight grid columns are 110 pixels each and the pitch spreads 240 minutes over
// 880 pixels. At 1200 × 700 a column is 135 pixels. The 60 × 280 detail box stays at the bottom
// left, and the crosshair covers the whole view with rows of (700 - 40 - 17) / 15.
TEST_F(MinuteChart, AFrameChangeLaysOutTheGridTheDetailBoxAndTheCrossHair)
{
    EXPECT_EQ(chart->perSecWidth(), 110);
    EXPECT_NEAR(chart->pitch(), 880.0f / 240, 1e-6);
    EXPECT_EQ(chart->detailComponent()->frame(), QRectF(0, 320, 60, 280));

    parent.resize(1200, 700);
    chart->setFrame(QRectF(0, 0, 1200, 700));
    EXPECT_EQ(chart->viewWidth(), 1200);
    EXPECT_EQ(chart->viewHeight(), 700);
    EXPECT_EQ(chart->perSecWidth(), 135);
    EXPECT_EQ(chart->detailComponent()->frame(), QRectF(0, 420, 60, 280));
    EXPECT_EQ(chart->zstCross()->geometry(), QRect(0, 0, 1200, 700));
    EXPECT_EQ(chart->zstCross()->viewWidth(), 1200);
    EXPECT_NEAR(chart->zstCross()->perRowHeight(), (700 - 40 - 17) / 15.0f, 1e-4);
}

TEST(TimeText, MinutesOfTheDayAreTwoDigitHourAndMinute)
{
    // The minute of the day becomes hour and minute, each in two digits: 570 is 09:30. The free
    // function and the chart's static function must agree on every case.
    const std::pair<int, const char*> cases[] = {{0, "00:00"},   {540, "09:00"}, {570, "09:30"},
                                                 {599, "09:59"}, {600, "10:00"}, {605, "10:05"},
                                                 {780, "13:00"}, {899, "14:59"}};
    for (const auto& [minute, text] : cases) {
        EXPECT_EQ(getTimeFromMinute(minute), QString::fromLatin1(text)) << minute;
        EXPECT_EQ(DataZstComponent::getTimeFromMinute(minute), QString::fromLatin1(text)) << minute;
    }
}

} // namespace
