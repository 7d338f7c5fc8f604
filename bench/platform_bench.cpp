#include "platform/TextCodec.h"

#include <benchmark/benchmark.h>

namespace {

// A trade answer as the server sends it: rows of "|"-separated GB 18030
// fields mixing digits, codes and Chinese names.
QByteArray tradeAnswer(int64_t rows)
{
    const QByteArray row = platform::TextCodec::encodeGb18030(
        QStringLiteral("600000|浦发银行|买入|10.25|1000|已成交|20260105|093015|A123456789|上海证券交易所|\r\n"));
    return row.repeated(qsizetype(rows));
}

void DecodeGb18030Strict(benchmark::State& state)
{
    const QByteArray answer = tradeAnswer(state.range(0));
    for (auto _ : state) {
        auto text = platform::TextCodec::decodeGb18030(answer);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * answer.size());
}
BENCHMARK(DecodeGb18030Strict)->Arg(1)->Arg(64)->Arg(16384);

void DecodeGb18030Lenient(benchmark::State& state)
{
    QByteArray answer = tradeAnswer(state.range(0));
    answer.append('\x80');  // a damaged tail, as in a cut answer
    for (auto _ : state) {
        QString text = platform::TextCodec::decodeGb18030Lenient(answer);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * answer.size());
}
BENCHMARK(DecodeGb18030Lenient)->Arg(64);

} // namespace
