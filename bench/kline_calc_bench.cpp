// Speed of the K-line chart's computations on a redraw: calMA, calVol and
// calZB for every indicator over the bars held.
// Goals: under 2 ms per BM_AllIndicators iteration at 2,800 bars and under
// 20 ms at 28,000 bars.
#include "BarGenerator.h"
#include "Classes/kline/calc/IndicatorEngine.h"
#include "Classes/kline/calc/IndicatorTable.h"
#include "Classes/kline/calc/MovingAverages.h"
#include "bench/page_faults.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace klinecalc;

constexpr int kVisibleBars = 50;

// The window on the newest bars, with the price range of its highs and lows.
ZbWindow newestWindow(const std::vector<CalcBar>& bars)
{
    const int n = static_cast<int>(bars.size());
    ZbWindow window{n - kVisibleBars, kVisibleBars, bars.back().highp, bars.back().lowp};
    for (int i = window.m_LeftNum; i < n; ++i) {
        window.m_MaxPrice = std::max(window.m_MaxPrice, bars[i].highp);
        window.m_MinPrice = std::min(window.m_MinPrice, bars[i].lowp);
    }
    return window;
}

void BM_AllIndicators(benchmark::State& state)
{
    std::vector<CalcBar> bars = klinecalc::test::generateBars(42, static_cast<int>(state.range(0)));
    const int n = static_cast<int>(bars.size());
    const ZbWindow window = newestWindow(bars);
    CalcZb calc;
    ZbState zb;
    const benchsupport::PageFaults faults(state);
    for (auto _ : state) {
        calMA(bars, n);
        calVol(bars, n, zb);
        for (int index = 0; index < kIndicatorCount; ++index)
            calZB(calc, bars, n, index, window, zb);
        benchmark::DoNotOptimize(zb.m_MaxZb);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AllIndicators)->Arg(2'800)->Arg(28'000)->Unit(benchmark::kMillisecond);

// One indicator at a time, to show where the time goes (no goal).
void BM_Indicator(benchmark::State& state)
{
    const int index = static_cast<int>(state.range(0));
    const std::vector<CalcBar> bars = klinecalc::test::generateBars(42, static_cast<int>(state.range(1)));
    const int n = static_cast<int>(bars.size());
    const ZbWindow window = newestWindow(bars);
    CalcZb calc;
    ZbState zb;
    for (auto _ : state) {
        calZB(calc, bars, n, index, window, zb);
        benchmark::DoNotOptimize(zb.m_MaxZb);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::string(indicatorTable()[static_cast<std::size_t>(index)].popupText));
}
BENCHMARK(BM_Indicator)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kIndicatorCount - 1, 1), {2'800}})
    ->Unit(benchmark::kMicrosecond);

} // namespace
