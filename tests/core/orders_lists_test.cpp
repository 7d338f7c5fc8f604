// The fund and wealth-product list readers over answers made in the test.
#include "platform/PropertyList.h"
#include "tests/core/hub_support.h"
#include "tests/core/hub_test_seam.h"

#include <QRegularExpression>

namespace {

// A successful answer with these columns and rows.
ParseRecv table(const QList<int>& ids, const QList<QStringList>& rows)
{
    // Each column's index is its position in ids, and coldict maps every field id back to that
    // position, so readers can find columns by id. For example, ids {426, 401} give columns 0 and
    // 1 and coldict {426→0, 401→1}. The row and column counts are taken from the list sizes.
    ParseRecv p;
    p.bsucflag = true;
    for (int i = 0; i < ids.size(); ++i) {
        RecvField f;
        f.index = i;
        f.m_dwFieldId = ids[i];
        p.sFieldColstr.append(f);
        p.coldict.insert(ids[i], i);
    }
    p.ncolnum = int(ids.size());
    p.sData = rows;
    p.nrownum = int(rows.size());
    return p;
}

// A failed answer with the given error sign and number. Every reader below must return false on it
// and leave its lists as they were.
ParseRecv failure(const QString& sign, const QString& number)
{
    ParseRecv p;
    p.bsucflag = false;
    p.psErrorSign = sign;
    p.psErrorNum = number;
    p.psErrorData = QStringLiteral("x");
    return p;
}

// Column ids of one fund product row, in the order product() fills its eleven cells. The tests
// below show that 425 is read as njjjyzt and 411 as njjbs.
const QList<int> kFundProductIds = {426, 402, 403, 147, 406, 419, 420, 425, 421, 422, 411};

// The code goes in the second cell, a name built from it in the third, the net value in the fifth
// and the status in the eighth. The last cell, "1", lands in njjbs.
QStringList product(const QString& code, const QString& status, const QString& net = QStringLiteral("1.0000"))
{
    return {QStringLiteral("01"), code, QStringLiteral("名") + code, QStringLiteral("正常"), net, "1000.00",
            "10000.00", status, "100.00", "1000000.00", "1"};
}

// Keeps the list order, so comparisons check both which companies were kept and in what order.
QStringList codes(const QList<state::JjgsInfo>& list)
{
    QStringList out;
    for (const auto& gs : list)
        out << gs.jjgsdm;
    return out;
}

// Puts a fresh client state in through the seam, so every reader starts from empty sets. funds()
// and wealth() are the two JjInfo sets. feed() calls any reader through a member pointer, so one
// test body can drive several readers.
class FundLists : public hubtest::HubTest {
protected:
    FundLists() { EGetDataTestSeam::setClientInfo(*hub, std::make_unique<state::ClientInfo>()); }
    state::JjInfo& funds() { return hub->clientinfos()->jjinfos; }
    state::JjInfo& wealth() { return hub->clientinfos()->lcinfos; }
    bool feed(bool (EGetData::*reader)(const ParseRecv*), const ParseRecv& answer)
    {
        return (hub.get()->*reader)(&answer);
    }
};

} // namespace

TEST_F(FundLists, CompaniesFollowTheBrokerCompanyRule)
{
    // Eight companies with two columns. The descriptions checked below show that 426 carries the
    // code and 401 the name.
    QList<QStringList> rows;
    for (const char* code : {"01", "02", "03", "04", "05", "88", "98", "99"})
        rows << QStringList{QString::fromLatin1(code), QStringLiteral("公司") + QString::fromLatin1(code)};
    const ParseRecv answer = table({426, 401}, rows);

    // Before the broker constants are loaded no company is excepted and none is a wealth company.
    ASSERT_TRUE(hub->getJjgsInfo(&answer));
    ASSERT_TRUE(hub->getLcgsInfo(&answer));
    EXPECT_EQ(codes(funds().jjgsinfo()).size(), 8);
    EXPECT_TRUE(wealth().jjgsinfo().isEmpty());

    // Once the broker constants are loaded, the fund list drops 88 and the wealth list keeps only
    // 88 and 98, so 98 appears in both lists.
    hub->clientinfos()->tradeccf.loadTradeccf();
    ASSERT_TRUE(hub->getJjgsInfo(&answer));
    ASSERT_TRUE(hub->getLcgsInfo(&answer));
    EXPECT_EQ(codes(funds().jjgsinfo()), (QStringList{"01", "02", "03", "04", "05", "98", "99"}));
    EXPECT_EQ(codes(wealth().jjgsinfo()), (QStringList{"88", "98"}));
    // A description is the code, a space and the name.
    EXPECT_EQ(funds().jjgsinfo().first().jjgsdesc, QStringLiteral("01 公司01"));
    EXPECT_EQ(wealth().jjgsinfo().first().jjgsdesc, QStringLiteral("88 公司88"));
}

