/*
 * Times two views drawn offscreen. For the minute chart it measures a cross-hair step with a
 * repaint, and a refresh quote that appends a new minute followed by a paint. For the status bar
 * it measures taking a hand-built answer of eight index quotes followed by a paint. ScreenSetUp
 * installs the widget application and points XDG_DATA_HOME at a temporary folder. ChartBench
 * derives from it, and bases are built before members, so this happens before any hub or widget
 * exists. After each loop, a check turns a wrong end state into a benchmark error.
 */
#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/views/DataZstComponent.h"
#include "Classes/views/EUBottom.h"
#include "Classes/widgets/CrossView.h"
#include "bench/font_measurer_setup.h"
#include "bench/paint_counter.h"
#include "tests/support/QuoteRecord.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <cstring>

namespace {

// The day's points of a stock, a zigzag around the close.
QList<state::Minute_Unit> points(int n)
{
    QList<state::Minute_Unit> list;
    for (int k = 0; k < n; ++k) {
        state::Minute_Unit p;
        // The first 120 points take minutes 570 to 689 and the rest continue from 780. For
        // example, k = 119 gives 689 and k = 120 gives 780.
        p.minute = int16_t(k < 120 ? 570 + k : 660 + k);
        // The price cycles over 17 steps: k = 0 gives 9.92, k = 16 gives 10.08, and k = 17 starts
        // again at 9.92.
        p.now = 10.0f + float(k % 17) * 0.01f - 0.08f;
        // The average climbs 0.0004 per point, reaching about 10.0956 at k = 239.
        p.average = 10.0f + float(k) * 0.0004f;
        // Volumes stay between 100 and 999; for example, k = 25 gives 100 + 925 % 900 = 125.
        p.nowvol = 100 + (k * 37) % 900;
        list.append(p);
    }
    return list;
}

state::SinHqInfo quote()
{
    state::SinHqInfo info = testkit::quoteRecord(1, QStringLiteral("600000"), QStringLiteral("浦发银行"), 10, 10.05f);
    // The high and low of 10.2 and 9.85 enclose every point's price, which ranges from 9.92 to
    // 10.08.
    info.maxP = 10.2f;
    info.minP = 9.85f;
    info.dataPre = 2;
    info.J_hy = 1;
    return info;
}

// The widget application and a temporary application folder, made before
// any hub or widget.
struct ScreenSetUp {
    ScreenSetUp()
    {
        benchsupport::installWidgetApplication();
        // The variable is set after the application exists but before any derived member, such as
        // the hub, is constructed.
        qputenv("XDG_DATA_HOME", folder.path().toLocal8Bit());
    }
    // QTemporaryDir removes the folder and its files when it is destroyed.
    QTemporaryDir folder;
};

// A 1600 × 900 chart on a black parent, shown offscreen.
struct ChartBench : ScreenSetUp {
    ChartBench()
    {
        parent.resize(1600, 900);
        parent.setAutoFillBackground(true);
        QPalette black = parent.palette();
        black.setColor(QPalette::Window, Qt::black);
        parent.setPalette(black);
        // The chart is a child of parent, so Qt deletes it when parent is destroyed.
        chart = new DataZstComponent(QRectF(0, 0, 1600, 900), &hub, 40, 15, 15, &parent);
        chart->setHyTitleArray({QStringLiteral("金融行业")});
        chart->installEventFilter(&counter);
        parent.show();
        QCoreApplication::processEvents();
    }

