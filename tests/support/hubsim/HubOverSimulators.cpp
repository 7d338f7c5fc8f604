/*
 * Builds a test harness that sets up the application's market connection, trade connection and hub
 * over in-process simulators. The constructor loads the build's resource bundle and starts hqsim
 * and tradesim on system-chosen ports. It then writes an eTrade.xml that points at those ports,
 * wires the hub and registers the answer keeper on both routers. pump drives the scheduler until a
 * predicate holds. askMarket and askTrade send under the keeper's indices and pump until the
 * keeper holds the matching answer. Teardown releases the hub before the connections.
 */
#include "tests/support/hubsim/HubOverSimulators.h"

#include "tests/support/EventLoop.h"
#include "tests/support/SampleConfig.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace testkit {

HubOverSimulators::HubOverSimulators(const Options& options) : clock(options.start)
{
    // The build's copy of the bundle, which holds the images drawn at build time too.
    const QDir bundled(qEnvironmentVariable("QELMAR_RESOURCE_DIR"));
    for (const QString& name : bundled.entryList(QDir::Files)) {
        QFile file(bundled.filePath(name));
        // Each file is checked on its own. A failed open or add is reported with the file's name,
        // and the loop carries on.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly) && resources.add(name, file.readAll())) << name.toStdString();
    }

    hqsim = std::make_unique<sim::HqSimServer>(clock, scheduler, sim::HqSimServer::Options{});
    // Port 0 lets the system choose a free port. The real port is read back through port() when
    // the configuration is built below.
    EXPECT_TRUE(hqsim->listen(0));
    hqsim->setServerTime(options.start);
    tradesim = std::make_unique<sim::TradeSimServer>(options.trade);
    EXPECT_TRUE(tradesim->listen({0}));
    // The configuration can only be built once both servers listen, because it is made from their
    // ports.
    EXPECT_TRUE(resources.add(QStringLiteral("eTrade.xml"),
                              configWithSites({hqsim->port()}, {tradesim->port(0)}, options.configEdits)));

    comm = std::make_unique<EComm>();
    trade = std::make_unique<ETradeComm>();
    hub = std::make_unique<EGetData>(comm.get(), trade.get());
    hub->InitHqInfo();
    hub->InitClientInfo();
    hub->setNetStat(1);
    // The index each router returns is kept, and askMarket and askTrade send under it so that
    // answers are routed to the keeper.
    marketIndex = int16_t(comm->areceiver().SetWinobjs(&keeper));
    tradeIndex = int16_t(trade->areceiver().SetWinobjs(&keeper));
}

HubOverSimulators::~HubOverSimulators()
{
    // The hub first: it is the connections' delegate.
    hub.reset();
    trade.reset();
    comm.reset();
}

bool HubOverSimulators::pump(const std::function<bool()>& pred, int boundMs)
{
    return pumpUntil(scheduler, pred, boundMs);
}

state::HqResultData HubOverSimulators::askMarket(const QByteArray& body, int16_t reqIndex)
{
    // Counting before the send lets the wait notice one new answer even when earlier ones are
    // still kept. The last appended answer is then returned.
    const qsizetype before = keeper.market.size();
    EXPECT_TRUE(comm->AsyncSendData(body, int16_t(body.size()), marketIndex, reqIndex));
    // A time-out returns a default-constructed result and does not fail the test by itself. The
    // caller's checks on the result must catch it.
    if (!pump([&] { return keeper.market.size() > before; }, 60000))
        return {};
    return keeper.market.last().result;
}

ParseRecv HubOverSimulators::askTrade(int16_t reqIndex, const std::function<bool(int16_t objIndex)>& send)
{
    const auto answered = [&] {
        for (const auto& [index, answer] : keeper.trade)
            if (index == reqIndex)
                return true;
        return false;
    };
    // Clearing first stops an answer with the same index from an earlier call from ending this
    // wait.
    keeper.trade.clear();
    EXPECT_TRUE(send(tradeIndex)) << "request " << reqIndex;
    if (!pump(answered))
        return {};
    // If several kept answers share reqIndex, the first one is returned.
    for (const auto& [index, answer] : keeper.trade)
        if (index == reqIndex)
            return answer;
    return {};
}

} // namespace testkit