TEST_F(FundLists, EachReaderTakesItsOwnFieldIds)
{
    // One row carries every column that any of the four readers takes, and each reader must pick
    // out only its own ids. For example, the fund reader reads 402 as F2 while the wealth reader
    // reads 391 as W2.
    const QList<int> ids = {426, 402, 403, 147, 406, 425, 411, 393, 391, 392, 396, 395, 397,
                            401, 417, 394, 390, 122, 454, 419, 420, 421, 422};
    const ParseRecv answer = table(ids, {{"F1", "F2", "F3", "S", "1.5", "1", "7", "W1", "W2", "W3", "2.5", "0", "9",
                                          "FN", "FA", "WN", "WA", "客户", "ID", "1", "2", "3", "4"}});
    ASSERT_TRUE(hub->getJjdmInfo(&answer));
    ASSERT_TRUE(hub->getLcdmInfo(&answer));
    ASSERT_TRUE(hub->getJjZhInfo(&answer));
    ASSERT_TRUE(hub->getLcZhInfo(&answer));

    const state::JjdmInfo fund = funds().jjdminfo().at(0);
    EXPECT_EQ(fund.jjgsdm, "F1");
    EXPECT_EQ(fund.jjdm, "F2");
    EXPECT_EQ(fund.jjmc, "F3");
    EXPECT_EQ(fund.jjjyzt, "S");
    EXPECT_EQ(fund.jjjz, 1.5);
    EXPECT_EQ(fund.njjjyzt, 1);
    EXPECT_EQ(fund.njjbs, 7);
    const state::JjdmInfo lc = wealth().jjdminfo().at(0);
    EXPECT_EQ(lc.jjgsdm, "W1");
    EXPECT_EQ(lc.jjdm, "W2");
    EXPECT_EQ(lc.jjmc, "W3");
    EXPECT_EQ(lc.jjjyzt, "S");
    EXPECT_EQ(lc.jjjz, 2.5);
    EXPECT_EQ(lc.njjjyzt, 0);
    EXPECT_EQ(lc.njjbs, 9);
    // Status (147) and the four amount columns (419 to 422) are shared, so fund and wealth records
    // read the same cells.
    for (const state::JjdmInfo& dm : {fund, lc}) {
        EXPECT_EQ(dm.grzdsgje, 1);
        EXPECT_EQ(dm.frzdsgje, 2);
        EXPECT_EQ(dm.zdcyfe, 3);
        EXPECT_EQ(dm.zgshfe, 4);
    }

    const state::JjZhInfo fundAccount = funds().jjzhinfo().at(0);
    EXPECT_EQ(fundAccount.jjgsdm, "F1");
    EXPECT_EQ(fundAccount.jjgsmc, "FN");
    EXPECT_EQ(fundAccount.jjzh, "FA");
    const state::JjZhInfo lcAccount = wealth().jjzhinfo().at(0);
    EXPECT_EQ(lcAccount.jjgsdm, "W1");
    EXPECT_EQ(lcAccount.jjgsmc, "WN");
    EXPECT_EQ(lcAccount.jjzh, "WA");
    // Customer name (122) and ID number (454) are also shared by both account readers.
    for (const state::JjZhInfo& zh : {fundAccount, lcAccount}) {
        EXPECT_EQ(zh.khmc, QStringLiteral("客户"));
        EXPECT_EQ(zh.zjhm, "ID");
    }
}

