#pragma once

#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/net/HqAnswerReceiver.h"
#include "Classes/net/SystemMenuDelegate.h"
#include "Classes/trade/TradeConnection.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/ScriptedAlertService.h"
#include "tests/support/TempAppFolder.h"
#include "tools/sim/HqSimServer.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>

namespace hqcore {

// One answer as a receiver got it.
struct Got {
    int32_t funcId = 0;
    int32_t reqIndex = 0;
    state::HqResultData result;
};

// A screen stand-in: records every market answer; an optional hook runs
// after recording.
class Receiver : public QObject, public HqAnswerReceiver {
public:
    void OnReceiveData(int32_t FuncID, int32_t reqIndex, const state::HqResultData& HqResult) override
    {
        got.append(Got{FuncID, reqIndex, HqResult});
        if (hook)
            hook(got.last());
    }
    QList<Got> got;
    std::function<void(const Got&)> hook;
};

class FakeMenu : public QObject, public SystemMenuDelegate {
public:
    void afterReconnRefresh() override { ++refreshes; }
    void showConnTips() override { ++connTips; }
    void showInitConnTips() override { ++initTips; }
    int refreshes = 0, connTips = 0, initTips = 0;
};

class FakeTrade : public TradeConnection {
public:
    void reconnect() override { ++reconnects; }
    int reconnects = 0;
};

// A listener whose peers the test plays by hand (a proxy, a raw server).
class ScriptedPeer : public QObject {
public:
    ScriptedPeer();
    quint16 port() const { return server_.serverPort(); }
    int connections() const { return int(sockets_.size()); }
    QTcpSocket* socket(int i) const { return sockets_.value(i); }
    QByteArray received(int i) const { return received_.value(i); }
    bool waitForBytes(int i, int n, int boundMs = 3000);
    bool waitForConnections(int n, int boundMs = 3000);
    bool waitForDisconnect(int i, int boundMs = 3000);
    void write(int i, const QByteArray& bytes);

private:
    QTcpServer server_;
    QList<QTcpSocket*> sockets_;
    QList<QByteArray> received_;
};

// The alert both connections show when the proxy refuses the tunnel.
inline const QString kProxyFailed = QStringLiteral("连接代理服务器失败!");

// The tunnel request both connections send to a proxy for 127.0.0.1:port;
// the credentials line only with an authorization.
QByteArray connectText(quint16 port, const QByteArray& authorization = {});

// The body of the client version request.
inline QByteArray versionBody() { return QByteArray::fromHex("0e12040004000400"); }

// An answer frame: 16-byte header and the body as given.
QByteArray answerFrame(uint16_t receiver, uint16_t reqIndex, uint16_t funcId, const QByteArray& wire,
                       uint8_t flags = 0, int rawLength = -1, int wireLength = -1);

// The market connection, the hub with a client state and its local cache,
// two hqsims on loopback, a fake menu delegate and five registered receivers
// (indexes 1 to 5), on manual time with scripted alerts.
class HqFixture : public ::testing::Test {
protected:
    HqFixture();
    ~HqFixture() override;

    // The market sites, named "行情一", "行情二", ...
    void setSites(const QList<quint16>& ports, int lastIndex = 0);
    void setProxy(bool on, const QString& address, quint16 port, const QString& user = {},
                  const QString& password = {});
    bool send(int16_t objIndex, int16_t reqIndex, const QByteArray& body = versionBody());
    Receiver& receiver(int index) { return *receivers_.at(index - 1); }
    void advanceSeconds(int s) { clock.advance(int64_t(s) * 1000); }
    // Pumps socket events for a short while (nothing is timed by it).
    static void pump(int ms = 50);
    // Makes the market server leave every answer out.
    static void silence(sim::HqSimServer& server);
    // Sends one request and lets it time out (9 s later).
    void timeOutOnce(int16_t objIndex = 1, int16_t reqIndex = 1);

    testkit::TempAppFolder folder;
    testkit::ManualClock clock;
    testkit::ManualScheduler scheduler{&clock};
    testkit::ScriptedAlertService alerts;
    std::unique_ptr<sim::HqSimServer> hq1;
    std::unique_ptr<sim::HqSimServer> hq2;
    EComm comm;
    FakeTrade trade;
    EGetData hub{&comm, &trade};
    FakeMenu menu;

private:
    QList<Receiver*> receivers_;
};

// 60000 raw bytes and their zlib stream, made by Python's zlib.compress:
//   zlib.compress(bytes((i * 7) % 251 for i in range(60000)))
inline QByteArray fixtureRaw()
{
    QByteArray raw(60000, '\0');
    for (int i = 0; i < raw.size(); ++i)
        raw[i] = char((i * 7) % 251);
    return raw;
}

} // namespace hqcore
