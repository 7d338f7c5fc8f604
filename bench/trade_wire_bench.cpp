#include "Classes/trade/BodyCipher.h"
#include "Classes/trade/BodyKey.h"
#include "Classes/trade/ParseRecv.h"
#include "Classes/trade/TradeAnswerAssembler.h"
#include "Classes/trade/TradeAnswerParser.h"
#include "Classes/trade/TradeWire.h"
#include "bench/font_measurer_setup.h"
#include "bench/page_faults.h"
#include "bench/resident_memory.h"
#include "platform/TextCodec.h"
#include "platform/TextWidthCache.h"

#include <QEventLoop>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <random>
#include <tuple>

namespace {

constexpr const char* kPhrase = "Sim#Trade$001";

QByteArray randomBytes(qsizetype size)
{
    std::mt19937 random(42);
    QByteArray bytes(size, '\0');
    for (char& b : bytes)
        b = char(random());
    return bytes;
}

std::span<uint8_t> span(QByteArray& bytes)
{
    return {reinterpret_cast<uint8_t*>(bytes.data()), size_t(bytes.size())};
}

// Ours: the key object built its schedules once, when the key was set.
void BM_BodyCipher(benchmark::State& state, bool encipher)
{
    const BodyKey key(kPhrase);
    const size_t length = size_t(state.range(0));
    QByteArray buffer = randomBytes(qsizetype(roundUpToBlock(length)));
    for (auto _ : state) {
        encipher ? key.encipher(span(buffer), length) : key.decipher(span(buffer), length);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// OpenSSL's three-key triple DES, keyed on every call (as ours once was) or
// once (as our key object is).
void BM_OpenSslTripleDes(benchmark::State& state, bool encipher, bool keyEveryCall)
{
    const std::array<uint8_t, 24> key = MakeTripleKey(kPhrase);
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "DES-EDE3-ECB", nullptr);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    const auto keyContext = [&] {
        EVP_CipherInit_ex2(context, cipher, key.data(), nullptr, encipher ? 1 : 0, nullptr);
        EVP_CIPHER_CTX_set_padding(context, 0);
    };
    keyContext();
    const QByteArray in = randomBytes(state.range(0));
    QByteArray out(in.size() + 8, '\0');
    for (auto _ : state) {
        if (keyEveryCall)
            keyContext();
        int produced = 0;
        EVP_CipherUpdate(context, reinterpret_cast<uint8_t*>(out.data()), &produced,
                         reinterpret_cast<const uint8_t*>(in.data()), int(in.size()));
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(context);
    EVP_CIPHER_free(cipher);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

BENCHMARK_CAPTURE(BM_BodyCipher, encrypt, true)->Arg(240)->Arg(64 * 1024);
BENCHMARK_CAPTURE(BM_OpenSslTripleDes, encrypt, true, true)->Arg(240)->Arg(64 * 1024);
BENCHMARK_CAPTURE(BM_OpenSslTripleDes, encrypt_keyed_once, true, false)->Arg(240)->Arg(64 * 1024);
BENCHMARK_CAPTURE(BM_BodyCipher, decrypt, false)->Arg(240)->Arg(64 * 1024);
BENCHMARK_CAPTURE(BM_OpenSslTripleDes, decrypt, false, true)->Arg(240)->Arg(64 * 1024);
BENCHMARK_CAPTURE(BM_OpenSslTripleDes, decrypt_keyed_once, false, false)->Arg(240)->Arg(64 * 1024);

// A cell of column c in row r, shaped like what trade grids carry: a code, a
// name, prices, amounts, a date and an account, then short flags and counts.
QString cell(int r, int c)
{
    static const char16_t* const names[] = {u"浦发银行", u"平安银行", u"万科Ａ", u"贵州茅台", u"中国平安", u"招商银行"};
    switch (c) {
    case 0: return QString::asprintf("%06d", 600000 + r);
    case 1: return QString::fromUtf16(names[r % 6]);
    case 2: return QString::asprintf("%.2f", 10 + (r * 37 % 1000) / 100.0);
    case 3: return QString::number(100 * (1 + r % 50));
    case 4: return QString::asprintf("%.2f", 1000.0 * (r % 97) + 0.5);
    case 5: return QString::asprintf("2024%02d%02d", 1 + r % 12, 1 + r % 28);
    case 6: return QString::number(r % 2);
    case 7: return QStringLiteral("A%09d").arg(r);
    default: return QString::number((r + c) % 13);
    }
}

// A cell that no other cell of the answer repeats, as a hostile server would
// send to defeat the width cache: ten characters, digits and letters.
QString distinctCell(int r, int c)
{
    return QStringLiteral("%1X%2").arg(r, 7, 10, QLatin1Char('0')).arg(c, 2, 10, QLatin1Char('0'));
}

// The status and column line of a successful answer, its titles title(c).
QString answerHead(int columns, QString (*title)(int))
{
    QString text = QStringLiteral("0\r\n");
    for (int c = 0; c < columns; ++c)
        text += QStringLiteral("%1|%2|1|").arg(120 + c).arg(title(c));
    return text + QStringLiteral("\r\n");
}

QString plainTitle(int c) { return QStringLiteral("列%1").arg(c); }

// A zlib-compressed, enciphered answer packet of the GB 18030 text, with its Raw-Length.
std::pair<QByteArray, int> answerPacket(const QByteArray& plain)
{
    uLongf size = compressBound(uLong(plain.size()));
    QByteArray compressed(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(plain.constData()),
              uLong(plain.size()), Z_DEFAULT_COMPRESSION);
    compressed.truncate(qsizetype(size));
    QByteArray packet("\x00\x01\x01\x01\x00\xE8\x03\x01\x00\x01\x00\x00\x00\x00\x00\x00\x00|\r\n", 20);
    return {packet + BodyKey(kPhrase).enciphered(compressed), int(plain.size())};
}

std::pair<QByteArray, int> answerPacket(int rows, int columns, QString (*cellText)(int, int) = cell)
{
    QString text = answerHead(columns, plainTitle);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            text += cellText(r, c) + u'|';
        text += QStringLiteral("\r\n");
    }
    return answerPacket(platform::TextCodec::encodeGb18030(text));
}

void BM_AnswerDecode(benchmark::State& state, bool warm, QString (*cellText)(int, int) = cell)
{
    benchsupport::installFontMeasurer();
    const auto [packet, rawlen] = answerPacket(int(state.range(0)), int(state.range(1)), cellText);
    const BodyKey key(kPhrase);
    const auto parse = [&, rawlen = rawlen, &packet = packet] {
        ParseRecv answer;
        answer.rawlen = rawlen;
        answer.parseit(packet, key);
        return answer;
    };
    const ParseRecv first = parse();  // a grid refresh follows an earlier parse of the same answer
    if (first.nrownum != state.range(0))
        state.SkipWithError("answer did not parse");
    const benchsupport::PageFaults faults(state);
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            platform::TextWidthCache::instance().clear();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(parse());
    }
    state.counters["text_bytes"] = rawlen;
    state.counters["packet_bytes"] = double(packet.size());
}

// What measuring the columns of an answer at the bounds costs the worker that
// reads it: every cell distinct, the cache cold.
void BM_AnswerColumnsMeasured(benchmark::State& state)
{
    benchsupport::installFontMeasurer();
    const auto [packet, rawlen] = answerPacket(int(state.range(0)), int(state.range(1)), distinctCell);
    ParseRecv answer;
    answer.rawlen = rawlen;
    answer.readPacket(packet, BodyKey(kPhrase));
    if (answer.nrownum != state.range(0))
        state.SkipWithError("answer did not parse");
    for (auto _ : state) {
        state.PauseTiming();
        platform::TextWidthCache::instance().clear();
        state.ResumeTiming();
        answer.measureColumns(platform::TextWidthCache::instance());
    }
}

// A 16 KB answer that inflates to 16 MiB of "|": refused before a cell is
// built. Goal: under 50 ms.
void BM_AnswerBombRefused(benchmark::State& state)
{
    constexpr int kText = 16 * 1024 * 1024;
    const QByteArray plain = "0\r\n" + QByteArray(kText - 3, '|');
    uLongf size = compressBound(uLong(plain.size()));
    QByteArray compressed(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(plain.constData()),
              uLong(plain.size()), Z_BEST_COMPRESSION);
    compressed.truncate(qsizetype(size));
    const BodyKey key(kPhrase);
    const QByteArray packet =
        QByteArray("\x00\x01\x01\x01\x00\xE8\x03\x01\x00\x01\x00\x00\x00\x00\x00\x00\x00|\r\n", 20)
        + key.enciphered(compressed);
    // Each refusal warns; the lines are not the point here.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    for (auto _ : state) {
        ParseRecv answer;
        answer.rawlen = kText;
        answer.parseit(packet, key);
        if (answer.psErrorNum != u"-104" || !answer.sData.isEmpty())
            state.SkipWithError("the answer was not refused");
    }
    qInstallMessageHandler(previous);
    state.counters["packet_bytes"] = double(packet.size());
}
BENCHMARK(BM_AnswerBombRefused)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_AnswerDecode, warm_cache, true)->Args({600, 30})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnswerDecode, cold_cache, false)->Args({600, 30})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnswerDecode, list_warm_cache, true)->Args({10000, 12})->Unit(benchmark::kMillisecond);

