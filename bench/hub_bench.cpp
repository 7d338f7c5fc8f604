/*
 * Times three EGetData paths: keyboard search over made-up code lists, parsing one page of a
 * code-list answer, and appending a log line to an empty log and to one near its cap. Fixed seeds
 * give every run the same codes, names and initials. The test seam fills the hub's code lists and
 * sets its log path directly.
 */
#include "Classes/hub/EGetData.h"
#include "platform/CappedLog.h"
#include "platform/TextCodec.h"
#include "tests/core/hub_test_seam.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <random>

namespace {

// codePage builds each name from 2 to 4 characters drawn at random from this text.
const QString kHanzi = QStringLiteral("平安银行万科中兴通讯美的集团格力电器招商浦发贵州茅台中国石油伊利股份兴业上汽海天味业东方财富大华比亚迪五粮液泸州老窖");

QString initials(std::mt19937& random)
{
    std::uniform_int_distribution<int> letter('A', 'Z');
    QString text;
    for (int i = 0; i < 4; ++i)
        text.append(QChar(letter(random)));
    return text;
}

// 5,000 securities per market with codes under the usual prefixes.
EGetData& hubWithCodeLists()
{
    // Built once and never freed, it is shared by every BM_KeyboardSearch argument. A code is the
    // prefix for i % 3 plus a random three-digit tail, so entry i = 4 of market 0 is "002"
    // followed by, say, "047". With only 1,000 tails spread over 5,000 entries, codes repeat.
    static EGetData* hub = [] {
        auto* h = new EGetData(nullptr, nullptr);
        std::mt19937 random(20250303);
        std::uniform_int_distribution<int> tail(0, 999);
        const std::pair<int32_t, QStringList> markets[] = {
            {0, {QStringLiteral("000"), QStringLiteral("002"), QStringLiteral("300")}},
            {1, {QStringLiteral("600"), QStringLiteral("601"), QStringLiteral("603")}}};
        for (const auto& [setcode, prefixes] : markets) {
            QList<state::StockInfo>& list = setcode == 0 ? EGetDataTestSeam::codeLists(*h).sz.entries : EGetDataTestSeam::codeLists(*h).sh.entries;
            for (int i = 0; i < 5000; ++i) {
                const QString code = prefixes.at(i % 3) + QString::number(tail(random)).rightJustified(3, QLatin1Char('0'));
                list.append(state::StockInfo{setcode, code, QStringLiteral("名称"), initials(random)});
            }
        }
        EGetDataTestSeam::codeLists(*h).sz.announced = 5000;
        EGetDataTestSeam::codeLists(*h).sh.announced = 5000;
        return h;
    }();
    return *hub;
}

// Digit strings and letter strings of growing length, plus 090909, whose first three digits begin
// none of the generated codes.
const char* const kQueries[] = {"6", "60", "600", "6000", "60000", "600000", "Z", "ZG", "ZGY", "ZGYH",
                                "XHLNC", "XHLNCZ", "090909"};

void BM_KeyboardSearch(benchmark::State& state)
{
    const EGetData& hub = hubWithCodeLists();
    // DenseRange below passes each index of kQueries once.
    const QString query = QString::fromLatin1(kQueries[state.range(0)]);
    state.SetLabel(query.toStdString());
    QList<state::ProcessInfo> hits;
    hits.reserve(EGetData::kMaxSearchHits);
    for (auto _ : state) {
        hits.clear();
        hub.getSearchResult(query, hits);
        benchmark::DoNotOptimize(hits.size());
    }
}
BENCHMARK(BM_KeyboardSearch)->DenseRange(0, int(std::size(kQueries)) - 1)->Unit(benchmark::kMicrosecond);

// A 4210 answer of 500 records with GB 18030 names of 2 to 4 characters.
state::HqResultData codePage()
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> length(2, 4), hanzi(0, int(kHanzi.size()) - 1), tail(0, 999);
    // Layout: a 16-byte header, the int16 count at 16, then 500 records of 30 bytes from offset
    // 18. Each record holds int16 1 at 0, the 6-byte code at 2, the name in up to 8 bytes at 10
    // and the 4 initials at 26. For example, record 2 starts at 18 + 60 = 78.
    QByteArray bytes(16 + 2 + 500 * 30, '\0');
    qToLittleEndian<int16_t>(500, bytes.data() + 16);
    for (int i = 0; i < 500; ++i) {
        char* record = bytes.data() + 18 + i * 30;
        const QByteArray code = (QStringLiteral("600") + QString::number(tail(random)).rightJustified(3, QLatin1Char('0'))).toLatin1();
        QString name;
        for (int n = length(random); n > 0; --n)
            name.append(kHanzi.at(hanzi(random)));
        // left(8) keeps the name inside its 8-byte field. At two GB 18030 bytes per character, a
        // 4-character name fills the field exactly.
        const QByteArray encoded = platform::TextCodec::encodeGb18030(name).left(8);
        qToLittleEndian<int16_t>(1, record);
        std::copy(code.begin(), code.end(), record + 2);
        std::copy(encoded.begin(), encoded.end(), record + 10);
        const QByteArray spell = initials(random).toLatin1();
        std::copy(spell.begin(), spell.end(), record + 26);
    }
    state::HqResultData answer;
    answer.resultData = bytes;
    // The whole buffer: 16 + 2 + 500 × 30 = 15,018 bytes.
    answer.receiveLen = int32_t(bytes.size());
    answer.resultStat = 1;
    return answer;
}