TEST_F(FundLists, StatusesFillTheirListsAndCounts)
{
    // With statuses 0, 1, 2 and 0, the status-0 rows are indexed in jjsgdminfo and counted by
    // nksgjjnum. The status-1 row goes to jjrgdminfo, the status-2 row goes to neither, and njjnum
    // counts all four.
    const ParseRecv answer = table(kFundProductIds, {product("A", "0"), product("B", "1"), product("C", "2"),
                                                     product("D", "0")});
    ASSERT_TRUE(hub->getJjdmInfo(&answer));
    EXPECT_EQ(funds().nksgjjnum(), 2);
    EXPECT_EQ(funds().nkrgjjnum(), 1);
    EXPECT_EQ(funds().njjnum(), 4);
    EXPECT_EQ(funds().jjsgdminfo(), (QList<int>{0, 3}));
    EXPECT_EQ(funds().jjrgdminfo(), (QList<int>{1}));
    // The code lookup still finds a row whose status left it out of both indexes.
    ASSERT_TRUE(funds().GetJjdmInfo("C"));
    EXPECT_EQ(funds().GetJjdmInfo("C")->njjjyzt, 2);
}

TEST_F(FundLists, NumberCells)
{
    // Net value cells paired with the number each should read as. An empty cell and a full-width
    // dash both read as 0.
    const struct {
        const char* cell;
        double value;
    } cases[] = {{"1.2345", 1.2345}, {"", 0}, {"－", 0}, {"1234567.89", 1234567.89}};
    QList<QStringList> rows;
    // An empty cell can't serve as a product code, so that row is coded E. The other rows use the
    // cell itself as their code.
    for (const auto& c : cases)
        rows << product(QString::fromUtf8(c.cell).isEmpty() ? QStringLiteral("E") : QString::fromUtf8(c.cell), "0",
                        QString::fromUtf8(c.cell));
    ASSERT_TRUE(feed(&EGetData::getJjdmInfo, table(kFundProductIds, rows)));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(funds().jjdminfo().at(i).jjjz, cases[i].value) << cases[i].cell;

    // Integer cells saturate at the 32-bit range.
    QStringList big = product("G", "99999999999");
    // The status cell holds 99999999999 and the last cell -99999999999, so they land at INT32_MAX
    // in njjjyzt and INT32_MIN in njjbs.
    big[10] = QStringLiteral("-99999999999");
    ASSERT_TRUE(feed(&EGetData::getJjdmInfo, table(kFundProductIds, {big})));
    EXPECT_EQ(funds().jjdminfo().at(0).njjjyzt, INT32_MAX);
    EXPECT_EQ(funds().jjdminfo().at(0).njjbs, INT32_MIN);
}

TEST_F(FundLists, AnEmptyAnswerReplacesListAndMap)
{
    // The code list and the account list are filled first, so the empty answers have something to
    // clear.
    ASSERT_TRUE(feed(&EGetData::getJjdmInfo, table(kFundProductIds, {product("A", "0"), product("B", "1")})));
    ASSERT_TRUE(feed(&EGetData::getJjZhInfo, table({426, 401, 417}, {{"01", "n", "J1"}})));
    // An empty but successful answer still returns true. It replaces the list, both status
    // indexes, the counts, the code lookup and the account map instead of keeping the old rows.
    ASSERT_TRUE(feed(&EGetData::getJjdmInfo, table(kFundProductIds, {})));
    ASSERT_TRUE(feed(&EGetData::getJjZhInfo, table({426, 401, 417}, {})));
    EXPECT_TRUE(funds().jjdminfo().isEmpty());
    EXPECT_TRUE(funds().jjsgdminfo().isEmpty());
    EXPECT_TRUE(funds().jjrgdminfo().isEmpty());
    EXPECT_EQ(funds().njjnum(), 0);
    EXPECT_EQ(funds().nksgjjnum(), 0);
    EXPECT_EQ(funds().nkrgjjnum(), 0);
    EXPECT_FALSE(funds().GetJjdmInfo("A"));
    EXPECT_TRUE(funds().jjzhinfo().isEmpty());
    EXPECT_TRUE(funds().jjzhdict().isEmpty());
}

TEST_F(FundLists, TwoAccountsOfOneCompany)
{
    // Both accounts of company 88 stay in the list, but the company map points at the later row,
    // so a lookup by company gives "second".
    ASSERT_TRUE(feed(&EGetData::getLcZhInfo, table({393, 394, 390}, {{"88", "n", "first"}, {"88", "n", "second"}})));
    ASSERT_EQ(wealth().jjzhinfo().size(), 2);
    EXPECT_EQ(wealth().jjzhinfo().at(wealth().jjzhdict().value("88")).jjzh, "second");
}

