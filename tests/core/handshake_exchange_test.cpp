// The secure-session exchange on the trade connection against tradesim:
// its success, every way it fails, late and ignored answers, and what it
// leaves of keys and logs.
#include "Classes/hub/NuvT2EEEx.h"
#include "Classes/hub/SSLDelegate.h"
#include "Classes/hub/TradeRequestSender.h"
#include "Classes/trade/NuvT2EE.h"
#include "tests/core/hub_test_seam.h"
#include "tests/core/tradeconn_support.h"
#include "tests/support/LogCapture.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using tradeconntest::pump;
using tradeconntest::settle;

const QByteArray kPhrase = "Ses#Key$0001x";
const QString kAlertText = QStringLiteral("连接交易中心超时或网络已断开");

sim::TradeSimOptions handshakeOptions(const QByteArray& phrase = kPhrase)
{
    sim::TradeSimOptions options;
    options.handshakePhrase = phrase;
    return options;
}

sim::FaultRule on(int requestIndex, const sim::FaultAction& action)
{
    sim::FaultRule rule;
    rule.match.requestIndex = requestIndex;
    rule.action = action;
    return rule;
}

// Told the verdicts; also a receiver of the trade router, for the login
// it sends after a YES.
class RecordingDelegate : public QObject, public SSLDelegate, public TradeAnswerReceiver {
public:
    void StartLogin(bool ok) override
    {
        verdicts.append(ok);
        alertsAtVerdict.append(alertsSeen ? alertsSeen() : 0);
    }
    bool OnReceiveData(int32_t reqIndex, ParseRecv& parser) override
    {
        answers.append({reqIndex, parser.bsucflag});
        return true;
    }
    QList<bool> verdicts;
    QList<qsizetype> alertsAtVerdict;
    QList<QPair<int32_t, bool>> answers;
    std::function<qsizetype()> alertsSeen;
};

class HandshakeExchange : public tradeconntest::TradeHubTest {
public:
    // For the case tables.
    using TradeHubTest::alerts;
    using TradeHubTest::hub;
    using TradeHubTest::scheduler;
    using TradeHubTest::server;

    ~HandshakeExchange() override { NuvT2EE::wipeKeys(); }

    void start(const sim::TradeSimOptions& options = handshakeOptions(), bool relogin = false)
    {
        startSim(options);
        exchange = std::make_unique<NuvT2EEEx>(hub.get());
        exchange->setMydelegate(&delegate);
        exchange->setM_breloginflag(relogin);
        delegateIndex = int16_t(trade.areceiver().SetWinobjs(&delegate));
        delegate.alertsSeen = [this] { return alerts.alerts().size(); };
    }
    bool verdict()
    {
        return pump(scheduler, [this] { return !delegate.verdicts.isEmpty(); });
    }
    void advanceSeconds(int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            scheduler.advance(1000);
            QCoreApplication::processEvents();
        }
    }
    QList<int> seenIndexes() const
    {
        QList<int> out;
        for (const sim::TradeSimRequest& r : server->requests())
            out.append(r.requestIndex);
        return out;
    }
    // tradesim's own key text, as answer 98 carries it.
    QString serverKeyText() const
    {
        return QString::fromLatin1(sim::toKeyText(server->handshake().serverKey().publicBlob().bytes()));
    }
    // A login request from the delegate; true when tradesim read it as
    // function 100 (deciphered under the key the connection is on).
    bool loginReadByServer()
    {
        const qsizetype before = server->requests().size();
        hub->sendTradeQueryData(1, delegateIndex, 0);
        if (!pump(scheduler, [&] { return server->requests().size() > before || !server->protocolErrors().isEmpty(); }))
            return false;
        return server->protocolErrors().isEmpty() && server->requests().last().function == 100;
    }

    std::unique_ptr<NuvT2EEEx> exchange;
    RecordingDelegate delegate;
    int16_t delegateIndex = 0;
};

