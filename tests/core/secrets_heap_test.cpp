// No clear copy of a secret is left in the heap, freed or live, once the
// request that carries it has gone or the answer that carries it was read.
#include "tests/core/tradeconn_support.h"
#include "tests/support/HeapWatch.h"
#include "tools/sim/SimBodyCipher.h"
#include "tools/sim/TradeSimAnswer.h"
#include "tests/core/hub_test_seam.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

namespace tradeconntest {
namespace {

// Distinct enough not to turn up by chance.
const QString kPassword = QStringLiteral("Zq7Wx3Pv9Kd2");
const QString kToken = QStringLiteral("TkR8mW2qLx5vN0pJ");

// The forms a text takes in memory: UTF-8 (and GB 18030) bytes and UTF-16.
QList<QByteArray> inMemory(const QString& text)
{
    return {text.toUtf8(), QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2)};
}

// A trade server that only takes what it is sent and sends what it is given:
// it never deciphers, so the only clear copies are the client's.
class SinkServer : public QObject {
public:
    SinkServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            peer_ = server_.nextPendingConnection();
            QObject::connect(peer_, &QTcpSocket::readyRead, this, [this] { received += peer_->readAll(); });
        });
    }
    quint16 port() const { return server_.serverPort(); }
    void send(const QByteArray& bytes) { peer_->write(bytes); }
    // One whole request frame has arrived.
    bool holdsRequest() const
    {
        const qsizetype end = received.indexOf("\r\n\r\n");
        const qsizetype at = received.indexOf("Content-Length:");
        if (end < 0 || at < 0)
            return false;
        const qsizetype length = received.mid(at + 15, end - at - 15).trimmed().toLongLong();
        return received.size() >= end + 4 + length;
    }

    QByteArray received;

private:
    QTcpServer server_;
    QTcpSocket* peer_ = nullptr;
};

// The login screen's side of a relogin: reads the answer into the hub.
class ReloginReader : public QObject, public TradeAnswerReceiver {
public:
    explicit ReloginReader(EGetData* hub) : hub_(hub) {}
    bool OnReceiveData(int32_t, ParseRecv& parser) override
    {
        read = hub_->getReloginInfo(&parser);
        ++answers;
        return true;
    }
    bool read = false;
    int answers = 0;

private:
    EGetData* hub_;
};

class SecretsHeapTest : public TradeHubTest {
protected:
    void SetUp() override
    {
        if (!testkit::HeapWatch::available())
            GTEST_SKIP() << "the heap watch needs the sanitizer build's allocator hooks";
        state::TradeSite site;
        site.ip = QStringLiteral("127.0.0.1");
        site.nport = sink.port();
        hub->clientinfos()->localjysites.tradesites = {site};
        hub->clientinfos()->localjysites.nlastindex = 0;
        ASSERT_EQ(trade.connect(false, true), 1);
        ASSERT_TRUE(pump(scheduler, [this] { return trade.m_bconokflag; }));
    }

    void expectNoCopies(const testkit::HeapWatch& watch)
    {
        EXPECT_FALSE(watch.overflowed());
        EXPECT_EQ(watch.freedHits(), 0);
        EXPECT_EQ(watch.liveHits(), 0);
    }

    SinkServer sink;
};

// The watch itself: a copy made while it looks is found, live and once freed.
TEST(SecretsHeapWatch, SeesALiveAndAFreedCopy)
{
    if (!testkit::HeapWatch::available())
        GTEST_SKIP() << "the heap watch needs the sanitizer build's allocator hooks";
    const QList<QByteArray> patterns = inMemory(kPassword);
    testkit::HeapWatch watch(patterns);
    auto copy = std::make_unique<QString>(kPassword.constData(), kPassword.size());   // a buffer of its own
    EXPECT_EQ(watch.liveHits(), 1);
    EXPECT_EQ(watch.freedHits(), 0);
    copy.reset();
    EXPECT_EQ(watch.liveHits(), 0);
    EXPECT_EQ(watch.freedHits(), 1);
}

TEST_F(SecretsHeapTest, ASentLoginBodyLeavesNoClearPassword)
{
    const QList<QByteArray> patterns = inMemory(kPassword);
    testkit::HeapWatch watch(patterns);
    ASSERT_TRUE(hub->EncryptJymm(kPassword));
    ASSERT_TRUE(hub->sendTradeQueryData(1, i1, 0));
    ASSERT_TRUE(pump(scheduler, [this] { return sink.holdsRequest(); }));
    expectNoCopies(watch);
}

TEST_F(SecretsHeapTest, AReadReloginAnswerLeavesNoClearToken)
{
    ReloginReader reader(hub.get());
    trade.loginwindindex = trade.areceiver().SetWinobjs(&reader);
    trade.tradeLoginFlag = true;
    EGetDataTestSeam::tradeLoginFlag(*hub) = true;
    trade.relogin();
    ASSERT_TRUE(pump(scheduler, [this] { return sink.holdsRequest(); }));
    const QByteArray answer =
        sim::TradeSimAnswer::encode(sim::TradeSimAnswer::table({{120, QStringLiteral("资金账号")},
                                                                {1248, QStringLiteral("会话")}},
                                                               {{QStringLiteral("123456789"), kToken}}),
                                    {1, uint16_t(trade.loginwindindex), 0x1234},
                                    sim::TradeSimEncoding::DesZlib, sim::SimBodyCipher(tradeaccount::kPassPhrase))
            .bytes();

    const QList<QByteArray> patterns = inMemory(kToken);
    {
        testkit::HeapWatch watch(patterns);
        sink.send(answer);
        ASSERT_TRUE(pump(scheduler, [&] { return reader.answers == 1; }));
        ASSERT_TRUE(reader.read);
        expectNoCopies(watch);
    }
    EXPECT_EQ(hub->GetReloginSessionString(), kToken);
}

} // namespace
} // namespace tradeconntest
