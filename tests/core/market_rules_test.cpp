/*
 * Tests EGetData's static rules, which depend only on the security code, its market and sometimes
 * the name. testZS decides whether a code is an index, getDataPre picks 2 or 3 price decimals, and
 * GetStockType maps a code to a type number. GetTPPrice computes the limit-up and limit-down
 * prices, checked against a committed oracle file bit for bit.
 */
#include "Classes/hub/EGetData.h"
#include "tests/core/market_support.h"
#include "tests/support/SourceFiles.h"

namespace {

TEST(MarketRules, IndexTest)
{
    // The same code can be an index on one market and a stock on the other; 000001 is an index on
    // market 1 but a stock on market 0.
    const QList<std::pair<const char*, int>> indexes = {{"000001", 1}, {"399001", 0}, {"880001", 0}, {"880001", 1},
                                                        {"999999", 1}, {"000300", 1}, {"999001", 1}, {"830001", 0}};
    for (const auto& [code, market] : indexes)
        EXPECT_TRUE(EGetData::testZS(QString::fromLatin1(code), market)) << code << "/" << market;
    const QList<std::pair<const char*, int>> stocks = {{"600000", 1}, {"000001", 0}, {"300001", 0}};
    for (const auto& [code, market] : stocks)
        EXPECT_FALSE(EGetData::testZS(QString::fromLatin1(code), market)) << code << "/" << market;
}

TEST(MarketRules, PriceDecimals)
{
    // These codes get three decimals; ordinary stocks and indexes get two.
    for (const char* code : {"500001", "150001", "204001", "131810", "030001", "080001", "900901"})
        EXPECT_EQ(EGetData::getDataPre(QString::fromLatin1(code)), 3) << code;
    for (const char* code : {"600000", "000001", "999999", "300001"})
        EXPECT_EQ(EGetData::getDataPre(QString::fromLatin1(code)), 2) << code;
}

TEST(MarketRules, SecurityType)
{
    const QList<std::tuple<int16_t, const char*, int16_t>> cases = {
        {1, "580001", 11}, {1, "510050", 16}, {1, "600000", 10}, {1, "120001", 13}, {1, "000010", 18},
        {1, "000031", 12}, {1, "999999", 18}, {0, "080001", 1}, {0, "000001", 0}, {0, "100001", 2},
        {0, "160001", 19}, {0, "200001", 7}, {0, "399001", 9}, {0, "300001", 8}, {0, "400001", 20},
        {2, "600000", 0}, {1, "", 18}, {0, nullptr, 9}};
    for (const auto& [market, code, type] : cases)
        EXPECT_EQ(EGetData::GetStockType(market, code), type) << (code ? code : "null") << "/" << market;
}

TEST(MarketRules, LimitPrices)
{
    struct Case {
        const char* name;
        const char* code;
        int16_t market;
        float close;
        int32_t decimals;
        float up, down;
    };
    // Ordinary names move 10%, and 9.99 rounds to 10.99 and 8.99. Names starting with *ST or S
    // move 5%, as does 400001 on market 0. An N-prefixed name, and the 580001 and 100001 codes,
    // get 0 for both limits.
    const QList<Case> cases = {
        {"浦发银行", "600000", 1, 10.00f, 2, 11.00f, 9.00f},
        {"浦发银行", "600000", 1, 9.99f, 2, 10.99f, 8.99f},
        {"*ST东电", "600000", 1, 10.00f, 2, 10.50f, 9.50f},
        {"S佳通", "600182", 1, 10.00f, 2, 10.50f, 9.50f},
        {"N新股", "600000", 1, 10.00f, 2, 0, 0},
        {"国债", "580001", 1, 10.00f, 2, 0, 0},
        {"国债", "100001", 0, 10.00f, 2, 0, 0},
        {"三板", "400001", 0, 10.00f, 2, 10.50f, 9.50f},
    };
    for (const Case& c : cases) {
        const QByteArray name = QByteArray(c.name);
        EXPECT_FLOAT_EQ(EGetData::GetTPPrice(name.constData(), c.code, c.market, c.close, true, c.decimals), c.up)
            << c.name << c.code;
        EXPECT_FLOAT_EQ(EGetData::GetTPPrice(name.constData(), c.code, c.market, c.close, false, c.decimals), c.down)
            << c.name << c.code;
    }
}

// The committed oracle emulates the single/double precision mix bit for bit.
TEST(MarketRules, LimitPricesMatchTheOracleBits)
{
    const QByteArray limits = testkit::readSourceFile(QStringLiteral("tests/fixtures/market/limits.txt"));
    ASSERT_FALSE(limits.isEmpty());
    int lines = 0;
    for (const QByteArray& line : limits.split('\n')) {
        // Each fixture line has six fields: code, market, close, decimals, then the up and down
        // results as hex float bytes; other lines are skipped.
        const QList<QByteArray> f = line.split(' ');
        if (f.size() != 6)
            continue;
        ++lines;
        // Compares raw float bytes, so a result that is only nearly equal still fails.
        auto bitsOf = [](float v) { QByteArray b(4, '\0'); std::memcpy(b.data(), &v, 4); return b.toHex(); };
        const float close = f.at(2).toFloat();
        EXPECT_EQ(bitsOf(EGetData::GetTPPrice("名", f.at(0).constData(), int16_t(f.at(1).toInt()), close, true, f.at(3).toInt())), f.at(4))
            << line.toStdString();
        EXPECT_EQ(bitsOf(EGetData::GetTPPrice("名", f.at(0).constData(), int16_t(f.at(1).toInt()), close, false, f.at(3).toInt())), f.at(5))
            << line.toStdString();
    }
    // Guards against a fixture that fails to load or parse, which would otherwise pass with no
    // checks.
    EXPECT_EQ(lines, 3);
    // At three decimals 2.345 × 1.1 = 2.5795 rounds up to 2.580, and 2.345 × 0.9 = 2.1105 gives
    // 2.111.
    EXPECT_FLOAT_EQ(EGetData::GetTPPrice("名", "510050", 1, 2.345f, true, 3), 2.580f);
    EXPECT_FLOAT_EQ(EGetData::GetTPPrice("名", "510050", 1, 2.345f, false, 3), 2.111f);
}

} // namespace
