/*
 * Exercises the simulated stock order functions on security 600000, starting from a fresh
 * logged-in fixture account. It covers the order form's quote and limit answers, placing buys,
 * cancelling, filling through the server, and the refusal each bad field draws. SetUp starts the
 * server with the member options and then logs in. TradeAutoFill changes those options in its
 * constructor, which runs before SetUp, so autofill is already on for its session. The main test
 * is one sequence: an open buy freezes money, a cancel releases it, a fill keeps it spent, and the
 * positions and fund rows then show what the fill left.
 */
#include "tests/sim/trade_sim_fixture.h"

namespace tradetest {
namespace {

class TradeOrders : public TradeSimTest {
protected:
    void SetUp() override
    {
        start(options);
        login();
    }

    AnswerText orderData(const QByteArray& code) { return ask("FuncID=102&F140=" + code + "&F110=0&", 62); }
    AnswerText available() { return ask("FuncID=1124&F140=600000&F130=0&F123=A123456789&F110=0&F213='G'&F113=0", 51); }
    AnswerText maximum(const QByteArray& price, int side = 0)
    {
        return ask("FuncID=110&F140=600000&F130=" + QByteArray::number(side) + "&F123=A123456789&F949=" + price
                       + "&F301=100000.000&F166=0&F110=0&F213='G'&",
                   5);
    }
    // The defaults make an accepted buy for the fixture's shareholder, so each refusal case below
    // changes a single argument.
    AnswerText buy(const QByteArray& price, int quantity, const QByteArray& shareholder = "A123456789", int side = 0,
                   int priceType = 0, const QByteArray& password = "135790")
    {
        return call(preamble(password) + "FuncID=202&F123=" + shareholder + "&F130=" + QByteArray::number(side)
                        + "&F140=600000&F145=" + price + "&F133=0&F144=" + QByteArray::number(quantity)
                        + "&F166=" + QByteArray::number(priceType) + "&F110=0&",
                    9)
            .answer;
    }
    AnswerText cancel(const QString& contract)
    {
        return call("FUNCTYPE=0&BranchID=12&MAC=" + kMac
                        + "&F120=123456789&F134=135790&F121=123456789&FuncID=200&F123=A123456789&F130=0&F125=1&F100=1"
                          "&F140=600000&F146="
                        + contract.toUtf8() + "&F110=0&",
                    8)
            .answer;
    }
    AnswerText list(int function) { return ask("FuncID=" + QByteArray::number(function) + "&F1207=0&F110=0&", 1000); }
    static QStringList contracts(const AnswerText& a)
    {
        QStringList out;
        for (int row = 0; row < a.rows.size(); ++row)
            out << a.at(row, 146);
        return out;
    }
    // Returns an empty string when no row has that contract.
    static QString statusOf(const AnswerText& a, const QString& contract)
    {
        for (int row = 0; row < a.rows.size(); ++row)
            if (a.at(row, 146) == contract)
                return a.at(row, 147);
        return QString();
    }

