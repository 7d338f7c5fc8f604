/*
 * Fixture helpers for the trade-connection tests. TradeConnTest wires an ETradeComm to the fake
 * hub, the reconnect delegate and three receivers. TradeHubTest builds an EGetData over a real
 * ETradeComm with fixed login inputs. Both point the connection at a tradesim server on a free
 * loopback port and drive all socket I/O through pump on the manual scheduler. The expected order
 * is startSim or connectDirect, then login, which records the session, marks the connection logged
 * in and clears earlier answers and simulator records.
 */
#include "tests/core/tradeconn_support.h"

#include "tests/core/hub_test_seam.h"
#include "tests/support/EventLoop.h"

#include <QCoreApplication>

namespace tradeconntest {

QString fakeTerminalInfo(const QString& publicAddress)
{
    // Mirrors the FakeMachine defaults in order, separated by semicolons. publicAddress fills the
    // item between the OS text and the MAC, so the default empty address leaves two adjacent
    // semicolons there.
    return QStringLiteral("192.168.1.5,10.0.0.2;host1;Test User;8192;Generic CPU 3.0GHz*4;;OS X Linux 6.1.0-18-amd64;")
           + publicAddress + QStringLiteral(";02:00:00:AA:BB:CC;S123;;1f2e3d4c-5b6a-4789-8abc-def012345678");
}

state::TradeSite simSite(const sim::TradeSimServer& server)
{
    state::TradeSite site;
    site.ip = QStringLiteral("127.0.0.1");
    // port(0) is the first listening port, which startSim opens by asking for port 0 so the system
    // picks a free one.
    site.nport = server.port(0);
    site.sname = QStringLiteral("sim");
    return site;
}

bool pump(testkit::ManualScheduler& scheduler, const std::function<bool()>& pred, int timeoutMs)
{
    // Returns whether pred became true within timeoutMs of pumping. Callers wrap it in
    // ASSERT_TRUE, so a wait that never ends fails the test instead of hanging it.
    return testkit::pumpUntil(scheduler, pred, timeoutMs);
}

void settle(testkit::ManualScheduler& scheduler, int ms)
{
    // The predicate never holds, so this always runs the full ms of pumping and returns false;
    // callers ignore that result.
    pump(scheduler, [] { return false; }, ms);
}

TradeConnTest::TradeConnTest()
{
    conn = std::make_unique<ETradeComm>();
    conn->SetBodyKey(tradeaccount::kPassPhrase);
    conn->mygetDataDelegate = &hub;
    conn->myreconDelegate = &recon;
    // SetWinobjs registers each receiver and returns its slot. i1, i2 and ic are the objIndex
    // values later passed to send, so answers reach r1, r2 or controller.
    i1 = int16_t(conn->areceiver().SetWinobjs(&r1));
    i2 = int16_t(conn->areceiver().SetWinobjs(&r2));
    ic = int16_t(conn->areceiver().SetWinobjs(&controller));
    conn->loginwindindex = ic;
}

// Resetting in the body destroys the connection before any member it holds pointers to (hub,
// recon, the receivers), whatever order they are declared in.
TradeConnTest::~TradeConnTest() { conn.reset(); }

void TradeConnTest::startSim()
{
    server = std::make_unique<sim::TradeSimServer>();
    ASSERT_TRUE(server->listen({0}));
    hub.site = simSite(*server);
}

void TradeConnTest::connectDirect()
{
    if (!server)
        startSim();
    // The test requires connect(false, true) to return 1, then pumps until m_bconokflag shows the
    // socket is actually up.
    ASSERT_EQ(conn->connect(false, true), 1);
    ASSERT_TRUE(pump(scheduler, [this] { return conn->m_bconokflag; }));
}

QByteArray TradeConnTest::body(const QByteArray& afterPreamble) const
{
    return tradeaccount::preamble() + afterPreamble;
}

bool TradeConnTest::send(int16_t reqIndex, int16_t objIndex, const QByteArray& bodyBytes)
{
    // Request index 1 goes out with session 0 because no session exists before login; every other
    // index carries the session saved by login. makedword packs the request and object indexes
    // into one word.
    const QByteArray packet =
        makeRequestPacket(reqIndex == 1 ? 0 : session, makedword(uint16_t(reqIndex), uint16_t(objIndex)), bodyBytes,
                          conn->bodyKey());
    return conn->AsyncSendData(packet, int32_t(packet.size()), objIndex, reqIndex);
}

bool TradeConnTest::sendFunction(int16_t reqIndex, int16_t objIndex, int function)
{
    // For example, function 1114 gives the preamble followed by "FuncID=1114&F110=0&".
    return send(reqIndex, objIndex, body("FuncID=" + QByteArray::number(function) + "&F110=0&"));
}

void TradeConnTest::login()
{
    connectDirect();
    // The answer count is taken first so the wait below looks only for a new answer.
    const qsizetype before = r1.answers.size();
    send(1, i1, body("F123=123456789&FuncID=100&F1206=39&F1292=x&"));
    ASSERT_TRUE(pump(scheduler, [&] { return r1.answers.size() > before; }));
    ASSERT_TRUE(r1.answers.last().success) << r1.answers.last().text.toStdString();
    // The session is kept for later send calls and set on the connection, and tradeLoginFlag is
    // set directly rather than waiting for anything else to set it.
    session = r1.answers.last().session;
    conn->sessionID = session;
    conn->tradeLoginFlag = true;
    // Clearing both sides means each test counts only its own answers and requests.
    r1.answers.clear();
    server->clearRecords();
}

void TradeConnTest::advanceSeconds(int seconds)
{
    for (int i = 0; i < seconds; ++i) {
        // Each step moves the manual clock 1000 ms and then runs queued Qt events, so a per-second
        // timer fires once per step. For example, advanceSeconds(26) gives 26 separate ticks
        // rather than one jump.
        scheduler.advance(1000);
        QCoreApplication::processEvents();
    }
}

QList<int> TradeConnTest::seenIndexes() const
{
    QList<int> out;
    // Indexes come in the order the simulator recorded the requests.
    for (const sim::TradeSimRequest& r : server->requests())
        out << r.requestIndex;
    return out;
}

} // namespace tradeconntest