// An answer at the cell and row bounds: rows of kMaxCells / kMaxRows cells up
// to the cell bound (the column titles take three bars each), shaped as trade
// grids carry them (a refresh, the widths measured before, or their first
// sight) or every cell distinct, as a hostile server would send to have every
// width measured anew. Goal: under 50 ms.
constexpr int kBoundColumns = int(ParseRecv::kMaxCells / ParseRecv::kMaxRows);
constexpr int kBoundRows = int(ParseRecv::kMaxCells / kBoundColumns) - 3;
BENCHMARK_CAPTURE(BM_AnswerDecode, bounds_warm_cache, true)
    ->Args({kBoundRows, kBoundColumns})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnswerDecode, bounds_cold_cache, false)
    ->Args({kBoundRows, kBoundColumns})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnswerDecode, bounds_distinct_cold_cache, false, distinctCell)
    ->Args({kBoundRows, kBoundColumns})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnswerColumnsMeasured)->Args({kBoundRows, kBoundColumns})->Unit(benchmark::kMillisecond);
// The most columns an answer is read with, as many rows as the cell bound
// leaves: every title measured.
BENCHMARK(BM_AnswerColumnsMeasured)
    ->Args({int(ParseRecv::kMaxCells / ParseRecv::kMaxColumns) - 3, ParseRecv::kMaxColumns})
    ->Unit(benchmark::kMillisecond);