    // SetUp reads this member, so a subclass must change it in its constructor.
    sim::TradeSimOptions options = fixtureOptions();
};

TEST_F(TradeOrders, OrderFormAnswers)
{
    const AnswerText data = orderData("600000");
    ASSERT_TRUE(data.success) << data.text.toStdString();
    const QList<QPair<int, QString>> expected = {{100, "1"},     {930, "10.00"}, {934, "10.04"}, {910, "9.99"},
                                                 {914, "9.95"},  {949, "10.00"}, {946, "10.00"}, {141, "浦发银行"}};
    for (const auto& [id, value] : expected)
        EXPECT_EQ(data.at(0, id), value) << id;
    for (int id : {920, 921, 922, 923, 924, 900, 901, 902, 903, 904})
        EXPECT_GT(data.at(0, id).toInt(), 0) << id;
    // An unknown code is refused with -10.
    EXPECT_EQ(orderData("999998").number, "-10");

    EXPECT_EQ(available().at(0, 301), "100000.00");
    // With 100000.00 available at 10.00, the most that can be bought is 100000.00 / 10.00 = 10000.
    EXPECT_EQ(maximum("10.00").at(0, 201), "10000");
    // A price of 0 is refused with -11.
    EXPECT_EQ(maximum("0").number, "-11");
}

TEST_F(TradeOrders, OrdersFillsAndCancels)
{
    // An open buy freezes its money.
    const AnswerText n = buy("10.00", 1000);
    ASSERT_TRUE(n.success) << n.text.toStdString();
    const QString orderN = n.at(0, 146);
    EXPECT_EQ(n.at(0, 149), "");
    // 1000 × 10.00 = 10000.00 is frozen, so 100000.00 drops to 90000.00 available.
    EXPECT_EQ(available().at(0, 301), "90000.00");
    EXPECT_TRUE(contracts(list(506)).contains(orderN));
    EXPECT_TRUE(contracts(list(508)).contains(orderN));

    // Cancel releases it; a second cancel is refused.
    EXPECT_EQ(cancel(orderN).at(0, 146), orderN);
    EXPECT_EQ(available().at(0, 301), "100000.00");
    EXPECT_FALSE(contracts(list(506)).contains(orderN));
    EXPECT_EQ(statusOf(list(508), orderN), "已撤");
    EXPECT_EQ(cancel(orderN).text, "F|-16|该委托不能撤单|");

    // A fill keeps the money spent and moves the order to the fills.
    const AnswerText m = buy("9.90", 1000);
    const QString orderM = m.at(0, 146);
    EXPECT_NE(orderM, orderN);
    // Contract numbers run in sequence: M is N + 1.
    EXPECT_EQ(orderM.toLongLong(), orderN.toLongLong() + 1);
    // 1000 × 9.90 = 9900.00 is frozen, and 100000.00 − 9900.00 = 90100.00.
    EXPECT_EQ(available().at(0, 301), "90100.00");
    ASSERT_TRUE(server->fillOrder(orderM));
    EXPECT_FALSE(contracts(list(506)).contains(orderM));
    EXPECT_EQ(statusOf(list(508), orderM), "已成");
    EXPECT_TRUE(contracts(list(510)).contains(orderM));
    // Still 90100.00 after the fill, so the frozen money is spent, not returned.
    EXPECT_EQ(available().at(0, 301), "90100.00");
    // A filled order cannot be cancelled either; it gets -16 like the already-cancelled N.
    EXPECT_EQ(cancel(orderM).number, "-16");

    // Refusals.
    const QList<QPair<AnswerText, QString>> refusals = {
        {buy("11.01", 100), "-11"},
        {buy("10.00", 150), "-12"},
        {buy("10.00", 1000, "A123456789", 1), "-15"},
        {buy("10.00", 100, "0123456789"), "-13"},
        {buy("10.00", 100, "A123456789", 0, 5), "-21"},
        {buy("10.00", 100, "A123456789", 0, 0, "000000"), "-1"},
        {buy("10.00", 100000), "-14"},
    };
    // Codes per case: a price of 11.01 gives -11, a quantity of 150 gives -12, side 1 gives -15,
    // an unknown shareholder gives -13, price type 5 gives -21, a wrong password gives -1, and
    // 100000 × 10.00, far above 90100.00, gives -14. None of them moves the funds checked below.
    for (const auto& [answer, number] : refusals)
        EXPECT_EQ(answer.number, number) << answer.text.toStdString();

    // Positions and funds after the fill of M.
    for (int function : {502, 1114}) {
        // The same single row must come back through 502's list body and through 1114 with its own
        // request index 6.
        const AnswerText p = function == 502 ? list(502) : ask("FuncID=1114&F110=0&", 6);
        ASSERT_EQ(p.rows.size(), 1) << function;
        EXPECT_EQ(p.at(0, 140), "600000");
        EXPECT_EQ(p.at(0, 201), "0");
        EXPECT_EQ(p.at(0, 205), "10000.00");
        EXPECT_EQ(p.at(0, 204), "100.00");
        for (int id : {141, 123, 121, 173, 100, 213, 1289, 1286})
            EXPECT_TRUE(p.cell(0, id).has_value()) << function << " F" << id;
    }
    const AnswerText f = ask("FuncID=504&F110=7&", 50);
    // Three rows, one for each of the fixture account's three fund balances.
    ASSERT_EQ(f.rows.size(), 3);
    EXPECT_EQ(f.at(0, 132), "0");
    EXPECT_EQ(f.at(1, 132), "1");
    EXPECT_EQ(f.at(2, 132), "2");
    // Row 0 shows the 90100.00 left after M's fill.
    EXPECT_EQ(f.at(0, 300), "90100.00");
    EXPECT_EQ(f.at(0, 301), "90100.00");
    for (int id : {302, 161, 280, 310, 204, 205})
        EXPECT_TRUE(f.cell(0, id).has_value()) << id;
    // Today's orders carry what the cancel grid reads.
    const AnswerText orders = list(508);
    for (int id : {146, 140, 141, 131, 130, 145, 144, 142, 123, 125, 100, 147})
        EXPECT_TRUE(orders.cell(0, id).has_value()) << id;
}

class TradeAutoFill : public TradeOrders {
protected:
    // The constructor runs before SetUp, so the server starts with autoFill already on.
    TradeAutoFill() { options.functions.autoFill = true; }
};

TEST_F(TradeAutoFill, CrossingBuyFillsAtOnceAtAskOne)
{
    ASSERT_TRUE(buy("10.50", 1000).success);
    // The buy fills at ask one, which must be 10.00: 1000 × 10.00 leaves 90000.00, where 10.50
    // would have left 89500.00.
    EXPECT_EQ(available().at(0, 301), "90000.00");
    const AnswerText p = ask("FuncID=1114&F110=0&", 6);
    ASSERT_EQ(p.rows.size(), 1);
    EXPECT_EQ(p.at(0, 200), "1000");
    // A buy below ask 1 stays open.
    ASSERT_TRUE(buy("9.50", 100).success);
    // Only the 9.50 buy is open; the crossing buy never stayed in the open list.
    EXPECT_EQ(list(506).rows.size(), 1);
}

} // namespace
} // namespace tradetest
