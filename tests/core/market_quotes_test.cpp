/*
 * Tests how EGetData decodes quote records from binary answers built with the markettest helpers.
 * Each answer form is covered: the code list, the single-stock combined answer, paged answers with
 * a total, and masked records whose mask says which fields follow a 16-byte head. It checks which
 * offsets each form reads, the text of the five-level order book against printf, and the derived
 * figures (zad, zaf, zef, exchange). It also checks that every reader and
 * SinHqInfo::computeDerived agree bit for bit. Tests poke values at fixed byte offsets of
 * quoteRecord, so each offset ties a test to the record layout.
 */
#include "Classes/hq/CombDataResult.h"
#include "Classes/hub/EGetData.h"
#include "tests/core/hub_test_seam.h"
#include "tests/core/market_support.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <random>

using markettest::answer;
using markettest::Bytes;
using markettest::poke;
using markettest::quoteRecord;

namespace {

// getCombHQAns replaces the list's contents, so starting from an empty list gives just the decoded
// records.
QList<state::SinHqInfo> readCodes(const QByteArray& body)
{
    QList<state::SinHqInfo> list;
    EGetData::getCombHQAns(list, answer(body));
    return list;
}

QList<state::SinHqInfo> listOf(const QByteArray& record)
{
    // A 16-bit count of 1 followed by one record.
    return readCodes(Bytes().i16(1).raw(record).data);
}

state::SinHqInfo singleOf(const QByteArray& record)
{
    CombDataResult result;
    // The single form takes a 32-bit value and eight zero bytes before the record; its quote ends
    // up in GGHQ.
    EGetData::getCombDataAns(answer(Bytes().u32(1).zeros(8).raw(record).data), result);
    // A failed decode is recorded without stopping, and a default quote is returned so callers can
    // keep comparing fields.
    EXPECT_TRUE(result.GGHQ.has_value());
    return result.GGHQ.value_or(state::SinHqInfo{});
}

TEST(MarketQuotes, TheTwoRecordFormsReadTheirOwnFields)
{
    QByteArray r = quoteRecord(1, "600000");
    // The same bytes are read two ways: the list form reads offset 48 as an integer (1065353216)
    // and offset 40 as the float liangbi (1.5). The single form reads 48 as the float inside (1.0)
    // and 40 as the integer nowVol.
    r.replace(48, 4, QByteArray::fromHex("0000803f"));
    r.replace(40, 4, QByteArray::fromHex("0000c03f"));
    const QList<state::SinHqInfo> list = listOf(r);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.at(0).inside, 1065353216.0f);
    EXPECT_EQ(list.at(0).liangbi, 1.5f);
    EXPECT_EQ(list.at(0).nowVol, 0);
    const state::SinHqInfo single = singleOf(r);
    EXPECT_EQ(single.inside, 1.0f);
    EXPECT_EQ(single.nowVol, 1069547520);
    EXPECT_EQ(single.liangbi, 0.0f);
}

TEST(MarketQuotes, BookTexts)
{
    QByteArray r = quoteRecord(1, "600000");
    // Buy prices start at 56 and take four bytes per level, so five levels end at 76, where the
    // buy volumes begin.
    poke(r, 56, 10.5f);
    poke(r, 60, 0.0078125f);
    poke(r, 64, -0.0f);
    poke(r, 76, int32_t(1234));
    const state::SinHqInfo q = listOf(r).value(0);
    // The book always has five levels, even when most are zero.
    ASSERT_EQ(q.buyP.size(), 5);
    EXPECT_EQ(q.buyP.at(0), QStringLiteral("10.500000"));
    // 0.0078125 lies exactly halfway at six decimals and comes out as 0.007812, as printf's %f
    // gives it.
    EXPECT_EQ(q.buyP.at(1), QStringLiteral("0.007812"));
    // Negative zero keeps its sign in the text.
    EXPECT_EQ(q.buyP.at(2), QStringLiteral("-0.000000"));
    EXPECT_EQ(q.buyV.at(0), QStringLiteral("1234"));
    EXPECT_EQ(q.sellV.size(), 5);
}

// Runs the book-text comparison against C's printf in the C locale.
void compareBookTextsWithPrintf(const std::vector<float>& prices, const std::vector<int32_t>& volumes,
                                const std::vector<std::string>& priceTexts, const std::vector<std::string>& volumeTexts)
{
    // Each price and volume is formatted alone in a one-level book and must match printf's text
    // exactly.
    for (size_t i = 0; i < prices.size(); ++i) {
        state::PriceLevels p;
        p.append(prices[i]);
        state::VolumeLevels v;
        v.append(volumes[i]);
        ASSERT_EQ(p.at(0).toStdString(), priceTexts[i]) << i;
        ASSERT_EQ(v.at(0).toStdString(), volumeTexts[i]) << i;
        float back = 0;
        // from_chars ignores the locale, so the expected value is read back the same way in any
        // locale.
        std::from_chars(priceTexts[i].data(), priceTexts[i].data() + priceTexts[i].size(), back);
        const float value = p.value(0);
        // The number stored in the book must equal the number its text reads back as.
        ASSERT_TRUE(value == back || (std::isnan(value) && std::isnan(back))) << i;
    }
}

