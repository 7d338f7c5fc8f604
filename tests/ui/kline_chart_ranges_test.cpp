// The K-line chart's value ranges over the visible window, in single
// precision, and the mapping of prices, volumes and indicator values.
#include "tests/ui/kline_chart_support.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using uitest::KLineFixture;

struct KLineRanges : KLineFixture, ::testing::Test {
    // n flat bars near 10.00 without averages; the window is set by hand.
    void holdBars(QList<state::Analyse_Unit> bars, int left, int drawn)
    {
        // m_ReadNum follows the bars held, and the window is set directly so calIt reads exactly
        // bars left to left + drawn - 1.
        chart->setM_AnalyseData(bars);
        chart->setM_ReadNum(int32_t(bars.size()));
        chart->setM_LeftNum(left);
        chart->setM_DrawNum(drawn);
    }
    static QList<state::Analyse_Unit> flatBars(int n)
    {
        QList<state::Analyse_Unit> bars;
        // Each bar opens and closes at 10.00 with high 10.10 and low 9.90, so any bar a test
        // changes sets the extremes.
        for (int i = 0; i < n; ++i)
            bars.append(uitest::bar(20240101 + i, 0, 10.0f, 10.10f, 9.90f, 10.0f, 1000, 100));
        return bars;
    }
};

TEST_F(KLineRanges, TheVolumeTopAndUnitFollowTheLargestVolumeInSinglePrecision)
{
    struct Case {
        int32_t largest;
        int32_t maxVol;
        float unit;
    };
    // Oracle: the float32 product of float32(largest) and float32(1.01) (Python struct), truncated.
    const Case cases[] = {
        {990099, 1000000, 10000},  // double arithmetic would give 999,999
        {990098, 999999, 1000},
        {9901, 10000, 100},
        {991, 1000, 1},
        {990, 999, 1},
        {2130000000, 2147483647, 10000},  // saturated
    };
    // maxVol is float32(largest) × float32(1.01), truncated. 990,099 rounds to 1,000,000 in single
    // precision and so gets unit 10000, while 990,098 stays at 999,999 with unit 1000.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.largest);
        QList<state::Analyse_Unit> bars = flatBars(30);
        // Bar 12 lies inside the window, bars 5 to 24.
        bars[12].volumn = c.largest;
        holdBars(bars, 5, 20);
        chart->setFVolUnit(10000);  // a unit left from another security
        chart->calIt();
        EXPECT_EQ(chart->m_MaxVol(), c.maxVol);
        EXPECT_EQ(chart->fVolUnit(), c.unit);
    }
}

TEST_F(KLineRanges, PriceRangesAreTheExtremesTimesTheSinglePrecisionFactors)
{
    QList<state::Analyse_Unit> bars = flatBars(25);
    bars[7].lowp = 9.37f;
    bars[11].highp = 10.83f;
    holdBars(bars, 0, 25);
    chart->calMA();
    chart->calIt();
    // The 1e-05 averages of the first bars do not pull the bottom down.
    EXPECT_EQ(chart->m_MinPrice(), 9.37f * 0.98f);
    EXPECT_EQ(chart->m_MaxPrice(), 10.83f * 1.02f);
    EXPECT_EQ(chart->m_MinIndex(), 7);
    EXPECT_EQ(chart->m_MaxIndex(), 11);
    const float range = chart->m_MaxPrice() - chart->m_MinPrice();
    const float u = chart->m_fPerUnitHeight();
    // The price scale fits the range into 6 unit heights, and the indicator pane's price scale
    // fits it into 2.
    EXPECT_EQ(chart->m_PricePerUnit(), 6 * u / range);
    EXPECT_EQ(chart->m_PricePerUnitZB(), 2 * u / range);
}

TEST_F(KLineRanges, AveragesWidenTheRangeFromTheBarThatHasTheirHistory)
{
    QList<state::Analyse_Unit> bars = flatBars(40);
    bars[5].closep = 40.0f;  // a close spike: the 20-bar average of bars 20-24 carries it
    holdBars(bars, 20, 20);
    chart->calMA();
    chart->calIt();
    float top = 0;
    for (int i = 20; i <= 24; ++i)
        top = std::max(top, chart->m_AnalyseData().at(i).maTwn);
    EXPECT_GT(top, 10.10f);
    EXPECT_EQ(chart->m_MaxPrice(), top * 1.02f);
    EXPECT_EQ(chart->m_MaxIndex(), 20);  // the highs alone stay at the first bar
}

