/*
 * Drives the simulator's fund functions through a logged-in session: list queries by function id,
 * a subscribe order, cancelling it, and cancelling a seeded plan, and checks that each write shows
 * up in the lists that follow. SetUp starts the server and logs in before the test, so every
 * request runs on that session. list() asks for up to 10000 lines from row 1, so one query returns
 * every seeded row. The single test runs its steps in order, because the second cancel's refusal
 * and the plan counts depend on the state that earlier calls left behind.
 */
#include "tests/sim/trade_sim_fixture.h"

#include <QSet>

namespace tradetest {
namespace {

class TradeFunds : public TradeSimTest {
protected:
    void SetUp() override
    {
        start();
        login();
    }
    // The request index goes to call unchanged, so each list function is sent with the index the
    // test gives it.
    AnswerText list(int function, uint16_t requestIndex)
    {
        return call("FUNCTYPE=0&MAC=" + kMac + "&BranchID=12&F120=123456789&F134=135790&F125=1&F121=123456789&FUNCID="
                        + QByteArray::number(function) + "&F110=7&F1286=&F1287=1&F1288=10000&F1289=10000&",
                    requestIndex)
            .answer;
    }
    // Gathers the values of field id over all rows into a set, so duplicates collapse and the
    // checks compare distinct values, not counts or order.
    static QSet<QString> column(const AnswerText& a, int id)
    {
        QSet<QString> values;
        for (int row = 0; row < a.rows.size(); ++row)
            values.insert(a.at(row, id));
        return values;
    }
    AnswerText subscribe(const QByteArray& company, const QByteArray& account, const QByteArray& code)
    {
        return call("FUNCTYPE=0&BranchID=12&MAC=" + kMac + "&F120=123456789&F134=135790&F121=123456789&FuncID=2100&F426="
                        + company + "&F417=" + account + "&F402=" + code + "&F405=1000.00&F485=&F400=0&F429=0&",
                    24)
            .answer;
    }
    // Only F146, the number from a subscribe answer, is filled in among the order fields; the
    // others go out empty.
    AnswerText cancelFund(const QString& number)
    {
        return call(preamble() + "FuncID=2102&F123=A123456789&F426=01&F417=01456789&F402=&F142=&F404=&F405=&F146="
                        + number.toUtf8() + "&F429=&",
                    54)
            .answer;
    }
};

TEST_F(TradeFunds, ListsOrdersAndPlans)
{
    EXPECT_EQ(column(list(542, 19), 426), (QSet<QString>{"01", "02", "03", "04", "05", "88", "98", "99"}));
    EXPECT_EQ(column(list(544, 21), 425), (QSet<QString>{"0", "1", "2"}));
    EXPECT_EQ(column(list(2208, 72), 395), (QSet<QString>{"0", "1", "2"}));

    const AnswerText accounts = list(540, 20);
    QHash<QString, int> perCompany;
    for (int row = 0; row < accounts.rows.size(); ++row)
        ++perCompany[accounts.at(row, 426)];
    // At least one value of field 426 must appear in exactly two account rows.
    EXPECT_TRUE(std::any_of(perCompany.cbegin(), perCompany.cend(), [](int n) { return n == 2; }));

    // A product of the first company bought through an account there.
    const AnswerText products = list(544, 21);
    QString product;
    // The loop stops at the first row whose 426 is "01"; if no row matches, product stays empty
    // and the ASSERT below ends the test.
    for (int row = 0; row < products.rows.size() && product.isEmpty(); ++row)
        if (products.at(row, 426) == "01")
            product = products.at(row, 402);
    ASSERT_FALSE(product.isEmpty());
    QString account;
    for (int row = 0; row < accounts.rows.size() && account.isEmpty(); ++row)
        if (accounts.at(row, 426) == "01")
            account = accounts.at(row, 417);
    const AnswerText order = subscribe("01", account.toUtf8(), product.toUtf8());
    ASSERT_TRUE(order.success) << order.text.toStdString();
    const QString number = order.at(0, 146);
    const AnswerText orders = list(532, 27);
    bool found = false;
    for (int row = 0; row < orders.rows.size(); ++row)
        if (orders.at(row, 146) == number) {
            found = true;
            // The new order must carry today's date from the fixture's clock, in yyyyMMdd form, in
            // field 142.
            EXPECT_EQ(orders.at(row, 142), clock.localNow().date().toString(QStringLiteral("yyyyMMdd")));
        }
    EXPECT_TRUE(found);
    // More than one distinct 142 value shows that seeded orders from earlier days sit beside
    // today's.
    EXPECT_GT(column(orders, 142).size(), 1) << "orders of today and of earlier days";

    EXPECT_TRUE(cancelFund(number).success);
    // Cancelling the same number twice: the first cancel succeeds and the second is refused with
    // -16, so a cancel changes the order's state.
    EXPECT_EQ(cancelFund(number).text, "F|-16|该委托不能撤单|");

    // An account of another company.
    QString otherAccount;
    for (int row = 0; row < accounts.rows.size() && otherAccount.isEmpty(); ++row)
        if (accounts.at(row, 426) != "01")
            otherAccount = accounts.at(row, 417);
    // Company 01's product paired with an account whose 426 is not 01 is refused with -22.
    EXPECT_EQ(subscribe("01", otherAccount.toUtf8(), product.toUtf8()).text, "F|-22|基金代码或账号错误|");

    // Two seeded plans; cancelling one leaves the other.
    const AnswerText fundPlans = list(2160, 84);
    const AnswerText wealthPlans = list(2212, 85);
    // The two seeded plans are split one per list: 2160 holds one, so 2212 holds the other.
    ASSERT_EQ(fundPlans.rows.size() + wealthPlans.rows.size(), 2);
    ASSERT_EQ(fundPlans.rows.size(), 1);
    const QString plan = fundPlans.at(0, 146);
    const AnswerText cancelled =
        call("FUNCTYPE=0&BranchID=12&MAC=" + kMac + "&F120=123456789&F134=135790&F121=123456789&FuncID=2132&F426="
                 + fundPlans.at(0, 426).toUtf8() + "&F417=" + fundPlans.at(0, 417).toUtf8() + "&F402="
                 + fundPlans.at(0, 402).toUtf8() + "&F234=0&F449=5&F126=&F146=" + plan.toUtf8()
                 + "&F127=&F405=&F169=&F1228=1&F142=&F429=&",
             93)
            .answer;
    EXPECT_TRUE(cancelled.success) << cancelled.text.toStdString();
    // After the 2132 cancel, which passes the plan's own 426, 417, 402 and number, 2160 is empty
    // while 2212 still has its one row, so only the named plan went.
    EXPECT_TRUE(list(2160, 84).rows.isEmpty());
    EXPECT_EQ(list(2212, 85).rows.size(), 1);
}

} // namespace
} // namespace tradetest
