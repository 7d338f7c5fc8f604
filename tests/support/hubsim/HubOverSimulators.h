#pragma once

#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/net/HqAnswerReceiver.h"
#include "Classes/net/TradeAnswerReceiver.h"
#include "Classes/state/RequestRecords.h"
#include "Classes/trade/ETradeComm.h"
#include "Classes/trade/ParseRecv.h"
#include "tests/support/FakeCredentialStore.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/ResourceFolder.h"
#include "tests/support/ScriptedAlertService.h"
#include "tests/support/TempAppFolder.h"
#include "tools/sim/HqSimServer.h"
#include "tools/sim/TradeSimServer.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>
#include <utility>

namespace testkit {

// Keeps every market and trade answer it is handed.
class AnswerKeeper : public QObject, public HqAnswerReceiver, public TradeAnswerReceiver {
public:
    struct Market {
        int32_t funcId = 0;
        int32_t reqIndex = 0;
        state::HqResultData result;
    };
    void OnReceiveData(int32_t FuncID, int32_t reqIndex, const state::HqResultData& HqResult) override
    {
        market.append({FuncID, reqIndex, HqResult});
    }
    bool OnReceiveData(int32_t reqIndex, ParseRecv& parser) override
    {
        trade.append({reqIndex, parser});
        return true;
    }
    QList<Market> market;
    QList<std::pair<int32_t, ParseRecv>> trade;
};

// The market connection, the trade connection and the hub made and wired as
// the application makes them, over an in-process hqsim and tradesim on free
// ports that stand in the sample configuration's site lists, in a fresh
// application folder, on manual time, with scripted alerts and a fake
// credential store. The resources are the build's (its generated images
// included). The client state is built and the network reachable.
class HubOverSimulators {
public:
    struct Options {
        QDateTime start = QDateTime(QDate(2025, 3, 3), QTime(10, 0));
        sim::TradeSimOptions trade;
        // (from, to) replacements in the sample configuration, as sampleConfig() makes them.
        QList<std::pair<QString, QString>> configEdits;
    };
    HubOverSimulators() : HubOverSimulators(Options{}) {}
    explicit HubOverSimulators(const Options& options);
    ~HubOverSimulators();
    HubOverSimulators(const HubOverSimulators&) = delete;
    HubOverSimulators& operator=(const HubOverSimulators&) = delete;

    // Pumps socket events and due zero-delay calls until pred holds or
    // boundMs of real time passed; manual time does not move. The bound only
    // ends a failing wait, so it is generous for sanitizer builds on a busy machine.
    bool pump(const std::function<bool()>& pred, int boundMs = 60000);
    // Sends a market request body under the keeper's index and waits for its answer.
    state::HqResultData askMarket(const QByteArray& body, int16_t reqIndex = 1);
    // Sends through a trade builder under the keeper's index and waits for the
    // answer to request index reqIndex.
    ParseRecv askTrade(int16_t reqIndex, const std::function<bool(int16_t objIndex)>& send);

    TempAppFolder folder;
    ResourceFolder resources;
    ManualClock clock;
    ManualScheduler scheduler{&clock};
    ScriptedAlertService alerts;
    FakeCredentialStore credentials;
    std::unique_ptr<sim::HqSimServer> hqsim;
    std::unique_ptr<sim::TradeSimServer> tradesim;
    std::unique_ptr<EComm> comm;
    std::unique_ptr<ETradeComm> trade;
    std::unique_ptr<EGetData> hub;
    AnswerKeeper keeper;
    int16_t marketIndex = 0;   // the keeper's index on the market router
    int16_t tradeIndex = 0;    // and on the trade router
};

} // namespace testkit
