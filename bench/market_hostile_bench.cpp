#include "Classes/hq/EComm.h"
#include "Classes/net/HqAnswerReceiver.h"
#include "bench/hostile_peer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QtEndian>
#include <atomic>
#include <benchmark/benchmark.h>
#include <zlib.h>

namespace {

constexpr int kRunMs = 10000;
constexpr int kRequestEveryMs = 5;
constexpr uint16_t kRequestIndex = 1;
constexpr uint16_t kFunction = 4622;
constexpr int kLargest = 65535;

enum class Shape { Inflating, Tiny, Largest, Uninflatable };

// A market answer frame: the 16-byte header, then the body as it goes on the wire.
QByteArray answerFrame(uint16_t objIndex, const QByteArray& wire, bool compressed, int rawLength)
{
    QByteArray frame(16, '\0');
    frame[4] = char(compressed ? 0x10 : 0);
    qToLittleEndian<uint16_t>(objIndex, frame.data() + 5);
    qToLittleEndian<uint16_t>(kRequestIndex, frame.data() + 7);
    qToLittleEndian<uint16_t>(kFunction, frame.data() + 10);
    qToLittleEndian<uint16_t>(uint16_t(wire.size()), frame.data() + 12);
    qToLittleEndian<uint16_t>(uint16_t(rawLength), frame.data() + 14);
    return frame + wire;
}

// Made once, as a hostile server would, so that the run measures the client.
QByteArray frameOf(Shape shape, uint16_t objIndex)
{
    switch (shape) {
    case Shape::Inflating:
        return answerFrame(objIndex, benchsupport::zlibCompressed(QByteArray(kLargest, 'x'), Z_BEST_COMPRESSION), true,
                           kLargest);
    case Shape::Tiny:
        return answerFrame(objIndex, {}, false, 0);
    case Shape::Largest:
        return answerFrame(objIndex, QByteArray(kLargest, 'x'), false, kLargest);
    case Shape::Uninflatable:
        return answerFrame(objIndex, QByteArray(100, 'x'), true, kLargest);
    }
    return {};
}

// A server on its own thread that writes one answer frame back to back, as
// fast as the client takes it, whatever the client asks. The frames name the
// client's receiver and the request index it uses.
class FloodingServer {
public:
    explicit FloodingServer(QByteArray frame) : frame_(std::move(frame)), server_([this](int peer) { serve(peer); }) {}
    quint16 port() const { return server_.port(); }
    qint64 framesWritten() const { return written_; }

private:
    void serve(int peer)
    {
        while (!server_.stopping() && benchsupport::writeAll(peer, frame_))
            ++written_;
    }

    const QByteArray frame_;
    std::atomic<qint64> written_{0};
    benchsupport::LoopbackServer server_; // last: its thread ends first
};

class CountingReceiver : public QObject, public HqAnswerReceiver {
public:
    void OnReceiveData(int32_t, int32_t, const state::HqResultData& answer) override
    {
        ++answers;
        bytes += answer.receiveLen;
    }
    qint64 answers = 0;
    qint64 bytes = 0;
};

// Ten seconds of the real market connection against the server, asking every
// 5 ms as a busy screen would, with a 10-ms timer on the main thread whose
// worst lateness is reported, and the growth of resident memory over the run.
void BM_FloodingMarketServer(benchmark::State& state, Shape shape)
{
    static int argc = 1;
    static char name[] = "market_hostile_bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    // Answers that do not inflate log; the lines are not the point here.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    for (auto _ : state) {
        benchsupport::LoopbackHub hub;
        CountingReceiver receiver;
        EComm comm;
        comm.setMygetDataDelegate(&hub);
        const auto objIndex = int16_t(comm.areceiver().SetWinobjs(&receiver));
        const QByteArray frame = frameOf(shape, uint16_t(objIndex));
        FloodingServer server(frame);
        hub.pointAt(server.port());
        const QByteArray body = QByteArray::fromHex("0e12040004000400");
        const auto ask = [&] { comm.AsyncSendData(body, int16_t(body.size()), objIndex, int16_t(kRequestIndex)); };
        ask();
        QElapsedTimer waited;
        for (waited.start(); !comm.connFlag() && waited.elapsed() < 3000;)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!comm.connFlag()) {
            state.SkipWithError("no connection");
            break;
        }
        QTimer requests;
        QObject::connect(&requests, &QTimer::timeout, ask);
        requests.start(kRequestEveryMs);
        const benchsupport::MainThreadWatch watch = benchsupport::watchMainThread(kRunMs);
        requests.stop();

        state.counters["worst_late_ms"] = double(watch.worstLateMs);
        state.counters["rss_growth_mib"] = watch.rssGrowthMiB;
        state.counters["peak_growth_mib"] = watch.peakGrowthMiB;
        state.counters["frame_bytes"] = double(frame.size());
        state.counters["frames_written"] = double(server.framesWritten());
        state.counters["answers_handled"] = double(receiver.answers);
        state.counters["link_up"] = comm.hasSocket() ? 1 : 0;
    }
    qInstallMessageHandler(previous);
}

BENCHMARK_CAPTURE(BM_FloodingMarketServer, inflating_600_fold, Shape::Inflating)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_FloodingMarketServer, header_only_16_bytes, Shape::Tiny)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_FloodingMarketServer, plain_65535_bytes, Shape::Largest)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_FloodingMarketServer, not_inflating, Shape::Uninflatable)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
