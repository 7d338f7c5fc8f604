/*
 * Checks EGetData's search over its command table and the two code lists. The fixture fills the
 * Shenzhen and Shanghai lists with codes whose four-letter initials hit or miss each matching
 * rule, and announces their full sizes. search collects what getSearchResult returns, and shown
 * keeps only the showcodes. The tests cover the order of hits, matching by initials with
 * substitutions and by digits contained in a code, and the cap on the number of hits.
 */
#include "tests/core/hub_support.h"
#include "tests/core/hub_test_seam.h"

namespace hubtest {
namespace {

// Takes exactly four bytes of spell, so "WKA\0" keeps its NUL; the name is 名称 followed by the
// code.
state::StockInfo stockWithSpell(int32_t setcode, const char* code, const char* spell)
{
    return state::StockInfo{setcode, QString::fromLatin1(code), QStringLiteral("名称") + QString::fromLatin1(code),
                            QString::fromLatin1(spell, 4)};
}

class HubSearch : public HubTest {
protected:
    HubSearch()
    {
        EGetDataTestSeam::codeLists(*hub).sz.entries = {stockWithSpell(0, "000001", "PAYH"), stockWithSpell(0, "000002", "WKA\0"), stockWithSpell(0, "000063", "ZXTX"),
                             stockWithSpell(0, "000333", "MDJT"), stockWithSpell(0, "000568", "LZLJ"), stockWithSpell(0, "000651", "GLDQ"),
                             stockWithSpell(0, "002236", "DHGF"), stockWithSpell(0, "300059", "DFCF"), stockWithSpell(0, "000010", "NNYH"),
                             stockWithSpell(0, "000011", "LLXX"), stockWithSpell(0, "000012", "ALNB"), stockWithSpell(0, "000013", "ANNB"),
                             stockWithSpell(0, "000014", "CGXX"), stockWithSpell(0, "000015", "XCGY"), stockWithSpell(0, "000016", "abcd"),
                             stockWithSpell(0, "000017", "HMMM")};
        EGetDataTestSeam::codeLists(*hub).sh.entries = {stockWithSpell(1, "600000", "PFYH"), stockWithSpell(1, "600036", "ZSYH"), stockWithSpell(1, "601318", "ZGPA"),
                             stockWithSpell(1, "000001", "SZZS"), stockWithSpell(1, "600519", "GZMT"), stockWithSpell(1, "601857", "ZGSY"),
                             stockWithSpell(1, "600887", "YLGF"), stockWithSpell(1, "601166", "XYYH")};
        // Announcing the full sizes makes every entry searchable.
        EGetDataTestSeam::codeLists(*hub).sz.announced = int16_t(EGetDataTestSeam::codeLists(*hub).sz.entries.size());
        EGetDataTestSeam::codeLists(*hub).sh.announced = int16_t(EGetDataTestSeam::codeLists(*hub).sh.entries.size());
    }

    QList<state::ProcessInfo> search(const QString& text) const
    {
        QList<state::ProcessInfo> hits;
        hub->getSearchResult(text, hits);
        return hits;
    }

