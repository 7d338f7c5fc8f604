// One trading day of the market simulator: quote, minute points, ticks and
// today's bar agree with each other.
#include "hq_test_support.h"

#include "tools/sim/SecurityData.h"

#include <cmath>

using namespace hqtest;

namespace {

// Holds the fields this file checks from one combined answer. The quote's own struct takes the
// prices and the five levels, while volume, inside, outside, the current price, the amount and zgb
// sit beside it. barOffset stays 0 when the answer has no bars.
struct Combined {
    sim::HqQuote q;
    int32_t volume = 0, inside = 0, outside = 0;
    float nowP = 0, amount = 0, zgb = 0;
    QList<sim::HqMinutePoint> points;
    QList<sim::HqBar> bars;
    int barOffset = 0;
    QList<sim::HqTick> ticks;
};

// Reads a 4617 body of flags 0x0F with plain readers over the layout.
Combined read(const QByteArray& body)
{
    // Walks the body with a running offset. Every field sits at a fixed place in the body or
    // follows a count read just before it, so a layout change on the server shows up as wrong
    // values or as the final size check failing.
    const sim::HqReader r(body);
    Combined c;
    EXPECT_EQ(r.u32(0), 0x0Fu);
    // The quote block's offsets count from byte 12. The u32 at 0 and the 8 bytes after it are not
    // read as quote fields.
    const int q = 4 + 8;
    c.q.closeP = r.get<float>(q + 16);
    c.q.openP = r.get<float>(q + 20);
    c.q.maxP = r.get<float>(q + 24);
    c.q.minP = r.get<float>(q + 28);
    c.nowP = r.get<float>(q + 32);
    c.volume = r.i32(q + 36);
    c.amount = r.get<float>(q + 44);
    // Inside and outside volumes travel as floats and are truncated here, so the later check
    // inside + outside == volume compares whole numbers.
    c.inside = int32_t(r.get<float>(q + 48));
    c.outside = int32_t(r.get<float>(q + 52));
    for (int k = 0; k < 5; ++k) {
        c.q.buyP[size_t(k)] = r.get<float>(q + 56 + 4 * k);
        c.q.buyV[size_t(k)] = r.i32(q + 76 + 4 * k);
        c.q.sellP[size_t(k)] = r.get<float>(q + 96 + 4 * k);
        c.q.sellV[size_t(k)] = r.i32(q + 116 + 4 * k);
    }
    // zgb sits at an odd offset (q + 137), so get<float> has to read it unaligned.
    c.zgb = r.get<float>(q + 137);
    // The points section starts at a fixed byte 169, not after the last quote field read.
    int p = 4 + 165;
    const int points = r.i16(p);
    p += 2;
    // Each minute point takes 14 bytes: an i16 minute, two floats and an i32 volume.
    for (int i = 0; i < points; ++i, p += 14)
        c.points.append({r.i16(p), r.get<float>(p + 2), r.get<float>(p + 6), r.i32(p + 10)});
    const int bars = r.i16(p);
    p += 2;
    // The bar-offset field is only present when at least one bar follows. With zero bars, the tick
    // count comes next.
    if (bars > 0) {
        c.barOffset = r.i16(p);
        p += 2;
    }
    // Each bar takes 32 bytes, read as two i32, five floats and one i32.
    for (int i = 0; i < bars; ++i, p += 32)
        c.bars.append({r.i32(p), r.i32(p + 4), r.get<float>(p + 8), r.get<float>(p + 12), r.get<float>(p + 16),
                       r.get<float>(p + 20), r.get<float>(p + 24), r.i32(p + 28)});
    const int ticks = r.i16(p);
    // Steps past the i16 tick count and 6 further bytes before the first tick.
    p += 8;
    // Each tick takes 12 bytes: i16 minute, float price, i32 volume, i16 flag.
    for (int i = 0; i < ticks; ++i, p += 12) {
        sim::HqTick t;
        t.minute = r.i16(p);
        t.price = r.get<float>(p + 2);
        t.volume = r.i32(p + 6);
        t.flag = r.i16(p + 10);
        c.ticks.append(t);
    }
    // The offset must end exactly at the body's end, so any unread trailing byte or any missing
    // byte fails the test.
    EXPECT_EQ(p, body.size());
    return c;
}

// True when price × units is a whole number within a small tolerance. The tolerance is 1e-3 up to
// a product of 1000 and grows with it above that. With 100 units, 10.01 gives 1001.0 and passes,
// while 10.015 gives 1001.5 and fails.
bool onTick(double price, int units)
{
    const double scaled = price * units;
    return std::fabs(scaled - std::round(scaled)) < 1e-3 * std::max(1.0, scaled / 1000.0);
}

// The fixture sends each combined request with the same fixed arguments, so every test reads
// answers of one shape.
class HqDayTest : public HqServerTest {
protected:
    Combined today(int market, const QByteArray& code)
    {
        // Asks with flags 0x0F, the value read() expects at the body's start.
        return read(ask(req::combined(market, code, 0x0F, 4, 0, 2, 0, 5000)));
    }
};

} // namespace

