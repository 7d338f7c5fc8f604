/*
 * Drives the trade hub against the simulated broker and checks the request bodies it builds for
 * login, relogin, queries and the handshake, along with the per-request log. Each fixture test
 * starts the simulator or logs in first, sends through sendTradeQueryData, then pumps the
 * scheduler until the server has recorded the request or the receiver r1 has its answer. The
 * remaining tests check block padding and the masking of secret fields, then how the request log
 * and the debug log category behave, including when the log folder is missing or cannot be
 * written.
 */
#include "tests/core/tradeconn_support.h"

#include "Classes/trade/BodyKey.h"
#include "tests/support/LogCapture.h"
#include "tools/sim/SimBodyCipher.h"
#include "tests/core/hub_test_seam.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tradeconntest {
namespace {

using TradeConnRequestsTest = TradeHubTest;

// Logging category that the captured debug and warning lines are filtered by.
const QString kTrade = QStringLiteral("qelmar.trade");

QByteArray terminalInfo() { return fakeTerminalInfo().toUtf8(); }

// Login bodies depend on the input state: with account type 0 the default preamble is used, and
// with authtype 1 and account type 2 the preamble takes "2" and the body gains F1210/F1211
// carrying the plain second secret.
TEST_F(TradeConnRequestsTest, LoginBodiesWithAndWithoutTheSecondSecret)
{
    startSim();
    hub->inputSave().accoutType = 0;
    ASSERT_TRUE(hub->sendTradeQueryData(1, i1, 0));
    // The request is only read once r1 has its answer, so the server has recorded it by then.
    ASSERT_TRUE(pump(scheduler, [this] { return r1.answers.size() == 1; }));
    const QByteArray login = preamble() + "F123=123456789&FuncID=100&F1206=39&F1292=" + terminalInfo() + "&";
    EXPECT_EQ(server->requests().first().body, login);

    hub->inputSave().authtype = 1;
    hub->inputSave().accoutType = 2;
    ASSERT_TRUE(hub->EncryptauthPass(QStringLiteral("S3cret")));
    ASSERT_TRUE(hub->sendTradeQueryData(1, i1, 0));
    ASSERT_TRUE(pump(scheduler, [this] { return r1.answers.size() == 2; }));
    EXPECT_EQ(server->requests().last().body,
              preamble("2") + "F123=123456789&FuncID=100&F1206=39&F1292=" + terminalInfo() + "&F1210=1&F1211=S3cret&");
    // The account type used by this login is remembered in nreloginaccoutType for a later relogin.
    EXPECT_EQ(hub->inputSave().nreloginaccoutType, 2);
    EXPECT_EQ(server->requests().last().requestIndex, 1);
    EXPECT_EQ(server->requests().last().receiverIndex, i1);
}

TEST_F(TradeConnRequestsTest, TheReloginKeepsTheLoginsAccountType)
{
    // After the login, the order form changes accoutType to 1; the relogin body must still be
    // built from what the login recorded.
    login();
    hub->inputSave().accoutType = 1;  // as the order form sets it
    hub->EncryptReloginSession(QStringLiteral("TOK123"));
    trade.loginwindindex = 5;
    // The relogin goes out as request index 1 to receiver index 5, taken from loginwindindex, with
    // session id 0, and it carries the token as F1248.
    ASSERT_TRUE(trade.relogin());
    ASSERT_TRUE(pump(scheduler, [this] { return server->requests().size() == 1; }));
    const sim::TradeSimRequest& r = server->requests().first();
    EXPECT_EQ(r.requestIndex, 1);
    EXPECT_EQ(r.receiverIndex, 5);
    EXPECT_EQ(r.sessionId, 0u);
    EXPECT_EQ(r.body, "FUNCTYPE=0&BranchID=1&F120=123456789&MAC=020000AABBCC&F134=135790&F125=0&F121=123456789&"
                      "F123=123456789&FuncID=100&F1206=39&F1292="
                          + terminalInfo() + "&F1248=TOK123&F1214=1&");
    // Waiting for the receive flag to clear makes sure the relogin answer has been taken in before
    // the heartbeat is sent.
    ASSERT_TRUE(pump(scheduler, [this] { return !trade.brecvingflag; }));

    hub->startSendCHB();
    ASSERT_TRUE(pump(scheduler, [this] { return server->requests().size() == 2; }));
    // F125 is 0 in the relogin body and 1 in the heartbeat that follows it.
    EXPECT_EQ(server->requests().last().value("F125"), QStringLiteral("1"));
}

TEST_F(TradeConnRequestsTest, SimpleBodiesByType)
{
    login();
    // Each row pairs a request type with the body expected after the preamble; type 28 uses F113
    // and type 50 sends F110=7, while the other rows send F110=0.
    const QList<std::pair<int16_t, QByteArray>> table = {
        {2, "FuncID=1122&F110=0&"},  {3, "FuncID=908&F110=0&"},  {6, "FuncID=1114&F110=0&"},
        {17, "FuncID=2106&F110=0&"}, {28, "FuncID=2118&F113=0&"}, {50, "FuncID=504&F110=7&"},
        {73, "FuncID=2200&F110=0&"}};
    for (const auto& [type, rest] : table) {
        const qsizetype before = server->requests().size();
        ASSERT_TRUE(hub->sendTradeQueryData(type, i1, hub->inputSave().sessionID)) << type;
        ASSERT_TRUE(pump(scheduler, [&] { return r1.answers.size() == before + 1; })) << type;
        EXPECT_EQ(server->requests().last().body, preamble() + rest) << type;
        // The request index on the wire equals the type, and the answer handed to r1 carries it
        // back as reqIndex.
        EXPECT_EQ(server->requests().last().requestIndex, type);
        EXPECT_EQ(r1.answers.last().reqIndex, type);
    }
}

TEST_F(TradeConnRequestsTest, TheHandshakeHeadAloneAndTypesNotServed)
{
    startSim();
    // Before any login a type-2 request still returns true and writes the request log, even though
    // nothing reaches the server.
    ASSERT_TRUE(hub->sendTradeQueryData(2, i1, 0));  // refused: not logged in, but logged
    EXPECT_FALSE(readLog().isEmpty());
    ASSERT_TRUE(hub->sendTradeQueryData(98, i1, 0));
    ASSERT_TRUE(pump(scheduler, [this] { return server->requests().size() == 1; }));
    const sim::TradeSimRequest& r = server->requests().first();
    // Type 98 sends only the 20-byte packet head as an ssltouch POST and leaves the request log
    // file present but empty.
    EXPECT_EQ(r.requestLine, "POST /Session.dll?CMD=ssltouch HTTP/1.1");
    EXPECT_EQ(r.packet.size(), 20);
    EXPECT_EQ(r.requestIndex, 98);
    EXPECT_TRUE(QFileInfo::exists(hub->logpath()));
    EXPECT_TRUE(readLog().isEmpty());
    ASSERT_TRUE(pump(scheduler, [this] { return !trade.brecvingflag; }));

    ASSERT_TRUE(hub->sendTradeQueryData(2, i1, 0));
    const QByteArray log = readLog();
    const qsizetype answers = r1.answers.size();
    // None of these types is served: each returns false, and the checks below show that no
    // request, log write or answer follows.
    for (int16_t type : {4, 5, 99, 7, -1})
        EXPECT_FALSE(hub->sendTradeQueryData(type, i1, 0)) << type;
    settle(scheduler);
    EXPECT_EQ(server->requests().size(), 1);
    EXPECT_EQ(readLog(), log);
    EXPECT_EQ(r1.answers.size(), answers);
}

// The 48-byte body stays at 48 while the 49-byte one grows to 72, so bodies are padded with zero
// bytes to multiples of 24: 49 + 23 = 72, added after the 20-byte head.
TEST(TradeConnPadding, BodiesArePaddedToWholeBlocks)
{
    const BodyKey key(tradeaccount::kPassPhrase);
    const QByteArray body48(48, 'a');
    const QByteArray body49(49, 'b');
    const QByteArray p48 = makeRequestPacket(0, makedword(2, 1), body48, key);
    const QByteArray p49 = makeRequestPacket(0, makedword(2, 1), body49, key);
    EXPECT_EQ(p48.size(), 20 + 48);
    EXPECT_EQ(p49.size(), 20 + 72);
    EXPECT_EQ(sim::SimBodyCipher(tradeaccount::kPassPhrase).decrypt(p49.mid(20)), body49 + QByteArray(23, '\0'));
}

TEST_F(TradeConnRequestsTest, EveryRequestButTheHeartbeatStampsTheTradeOperationTime)
{
    startSim();
    const int64_t start = clock.epochSeconds();
    hub->clientinfos()->m_nlastjyopertime = 0;
    // Type 0, the heartbeat, leaves the trade operation time at 0; type 2 stamps it with the
    // clock's current epoch seconds.
    hub->sendTradeQueryData(0, 0, 0);
    EXPECT_EQ(hub->clientinfos()->m_nlastjyopertime, 0);
    hub->sendTradeQueryData(2, i1, 0);
    EXPECT_EQ(hub->clientinfos()->m_nlastjyopertime, start);

    EGetDataTestSeam::lastOperTime(*hub) = 7;
    // While the trade login flag is false, jyhasoper leaves the operation time at 7.
    hub->jyhasoper();
    EXPECT_EQ(hub->m_nlastopertime(), 7);
    EGetDataTestSeam::tradeLoginFlag(*hub) = true;
    // With the flag set, advancing 5000 ms moves the stamped time to start + 5 seconds.
    clock.advance(5000);
    hub->jyhasoper();
    EXPECT_EQ(hub->m_nlastopertime(), start + 5);
}

TEST_F(TradeConnRequestsTest, TheRequestLogHoldsTheLatestBodyMasked)
{
    startSim();
    hub->inputSave().authtype = 1;
    ASSERT_TRUE(hub->EncryptauthPass(QStringLiteral("S3cret")));
    ASSERT_TRUE(hub->sendTradeQueryData(1, i1, 0));
    ASSERT_TRUE(pump(scheduler, [this] { return r1.answers.size() == 1; }));
    // The terminal information is masked too; the request still carries it.
    const QByteArray masked = "FUNCTYPE=0&BranchID=12&MAC=020000AABBCC&F120=123456789&F134=******&F125=0&"
                              "F121=123456789&F123=123456789&FuncID=100&F1206=39&F1292=******&F1210=1&F1211=******&";
    EXPECT_EQ(readLog(), masked);
    EXPECT_EQ(server->requests().first().value("F134"), QStringLiteral("135790"));
    EXPECT_EQ(server->requests().first().value("F1211"), QStringLiteral("S3cret"));
    EXPECT_EQ(server->requests().first().value("F1292"), fakeTerminalInfo());
    // The log file is readable and writable by its owner alone.
    EXPECT_EQ(QFileInfo(hub->logpath()).permissions() & 0x7777,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);

    // Passwords of 1 and 20 characters yield the same masked log, so the mask does not reveal a
    // password's length.
    for (const QString& password : {QStringLiteral("1"), QString(20, QLatin1Char('9'))}) {
        ASSERT_TRUE(hub->EncryptJymm(password));
        hub->sendTradeQueryData(1, i1, 0);
        EXPECT_EQ(readLog(), masked);
    }

    ASSERT_TRUE(hub->EncryptJymm(QStringLiteral("135790")));
    EGetDataTestSeam::tradeLoginFlag(*hub) = true;
    // The heartbeat replaces the logged login body, because the log keeps only the latest body.
    hub->startSendCHB();
    EXPECT_EQ(readLog(), "FUNCTYPE=0&BranchID=12&MAC=020000AABBCC&F120=123456789&F134=******&F125=0&"
                         "F121=123456789&FuncID=0&F110=0&");
}

TEST(TradeConnMask, SecretFieldsAreMaskedByWholeKey)
{
    // Only whole keys match: F134 and F1292 are masked while F1340 and F12920 are not, an empty
    // value is masked as well, and F1103 and F1107 pass through unchanged.
    EXPECT_EQ(EGetData::maskLogBody(u"F1101=1&F1103=62220000&F1104=x&F1107=100.00&F135=y&F136=z&F1248=t&F1210=1&"
                                    u"F1211=s&skey=abc&"),
              QStringLiteral("F1101=1&F1103=62220000&F1104=******&F1107=100.00&F135=******&F136=******&"
                             "F1248=******&F1210=1&F1211=******&skey=******&"));
    EXPECT_EQ(EGetData::maskLogBody(u"F1340=1&F134=&"), QStringLiteral("F1340=1&F134=******&"));
    EXPECT_EQ(EGetData::maskLogBody(u"F1206=39&F1292=a;b;c&F12920=1&"), QStringLiteral("F1206=39&F1292=******&F12920=1&"));
}

TEST_F(TradeConnRequestsTest, TheTerminalInformationGoesToTheBrokerButIntoNoLog)
{
    startSim();
    testkit::LogCapture log(QStringLiteral("qelmar.trade.debug=true"));
    ASSERT_TRUE(hub->sendTradeQueryData(1, i1, 0));
    ASSERT_TRUE(pump(scheduler, [this] { return server->requests().size() == 1; }));
    EXPECT_EQ(server->requests().first().value("F1292"), fakeTerminalInfo());
    // With debug on exactly one captured line carries F1292=, and neither it nor the request log
    // contains any piece of the fake terminal information.
    const QStringList lines = log.texts(kTrade).filter(QStringLiteral("F1292="));
    ASSERT_EQ(lines.size(), 1);
    for (const QString& piece : {QStringLiteral("Test User"), QStringLiteral("host1"), QStringLiteral("Generic CPU"),
                                 QStringLiteral("02:00:00:AA:BB:CC"), QStringLiteral("S123")}) {
        EXPECT_FALSE(lines.first().contains(piece)) << piece.toStdString();
        EXPECT_FALSE(readLog().contains(piece.toUtf8())) << piece.toStdString();
    }
}

TEST_F(TradeConnRequestsTest, TheDebugLogCarriesTheMaskedBodyOncePerRequest)
{
    startSim();
    {
        testkit::LogCapture log(QStringLiteral("qelmar.trade.debug=true"));
        hub->sendTradeQueryData(2, i1, 0);
        const QString body = QString::fromUtf8(readLog());
        // With debug on, exactly one line of the category holds F134=, it is logged at debug
        // level, it equals the masked request log, and the plain password appears nowhere.
        EXPECT_EQ(log.texts(kTrade).filter(QStringLiteral("F134=")), QStringList{body});
        EXPECT_EQ(log.texts(kTrade, QtDebugMsg).filter(QStringLiteral("F134=")), QStringList{body});
        EXPECT_TRUE(log.texts(kTrade).filter(QStringLiteral("135790")).isEmpty());
    }
    {
        testkit::LogCapture log(QStringLiteral("qelmar.trade.debug=false"));
        hub->sendTradeQueryData(2, i1, 0);
        // With debug off no body line is logged.
        EXPECT_TRUE(log.texts(kTrade).filter(QStringLiteral("F134=")).isEmpty());
    }
}

TEST_F(TradeConnRequestsTest, TheApplicationFolderIsMadeWhenMissing)
{
    startSim();
    const QString folderPath = QFileInfo(hub->logpath()).absolutePath();
    // The whole application folder is removed so that the next request has to recreate it.
    ASSERT_TRUE(QDir(folderPath).removeRecursively());
    hub->sendTradeQueryData(2, i1, 0);
    // The request log is written asynchronously, so the test waits for it before looking at the
    // file.
    EGetDataTestSeam::waitForRequestLog(*hub);
    ASSERT_TRUE(QFileInfo::exists(hub->logpath()));
    // The recreated folder is readable, writable and searchable by its owner alone.
    EXPECT_EQ(QFileInfo(folderPath).permissions() & 0x7777,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
                  | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

TEST_F(TradeConnRequestsTest, AnUnwritableLogWarnsOnceAndTheRequestStillGoes)
{
    startSim();
    const QString folderPath = QFileInfo(hub->logpath()).absolutePath();
    ASSERT_TRUE(QDir(folderPath).removeRecursively());
    {
        // A plain file occupies the folder's path, so the folder cannot be made and the log cannot
        // be written.
        QFile blocker(folderPath);  // a file where the folder should be
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    testkit::LogCapture log(QStringLiteral("qelmar.trade.debug=false"));
    ASSERT_TRUE(hub->sendTradeQueryData(1, i1, 0));
    EGetDataTestSeam::waitForRequestLog(*hub);
    // The failed log write yields exactly one warning, and the login request (function 100) is
    // still sent.
    EXPECT_EQ(log.warnings(kTrade).size(), 1) << log.texts(kTrade).join(u'\n').toStdString();
    ASSERT_TRUE(pump(scheduler, [this] { return server->requests().size() == 1; }));
    EXPECT_EQ(server->requests().first().function, 100);
    // Removing the blocking file stops it from spilling into later tests.
    QFile::remove(folderPath);
}

} // namespace
} // namespace tradeconntest