// The host base data answer that announces the lists and makes them anew.
state::HqResultData hostBase()
{
    // The offsets count from the end of the 16-byte header, as in codePage; every byte not written
    // stays zero.
    QByteArray bytes(16 + 67, '\0');
    qToLittleEndian<int32_t>(20250303, bytes.data() + 16 + 5);
    qToLittleEndian<int32_t>(93000, bytes.data() + 16 + 9);
    qToLittleEndian<int16_t>(500, bytes.data() + 16 + 63);
    qToLittleEndian<int16_t>(500, bytes.data() + 16 + 65);
    state::HqResultData answer;
    answer.resultData = bytes;
    answer.resultStat = 1;
    return answer;
}

void BM_CodeListPage(benchmark::State& state)
{
    EGetData hub(nullptr, nullptr);
    const state::HqResultData page = codePage();
    const state::HqResultData announce = hostBase();
    for (auto _ : state) {
        // The announce runs before every parse, untimed, so each iteration parses the page from
        // the same starting state.
        state.PauseTiming();
        hub.getHostBaseDataAnsEx(announce);
        state.ResumeTiming();
        benchmark::DoNotOptimize(hub.getAllStockChainAsn(page));
    }
}
BENCHMARK(BM_CodeListPage)->Unit(benchmark::kMicrosecond);

// One line of the hub's log file, appended to an empty file and to one 1 MiB
// under its cap: the cost must not grow with the file. 10,000 lines stay
// inside that last MiB.
void BM_WriteLogLine(benchmark::State& state)
{
    QTemporaryDir folder;
    EGetData hub(nullptr, nullptr);
    // The log goes into the temporary folder and is removed with it.
    EGetDataTestSeam::logcachefile(hub) = folder.filePath(QStringLiteral("log.txt"));
    // The prefill is written before the timed loop, and the file is closed when file leaves this
    // block, so writeLog appends after the prefilled bytes.
    if (state.range(0) > 0) {
        QFile file(hub.logcachefile());
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(state.range(0), 'x'));
    }
    const QString line = QStringLiteral("FUNCTYPE=0&BranchID=12&F120=123456789&F134=******&FuncID=100&F1292=******&");
    for (auto _ : state)
        hub.writeLog(line);
    // An older file means the log rotated during the run, so the timings no longer reflect appends
    // to the prefilled file.
    if (QFile::exists(platform::CappedLog::olderPath(hub.logcachefile())))
        state.SkipWithError("the log reached its cap");
}
BENCHMARK(BM_WriteLogLine)
    ->Arg(0)
    ->Arg(platform::CappedLog::kDefaultCap - 1024 * 1024)
    ->Iterations(10000)
    ->Unit(benchmark::kMicrosecond);

} // namespace