TEST_F(HqDayTest, QuotePointsTicksAndTodaysBarAgree)
{
    // Pairs of market and code. isIndex() on each security later picks the index checks or the
    // stock checks.
    const QList<QPair<int, QByteArray>> securities{{1, "600000"}, {0, "000001"}, {1, "999999"}, {0, "399001"}};
    // One time in the morning session and one after the close, each set with at() before the
    // requests.
    for (const QTime& time : {QTime(10, 0, 30), QTime(15, 30)}) {
        at(time);
        for (const auto& [market, code] : securities) {
            SCOPED_TRACE(code.toStdString() + " " + time.toString().toStdString());
            const sim::Security& s = security(market, code);
            const Combined c = today(market, code);

            // Points.
            if (time == QTime(10, 0, 30)) {
                // At 10:00:30 there is one point per begun minute, minutes 570 to 600 counted from
                // midnight, 570 being 9:30.
                ASSERT_EQ(c.points.size(), 31);
                for (int k = 0; k < 31; ++k) {
                    EXPECT_EQ(c.points[k].minute, 570 + k);
                }
            } else {
                // After the close there are 120 morning points ending at minute 689 and 120
                // afternoon points from 780 to 899. The jump between indexes 119 and 120 is the
                // midday break.
                ASSERT_EQ(c.points.size(), 240);
                EXPECT_EQ(c.points[119].minute, 689);
                EXPECT_EQ(c.points[120].minute, 780);
                EXPECT_EQ(c.points[239].minute, 899);
            }
            // The sum of per-minute volumes is compared with the amount for indexes and with the
            // quote's volume for stocks.
            int64_t sum = 0;
            for (const auto& p : c.points)
                sum += p.nowvol;
            const auto& last = c.points.last();

            // Today's bar and the previous one.
            ASSERT_EQ(c.bars.size(), 2);
            // Two bars are asked for: index 1 is today and must copy the quote, and index 0 is the
            // previous day, whose close is the quote's closeP.
            const sim::HqBar& bar = c.bars[1];
            EXPECT_EQ(bar.date, 20240315);
            EXPECT_EQ(bar.open, float(c.q.openP));
            EXPECT_EQ(bar.high, float(c.q.maxP));
            EXPECT_EQ(bar.low, float(c.q.minP));
            EXPECT_EQ(bar.close, c.nowP);
            EXPECT_EQ(float(c.q.closeP), float(c.bars[0].close));

            // For indexes the amount is 100 times the summed point volumes, within a relative
            // 1e-6, and zgb carries the last point's average.
            if (s.isIndex()) {
                EXPECT_LE(std::fabs(double(c.amount) - 100.0 * double(sum)), 1e-6 * c.amount);
                EXPECT_EQ(c.zgb, float(last.average));
                EXPECT_EQ(bar.volume, c.volume);
            } else {
                EXPECT_EQ(sum, c.volume);
                EXPECT_EQ(float(last.now), c.nowP);
                EXPECT_NEAR(last.average, double(c.amount) / (double(c.volume) * 100.0), 1e-6 * last.average);
                EXPECT_EQ(c.inside + c.outside, c.volume);
                // The bar counts volume 100 times larger than the quote does for stocks, while for
                // indexes the two are equal.
                EXPECT_EQ(bar.volume, c.volume * 100);
                // The price step is 1 / unitsPerYuan, e.g. 0.01 for 100 units. Sell level 1 sits
                // at the current price and buy level 1 one step below it.
                const double tick = 1.0 / s.unitsPerYuan();
                EXPECT_NEAR(c.q.sellP[0], c.nowP, 1e-6);
                EXPECT_NEAR(c.q.buyP[0], c.nowP - tick, 1e-5);
                for (int k = 1; k < 5; ++k) {
                    // A zero price marks an empty level, so only filled deeper levels must lie one
                    // step from the previous level.
                    if (c.q.sellP[size_t(k)] > 0) {
                        EXPECT_NEAR(c.q.sellP[size_t(k)] - c.q.sellP[size_t(k - 1)], tick, 1e-5);
                    }
                    if (c.q.buyP[size_t(k)] > 0) {
                        EXPECT_NEAR(c.q.buyP[size_t(k - 1)] - c.q.buyP[size_t(k)], tick, 1e-5);
                    }
                }
                // Limit prices come from the previous close. Every price seen in the answer
                // (quote, points, ticks, filled levels) must lie on a step and within the limits,
                // with 1e-6 slack.
                const float close = float(c.q.closeP);
                const double up = sim::securityRules::limitPrice(s.name, s.code, s.market, close, true, s.decimals());
                const double down = sim::securityRules::limitPrice(s.name, s.code, s.market, close, false, s.decimals());
                QList<double> prices{c.q.openP, c.q.maxP, c.q.minP, c.nowP};
                for (const auto& p : c.points)
                    prices.append(p.now);
                for (const auto& t : c.ticks)
                    prices.append(t.price);
                for (int k = 0; k < 5; ++k)
                    for (double p : {c.q.buyP[size_t(k)], c.q.sellP[size_t(k)]})
                        if (p > 0)
                            prices.append(p);
                for (double p : prices) {
                    EXPECT_TRUE(onTick(p, s.unitsPerYuan())) << p;
                    EXPECT_LE(p, up + 1e-6);
                    EXPECT_GE(p, down - 1e-6);
                }
            }

            // Ticks.
            ASSERT_FALSE(c.ticks.isEmpty());
            // Tick minutes must lie inside a session, never decrease, and carry flag 2 exactly
            // when the security is an index.
            for (int i = 0; i < c.ticks.size(); ++i) {
                const int m = c.ticks[i].minute;
                EXPECT_TRUE((m >= 570 && m <= 689) || (m >= 780 && m <= 899)) << m;
                if (i > 0) {
                    EXPECT_GE(m, c.ticks[i - 1].minute);
                }
                EXPECT_EQ(c.ticks[i].flag == 2, s.isIndex());
            }
            EXPECT_EQ(float(c.ticks.last().price), c.nowP);
        }
    }
}

