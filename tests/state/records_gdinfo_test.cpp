/*
 * Tests how GdInfo turns its list of shareholder records into one main account and one main credit
 * account per group, plus per-group counts, and how it answers name and lookup queries. Each test
 * fills gddms with records from the helper below and calls CalcGdInfo with a login type and typed
 * text. It then reads MainGd, MainxyGd, the group counts and IsMainGd. The tests also show that
 * CalcGdInfo may run again on the same object, and that the list is replaced or cleared before a
 * new run.
 */
#include "Classes/state/GdInfo.h"

#include <gtest/gtest.h>

using namespace state;

namespace {

// Builds one record whose wttype decides its group; credit sets bxyjygd, which the tests below
// treat as marking a credit account.
GdmxInfo shareholder(int32_t wttype, const QString& gddm, bool credit = false)
{
    GdmxInfo gd;
    gd.wttype = wttype;
    gd.gddm = gddm;
    gd.bxyjygd = credit;
    gd.gdmc = QStringLiteral("张三");
    return gd;
}

// Two wttype 1 accounts around one wttype 0, so the SHA group has a first and a later account
// while SZA holds a single one.
GdInfo threeAccounts()
{
    GdInfo info;
    info.gddms = {shareholder(1, QStringLiteral("A100000001")), shareholder(0, QStringLiteral("0200000002")),
                  shareholder(1, QStringLiteral("A300000003"))};
    return info;
}

} // namespace

TEST(GdInfo, FundsAccountLoginTakesFirstAccountOfEachGroup)
{
    GdInfo info = threeAccounts();
    // Login type 8, the funds-account login of the test name: the typed number matches no code, so
    // each group keeps its first account in list order.
    info.CalcGdInfo(8, QStringLiteral("88001234"));
    EXPECT_EQ(info.MainGd(GdGroup::SHA)->gddm, QStringLiteral("A100000001"));
    EXPECT_EQ(info.MainGd(GdGroup::SZA)->gddm, QStringLiteral("0200000002"));
    EXPECT_EQ(info.m_SHAGDNUM(), 2);
    EXPECT_EQ(info.m_SZAGDNUM(), 1);
    // m_gdcount counts all three records while the group counts split them 2 and 1.
    EXPECT_EQ(info.m_gdcount, 3);
    EXPECT_FALSE(info.m_bsfcguser);
    // No record maps to SHB, and no record is a credit account, so both lookups come back empty.
    EXPECT_FALSE(info.MainGd(GdGroup::SHB));
    EXPECT_FALSE(info.MainxyGd(GdGroup::SHA));
}

TEST(GdInfo, ShareholderLoginPrefersTheAccountContainingTheTypedText)
{
    const struct {
        QString typed;
        QString mainSha;
    } cases[] = {
        {QStringLiteral("300000003"), QStringLiteral("A300000003")},
        {QStringLiteral("999"), QStringLiteral("A100000001")},
        {QString(), QStringLiteral("A100000001")},
    };
    for (const auto& c : cases) {
        GdInfo info = threeAccounts();
        // With login type 1 an SHA account whose code holds the typed text wins, as "300000003"
        // inside A300000003; "999" and empty text fall back to the first account.
        info.CalcGdInfo(1, c.typed);
        EXPECT_EQ(info.MainGd(GdGroup::SHA)->gddm, c.mainSha) << c.typed.toStdString();
        // SZA has only one account, so the typed text never changes its main.
        EXPECT_EQ(info.MainGd(GdGroup::SZA)->gddm, QStringLiteral("0200000002"));
    }
}

TEST(GdInfo, BOnlyCustomer)
{
    GdInfo info;
    // With only wttype 2 and 3 accounts m_bsfcguser is set; adding a wttype 5 account below clears
    // it.
    info.gddms = {shareholder(2, QStringLiteral("2000001")), shareholder(3, QStringLiteral("C000002"))};
    info.CalcGdInfo(8, QString());
    EXPECT_TRUE(info.m_bsfcguser);

    // releasegdmxs runs before the list is replaced, so the second CalcGdInfo starts from an
    // emptied result.
    info.releasegdmxs();
    info.gddms = {shareholder(2, QStringLiteral("2000001")), shareholder(3, QStringLiteral("C000002")),
                  shareholder(5, QStringLiteral("5000003"))};
    info.CalcGdInfo(8, QString());
    EXPECT_FALSE(info.m_bsfcguser);
    // wttype 5 is counted in m_gdcount but falls into no group, so the group counts sum to 2 of
    // the 3 records.
    EXPECT_EQ(info.m_gdcount, 3);
    int counted = 0;
    for (const auto& g : info.groups)
        counted += g.gdnum;
    EXPECT_EQ(counted, 2);
}

TEST(GdInfo, CreditAccountFirstIsBothMainAndMainCredit)
{
    GdInfo info;
    // A credit account listed first becomes both the main and the main credit account of SHA.
    info.gddms = {shareholder(1, QStringLiteral("E000000001"), true), shareholder(1, QStringLiteral("A000000002"))};
    info.CalcGdInfo(8, QString());
    EXPECT_EQ(info.MainGd(GdGroup::SHA)->gddm, QStringLiteral("E000000001"));
    EXPECT_EQ(info.MainxyGd(GdGroup::SHA)->gddm, QStringLiteral("E000000001"));
    EXPECT_TRUE(info.IsMainGd(QStringLiteral("E000000001")));

    GdInfo other;
    // Reversed order: the plain account takes main, the credit account is only main credit, so
    // only the plain account gets the marker from GetMainGdStr.
    other.gddms = {shareholder(1, QStringLiteral("A000000002")), shareholder(1, QStringLiteral("E000000001"), true)};
    other.CalcGdInfo(8, QString());
    EXPECT_EQ(other.MainxyGd(GdGroup::SHA)->gddm, QStringLiteral("E000000001"));
    EXPECT_FALSE(other.IsMainGd(QStringLiteral("E000000001")));
    EXPECT_EQ(other.GetMainGdStr(QStringLiteral("E000000001")), QString());
    EXPECT_EQ(other.GetMainGdStr(QStringLiteral("A000000002")), QStringLiteral("(主)"));
}