    // The declaration order matters. hub is given &comm, so comm comes first. parent is destroyed
    // before hub, which takes the chart down while the hub still exists.
    EComm comm;
    EGetData hub{&comm, nullptr};
    QWidget parent;
    DataZstComponent* chart = nullptr;
    benchsupport::PaintCounter counter;
};

// One pointer move: the cross-hair one point on, the chart beneath repainted.
void BM_PaintWithMovingCrossHair(benchmark::State& state)
{
    ChartBench bench;
    bench.chart->showMinute(points(240), quote());
    platform::KeyPress right;
    right.keyCode = platform::keycode::Right;
    for (auto _ : state) {
        // Each Right key moves the cross-hair one point. repaint() then paints synchronously, so
        // the paint falls inside the iteration's time.
        bench.chart->dealKeyBoardEvent(right);
        bench.parent.repaint();
    }
    // Two checks follow: the cross-hair must be visible, and the counter must have seen at least
    // one paint per iteration.
    if (!bench.chart->zstCross()->showFlag())
        state.SkipWithError("the cross-hair is not shown");
    else if (bench.counter.paints < int64_t(state.iterations()))
        state.SkipWithError("the chart was not repainted each time");
}
BENCHMARK(BM_PaintWithMovingCrossHair)->Iterations(200)->Unit(benchmark::kMillisecond);

// A refresh quote that begins a new minute, then one paint.
void BM_RefreshNewMinuteAndPaint(benchmark::State& state)
{
    ChartBench bench;
    const QList<state::Minute_Unit> held = points(239);
    state::SinHqInfo refresh = quote();
    refresh.volume = 200000;
    refresh.amount = 2.0e8f;
    for (auto _ : state) {
        // The chart is reset to 239 points without timing it, so each timed refresh starts from
        // the same state.
        state.PauseTiming();
        bench.chart->showMinute(held, quote());
        state.ResumeTiming();
        // A false return is treated as the chart asking for a reload instead of appending.
        if (!bench.chart->refreshMinute(refresh, 14, 59))
            state.SkipWithError("the refresh asked for a reload");
        bench.parent.repaint();
    }
    // 239 held points plus one appended minute should give 240.
    if (bench.chart->m_MinuteData().size() != 240)
        state.SkipWithError("no minute was appended");
}
BENCHMARK(BM_RefreshNewMinuteAndPaint)->Unit(benchmark::kMillisecond);

template <typename T>
void put(QByteArray& bytes, int at, T value)
{
    // The value's bytes are copied in host byte order, and the caller keeps at + sizeof(T) within
    // the array.
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

// The answer to the status bar's request: eight index quotes.
state::HqResultData indexAnswer()
{
    const char* codes[] = {"999999", "999998", "999997", "399001", "399002", "399003", "399005", "399006"};
    // The body is a 2-byte count followed by eight 157-byte records: 2 + 8 × 157 = 1258 bytes, and
    // the 16-byte header brings receiveLen to 1274.
    QByteArray body(2, '\0');
    put(body, 0, int16_t(8));
    for (int i = 0; i < 8; ++i) {
        QByteArray record(157, '\0');
        // The first three records carry 1 here; the others carry 0.
        put(record, 0, int16_t(i < 3 ? 1 : 0));
        std::memcpy(record.data() + 2, codes[i], 6);
        for (int at : {16, 20, 24, 28})
            put(record, at, 3000.0f + float(i));
        // Odd records get +12.5 and even records get −7.5. For example, i = 1 gives 3013.5 and i =
        // 0 gives 2992.5.
        put(record, 32, 3000.0f + float(i) + (i % 2 ? 12.5f : -7.5f));
        body.append(record);
    }
    state::HqResultData answer;
    answer.resultData = QByteArray(16, '\0') + body;
    answer.receiveLen = int32_t(answer.resultData.size());
    answer.resultStat = 1;
    return answer;
}

void BM_StatusBarAnswerToPaint(benchmark::State& state)
{
    const ScreenSetUp setUp;
    EComm comm;
    EGetData hub(&comm, nullptr);
    QWidget window;
    window.resize(1600, 20);
    auto* bar = new EUBottom(QRectF(0, 0, 1600, 20), &hub, &window);
    window.show();
    QCoreApplication::processEvents();
    const state::HqResultData answer = indexAnswer();
    for (auto _ : state) {
        bar->OnReceiveData(4603, 1, answer);
        bar->repaint();
    }
    // The bar was given eight quotes but is expected to keep four slots.
    if (bar->lastSlots().size() != 4)
        state.SkipWithError("the bar does not show four indexes");
}
BENCHMARK(BM_StatusBarAnswerToPaint)->Unit(benchmark::kMillisecond);

} // namespace
