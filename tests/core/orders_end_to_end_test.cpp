// Order, cancel, fund, bank and password requests end to end: the hub's
// builders, the trade connection and its router, tradesim on loopback, the
// answer object at the receiver.
#include "Classes/net/TradeAnswerReceiver.h"
#include "Classes/hub/NSReconnObject.h"
#include "tests/core/hub_support.h"
#include "tests/core/orders_support.h"
#include "tests/core/tradeconn_support.h"
#include "tests/sim/trade_fixture_account.h"
#include "tests/support/LogCapture.h"

#include <functional>

namespace {

using sim::FaultAction;
using sim::FaultRule;
using tradeconntest::pump;
using tradeconntest::settle;

using orderstest::kGddm;

// Bank code and account used by every transfer and balance request below.
const QString kBank = QStringLiteral("0102");
const QString kBankAccount = QStringLiteral("6222000011112222");

// Keeps every answer object it is handed.
class Keeper : public QObject, public TradeAnswerReceiver {
public:
    // Keeps a copy of each parsed answer with its request index and reports it as handled. The
    // list only grows, so tests compare its size before and after a request.
    bool OnReceiveData(int32_t reqIndex, ParseRecv& parser) override
    {
        answers.append({reqIndex, parser});
        return true;
    }
    QList<std::pair<int32_t, ParseRecv>> answers;
};

// The hub over the real trade connection, logged in to tradesim's fixture
// account: 100 000.00 RMB, no positions, 600000 at 10.00 (previous close
// 10.00), 50 000.00 at bank 0102; the clock on 2024-01-05.
class OrdersEndToEnd : public tradeconntest::TradeHubTest {
protected:
    // The keeper is registered with the answer receiver, and the index it gets back is passed as
    // objIndex to every builder. gddm and saveDate feed the bodies that need a shareholder account
    // or a date range.
    OrdersEndToEnd()
    {
        clock.setLocalNow(QDateTime(QDate(2024, 1, 5), QTime(10, 0)));
        hub->inputSave().gddm = kGddm;
        hub->saveDate() = {20240101, 20240105};
        ix = int16_t(trade.areceiver().SetWinobjs(&keeper));
    }

    void startFixtureSim()
    {
        sim::TradeSimOptions o = tradetest::fixtureOptions();
        // With 2 here, the scenario's type 97 polls report F113 as 1, then 1, then 0.
        o.functions.pendingBalancePolls = 2;
        startSim(o);
        // A price and previous close of 10.00 fix the scenario's numbers, for example at most
        // 10000 shares for 100000.00.
        server->setPrice(QStringLiteral("600000"), 10.00, 10.00);
        login();
    }

    using Build = std::function<bool(int16_t objIndex, uint64_t session)>;

    // Sends through a builder and waits for the one answer; checks that it
    // came back with the request type as its request index.
    ParseRecv ask(int16_t type, const Build& build)
    {
        // Counting from the current size lets answers pile up across calls. On a timeout the
        // failure is recorded and a default ParseRecv is returned.
        const qsizetype before = keeper.answers.size();
        EXPECT_TRUE(build(ix, hub->inputSave().sessionID)) << "type " << type;
        EXPECT_TRUE(pump(scheduler, [&] { return keeper.answers.size() > before; })) << "type " << type;
        if (keeper.answers.size() <= before)
            return ParseRecv{};
        // The request index is the value passed as type. For a query this is the page index, for
        // example 1011.
        EXPECT_EQ(keeper.answers.last().first, type);
        return keeper.answers.last().second;
    }