TEST_F(HandshakeExchange, AWholeExchangeMakesThePhraseTheBodyKeyAndTellsTheDelegateYes)
{
    start();
    hub->SetDesKey(QStringLiteral("k"));
    EXPECT_EQ(hub->GetJymmString(), QStringLiteral("135790"));
    exchange->StartSSLShake();
    ASSERT_TRUE(verdict());
    EXPECT_EQ(delegate.verdicts, QList<bool>{true});
    EXPECT_TRUE(alerts.alerts().isEmpty());

    ASSERT_EQ(server->requests().size(), 2);
    const sim::TradeSimRequest& touch = server->requests()[0];
    EXPECT_EQ(touch.requestIndex, 98);
    EXPECT_EQ(touch.receiverIndex, exchange->windindex());
    EXPECT_EQ(touch.sessionId, 0u);
    EXPECT_EQ(touch.packet.size(), 20);
    // The 99 deciphered under the configured phrase: the reset came first.
    const sim::TradeSimRequest& shake = server->requests()[1];
    EXPECT_EQ(shake.requestIndex, 99);
    EXPECT_TRUE(shake.body.startsWith("skey=")) << shake.body.toStdString();
    EXPECT_TRUE(server->protocolErrors().isEmpty());
    const sim::TradeSimHandshakeRecord& record = server->handshakes().last();
    EXPECT_EQ(record.clientBits, 512u);
    EXPECT_EQ(record.clientExponent, QByteArray(1, '\3'));
    EXPECT_EQ(readLog(), QByteArray("skey=******&"));
    EXPECT_TRUE(NuvT2EE::keysWiped());

    // The login goes out and comes back under the phrase's fold.
    server->clearRecords();
    hub->sendTradeQueryData(1, delegateIndex, 0);
    ASSERT_TRUE(pump(scheduler, [&] { return !delegate.answers.isEmpty(); }));
    ASSERT_EQ(server->requests().size(), 1);
    EXPECT_EQ(server->requests()[0].value("F120"), QStringLiteral("123456789"));
    EXPECT_EQ(server->requests()[0].value("F134"), QStringLiteral("135790"));
    EXPECT_EQ(sim::SimBodyCipher(kPhrase)
                  .decrypt(server->requests()[0].packet.mid(20))
                  .left(server->requests()[0].body.size()),
              server->requests()[0].body);
    EXPECT_TRUE(server->answers().last().enciphered);
    EXPECT_EQ(delegate.answers, (QList<QPair<int32_t, bool>>{{1, true}}));
    EXPECT_EQ(hub->GetJymmString(), QStringLiteral("135790"));
}

// One failure, on the login screen's object or on the relogin's.
struct FailureCase {
    const char* name;
    std::function<void(HandshakeExchange&)> arrange; // before StartSSLShake
    std::function<void(HandshakeExchange&)> play;    // after it, up to the verdict
    bool alertOnLogin;
    bool alertOnRelogin;
};

void silentUntil26(HandshakeExchange& t);

const std::vector<FailureCase>& failureCases()
{
    static const std::vector<FailureCase> cases = {
        {"SilentOn98", [](HandshakeExchange& t) { t.server->addFault(on(98, sim::FaultAction::silence())); },
         [](HandshakeExchange& t) {
             settle(t.scheduler);
             silentUntil26(t);
         },
         true, false},
        {"SilentOn99", [](HandshakeExchange& t) { t.server->addFault(on(99, sim::FaultAction::silence())); },
         [](HandshakeExchange& t) {
             ASSERT_TRUE(pump(t.scheduler, [&] { return t.server->requests().size() == 2; }));
             silentUntil26(t);
         },
         true, false},
        {"UnsupportedFunction",
         [](HandshakeExchange& t) {
             t.server->addFault(on(98, sim::FaultAction::errorAnswer(QStringLiteral("F|-9|不支持的功能号|"))));
         },
         [](HandshakeExchange& t) { t.verdict(); }, true, true},
        {"NetworkDown", [](HandshakeExchange& t) { t.hub->setNetStat(0); },
         [](HandshakeExchange& t) {
             t.verdict();
             t.hub->setNetStat(1);
         },
         true, true},
        {"KeyTextThatDeciphersToNothing",
         [](HandshakeExchange& t) {
             t.server->addFault(on(99, sim::FaultAction::errorAnswer(QStringLiteral("I|0|Key=%41%41|"))));
         },
         [](HandshakeExchange& t) { t.verdict(); }, true, true},
        {"TradesimRefusing99",
         [](HandshakeExchange& t) {
             // A size tradesim did not ask for: it refuses the client's key.
             t.server->addFault(
                 on(98,
                    sim::FaultAction::errorAnswer(QStringLiteral("I|0|type=1024&pkey=%1|").arg(t.serverKeyText()))));
         },
         [](HandshakeExchange& t) {
             t.verdict();
             EXPECT_TRUE(t.server->handshakes().last().refusal.contains(QStringLiteral("1024 bits")));
         },
         true, true},
    };
    return cases;
}

class HandshakeFailure : public HandshakeExchange, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

void silentUntil26(HandshakeExchange& t)
{
    t.advanceSeconds(25);
    EXPECT_TRUE(t.delegate.verdicts.isEmpty());
    EXPECT_TRUE(t.alerts.alerts().isEmpty());
    t.advanceSeconds(1);
}

