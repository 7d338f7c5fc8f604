#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/trade/ETradeComm.h"
#include "Classes/trade/TradeAnswerAssembler.h"
#include "bench/page_faults.h"
#include "platform/Resources.h"
#include "tests/core/hub_test_seam.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// One answer of the given packet size, as the trade server frames it.
QByteArray answerBytes(qsizetype packetSize)
{
    QByteArray packet(packetSize, 'x');
    return "HTTP/1.1 200 OK\r\nContent-Length:" + QByteArray::number(packetSize) + "\r\nRaw-Length:"
           + QByteArray::number(packetSize) + "\r\n\r\n" + packet;
}

// The receive path without the answer's decoding: append, header search,
// counting and the hand-over, for one answer of range(0) MiB arriving in
// pieces of range(1) KiB.
void BM_AnswerFraming(benchmark::State& state)
{
    const QByteArray bytes = answerBytes(qsizetype(state.range(0)) * 1024 * 1024);
    const qsizetype piece = qsizetype(state.range(1)) * 1024;
    const benchsupport::PageFaults faults(state);
    for (auto _ : state) {
        TradeAnswerAssembler assembler;
        TradeAnswerAssembler::Answer answer;
        int complete = 0;
        for (qsizetype at = 0; at < bytes.size();) {
            // What the assembler leaves of a piece is offered again, as the connection does.
            at += assembler.append(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)));
            if (assembler.next(answer) == TradeAnswerAssembler::Status::Complete)
                ++complete;
        }
        if (complete != 1)
            state.SkipWithError("the answer was not assembled once");
        benchmark::DoNotOptimize(answer.packet.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

// A hub with its client state over an unconnected trade connection that
// refuses at once (no network), on the machine's own terminal sources.
struct BuildFixture {
    BuildFixture()
    {
        static int argc = 1;
        static char name[] = "tradeconn_bench";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            app = std::make_unique<QCoreApplication>(argc, argv);
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        platform::Resources::setFolder(QStringLiteral(QELMAR_BENCH_RESOURCES));
        comm = std::make_unique<EComm>();
        trade = std::make_unique<ETradeComm>();
        hub = std::make_unique<EGetData>(comm.get(), trade.get());
        hub->InitHqInfo();
        hub->InitClientInfo();
        hub->setNetStat(0);
        hub->inputSave().branchId = QStringLiteral("12");
        hub->inputSave().accout = QStringLiteral("123456789");
        hub->EncryptJymm(QStringLiteral("135790"));
        hub->clientinfos()->m_zjzh = QStringLiteral("123456789");
    }
    std::unique_ptr<QCoreApplication> app;
    QTemporaryDir data;
    std::unique_ptr<EComm> comm;
    std::unique_ptr<ETradeComm> trade;
    std::unique_ptr<EGetData> hub;
};

void BM_Build(benchmark::State& state, int16_t type, bool requestLog)
{
    BuildFixture fixture;
    if (!requestLog)
        EGetDataTestSeam::logpath(*fixture.hub).clear();
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.hub->sendTradeQueryData(type, 1, 0));
}

} // namespace

BENCHMARK_CAPTURE(BM_Build, login, int16_t(1), true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Build, heartbeat_log_on, int16_t(0), true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Build, heartbeat_log_off, int16_t(0), false)->Unit(benchmark::kMicrosecond);
// The last: a packet of the largest Content-Length, in the pieces a socket read brings.
BENCHMARK(BM_AnswerFraming)
    ->Args({1, 1})
    ->Args({4, 1})
    ->Args({8, 1})
    ->Args({16, 64})
    ->Unit(benchmark::kMillisecond);
