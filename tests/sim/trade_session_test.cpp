/*
 * Exercises the simulator's session rules through the raw client. Login issues a session id and a
 * token, and relogin with that token replaces both. Invalidation and rotation change which ids are
 * accepted, and wrong account data is refused with fixed answer texts. Further tests check the
 * login answer's account rows, the optional second secret, unsupported functions and the cap on
 * recorded requests. Each step relies on the server state that the earlier calls left.
 */
#include "tests/sim/trade_sim_fixture.h"

#include <QRegularExpression>

namespace tradetest {
namespace {

class TradeSessions : public TradeSimTest {};

// Every session id the server issues is expected to have this top bit set.
constexpr uint64_t kBit63 = uint64_t(1) << 63;

TEST_F(TradeSessions, LoginReloginRotationAndRefusals)
{
    start();
    // Login: a 32-digit token and a session id with bit 63 set.
    const RawAnswer first = client->call(loginBody(), 1, 2, 0);
    ASSERT_TRUE(first.answer.success) << first.answer.text.toStdString();
    const uint64_t s1 = first.sessionId;
    const QString token1 = first.answer.at(0, 1248);
    EXPECT_TRUE(s1 & kBit63);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(token1).hasMatch()) << token1.toStdString();
    EXPECT_EQ(first.requestIndex, 1);
    EXPECT_EQ(first.receiverIndex, 2);

    // Another session id is refused.
    EXPECT_EQ(client->call(heartbeatBody(), 0, 0, s1 + 1).answer.text, "F|423|SESSION无效|");

    // Ended sessions refuse even the right id.
    server->invalidateSessions();
    EXPECT_EQ(client->call(heartbeatBody(), 0, 0, s1).answer.text, "F|423|SESSION无效|");

    // Relogin with the token restores a session with a new id and token.
    const RawAnswer relogin = client->call(reloginBody(token1.toUtf8()), 1, 2, 0);
    ASSERT_TRUE(relogin.answer.success) << relogin.answer.text.toStdString();
    const uint64_t s2 = relogin.sessionId;
    const QString token2 = relogin.answer.at(0, 1248);
    EXPECT_NE(s2, s1);
    EXPECT_TRUE(s2 & kBit63);
    EXPECT_NE(token2, token1);
    // After the relogin the old id stays refused.
    EXPECT_EQ(client->call(heartbeatBody(), 0, 0, s1).answer.text, "F|423|SESSION无效|");

    // The old token is spent.
    EXPECT_EQ(client->call(reloginBody(token1.toUtf8()), 1, 2, 0).answer.text, "F|-3|重新登录凭证无效|");

    // Rotation: the next answer carries S3; S2 and S3 both work.
    server->rotateSession();
    const RawAnswer rotated = client->call(heartbeatBody(), 0, 0, s2);
    EXPECT_EQ(rotated.answer.text, "0\r\n");
    const uint64_t s3 = rotated.sessionId;
    EXPECT_NE(s3, s2);
    EXPECT_TRUE(s3 & kBit63);
    EXPECT_EQ(client->call(heartbeatBody(), 0, 0, s2).answer.text, "0\r\n");
    EXPECT_EQ(client->call(heartbeatBody(), 0, 0, s3).answer.text, "0\r\n");