TEST_F(FundLists, FailedAnswersChangeNothing)
{
    // The constants are loaded and the company, code and account lists filled first, so a failed
    // answer would have state to disturb.
    hub->clientinfos()->tradeccf.loadTradeccf();
    ASSERT_TRUE(feed(&EGetData::getJjdmInfo, table(kFundProductIds, {product("A", "0"), product("B", "1")})));
    ASSERT_TRUE(feed(&EGetData::getJjgsInfo, table({426, 401}, {{"01", "n"}})));
    ASSERT_TRUE(feed(&EGetData::getLcZhInfo, table({393, 394, 390}, {{"88", "n", "a"}})));
    // Both sets are snapshotted through their coder encoding, so everything can be compared after
    // the failures.
    const QVariantMap fundsBefore = funds().encodeWithCoder();
    const QVariantMap wealthBefore = wealth().encodeWithCoder();

    // Each of the six readers must return false on both failure answers and on a null answer, with
    // neither set changed.
    for (const ParseRecv& bad : {failure("F", "-1"), failure("T", "-100")}) {
        for (auto reader : {&EGetData::getJjgsInfo, &EGetData::getLcgsInfo, &EGetData::getJjZhInfo,
                            &EGetData::getLcZhInfo, &EGetData::getJjdmInfo, &EGetData::getLcdmInfo}) {
            EXPECT_FALSE((hub.get()->*reader)(&bad));
            EXPECT_FALSE((hub.get()->*reader)(nullptr));
        }
    }
    EXPECT_EQ(funds().encodeWithCoder(), fundsBefore);
    EXPECT_EQ(wealth().encodeWithCoder(), wealthBefore);
    // The counts still match the two rows fed earlier: one with status 0 and one with status 1.
    EXPECT_EQ(funds().nksgjjnum(), 1);
    EXPECT_EQ(funds().nkrgjjnum(), 1);
    EXPECT_EQ(funds().njjnum(), 2);
    EXPECT_EQ(wealth().jjzhdict().size(), 1);

    // Without a client state there is no set to fill.
    EGetDataTestSeam::setClientInfo(*hub, nullptr);
    // Without that state, even an empty successful answer is refused.
    EXPECT_FALSE(feed(&EGetData::getJjdmInfo, table(kFundProductIds, {})));
}

TEST_F(FundLists, CountsSaturateWhileTheListKeepsEveryRow)
{
    QList<QStringList> rows;
    // 33000 rows go past 32767. The list keeps every row, but njjnum and nksgjjnum stop at 32767,
    // so the counts and the list size differ.
    for (int i = 0; i < 33000; ++i)
        rows << product(QString::number(i), "0");
    ASSERT_TRUE(feed(&EGetData::getJjdmInfo, table(kFundProductIds, rows)));
    EXPECT_EQ(funds().jjdminfo().size(), 33000);
    EXPECT_EQ(funds().njjnum(), 32767);
    EXPECT_EQ(funds().nksgjjnum(), 32767);
}

TEST(FundProductRecord, AmountsKeepEveryDigitThroughTheCache)
{
    // The net value and the four amounts hold more digits than single precision keeps. Writing the
    // encoding to a plist and reading it back must give an equal record.
    state::JjdmInfo dm;
    dm.jjdm = QStringLiteral("000001");
    dm.jjjz = 1234567.89;
    dm.grzdsgje = 99999.99;
    dm.frzdsgje = 0.1;
    dm.zdcyfe = 1.2345;
    dm.zgshfe = 12.345678;
    const std::optional<QVariant> back = platform::plist::read(platform::plist::write(dm.encodeWithCoder()));
    ASSERT_TRUE(back);
    EXPECT_EQ(state::JjdmInfo::initWithCoder(*back), dm);

    // A record written while these fields were single precision reads back as that value.
    QVariantMap older = dm.encodeWithCoder();
    // JjdmInfojjjz is the key of the net value in the encoding. A float-rounded value stored there
    // must come back as exactly that double.
    older.insert(QStringLiteral("JjdmInfojjjz"), double(1.2345f));
    const std::optional<QVariant> olderBack = platform::plist::read(platform::plist::write(older));
    ASSERT_TRUE(olderBack);
    EXPECT_EQ(state::JjdmInfo::initWithCoder(*olderBack).jjjz, double(1.2345f));
}
