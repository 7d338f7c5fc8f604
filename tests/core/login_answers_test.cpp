/*
 * Checks how EGetData reads three answers into the client state and the saved input: the trade
 * login answer, the shareholder (gddm) answer and the bank answer. It also checks its two currency
 * name helpers. Each test builds an answer table with querytest::tableText and answerOf, then
 * passes it to getKHJYInfo, getGDCXInfo or getYHXXInfo. It then reads back the fields the hub
 * filled. Failing answers are written as "sign|number|text|" strings, and the client state must
 * exist before any answer is read because client() dereferences it.
 */
#include "Classes/trade/ETradeComm.h"
#include "tests/core/hub_support.h"
#include "tests/core/query_support.h"
#include "tests/core/hub_test_seam.h"

#include <QDirIterator>
#include <functional>

namespace {

using querytest::answerOf;
using querytest::tableText;

// Session id carried by the answers; the tests only check that a successful login copies it to
// inputSave().sessionID and a failing one leaves zero there.
constexpr uint64_t kSession = 0x1122334455667788ULL;

// Login answer columns and a row with the funds account, other fields as given.
QString loginText(const QList<std::pair<int, QString>>& fields, const QStringList& moreAccounts = {})
{
    // Field 120 is always the first column, with "123456789" as its default cell. A field 120 in
    // fields replaces that cell instead of adding a column; every other field adds a column titled
    // "f". For example, loginText({{1212, "12"}}, {"2001"}) gives columns 120 and 1212 with rows
    // ["123456789", "12"] and ["2001", ""].
    querytest::Columns columns = {{120, QStringLiteral("资金账号")}};
    QStringList first = {QStringLiteral("123456789")};
    for (const auto& [id, value] : fields) {
        if (id == 120) {
            first[0] = value;
            continue;
        }
        columns.append({id, QStringLiteral("f")});
        first.append(value);
    }
    QList<QStringList> rows = {first};
    for (const QString& account : moreAccounts) {
        // QStringList(n) holds n empty strings, so each extra account row has as many cells as the
        // first row.
        QStringList row(first.size());
        row[0] = account;
        rows.append(row);
    }
    return tableText(columns, rows);
}

// Sorting makes two listings compare equal whenever nothing was created or removed, whatever order
// the iterator walks in; hidden entries and subfolders are included so no written file escapes the
// comparison.
QStringList filesUnder(const QString& root)
{
    QStringList found;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    found.sort();
    return found;
}

class LoginAnswers : public hubtest::HubTest {
protected:
    // Broker id 53 is what the cache file name in the first test starts with, and with it the
    // answer's branch field is taken, unlike with broker 16.
    LoginAnswers()
    {
        hub = std::make_unique<EGetData>(&comm, &connection);
        hub->InitHqInfo();
        hub->InitClientInfo();
        client().m_nQsbs = 53;
    }
    // hub is a HubTest member and would otherwise be destroyed after connection, which it was
    // built with; resetting it here ends the hub while connection still exists.
    ~LoginAnswers() override { hub.reset(); }
    state::ClientInfo& client() { return *hub->clientinfos(); }

    // Returns false on a failing answer and when the funds account cannot name files, as the tests
    // below check.
    bool readLogin(ParseRecv& answer) { return hub->getKHJYInfo(&answer); }