    ParseRecv orderFunds()
    {
        // Type 51 returns the available funds as field 301, which the scenario follows after each
        // step.
        return ask(51, [this](int16_t i, uint64_t s) { return hub->sendTradeWTData(51, i, s, "600000", "", 0, 0); });
    }
    ParseRecv buy(const QString& price, int32_t quantity, int32_t side = 0)
    {
        return ask(9, [=, this](int16_t i, uint64_t s) {
            return hub->sendTradeWTData(9, i, s, QStringLiteral("600000"), price, quantity, side, false, 0);
        });
    }
    ParseRecv fundOrder(const QString& account)
    {
        return ask(24, [=, this](int16_t i, uint64_t s) {
            return hub->sendTradeWTData(24, i, s, fundCode(0), "01", account, "1000.00", 0, 0, 0, 0, 1, "");
        });
    }
    ParseRecv fundCancel(const QString& number)
    {
        return ask(54, [=, this](int16_t i, uint64_t s) {
            return hub->sendTradeWTData(54, i, s, fundCode(0), QStringLiteral("01"), fundAccount(), "20240105", "0",
                                        "1000.00", number);
        });
    }
    ParseRecv cancel(const QString& number)
    {
        return ask(8, [=, this](int16_t i, uint64_t s) {
            return hub->sendTradeWTData(8, i, s, QStringLiteral("600000"), number, "1", "1", kGddm, "0");
        });
    }
    ParseRecv transfer(const QString& fundsPassword, int32_t direction, const QString& amount)
    {
        return ask(14, [=, this](int16_t i, uint64_t s) {
            return hub->sendTradeBankData(14, i, s, fundsPassword, direction, kBank, "", amount, kBankAccount, 0);
        });
    }

    // The account at company "01" and its products.
    QString fundAccount() const { return server->account().fundAccounts.at(0).account; }
    // Returns the code of the k-th product of company "01", in the account's order. The
    // post-increment makes k = 0 the first product. Returns an empty string when the company has
    // fewer products.
    QString fundCode(int k) const
    {
        int seen = 0;
        for (const sim::TradeSimFundProduct& p : server->account().products)
            if (p.company == QStringLiteral("01") && seen++ == k)
                return p.code;
        return {};
    }
    // Counts every request the server received with this function, including refused and repeated
    // ones.
    int received(int function) const
    {
        int n = 0;
        for (const sim::TradeSimRequest& r : server->requests())
            n += r.function == function;
        return n;
    }

    Keeper keeper;
    int16_t ix = 0;
};

// On failure, prints the server's error number and text so the refusal shows in the test output.
void expectOk(const ParseRecv& answer, const char* step)
{
    EXPECT_TRUE(answer.bsucflag) << step << ": " << answer.psErrorNum.toStdString() << " "
                                 << answer.psErrorData.toStdString();
}

} // namespace