TEST(MarketQuotes, BookTextsEqualPrintfForSeededNumbersInAnyLocale)
{
    // A fixed seed makes the 10000 cases the same on every run.
    std::mt19937 random(20240506);
    std::vector<float> prices;
    std::vector<int32_t> volumes;
    for (int i = 0; i < 10000; ++i) {
        float f;
        // Three kinds of values take turns: ordinary prices, values scaled by a power of two from
        // 2^-30 to 2^29, and random bit patterns.
        switch (i % 3) {
        case 0: f = std::uniform_real_distribution<float>(0, 200)(random); break;
        case 1: f = std::ldexp(std::uniform_real_distribution<float>(-1, 1)(random), int(random() % 60) - 30); break;
        default: {
            uint32_t bits = uint32_t(random());
            std::memcpy(&f, &bits, 4);
            // Infinities and NaNs from random bits are replaced by the loop index, so printf texts
            // stay comparable.
            if (!std::isfinite(f))
                f = float(i);
        }
        }
        prices.push_back(f);
        volumes.push_back(int32_t(random()));
    }
    std::vector<std::string> priceTexts, volumeTexts;
    // Saves the current locale so it can be restored; an ASSERT failing in the helper only leaves
    // the helper, so the restore still runs.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    for (size_t i = 0; i < prices.size(); ++i) {
        char buffer[80];
        // Reference texts come from printf in the C locale, with a dot as the decimal mark.
        std::snprintf(buffer, sizeof buffer, "%f", double(prices[i]));
        priceTexts.emplace_back(buffer);
        std::snprintf(buffer, sizeof buffer, "%i", volumes[i]);
        volumeTexts.emplace_back(buffer);
    }
    compareBookTextsWithPrintf(prices, volumes, priceTexts, volumeTexts);
    // Again where the decimal mark is a comma.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8"))
        compareBookTextsWithPrintf(prices, volumes, priceTexts, volumeTexts);
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(MarketQuotes, CodeAndNameTexts)
{
    // A code field of all 0xff bytes gives the literal text (null).
    EXPECT_EQ(listOf(quoteRecord(1, QByteArray::fromHex("ffffffffffff"))).value(0).gpcode, QStringLiteral("(null)"));
    const state::SinHqInfo pufa = listOf(quoteRecord(1, "600000", QByteArray::fromHex("c6d6b7a2d2f8d0d0"))).value(0);
    EXPECT_EQ(pufa.gpcode, QStringLiteral("600000"));
    EXPECT_EQ(pufa.gpname, QStringLiteral("浦发银行"));
    const state::SinHqInfo vanke = listOf(quoteRecord(0, "000002", QByteArray::fromHex("cdf2bfc641000000"))).value(0);
    EXPECT_EQ(vanke.gpname, QStringLiteral("万科A"));
}

TEST(MarketQuotes, PageAnswerTotalsAndRecordPlaces)
{
    QByteArray second = quoteRecord(1, "600004");
    poke(second, 32, 7.25f);
    // Count 2, then a 16-bit total of 5000, then two records back to back; the second record's
    // close sits at offset 32.
    const QByteArray body = Bytes().i16(2).i16(5000).raw(quoteRecord(1, "600000")).raw(second).data;
    // Pins where the second record starts in the body, so any change in head or record size shows
    // here.
    EXPECT_EQ(body.indexOf("600004"), 161 + 2);
    // The list starts with one item and a sentinel total, to show the call replaces the list and
    // writes the total.
    QList<state::SinHqInfo> list = {state::SinHqInfo{}};
    int32_t total = 0x12345678;
    EGetData::getMultiCurrStockDataAsn(list, total, answer(body));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(1).gpcode, QStringLiteral("600004"));
    EXPECT_EQ(list.at(1).nowP, 7.25f);
    EXPECT_EQ(total, 5000);

    // The total is a signed 16-bit little-endian value: ff7f gives 32767 and 0080 gives -32768; a
    // count of 0 leaves the list empty.
    for (auto [bytes, expected] : {std::pair{QByteArray::fromHex("ff7f"), 32767}, std::pair{QByteArray::fromHex("0080"), -32768}}) {
        total = 0x12345678;
        EGetData::getMultiCurrStockDataAsn(list, total, answer(Bytes().i16(0).raw(bytes).data));
        EXPECT_EQ(total, expected);
        EXPECT_TRUE(list.isEmpty());
    }
}

