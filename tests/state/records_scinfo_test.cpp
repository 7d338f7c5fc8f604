/*
 * Tests how ScInfo loads its class table from INI-style text under [SCINFO], made of an SC_NUM
 * count and SC_nnnn rows of comma-separated fields, and how it finds the row for a security code.
 * The helpers build such text. loadScInfos reads either the shipped resource or the given bytes,
 * and replaces m_scinfos on each call. m_bHasSCStruc is set only when rows were kept. GetNowSC and
 * GetScStructInfo then match a code by its longest prefix within a setcode.
 */
#include "Classes/state/ScInfo.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ResourceFolder.h"

#include <gtest/gtest.h>

using namespace state;

namespace {

// Keys are SC_ plus a four-digit 1-based index: row(3, …) gives "SC_0003=…" and a newline.
QByteArray row(int i, const char* fields)
{
    return QByteArray("SC_") + QByteArray::number(i).rightJustified(4, '0') + '=' + fields + "\n";
}

// Seventeen fields, each followed by a comma; the order is the one
// ThreeRowsLoadInOrderWithEveryField checks member by member.
constexpr const char* kRowA = "1,600,1,1,SH_A,2,0,-1,gu,1,100,1,100,100,1000000,0.0003,0,";
constexpr const char* kRowB = "0,000,1,0,SZ_A,2,0,-1,gu,1,100,1,100,100,1000000,0.0003,0,";
constexpr const char* kRowC = "1,110,8,1,SH_CONVBOND,3,0,2,zhang,1,100,1,100,100,1000000,0.0003,0,";

// The count goes in as text so tests can give zero, negative or out-of-range values; rows are
// numbered from 1 whatever the count says.
QByteArray table(const QByteArray& count, const QList<QByteArray>& rows)
{
    QByteArray text = "[SCINFO]\nSC_NUM=" + count + "\n";
    for (int i = 0; i < rows.size(); ++i)
        text += row(i + 1, rows[i].constData());
    return text;
}

// Only setcode and prefix are set, which is all the prefix lookup reads in LongestPrefixWins.
ScStrucInfo prefixRow(int32_t setcode, const QString& zqdm)
{
    ScStrucInfo r;
    r.setcode = setcode;
    r.zqdm = zqdm;
    return r;
}

} // namespace

TEST(ScInfo, ShippedTableAnswersEveryClass)
{
    // The shipped table is found through QELMAR_RESOURCE_DIR, and loadScInfos with no argument
    // reads it; it holds 33 rows.
    testkit::ResourceFolder folder(qEnvironmentVariable("QELMAR_RESOURCE_DIR"));
    ScInfo info;
    info.loadScInfos();
    ASSERT_EQ(info.m_scinfos.size(), 33);
    EXPECT_TRUE(info.m_bHasSCStruc);

    const struct {
        const char* code;
        int32_t setcode;
        const char* lbname;
        int32_t nzhlb, nxsflag, ngzbz;
    } cases[] = {
        {"688981", 1, "SH_STAR", 1, 2, -1},    {"110001", 1, "SH_CONVBOND", 1, 3, 2},
        {"115001", 1, "SH_CORPBOND", 1, 3, 1}, {"204001", 1, "SH_REPO", 1, 3, 3},
        {"159915", 0, "SZ_ETF", 0, 3, -1},     {"400001", 0, "SB_A", 12, 2, -1},
        {"420001", 0, "SB_B", 13, 3, -1},      {"410001", 0, "SB_G", 14, 3, -1},
    };
    for (const auto& c : cases) {
        const auto r = info.GetScStructInfo(QString::fromLatin1(c.code), c.setcode);
        ASSERT_TRUE(r) << c.code;
        EXPECT_EQ(r->lbname, QString::fromLatin1(c.lbname)) << c.code;
        EXPECT_EQ(r->nzhlb, c.nzhlb) << c.code;
        EXPECT_EQ(r->nxsflag, c.nxsflag) << c.code;
        EXPECT_EQ(r->ngzbz, c.ngzbz) << c.code;
    }
    // No row covers "399001" under setcode 0, so the lookup is empty.
    EXPECT_FALSE(info.GetScStructInfo(QStringLiteral("399001"), 0));
}

TEST(ScInfo, ThreeRowsLoadInOrderWithEveryField)
{
    ScInfo info;
    // Rows keep file order, and the fields fill setcode, zqdm, ntype, nzhlb, lbname, nxsflag, nbz,
    // ngzbz, jldw, nxsdw, nzsdw, nkcdw, nsbdw, nsbxx, nsbsx, fyj and fqbj in turn.
    info.loadScInfos(table("3", {kRowA, kRowB, kRowC}));
    ASSERT_EQ(info.m_scinfos.size(), 3);
    EXPECT_EQ(info.m_scinfos[0].zqdm, QStringLiteral("600"));
    EXPECT_EQ(info.m_scinfos[1].zqdm, QStringLiteral("000"));
    const ScStrucInfo& c = info.m_scinfos[2];
    EXPECT_EQ(c.setcode, 1);
    EXPECT_EQ(c.zqdm, QStringLiteral("110"));
    EXPECT_EQ(c.ntype, 8);
    EXPECT_EQ(c.nzhlb, 1);
    EXPECT_EQ(c.lbname, QStringLiteral("SH_CONVBOND"));
    EXPECT_EQ(c.nxsflag, 3);
    EXPECT_EQ(c.nbz, 0);
    EXPECT_EQ(c.ngzbz, 2);
    EXPECT_EQ(c.jldw, QStringLiteral("zhang"));
    EXPECT_EQ(c.nxsdw, 1);
    EXPECT_EQ(c.nzsdw, 100);
    EXPECT_EQ(c.nkcdw, 1);
    EXPECT_EQ(c.nsbdw, 100);
    EXPECT_EQ(c.nsbxx, 100);
    EXPECT_EQ(c.nsbsx, 1000000);
    EXPECT_FLOAT_EQ(c.fyj, 0.0003f);
    EXPECT_FLOAT_EQ(c.fqbj, 0.0f);
}