TEST_F(HqDayTest, BeforeTheOpenAndDuringTheAuction)
{
    // Before the open there is one placeholder point at 570 with no price or volume, and no ticks.
    // The previous close is already set.
    at(QTime(9, 0));
    const Combined early = today(1, "600000");
    ASSERT_EQ(early.points.size(), 1);
    EXPECT_EQ(early.points[0].minute, 570);
    EXPECT_EQ(early.points[0].now, 0);
    EXPECT_EQ(early.points[0].nowvol, 0);
    EXPECT_EQ(early.nowP, 0);
    EXPECT_EQ(early.q.buyP[0], 0);
    EXPECT_GT(early.q.closeP, 0);
    EXPECT_TRUE(early.ticks.isEmpty());

    // During the auction, level 1 shows the same price and volume on both sides while the current
    // price is still 0.
    at(QTime(9, 20));
    const Combined auction = today(1, "600000");
    EXPECT_EQ(auction.nowP, 0);
    EXPECT_GT(auction.q.buyP[0], 0);
    EXPECT_EQ(auction.q.buyP[0], auction.q.sellP[0]);
    EXPECT_EQ(auction.q.buyV[0], auction.q.sellV[0]);

    // At 9:30 the first current price equals the auction's level-1 price.
    at(QTime(9, 30));
    const Combined open = today(1, "600000");
    EXPECT_EQ(float(open.nowP), float(auction.q.buyP[0]));  // the auction's price opens the day
}

TEST_F(HqDayTest, MinutePointsFollowTheSessionTable)
{
    const struct {
        QTime time;
        int points;
    } cases[] = {{QTime(9, 29), 1}, {QTime(9, 30), 1}, {QTime(10, 0), 31}, {QTime(11, 29), 120}, {QTime(12, 59), 120},
                 {QTime(13, 0), 121}, {QTime(14, 59), 240}, {QTime(15, 0), 240}};
    for (const auto& c : cases) {
        // minutesBegun takes seconds since midnight. 9:29 and 9:30 both give 1, the count holds at
        // 120 from 11:29 through 12:59, and it resumes with 121 at 13:00.
        EXPECT_EQ(sim::HqMarket::minutesBegun(QTime(0, 0).secsTo(c.time)), c.points) << c.time.toString().toStdString();
    }
}

TEST_F(HqDayTest, AWeekendServesFridayComplete)
{
    at(QTime(15, 30));
    // The first 12 bytes are left out, so only the part from the quote block onward is compared
    // between the two days.
    const QByteArray friday = ask(req::combined(1, "600000", 0x0F, 4, 0, 2, 0, 5000)).mid(12);
    // at() here also moves the date, to a later day that the test treats as Sunday.
    at(QTime(10, 0), QDate(2024, 3, 17));
    const QByteArray sunday = ask(req::combined(1, "600000", 0x0F, 4, 0, 2, 0, 5000)).mid(12);
    EXPECT_EQ(friday, sunday);
}