TEST_P(HandshakeFailure, EndsWithOneNoTheConfiguredPhraseAndNoKeys)
{
    const FailureCase& c = failureCases()[size_t(std::get<0>(GetParam()))];
    const bool relogin = std::get<1>(GetParam());
    start(handshakeOptions(), relogin);
    c.arrange(*this);
    const bool alert = relogin ? c.alertOnRelogin : c.alertOnLogin;
    if (alert)
        alerts.expect(1);
    exchange->StartSSLShake();
    c.play(*this);
    settle(scheduler, 50);
    EXPECT_EQ(delegate.verdicts, QList<bool>{false});
    ASSERT_EQ(alerts.alerts().size(), alert ? 1 : 0);
    if (alert) {
        EXPECT_EQ(alerts.alerts()[0].title, QStringLiteral("提示"));
        EXPECT_EQ(alerts.alerts()[0].text, kAlertText);
        EXPECT_EQ(alerts.alerts()[0].buttons, QStringList{QStringLiteral("确定")});
        EXPECT_EQ(delegate.alertsAtVerdict, QList<qsizetype>{1});
    }
    EXPECT_TRUE(NuvT2EE::keysWiped());
    server->clearFaults();
    EXPECT_TRUE(loginReadByServer());
}

INSTANTIATE_TEST_SUITE_P(Cases, HandshakeFailure, ::testing::Combine(::testing::Range(0, 6), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& info) {
                             return std::string(failureCases()[size_t(std::get<0>(info.param))].name)
                                 + (std::get<1>(info.param) ? "Relogin" : "LoginScreen");
                         });

class HandshakeDropped : public HandshakeExchange, public ::testing::WithParamInterface<bool> {};

TEST_P(HandshakeDropped, ARequestDroppedWhileAnotherIsInFlightFailsOnTheNextTurn)
{
    const bool relogin = GetParam();
    start(handshakeOptions(), relogin);
    login();
    server->addFault(on(6, sim::FaultAction::hold()));
    ASSERT_TRUE(hub->sendTradeQueryData(6, i1, hub->inputSave().sessionID));
    ASSERT_TRUE(pump(scheduler, [&] { return server->requests().size() == 1; }));
    if (!relogin)
        alerts.expect(1);
    exchange->StartSSLShake();
    EXPECT_TRUE(delegate.verdicts.isEmpty());
    scheduler.runPending();
    EXPECT_EQ(delegate.verdicts, QList<bool>{false});
    EXPECT_EQ(alerts.alerts().size(), relogin ? 0 : 1);
    server->releaseHeld();
    ASSERT_TRUE(pump(scheduler, [&] { return !r1.answers.isEmpty(); }));
    EXPECT_EQ(r1.answers[0].reqIndex, 6);
    EXPECT_EQ(seenIndexes(), QList<int>{6});
}

INSTANTIATE_TEST_SUITE_P(LoginScreenAndRelogin, HandshakeDropped, ::testing::Bool());

class HandshakeServerKeyForm : public HandshakeExchange, public ::testing::WithParamInterface<const char*> {};

TEST_P(HandshakeServerKeyForm, OnlyTheExactFormGoesOnTo99)
{
    const QString form = QString::fromUtf8(GetParam());
    const bool valid = form == u"I|0|type=512&pkey=%1|";
    start();
    server->addFault(on(98, sim::FaultAction::errorAnswer(form.arg(serverKeyText()))));
    if (!valid)
        alerts.expect(1);
    exchange->StartSSLShake();
    ASSERT_TRUE(verdict());
    EXPECT_EQ(delegate.verdicts, QList<bool>{valid});
    EXPECT_EQ(seenIndexes(), valid ? (QList<int>{98, 99}) : QList<int>{98});
}

INSTANTIATE_TEST_SUITE_P(Answers98, HandshakeServerKeyForm,
                         ::testing::Values("I|0|type=512 &pkey=%1|", "I|0|type=5l2&pkey=%1|", "I|0|type=&pkey=%1|",
                                           "I|0|pkey=%1|", "I|0|type=512%1|", "I|0|xtype=512&pkey=%1|",
                                           "I|0|type=2048&pkey=%1|", "I|0|type=512&pkey=%1|"));

