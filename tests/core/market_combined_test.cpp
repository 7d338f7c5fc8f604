/*
 * Tests getCombDataAns. It reads a u32 flag, then, for each set bit in a fixed order, one section
 * into an optional of CombDataResult. The tests cover 0x01 quote, 0x02 minutes, 0x04 bars with
 * offset, 0x08 ticks, 0x20 finance and 0x40 capital changes; 0x10 consumes nothing. Most tests
 * place a second section after the first, so a wrong section size shows up as a misread of the
 * later section.
 */
#include "Classes/hq/CombDataResult.h"
#include "Classes/hub/EGetData.h"
#include "tests/core/market_support.h"
#include "tests/support/LogCapture.h"

#include <tuple>

using markettest::answer;
using markettest::Bytes;
using markettest::poke;
using markettest::quoteRecord;

namespace {

// The result is taken by value and returned, so a test can pass a preset result and see what the
// reader keeps from it.
CombDataResult read(const QByteArray& body, CombDataResult result = {})
{
    EGetData::getCombDataAns(answer(body), result);
    return result;
}

// Writes one 14-byte minute record, with the price repeated as the average.
Bytes& minute(Bytes& b, int16_t m, float now, int32_t vol) { return b.i16(m).f32(now).f32(now).i32(vol); }
using markettest::tick;

TEST(MarketCombined, FlagsAndAbsentSections)
{
    CombDataResult preset;
    preset.ZST = QList<state::Minute_Unit>{state::Minute_Unit{}};
    // A flag of 0 reads as a success with no sections. A section the flag does not name is left as
    // the caller passed it, not cleared.
    const CombDataResult none = read(Bytes().u32(0).data, preset);
    EXPECT_EQ(none.RESULTSTAT, 1);
    EXPECT_EQ(none.FLAG, 0);
    EXPECT_FALSE(none.GGHQ || none.FXT || none.FXTOFFSET || none.TICK || none.CWSJ || none.GBBQ);
    ASSERT_TRUE(none.ZST);
    EXPECT_EQ(none.ZST->size(), 1);  // left as passed

    // An answer built directly, with only resultData set, gives RESULTSTAT 0 and no sections,
    // whether it holds 16 zero bytes or nothing.
    for (const QByteArray& bytes : {QByteArray(16, '\0'), QByteArray()}) {
        state::HqResultData failed;
        failed.resultData = bytes;
        CombDataResult result;
        EGetData::getCombDataAns(failed, result);
        EXPECT_EQ(result.RESULTSTAT, 0);
        EXPECT_EQ(result.FLAG, 0);
        EXPECT_FALSE(result.GGHQ || result.ZST || result.TICK);
    }

    Bytes b;
    // 0x8000000B sets bits 0x1, 0x2 and 0x8 plus the top bit. The quote section is 8 zero bytes
    // followed by the record; the tick count is followed by 6 bytes.
    b.u32(0x8000000B).zeros(8).raw(quoteRecord(1, "600000"));
    minute(b.i16(1), 570, 10, 100);
    tick(b.i16(1).zeros(6), 570, 10, 5, 0);
    const CombDataResult all = read(b.data);
    // The flag is kept signed: 0x8000000B as int32 is -2³¹ + 11 = -2147483637. The top bit does
    // not stop the sections from being read.
    EXPECT_EQ(all.FLAG, -2147483637);
    ASSERT_TRUE(all.GGHQ && all.ZST && all.TICK);
    EXPECT_EQ(all.GGHQ->gpcode, QStringLiteral("600000"));
    EXPECT_EQ(all.ZST->size(), 1);
    EXPECT_EQ(all.TICK->size(), 1);
    EXPECT_FALSE(all.FXT);
}

TEST(MarketCombined, MinutesAndTicksReadAsTheChartsReadThem)
{
    Bytes minutes, ticks;
    // The second minute is negative and has a different average, so a reader that copied now into
    // average, or read minute as unsigned, would differ.
    minutes.i16(570).f32(10.25f).f32(10.125f).i32(123456).i16(-3).f32(-1.5f).f32(7.75f).i32(-7);
    tick(tick(ticks, 570, 10.25f, 99, 1), 571, 9.5f, -4, 2);

    EGetData hub(nullptr, nullptr);
    hub.getMinuteDataAsn(answer(Bytes().i16(2).raw(minutes.data).data));
    QList<state::TickInfo> chartTicks;
    EGetData::getTIckDaraAns(chartTicks, answer(Bytes().i16(2).zeros(6).raw(ticks.data).data));
    // 0x0A = 0x02 | 0x08: the same minute and tick bytes as the separate reads, placed one after
    // the other.
    const CombDataResult combined = read(Bytes().u32(0x0A).i16(2).raw(minutes.data).i16(2).zeros(6).raw(ticks.data).data);

    ASSERT_TRUE(combined.ZST && combined.TICK);
    ASSERT_EQ(hub.minute_data().size(), 2);
    ASSERT_EQ(combined.ZST->size(), 2);
    for (int i = 0; i < 2; ++i) {
        const state::Minute_Unit& a = hub.minute_data().at(i);
        const state::Minute_Unit& b = combined.ZST->at(i);
        EXPECT_EQ(a.minute, b.minute);
        EXPECT_EQ(a.now, b.now);
        EXPECT_EQ(a.average, b.average);
        EXPECT_EQ(a.nowvol, b.nowvol);
    }
    EXPECT_EQ(combined.ZST->at(1).minute, -3);
    EXPECT_EQ(combined.ZST->at(1).average, 7.75f);
    ASSERT_EQ(chartTicks.size(), 2);
    ASSERT_EQ(combined.TICK->size(), 2);
    for (int i = 0; i < 2; ++i) {
        const state::TickInfo& a = chartTicks.at(i);
        const state::TickInfo& b = combined.TICK->at(i);
        EXPECT_EQ(std::tie(a.minute, a.nowPrice, a.nowVol, a.inOutFlag), std::tie(b.minute, b.nowPrice, b.nowVol, b.inOutFlag));
    }
    EXPECT_EQ(combined.TICK->at(1).nowVol, -4);
    EXPECT_EQ(combined.TICK->at(1).inOutFlag, 2);
}

TEST(MarketCombined, SectionsFollowEachOther)
{
    // Minutes then ticks: the tick count directly after the last minute.
    Bytes b;
    // Minutes at 14 bytes each, then the tick count, 6 bytes, and 12-byte ticks. The second tick's
    // fields would come out wrong if the minute section size were off.
    b.u32(0x0A);
    minute(minute(b.i16(2), 570, 10, 1), 571, 10.1f, 2);
    tick(tick(b.i16(2).zeros(6), 570, 10, 3, 0), 571, 10.2f, 4, 1);
    CombDataResult r = read(b.data);
    ASSERT_TRUE(r.ZST && r.TICK);
    ASSERT_EQ(r.TICK->size(), 2);
    EXPECT_EQ(r.TICK->at(1).nowVol, 4);
    EXPECT_EQ(r.TICK->at(1).inOutFlag, 1);
    EXPECT_EQ(r.ZST->at(1).minute, 571);

    // Bit 0x10 takes nothing.
    QByteArray withBit = b.data;
    // Only the low byte changes: 0x0A becomes 0x1A. The tick count is still found in the same
    // place.
    withBit[0] = char(0x1A);
    EXPECT_EQ(read(withBit).TICK->size(), 2);

    // The quote section is 165 bytes with its record at +8.
    Bytes q;
    QByteArray record = quoteRecord(1, "600000");
    poke(record, 32, 10.5f);
    // 0x03 is quote then minutes. The minute count follows the 165-byte quote section, and the f32
    // poked at record offset 32 becomes nowP.
    q.u32(0x03).zeros(8).raw(record);
    minute(q.i16(1), 600, 10.5f, 9);
    r = read(q.data);
    ASSERT_TRUE(r.GGHQ && r.ZST);
    EXPECT_EQ(r.GGHQ->nowP, 10.5f);
    ASSERT_EQ(r.ZST->size(), 1);
    EXPECT_EQ(r.ZST->at(0).minute, 600);
}

TEST(MarketCombined, EmptyBarsAndMinutesStepOverTheirCounts)
{
    for (int16_t count : {int16_t(0), int16_t(-1)}) {
        Bytes b;
        // 0x0C is bars then ticks. An empty bar count (0 or negative) is followed directly by the
        // tick count, with no offset field after it.
        b.u32(0x0C).i16(count);
        tick(tick(b.i16(2).zeros(6), 570, 10, 1, 0), 571, 10, 2, 1);
        const CombDataResult r = read(b.data);
        EXPECT_FALSE(r.FXT);
        EXPECT_FALSE(r.FXTOFFSET);
        ASSERT_TRUE(r.TICK);
        EXPECT_EQ(r.TICK->size(), 2) << count;
    }
    // The bytes of the check itself.
    Bytes exact;
    // Flag 0x0C, bar count 0 and tick count 2 as literal bytes, followed by the 6 bytes that come
    // after the tick count.
    exact.raw(QByteArray::fromHex("0c00000000000200")).zeros(6);
    tick(tick(exact, 570, 10, 1, 0), 571, 11, 2, 1);
    EXPECT_EQ(read(exact.data).TICK->size(), 2);

    Bytes m;
    // A minute count of 0 gives a present but empty minute list, and the tick section is still
    // read.
    m.u32(0x0A).i16(0);
    tick(m.i16(1).zeros(6), 570, 10, 1, 0);
    const CombDataResult r = read(m.data);
    ASSERT_TRUE(r.ZST && r.TICK);
    EXPECT_TRUE(r.ZST->isEmpty());
    EXPECT_EQ(r.TICK->size(), 1);
}

TEST(MarketCombined, BarsWithTheirOffset)
{
    Bytes b;
    // A non-empty bar count is followed by an i16 offset (720 here) and then 32-byte records of
    // eight 4-byte fields.
    b.u32(0x04).i16(2).i16(720);
    for (int i = 0; i < 2; ++i)
        b.i32(20250301 + i).i32(0).f32(1).f32(2).f32(0.5f).f32(1.5f).f32(1000).i32(10 + i);
    const CombDataResult r = read(b.data);
    ASSERT_TRUE(r.FXT && r.FXTOFFSET);
    EXPECT_EQ(*r.FXTOFFSET, 720);
    ASSERT_EQ(r.FXT->size(), 2);
    EXPECT_EQ(r.FXT->at(1).date, 20250302);
    EXPECT_EQ(r.FXT->at(1).volumn, 11);
    EXPECT_EQ(r.FXT->at(1).closep, 1.5f);
}

TEST(MarketCombined, LowTickPricesAreSkippedButTakeTheirBytes)
{
    Bytes b;
    b.u32(0x08);
    // The 0.01 tick is dropped but its 12 bytes are still consumed, so the next tick (571, 10.25)
    // is read whole.
    tick(tick(b.i16(2).zeros(6), 570, 0.01f, 1, 0), 571, 10.25f, 7, 1);
    const CombDataResult r = read(b.data);
    ASSERT_EQ(r.TICK->size(), 1);
    EXPECT_EQ(r.TICK->at(0).minute, 571);
    EXPECT_EQ(r.TICK->at(0).nowPrice, 10.25f);
}

TEST(MarketCombined, FinanceAmountsInThousands)
{
    // A 170-byte finance section. Only the poked slots are non-zero.
    QByteArray section(170, '\0');
    poke(section, 78, 1.5f);
    poke(section, 50, 1.5f);
    poke(section, 162, 1.5f);
    poke(section, 166, 2.0f);
    CombDataResult r = read(Bytes().u32(0x20).raw(section).data);
    ASSERT_TRUE(r.CWSJ);
    // Offset 78 is scaled by 1000 (1.5 gives 1500). Offsets 50, 162 and 166 are copied as they
    // are.
    EXPECT_EQ(r.CWSJ->J_zzc, 1500.0f);
    EXPECT_EQ(r.CWSJ->J_zgb, 1.5f);
    EXPECT_EQ(r.CWSJ->J_tzmgjz, 1.5f);
    EXPECT_EQ(r.CWSJ->J_HalfYearFlag, 2.0f);

    // Every f32 slot 1.5: exactly the 21 scaled fields give 1500.
    QByteArray all(170, '\0');
    // Slots 0–20 and 26–34 plus every 4 bytes from 50 to 166 make 9 + 30 = 39 floats, one for each
    // field listed below; bytes 24–25 and 38–49 stay zero.
    for (int at : {0, 4, 8, 12, 16, 20, 26, 30, 34})
        poke(all, at, 1.5f);
    for (int at = 50; at <= 166; at += 4)
        poke(all, at, 1.5f);
    r = read(Bytes().u32(0x20).raw(all).data);
    const state::FinanceData& f = *r.CWSJ;
    const float floats[] = {f.ActiveCapital, f.cdp, f.nh, f.nl, f.ah, f.al, f.tbp, f.stoplost, f.leave, f.J_zgb,
                            f.J_zjhhy, f.J_oldjly, f.J_oldzysy, f.J_bg, f.J_hg, f.J_mgsy2, f.J_zzc, f.J_ldzc,
                            f.J_gdzc, f.J_wxzc, f.J_cqtz, f.J_ldfz, f.J_cqfz, f.J_zbgjj, f.J_jzc, f.J_zysy,
                            f.J_zyly, f.J_qtly, f.J_yyly, f.J_tzsy, f.J_btsy, f.J_yywsz, f.J_snsytz, f.J_lyze,
                            f.J_shly, f.J_jly, f.J_wfply, f.J_tzmgjz, f.J_HalfYearFlag};
    // 21 + 18 = 39, so every listed field is accounted for as either scaled or copied.
    EXPECT_EQ(std::count(std::begin(floats), std::end(floats), 1500.0f), 21);
    EXPECT_EQ(std::count(std::begin(floats), std::end(floats), 1.5f), 18);
}

TEST(MarketCombined, CapitalChangesAndTheirLogLine)
{
    Bytes b;
    // Bit 0x40 with count 2. Each capital change is 4 + 1 + 16 = 21 bytes.
    b.u32(0x40).i16(2);
    b.i32(20240101).i8(1).f32(1).f32(2).f32(3).f32(4);
    b.i32(20240601).i8(2).f32(5).f32(6).f32(7).f32(8);
    // The second record's date starts at 4 + 2 + 21 = 27, after the flag, the count and the first
    // record.
    EXPECT_EQ(b.data.mid(4 + 23, 4), Bytes().i32(20240601).data);

    // Debug output for the qelmar.hq category is switched on only while log is alive, so the
    // reader's count line can be captured.
    testkit::LogCapture log(QStringLiteral("qelmar.hq.debug=true"));
    const CombDataResult r = read(b.data);
    const QStringList debugLines = log.texts(QStringLiteral("qelmar.hq"), QtDebugMsg);

    ASSERT_TRUE(r.GBBQ);
    ASSERT_EQ(r.GBBQ->size(), 2);
    EXPECT_EQ(r.GBBQ->at(1).theDate, 20240601);
    EXPECT_EQ(r.GBBQ->at(1).theType, 2);
    EXPECT_EQ(r.GBBQ->at(1).B04, 8.0f);
    // On failure the captured lines are joined with '|' so they show in the message.
    EXPECT_TRUE(debugLines.contains(QStringLiteral("the num is 2"))) << debugLines.join('|').toStdString();
}

} // namespace