TEST(MarketQuotes, CodeListReplacesMaskedListAppends)
{
    const QByteArray codes = Bytes().i16(1).raw(quoteRecord(1, "600000")).data;
    QList<state::SinHqInfo> list;
    EGetData::getCombHQAns(list, answer(codes));
    // Decoding the same code list twice still gives one item, because the list is replaced.
    EGetData::getCombHQAns(list, answer(codes));
    EXPECT_EQ(list.size(), 1);
    // Mask 0x10 means each masked record is the 16-byte head plus one float price.
    const QByteArray masked = Bytes().i16(2).u32(0x10).raw(quoteRecord(1, "600000").left(16)).f32(10)
        .raw(quoteRecord(1, "600004").left(16)).f32(11).data;
    list.clear();
    EGetData::getCombHQMaskAns(list, answer(masked));
    // Masked answers append, so two decodes of two records give four.
    EGetData::getCombHQMaskAns(list, answer(masked));
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list.at(1).gpcode, QStringLiteral("600004"));
    EXPECT_EQ(list.at(3).nowP, 11.0f);
}

TEST(MarketQuotes, DerivedFields)
{
    struct Case {
        float nowP, closeP, maxP, minP, buy1, sell1, zad, zaf, zef;
    };
    // zad is the change from the previous close, zaf that change in percent, and zef the high-low
    // range in percent of the close. Row 1: 10.5 against 10 gives 0.5, 5 and (10.6-9.9)/10*100 =
    // 7. Row 2: no price, but equal best bid and ask of 10.5 are used as the price. Row 3: unequal
    // bid and ask give zeros. Row 4: no close gives zad 10.5 but zero percentages.
    const QList<Case> cases = {
        {10.50f, 10.00f, 10.60f, 9.90f, 0, 0, 0.5f, 5.0f, 7.0f},
        {0, 10.00f, 0, 0, 10.50f, 10.50f, 0.5f, 5.0f, 0},
        {0, 10.00f, 0, 0, 10.50f, 10.60f, 0, 0, 0},
        {10.50f, 0, 10.60f, 9.90f, 0, 0, 10.5f, 0, 0},
    };
    for (const Case& c : cases) {
        QByteArray r = quoteRecord(1, "600000");
        poke(r, 16, c.closeP);
        poke(r, 24, c.maxP);
        poke(r, 28, c.minP);
        poke(r, 32, c.nowP);
        poke(r, 56, c.buy1);
        poke(r, 96, c.sell1);
        // The list form and the single form must agree on every case.
        for (const state::SinHqInfo& q : {listOf(r).value(0), singleOf(r)}) {
            EXPECT_NEAR(q.zad, c.zad, 1e-4) << c.nowP << " " << c.closeP;
            EXPECT_NEAR(q.zaf, c.zaf, 1e-4) << c.nowP << " " << c.closeP;
            EXPECT_NEAR(q.zef, c.zef, 1e-4) << c.nowP << " " << c.closeP;
        }
    }
}

TEST(MarketQuotes, EveryReaderDerivesTheSameFiguresToTheBit)
{
    // Seeded prices around a previous close, some without one; the list form,
    // the masked form, the chart's minute points and the record itself must
    // agree exactly, not just nearly.
    std::mt19937 random(20250303);
    // Price moves stay within ±10%, and every tenth case has no previous close.
    std::uniform_real_distribution<float> close(0.5f, 200.0f), move(0.9f, 1.1f), capital(1.0f, 5e5f);
    std::uniform_int_distribution<int32_t> volume(0, 5000000);
    EGetData hub(nullptr, nullptr);
    for (int i = 0; i < 200; ++i) {
        state::SinHqInfo direct;
        direct.closeP = i % 10 == 0 ? 0.0f : close(random);
        direct.nowP = (direct.closeP > 0 ? direct.closeP : 10.0f) * move(random);
        direct.maxP = direct.nowP * move(random);
        direct.minP = direct.nowP / move(random);
        direct.volume = float(volume(random));
        direct.ActiveCapital = capital(random);
        // computeDerived on a SinHqInfo filled by hand is the reference every decoder must match.
        direct.computeDerived();

        QByteArray record = quoteRecord(1, "600000");
        poke(record, 16, direct.closeP);
        poke(record, 24, direct.maxP);
        poke(record, 28, direct.minP);
        poke(record, 32, direct.nowP);
        poke(record, 36, int32_t(direct.volume));
        poke(record, 141, direct.ActiveCapital);
        QList<state::SinHqInfo> masked;
        // Mask 0x83D selects previous close, high, low, price, volume and capital, in that order,
        // matching the values poked into the full record.
        EGetData::getCombHQMaskAns(masked, answer(Bytes().i16(1).u32(0x83D).raw(record.left(16)).f32(direct.closeP)
                                                      .f32(direct.maxP).f32(direct.minP).f32(direct.nowP)
                                                      .i32(int32_t(direct.volume)).f32(direct.ActiveCapital).data));
        ASSERT_EQ(masked.size(), 1);
        for (const state::SinHqInfo& q : {listOf(record).value(0), masked.at(0)}) {
            EXPECT_EQ(q.zad, direct.zad) << i;
            EXPECT_EQ(q.zaf, direct.zaf) << i;
            EXPECT_EQ(q.zef, direct.zef) << i;
            EXPECT_EQ(q.exchange, direct.exchange) << i;
        }
        // Minute points take their previous close from the hub's current quote answer, so it is
        // set first.
        EGetDataTestSeam::currHpAns(hub).closeP = direct.closeP;
        // One minute point: count 1, a 16-bit value, two floats both set to the price, and an
        // integer.
        hub.getMinuteDataAsn(answer(Bytes().i16(1).i16(570).f32(direct.nowP).f32(direct.nowP).i32(1).data));
        // Each call replaces the minute data, so the reused hub holds one point per iteration.
        ASSERT_EQ(hub.minute_data().size(), 1);
        EXPECT_EQ(hub.minute_data().at(0).zaf, direct.zaf) << i;
    }
}

