#include "BarGenerator.h"
#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/kline/DataFxtComponent.h"
#include "Classes/kline/calc/IndicatorTable.h"
#include "Classes/widgets/CrossView.h"
#include "bench/font_measurer_setup.h"
#include "bench/page_faults.h"

#include <QApplication>
#include <QDate>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

int32_t ymd(const QDate& date) { return date.year() * 10000 + date.month() * 100 + date.day(); }

QDate nextWeekday(QDate day)
{
    while (day.dayOfWeek() > 5)
        day = day.addDays(1);
    return day;
}

state::Analyse_Unit unitOf(const klinecalc::CalcBar& bar, int32_t date, int32_t time)
{
    state::Analyse_Unit unit;
    unit.date = date;
    unit.time = time;
    unit.openp = bar.openp;
    unit.highp = bar.highp;
    unit.lowp = bar.lowp;
    unit.closep = bar.closep;
    unit.volumn = bar.volumn;
    unit.amount = float(bar.volumn) * bar.closep;
    return unit;
}

// n daily bars of the engine's generator on weekdays from the first date.
QList<state::Analyse_Unit> dailyBars(int n, const QDate& first)
{
    QList<state::Analyse_Unit> bars;
    QDate day = first;
    for (const klinecalc::CalcBar& bar : klinecalc::test::generateBars(42, n)) {
        day = nextWeekday(day);
        bars.append(unitOf(bar, ymd(day), 0));
        day = day.addDays(1);
    }
    return bars;
}

// days × 48 five-minute bars on the day's grid (575 … 690, 785 … 900).
QList<state::Analyse_Unit> fiveMinuteBars(int days, const QDate& first, QDate* lastDay)
{
    const std::vector<klinecalc::CalcBar> generated = klinecalc::test::generateBars(42, days * 48);
    QList<state::Analyse_Unit> bars;
    QDate day = first;
    size_t k = 0;
    for (int d = 0; d < days; ++d) {
        day = nextWeekday(day);
        for (int i = 0; i < 48; ++i, ++k)
            bars.append(unitOf(generated[k], ymd(day), i < 24 ? 575 + 5 * i : 785 + 5 * (i - 24)));
        *lastDay = day;
        day = day.addDays(1);
    }
    return bars;
}

// The widget application and a temporary application folder, made before any hub or widget.
struct ScreenSetUp {
    ScreenSetUp()
    {
        benchsupport::installWidgetApplication();
        qputenv("XDG_DATA_HOME", folder.path().toLocal8Bit());
    }
    QTemporaryDir folder;
};

// The chart as the stock screen makes it, over a hub without client state.
struct ChartSetUp : ScreenSetUp {
    EComm comm;
    EGetData hub{&comm, nullptr};
    DataFxtComponent chart{QRectF(0, 0, 814, 617), &hub, 20, 17, 30, 15, 15};
};

// One page of 280 older daily bars put in front of 3,720 with MACD shown:
// the window sizing, the averages, the indicator and the ranges.
void BM_PageOlderBars(benchmark::State& state)
{
    ChartSetUp setUp;
    DataFxtComponent& chart = setUp.chart;
    const QList<state::Analyse_Unit> all = dailyBars(4000, QDate(2009, 1, 5));
    const QList<state::Analyse_Unit> older = all.mid(0, 280);
    const QList<state::Analyse_Unit> held = all.mid(280);
    chart.setZbIndex(0);
    for (auto _ : state) {
        state.PauseTiming();
        chart.setM_AnalyseData(held);
        chart.setM_ReadNum(int32_t(held.size()));
        chart.setM_LeftNum(30);
        chart.setM_DrawNum(50);
        state.ResumeTiming();
        chart.updateKLine(older);
    }
    if (chart.m_ReadNum() != 4000 || chart.m_LeftNum() != 310)
        state.SkipWithError("the page was not put in front");
}
BENCHMARK(BM_PageOlderBars)->Unit(benchmark::kMicrosecond);

// One refresh quote that updates the last of 7,200 five-minute bars (150 days).
void BM_LiveRefresh(benchmark::State& state)
{
    ChartSetUp setUp;
    DataFxtComponent& chart = setUp.chart;
    QDate today;
    const QList<state::Analyse_Unit> bars = fiveMinuteBars(150, QDate(2023, 8, 1), &today);
    state::SinHqInfo info;
    info.gpcode = QStringLiteral("600000");
    info.nowP = bars.last().closep;
    info.amount = 0;
    info.volume = 0;
    for (const state::Analyse_Unit& bar : bars.mid(bars.size() - 48)) {
        info.amount += bar.amount;
        info.volume += float(bar.volumn) / 100;
    }
    chart.setPeriodIndex(0);
    chart.showAnalyse(bars, info);
    for (auto _ : state)
        chart.refreshAnalyse(info, ymd(today), 15, 5);
    if (chart.m_ReadNum() != 7200 || chart.m_AnalyseData().last().time != 900)
        state.SkipWithError("the last bar was not the one updated");
}
BENCHMARK(BM_LiveRefresh)->Unit(benchmark::kMicrosecond);

