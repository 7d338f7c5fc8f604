// Speed goals of the market value records:
// - copying a page of 50 full quote snapshots: under 50 us per page;
// - reading the fields of 50 quote records of 157 bytes through
//   getNuvBytes (about 40 calls each): under 10 us per page.
#include "Classes/state/NuvBytes.h"
#include "Classes/state/SinHqInfo.h"

#include <QList>
#include <benchmark/benchmark.h>
#include <cstring>

using namespace state;

namespace {

constexpr int kPage = 50;

SinHqInfo fullSnapshot(int i)
{
    SinHqInfo info;
    info.setcode = i % 2;
    info.gpcode = QStringLiteral("%1").arg(600000 + i);
    info.gpname = QStringLiteral("证券%1").arg(i);
    info.closeP = 10.0f + float(i);
    info.nowP = info.closeP * 1.01f;
    info.maxP = info.closeP * 1.02f;
    info.minP = info.closeP * 0.99f;
    info.volume = 123456;
    info.ActiveCapital = 50000;
    for (int level = 0; level < 5; ++level) {
        info.buyP.append(info.nowP - 0.01f * float(level + 1));
        info.buyV.append(100 * (level + 1));
        info.sellP.append(info.nowP + 0.01f * float(level + 1));
        info.sellV.append(200 * (level + 1));
    }
    info.computeDerived();
    return info;
}

void BM_CopyQuotePage(benchmark::State& state)
{
    QList<SinHqInfo> page;
    for (int i = 0; i < kPage; ++i)
        page.append(fullSnapshot(i));
    for (auto _ : state) {
        QList<SinHqInfo> copy;
        copy.reserve(kPage);
        for (const SinHqInfo& info : page)
            copy.append(info);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_CopyQuotePage)->Unit(benchmark::kMicrosecond);

// One quote record of 157 bytes in 41 fields: code, a flag byte, three
// 16-bit fields, 34 floats and two 32-bit counts.
struct QuoteFields {
    char code[6];
    int8_t flag;
    int16_t shorts[3];
    float values[34];
    int32_t counts[2];
};

void BM_ReadQuotePage(benchmark::State& state)
{
    constexpr int kRecord = 157;
    QByteArray answer(16 + kPage * kRecord, '\x01');
    for (auto _ : state) {
        for (int r = 0; r < kPage; ++r) {
            QuoteFields fields{};
            uint64_t offset = 16 + uint64_t(r) * kRecord;
            getNuvBytes(answer, fields.code, offset, 6);
            offset += 6;
            getNuvBytes(answer, &fields.flag, offset, 1);
            offset += 1;
            for (int16_t& field : fields.shorts) {
                getNuvBytes(answer, &field, offset, 2);
                offset += 2;
            }
            for (float& value : fields.values) {
                getNuvBytes(answer, &value, offset, 4);
                offset += 4;
            }
            for (int32_t& count : fields.counts) {
                getNuvBytes(answer, &count, offset, 4);
                offset += 4;
            }
            benchmark::DoNotOptimize(fields);
        }
    }
}
BENCHMARK(BM_ReadQuotePage)->Unit(benchmark::kMicrosecond);

} // namespace