TEST(MarketQuotes, Turnover)
{
    struct Case {
        const char* code;
        float activeCapital;
        float exchange;
    };
    // Volume 500 with capital 1000 gives turnover 0.5. 000001 on market 1 is an index, which gets
    // none, and zero capital also gives zero.
    for (const Case& c : {Case{"600000", 1000, 0.5f}, Case{"000001", 1000, 0}, Case{"600000", 0, 0}}) {
        QByteArray r = quoteRecord(1, c.code);
        poke(r, 36, int32_t(500));
        poke(r, 141, c.activeCapital);
        EXPECT_FLOAT_EQ(listOf(r).value(0).exchange, c.exchange) << c.code;
    }
}

TEST(MarketQuotes, MaskedRecords)
{
    // 0x10 alone: 20-byte records; no previous close keeps the values finite.
    QByteArray head = quoteRecord(1, "600000").left(16);
    QList<state::SinHqInfo> list;
    // With no previous close in the mask, the percentages stay finite and zero, and the book stays
    // empty.
    EGetData::getCombHQMaskAns(list, answer(Bytes().i16(2).u32(0x10).raw(head).f32(10.5f).raw(head).f32(0.005f).data));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).nowP, 10.5f);
    for (const state::SinHqInfo& q : list) {
        EXPECT_TRUE(std::isfinite(q.zaf) && std::isfinite(q.zef) && std::isfinite(q.zad));
        EXPECT_EQ(q.zaf, 0.0f);
        EXPECT_TRUE(q.buyP.isEmpty() && q.sellV.isEmpty());
    }
    EXPECT_EQ(list.at(1).zad, 0.0f);
    EXPECT_EQ(list.at(1).zef, 0.0f);

    // 0x4000 alone: 17-byte records.
    list.clear();
    // Bit 0x4000 adds one byte after the head.
    EGetData::getCombHQMaskAns(list, answer(Bytes().i16(2).u32(0x4000).raw(head).i8(9).raw(quoteRecord(1, "600004").left(16)).i8(9).data));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(1).gpcode, QStringLiteral("600004"));

    // A bit above 0x10000 takes nothing.
    list.clear();
    // The unknown bit 0x20000 consumes no bytes, so the 0x10 price still lines up in 20-byte
    // records.
    EGetData::getCombHQMaskAns(list, answer(Bytes().i16(2).u32(0x20000 | 0x10).raw(head).f32(1).raw(head).f32(2).data));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(1).nowP, 2.0f);

    // 0x820: the turnover from the volume read.
    list.clear();
    // 0x20 is a 32-bit volume and 0x800 a float capital; together they give the turnover.
    EGetData::getCombHQMaskAns(list, answer(Bytes().i16(1).u32(0x820).raw(head).i32(500).f32(1000).data));
    ASSERT_EQ(list.size(), 1);
    EXPECT_FLOAT_EQ(list.at(0).exchange, 0.5f);

    // The previous close, high and low read before the price.
    list.clear();
    // Bits 0x1 to 0x10 read the close (10), a field left at 0, the high (10.6), the low (9.9) and
    // the price (10.5), giving zaf 5 and zef 7.
    EGetData::getCombHQMaskAns(list, answer(Bytes().i16(1).u32(0x1F).raw(head).f32(10).f32(0).f32(10.6f).f32(9.9f).f32(10.5f).data));
    ASSERT_EQ(list.size(), 1);
    EXPECT_NEAR(list.at(0).zaf, 5.0f, 1e-4);
    EXPECT_NEAR(list.at(0).zef, 7.0f, 1e-4);
}

} // namespace
