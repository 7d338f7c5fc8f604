// K-line bars of the market simulator: paging, periods, aggregates and
// price adjustment.
#include "hq_test_support.h"

#include <cmath>

using namespace hqtest;

namespace {

// One decoded bar section; offset stays -1 when the count is zero, because no offset field is sent
// then.
struct Page {
    int count = 0;
    int offset = -1;
    QList<sim::HqBar> bars;
    int after = 0;  // bytes after the section
};

// Reads the bar count at byte 4; a nonzero count is followed by a 2-byte offset, so bars start at
// byte 8, otherwise at byte 6. Each bar takes 32 bytes, so 280 bars end at byte 8 + 280 * 32 =
// 8968.
Page barsOf(const QByteArray& body)
{
    const sim::HqReader r(body);
    Page p;
    p.count = r.i16(4);
    int at = 6;
    if (p.count > 0) {
        p.offset = r.i16(6);
        at = 8;
    }
    for (int i = 0; i < p.count; ++i, at += 32)
        p.bars.append({r.i32(at), r.i32(at + 4), r.get<float>(at + 8), r.get<float>(at + 12), r.get<float>(at + 16),
                       r.get<float>(at + 20), r.get<float>(at + 24), r.i32(at + 28)});
    // Lets a test check that nothing trails the bars, or measure what does.
    p.after = int(body.size()) - at;
    return p;
}

class HqKlineTest : public HqServerTest {
protected:
    // Asks over the wire for count bars of one period, skipping the newest skip bars; adjust
    // selects the price adjustment, 0 giving raw prices.
    Page page(int market, const QByteArray& code, int period, int skip, int count, int adjust = 0)
    {
        return barsOf(ask(req::combined(market, code, 0x04, period, skip, count, 0xFFFF, 0, uint32_t(adjust))));
    }
    // Counts the bars the market model holds up to server time, read directly rather than over the
    // wire, as the reference for paging.
    int held(int market, const QByteArray& code, int period)
    {
        return int(server->market().bars(security(market, code), period, 0, server->serverTime()).size());
    }
};

// Amount is not compared.
bool sameBar(const sim::HqBar& a, const sim::HqBar& b)
{
    return a.date == b.date && a.time == b.time && a.open == b.open && a.high == b.high && a.low == b.low && a.close == b.close
           && a.volume == b.volume;
}

} // namespace

TEST_F(HqKlineTest, DailyPagesWalkBackToOffsetZero)
{
    // The held count must exceed two full pages so the walk below takes at least three steps.
    const int h = held(1, "600000", 4);
    ASSERT_GT(h, 560);
    int skip = 0;
    // Pages run from newest to oldest, and the offset is the index of a page's first bar counted
    // from the oldest held bar. With h = 600, skip 0 gives offset 320, skip 280 gives 40, and skip
    // 560 leaves 40 bars at offset 0.
    for (;; skip += 280) {
        const Page p = page(1, "600000", 4, skip, 280);
        if (h - skip > 280) {
            EXPECT_EQ(p.count, 280);
            EXPECT_EQ(p.offset, h - skip - 280);
            continue;
        }
        // When h is a multiple of 280 the last page is full.
        EXPECT_EQ(p.count, h % 280 == 0 ? 280 : h % 280);
        EXPECT_EQ(p.offset, 0);
        break;
    }
    // Skipping every held bar gives a zero count and a body that ends right after it, with no
    // offset field.
    const Page none = page(1, "600000", 4, h, 280);
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(none.after, 0);
    const QByteArray withTicks = ask(req::combined(1, "600000", 0x0C, 4, h, 280, 0xFFFF, 5));
    const sim::HqReader r(withTicks);
    EXPECT_EQ(r.i16(4), 0);
    EXPECT_EQ(r.i16(6), 5);  // the tick count follows the zero bar count at once
    // Four head bytes, the 2-byte zero bar count, eight bytes that begin with the tick count, and
    // five 12-byte ticks.
    EXPECT_EQ(withTicks.size(), 4 + 2 + 8 + 5 * 12);
}

