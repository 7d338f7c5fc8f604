#include "Classes/state/GpdmlInfo.h"
#include "Classes/state/localCache.h"

#include "bench/page_faults.h"

#include <QDir>
#include <benchmark/benchmark.h>

using namespace state;

namespace {

QList<StockInfo> codeList(int32_t setcode, int first)
{
    QList<StockInfo> list;
    for (int i = 0; i < 2500; ++i) {
        // Names come from the wire whole, with their NUL padding.
        list.append(StockInfo{setcode, QStringLiteral("%1").arg(first + i, 6, 10, QLatin1Char('0')),
                              QStringLiteral("股票%1").arg(i) + QString(2, QChar(0)), QStringLiteral("GP%1").arg(i % 100)});
    }
    return list;
}

// Goal: under 50 ms for both lists, encoding and the atomic write together.
void SaveGpdml(benchmark::State& state)
{
    // The cache lives in the build folder, not in the user's data folder.
    QDir().mkpath(QStringLiteral(QELMAR_BENCH_FOLDER));
    qputenv("XDG_DATA_HOME", QByteArrayLiteral(QELMAR_BENCH_FOLDER));
    localCache cache(QStringLiteral("BENCH"));
    GpdmlInfo lists;
    lists.szGPArray = codeList(0, 1);
    lists.shGPArray = codeList(1, 600000);
    const benchsupport::PageFaults faults(state);
    for (auto _ : state) {
        if (!cache.SaveGpdml(&lists))
            state.SkipWithError("save failed");
    }
}
BENCHMARK(SaveGpdml)->Unit(benchmark::kMillisecond);

} // namespace