TEST_F(OrdersEndToEnd, OneScenarioThroughEveryFunction)
{
    startFixtureSim();

    // Type 62 for 600000; its fields must match the fixture price of 10.00.
    const ParseRecv data = ask(62, [this](int16_t i, uint64_t s) {
        return hub->sendTradeWTData(62, i, s, "600000", "", 0, 0);
    });
    expectOk(data, "62");
    EXPECT_EQ(data.getFieldData(0, 100), "1");
    EXPECT_EQ(data.getFieldData(0, 930), "10.00");
    EXPECT_EQ(data.getFieldData(0, 910), "9.99");
    EXPECT_EQ(data.getFieldData(0, 946), "10.00");

    EXPECT_EQ(orderFunds().getFieldData(0, 301), "100000.00");

    // 100000.00 / 10.00 gives at most 10000 shares.
    const ParseRecv maximum = ask(5, [this](int16_t i, uint64_t s) {
        return hub->sendTradeWTData(5, i, s, "600000", "10.00", 0, 0, 100000.00);
    });
    expectOk(maximum, "5");
    EXPECT_EQ(maximum.getFieldData(0, 201), "10000");

    // Buying 1000 at 10.00 takes 10000.00 from the available funds, leaving 90000.00.
    const ParseRecv placed = buy("10.00", 1000);
    expectOk(placed, "9");
    const QString N = placed.getFieldData(0, 146);
    EXPECT_FALSE(N.isEmpty());
    EXPECT_EQ(orderFunds().getFieldData(0, 301), "90000.00");

    // Today's orders (kind 7, page index 1011); the cancel is built from the row's cells.
    const ParseRecv orders = ask(1011, [this](int16_t i, uint64_t s) {
        return hub->sendTradeQueryData(7, 1011, i, s, 1, 10000, 0, QString());
    });
    expectOk(orders, "kind 7");
    int row = -1;
    // Scans every row and keeps the last one whose contract number is N.
    for (int r = 0; r < orders.nrownum; ++r)
        if (orders.getFieldData(r, 146) == N)
            row = r;
    ASSERT_GE(row, 0);
    EXPECT_EQ(orders.getFieldData(row, 140), "600000");
    EXPECT_EQ(orders.getFieldData(row, 123), kGddm);
    // Every cancel argument comes from the order row's own cells, and the funds return to
    // 100000.00 afterwards.
    const ParseRecv cancelled = ask(8, [&](int16_t i, uint64_t s) {
        return hub->sendTradeWTData(8, i, s, orders.getFieldData(row, 140), orders.getFieldData(row, 146),
                                    orders.getFieldData(row, 100), orders.getFieldData(row, 125),
                                    orders.getFieldData(row, 123), orders.getFieldData(row, 130));
    });
    expectOk(cancelled, "8");
    EXPECT_EQ(cancelled.getFieldData(0, 146), N);
    EXPECT_EQ(orderFunds().getFieldData(0, 301), "100000.00");

    // Direction 0 with an empty funds password moves 5000.00 into the account. That gives
    // 105000.00 available and leaves 45000.00 at the bank.
    const ParseRecv moved = transfer("", 0, "5000.00");
    expectOk(moved, "14");
    EXPECT_FALSE(moved.getFieldData(0, 1106).isEmpty());
    EXPECT_EQ(orderFunds().getFieldData(0, 301), "105000.00");

    const ParseRecv balance = ask(16, [this](int16_t i, uint64_t s) {
        return hub->sendTradeBankData(16, i, s, "", 0, kBank, "654321", "", kBankAccount, 0);
    });
    expectOk(balance, "16");
    EXPECT_EQ(balance.getFieldData(0, 1109), "45000.00");
    // The field holds a literal backslash-r backslash-n, not a line break: the escaped form
    // arrives unchanged.
    EXPECT_TRUE(balance.getFieldData(0, 149).contains(QStringLiteral("\\r\\n")));
    const QString serial = balance.getFieldData(0, 1106);
    // Polling by the balance serial reports 1 twice and then 0, because pendingBalancePolls is 2.
    for (const char* expected : {"1", "1", "0"}) {
        const ParseRecv poll = ask(97, [&](int16_t i, uint64_t s) {
            return hub->sendTradeBankData2(97, i, s, "", 0, kBank, "654321", "", kBankAccount, 0, 1, serial);
        });
        expectOk(poll, "97");
        EXPECT_EQ(poll.getFieldData(0, 113), QString::fromLatin1(expected));
    }
    // The last poll answer still reports the same bank balance.
    EXPECT_EQ(keeper.answers.last().second.getFieldData(0, 1109), "45000.00");

    const ParseRecv fund = fundOrder(fundAccount());
    expectOk(fund, "24");
    const QString K = fund.getFieldData(0, 146);
    EXPECT_FALSE(K.isEmpty());
    expectOk(fundCancel(K), "54");

    // A copy of the first plan, so the modify request carries its code, company, account, number
    // and serial as the server holds them.
    const sim::TradeSimFundOrder plan = server->account().plans.at(0);
    expectOk(ask(93, [&](int16_t i, uint64_t s) {
                 return hub->sendTradeWTData(93, i, s, plan.code, plan.company, plan.account, plan.number, "0", "5",
                                             "20230705", "20250705", "100.00", plan.serial, "", "1", "20240102");
             }),
             "93");
    // Each of these fund requests must be answered with a number in field 146.
    const QList<std::pair<int16_t, Build>> withNumber = {
        {26, [this](int16_t i, uint64_t s) {
             return hub->sendTradeWTData(26, i, s, fundCode(0), "01", fundAccount(), "", 0, 0, 0, 1, 0, "");
         }},
        {82, [this](int16_t i, uint64_t s) {
             return hub->sendTradeWTData(82, i, s, fundCode(0), "01", fundAccount(), "1000.00", 3, 0, 0, 0, 0, "",
                                         false, "", "", "");
         }},
        {77, [this](int16_t i, uint64_t s) {
             return hub->sendTradeWTData(77, i, s, QStringLiteral("01"), fundAccount(), fundCode(0), fundCode(1),
                                         "100", 0, 0);
         }},
        {79, [this](int16_t i, uint64_t s) {
             // Sixteen entries: the company, the two Chinese strings, the fund account, 0 and the
             // shareholder account go in the slots the form builder reads, and 1 fills the rest.
             QStringList W(16, QStringLiteral("1"));
             W[0] = QStringLiteral("01");
             W[1] = QStringLiteral("成长");
             W[2] = QStringLiteral("定投");
             W[13] = fundAccount();
             W[14] = QStringLiteral("0");
             W[15] = kGddm;
             return hub->sendTradeWTData(79, i, s, W, QStringList(9, QStringLiteral("1")));
         }},
    };
    for (const auto& [type, build] : withNumber) {
        const ParseRecv answer = ask(type, build);
        expectOk(answer, "fund request");
        EXPECT_FALSE(answer.getFieldData(0, 146).isEmpty()) << type;
    }
    // The last request the server received is the type 79 form, and the server reads its F122 back
    // as the same text.
    EXPECT_EQ(server->requests().last().value("F122"), QStringLiteral("成长"));

    // Changes the trade password from 135790 to 654123.
    expectOk(ask(13, [this](int16_t i, uint64_t s) { return hub->sendTradePasswordData(13, i, s, "135790", "654123"); }),
             "13");
    // The password screen keeps the new password.
    ASSERT_TRUE(hub->EncryptJymm(QStringLiteral("654123")));
    // A further order must still succeed after the change.
    expectOk(buy("10.00", 100), "9 after the password change");
}

