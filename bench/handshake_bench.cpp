// The pause the client's key work would put on the main thread if a flow
// started the secure-session exchange: the client key text at 512 and 1024
// bits (key-pair generation dominates), beside OpenSSL's generation of a key
// of the same size with the same exponent. Medians of 20.

#include "Classes/trade/NuvT2EE.h"
#include "tools/sim/SimRsaKey.h"

#include <benchmark/benchmark.h>

namespace {

const QByteArray& ServerKeyText()
{
    static const QByteArray text = sim::toKeyText(sim::SimRsaKey::generate(1024, 65537)->publicBlob().bytes());
    return text;
}

void BM_ClientKeyText(benchmark::State& state)
{
    NuvT2EE keys;
    const int bits = int(state.range(0));
    for (auto _ : state) {
        const QString text = keys.GetSecrityKey(bits, ServerKeyText());
        if (text.isEmpty())
            state.SkipWithError("no client key text");
        benchmark::DoNotOptimize(text);
    }
    NuvT2EE::wipeKeys();
}

void BM_OpenSslKeyGeneration(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(sim::SimRsaKey::generate(int(state.range(0)), 3));
}

// Both key sizes, one key per run, the median of 20 runs.
void KeySizes(benchmark::internal::Benchmark* b)
{
    b->Arg(512)->Arg(1024)->Iterations(1)->Repetitions(20)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ClientKeyText)->Apply(KeySizes);
BENCHMARK(BM_OpenSslKeyGeneration)->Apply(KeySizes);

} // namespace
