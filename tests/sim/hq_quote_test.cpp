// Quote lists of the market simulator: sorted pages, code lists, masks and
// the index books.
#include "hq_test_support.h"

#include <cmath>

using namespace hqtest;

namespace {

// The change in per cent as the client derives it from a list record.
float zaf(const QuoteRecord& q)
{
    // A current price above 0.01 wins; with none, a first bid and first ask that are both positive
    // and equal within 0.001 give the price; otherwise the change is 0. nowP 10.5 over closeP 10
    // gives 5.
    if (double(q.nowP) > 0.01)
        return (q.nowP - q.closeP) * 100.0f / q.closeP;
    if (double(q.buyP[0]) > 0.001 && double(q.sellP[0]) > 0.001 && std::fabs(double(q.buyP[0]) - double(q.sellP[0])) < 0.001)
        return (q.buyP[0] - q.closeP) * 100.0f / q.closeP;
    return 0;
}

// Counts the non-index securities whose codes carry the prefixes listed per market; the sorted
// pages report this as their total.
int aShares(sim::HqMarket& m)
{
    int n = 0;
    for (int market : {0, 1})
        for (const sim::Security& s : m.codeList(market)) {
            const QByteArray& c = s.code;
            if (s.isIndex())
                continue;
            if (market == 1 ? (c.startsWith("60") || c.startsWith("68"))
                            : (c.startsWith("000") || c.startsWith("001") || c.startsWith("002") || c.startsWith("003")
                               || c.startsWith("300") || c.startsWith("301")))
                ++n;
        }
    return n;
}

// Eight entries of one market digit and six code digits, as the expected list in the status bar
// test shows.
const QByteArray kStatusBar = "19999991999998199999703990010399002039900303990050399006";

} // namespace

TEST_F(HqServerTest, SortedPageRanksByChangeFromTheLargestDown)
{
    // Reply head: row count at byte 0, total rows at byte 2, records from byte 4.
    const QByteArray body = ask(req::sorted(6, 14, 0, 20, 1));
    const sim::HqReader r(body);
    EXPECT_EQ(r.i16(0), 20);
    EXPECT_EQ(r.i16(2), aShares(server->market()));
    const QList<QuoteRecord> rows = quotePage(body, 4);
    ASSERT_EQ(rows.size(), 20);
    for (int i = 1; i < rows.size(); ++i) {
        // Rows are ranked by the change the client derives, not by a field the server sends.
        EXPECT_GE(zaf(rows[i - 1]), zaf(rows[i])) << i;
    }
}

TEST_F(HqServerTest, PagesJoinWithoutOverlapAndDirectionTwoReverses)
{
    const QByteArray first = ask(req::sorted(6, 14, 0, 20, 1));
    const QByteArray second = ask(req::sorted(6, 14, 20, 20, 1));
    const QByteArray both = ask(req::sorted(6, 14, 0, 40, 1));
    // Only records are compared, since the heads differ in their row counts.
    EXPECT_EQ(first.mid(4) + second.mid(4), both.mid(4));

    const int total = sim::HqReader(first).i16(2);
    QList<float> down, up;
    // Consecutive equal changes are collapsed so the order among ties, which may differ between
    // directions, does not matter.
    for (const QuoteRecord& q : quotePage(ask(req::sorted(6, 14, 0, total, 1)), 4))
        if (down.isEmpty() || down.last() != zaf(q))
            down.append(zaf(q));
    for (const QuoteRecord& q : quotePage(ask(req::sorted(6, 14, 0, total, 2)), 4))
        if (up.isEmpty() || up.last() != zaf(q))
            up.append(zaf(q));
    std::reverse(up.begin(), up.end());
    EXPECT_EQ(down, up);
}

TEST_F(HqServerTest, RowsPastTheEndAndEmptyDomains)
{
    const int total = sim::HqReader(ask(req::sorted(6, 14, 0, 1, 1))).i16(2);
    const QByteArray past = ask(req::sorted(6, 14, total, 20, 1));
    // Past the end no rows come back, but the total is still reported.
    EXPECT_EQ(sim::HqReader(past).i16(0), 0);
    EXPECT_EQ(sim::HqReader(past).i16(2), total);
    // These domains give only a head with zero rows and a zero total.
    EXPECT_EQ(ask(req::sorted(13, 14, 0, 20, 1)), QByteArray::fromHex("00000000"));
    EXPECT_EQ(ask(req::sorted(99, 14, 0, 20, 1)), QByteArray::fromHex("00000000"));
}

TEST_F(HqServerTest, StatusBarIndexesComeInRequestOrder)
{
    const QByteArray body = ask(req::quotes(kStatusBar, 8));
    // A 2-byte count followed by 157-byte records.
    ASSERT_EQ(body.size(), 2 + 8 * 157);
    const QList<QuoteRecord> rows = quotePage(body, 2);
    ASSERT_EQ(rows.size(), 8);
    const QList<QPair<QByteArray, int>> expected{{"999999", 1}, {"999998", 1}, {"999997", 1}, {"399001", 0},
                                                 {"399002", 0}, {"399003", 0}, {"399005", 0}, {"399006", 0}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(rows[i].code, expected[i].first);
        EXPECT_EQ(rows[i].market, expected[i].second);
        EXPECT_GT(rows[i].closeP, 0);
    }
}