TEST_F(OrdersEndToEnd, ListAnswersFromTheServerFillBothSets)
{
    startFixtureSim();
    // The trade configuration is loaded before any list is read.
    hub->clientinfos()->tradeccf.loadTradeccf();
    using Reader = bool (EGetData::*)(const ParseRecv*);
    // Three fund and three wealth list kinds, each read by its own EGetData member through a
    // member pointer.
    const QList<std::pair<int16_t, Reader>> kinds = {
        {19, &EGetData::getJjgsInfo}, {20, &EGetData::getJjZhInfo}, {21, &EGetData::getJjdmInfo},
        {70, &EGetData::getLcgsInfo}, {71, &EGetData::getLcZhInfo}, {72, &EGetData::getLcdmInfo}};
    for (const auto& [kind, reader] : kinds) {
        // The kind also serves as the request index that ask() checks.
        const ParseRecv answer = ask(kind, [this, kind = kind](int16_t i, uint64_t s) {
            return hub->sendTradeQueryData(kind, kind, i, s, 1, 10000, 0, QString());
        });
        expectOk(answer, "list kind");
        EXPECT_TRUE((hub.get()->*reader)(&answer)) << kind;
    }
    const state::JjInfo& funds = hub->clientinfos()->jjinfos;
    const state::JjInfo& wealth = hub->clientinfos()->lcinfos;

    QStringList fundCompanies, wealthCompanies;
    for (const state::JjgsInfo& gs : funds.jjgsinfo())
        fundCompanies << gs.jjgsdm;
    for (const state::JjgsInfo& gs : wealth.jjgsinfo())
        wealthCompanies << gs.jjgsdm;
    EXPECT_EQ(fundCompanies, (QStringList{"01", "02", "03", "04", "05", "98", "99"}));
    EXPECT_EQ(wealthCompanies, (QStringList{"88", "98"}));
    EXPECT_EQ(funds.jjgsinfo().first().jjgsdesc, QStringLiteral("01 华夏基金"));

    // The counts follow the rows of the answer.
    for (const bool isWealth : {false, true}) {
        // The expected counts come from the server's product list. Status 0 adds to nksgjjnum,
        // status 1 to nkrgjjnum, every product to njjnum, and one status 2 product must exist.
        const state::JjInfo& set = isWealth ? wealth : funds;
        int16_t open = 0, offer = 0, all = 0;
        QString closed;
        for (const sim::TradeSimFundProduct& p : server->account().products) {
            if (p.wealth != isWealth)
                continue;
            open += p.status == 0;
            offer += p.status == 1;
            ++all;
            if (p.status == 2)
                closed = p.code;
        }
        EXPECT_EQ(set.nksgjjnum(), open);
        EXPECT_EQ(set.nkrgjjnum(), offer);
        EXPECT_EQ(set.njjnum(), all);
        ASSERT_FALSE(closed.isEmpty());
        // The status 2 product is indexed in jjdmdict but appears in neither the sg set nor the rg
        // set.
        const int at = set.jjdmdict().value(closed, -1);
        ASSERT_GE(at, 0);
        EXPECT_FALSE(set.jjsgdminfo().contains(at));
        EXPECT_FALSE(set.jjrgdminfo().contains(at));
    }

    // Company "02" has two fund accounts: both listed, the map gives the second.
    QStringList accountsOf02;
    for (const state::JjZhInfo& zh : funds.jjzhinfo())
        if (zh.jjgsdm == QStringLiteral("02"))
            accountsOf02 << zh.jjzh;
    ASSERT_EQ(accountsOf02.size(), 2);
    // When a company has two accounts, jjzhdict points at the later row.
    EXPECT_EQ(funds.jjzhinfo().at(funds.jjzhdict().value("02")).jjzh, accountsOf02.last());
    EXPECT_EQ(wealth.jjzhinfo().size(), 2);
}

