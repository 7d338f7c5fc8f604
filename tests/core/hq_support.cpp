/*
 * Helpers for the market-connection tests. ScriptedPeer listens on a free loopback port and keeps,
 * for each accepted connection in accept order, its socket and every byte read from it. A test can
 * then play a proxy or raw server and wait on what it sees. answerFrame and connectText build the
 * bytes such peers exchange. HqFixture points the hub's market site list at two uncompressed hqsim
 * servers, sets net stat 1, installs the fake menu and registers five receivers as indexes 1 to 5.
 * Its waits pump real socket events, while time-outs move only with the manual clock.
 */
#include "tests/core/hq_support.h"

#include "tools/sim/HqWire.h"
#include "tests/core/hub_test_seam.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

namespace hqcore {

ScriptedPeer::ScriptedPeer()
{
    // Port 0 takes any free port; port() reads back the one chosen.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            // The index is taken at accept time, so each socket's readyRead appends to its own
            // buffer and sockets_ and received_ stay parallel.
            const int i = int(sockets_.size());
            sockets_.append(s);
            received_.append(QByteArray());
            // The buffer is looked up by i on every read, not held by reference, so later appends
            // to received_ cannot leave the lambda pointing at a moved element.
            connect(s, &QTcpSocket::readyRead, this, [this, s, i] { received_[i] += s->readAll(); });
        }
    });
}

bool ScriptedPeer::waitForBytes(int i, int n, int boundMs)
{
    // n counts every byte received on connection i so far. The result says whether that total
    // reached n within boundMs.
    return testkit::waitUntil([&] { return received(i).size() >= n; }, boundMs);
}

bool ScriptedPeer::waitForConnections(int n, int boundMs)
{
    return testkit::waitUntil([&] { return connections() >= n; }, boundMs);
}

bool ScriptedPeer::waitForDisconnect(int i, int boundMs)
{
    // socket(i) is checked first because value(i) gives null for a connection not yet accepted.
    return testkit::waitUntil(
        [&] { return socket(i) && socket(i)->state() == QAbstractSocket::UnconnectedState; }, boundMs);
}

void ScriptedPeer::write(int i, const QByteArray& bytes)
{
    // at(i) requires an accepted connection. flush pushes the bytes out now rather than on a later
    // pass of the event loop.
    sockets_.at(i)->write(bytes);
    sockets_.at(i)->flush();
}

QByteArray answerFrame(uint16_t receiver, uint16_t reqIndex, uint16_t funcId, const QByteArray& wire, uint8_t flags,
                       int rawLength, int wireLength)
{
    sim::HqWriter w;
    // The header is u32 0, flags, receiver, reqIndex, a zero byte and funcId, followed by the two
    // lengths: 4+1+2+2+1+2 bytes, then 2+2, which makes 16.
    w.u32(0).u8(flags).u16(receiver).u16(reqIndex).u8(0).u16(funcId);
    // A negative length means the real body size. For example, a 10-byte body with rawLength 30
    // gives a header of 10 then 30, letting a test make the header disagree with the body.
    w.u16(uint16_t(wireLength < 0 ? wire.size() : wireLength));
    w.u16(uint16_t(rawLength < 0 ? wire.size() : rawLength));
    return w.bytes() + wire;
}

QByteArray connectText(quint16 port, const QByteArray& authorization)
{
    // The target is always 127.0.0.1. The authorization is appended after "Basic " exactly as
    // passed, and the blank line ends the request.
    QByteArray text = "CONNECT 127.0.0.1:" + QByteArray::number(port) + " HTTP/1.1\r\nUser-Agent: Mozilla/4.0\r\n";
    if (!authorization.isEmpty())
        text += "Proxy-Authorization:Basic " + authorization + "\r\n";
    return text + "\r\n";
}

HqFixture::HqFixture()
{
    sim::HqSimServer::Options options;
    // With compression off, every answer carries its body raw.
    options.compression = sim::HqSimServer::Compression::Never;
    hq1 = std::make_unique<sim::HqSimServer>(clock, scheduler, options);
    hq2 = std::make_unique<sim::HqSimServer>(clock, scheduler, options);
    // EXPECT rather than ASSERT, since a constructor cannot return early from a gtest check.
    EXPECT_TRUE(hq1->listen(0));
    EXPECT_TRUE(hq2->listen(0));

    EGetDataTestSeam::setClientInfo(hub, std::make_unique<state::ClientInfo>());
    hub.clientinfos()->caches = std::make_unique<state::localCache>(QStringLiteral("TEST"));
    hub.setNetStat(1);
    // hq1 becomes site index 0 and hq2 index 1; nlastindex defaults to 0, so hq1 is used first.
    setSites({hq1->port(), hq2->port()});
    comm.setMenuDelegate(&menu);
    for (int i = 1; i <= 5; ++i) {
        receivers_.append(new Receiver);
        // Checking each index as it is handed out backs receiver(index), which maps index to
        // receivers_[index - 1].
        EXPECT_EQ(comm.areceiver().SetWinobjs(receivers_.last()), i);
    }
}

HqFixture::~HqFixture()
{
    // The fixture owns the receivers it registered.
    qDeleteAll(receivers_);
}

void HqFixture::setSites(const QList<quint16>& ports, int lastIndex)
{
    static const QStringList names = {QStringLiteral("行情一"), QStringLiteral("行情二"), QStringLiteral("行情三")};
    state::TradeSiteInfo& list = hub.clientinfos()->localhqsites;
    list.tradesites.clear();
    for (int i = 0; i < ports.size(); ++i) {
        state::TradeSite site;
        // Sites past the third are all named "行情".
        site.sname = names.value(i, QStringLiteral("行情"));
        site.ip = QStringLiteral("127.0.0.1");
        site.nport = ports.at(i);
        list.tradesites.append(site);
    }
    list.nlastindex = lastIndex;
}

void HqFixture::setProxy(bool on, const QString& address, quint16 port, const QString& user, const QString& password)
{
    state::HttpProxyInfo proxy;
    proxy.beUsedFlag = on;
    proxy.httpProxyAddress = address;
    proxy.httpProxyPort = QString::number(port);
    proxy.httpProxyUsername = user;
    proxy.setPassword(password);
    hub.clientinfos()->httpProxyInfo = proxy;
}

bool HqFixture::send(int16_t objIndex, int16_t reqIndex, const QByteArray& body)
{
    return comm.AsyncSendData(body, int16_t(body.size()), objIndex, reqIndex);
}

void HqFixture::pump(int ms)
{
    QElapsedTimer timer;
    timer.start();
    // Runs for ms of wall-clock time, processing events in slices of up to 5 ms, and never
    // advances the manual clock.
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void HqFixture::silence(sim::HqSimServer& server)
{
    sim::HqFaultRule rule;
    rule.actions = {sim::HqFaultAction::silence()};
    // kAlways keeps the rule in force for every request, not only the first.
    rule.times = sim::HqFaultRule::kAlways;
    server.addFault(rule);
}

void HqFixture::timeOutOnce(int16_t objIndex, int16_t reqIndex)
{
    send(objIndex, reqIndex);
    // The pump lets the request reach the server before manual time moves, so it is in flight when
    // the 9 s pass.
    pump(30);
    advanceSeconds(9);
}

} // namespace hqcore
