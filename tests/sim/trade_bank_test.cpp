/*
 * Drives the simulated trade server through bank transfers, bank balance queries with polling, the
 * bank list and a password change, checking what a logged-in client gets back. SetUp sets the
 * balance poll count, starts the server and logs in. The helpers build each request body and send
 * it through ask or call with a request index; the tests then read answer fields by row and field
 * number. TransfersBalancesAndPolls depends on its order, because each accepted transfer changes
 * the available amount that later checks read.
 */
#include "tests/sim/trade_sim_fixture.h"

namespace tradetest {
namespace {

class TradeBank : public TradeSimTest {
protected:
    void SetUp() override
    {
        // With 2 here, the first two polls of a balance serial answer F113=1 and the third answers
        // 0, which the three poll calls in TransfersBalancesAndPolls rely on.
        options.functions.pendingBalancePolls = 2;
        start(options);
        login();
    }
    // Sends FuncID 900 with the direction in F1108 and the amount in F1107. In the tests,
    // direction 0 adds to the available amount and succeeds with an empty funds password;
    // direction 1 takes money out and is checked against F135.
    AnswerText transfer(int direction, const QByteArray& amount, const QByteArray& fundsPassword = "",
                        const QByteArray& bank = "0102", const QByteArray& account = "6222000011112222")
    {
        return ask("FuncID=900&F110=7&F123=A123456789&F135=" + fundsPassword + "&F1101=" + bank + "&F1104=&F1103=" + account
                       + "&F1108=" + QByteArray::number(direction) + "&F1107=" + amount + "&F132=0&F113=0&",
                   14);
    }
    // Sends FuncID 904 with the bank password in F1104 through call, with the full header. The
    // answer carries the bank balance in F1109 and a serial in F1106 for poll.
    AnswerText balance(const QByteArray& bankPassword, const QByteArray& fundsPassword = "",
                       const QByteArray& bank = "0102", const QByteArray& account = "6222000011112222")
    {
        return call("FUNCTYPE=0&BranchID=12&MAC=" + kMac + "&F120=123456789&F134=135790&F121=123456789&FuncID=904&F135="
                        + fundsPassword + "&F1101=" + bank + "&F1104=" + bankPassword + "&F1103=" + account
                        + "&F132=0&F113=1&",
                    16)
            .answer;
    }
    // Repeats the 904 query for the default bank with bank password 654321, adding the serial in
    // F1106. In the answer, F113 stays 1 while the result is pending and becomes 0 when it is
    // done.
    AnswerText poll(const QString& serial)
    {
        return call("FUNCTYPE=0&BranchID=12&MAC=" + kMac
                        + "&F120=123456789&F134=135790&F121=123456789&FuncID=904&F135=&F1101=0102&F1104=654321"
                          "&F1103=6222000011112222&F132=0&F113=1&F1106="
                        + serial.toUtf8() + "&",
                    97)
            .answer;
    }
    // Reads field 301, the available amount, from the first row of a FuncID 504 answer.
    QString available() { return ask("FuncID=504&F110=0&", 50).at(0, 301); }
    // Sends FuncID 106 with the old password in F134 and the new one in F136.
    AnswerText changePassword(const QByteArray& oldPassword, const QByteArray& newPassword)
    {
        return call("FUNCTYPE=0&BranchID=12&MAC=" + kMac + "&F120=123456789&FuncID=106&F110=0&F134=" + oldPassword
                        + "&F136=" + newPassword + "&",
                    13)
            .answer;
    }