// The chart as the stock screen shows it on a larger window (814 × 728, DW
// 764) in a top-level widget, loaded with 2,800 generated daily bars (more
// for a larger window) and a quote, the window on the newest `window` bars,
// the indicator chosen.
struct RedrawSetUp : ScreenSetUp {
    RedrawSetUp(int window, int zbIndex)
    {
        top.resize(814, 728);
        chart = new DataFxtComponent(QRectF(0, 0, 814, 728), &hub, 20, 17, 30, 15, 15, &top);
        bars = dailyBars(std::max(2800, window), QDate(2013, 1, 7));
        info.setcode = 1;
        info.gpcode = QStringLiteral("600000");
        info.gpname = QStringLiteral("浦发银行");
        info.closeP = bars.at(bars.size() - 2).closep;
        info.nowP = bars.last().closep;
        info.dataPre = 2;
        chart->setZbIndex(zbIndex);
        chart->showAnalyse(bars, info);
        chart->setM_LeftNum(int32_t(bars.size()) - window);
        chart->setM_DrawNum(window);
        chart->calDataEx();
        chart->calIt();
        chart->render(&image);
    }
    // calVol and calZB runs so far.
    int engineRuns() const { return chart->runCounts().calVol + chart->runCounts().calZB; }

    EComm comm;
    EGetData hub{&comm, nullptr};
    QWidget top;
    DataFxtComponent* chart = nullptr;  // a child of top
    QList<state::Analyse_Unit> bars;
    state::SinHqInfo info;
    QImage image{814, 728, QImage::Format_ARGB32_Premultiplied};
};

// A live refresh of the newest daily bar with a new close, then a render of
// the chart with its children: averages, ranges, one engine run, the panes,
// axis fields and captions. Arguments: window (280, 2,800 or 28,000 bars),
// indicator. From 2,800 bars on the marks are drawn by pixel column.
void BM_FullRedraw(benchmark::State& state)
{
    RedrawSetUp setUp(int(state.range(0)), int(state.range(1)));
    DataFxtComponent& chart = *setUp.chart;
    const state::Analyse_Unit newest = setUp.bars.last();
    const int runsBefore = setUp.engineRuns();
    int64_t k = 0;
    const benchsupport::PageFaults faults(state);
    for (auto _ : state) {
        setUp.info.nowP = newest.closep + (++k % 2 == 0 ? 0.01f : 0.02f);
        chart.refreshAnalyse(setUp.info, newest.date, 10, 0);
        chart.render(&setUp.image);
    }
    state.SetLabel(std::string(klinecalc::indicatorTable()[size_t(state.range(1))].popupText));
    state.counters["engine_runs_per_redraw"] =
        benchmark::Counter(double(setUp.engineRuns() - runsBefore) / 2, benchmark::Counter::kAvgIterations);
    if (chart.lastScene().itemsOf(KLineScene::Part::Candle).empty())
        state.SkipWithError("the panes were not drawn");
}

// The chart loaded anew with 28,000 daily bars, as a new security's bars
// come: the held bars, the window, the averages and the engine.
void BM_LoadBars(benchmark::State& state)
{
    RedrawSetUp setUp(int(state.range(0)), 0);
    DataFxtComponent& chart = *setUp.chart;
    const benchsupport::PageFaults faults(state);
    for (auto _ : state) {
        chart.setM_ReadNum(0);
        chart.showAnalyse(setUp.bars, setUp.info);
    }
    if (chart.m_ReadNum() != setUp.bars.size())
        state.SkipWithError("the bars were not loaded");
}
BENCHMARK(BM_LoadBars)->Arg(28000)->ArgName("bars")->Unit(benchmark::kMillisecond);

void fullRedrawArguments(benchmark::internal::Benchmark* bench)
{
    // MACD and SAR first, as they carry the goals; the others for the record.
    for (int window : {280, 2800, 28000}) {
        bench->Args({window, 0});
        bench->Args({window, 20});
    }
    for (int window : {280, 2800})
        for (int zb = 1; zb < 20; ++zb)
            bench->Args({window, zb});
}
BENCHMARK(BM_FullRedraw)->Apply(fullRedrawArguments)->ArgNames({"window", "zb"})->Unit(benchmark::kMillisecond);

// A button-free pointer move to the next bar of a 280-bar window with the
// cross-hair shown (the cross-hair, the cursor, the captions), then the same render.
// The engine must not run: engine_runs_per_move stays 0.
void BM_CrossHairMove(benchmark::State& state)
{
    RedrawSetUp setUp(280, 0);
    DataFxtComponent& chart = *setUp.chart;
    chart.fxtCross()->setShowFlag(true);
    chart.render(&setUp.image);
    const int runsBefore = setUp.engineRuns();
    int32_t step = 0;
    for (auto _ : state) {
        // The pointer over the middle of the next bar, as the platform sends a move.
        const float x = (float(step++ % chart.m_DrawNum()) + 0.5f) * chart.dPer();
        const QPointF at(x, chart.height() / 2.0);
        QMouseEvent move(QEvent::MouseMove, at, chart.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&chart, &move);
        chart.render(&setUp.image);
    }
    state.counters["engine_runs_per_move"] =
        benchmark::Counter(double(setUp.engineRuns() - runsBefore), benchmark::Counter::kAvgIterations);
    if (setUp.engineRuns() != runsBefore)
        state.SkipWithError("a cross-hair move ran the engine");
}
BENCHMARK(BM_CrossHairMove)->Unit(benchmark::kMicrosecond);

} // namespace