TEST_F(OrdersEndToEnd, ServerRefusalsReachTheReceiverUnchanged)
{
    startFixtureSim();
    // The first cancel and the first fund cancel succeed, so the repeats below meet orders that
    // can no longer be cancelled.
    const QString N = buy("10.00", 100).getFieldData(0, 146);
    expectOk(cancel(N), "first cancel");
    const QString K = fundOrder(fundAccount()).getFieldData(0, 146);
    expectOk(fundCancel(K), "first fund cancel");

    // Each case holds a name, the call that sends the request, and the error number and text the
    // server must send back.
    const struct {
        const char* name;
        std::function<ParseRecv()> send;
        const char* number;
        const char* text;
    } cases[] = {
        {"buy 150", [&] { return buy("10.00", 150); }, "-12", "委托数量错误"},
        {"buy at 11.01", [&] { return buy("11.01", 100); }, "-11", "委托价格错误"},
        {"sell 1000", [&] { return buy("10.00", 1000, 1); }, "-15", "可卖数量不足"},
        {"62 for 999998",
         [&] { return ask(62, [this](int16_t i, uint64_t s) { return hub->sendTradeWTData(62, i, s, "999998", "", 0, 0); }); },
         "-10", "证券代码不存在"},
        {"cancel again", [&] { return cancel(N); }, "-16", "该委托不能撤单"},
        {"transfer out, wrong funds password", [&] { return transfer("000000", 1, "2000.00"); }, "-17", "资金密码错误"},
        {"106 with a wrong old password",
         [&] {
             return ask(13, [this](int16_t i, uint64_t s) { return hub->sendTradePasswordData(13, i, s, "000000", "1"); });
         },
         "-1", "交易密码错误"},
        {"2102 again", [&] { return fundCancel(K); }, "-16", "该委托不能撤单"},
        {"24 at another company", [&] { return fundOrder(server->account().fundAccounts.at(3).account); }, "-22",
         "基金代码或账号错误"},
    };
    // Each refusal must reach the keeper with the success flag clear, the tip flag set and sign F.
    // The number and text must be exactly what the server sent.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ParseRecv answer = c.send();
        EXPECT_FALSE(answer.bsucflag);
        EXPECT_TRUE(answer.btipflag);
        EXPECT_EQ(answer.psErrorSign, "F");
        EXPECT_EQ(answer.psErrorNum, QString::fromLatin1(c.number));
        EXPECT_EQ(answer.psErrorData, QString::fromUtf8(c.text));
    }
}