// Answers whose lines run far past 64 KiB, read by the worker as a server
// shapes them: one row of 199,990 distinct cells; 50,000 columns of one row,
// refused past the column bound; a line of 16 MiB of 63-byte cells and one
// of 13.2 MB of 64-byte cells, refused past the cell bound; a failure whose
// message holds 279 line breaks among 16.7 MB; and one row of 250 fields of
// 65,000 bytes, each shorter than what an answer keeps of a cell.
enum class LongLine { OneRow, WideColumns, RefusedLine, RefusedAfter13MB, FailureWithLineBreaks, LongFields };

// count fields of length bytes, each the number of the field right-justified in "x", and its "|".
QByteArray numberedFields(qsizetype count, qsizetype length)
{
    QByteArray fields;
    fields.reserve(count * (length + 1));
    for (qsizetype c = 0; c < count; ++c)
        fields += QByteArray::number(c).rightJustified(length, 'x') + '|';
    return fields;
}

QByteArray longLineText(LongLine shape)
{
    const QByteArray head = platform::TextCodec::encodeGb18030(answerHead(1, plainTitle));
    switch (shape) {
    case LongLine::OneRow: {
        QString text = answerHead(1, plainTitle);
        for (int c = 0; c < 199990; ++c)
            text += distinctCell(0, c) + u'|';
        return platform::TextCodec::encodeGb18030(text + QStringLiteral("\r\n"));
    }
    case LongLine::WideColumns: {
        QString text = answerHead(50000, plainTitle);
        for (int c = 0; c < 50000; ++c)
            text += distinctCell(0, c) + u'|';
        return platform::TextCodec::encodeGb18030(text + QStringLiteral("\r\n"));
    }
    case LongLine::RefusedLine:
        return head + numberedFields((16 * 1024 * 1024 - 64 - head.size()) / 63, 62) + "\r\n";
    case LongLine::RefusedAfter13MB:
        return head + numberedFields((13200000 - head.size()) / 64, 63) + "\r\n";
    case LongLine::FailureWithLineBreaks: {
        const QByteArray line = QByteArray(60000, 'x') + "\r\n";
        return "F|-1|" + line.repeated(279) + "|";
    }
    case LongLine::LongFields:
        return head + numberedFields(250, 65000) + "\r\n";
    }
    return {};
}