TEST(ScInfo, RowRules)
{
    const struct {
        const char* name;
        QByteArray text;
        qsizetype rows;
        bool hasTable;
    } cases[] = {
        {"missing last row", table("3", {kRowA, kRowB}), 1, true},
        {"16 fields skipped",
         table("3", {"1,600,1,1,SH_A,2,0,-1,gu,1,100,1,100,100,1000000,0.0003,", kRowB, kRowC}), 2, true},
        {"count 0", table("0", {kRowA}), 0, false},
        {"count negative", table("-4", {kRowA}), 0, false},
        {"no first row", "[SCINFO]\nSC_NUM=2\nSC_0002=" + QByteArray(kRowA), 0, false},
        {"no count", row(1, kRowA), 0, false},
        {"huge count", table("2147483647", {kRowA, kRowB}), 1, true},
        {"count beyond 32 bits", table("99999999999", {kRowA, kRowB}), 1, true},
    };
    // Count 3 with two rows keeps one row. A 16-field row is skipped while later rows still load.
    // A count of zero or below, no SC_0001 or no SC_NUM leave the table empty and unflagged.
    // Counts at or beyond the 32-bit range act like one larger than the rows present.
    for (const auto& c : cases) {
        ScInfo info;
        info.loadScInfos(c.text);
        EXPECT_EQ(info.m_scinfos.size(), c.rows) << c.name;
        EXPECT_EQ(info.m_bHasSCStruc, c.hasTable) << c.name;
        if (!c.hasTable) {
            // Once the table is unflagged, both lookups answer not found.
            EXPECT_EQ(info.GetNowSC(QStringLiteral("600000"), 1), -1) << c.name;
            EXPECT_FALSE(info.GetScStructInfo(QStringLiteral("600000"), 1)) << c.name;
        }
    }
}

TEST(ScInfo, BlanksAroundValuesAreIgnored)
{
    ScInfo spaced;
    // Blanks inside values are dropped as well, so " 6 00 " reads as "600" and the row equals the
    // plain one field for field.
    spaced.loadScInfos(table("1", {" 1 , 6 00 ,1, 1 ,SH_A , 2,0,-1,gu,1,100,1,100,100,1000000, 0.0003 ,0,"}));
    ScInfo plain;
    plain.loadScInfos(table("1", {kRowA}));
    ASSERT_EQ(spaced.m_scinfos.size(), 1);
    EXPECT_EQ(spaced.m_scinfos[0], plain.m_scinfos[0]);
}

TEST(ScInfo, SecondLoadReplaces)
{
    ScInfo info;
    info.loadScInfos(table("3", {kRowA, kRowB, kRowC}));
    // The second load replaces the three rows instead of appending to them.
    info.loadScInfos(table("1", {kRowC}));
    ASSERT_EQ(info.m_scinfos.size(), 1);
    EXPECT_EQ(info.m_scinfos[0].zqdm, QStringLiteral("110"));
}

TEST(ScInfo, NonAsciiByteLeavesTableEmptyWithOneWarning)
{
    ScInfo info;
    info.loadScInfos(table("1", {kRowA}));
    // The capture starts after a good load; the non-ASCII byte in the class name then empties the
    // table instead of keeping the earlier rows, and logs one warning under qelmar.state.
    testkit::LogCapture capture;
    info.loadScInfos(table("1", {"1,600,1,1,SH_\xB9,2,0,-1,gu,1,100,1,100,100,1000000,0.0003,0,"}));
    EXPECT_TRUE(info.m_scinfos.isEmpty());
    EXPECT_FALSE(info.m_bHasSCStruc);
    EXPECT_EQ(capture.warnings("qelmar.state").size(), 1);
}

TEST(ScInfo, LongestPrefixWins)
{
    ScInfo info;
    // The flag is set by hand because rows placed directly skip the loader that would set it.
    info.m_bHasSCStruc = true;
    info.m_scinfos = {prefixRow(1, QStringLiteral("6")), prefixRow(1, QStringLiteral("600")),
                      prefixRow(0, QStringLiteral("600")), prefixRow(1, QString())};
    // "600000" under setcode 1 matches both "6" and "600"; the longer one, index 1, wins. With -1
    // it is index 1 again, the first of the two "600" rows; under setcode 0 only index 2 matches.
    EXPECT_EQ(info.GetNowSC(QStringLiteral("600000"), 1), 1);
    EXPECT_EQ(info.GetNowSC(QStringLiteral("600000"), -1), 1);
    EXPECT_EQ(info.GetNowSC(QStringLiteral("600000"), 0), 2);
    EXPECT_EQ(info.GetNowSC(QStringLiteral("601000"), 1), 0);
    EXPECT_EQ(info.GetNowSC(QStringLiteral("700000"), 1), -1);   // the empty prefix matches nothing
}