TEST_F(OrdersEndToEnd, RequestLogMasksEverySecret)
{
    startFixtureSim();
    testkit::LogCapture log(QStringLiteral("qelmar.trade.debug=true"));

    // A transfer out with funds password 888888 and bank password 654321.
    ASSERT_TRUE(hub->sendTradeBankData(14, ix, hub->inputSave().sessionID, "888888", 1, kBank, "654321", "5000.00",
                                       kBankAccount, 0));
    // readLog returns the body logged when the request was built. The amount, bank account and
    // bank code stay readable, while F134, F135 and F1104 show six asterisks.
    const QByteArray transferLog = readLog();
    EXPECT_TRUE(transferLog.contains("F1107=5000.00&"));
    EXPECT_TRUE(transferLog.contains("F1103=6222000011112222&"));
    EXPECT_TRUE(transferLog.contains("F1101=0102&"));
    EXPECT_TRUE(transferLog.contains("F134=******&"));
    EXPECT_TRUE(transferLog.contains("F135=******&"));
    EXPECT_TRUE(transferLog.contains("F1104=******&"));
    // Waiting for the answer keeps the next request's log apart from this one.
    pump(scheduler, [this] { return !keeper.answers.isEmpty(); });

    ASSERT_TRUE(hub->sendTradePasswordData(13, ix, hub->inputSave().sessionID, "111111", "222222"));
    const QByteArray passwordLog = readLog();
    // The whole password body is logged, with both the old and the new password masked.
    EXPECT_EQ(passwordLog,
              "FUNCTYPE=0&BranchID=12&MAC=020000AABBCC&F120=123456789&FuncID=106&F110=0&F134=******&F136=******&");
    pump(scheduler, [this] { return keeper.answers.size() >= 2; });

    const QStringList captured = log.texts();
    ASSERT_FALSE(captured.isEmpty());
    // No captured line may hold any of these values in clear; 135790 is the password the scenario
    // changes from.
    for (const QString& line : captured)
        for (const char* secret : {"135790", "888888", "654321", "111111", "222222"})
            EXPECT_FALSE(line.contains(QString::fromLatin1(secret))) << line.toStdString();
    // Each request's masked body went to the debug log once.
    EXPECT_EQ(captured.filter(QStringLiteral("FuncID=900&")).size(), 1);
    EXPECT_EQ(captured.filter(QStringLiteral("FuncID=106&")).size(), 1);
}

