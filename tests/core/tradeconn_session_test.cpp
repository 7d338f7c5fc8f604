/*
 * Checks how the trade hub manages the session state of its trade connection: it becomes the
 * connection's data delegate, takes on new session ids, sends periodic heartbeats, and keeps
 * passwords, the second secret and the relogin token enciphered. Most tests act on the hub and
 * then read the state back from the hub's login input, from the connection, or from what the
 * simulated broker receives. The body key belongs to the connection, and the hub's SetDesKey,
 * ResetDesKey and logout change which key is in force for enciphering bodies and secrets.
 */
#include "tests/core/tradeconn_support.h"

#include "Classes/trade/BodyCipher.h"
#include "tools/sim/SimBodyCipher.h"

namespace tradeconntest {
namespace {

using TradeConnSessionTest = TradeHubTest;

TEST_F(TradeConnSessionTest, TheHubMakesItselfTheDataDelegateOfTheTradeConnection)
{
    // Nothing in the fixture sets it: the hub's constructor does.
    EXPECT_EQ(trade.mygetDataDelegate, hub.get());
    // The connect asks the hub for the network state and the site.
    startSim();
    // The connect has produced a socket, which it could do only through the delegate the hub
    // installed.
    EXPECT_TRUE(trade.hasSocket());
}

TEST_F(TradeConnSessionTest, TheSessionIdMovesOnlyToNewNonZeroValues)
{
    login();
    const uint64_t current = hub->inputSave().sessionID;
    ASSERT_NE(current, 0u);
    // Setting 0 and then the current id changes nothing; only a new non-zero id replaces the one
    // held by both the hub and the connection.
    hub->SetSessionID(0);
    hub->SetSessionID(current);
    EXPECT_EQ(hub->inputSave().sessionID, current);
    EXPECT_EQ(trade.sessionID, current);

    hub->SetSessionID(0x1122334455667788ULL);
    EXPECT_EQ(hub->inputSave().sessionID, 0x1122334455667788ULL);
    EXPECT_EQ(trade.sessionID, 0x1122334455667788ULL);
    ASSERT_TRUE(hub->sendTradeQueryData(2, i1, hub->inputSave().sessionID));
    ASSERT_TRUE(pump(scheduler, [this] { return server->requests().size() == 1; }));
    // The session id sits in bytes 9 to 16 of the packet head, least significant byte first:
    // 0x1122334455667788 appears as 88 77 66 55 44 33 22 11.
    EXPECT_EQ(server->requests().first().packet.mid(9, 8), QByteArray::fromHex("8877665544332211"));
}

TEST_F(TradeConnSessionTest, TheHeartbeatGoesEveryThirtySecondsWhileLoggedIn)
{
    hub->initCHBThread();
    startSim();
    // Thirty seconds pass before login and no heartbeat is sent.
    scheduler.advance(30000);
    settle(scheduler);
    EXPECT_TRUE(server->requests().isEmpty());

    login();
    // The server hands out a new session id, and the heartbeat answers have to bring it back to
    // the hub.
    server->rotateSession();
    const uint64_t before = hub->inputSave().sessionID;
    for (int i = 0; i < 2; ++i) {
        scheduler.advance(30000);
        ASSERT_TRUE(pump(scheduler, [&] { return server->answers().size() == i + 1; }));
    }
    settle(scheduler);
    ASSERT_EQ(server->requests().size(), 2);
    for (const sim::TradeSimRequest& r : server->requests()) {
        EXPECT_EQ(r.requestIndex, 0);
        EXPECT_EQ(r.receiverIndex, 0);
        EXPECT_EQ(r.body, preamble() + "FuncID=0&F110=0&");
        // The 105-byte body pads to 120 bytes, and with the 20-byte head that gives the
        // Content-Length of 140.
        EXPECT_EQ(r.body.size(), 105);
        EXPECT_TRUE(r.headerText.contains("Content-Length:140\r\n"));
    }
    EXPECT_NE(hub->inputSave().sessionID, before);
    EXPECT_EQ(hub->inputSave().sessionID, server->functions().session().current);
    // Heartbeat answers go to receiver index 0 and so never reach r1.
    EXPECT_TRUE(r1.answers.isEmpty());
}

TEST_F(TradeConnSessionTest, SecretsAreKeptInWholeBlocksAndReadBack)
{
    struct Row {
        QString secret;
        size_t kept;
    };
    // A secret is kept as a whole number of 24-byte blocks: 6 characters take 24 bytes, 25 take
    // 48, and 96 fill exactly 96.
    for (const Row& row : {Row{QStringLiteral("135790"), 24}, Row{QString(25, QLatin1Char('a')), 48},
                           Row{QString(96, QLatin1Char('b')), 96}}) {
        ASSERT_TRUE(hub->EncryptJymm(row.secret));
        EXPECT_EQ(hub->inputSave().password().size(), row.kept);
        EXPECT_EQ(hub->GetJymmString(), row.secret);
        ASSERT_TRUE(hub->EncryptauthPass(row.secret));
        EXPECT_EQ(hub->inputSave().authpassword().size(), row.kept);
        EXPECT_EQ(hub->GetauthpassString(), row.secret);
    }
    // A 97-character secret is refused, and the previously stored value is kept.
    EXPECT_FALSE(hub->EncryptJymm(QString(97, QLatin1Char('c'))));
    EXPECT_EQ(hub->GetJymmString(), QString(96, QLatin1Char('b')));
    EXPECT_FALSE(hub->EncryptauthPass(QString(97, QLatin1Char('c'))));
    EXPECT_EQ(hub->GetauthpassString(), QString(96, QLatin1Char('b')));

    // Non-ASCII text survives the round trip.
    ASSERT_TRUE(hub->EncryptJymm(QStringLiteral("密码abc")));
    EXPECT_EQ(hub->GetJymmString(), QStringLiteral("密码abc"));

    ASSERT_TRUE(hub->EncryptJymm(QStringLiteral("135790")));
    const QByteArray kept = hub->inputSave().password().toByteArray();
    ASSERT_EQ(kept.size(), 24);
    // The stored bytes contain no plain copy of the password and do not decipher to it with the
    // pass-phrase body cipher alone.
    EXPECT_FALSE(sim::SimBodyCipher(tradeaccount::kPassPhrase).decrypt(kept).startsWith("135790"));
    EXPECT_FALSE(kept.contains("135790"));

    hub->EncryptReloginSession(QStringLiteral("TOK123"));
    EXPECT_EQ(hub->GetReloginSessionString(), QStringLiteral("TOK123"));
    // An empty token leaves the stored relogin session empty.
    hub->EncryptReloginSession(QString());
    EXPECT_EQ(hub->GetReloginSessionString(), QString());
    EXPECT_TRUE(hub->inputSave().reloginsession().isEmpty());
}

TEST_F(TradeConnSessionTest, ABodyKeyChangeKeepsThePasswordAndLogoutRestoresThePhrase)
{
    // Changing or resetting the body key leaves the stored password readable unchanged.
    hub->SetDesKey(QStringLiteral("k"));
    EXPECT_EQ(hub->GetJymmString(), QStringLiteral("135790"));
    hub->ResetDesKey();
    EXPECT_EQ(hub->GetJymmString(), QStringLiteral("135790"));

    startSim();
    hub->SetDesKey(QStringLiteral("k"));
    // After logout the next login is accepted without protocol errors, so the server can decipher
    // the body under the restored pass phrase.
    hub->logoutTrade();
    trade.m_blogout = false;  // as the login screen does before a login
    hub->inputSave().accout = QStringLiteral("123456789");
    ASSERT_TRUE(hub->EncryptJymm(QStringLiteral("135790")));
    ASSERT_TRUE(hub->sendTradeQueryData(1, i1, 0));
    ASSERT_TRUE(pump(scheduler, [this] { return server->requests().size() == 1; }));
    EXPECT_EQ(server->requests().first().function, 100);
    EXPECT_EQ(server->requests().first().value("F120"), QStringLiteral("123456789"));
    EXPECT_TRUE(server->protocolErrors().isEmpty());
}

// The hub reaches the body key through the connection only: a session key
// replaces the broker's until it is reset, and the connection's answers and
// the hub's own enciphering use whichever holds.
TEST_F(TradeConnSessionTest, TheBodyKeyIsTheConnectionsAndASessionKeyLastsUntilReset)
{
    const QByteArray body = "FUNCTYPE=0&FuncID=0&";
    const QByteArray padded = BodyPadded(body);
    const QByteArray phrase = sim::SimBodyCipher(tradeaccount::kPassPhrase).encrypt(padded);
    const QByteArray session = sim::SimBodyCipher(QByteArray("k")).encrypt(padded);
    ASSERT_NE(phrase, session);

    EXPECT_EQ(hub->getEncrypted(body), phrase);
    EXPECT_EQ(trade.bodyKey().enciphered(body), phrase);
    hub->SetDesKey(QStringLiteral("k"));
    EXPECT_EQ(hub->getEncrypted(body), session);
    EXPECT_EQ(trade.bodyKey().enciphered(body), session);
    // getDecrypt skips the first 20 bytes, where the packet head would be, before deciphering with
    // the session key.
    EXPECT_EQ(hub->getDecrypt(QByteArray(20, '\0') + session, 20), QString::fromUtf8(body));
    hub->ResetDesKey();
    EXPECT_EQ(hub->getEncrypted(body), phrase);

    // A new pass phrase drops a session key as well.
    hub->SetDesKey(QStringLiteral("k"));
    // Setting a pass phrase on the connection drops the session key, so bodies go back to the
    // phrase cipher.
    trade.SetBodyKey(tradeaccount::kPassPhrase);
    EXPECT_EQ(hub->getEncrypted(body), phrase);
}

// Kept as the passwords are: nothing in the login input equals the token,
// whatever its length.
TEST_F(TradeConnSessionTest, TheReloginTokenIsHeldEnciphered)
{
    for (const QString& token : {QStringLiteral("TkR8mW2qLx5vN0pJ"), QString(200, QLatin1Char('t'))}) {
        SCOPED_TRACE(token.size());
        hub->EncryptReloginSession(token);
        const state::InputSave& input = hub->inputSave();
        // The raw bytes of the login input struct are searched, as are the three stored secret
        // buffers, in case any of them holds a copy of the token.
        const QList<QByteArray> held = {QByteArray(reinterpret_cast<const char*>(&input), sizeof input),
                                        input.password().toByteArray(), input.authpassword().toByteArray(),
                                        input.reloginsession().toByteArray()};
        // The token is also looked for in its UTF-16 form, as a QString stores it.
        const QByteArray utf16(reinterpret_cast<const char*>(token.utf16()), token.size() * 2);
        for (const QByteArray& bytes : held) {
            EXPECT_FALSE(bytes.contains(token.toUtf8()));
            EXPECT_FALSE(bytes.contains(utf16));
        }
        // The stored form takes at least as many bytes as the token has characters, and it still
        // reads back to the token exactly.
        EXPECT_GE(input.reloginsession().size(), size_t(token.size()));
        EXPECT_EQ(hub->GetReloginSessionString(), token);
    }
}

} // namespace
} // namespace tradeconntest