#include "tests/core/hub_support.h"

#include <QFile>

namespace tradeconntest {

TradeHubTest::TradeHubTest()
{
    // The config resource has to be in place before InitClientInfo runs below.
    EXPECT_TRUE(resources.add(QStringLiteral("eTrade.xml"), hubtest::sampleConfig()));
    hub = std::make_unique<EGetData>(&comm, &trade);
    i1 = int16_t(trade.areceiver().SetWinobjs(&r1));
    // The network status is set before the hub info and client info are initialised, and
    // clientinfos() is used only after InitClientInfo.
    hub->setNetStat(1);
    hub->InitHqInfo();
    hub->InitClientInfo();
    hub->inputSave().branchId = QStringLiteral("12");
    hub->inputSave().accout = QStringLiteral("123456789");
    hub->inputSave().accoutType = 0;
    hub->inputSave().wtfs = QStringLiteral("7");
    EXPECT_TRUE(hub->EncryptJymm(QStringLiteral("135790")));
    hub->clientinfos()->m_zjzh = QStringLiteral("123456789");
    // This is the FakeMachine interface address, 020000AABBCC, written without separators.
    trade.m_macsstr = QStringLiteral("020000AABBCC");
}

TradeHubTest::~TradeHubTest()
{
    // The hub is destroyed before comm and trade, whose addresses it was given.
    hub.reset();
}

void TradeHubTest::startSim(const sim::TradeSimOptions& options)
{
    server = std::make_unique<sim::TradeSimServer>(options);
    ASSERT_TRUE(server->listen({0}));
    // The site list holds only the simulator, and nlastindex 0 selects it.
    hub->clientinfos()->localjysites.tradesites = {simSite(*server)};
    hub->clientinfos()->localjysites.nlastindex = 0;
    ASSERT_EQ(trade.connect(false, true), 1);
    ASSERT_TRUE(pump(scheduler, [this] { return trade.m_bconokflag; }));
}

void TradeHubTest::login()
{
    if (!server)
        startSim();
    // Builds and sends the login request (index 1) from the fixed inputs through r1's slot.
    ASSERT_TRUE(hub->sendTradeQueryData(1, i1, 0));
    ASSERT_TRUE(pump(scheduler, [this] { return !r1.answers.isEmpty(); }));
    ASSERT_TRUE(r1.answers.last().success) << r1.answers.last().text.toStdString();
    // Both the hub and the trade connection are marked logged in, since each keeps its own flag.
    hub->SetSessionID(r1.answers.last().session);
    EGetDataTestSeam::tradeLoginFlag(*hub) = true;
    trade.tradeLoginFlag = true;
    r1.answers.clear();
    server->clearRecords();
}

QByteArray TradeHubTest::preamble(const QByteArray& accountType)
{
    return tradeaccount::preamble(accountType);
}

QByteArray TradeHubTest::readLog() const
{
    // Waits for the hub's request log to be written before reading it. A file that cannot be
    // opened gives an empty array.
    EGetDataTestSeam::waitForRequestLog(*hub);
    QFile file(hub->logpath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace tradeconntest