TEST_F(OrdersEndToEnd, UnservedTypesAndRefusedValuesSendNothing)
{
    startFixtureSim();
    const QByteArray logBefore = readLog();
    const uint64_t s = hub->inputSave().sessionID;
    // Each builder refuses the types it does not serve (7, 6, 23, 84, 15) and a cancel number
    // carrying "&F146=", and returns false.
    EXPECT_FALSE(hub->sendTradeWTData(7, ix, s, "600000", "", 0, 0));
    EXPECT_FALSE(hub->sendTradeWTData(6, ix, s, "600000", "10.00", 0, 0, 1.0));
    EXPECT_FALSE(hub->sendTradeWTData(7, ix, s, "600000", "10.00", 100, 0, false, 0));
    EXPECT_FALSE(hub->sendTradeWTData(23, ix, s, "000001", "01", "J0001", "1", 0, 0, 0, 0, 1, ""));
    EXPECT_FALSE(hub->sendTradeWTData(84, ix, s, "000001", "01", "J0001", "1", 0, 0, 0, 0, 1, "", false, "", "", ""));
    EXPECT_FALSE(hub->sendTradeBankData(15, ix, s, "", 0, kBank, "", "1", kBankAccount, 0));
    EXPECT_FALSE(hub->sendTradeBankData2(15, ix, s, "", 0, kBank, "", "1", kBankAccount, 0, 1, "x"));
    EXPECT_FALSE(hub->sendTradeWTData(8, ix, s, "600000", "1001&F146=2", "1", "1", kGddm, "1"));
    // Runs the scheduler so that anything queued would have reached the server.
    settle(scheduler);
    EXPECT_TRUE(server->requests().isEmpty());
    EXPECT_TRUE(keeper.answers.isEmpty());
    // Not even a debug log line is written.
    EXPECT_EQ(readLog(), logBefore);
}

// An order, cancel or transfer answered "session invalid" has left the queue:
// after the reconnection and relogin it is never written again.
class OrdersNotSentTwice : public OrdersEndToEnd, public ::testing::WithParamInterface<int> {};

TEST_P(OrdersNotSentTwice, AfterSessionInvalid)
{
    NSReconnObject controller(hub.get());
    startFixtureSim();
    // Hands the hub the simulator's current session token for its relogin.
    hub->EncryptReloginSession(server->functions().session().token);
    const int function = GetParam();
    QString contract;
    // A cancel needs a live contract, so one order is placed before the fault is added.
    if (function == 200)
        contract = buy("10.00", 100).getFieldData(0, 146);

    FaultRule rule;
    rule.match.function = function;
    // Only requests with the parameter's function get the error 423 answer; all other traffic
    // passes normally.
    rule.action = FaultAction::errorAnswer(QStringLiteral("F|423|SESSION无效|"));
    server->addFault(rule);
    // 202, 200 and 900 are the FuncIDs carried by the order, cancel and type 14 transfer bodies.
    const ParseRecv refused = function == 202   ? buy("10.00", 100)
                              : function == 200 ? cancel(contract)
                                                : transfer("", 0, "100.00");
    EXPECT_EQ(refused.psErrorSign, "F");
    EXPECT_EQ(refused.psErrorNum, "423");

    // The reconnection walks to the one site and relogs in.
    ASSERT_TRUE(pump(scheduler, [&] { return controller.m_breconning; }));
    scheduler.advance(NSReconnObject::kFirstStepMs);
    // Done once the server has seen a login (function 100 carrying F1248) and both the relogin
    // flag and the reconnection flag are clear.
    ASSERT_TRUE(pump(scheduler, [&] {
        for (const sim::TradeSimRequest& r : server->requests())
            if (r.function == 100 && r.has("F1248"))
                return !trade.breloginflag && !controller.m_breconning;
        return false;
    }));
    EXPECT_TRUE(trade.tradeLoginFlag);

    // Later traffic: a heartbeat and another request, and time passing.
    ASSERT_TRUE(hub->sendTradeQueryData(0, 0, hub->inputSave().sessionID));
    expectOk(orderFunds(), "51 after the relogin");
    for (int i = 0; i < 30; ++i) {
        scheduler.advance(1000);
        settle(scheduler, 10);
    }
    // Only the refused request itself ever reached the server.
    EXPECT_EQ(received(function), 1);
}

// One run for each of the order, cancel and transfer functions.
INSTANTIATE_TEST_SUITE_P(Functions, OrdersNotSentTwice, ::testing::Values(202, 200, 900));
