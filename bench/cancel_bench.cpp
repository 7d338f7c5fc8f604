// A confirmed cancel of N selected open orders, from "确定" to the closing
// message, against an in-process tradesim on loopback: one request in flight,
// the next sent from the previous answer. The client's files (the trade
// request log among them) are in a folder beside the benchmark, with or
// without a writer syncing a large file there (disk_load:1); s_per_order is
// wall time.
#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/net/TradeAnswerReceiver.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/trade/ETradeComm.h"
#include "Classes/tradeui/ETradeWTCancelView.h"
#include "bench/disk_load.h"
#include "bench/font_measurer_setup.h"
#include "platform/AlertService.h"
#include "platform/Resources.h"
#include "tools/sim/TradeSimServer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>
#include <optional>

namespace {

// Answers every alert with its first button and keeps the last text.
class AnsweringAlerts : public platform::AlertService {
public:
    QString last;
    int count = 0;

protected:
    int show(const platform::Alert& alert) override
    {
        last = alert.text;
        ++count;
        return 1;
    }
};

// Keeps the last trade answer it is handed.
class LastAnswer : public QObject, public TradeAnswerReceiver {
public:
    bool OnReceiveData(int32_t reqIndex, ParseRecv& parser) override
    {
        index = reqIndex;
        answer = parser;
        ++count;
        return true;
    }
    int32_t index = 0;
    int count = 0;
    ParseRecv answer;
};

bool pumpUntil(const std::function<bool()>& done, int boundMs = 30000)
{
    QElapsedTimer bound;
    bound.start();
    while (!done()) {
        if (bound.elapsed() > boundMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// A copy of the build's resources whose trade sites are the port given.
std::unique_ptr<QTemporaryDir> resourcesWithTradePort(quint16 port)
{
    auto folder = std::make_unique<QTemporaryDir>();
    const QDir bundled(QStringLiteral(QELMAR_BENCH_RESOURCE_DIR));
    for (const QString& file : bundled.entryList(QDir::Files))
        QFile::copy(bundled.filePath(file), folder->filePath(file));
    QFile config(folder->filePath(QStringLiteral("eTrade.xml")));
    if (config.open(QIODevice::ReadWrite)) {
        QString xml = QString::fromUtf8(config.readAll());
        xml.replace(QRegularExpression(QStringLiteral("Port=\"77(08|10)\"")), QStringLiteral("Port=\"%1\"").arg(port));
        config.resize(0);
        config.write(xml.toUtf8());
    }
    return folder;
}

struct Session {
    Session()
    {
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        platform::AlertService::setInstance(&alerts);
        sim::TradeSimOptions options;
        options.account.positions = 0;
        options.account.todayOrders = 0;
        tradesim = std::make_unique<sim::TradeSimServer>(options);
        tradesim->listen({0});
        resources = resourcesWithTradePort(tradesim->port(0));
        platform::Resources::setFolder(resources->path());
        comm = std::make_unique<EComm>();
        trade = std::make_unique<ETradeComm>();
        hub = std::make_unique<EGetData>(comm.get(), trade.get());
        hub->InitHqInfo();
        hub->InitClientInfo();
        hub->setNetStat(1);
        receiverIndex = int16_t(trade->areceiver().SetWinobjs(&keeper));
        EGetData& h = *hub;
        h.inputSave().accout = QStringLiteral("123456789");
        h.inputSave().accoutType = 0;
        h.inputSave().branchId = QStringLiteral("12");
        h.inputSave().wtfs = QStringLiteral("7");
        h.EncryptJymm(QStringLiteral("135790"));
        trade->m_blogout = false;
        trade->connect(true, true);
        ok = pumpUntil([&] { return trade->m_bconokflag; });
        ok = ok && ask(1, [&](int16_t i) { return h.sendTradeQueryData(1, i, 0); }) && h.getKHJYInfo(&keeper.answer);
        h.inputSave().gddm = QStringLiteral("A123456789");
        window.resize(797, 600);
        grid = new ETradeWTCancelView(QRectF(0, 0, 797, 600), hub.get(), 0, &window);
        window.show();
    }
    ~Session()
    {
        delete grid;
        platform::AlertService::setInstance(nullptr);
        hub.reset();
        trade.reset();
        comm.reset();
    }
    bool ask(int16_t reqIndex, const std::function<bool(int16_t)>& send)
    {
        const int before = keeper.count;
        return send(receiverIndex) && pumpUntil([&] { return keeper.count > before && keeper.index == reqIndex; });
    }
    bool placeOrders(int n)
    {
        EGetData& h = *hub;
        // At tradesim's last price of 600000, within the day's limits.
        for (int i = 0; i < n; ++i)
            if (!ask(9, [&](int16_t index) {
                    return h.sendTradeWTData(9, index, h.inputSave().sessionID, QStringLiteral("600000"),
                                             QStringLiteral("3.40"), 100, 0, false, 0);
                }) || !keeper.answer.bsucflag)
                return false;
        return true;
    }
    bool showOrders()
    {
        grid->setFrame(QRectF(0, 0, 797, 600));
        grid->setToolbarShowFlag(true);
        grid->onviewDidAppear(false);
        return pumpUntil([&] { return grid->IsCanQueryOther(); });
    }

    // The application comes before every widget.
    bool applicationReady = (benchsupport::installWidgetApplication(), true);
    // On the disk, not in a memory file system as the temporary folder may be.
    QTemporaryDir data{QCoreApplication::applicationDirPath() + QStringLiteral("/cancel-XXXXXX")};
    AnsweringAlerts alerts;
    std::unique_ptr<sim::TradeSimServer> tradesim;
    std::unique_ptr<QTemporaryDir> resources;
    std::unique_ptr<EComm> comm;
    std::unique_ptr<ETradeComm> trade;
    std::unique_ptr<EGetData> hub;
    LastAnswer keeper;
    int16_t receiverIndex = 0;
    QWidget window;
    ETradeWTCancelView* grid = nullptr;
    bool ok = false;
};

void BM_CancelSelectedOrders(benchmark::State& state)
{
    const int n = int(state.range(0));
    Session session;
    if (!session.ok) {
        state.SkipWithError("no trade login against tradesim");
        return;
    }
    std::optional<benchsupport::DiskLoad> diskLoad;
    if (state.range(1) != 0)
        diskLoad.emplace(session.data.path());
    for (auto _ : state) {
        state.PauseTiming();
        if (!session.placeOrders(n) || !session.showOrders() || session.grid->table().rows().rowCount() != n) {
            state.SkipWithError("the open orders were not listed");
            return;
        }
        session.grid->table().selectAll();
        const int before = session.alerts.count;
        state.ResumeTiming();
        // The confirmation is answered "确定" at once; the command ends with its closing message.
        session.grid->getButtonClick(6);
        if (!pumpUntil([&] { return session.alerts.count >= before + 2; })) {
            state.SkipWithError("the command did not close");
            return;
        }
        state.PauseTiming();
        if (session.alerts.last != QStringLiteral("撤单已提交!"))
            state.SkipWithError("a cancel failed");
        pumpUntil([&] { return session.grid->IsCanQueryOther(); });
        state.ResumeTiming();
    }
    state.counters["s_per_order"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CancelSelectedOrders)
    ->ArgNames({"orders", "disk_load"})
    ->ArgsProduct({{10, 100}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
