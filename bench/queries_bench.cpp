/*
 * Times how EGetData::getCXInfo turns a 600-row trade query answer into grid rows for kinds 6, 10
 * and 27. Kind 6 is also timed with debug logging on, and timed once more starting from the raw
 * packet so the parse is included. The packet comes from the trade simulator's encoders.
 * parsedAnswer() parses it once and caches the result, and each iteration works on a copy, so
 * every call sees the same input. hub() is one shared EGetData with no connections.
 */
#include "Classes/hub/EGetData.h"
#include "Classes/trade/BodyKey.h"
#include "Classes/trade/ParseRecv.h"
#include "bench/font_measurer_setup.h"
#include "platform/Clock.h"
#include "platform/TextCodec.h"
#include "tools/sim/TradeSimAnswer.h"

#include <QLoggingCategory>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 600;

EGetData& hub()
{
    // The hub is created on the first call and never destroyed, and it is shared by every
    // benchmark.
    static EGetData* h = new EGetData(nullptr, nullptr);
    return *h;
}

QString today()
{
    // The date comes from the platform clock, so odd rows always carry the run's current date.
    return platform::Clock::instance().localNow().date().toString(QStringLiteral("yyyyMMdd"));
}

// 20 columns: code, Chinese name, currency, memo with "\s", amounts and
// quantities, a date, the buy/sell code, and the paging values.
QByteArray answerPacket()
{
    // Each pair is a column id and its title, in the same order as the values of each row.
    const QList<std::pair<int, QString>> columns = {
        {140, QStringLiteral("证券代码")}, {141, QStringLiteral("证券名称")}, {132, QStringLiteral("币种")},
        {1217, QStringLiteral("备注")},    {204, QStringLiteral("浮动盈亏")}, {205, QStringLiteral("市值")},
        {200, QStringLiteral("股份余额")}, {201, QStringLiteral("可卖数量")}, {202, QStringLiteral("成本价")},
        {203, QStringLiteral("最新价")},   {123, QStringLiteral("股东代码")}, {121, QStringLiteral("资金账号")},
        {142, QStringLiteral("日期")},     {130, QStringLiteral("买卖")},     {300, QStringLiteral("余额")},
        {301, QStringLiteral("可用")},     {161, QStringLiteral("冻结")},     {280, QStringLiteral("在途")},
        {1289, QStringLiteral("总数")},    {1286, QStringLiteral("定位")}};
    QList<sim::TradeSimColumn> simColumns;
    for (const auto& [id, title] : columns)
        simColumns.append({id, title, false});
    const QString names[] = {QStringLiteral("平安银行"), QStringLiteral("贵州茅台"), QStringLiteral("中国石油")};
    QList<QStringList> rows;
    for (int r = 0; r < kRows; ++r) {
        // For example, row r = 5 gives the code "600005", the name names[2], the currency "2", and
        // a value of (5 % 7 − 3) × 12.5 = 25.00. It also gives 1016.25, quantities 500 and 250,
        // today's date, and "1".
        rows.append({QString::number(600000 + r), names[r % 3], QString::number(r % 3),
                     QStringLiteral("普通\\s账户"), QString::number((r % 7 - 3) * 12.5, 'f', 2),
                     QString::number(1000 + r * 3.25, 'f', 2), QString::number(r * 100), QString::number(r * 50),
                     QStringLiteral("10.250"), QStringLiteral("10.500"), QStringLiteral("A00000001"),
                     QStringLiteral("123456789"), r % 2 ? today() : QStringLiteral("20240101"),
                     QString::number(r % 2), QStringLiteral("5000.00"), QStringLiteral("4000.00"),
                     QStringLiteral("100.00"), QStringLiteral("50.00"), QString::number(kRows), QStringLiteral("pos")});
    }
    sim::TradeSimAnswer::Head head;
    // Only the request index is set; every other head field keeps its default.
    head.requestIndex = 1010;
    // The encoded head is followed by the table text encoded as GB 18030.
    return sim::TradeSimAnswer::encodeHead(head, false, false)
           + platform::TextCodec::encodeGb18030(sim::TradeSimAnswer::table(simColumns, rows));
}

const ParseRecv& parsedAnswer()
{
    // The lambda runs once. It installs the font measurer before parsing, as BM_PacketToGridRows
    // also does.
    static const ParseRecv answer = [] {
        benchsupport::installFontMeasurer();
        ParseRecv a;
        a.parseit(answerPacket(), BodyKey());
        return a;
    }();
    return answer;
}

void readRows(benchmark::State& state, int32_t kind)
{
    const ParseRecv& source = parsedAnswer();
    for (auto _ : state) {
        // Copying the parsed answer is inside the timed loop, so its cost counts in every kind's
        // time.
        ParseRecv answer = source;
        QList<DisplayItems> list;
        int32_t rownum = 0;
        bool sucflag = false;
        benchmark::DoNotOptimize(hub().getCXInfo(&answer, list, kind, rownum, sucflag));
        benchmark::DoNotOptimize(list.size());
    }
}

// Goal: under 10 ms per answer.
void BM_GridRowsKind6(benchmark::State& state) { readRows(state, 6); }
BENCHMARK(BM_GridRowsKind6)->Unit(benchmark::kMillisecond);

void BM_GridRowsKind10Summary(benchmark::State& state) { readRows(state, 10); }
BENCHMARK(BM_GridRowsKind10Summary)->Unit(benchmark::kMillisecond);

void BM_GridRowsKind27(benchmark::State& state) { readRows(state, 27); }
BENCHMARK(BM_GridRowsKind27)->Unit(benchmark::kMillisecond);

void discard(QtMsgType, const QMessageLogContext&, const QString&) {}

void BM_GridRowsKind6Debug(benchmark::State& state)
{
    // Turning the trade debug category on makes the logging calls format their messages. The
    // discarding handler keeps them from being printed, so only the cost of producing them is
    // measured.
    QLoggingCategory::setFilterRules(QStringLiteral("qelmar.trade.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(discard);
    readRows(state, 6);
    qInstallMessageHandler(previous);
    // The category is set to false afterwards rather than restored to its earlier rules.
    QLoggingCategory::setFilterRules(QStringLiteral("qelmar.trade.debug=false"));
}
BENCHMARK(BM_GridRowsKind6Debug)->Unit(benchmark::kMillisecond);

void BM_PacketToGridRows(benchmark::State& state)
{
    benchsupport::installFontMeasurer();
    // The packet is built once outside the loop; parsing it happens inside the loop and is timed.
    const QByteArray packet = answerPacket();
    for (auto _ : state) {
        ParseRecv answer;
        answer.parseit(packet, BodyKey());
        QList<DisplayItems> list;
        int32_t rownum = 0;
        bool sucflag = false;
        benchmark::DoNotOptimize(hub().getCXInfo(&answer, list, 6, rownum, sucflag));
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK(BM_PacketToGridRows)->Unit(benchmark::kMillisecond);

} // namespace