TEST(GdInfo, EveryGroupHasItsMainAccount)
{
    GdInfo info;
    // Each wttype here is alone in its group, so each account must be its group's main; a code not
    // in the list never is.
    const int32_t categories[] = {0, 1, 2, 3, 12, 13, 14};
    for (int32_t c : categories)
        info.gddms.append(shareholder(c, QStringLiteral("G%1").arg(c)));
    info.CalcGdInfo(8, QString());
    for (int32_t c : categories)
        EXPECT_TRUE(info.IsMainGd(QStringLiteral("G%1").arg(c))) << c;
    EXPECT_FALSE(info.IsMainGd(QStringLiteral("G99")));
}

TEST(GdInfo, SecondRunKeepsChoicesAndDoesNotDoubleCount)
{
    GdInfo info = threeAccounts();
    // The first run picks A300000003 from the typed text; the second run keeps that choice and
    // leaves the SHA count at 2 instead of adding to it.
    info.CalcGdInfo(1, QStringLiteral("300000003"));
    info.CalcGdInfo(8, QString());
    EXPECT_EQ(info.MainGd(GdGroup::SHA)->gddm, QStringLiteral("A300000003"));
    EXPECT_EQ(info.m_SHAGDNUM(), 2);
}

TEST(GdInfo, EmptyListResetsEverything)
{
    GdInfo info = threeAccounts();
    info.CalcGdInfo(8, QString());
    // Recalculating over an empty list must zero every group's flags and counts rather than keep
    // the previous run's values.
    info.gddms.clear();
    info.CalcGdInfo(8, QString());
    EXPECT_EQ(info.m_gdcount, 0);
    EXPECT_FALSE(info.m_bsfcguser);
    for (const auto& g : info.groups) {
        EXPECT_EQ(g.mainFlag, 0);
        EXPECT_EQ(g.mainxyFlag, 0);
        EXPECT_EQ(g.gdnum, 0);
    }
}

TEST(GdInfo, NamesAndLookUps)
{
    GdInfo info = threeAccounts();
    EXPECT_EQ(info.gddms[0].GetGdDescribe(), QStringLiteral("沪A A100000001"));
    const struct {
        int32_t wttype;
        const char* shortName;
        const char* longName;
    } names[] = {{5, "", ""},         {-1, "", ""},          {0, "深A", "深A股东"},
                 {13, "三板B", "三板港币"}, {14, "三板港", "三板美元"}, {12, "三板A", "三板人民币"}};
    // wttype 5 and -1 give empty short and long names; each named type has a distinct short and
    // long form.
    for (const auto& n : names) {
        GdmxInfo gd;
        gd.wttype = n.wttype;
        EXPECT_EQ(gd.GetWtTypeStr(), QString::fromUtf8(n.shortName)) << n.wttype;
        EXPECT_EQ(GdmxInfo::GetWtTypeStr2(n.wttype), QString::fromUtf8(n.longName)) << n.wttype;
    }
    // GetZhlbFromGddm gives the wttype of the account with that code, and 0 for an unknown code or
    // an empty GdInfo.
    EXPECT_EQ(info.GetZhlbFromGddm(QStringLiteral("nope")), 0);
    EXPECT_EQ(info.GetZhlbFromGddm(QStringLiteral("A100000001")), 1);
    EXPECT_EQ(GdInfo().GetZhlbFromGddm(QStringLiteral("A100000001")), 0);

    const GdmxInfo absent = shareholder(1, QStringLiteral("X"));
    // The index counts only accounts of the given wttype, in list order: gddms[2] is the second
    // wttype 1 account, so index 1. A record not in the list, a null pointer or a wttype that does
    // not match each give -1.
    EXPECT_EQ(info.GetGdIndexBySc(1, &absent), -1);
    EXPECT_EQ(info.GetGdIndexBySc(1, nullptr), -1);
    EXPECT_EQ(info.GetGdIndexBySc(1, &info.gddms[2]), 1);
    EXPECT_EQ(info.GetGdIndexBySc(0, &info.gddms[1]), 0);
    EXPECT_EQ(info.GetGdIndexBySc(7, &info.gddms[1]), -1);
    EXPECT_EQ(info.GetGdCountBySc(1), 2);
    EXPECT_EQ(info.GetGdCountBySc(0), 1);
    EXPECT_EQ(info.GetGdCountBySc(2), 0);
    // GetGdMxByScIndex uses the same per-wttype index; index 2 is past the two wttype 1 accounts,
    // so nothing comes back.
    EXPECT_EQ(info.GetGdMxByScIndex(1, 1)->gddm, QStringLiteral("A300000003"));
    EXPECT_FALSE(info.GetGdMxByScIndex(1, 2));
    EXPECT_EQ(info.GetGddm(QStringLiteral("0200000002"))->wttype, 0);
    EXPECT_FALSE(info.GetGddm(QStringLiteral("missing")));
}