    ETradeComm connection;
};

TEST_F(LoginAnswers, FillsAccountsSessionFlagsAndCache)
{
    // The first row carries the funds account plus fields 1212 (branch) and 1248 (relogin token);
    // the two extra rows become m_realzjzh and its count. The cache name joins broker 53 and the
    // account into 53123456789gddm.arch.
    ParseRecv answer = answerOf(loginText({{1212, QStringLiteral("12")}, {1248, QStringLiteral("TOK123")}},
                                          {QStringLiteral("200000001"), QStringLiteral("200000002")}),
                                kSession);
    ASSERT_TRUE(readLogin(answer));
    EXPECT_EQ(client().m_zjzh, QStringLiteral("123456789"));
    EXPECT_EQ(client().m_realzjzh, QStringList({QStringLiteral("200000001"), QStringLiteral("200000002")}));
    EXPECT_EQ(client().m_nRealZjzhNum, 2);
    EXPECT_EQ(hub->inputSave().branchId, QStringLiteral("12"));
    EXPECT_EQ(client().m_NuvRealBranchID, 12);
    EXPECT_EQ(hub->inputSave().nuvbranchid, 12);
    EXPECT_EQ(hub->GetReloginSessionString(), QStringLiteral("TOK123"));
    EXPECT_EQ(hub->inputSave().sessionID, kSession);
    EXPECT_TRUE(hub->tradeLoginFlag());
    // A successful login sets the login flag on both the hub and the connection.
    EXPECT_TRUE(connection.tradeLoginFlag);
    EXPECT_TRUE(client().caches->gddmcachefile().endsWith(QStringLiteral("53123456789gddm.arch")))
        << client().caches->gddmcachefile().toStdString();
}

TEST_F(LoginAnswers, OneRowLeavesNoFurtherAccounts)
{
    // A list left from an earlier login; a one-row answer must clear it rather than keep it.
    client().m_realzjzh = {QStringLiteral("old")};
    client().m_nRealZjzhNum = 1;
    ParseRecv answer = answerOf(loginText({}));
    ASSERT_TRUE(readLogin(answer));
    EXPECT_TRUE(client().m_realzjzh.isEmpty());
    EXPECT_EQ(client().m_nRealZjzhNum, 0);
}

TEST_F(LoginAnswers, BranchOnlyForListedBrokers)
{
    // With broker 16 field 1212 is ignored, so all three branch values keep the 7 set here.
    client().m_nQsbs = 16;
    hub->inputSave().branchId = QStringLiteral("7");
    hub->inputSave().nuvbranchid = 7;
    client().m_NuvRealBranchID = 7;
    ParseRecv answer = answerOf(loginText({{1212, QStringLiteral("12")}}));
    ASSERT_TRUE(readLogin(answer));
    EXPECT_EQ(hub->inputSave().branchId, QStringLiteral("7"));
    EXPECT_EQ(hub->inputSave().nuvbranchid, 7);
    EXPECT_EQ(client().m_NuvRealBranchID, 7);
}

TEST_F(LoginAnswers, EveryFieldLandsInItsDestination)
{
    using Read = std::function<QVariant(const state::ClientInfo&, const state::InputSave&)>;
    // The expected numbers match keeping only the low bits of the cell. 70000 reads back as 4464
    // (70000 - 65536) and 65539 as 3. Field 443 gives true for 1 and 257 but false for 256.
    // "12abc" reads as its leading 12, and an empty 580 cell reads false.
    const struct Row {
        int field;
        QString cell;
        Read read;
        QVariant expected;
    } rows[] = {
        {122, QStringLiteral("张三"), [](auto& c, auto&) { return QVariant(c.m_username); }, QStringLiteral("张三")},
        {110, QStringLiteral("7"), [](auto&, auto& i) { return QVariant(i.wtfs); }, QStringLiteral("7")},
        {110, QStringLiteral("7"), [](auto& c, auto&) { return QVariant(c.m_strNuvWtfs); }, QStringLiteral("7")},
        {220, QStringLiteral("70000"), [](auto& c, auto&) { return QVariant(int(c.m_nKhqx)); }, 4464},
        {220, QStringLiteral("12abc"), [](auto& c, auto&) { return QVariant(int(c.m_nKhqx)); }, 12},
        {221, QStringLiteral("普通"), [](auto& c, auto&) { return QVariant(c.m_strKhqxmc); }, QStringLiteral("普通")},
        {443, QStringLiteral("1"), [](auto& c, auto&) { return QVariant(c.m_bgtbs); }, true},
        {443, QStringLiteral("256"), [](auto& c, auto&) { return QVariant(c.m_bgtbs); }, false},
        {443, QStringLiteral("257"), [](auto& c, auto&) { return QVariant(c.m_bgtbs); }, true},
        {411, QStringLiteral("1"), [](auto& c, auto&) { return QVariant(c.m_bKfsjjflag); }, true},
        {411, QStringLiteral("0"), [](auto& c, auto&) { return QVariant(c.m_bKfsjjflag); }, false},
        {500, QStringLiteral("1"), [](auto& c, auto&) { return QVariant(c.m_bqhflag); }, true},
        {500, QStringLiteral("0"), [](auto& c, auto&) { return QVariant(c.m_bqhflag); }, false},
        {281, QStringLiteral("1"), [](auto& c, auto&) { return QVariant(c.m_bxyjyflag); }, true},
        {281, QStringLiteral("0"), [](auto& c, auto&) { return QVariant(c.m_bxyjyflag); }, false},
        {580, QStringLiteral("1"), [](auto& c, auto&) { return QVariant(c.m_bggflag); }, true},
        {580, QStringLiteral(""), [](auto& c, auto&) { return QVariant(c.m_bggflag); }, false},
        {121, QStringLiteral("J001"), [](auto& c, auto&) { return QVariant(c.m_jjzjzh); }, QStringLiteral("J001")},
        {214, QStringLiteral("1"), [](auto& c, auto&) { return QVariant(c.m_bGetMaxBuy); }, true},
        {125, QStringLiteral("3"), [](auto& c, auto&) { return QVariant(int(c.m_nZhlb)); }, 3},
        {125, QStringLiteral("65539"), [](auto& c, auto&) { return QVariant(int(c.m_nZhlb)); }, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        SCOPED_TRACE(row.cell.toStdString());
        // A fresh InputSave and a one-field answer per row, so a value left by an earlier row
        // cannot satisfy a later check.
        hub->inputSave() = {};
        ParseRecv answer = answerOf(loginText({{row.field, row.cell}}));
        ASSERT_TRUE(readLogin(answer));
        EXPECT_EQ(row.read(client(), hub->inputSave()), row.expected);
    }
}

TEST_F(LoginAnswers, FuturesOrHkFlagsSwitchOffTheOthers)
{
    // m_blcflag starts false so its true afterwards comes from this answer. With 580 set, the 1 in
    // field 411 is overridden: the fund, stock and credit flags all end false.
    client().m_blcflag = false;
    ParseRecv answer = answerOf(loginText({{580, QStringLiteral("1")}, {411, QStringLiteral("1")}}));
    ASSERT_TRUE(readLogin(answer));
    EXPECT_FALSE(client().m_bKfsjjflag);
    EXPECT_FALSE(client().m_bgpflag);
    EXPECT_FALSE(client().m_bxyjyflag);
    EXPECT_TRUE(client().m_blcflag);
}

TEST_F(LoginAnswers, FailedAnswerClearsBothLoginFlags)
{
    // Both flags start true so their clearing is visible; the kSession the answer carries is not
    // stored on failure.
    EGetDataTestSeam::tradeLoginFlag(*hub) = true;
    connection.tradeLoginFlag = true;
    ParseRecv answer = answerOf(QStringLiteral("F|-1|密码错误|"), kSession);
    EXPECT_FALSE(readLogin(answer));
    EXPECT_FALSE(hub->tradeLoginFlag());
    EXPECT_FALSE(connection.tradeLoginFlag);
    EXPECT_EQ(hub->inputSave().sessionID, 0u);
}

TEST_F(LoginAnswers, FundsAccountThatCannotNameFilesFailsTheLogin)
{
    // A path step, a space and an empty account each fail the login. The answer itself is
    // rewritten to sign S, number -104 and a format message. Session, relogin token and funds
    // account stay empty. The folder listing before and after must be equal, so no cache file was
    // named from the account.
    for (const QString& account : {QStringLiteral("../x"), QStringLiteral("12 34"), QString()}) {
        SCOPED_TRACE(account.toStdString());
        const QStringList before = filesUnder(folder.applicationFolder());
        EGetDataTestSeam::tradeLoginFlag(*hub) = true;
        connection.tradeLoginFlag = true;
        ParseRecv answer = answerOf(loginText({{120, account}, {1248, QStringLiteral("TOK9")}}), kSession);
        EXPECT_FALSE(readLogin(answer));
        EXPECT_FALSE(hub->tradeLoginFlag());
        EXPECT_FALSE(connection.tradeLoginFlag);
        EXPECT_FALSE(answer.bsucflag);
        EXPECT_EQ(answer.psErrorSign, QStringLiteral("S"));
        EXPECT_EQ(answer.psErrorNum, QStringLiteral("-104"));
        EXPECT_EQ(answer.psErrorData, QStringLiteral("资金账号格式错误"));
        EXPECT_EQ(hub->inputSave().sessionID, 0u);
        EXPECT_TRUE(hub->GetReloginSessionString().isEmpty());
        EXPECT_TRUE(client().m_zjzh.isEmpty());
        EXPECT_EQ(filesUnder(folder.applicationFolder()), before);
    }
}

state::GdmxInfo shareholder(const QString& gddm, int32_t wttype)
{
    state::GdmxInfo gd;
    gd.gddm = gddm;
    gd.wttype = wttype;
    return gd;
}

// Shareholder columns; the 281 column carries the credit flag, which the next test shows honoured
// for broker 32 and ignored for broker 5.
const querytest::Columns kShareholderColumns = {{123, QStringLiteral("股东代码")}, {124, QStringLiteral("股东姓名")},
                                                {125, QStringLiteral("类别")},     {121, QStringLiteral("资金账号")},
                                                {173, QStringLiteral("席位")},     {116, QStringLiteral("特殊")},
                                                {1217, QStringLiteral("备注")},    {281, QStringLiteral("信用")}};

TEST_F(LoginAnswers, ShareholderCreditAccountOnlyForBroker32)
{
    const QList<QStringList> rows = {{QStringLiteral("A001"), QStringLiteral("甲"), QStringLiteral("1"),
                                      QStringLiteral("123456789"), QStringLiteral("X1"), QStringLiteral("2"),
                                      QStringLiteral("信用"), QStringLiteral("1")}};
    // The same row is read under two brokers; the second read still leaves one entry, not two.
    for (const auto& [broker, credit] : {std::pair{int16_t(32), true}, std::pair{int16_t(5), false}}) {
        client().m_nQsbs = broker;
        const ParseRecv answer = answerOf(tableText(kShareholderColumns, rows));
        ASSERT_TRUE(hub->getGDCXInfo(&answer));
        ASSERT_EQ(client().gdinfos.gddms.size(), 1);
        const state::GdmxInfo& gd = client().gdinfos.gddms.first();
        EXPECT_EQ(gd.bxyjygd, credit) << broker;
        EXPECT_EQ(gd.gddm, QStringLiteral("A001"));
        EXPECT_EQ(gd.gdmc, QStringLiteral("甲"));
        EXPECT_EQ(gd.wttype, 1);
        EXPECT_EQ(gd.zjzh, QStringLiteral("123456789"));
        EXPECT_EQ(gd.xwdm, QStringLiteral("X1"));
        EXPECT_EQ(gd.specTrade, 2);
        EXPECT_EQ(gd.memo, QStringLiteral("信用"));
    }
}

TEST_F(LoginAnswers, ShareholderRowsSetInputSave)
{
    // Rows B001 (type 3) then A001 (type 1); inputSave takes the account type and code of B001,
    // the first row.
    const QList<QStringList> rows = {
        {QStringLiteral("B001"), QStringLiteral("甲"), QStringLiteral("3"), {}, {}, {}, {}, {}},
        {QStringLiteral("A001"), QStringLiteral("甲"), QStringLiteral("1"), {}, {}, {}, {}, {}}};
    const ParseRecv answer = answerOf(tableText(kShareholderColumns, rows));
    ASSERT_TRUE(hub->getGDCXInfo(&answer));
    EXPECT_EQ(client().gdinfos.gddms.size(), 2);
    EXPECT_EQ(hub->inputSave().accoutType, 3);
    EXPECT_EQ(hub->inputSave().gddm, QStringLiteral("B001"));
}

TEST_F(LoginAnswers, EmptyOrFailedShareholderAnswerKeepsTheList)
{
    // An empty table succeeds but keeps the old list and input values; a failing answer and a null
    // pointer both return false and change nothing either.
    client().gdinfos.gddms = {shareholder(QStringLiteral("0001"), 0)};
    hub->inputSave().accoutType = 5;
    hub->inputSave().gddm = QStringLiteral("keep");
    const ParseRecv empty = answerOf(tableText(kShareholderColumns, {}));
    EXPECT_TRUE(hub->getGDCXInfo(&empty));
    const ParseRecv failed = answerOf(QStringLiteral("F|-1|失败|"));
    EXPECT_FALSE(hub->getGDCXInfo(&failed));
    EXPECT_FALSE(hub->getGDCXInfo(nullptr));
    ASSERT_EQ(client().gdinfos.gddms.size(), 1);
    EXPECT_EQ(client().gdinfos.gddms.first().gddm, QStringLiteral("0001"));
    EXPECT_EQ(hub->inputSave().accoutType, 5);
    EXPECT_EQ(hub->inputSave().gddm, QStringLiteral("keep"));
}

TEST_F(LoginAnswers, BankAnswerFillsTheBanks)
{
    const querytest::Columns columns = {{1101, QStringLiteral("银行代码")}, {1102, QStringLiteral("银行名称")},
                                        {1103, QStringLiteral("银行账号")}, {132, QStringLiteral("币种")},
                                        {1120, QStringLiteral("转入")},     {1121, QStringLiteral("转出")},
                                        {1123, QStringLiteral("余额")}};
    // Yhxxmx holds the 1121 cell before the 1120 cell: row one's 1 and 2 are expected as 2, 1, and
    // row two's 0 and 3 as 3, 0.
    const ParseRecv answer = answerOf(tableText(
        columns, {{"0102", "工商银行", "6222", "0", "1", "2", "3"}, {"0103", "农业银行", "6228", "2", "0", "3", "1"}}));
    ASSERT_TRUE(hub->getYHXXInfo(&answer));
    const QList<state::Yhxxmx>& banks = client().yhxxs.yhmxs;
    ASSERT_EQ(banks.size(), 2);
    EXPECT_EQ(banks[0], (state::Yhxxmx{"0102", "工商银行", "6222", 0, 2, 1, 3}));
    EXPECT_EQ(banks[1], (state::Yhxxmx{"0103", "农业银行", "6228", 2, 3, 0, 1}));

    const ParseRecv empty = answerOf(tableText(columns, {}));
    // An empty table succeeds and a failing one fails, both leaving the two banks read above.
    EXPECT_TRUE(hub->getYHXXInfo(&empty));
    const ParseRecv failed = answerOf(QStringLiteral("F|-1|失败|"));
    EXPECT_FALSE(hub->getYHXXInfo(&failed));
    EXPECT_EQ(client().yhxxs.yhmxs.size(), 2);
}

TEST(LoginCurrencies, NamesAndUnits)
{
    // Codes 0 and 7 give the same name; GetBzDesc maps a currency name to its unit, and a name
    // given back unchanged, such as 欧元 here, needs no entry of its own.
    EXPECT_EQ(EGetData::GetBzStr(7), QStringLiteral("人民币"));
    EXPECT_EQ(EGetData::GetBzStr(0), QStringLiteral("人民币"));
    EXPECT_EQ(EGetData::GetBzStr(1), QStringLiteral("美元"));
    EXPECT_EQ(EGetData::GetBzStr(2), QStringLiteral("港币"));
    EXPECT_EQ(EGetData::GetBzDesc(QStringLiteral("人民币")), QStringLiteral("元"));
    EXPECT_EQ(EGetData::GetBzDesc(QStringLiteral("港币")), QStringLiteral("港元"));
    EXPECT_EQ(EGetData::GetBzDesc(QStringLiteral("美元")), QStringLiteral("美元"));
    EXPECT_EQ(EGetData::GetBzDesc(QStringLiteral("欧元")), QStringLiteral("欧元"));
}

} // namespace
