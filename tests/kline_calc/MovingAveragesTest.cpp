/*
 * Checks calMA, which writes the 5-, 10- and 20-bar close averages onto each bar, and calVol,
 * which fills the volume averages in a ZbState's records. The tests cover the 1e-05 placeholder
 * before a price window fills, recomputing only the newest bar from a start index, volume averages
 * before their window fills, when the record vector is replaced or kept, and counts larger than
 * the bars held.
 */
#include "Classes/kline/calc/MovingAverages.h"
#include "KlineCalcTestSupport.h"

#include <gtest/gtest.h>

#include <numeric>

namespace klinecalc::test {
namespace {

// Closes run 1, 2, ..., count and volumes run 1000 · (i + 1), so each average is the middle of its
// window. For example, the 5-bar average at bar 4 is (1 + ... + 5) / 5 = 3.
std::vector<CalcBar> risingBars(int count)
{
    std::vector<float> closes(static_cast<std::size_t>(count));
    std::iota(closes.begin(), closes.end(), 1.0f);
    auto bars = barsFromCloses(closes);
    for (int i = 0; i < count; ++i)
        bars[i].volumn = 1000 * (i + 1);
    return bars;
}

TEST(MovingAverages, PriceAveragesFromTheirFirstFullWindow)
{
    auto bars = risingBars(20);
    calMA(bars, 20);
    EXPECT_EQ(bars[4].maFive, 3.0f);
    EXPECT_EQ(bars[9].maTen, 5.5f);
    EXPECT_EQ(bars[19].maTwn, 10.5f);
    for (int i = 0; i < 19; ++i) {
        SCOPED_TRACE(i);
        // Until its window is full, a price average holds 1e-05 rather than zero.
        if (i < 4) {
            EXPECT_EQ(bars[i].maFive, 1e-05f);
        }
        if (i < 9) {
            EXPECT_EQ(bars[i].maTen, 1e-05f);
        }
        EXPECT_EQ(bars[i].maTwn, 1e-05f);
    }
}

// With the averages of the bars before it computed, those of the newest bar
// alone are the bits of a run over every bar.
TEST(MovingAverages, TheNewestBarsAveragesAloneAreThoseOfARunOverEveryBar)
{
    const std::vector<float> closes = {10.01f, 10.07f, 9.93f,  10.2f, 10.33f, 10.1f,  9.87f, 9.9f,   10.05f, 10.4f,
                                       10.12f, 10.6f,  10.55f, 10.3f, 10.21f, 10.0f,  9.8f,  9.95f,  10.1f,  10.7f,
                                       10.66f, 10.5f,  10.45f, 10.9f, 11.1f,  11.03f, 10.8f, 10.77f, 10.6f,  10.9f};
    auto bars = barsFromCloses(closes);
    calMA(bars, 30);
    // Only the newest close changes after the first full run.
    bars.back().closep = 11.37f;
    auto whole = bars;
    calMA(whole, 30);
    // The third argument starts the recomputation at the last bar, which must match a full run on
    // the same bars.
    calMA(bars, 30, 29);
    for (size_t i = 0; i < bars.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bars[i].maFive, whole[i].maFive);
        EXPECT_EQ(bars[i].maTen, whole[i].maTen);
        EXPECT_EQ(bars[i].maTwn, whole[i].maTwn);
    }
    EXPECT_NE(bars.back().maFive, bars[28].maFive);
}

TEST(MovingAverages, VolumeAveragesTakeTheBarsOwnVolumeBeforeTheirWindow)
{
    auto four = risingBars(4);
    ZbState state;
    // The reference is taken before calVol fills the vector, and it still sees the records
    // afterwards.
    const std::vector<zb_Unit>& records = state.m_ZbData;
    calVol(four, 4, state);
    ASSERT_EQ(records.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(records[i].vol_Five, static_cast<float>(four[i].volumn));

    auto bars = risingBars(10);
    state.m_ZbData.clear();
    calVol(bars, 10, state);
    EXPECT_EQ(records[8].vol_Ten, 9000.0f);
    // Bar 8 still uses its own 9000. Bar 9 averages 1000 to 10000, giving 5500.
    EXPECT_EQ(records[9].vol_Ten, 5500.0f);
}

TEST(MovingAverages, RecordsAreReplacedOnlyWhenTooFew)
{
    auto bars = risingBars(560);
    zb_Unit old;
    old.zb_1 = 7;
    ZbState fewer;
    fewer.m_ZbData.assign(280, old);
    calVol(bars, 560, fewer);
    ASSERT_EQ(fewer.m_ZbData.size(), 560u);
    for (const zb_Unit& r : fewer.m_ZbData)
        EXPECT_EQ(r.zb_1, 0.0f);

    ZbState moreState;
    std::vector<zb_Unit>& more = moreState.m_ZbData;
    more.assign(600, old);
    more[599].vol_Five = 3;
    calVol(bars, 560, moreState);
    // A vector with more records keeps its size, and records past the counted bars are left as
    // they were.
    ASSERT_EQ(more.size(), 600u);
    EXPECT_EQ(more[0].zb_1, 7.0f);
    EXPECT_EQ(more[599].vol_Five, 3.0f);
    // Bar 559 averages the volumes 556000 to 560000.
    EXPECT_EQ(more[559].vol_Five, 558000.0f);

    std::vector<CalcBar> none;
    ZbState empty;
    calMA(none, 0);
    calVol(none, 0, empty);
    // Zero bars leave the records empty.
    EXPECT_TRUE(empty.m_ZbData.empty());
}

TEST(MovingAverages, ReadOnlyTheBarsHandedIn)
{
    // More bars counted than held: the averages cover the bars held.
    auto bars = risingBars(5);
    ZbState state;
    const std::vector<zb_Unit>& records = state.m_ZbData;
    calMA(bars, 50);
    calVol(bars, 50, state);
    EXPECT_EQ(bars[4].maFive, 3.0f);
    // The records are sized to the count of 50, but only the five held bars get values, so record
    // 5 stays 0.
    EXPECT_EQ(records.size(), 50u);
    EXPECT_EQ(records[4].vol_Five, 3000.0f);
    EXPECT_EQ(records[5].vol_Five, 0.0f);
}

} // namespace
} // namespace klinecalc::test