TEST_F(HqKlineTest, TwoPagesEqualOneAndDatesRiseOnWeekdays)
{
    const Page newer = page(1, "600000", 4, 0, 280);
    const Page older = page(1, "600000", 4, 280, 280);
    // Skip counts from the newest bar, so the older page comes first when the two are joined.
    const Page both = page(1, "600000", 4, 0, 560);
    ASSERT_EQ(both.count, 560);
    EXPECT_EQ(both.offset, older.offset);
    const QList<sim::HqBar> joined = older.bars + newer.bars;
    for (int i = 0; i < 560; ++i) {
        EXPECT_TRUE(sameBar(joined[i], both.bars[i])) << i;
    }
    for (int i = 0; i < 560; ++i) {
        // Dates are packed as year * 10000 + month * 100 + day.
        const QDate d(both.bars[i].date / 10000, both.bars[i].date / 100 % 100, both.bars[i].date % 100);
        // Daily bars fall only on weekdays, carry time 0 and rise strictly.
        EXPECT_LE(d.dayOfWeek(), 5);
        EXPECT_EQ(both.bars[i].time, 0);
        if (i > 0) {
            EXPECT_GT(both.bars[i].date, both.bars[i - 1].date);
        }
    }
}

TEST_F(HqKlineTest, IntradayBarTimesEndTheirMinutes)
{
    // After the close the whole day's five-minute bars are held.
    at(QTime(15, 30));
    const Page five = page(1, "600000", 0, 0, 48);
    ASSERT_EQ(five.count, 48);
    // Times count minutes since midnight and mark the end of each bar: 575 to 690 (9:35 to 11:30)
    // for the 24 morning bars, 785 to 900 (13:05 to 15:00) for the 24 afternoon bars.
    QList<int> times;
    for (int m = 575; m <= 690; m += 5)
        times.append(m);
    for (int m = 785; m <= 900; m += 5)
        times.append(m);
    QList<int> got;
    for (const auto& b : five.bars) {
        got.append(b.time);
        EXPECT_EQ(b.date, 20240315);
    }
    EXPECT_EQ(got, times);
    const Page hour = page(1, "600000", 3, 0, 4);
    QList<int> hours;
    for (const auto& b : hour.bars)
        hours.append(b.time);
    // Hour bars end at 10:30, 11:30, 14:00 and 15:00.
    EXPECT_EQ(hours, (QList<int>{630, 690, 840, 900}));

    at(QTime(10, 2, 30));
    const Page now = page(1, "600000", 0, 0, 1);
    ASSERT_EQ(now.count, 1);
    // The bar still forming at 10:02:30 is stamped with its end, 10:05, which is minute 605.
    EXPECT_EQ(now.bars[0].time, 605);
    EXPECT_EQ(now.bars[0].date, 20240315);
    // Forty-eight bars for each of 149 earlier days plus today's seven, ending at minutes 575
    // through 605.
    EXPECT_EQ(held(1, "600000", 0), 149 * 48 + 7);
}

TEST_F(HqKlineTest, WeekAndMonthBarsAggregateTheirDays)
{
    for (int period : {5, 6}) {
        const auto days = server->market().bars(security(1, "600000"), 4, 0, server->serverTime());
        const auto groups = server->market().bars(security(1, "600000"), period, 0, server->serverTime());
        // d walks the daily bars once across all groups; each group takes the days up to and
        // including its own date.
        int d = 0;
        for (const sim::HqBar& g : groups) {
            // low starts far above any price and high at zero, so the first day sets both.
            double high = 0, low = 1e9, amount = 0;
            int64_t volume = 0;
            const double open = days[d].open;
            double close = 0;
            int last = 0;
            for (; d < days.size() && days[d].date <= g.date; ++d) {
                high = std::max(high, days[d].high);
                low = std::min(low, days[d].low);
                amount += days[d].amount;
                volume += days[d].volume;
                close = days[d].close;
                last = days[d].date;
            }
            EXPECT_EQ(g.date, last);
            EXPECT_EQ(g.open, open);
            EXPECT_EQ(g.high, high);
            EXPECT_EQ(g.low, low);
            EXPECT_EQ(g.close, close);
            EXPECT_EQ(g.volume, volume);
            // Amount is summed in floating point, so only a relative tolerance is checked.
            EXPECT_NEAR(g.amount, amount, 1e-6 * amount);
        }
        // Every daily bar must fall into some group.
        EXPECT_EQ(d, days.size());
    }
}

