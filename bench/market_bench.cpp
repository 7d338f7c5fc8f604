/*
 * Times how fast EGetData's answer parsers decode market answers. Each benchmark builds a request
 * with one of EGetData's request builders. The simulator turns that request into a full answer
 * before the timed loop starts, so only the parse in the loop is timed. The simulated market and
 * its answers are built once, on first use, and shared by every benchmark through
 * Answers::instance(). Counters report how many items were decoded.
 */
#include "Classes/hq/CombDataResult.h"
#include "Classes/hub/EGetData.h"
#include "tools/sim/HqAnswers.h"
#include "tools/sim/SecurityData.h"

#include <QtEndian>
#include <benchmark/benchmark.h>

namespace {

// Answers of a complete trading day, made once by the simulator's encoders.
class Answers {
public:
    static Answers& instance()
    {
        // A function-local static is built on the first call only, and that first build is
        // thread-safe in C++. Loading the security data therefore happens outside every timed
        // loop.
        static Answers answers;
        return answers;
    }

    state::HqResultData answer(const QByteArray& request)
    {
        state::HqResultData a;
        // The request's first two bytes, read little-endian, go to body() together with the whole
        // request. Sixteen zero bytes are put in front of the body, so receiveLen counts them too:
        // a 100-byte body gives 116.
        a.resultData = QByteArray(16, '\0') + answers_.body(qFromLittleEndian<uint16_t>(request.constData()), request);
        a.receiveLen = int32_t(a.resultData.size());
        a.resultStat = 1;
        return a;
    }
    sim::HqMarket& market() { return market_; }

private:
    // If the security data fails to load, the market is built over an empty list. The clock lambda
    // always returns the same moment, so the answers are the same on every run.
    Answers()
        : market_(1, sim::SecurityData::load(sim::SecurityData::defaultPath(), nullptr).value_or(QList<sim::Security>{})),
          answers_(market_, [] { return QDateTime(QDate(2025, 3, 3), QTime(15, 30)); })
    {
    }
    // market_ must stay declared before answers_, because members are built in declaration order
    // and answers_ is given market_.
    sim::HqMarket market_;
    sim::HqAnswers answers_;
};

void BM_CombinedStockData(benchmark::State& state)
{
    const state::HqResultData a =
        Answers::instance().answer(EGetData::getCombDataReqEx("600000", 1, 0x0F, 4, 1, 0, 280, -1, 60, 0, 0));
    for (auto _ : state) {
        // A fresh result in each iteration means every parse starts from empty.
        CombDataResult result;
        EGetData::getCombDataAns(a, result);
        benchmark::DoNotOptimize(result);
    }
    // One more parse outside the timing supplies the counters; a null list counts as zero.
    CombDataResult check;
    EGetData::getCombDataAns(a, check);
    state.counters["minutes"] = double(check.ZST ? check.ZST->size() : 0);
    state.counters["bars"] = double(check.FXT ? check.FXT->size() : 0);
    state.counters["ticks"] = double(check.TICK ? check.TICK->size() : 0);
}
BENCHMARK(BM_CombinedStockData);  // goal: under 50 us

void BM_DomainPage50(benchmark::State& state)
{
    const state::HqResultData a = Answers::instance().answer(EGetData::getMultiCurrStockDataReqEx(6, 14, 0, 50, 1));
    // rows is reused across iterations, and the counter reads what the last parse left in it.
    QList<state::SinHqInfo> rows;
    for (auto _ : state) {
        int32_t total = 0;
        EGetData::getMultiCurrStockDataAsn(rows, total, a);
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows.size());
}
BENCHMARK(BM_DomainPage50);  // goal: under 30 us

void BM_StatusBarIndexes(benchmark::State& state)
{
    const state::HqResultData a = Answers::instance().answer(
        EGetData::getCombHQReq(QStringLiteral("19999991999998199999703990010399002039900303990050399006"), 8));
    QList<state::SinHqInfo> rows;
    for (auto _ : state) {
        EGetData::getCombHQAns(rows, a);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_StatusBarIndexes);

void BM_MaskedList50(benchmark::State& state)
{
    QString codes;
    // The first 50 securities of list 1, or fewer if the list is shorter. Each code gets a "1" in
    // front of it.
    for (const sim::Security& s : Answers::instance().market().codeList(1).mid(0, 50))
        codes += QStringLiteral("1") + QString::fromLatin1(s.code);
    const state::HqResultData a = Answers::instance().answer(EGetData::getCombHQMaskReq(codes, 0x1FFFF, 50));
    for (auto _ : state) {
        QList<state::SinHqInfo> rows;
        EGetData::getCombHQMaskAns(rows, a);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_MaskedList50);

void BM_CompanyCatalogue(benchmark::State& state)
{
    const state::HqResultData a = Answers::instance().answer(EGetData::getF10CFGReq_ALL(sim::HqMarket::kManySectionsCode, 1));
    for (auto _ : state) {
        QList<state::F10Title_Unit> titles;
        EGetData::getF10CFGAsn_ALL(a, titles);
        benchmark::DoNotOptimize(titles);
        // The counter is overwritten in each iteration, so the last count is the one that stays.
        state.counters["entries"] = double(titles.size());
    }
}
BENCHMARK(BM_CompanyCatalogue);

} // namespace