TEST_F(HqServerTest, UnknownSecurityGetsAZeroRecordInItsPlace)
{
    // The middle entry names a code the market does not have.
    const QByteArray body = ask(req::quotes("1600000" "1123456" "0000001", 3));
    const QList<QuoteRecord> rows = quotePage(body, 2);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].code, QByteArray("600000"));
    EXPECT_EQ(rows[1].market, 1);
    EXPECT_EQ(rows[1].code, QByteArray("000000"));
    // Its record keeps the market and a zero code in the first eight bytes and zeros in the other
    // 149.
    EXPECT_EQ(rows[1].raw.mid(8), QByteArray(149, '\0'));
    EXPECT_EQ(rows[2].code, QByteArray("000001"));
    // The count is the smaller of the field and the text.
    EXPECT_EQ(sim::HqReader(ask(req::quotes("1600000" "1123456", 5))).i16(0), 2);
    EXPECT_EQ(sim::HqReader(ask(req::quotes("1600000" "1123456", 1))).i16(0), 1);
}

TEST_F(HqServerTest, MaskedRecordSizes)
{
    // Record sizes per field mask: mask 0 gives 16 bytes, and bits above 0x1FFFF add nothing, so
    // 0xFFFE0000 also gives 16.
    const struct {
        uint32_t mask;
        int size;
    } cases[] = {{0x10, 20}, {0x4000, 17}, {0x1FFFF, 81}, {0x0, 16}, {0xFFFE0000, 16}};
    for (const auto& c : cases) {
        const QByteArray body = ask(req::quotes(kStatusBar.left(14), 2, c.mask));
        // Six head bytes with the mask echoed at byte 2, then two records.
        EXPECT_EQ(body.size(), 6 + 2 * c.size) << c.mask;
        EXPECT_EQ(sim::HqReader(body).u32(2), c.mask);
    }
    const QByteArray now = ask(req::quotes("1600000", 1, 0x10));
    const QByteArray full = ask(req::quotes("1600000", 1));
    // The 4-byte field that mask 0x10 adds after the 16 base bytes is the one at bytes 32 to 35 of
    // the full record.
    EXPECT_EQ(now.mid(6 + 16, 4), full.mid(2 + 32, 4));
}

TEST_F(HqServerTest, SingleFormDiffersFromTheListFormOnlyInThreeFields)
{
    // The single-security reply has 8 head bytes before its record, the list reply 2.
    const QByteArray single = ask(req::security(4605, 1, "600000")).mid(8);
    const QByteArray list = ask(req::quotes("1600000", 1)).mid(2);
    ASSERT_EQ(single.size(), 157);
    ASSERT_EQ(list.size(), 157);
    for (int i = 0; i < 157; ++i)
        if (!((i >= 40 && i < 44) || (i >= 48 && i < 56))) {
            EXPECT_EQ(single[i], list[i]) << i;
        }
    // The oracle decodes each form line by line; lines must match except where the single form has
    // nowvol or the list form has liangbi.
    QList<QByteArray> a = oracle({"quote", "single", QString::fromLatin1(single.toHex())}).split('\n');
    QList<QByteArray> b = oracle({"quote", "list", QString::fromLatin1(list.toHex())}).split('\n');
    ASSERT_EQ(a.size(), b.size());
    for (int i = 0; i < a.size(); ++i)
        if (!a[i].startsWith("nowvol=") && !b[i].startsWith("liangbi=")) {
            EXPECT_EQ(a[i], b[i]) << i;
        }
}

TEST_F(HqServerTest, IndexBooksCarryTheMarketsBreadthAndTurnovers)
{
    // Checked once during the session and once after the close.
    for (const QTime& time : {QTime(10, 0, 30), QTime(15, 30)}) {
        at(time);
        const QList<QuoteRecord> rows = quotePage(ask(req::quotes(kStatusBar, 8)), 2);
        for (const QuoteRecord& index : rows) {
            int rising = 0, falling = 0;
            double funds = 0, bonds = 0;
            for (const sim::Security& s : server->market().codeList(index.market)) {
                const sim::HqQuote q = server->market().quote(s, server->serverTime());
                // Only stocks with a current price count toward breadth, against the previous
                // close; unchanged ones count in neither.
                if (s.isStock() && q.nowP > 0 && q.nowP > q.closeP)
                    ++rising;
                if (s.isStock() && q.nowP > 0 && q.nowP < q.closeP)
                    ++falling;
                if (s.kind == sim::SecurityKind::Fund)
                    funds += q.amount;
                if (s.kind == sim::SecurityKind::Bond)
                    bonds += q.amount;
            }
            EXPECT_GT(rising + falling, 0);
            EXPECT_EQ(index.buyV[0], rising) << index.code.constData();
            EXPECT_EQ(index.sellV[0], falling) << index.code.constData();
            // Turnovers are summed over the index's market and sent as floats, so the sum is
            // rounded to float before comparing.
            EXPECT_EQ(index.buyP[0], float(funds));
            EXPECT_EQ(index.buyP[2], float(bonds));
            EXPECT_EQ(index.sellP[0], 0.0f);  // no warrants
            EXPECT_EQ(index.sellP[2], 0.0f);
        }
    }
}