TEST_F(HqKlineTest, PriceAdjustmentScalesAroundACapitalChange)
{
    // A stock with one capital change some 200 to 2000 trading days back.
    const sim::Security* chosen = nullptr;
    sim::HqCapitalChange change;
    int weekdaysAfter = 0;
    const QDateTime now = server->serverTime();
    // Markets are searched 1 then 0, and the chosen check keeps the first match.
    for (int market : {1, 0}) {
        for (const sim::Security& s : server->market().codeList(market)) {
            if (chosen || s.kind != sim::SecurityKind::Stock)
                continue;
            const auto changes = server->market().capitalChanges(s, now);
            if (changes.size() != 1)
                continue;
            const QDate date(changes[0].date / 10000, changes[0].date / 100 % 100, changes[0].date % 100);
            int k = 0;
            // k counts weekdays strictly after the change date, up to and including the server
            // date.
            for (QDate d = date.addDays(1); d <= now.date(); d = d.addDays(1))
                k += d.dayOfWeek() <= 5;
            if (k >= 200 && k <= 2000) {
                chosen = &s;
                change = changes[0];
                weekdaysAfter = k;
            }
        }
    }
    ASSERT_NE(chosen, nullptr);
    const int market = chosen->market;
    const QByteArray code = chosen->code;
    const int h = held(market, code, 4);
    // With one bar per weekday, as the daily test checks, the change day sits weekdaysAfter bars
    // before the newest, whose index is h - 1.
    const int changeAt = h - 1 - weekdaysAfter;
    // Places the change day at position 140 of the page: the page covers indices h - skip - 280
    // through h - skip - 1, which is changeAt - 140 through changeAt + 139. The 200-day lower
    // bound keeps skip at 61 or more.
    const int skip = weekdaysAfter + 1 - 140;
    const Page raw = page(market, code, 4, skip, 280, 0);
    const Page forward = page(market, code, 4, skip, 280, 1);
    const Page backward = page(market, code, 4, skip, 280, 2);
    // at should come out as 140; the asserts guard the index into the bars.
    const int at = changeAt - raw.offset;
    ASSERT_GT(at, 0);
    ASSERT_LT(at, 280);
    ASSERT_EQ(raw.bars[at].date, change.date);

    const double p = raw.bars[at - 1].close;
    // Factor derived from the close before the change day and the change's fields, checked against
    // the factor the market reports.
    const double f = ((p - change.b01 / 10.0) + double(change.b02) * change.b04 / 10.0) / (p * (1.0 + change.b03 / 10.0 + change.b04 / 10.0));
    EXPECT_NEAR(change.factor, f, 1e-4);
    // Raw bars keep the jump: the change day opens near f x the last close.
    EXPECT_NEAR(raw.bars[at].open / p, f, 0.03);

    // Adjustment 1 scales bars before the change day by f and leaves the change day and later
    // unchanged; adjustment 2 leaves earlier bars and scales the change day and later by 1 / f.
    for (int i = 0; i < at; ++i) {
        EXPECT_NEAR(forward.bars[i].close / raw.bars[i].close, f, 1e-5);
    }
    for (int i = at; i < 280; ++i) {
        EXPECT_EQ(forward.bars[i].close, raw.bars[i].close);
        EXPECT_NEAR(backward.bars[i].close / raw.bars[i].close, 1.0 / f, 1e-5);
    }
    for (int i = 0; i < at; ++i) {
        EXPECT_EQ(backward.bars[i].close, raw.bars[i].close);
    }
    // So the newest bar is untouched under adjustment 1 and the oldest under adjustment 2.
    EXPECT_TRUE(sameBar(page(market, code, 4, 0, 1, 1).bars[0], page(market, code, 4, 0, 1, 0).bars[0]));
    EXPECT_TRUE(sameBar(page(market, code, 4, h - 1, 1, 2).bars[0], page(market, code, 4, h - 1, 1, 0).bars[0]));
}

TEST_F(HqKlineTest, NewListingAndShortHistory)
{
    // At 9:20 the new listing has no daily bar; at 10:00 it has one on the server day.
    at(QTime(9, 20));
    EXPECT_EQ(page(0, sim::HqMarket::kNewListingCode, 4, 0, 280).count, 0);
    at(QTime(10, 0));
    const Page listed = page(0, sim::HqMarket::kNewListingCode, 4, 0, 280);
    EXPECT_EQ(listed.count, 1);
    EXPECT_EQ(listed.bars[0].date, 20240315);

    const Page shortHistory = page(1, sim::HqMarket::kShortHistoryCode, 4, 0, 280);
    EXPECT_EQ(shortHistory.count, sim::HqMarket::kShortHistoryDays);
    EXPECT_LT(shortHistory.count, 280);
    EXPECT_EQ(shortHistory.offset, 0);
    // Period 9 yields no bars.
    EXPECT_EQ(page(1, "600000", 9, 0, 280).count, 0);
}