bool readAsShaped(const ParseRecv& answer, LongLine shape)
{
    switch (shape) {
    case LongLine::OneRow:
        return answer.nrownum == 1 && answer.sData.first().size() == 199990;
    case LongLine::LongFields:
        return answer.nrownum == 1 && answer.sData.first().size() == 250
               && answer.sData.first().last().size() == 65000;
    case LongLine::FailureWithLineBreaks:
        return !answer.bsucflag && answer.psErrorNum == u"-1" && answer.psErrorData.size() == ParseRecv::kMaxTextLength;
    default:
        return answer.psErrorNum == u"-104" && answer.sData.isEmpty();
    }
}

// The answer read whole on this thread, the loop started on a heap given
// back to the system. In a process of its own (one shape by
// --benchmark_filter, one iteration by --benchmark_min_time=0) the figures
// are those of a fresh process; over the loop, of one that reads such
// answers again and again: the reader's own cost.
void BM_LongLineAnswer(benchmark::State& state, LongLine shape)
{
    benchsupport::installFontMeasurer();
    QByteArray plain = longLineText(shape);
    const auto [packet, rawlen] = answerPacket(plain);
    state.counters["text_bytes"] = double(plain.size());
    state.counters["packet_bytes"] = double(packet.size());
    plain = QByteArray();
    const BodyKey key(kPhrase);
    // Each refusal warns; the lines are not the point here.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    malloc_trim(0);
    const benchsupport::PageFaults faults(state);
    const benchsupport::ResidentGrowth memory(state);
    for (auto _ : state) {
        ParseRecv answer;
        answer.rawlen = rawlen;
        answer.parseit(packet, key);
        if (!readAsShaped(answer, shape))
            state.SkipWithError("the answer was not read as its shape says");
    }
    qInstallMessageHandler(previous);
}

// The answer read as the trade connection has it read: on the reader's
// worker, which gives the heap back after each long answer, and handed back
// to this thread, which looks at it and lets it go. kept_mib is what the
// client keeps once the answer is gone. Timed by the clock: this thread
// only waits, and its CPU time would have the loop run a thousand answers.
void BM_LongLineAnswerOnTheWorker(benchmark::State& state, LongLine shape)
{
    benchsupport::installFontMeasurer();
    QByteArray plain = longLineText(shape);
    TradeAnswerAssembler::Answer received;
    std::tie(received.packet, received.rawLength) = answerPacket(plain);
    plain = QByteArray();
    const BodyKey key(kPhrase);
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    malloc_trim(0);
    const benchsupport::PageFaults faults(state);
    const benchsupport::ResidentGrowth memory(state);
    // Made after the counters, so that its going, which waits for its
    // worker (that may let go of the last answer last), comes before theirs.
    TradeAnswerParser reader;
    for (auto _ : state) {
        QEventLoop handedBack;
        bool read = false;
        reader.start(received, 0, key, [&](ParseRecv& answer) {
            read = readAsShaped(answer, shape);
            handedBack.quit();
        });
        if (reader.busy())
            handedBack.exec();
        if (!read)
            state.SkipWithError("the answer was not read as its shape says");
    }
    qInstallMessageHandler(previous);
}

#define LONG_LINE_BENCHMARKS(name, shape)                                                                        \
    BENCHMARK_CAPTURE(BM_LongLineAnswer, name, shape)->Unit(benchmark::kMillisecond);                            \
    BENCHMARK_CAPTURE(BM_LongLineAnswerOnTheWorker, name, shape)->Unit(benchmark::kMillisecond)->UseRealTime()