TEST_F(HandshakeExchange, AnAnswerForRequestIndex97IsIgnoredAndThe98TimesOut)
{
    start();
    server->addFault(on(98, sim::FaultAction::otherIndexes(97, uint16_t(exchange->windindex()))));
    exchange->StartSSLShake();
    settle(scheduler);
    advanceSeconds(20);
    EXPECT_TRUE(delegate.verdicts.isEmpty());
    EXPECT_EQ(seenIndexes(), QList<int>{98});
    alerts.expect(1);
    advanceSeconds(6);
    EXPECT_EQ(delegate.verdicts, QList<bool>{false});
    EXPECT_EQ(alerts.alerts().size(), 1);
}

TEST_F(HandshakeExchange, AnAnswer98AfterTheTimeOutChangesNothing)
{
    start();
    server->addFault(on(98, sim::FaultAction::delay(30000)));
    exchange->StartSSLShake();
    settle(scheduler);
    alerts.expect(1);
    advanceSeconds(26);
    EXPECT_EQ(delegate.verdicts, QList<bool>{false});
    advanceSeconds(5);
    settle(scheduler);
    EXPECT_EQ(delegate.verdicts, QList<bool>{false});
    EXPECT_EQ(seenIndexes(), QList<int>{98});
}

TEST_F(HandshakeExchange, EachExchangeGetsItsOwnPhraseAndTheLoginFollowsTheLast)
{
    start(handshakeOptions({}));
    for (int run = 0; run < 2; ++run) {
        exchange->StartSSLShake();
        ASSERT_TRUE(pump(scheduler, [&] { return delegate.verdicts.size() == run + 1; }));
    }
    EXPECT_EQ(delegate.verdicts, (QList<bool>{true, true}));
    QList<QByteArray> phrases;
    for (const sim::TradeSimHandshakeRecord& record : server->handshakes())
        if (!record.phrase.isEmpty())
            phrases.append(record.phrase);
    ASSERT_EQ(phrases.size(), 2);
    EXPECT_NE(phrases[0], phrases[1]);
    server->clearRecords();
    ASSERT_TRUE(loginReadByServer());
    const sim::TradeSimRequest& login = server->requests().last();
    EXPECT_EQ(sim::SimBodyCipher(phrases[1]).decrypt(login.packet.mid(20)).left(login.body.size()), login.body);
}

TEST_F(HandshakeExchange, KeysAreWipedAndTheLogoutGoesBackToTheConfiguredPhrase)
{
    testkit::LogCapture logs(QStringLiteral("qelmar.trade.debug=true"));
    start();
    exchange->StartSSLShake();
    ASSERT_TRUE(verdict());
    EXPECT_TRUE(NuvT2EE::keysWiped());
    const sim::TradeSimRequest shake = server->requests().last();
    const QString skey = shake.value("skey");
    const QString sessionText = server->answers().last().text.mid(QStringLiteral("I|0|Key=").size()).chopped(1);
    ASSERT_FALSE(skey.isEmpty());

    // Keys made again, then reset.
    NuvT2EE keys;
    EXPECT_FALSE(keys.GetSecrityKey(512, serverKeyText().toLatin1()).isEmpty());
    hub->ResetDesKey();
    EXPECT_TRUE(NuvT2EE::keysWiped());
    EXPECT_FALSE(keys.GetSecrityKey(512, serverKeyText().toLatin1()).isEmpty());
    hub->logoutTrade();
    EXPECT_TRUE(NuvT2EE::keysWiped());

    // A later login without an exchange is on the configured phrase.
    hub->inputSave().accout = QStringLiteral("123456789");
    EXPECT_TRUE(hub->EncryptJymm(QStringLiteral("135790")));
    hub->clientinfos()->localjysites.tradesites = {tradeconntest::simSite(*server)};
    hub->clientinfos()->localjysites.nlastindex = 0;
    trade.m_blogout = false;
    ASSERT_EQ(trade.connect(false, true), 1);
    ASSERT_TRUE(pump(scheduler, [this] { return trade.m_bconokflag; }));
    EXPECT_TRUE(loginReadByServer());

    EXPECT_TRUE(logs.anyContains(QStringLiteral("skey=******&")));
    for (const QString& line : logs.texts()) {
        EXPECT_FALSE(line.contains(QString::fromLatin1(kPhrase))) << line.toStdString();
        EXPECT_FALSE(line.contains(skey)) << line.toStdString();
        EXPECT_FALSE(line.contains(sessionText)) << line.toStdString();
    }
    // The request log is written off the main thread: read the files once it is.
    EGetDataTestSeam::waitForRequestLog(*hub);
    QDirIterator files(folder.applicationFolder(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        EXPECT_FALSE(file.readAll().contains(kPhrase)) << file.fileName().toStdString();
    }
}

} // namespace
