#pragma once

#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/net/TradeAnswerReceiver.h"
#include "Classes/net/getdataDelegate.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/trade/ETradeComm.h"
#include "Classes/trade/ParseRecv.h"
#include "Classes/trade/TradeWire.h"
#include "Classes/trade/reconnectDelegate.h"
#include "platform/MachineInfo.h"
#include "tests/core/trade_account.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/ResourceFolder.h"
#include "tests/support/ScriptedAlertService.h"
#include "tests/support/TempAppFolder.h"
#include "tools/sim/TradeSimServer.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace tradeconntest {

inline const QString kTimeOut = QStringLiteral("接收应答超时或网络已断开");

// The hub as the trade connection sees it.
class FakeHub : public getdataDelegate {
public:
    std::optional<state::TradeSite> GetHqLoginSite(bool) override { return std::nullopt; }
    std::optional<state::TradeSite> getNextHqLoginSite() override { return std::nullopt; }
    void dealChangeNextHqSite() override {}
    bool IsHttpProxyWork() override { return proxy; }
    QString getHttpProxyAddress() override { return proxyAddress; }
    QString getHttpProxyPort() override { return proxyPort; }
    QString getHttpProxyUsername() override { return proxyUser; }
    QString getHttpProxyPassword() override { return proxyPassword; }
    bool IsNetWorkOk() override { return netStat != 0; }
    QDateTime getServerTime() override { return {}; }
    std::optional<state::TradeSite> GetJyLoginSite(bool) override { return site; }
    bool IsJyLocking() const override { return locked; }
    void genReloginData(QByteArray& packet) override { packet.append(relogin); }
    void startInterNetIpLookup() override { ++lookups; }

    int netStat = 1;
    bool proxy = false;
    QString proxyAddress, proxyPort, proxyUser, proxyPassword;
    std::optional<state::TradeSite> site;
    bool locked = false;
    QByteArray relogin;
    int lookups = 0;
};

class FakeReconnect : public reconnectDelegate {
public:
    bool AsyncReconnect() override
    {
        ++asyncCalls;
        return accept;
    }
    void stopreconnect() override { ++stopCalls; }
    bool accept = true;
    int asyncCalls = 0;
    int stopCalls = 0;
};

struct Answer {
    int32_t reqIndex = 0;
    bool success = false;
    QString sign, number, text;
    bool tip = false;
    uint64_t session = 0;
    bool own = false;
    int rows = 0;
    qsizetype cells = 0;    // cells of the answer's table, column titles included
};

class Receiver : public QObject, public TradeAnswerReceiver {
public:
    bool OnReceiveData(int32_t reqIndex, ParseRecv& parser) override
    {
        qsizetype cells = parser.sFieldColstr.size();
        for (const QStringList& row : parser.sData)
            cells += row.size();
        answers.append({reqIndex, parser.bsucflag, parser.psErrorSign, parser.psErrorNum, parser.psErrorData,
                        parser.btipflag, parser.sessionID, parser.IsTimeOut(), parser.nrownum, cells});
        return true;
    }
    QList<Answer> answers;
};

// Fixed terminal-information sources.
class FakeMachine : public platform::MachineInfo {
public:
    FakeMachine() { platform::MachineInfo::setInstance(this); }
    ~FakeMachine() override { platform::MachineInfo::setInstance(nullptr); }
    QStringList ipv4Addresses() const override { return ips; }
    QString hostName() const override { return host; }
    QString userFullName() const override { return user; }
    int32_t memoryMiB() const override { return memory; }
    QString cpuBrand() const override { return cpu; }
    uint32_t processorCount() const override { return cpus; }
    QString osType() const override { return os; }
    QString osRelease() const override { return release; }
    QList<platform::HardwareInterface> hardwareInterfaces() const override { return interfaces; }
    QString diskSerial() const override { return serial; }
    QString volumeUuid() const override { return uuid; }

    QStringList ips{QStringLiteral("192.168.1.5"), QStringLiteral("10.0.0.2")};
    QString host = QStringLiteral("host1");
    QString user = QStringLiteral("Test User");
    int32_t memory = 8192;
    QString cpu = QStringLiteral("Generic CPU 3.0GHz");
    uint32_t cpus = 4;
    QString os = QStringLiteral("Linux");
    QString release = QStringLiteral("6.1.0-18-amd64");
    QList<platform::HardwareInterface> interfaces{
        {QStringLiteral("eth0"), QByteArray::fromHex("020000AABBCC"), true}};
    QString serial = QStringLiteral("S123");
    QString uuid = QStringLiteral("1f2e3d4c-5b6a-4789-8abc-def012345678");
};

// The terminal information the fake sources give, with item 9 as given.
QString fakeTerminalInfo(const QString& publicAddress = {});

// The simulator's first site as the client's site list holds it.
state::TradeSite simSite(const sim::TradeSimServer& server);

// Pumps socket I/O and zero-delay calls until pred holds.
bool pump(testkit::ManualScheduler& scheduler, const std::function<bool()>& pred, int timeoutMs = 30000);
// Lets in-flight bytes settle without a condition to wait for.
void settle(testkit::ManualScheduler& scheduler, int ms = 150);

// A trade connection over a fake hub and controller, talking to tradesim on
// 127.0.0.1, on manual time.
class TradeConnTest : public ::testing::Test {
protected:
    TradeConnTest();
    ~TradeConnTest() override;

    void startSim();
    // Connects directly to the simulator; the socket is up on return.
    void connectDirect();
    // Logs in with r1 and marks the connection logged in, as the login screen does.
    void login();
    QByteArray body(const QByteArray& afterPreamble) const;
    // Sends a request body as the hub's builders would; the connection's result.
    bool send(int16_t reqIndex, int16_t objIndex, const QByteArray& bodyBytes);
    bool sendFunction(int16_t reqIndex, int16_t objIndex, int function);
    // Whole seconds of manual time, one tick at a time.
    void advanceSeconds(int seconds);
    // Requests the simulator has seen, as their request indexes.
    QList<int> seenIndexes() const;

    testkit::ManualClock clock;
    testkit::ManualScheduler scheduler{&clock};
    testkit::ScriptedAlertService alerts;
    FakeMachine machine;
    FakeHub hub;
    FakeReconnect recon;
    std::unique_ptr<sim::TradeSimServer> server;
    Receiver r1, r2, controller;
    std::unique_ptr<ETradeComm> conn;
    int16_t i1 = 0, i2 = 0, ic = 0;
    uint64_t session = 0;
};

} // namespace tradeconntest

namespace tradeconntest {

// The hub over the real trade connection, its client state made, with the
// fixed login inputs; tradesim on loopback.
class TradeHubTest : public ::testing::Test {
protected:
    TradeHubTest();
    ~TradeHubTest() override;

    // Starts tradesim with the options and connects the hub's trade connection to it.
    void startSim(const sim::TradeSimOptions& options = {});
    // Logs in through the hub's builder and marks both sides logged in.
    void login();
    // The account preamble of the fixed inputs.
    static QByteArray preamble(const QByteArray& accountType = "0");
    QByteArray readLog() const;

    testkit::TempAppFolder folder;
    testkit::ResourceFolder resources;
    testkit::ManualClock clock{QDateTime(QDate(2025, 3, 3), QTime(9, 0))};
    testkit::ManualScheduler scheduler{&clock};
    testkit::ScriptedAlertService alerts;
    FakeMachine machine;
    EComm comm;
    ETradeComm trade;
    std::unique_ptr<EGetData> hub;
    std::unique_ptr<sim::TradeSimServer> server;
    Receiver r1;
    int16_t i1 = 0;
};

} // namespace tradeconntest