LONG_LINE_BENCHMARKS(one_row_199990_cells, LongLine::OneRow);
LONG_LINE_BENCHMARKS(wide_50000_columns, LongLine::WideColumns);
LONG_LINE_BENCHMARKS(refused_16_mib_line, LongLine::RefusedLine);
LONG_LINE_BENCHMARKS(refused_after_13_2_mb, LongLine::RefusedAfter13MB);
LONG_LINE_BENCHMARKS(failure_with_line_breaks, LongLine::FailureWithLineBreaks);
LONG_LINE_BENCHMARKS(row_of_250_long_fields, LongLine::LongFields);

// The answers read on the main thread are at most kReadAtOnce long. The
// shapes whose widths cost the most per byte: texts measured whole, each
// distinct. Cells follow the titles, columns of a row in turn, while they fit.
struct ShortAnswerShape {
    int columns;
    QString (*title)(int column);
    QString (*cell)(int index); // index counts the cells
};

QString aCell(int) { return QString(TradeAnswerParser::kReadAtOnce - 64, u'A'); }
// Narrower than their characters apart: no bound spares measuring them.
QString kernedCell(int i) { return QStringLiteral("AVAV%1").arg(i); }
QString longKernedCell(int i)
{
    return QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')) + QStringLiteral("AV").repeated(47);
}
// Cyrillic has no bound: every cell is measured.
QString cyrillicCell(int i) { return QStringLiteral("Д%1").arg(i); }
// Latin and Chinese in turn: the font changes at every character.
QString mixedCell(int) { return QStringLiteral("A中").repeated(int(TradeAnswerParser::kReadAtOnce / 3) - 32); }
QString kernedTitle(int c)
{
    return QStringLiteral("%1").arg(c, 3, 10, QLatin1Char('0')) + QStringLiteral("AV").repeated(26);
}
QString noCell(int) { return {}; }

std::pair<QByteArray, int> shortAnswerPacket(const ShortAnswerShape& shape)
{
    QByteArray plain = platform::TextCodec::encodeGb18030(answerHead(shape.columns, shape.title));
    for (int i = 0, column = 0;; ++i, column = (column + 1) % shape.columns) {
        const QByteArray cell = platform::TextCodec::encodeGb18030(shape.cell(i)) + '|';
        const QByteArray end = column + 1 == shape.columns ? "\r\n" : "";
        if (cell.size() == 1 || plain.size() + cell.size() + end.size() + 2 > TradeAnswerParser::kReadAtOnce)
            break;
        plain += cell + end;
    }
    return answerPacket(plain + "\r\n");
}

// What the main thread spends on the costliest short answers, read and
// measured, the cache cold. Goal: well under 50 ms.
void BM_ShortAnswerRead(benchmark::State& state, ShortAnswerShape shape)
{
    benchsupport::installFontMeasurer();
    const auto [packet, rawlen] = shortAnswerPacket(shape);
    const BodyKey key(kPhrase);
    for (auto _ : state) {
        state.PauseTiming();
        platform::TextWidthCache::instance().clear();
        state.ResumeTiming();
        ParseRecv answer;
        answer.rawlen = rawlen;
        answer.parseit(packet, key);
        if (!answer.bsucflag)
            state.SkipWithError("answer did not parse");
        state.counters["cells"] = answer.nrownum * answer.ncolnum;
    }
    state.counters["text_bytes"] = rawlen;
}
BENCHMARK_CAPTURE(BM_ShortAnswerRead, one_long_cell, ShortAnswerShape{1, plainTitle, aCell})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ShortAnswerRead, mixed_script_cell, ShortAnswerShape{1, plainTitle, mixedCell})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ShortAnswerRead, kerned_cells, ShortAnswerShape{1, plainTitle, kernedCell})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ShortAnswerRead, long_kerned_cells, ShortAnswerShape{1, plainTitle, longKernedCell})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ShortAnswerRead, cyrillic_cells, ShortAnswerShape{1, plainTitle, cyrillicCell})
    ->Unit(benchmark::kMillisecond);
// As many titles of 55 characters as fit.
BENCHMARK_CAPTURE(BM_ShortAnswerRead, kerned_titles,
                  ShortAnswerShape{int(TradeAnswerParser::kReadAtOnce / 64), kernedTitle, noCell})
    ->Unit(benchmark::kMillisecond);

} // namespace