    // Built from fixtureOptions so that SetUp can change it before start.
    sim::TradeSimOptions options = fixtureOptions();
};

TEST_F(TradeBank, TransfersBalancesAndPolls)
{
    // 1000.00 in gives 101000.00, so the account starts at 100000.00.
    const AnswerText in = transfer(0, "1000.00");
    ASSERT_TRUE(in.success) << in.text.toStdString();
    EXPECT_FALSE(in.at(0, 1106).isEmpty());
    EXPECT_EQ(available(), "101000.00");

    // The rejected transfer leaves the amount alone: 101000.00 minus only the accepted 2000.00
    // gives 99000.00.
    EXPECT_EQ(transfer(1, "2000.00", "123456").text, "F|-17|资金密码错误|");
    EXPECT_TRUE(transfer(1, "2000.00", "888888").success);
    EXPECT_EQ(available(), "99000.00");

    // The amount check rejects three decimals, 200000.00 (more than the 99000.00 available) and a
    // negative amount, all with -19. An account that is not registered gets -18, and the available
    // amount does not change.
    EXPECT_EQ(transfer(1, "0.001", "888888").number, "-19");
    EXPECT_EQ(transfer(1, "200000.00", "888888").number, "-19");
    EXPECT_EQ(transfer(0, "-5.00").number, "-19");
    EXPECT_EQ(transfer(0, "10.00", "", "0102", "6222000099999999").number, "-18");
    EXPECT_EQ(available(), "99000.00");

    // The bank balance is kept apart from the trading account: 51000.00 against 99000.00
    // available. F149 holds escaped CRLF text, not real line breaks.
    const AnswerText b = balance("654321");
    ASSERT_TRUE(b.success) << b.text.toStdString();
    EXPECT_EQ(b.at(0, 1109), "51000.00");
    EXPECT_TRUE(b.at(0, 149).contains(QStringLiteral("\\r\\n")));
    EXPECT_EQ(balance("111111").text, "F|-18|银行密码错误|");

    // The serial comes from the balance answer. The two pending polls followed by a completed one
    // match pendingBalancePolls = 2.
    const QString serial = b.at(0, 1106);
    EXPECT_EQ(poll(serial).at(0, 113), "1");
    EXPECT_EQ(poll(serial).at(0, 113), "1");
    const AnswerText done = poll(serial);
    EXPECT_EQ(done.at(0, 113), "0");
    EXPECT_EQ(done.at(0, 1109), "51000.00");

    // The date range is taken from the fixture's manual clock, so the FuncID 512 history query
    // covers the transfers made above.
    const QDate today = clock.localNow().date();
    const QByteArray day = today.toString(QStringLiteral("yyyyMMdd")).toUtf8();
    const QByteArray page = "F1286=&F1287=1&F1288=600&F1289=1800000&";
    const AnswerText transfers = call("FUNCTYPE=0&MAC=" + kMac
                                          + "&BranchID=12&F120=123456789&F134=135790&F125=1&F121=123456789&" + page
                                          + "FuncID=512&F1207=0&F110=0&F126=" + day + "&F127=" + day
                                          + "&F1101=0102&F1101=0102&" + page,
                                      1019)
                                     .answer;
    // Only the two accepted transfers are listed, in order: row 0 is the 1000.00 in and row 1 is
    // the outgoing one.
    ASSERT_EQ(transfers.rows.size(), 2);
    for (int id : {1101, 132, 1107, 1108, 1106, 142})
        EXPECT_TRUE(transfers.cell(0, id).has_value()) << id;
    EXPECT_EQ(transfers.at(0, 1107), "1000.00");
    EXPECT_EQ(transfers.at(1, 1108), "1");

    // The third bank asks for both passwords for its balance, the funds password first.
    EXPECT_EQ(balance("456456", "", "0104", "6013820011114444").number, "-17");
    EXPECT_TRUE(balance("456456", "888888", "0104", "6013820011114444").success);
}

TEST_F(TradeBank, BankListCarriesFlags)
{
    // Expects three banks. Row 0 is the bank and account that the helpers use by default.
    const AnswerText banks = ask("FuncID=908&F110=0&", 3);
    ASSERT_EQ(banks.rows.size(), 3);
    EXPECT_EQ(banks.at(0, 1101), "0102");
    EXPECT_EQ(banks.at(0, 1103), "6222000011112222");
    // Each entry joins fields 1120, 1121 and 1123 with spaces for one row.
    const QStringList flags = {"0 1 2", "1 3 0", "2 2 3"};
    const QStringList currencies = {"0", "0", "1"};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(banks.at(row, 1120) + " " + banks.at(row, 1121) + " " + banks.at(row, 1123), flags[row]);
        EXPECT_EQ(banks.at(row, 132), currencies[row]);
        EXPECT_TRUE(banks.cell(row, 1102).has_value());
    }
}

TEST_F(TradeBank, PasswordChange)
{
    // A wrong old password fails with -1. A seven-character new password and one with a letter
    // fail with -20, while a six-digit one is accepted.
    EXPECT_EQ(changePassword("000000", "654123").text, "F|-1|交易密码错误|");
    EXPECT_EQ(changePassword("135790", "1234567").text, "F|-20|新密码格式错误|");
    EXPECT_EQ(changePassword("135790", "12a4").number, "-20");
    EXPECT_EQ(changePassword("135790", "654123").text, "0\r\n");
    // The change affects later requests: a heartbeat with the old password is now refused, and one
    // with the new password is answered.
    EXPECT_EQ(call(heartbeatBody("135790"), 0).answer.text, "F|-1|交易密码错误|");
    EXPECT_EQ(call(heartbeatBody("654123"), 0).answer.text, "0\r\n");
}

} // namespace
} // namespace tradetest