TEST_F(KLineRanges, EqualExtremesKeepTheFirstBarAndOneBarGivesItsOwnRange)
{
    QList<state::Analyse_Unit> bars = flatBars(10);
    bars[3] = uitest::bar(20240104, 0, 10, 11.5f, 8.5f, 10);
    bars[6] = uitest::bar(20240107, 0, 10, 11.5f, 8.5f, 10);
    holdBars(bars, 1, 9);
    chart->calIt();
    // Bars 3 and 6 tie on both extremes, and the first in the window, bar 3, is kept for both.
    EXPECT_EQ(chart->m_MaxIndex(), 3);
    EXPECT_EQ(chart->m_MinIndex(), 3);

    // A one-bar window at bar 3 takes that bar's own high and low.
    holdBars(bars, 3, 1);
    chart->calIt();
    EXPECT_EQ(chart->m_MaxPrice(), 11.5f * 1.02f);
    EXPECT_EQ(chart->m_MinPrice(), 8.5f * 0.98f);
}

TEST_F(KLineRanges, AWindowThatNamesNoHeldBarChangesNoRange)
{
    struct Case {
        const char* name;
        int held, left;
    };
    // The cases are a start of -1, a start equal to the held count, and no bars at all.
    const Case cases[] = {{"start -1", 280, -1}, {"start past the bars", 280, 280}, {"no bars", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        holdBars(flatBars(c.held), c.left, 50);
        // These values come from no calculation, so any change made by calIt would show.
        chart->setM_MaxPrice(3);
        chart->setM_MinPrice(2);
        chart->setM_MaxVol(77);
        chart->setM_PricePerUnit(5);
        chart->setFVolUnit(100);
        chart->calIt();
        EXPECT_EQ(chart->m_MaxPrice(), 3.0f);
        EXPECT_EQ(chart->m_MinPrice(), 2.0f);
        EXPECT_EQ(chart->m_MaxVol(), 77);
        EXPECT_EQ(chart->m_PricePerUnit(), 5.0f);
        EXPECT_EQ(chart->fVolUnit(), 100.0f);
    }
}

TEST_F(KLineRanges, AZeroPriceRangeGivesZeroScalesNotInfinity)
{
    QList<state::Analyse_Unit> bars;
    for (int i = 0; i < 5; ++i)
        bars.append(uitest::bar(20240101 + i, 0, 0, 0, 0, 0));
    holdBars(bars, 0, 5);
    chart->calIt();
    EXPECT_EQ(chart->m_PricePerUnit(), 0.0f);
    EXPECT_EQ(chart->m_PricePerUnitZB(), 0.0f);
    // With both scales 0, price 0 maps to 577, the y the top price takes in the test below.
    EXPECT_EQ(chart->getYPos(0, 1), 577.0f);
}

TEST_F(KLineRanges, AWindowReachingPastTheBarsReadsOnlyTheHeldOnes)
{
    QList<state::Analyse_Unit> bars = flatBars(280);
    bars[265].highp = 50;  // outside the window
    bars[275].highp = 12;
    holdBars(bars, 270, 50);
    chart->calIt();
    EXPECT_EQ(chart->m_MaxPrice(), 12.0f * 1.02f);
    EXPECT_EQ(chart->m_MaxIndex(), 275);
}

TEST_F(KLineRanges, ValuesMapToThePanes)
{
    QList<state::Analyse_Unit> bars = flatBars(30);
    bars[10].volumn = 5000;
    holdBars(bars, 0, 30);
    chart->calIt();
    // y grows upward: the top price maps to 577 and the bottom price to 265. The top volume maps
    // to 104, and with maxVol 0 every volume maps there too.
    EXPECT_NEAR(chart->getYPos(chart->m_MaxPrice(), 1), 577, 1e-3);
    EXPECT_NEAR(chart->getYPos(chart->m_MinPrice(), 1), 265, 1e-3);
    EXPECT_NEAR(chart->getYPos(float(chart->m_MaxVol()), 0), 104, 1e-3);
    chart->setM_MaxVol(0);
    EXPECT_NEAR(chart->getYPos(1234, 0), 104, 1e-3);

    struct Case {
        const char* name;
        float maxZb, minZb;
        float value;
        int mode;
        float y;
    };
    const float R = 8;
    // In mode 2 with range 1..5 the bottom maps to 0. In mode 1 with range ±4, the values -4, 0
    // and 4 map to 0, 52 and 104. Mode 3 gives 0.
    const Case cases[] = {
        {"scaled, flat range", 3, 3, 3, 2, -104},
        {"scaled, bottom", 5, 1, 1, 2, 0},
        {"scaled, top", 5, 1, 5, 2, -104},
        {"zero-centred, zero", R / 2, -R / 2, 0, 1, 52},
        {"zero-centred, top", R / 2, -R / 2, R / 2, 1, 104},
        {"zero-centred, bottom", R / 2, -R / 2, -R / 2, 1, 0},
        {"zero-centred, flat, positive", 0, 0, 1, 1, 156},
        {"zero-centred, flat, zero", 0, 0, 0, 1, -52},
        {"zero-centred, flat, negative", 0, 0, -1, 1, -52},
        {"other mode", 5, 1, 3, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart->setM_MaxZb(c.maxZb);
        chart->setM_MinZb(c.minZb);
        EXPECT_NEAR(chart->getZBYPos(c.value, c.mode), c.y, 1e-3);
    }
}

} // namespace