    QStringList shown(const QString& text) const
    {
        QStringList codes;
        for (const state::ProcessInfo& hit : search(text))
            codes.append(hit.showcode);
        return codes;
    }
};

TEST_F(HubSearch, LettersListCommandsThenSecuritiesByInitials)
{
    // Commands come first as typeID 6002 with their two parameters. Securities follow in list
    // order: 000333 (MDJT) and 000017 (HMMM) from Shenzhen, then 600519 (GZMT) from Shanghai.
    const QList<state::ProcessInfo> hits = search(QStringLiteral("M"));
    ASSERT_EQ(hits.size(), 10);
    const std::tuple<const char*, int, int> commands[] = {{"MONTH", 6, -1}, {"M5", 0, -1},   {"M15", 1, -1},
                                                          {"M30", 2, -1},   {"M60", 3, -1},  {"MACD", -1, 0},
                                                          {"MTM", -1, 7}};
    for (int i = 0; i < 7; ++i) {
        const auto& [sign, one, two] = commands[i];
        EXPECT_EQ(hits.at(i).showcode, QString::fromLatin1(sign)) << i;
        EXPECT_EQ(hits.at(i).typeID, 6002) << i;
        EXPECT_EQ(hits.at(i).paraOne, one) << i;
        EXPECT_EQ(hits.at(i).paraTwo, two) << i;
    }
    EXPECT_EQ(shown(QStringLiteral("M")).mid(7), QStringList({"000333", "000017", "600519"}));
    // Lower-case "m" still finds the seven commands but no security.
    EXPECT_EQ(shown(QStringLiteral("m")), shown(QStringLiteral("M")).mid(0, 7));
}

TEST_F(HubSearch, DigitsListCommandsThenCodesContainingThem)
{
    // After 12 commands come the codes containing a 6, Shenzhen first in list order (300059 has
    // none), then Shanghai.
    EXPECT_EQ(shown(QStringLiteral("6")),
              QStringList({"6",      "61",     "62",     "63",     "64",     "65",     "66",     "67",
                           "68",     "69",     "611",    "612",    "000063", "000568", "000651", "002236",
                           "000016", "600000", "600036", "601318", "600519", "601857", "600887", "601166"}));
}

TEST_F(HubSearch, InitialsWithSubstitutions)
{
    struct Case {
        const char* text;
        QStringList found;
        QStringList notFound;
    };
    const Case cases[] = {
        {"LN", {"000010", "000011", "000012"}, {"000013"}},   // NNYH, LLXX, ALNB; not ANNB
        {"ZG", {"000014"}, {"000015"}},                       // CGXX; not XCGY
        {"AB", {"000016"}, {}},                               // abcd: the prefix test ignores case
        {"BC", {}, {"000016"}},                               // the contains test does not
        {"ZGPAX", {}, {"601318"}},                            // initials shorter than the text
    };
    for (const Case& c : cases) {
        const QStringList codes = shown(QString::fromLatin1(c.text));
        for (const QString& code : c.found)
            EXPECT_TRUE(codes.contains(code)) << c.text << " " << code.toStdString();
        for (const QString& code : c.notFound)
            EXPECT_FALSE(codes.contains(code)) << c.text << " " << code.toStdString();
    }
    EXPECT_EQ(shown(QStringLiteral("LN")), QStringList({"000010", "000011", "000012"}));
    // CustomCompareString gives 1 for a match and -1 for none.
    EXPECT_EQ(EGetData::CustomCompareString(QStringLiteral("ZG"), QStringLiteral("CGXX")), 1);
    EXPECT_EQ(EGetData::CustomCompareString(QStringLiteral("ZG"), QStringLiteral("XCGY")), -1);
}

TEST_F(HubSearch, CodeOnBothMarketsGivesShenzhenFirst)
{
    // A code listed on both markets gives two hits, setcode 0 then 1, each as typeID 6001 with
    // both parameters -1.
    const QList<state::ProcessInfo> hits = search(QStringLiteral("000001"));
    ASSERT_EQ(hits.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(hits.at(i).setcode, i);
        EXPECT_EQ(hits.at(i).showcode, QStringLiteral("000001"));
        EXPECT_EQ(hits.at(i).gpcode, QStringLiteral("000001"));
        EXPECT_EQ(hits.at(i).typeID, 6001);
        EXPECT_EQ(hits.at(i).paraOne, -1);
        EXPECT_EQ(hits.at(i).paraTwo, -1);
    }
}

TEST_F(HubSearch, AtMostOneHundredHitsAndNoneForEmptyOrStar)
{
    EGetDataTestSeam::codeLists(*hub).sh.entries.clear();
    for (int i = 0; i < 150; ++i)
        EGetDataTestSeam::codeLists(*hub).sh.entries.append(stockWithSpell(1, QByteArray::number(600100 + i).constData(), "XXXX"));
    EGetDataTestSeam::codeLists(*hub).sh.announced = int16_t(EGetDataTestSeam::codeLists(*hub).sh.entries.size());
    // All 150 Shanghai codes contain a 6. The cap falls after 12 commands, 5 Shenzhen codes and 83
    // Shanghai codes, so the last is 600100 + 82 = 600182.
    const QStringList codes = shown(QStringLiteral("6"));
    EXPECT_EQ(codes.size(), EGetData::kMaxSearchHits);
    EXPECT_EQ(codes.last(), QStringLiteral("600182"));   // 12 commands, 5 Shenzhen, then Shanghai
    // An empty text and a lone "*" both give no hits.
    EXPECT_TRUE(search(QString()).isEmpty());
    EXPECT_TRUE(search(QStringLiteral("*")).isEmpty());
}

} // namespace
} // namespace hubtest