    // Refusals of the account preamble.
    EXPECT_EQ(client->call(heartbeatBody("135790", "987654321"), 0, 0, s3).answer.text, "F|-5|资金账号错误|");
    EXPECT_EQ(client->call(loginBody("000000"), 1, 2, 0).answer.text, "F|-1|交易密码错误|");
}

TEST_F(TradeSessions, LoginAnswerCarriesTheAccount)
{
    sim::TradeSimOptions options = fixtureOptions();
    // Two extra funds accounts yield three rows: the main account first, then the extras in the
    // order given.
    options.account.extraFundsAccounts = {"123456780", "123456781"};
    start(options);
    const AnswerText a = client->call(loginBody(), 1, 2, 0).answer;
    ASSERT_TRUE(a.success);
    ASSERT_EQ(a.rows.size(), 3);
    // Each of these field ids must appear in the header line, since cell gives nullopt for any id
    // missing from it.
    for (int id : {122, 120, 1212, 110, 220, 221, 443, 411, 500, 281, 580, 1248, 121, 214, 125})
        EXPECT_TRUE(a.cell(0, id).has_value()) << id;
    // A character outside the Basic Multilingual Plane, which GB 18030 encodes in four bytes, must
    // survive the decoding.
    EXPECT_TRUE(a.at(0, 122).contains(QStringLiteral("𠮷")));
    EXPECT_EQ(a.at(0, 120), "123456789");
    EXPECT_EQ(a.at(0, 110), "7");
    EXPECT_EQ(a.at(0, 1212), "12");
    EXPECT_EQ(a.at(1, 120), "123456780");
    EXPECT_EQ(a.at(2, 120), "123456781");

    // An unknown customer, and a login by shareholder code.
    QByteArray unknown = loginBody();
    unknown.replace("F120=123456789", "F120=999999999");
    EXPECT_EQ(client->call(unknown, 1, 2, 0).answer.text, "F|-2|客户号不存在|");
    QByteArray byShareholder = loginBody();
    // The same login with a shareholder code in F120 succeeds.
    byShareholder.replace("F120=123456789", "F120=A123456789");
    EXPECT_TRUE(client->call(byShareholder, 1, 2, 0).answer.success);
}

TEST_F(TradeSessions, SecondSecretIsCheckedWhenRequired)
{
    sim::TradeSimOptions options = fixtureOptions();
    // authType 1 makes the server check F1211 against authSecret: a missing or wrong value gives
    // -4, and the right value logs in.
    options.account.authType = 1;
    options.account.authSecret = QStringLiteral("246810");
    start(options);
    EXPECT_EQ(client->call(loginBody(), 1, 2, 0).answer.text, "F|-4|认证口令错误|");
    EXPECT_EQ(client->call(loginBody() + "F1210=1&F1211=111111&", 1, 2, 0).answer.text, "F|-4|认证口令错误|");
    EXPECT_TRUE(client->call(loginBody() + "F1210=1&F1211=246810&", 1, 2, 0).answer.success);
}

TEST_F(TradeSessions, SessionDllLinesWithTheOtherIndexAndUnknownFunctionsAreUnsupported)
{
    start();
    login();
    // ssltouch carries 98 and sslshake 99; the key exchange itself has its own tests.
    client->sendRaw(client->frame(QByteArray(), 99, 0, 0, "POST /Session.dll?CMD=ssltouch HTTP/1.1"));
    const std::optional<RawAnswer> touch = client->read();
    ASSERT_TRUE(touch);
    EXPECT_EQ(touch->answer.text, "F|-9|不支持的功能号|");
    EXPECT_EQ(ask("FuncID=4242&").text, "F|-9|不支持的功能号|");
}

TEST_F(TradeSessions, AFloodOfRequestsLeavesOnlyTheNewestOnRecord)
{
    start();
    EXPECT_EQ(server->recordLimit(), 10000);
    // A small limit keeps the flood short; the rule is the same at 10,000.
    server->setRecordLimit(50);
    constexpr int kFlood = 500;
    // Every frame is sent before any read, and the answers are then taken one by one from the
    // buffer, in order.
    for (int i = 0; i < kFlood; ++i)
        client->send(preamble() + "FuncID=4242&", uint16_t(i), 3, 0);
    for (int i = 0; i < kFlood; ++i)
        ASSERT_TRUE(client->read()) << i;
    ASSERT_EQ(server->requests().size(), 50);
    // kFlood minus 50 is 450, the oldest request kept.
    EXPECT_EQ(server->requests().first().requestIndex, kFlood - 50);
    EXPECT_EQ(server->requests().last().requestIndex, kFlood - 1);
    ASSERT_EQ(server->answers().size(), 50);
    EXPECT_EQ(server->answers().first().requestIndex, kFlood - 50);
}

} // namespace
} // namespace tradetest
