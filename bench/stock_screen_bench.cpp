#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/views/DataHqComponent.h"
#include "Classes/views/DataTickComponent.h"
#include "Classes/views/DataZstComponent.h"
#include "Classes/views/EUZst.h"
#include "bench/font_measurer_setup.h"
#include "bench/paint_counter.h"
#include "tools/sim/HqAnswers.h"
#include "tools/sim/SecurityData.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

// The widget application and a temporary application folder, made before
// any hub or widget.
struct ApplicationSetUp {
    ApplicationSetUp()
    {
        benchsupport::installWidgetApplication();
        qputenv("XDG_DATA_HOME", folder.path().toLocal8Bit());
    }
    QTemporaryDir folder;
};

// A 1600 × 900 stock screen shown offscreen over a hub without client state
// (nothing is sent), and the simulator's answers for 600000 at a given time.
struct ScreenBench : ApplicationSetUp {
    ScreenBench()
    {
        window.resize(1600, 900);
        screen = new EUZst(QRectF(0, 0, 1600, 900), &hub, &window);
        screen->installEventFilter(&counter);
        window.show();
        QCoreApplication::processEvents();
        screen->getHqData(QStringLiteral("600000"), 1, true);
    }
    // The simulator's answer to a request of these flags for 16 ticks at the time.
    state::HqResultData answerAt(const QTime& time, int32_t flags)
    {
        now = QDateTime(QDate(2024, 3, 15), time);
        const QByteArray request = EGetData::getCombDataReqEx(QStringLiteral("600000"), 1, flags, 4, 1, 0, 280, -1,
                                                              16, 0, 0);
        state::HqResultData answer;
        answer.resultData = QByteArray(16, '\0') + answers.body(4617, request);
        answer.receiveLen = int32_t(answer.resultData.size());
        answer.resultStat = 1;
        return answer;
    }

    EComm comm;
    EGetData hub{&comm, nullptr};
    QWidget window;
    EUZst* screen = nullptr;
    benchsupport::PaintCounter counter;
    QDateTime now;
    sim::HqMarket market{1, sim::SecurityData::load(sim::SecurityData::defaultPath(), nullptr).value_or(
                                QList<sim::Security>())};
    sim::HqAnswers answers{market, [this] { return now; }};
};

// A full load (quote, 240 minutes, 16 ticks) handed to the screen, then one paint.
void BM_FullLoadToPaint(benchmark::State& state)
{
    ScreenBench bench;
    const state::HqResultData answer = bench.answerAt(QTime(15, 0), 11);
    for (auto _ : state) {
        bench.screen->OnReceiveData(4617, 1, answer);
        bench.screen->repaint();
    }
    if (bench.screen->zst()->m_MinuteData().size() != 240 || bench.screen->tick()->m_tickData().size() != 16)
        state.SkipWithError("the answer did not carry 240 minutes and 16 ticks");
    else if (bench.counter.paints < int64_t(state.iterations()))
        state.SkipWithError("the screen was not repainted each time");
}
BENCHMARK(BM_FullLoadToPaint)->Unit(benchmark::kMillisecond);

// A refresh answer that begins a new minute, then one paint.
void BM_RefreshNewMinuteToPaint(benchmark::State& state)
{
    ScreenBench bench;
    const state::HqResultData full = bench.answerAt(QTime(14, 58, 30), 11);
    const state::HqResultData refresh = bench.answerAt(QTime(14, 59, 30), 9);
    // The server clock as the market start-up takes it: 14:59:30 on the day.
    state::HqResultData hostBase;
    hostBase.resultData = QByteArray(16, '\0') + bench.answers.body(4200, bench.hub.getHostBaseDataReqEx());
    hostBase.receiveLen = int32_t(hostBase.resultData.size());
    hostBase.resultStat = 1;
    bench.hub.getHostBaseDataAnsEx(hostBase);
    for (auto _ : state) {
        state.PauseTiming();
        bench.screen->OnReceiveData(4617, 1, full);
        state.ResumeTiming();
        bench.screen->OnReceiveData(4617, 4, refresh);
        bench.screen->repaint();
    }
    if (bench.screen->zst()->m_MinuteData().size() != 240 || bench.screen->reloadFlag())
        state.SkipWithError("the refresh did not append the newest minute");
}
BENCHMARK(BM_RefreshNewMinuteToPaint)->Unit(benchmark::kMillisecond);

} // namespace
