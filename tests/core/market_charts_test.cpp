/*
 * Tests the readers for tick answers, one-day minute answers and pinyin search. Bodies are built
 * with markettest::Bytes and wrapped by answer(). The minute test changes the hub's current quote
 * through EGetDataTestSeam to show how volume and change are derived from it.
 */
#include "Classes/hq/PyxgResult.h"
#include "Classes/hub/EGetData.h"
#include "tests/core/hub_test_seam.h"
#include "tests/core/market_support.h"

using markettest::answer;
using markettest::Bytes;

namespace {

using markettest::tick;

TEST(MarketCharts, TickAnswersStopAtARecordWithoutMinute)
{
    Bytes b;
    // Header: a count of 5, an i16 of -2 that the Ex reader hands back as text, and a u32 that the
    // Ex reader returns.
    b.i16(5).i16(-2).u32(0xFFFFFFFF);
    for (int16_t m : {570, 571, 0, 573, 574})
        tick(b, m, 10, 1, 0);
    QList<state::TickInfo> ticks;
    EGetData::getTIckDaraAns(ticks, answer(b.data));
    // Reading stops at the third record because its minute is 0, so only 570 and 571 are kept, not
    // five records.
    EXPECT_EQ(ticks.size(), 2);
    QStringList texts;
    QList<state::TickInfo> more = ticks;
    // The Ex form returns the header's u32 (0xFFFFFFFF = 4294967295). It adds its own two records
    // to the two already in the list.
    EXPECT_EQ(EGetData::getTIckDaraAnsEx(more, texts, answer(b.data)), 4294967295u);
    EXPECT_EQ(more.size(), 4);  // appended
    EXPECT_EQ(texts, QStringList{QStringLiteral("-2")});
}

TEST(MarketCharts, MinutePointsAgainstTheBlockingQuote)
{
    EGetData hub(nullptr, nullptr);
    // Each call reads one point: date, count 1, minute 570, now 10.5, then 10 and the given
    // volume.
    auto points = [&](int32_t vol) {
        QList<state::Minute_Unit> list;
        uint32_t date = 0;
        hub.getHisMinuteDataAsn(date, list, answer(Bytes().u32(20250303).i16(1).i16(570).f32(10.5f).f32(10).i32(vol).data));
        EXPECT_EQ(date, 20250303u);
        return list.value(0);
    };
    EGetDataTestSeam::currHpAns(hub).zsflag = true;
    EGetDataTestSeam::currHpAns(hub).closeP = 10;
    // With zsflag set, volume is divided by 100 and truncated toward zero: 12345 gives 123 and
    // -12345 gives -123.
    EXPECT_EQ(points(12345).nowvol, 123);
    EXPECT_EQ(points(-12345).nowvol, -123);
    // The change against closeP 10 with now 10.5 is (10.5 - 10) / 10 × 100 = 5 percent.
    EXPECT_NEAR(points(1).zaf, 5.0f, 1e-4);
    EGetDataTestSeam::currHpAns(hub).zsflag = false;
    EXPECT_EQ(points(12345).nowvol, 12345);
    EGetDataTestSeam::currHpAns(hub).closeP = 0;
    // A closing price of 0 gives a change of 0 rather than a division by zero.
    EXPECT_EQ(points(1).zaf, 0.0f);

    // The day's points are appended and the date copied as it is.
    QList<state::Minute_Unit> list = {state::Minute_Unit{}};
    uint32_t date = 0;
    // Count 2 with 28 zero bytes makes two 14-byte records; the list's existing entry is kept.
    hub.getHisMinuteDataAsn(date, list, answer(Bytes().u32(0xFFFFFFFE).i16(2).zeros(28).data));
    EXPECT_EQ(list.size(), 3);
    EXPECT_EQ(date, 0xFFFFFFFEu);
}

TEST(MarketCharts, PinyinSearch)
{
    PyxgResult none;
    // A count of 0 reports failure and leaves the result with no count, no status and no stock
    // list.
    EXPECT_FALSE(EGetData::getPYXGAns(answer(Bytes().i16(0).data), none));
    EXPECT_EQ(none.NUM, 0);
    EXPECT_FALSE(none.RESULTSTAT);
    EXPECT_FALSE(none.STOCK);

    Bytes b;
    b.i16(2);
    // Each record is 1 + 6 + 8 + 4 = 19 bytes: a setcode byte, the code, the name bytes and the
    // spelling.
    b.i8(1).raw("600000").raw(QByteArray::fromHex("c6d6b7a2d2f8d0d0")).raw("PFYH");
    b.i8(-1).raw("000002").raw(QByteArray::fromHex("cdf2bfc641000000")).raw("WKA ");
    PyxgResult r;
    EXPECT_TRUE(EGetData::getPYXGAns(answer(b.data), r));
    EXPECT_EQ(r.RESULTSTAT, 1);
    EXPECT_EQ(r.NUM, 2);
    ASSERT_TRUE(r.STOCK);
    ASSERT_EQ(r.STOCK->size(), 2);
    EXPECT_EQ(r.STOCK->at(0).gpname, QStringLiteral("浦发银行"));
    EXPECT_EQ(r.STOCK->at(0).gpspell, QStringLiteral("PFYH"));
    // The setcode byte is read as signed, so 0xFF comes back as -1.
    EXPECT_EQ(r.STOCK->at(1).setcode, -1);
    EXPECT_EQ(r.STOCK->at(1).gpcode, QStringLiteral("000002"));
}

} // namespace
