#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/views/EUF10.h"
#include "Classes/widgets/CustonTextView.h"
#include "bench/font_measurer_setup.h"
#include "platform/TextCodec.h"
#include "platform/ui/Geometry.h"
#include "tools/sim/HqAnswers.h"
#include "tools/sim/SecurityData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWidget>
#include <QtEndian>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <malloc.h>
#include <map>

namespace {

// The most text one section answer carries: its length field is an int16.
constexpr int kBoundBytes = 32767;
// After each step the loop runs this long, so that every turn the step set
// off (layout in pieces, Qt's own timers) is timed too.
constexpr int kSettleMs = 150;

// The turn repeated up to the bound; with breaks, a line break after every
// 40 turns.
QString textAtBound(const QString& turn, bool breaks)
{
    const qsizetype turnBytes = platform::TextCodec::encodeGb18030(turn).size();
    QString text;
    qsizetype bytes = 0;
    for (int n = 1; bytes + turnBytes <= kBoundBytes; ++n) {
        text += turn;
        bytes += turnBytes;
        if (breaks && n % 40 == 0 && bytes < kBoundBytes) {
            text += u'\n';
            ++bytes;
        }
    }
    return text;
}

state::HqResultData answerOf(const QByteArray& body)
{
    state::HqResultData answer;
    answer.resultData = QByteArray(16, '\0') + body;
    answer.receiveLen = int32_t(answer.resultData.size());
    answer.resultStat = 1;
    return answer;
}

state::HqResultData sectionAnswer(const QString& text)
{
    const QByteArray bytes = platform::TextCodec::encodeGb18030(text);
    QByteArray body(12, '\0');
    qToLittleEndian<int16_t>(int16_t(bytes.size()), body.data() + 10);
    return answerOf(body + bytes);
}

// The widget application (with a throwaway data folder), made before any hub or widget.
struct WidgetApplication {
    WidgetApplication() { benchsupport::installWidgetApplication(); }
};

// The company-data screen of W 1000 x H 600 shown offscreen over a hub
// without client state (nothing is sent), holding the simulator's catalogue
// of twenty sections. Every step is timed with the turns of the event loop
// it sets off; the longest turn counts.
struct F10Bench : WidgetApplication {
    F10Bench()
    {
        window.resize(1000, 600);
        f10 = new EUF10(QRectF(0, 0, 1000, 600), &hub, &window);
        window.show();
        f10->getF10Data(QString::fromLatin1(sim::HqMarket::kManySectionsCode), 1, false);
        ++asked;
        const QByteArray request = EGetData::getF10CFGReq_ALL(QString::fromLatin1(sim::HqMarket::kManySectionsCode), 1);
        f10->OnReceiveData(4211, asked, answerOf(answers.body(4211, request)));
        ++asked;  // section 0
        settle();
    }
    // The longest turn of the loop over kSettleMs, the first one after step().
    double timed(const std::function<void()>& step)
    {
        QElapsedTimer timer;
        timer.start();
        step();
        QCoreApplication::processEvents();
        double worst = double(timer.nsecsElapsed()) / 1e6;
        QElapsedTimer span;
        span.start();
        while (span.elapsed() < kSettleMs) {
            timer.start();
            QCoreApplication::processEvents();
            worst = std::max(worst, double(timer.nsecsElapsed()) / 1e6);
        }
        return worst;
    }
    void settle()
    {
        timed([] {});
    }
    void key(uint16_t code)
    {
        platform::KeyPress press;
        press.keyCode = code;
        f10->dealKeyBoardEvent(press);
        ++asked;
    }
    // A click on the title of column c in the upper row.
    void clickTitle(int c)
    {
        const QPointF at = platform::toQtPoint(QPointF(1000 / 2 - 280 + 70 * c + 30, 585), f10->height());
        QMouseEvent press(QEvent::MouseButtonPress, at, f10->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(f10, &press);
        ++asked;
    }
    void answer(const QString& text) { f10->OnReceiveData(4212, asked, sectionAnswer(text)); }
    void resize(int width, int height)
    {
        window.resize(width, height);
        f10->setFrame(QRectF(0, 0, width, height));
    }

    EComm comm;
    EGetData hub{&comm, nullptr};
    sim::HqMarket market{1, sim::SecurityData::load(sim::SecurityData::defaultPath(), nullptr).value_or(
                                QList<sim::Security>())};
    sim::HqAnswers answers{market, [] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0, 30)); }};
    QWidget window;
    EUF10* f10 = nullptr;
    int16_t asked = 0;  // the screen's newest request number, as it counts them
};

size_t heapInUse() { return mallinfo2().uordblks; }

// One iteration: a section answer, Space and its answer, Backspace and its
// answer, a click on a title and its answer, F7 (to 1600 x 1200 and back),
// and the same resize while the view stands at the end of the text. The
// iteration's time is its longest turn; the counters give each step's
// longest over the run. The first answer of the run comes before: the first
// time a script shows, its fonts are looked up (some 25 ms for Devanagari,
// which no installed font covers), once a process, whatever the text's
// length; first_answer_ms gives it. heap_kib is what the laid-out section
// holds on the heap beyond an empty one, hidden_heap_kib what it holds while
// another screen stands in its place.
void BM_CompanyDataWorstStep(benchmark::State& state, const QString& turn, bool breaks)
{
    F10Bench bench;
    if (!benchsupport::applicationFontsInPlace()) {
        state.SkipWithError("Liberation Sans is not installed: the widths would be another font's");
        return;
    }
    const QString text = textAtBound(turn, breaks);
    // The same length, another first character: each answer replaces the text.
    const QString other = QStringLiteral("X") + text.mid(1);
    state.counters["first_answer_ms"] = bench.timed([&] { bench.answer(other); });
    bench.timed([&] { bench.answer(QStringLiteral(" ")); });
    const size_t empty = heapInUse();
    bench.timed([&] { bench.answer(text); });
    state.counters["heap_kib"] = (double(heapInUse()) - double(empty)) / 1024;
    bench.f10->hide();
    bench.settle();
    state.counters["hidden_heap_kib"] = (double(heapInUse()) - double(empty)) / 1024;
    bench.f10->show();
    bench.settle();

    std::map<std::string, double> worst;
    bool laidOut = true;
    const auto step = [&](const char* name, const std::function<void()>& fn) {
        const double ms = bench.timed(fn);
        worst[name] = std::max(worst[name], ms);
        laidOut = laidOut && bench.f10->textView()->isLaidOut();
        return ms;
    };
    bool shown = true;
    for (auto _ : state) {
        double iteration = step("answer_ms", [&] { bench.answer(text); });
        shown = shown && bench.f10->textValue() == text;
        iteration = std::max(iteration, step("space_ms", [&] {
            bench.key(platform::keycode::Space);
            bench.answer(other);
        }));
        shown = shown && bench.f10->textValue() == other;
        iteration = std::max(iteration, step("backspace_ms", [&] {
            bench.key(platform::keycode::Backspace);
            bench.answer(text);
        }));
        const int column = (bench.f10->selectIndex() + 3) % 8;
        iteration = std::max(iteration, step("click_ms", [&] {
            bench.clickTitle(column);
            bench.answer(other);
        }));
        shown = shown && bench.f10->selectIndex() == column && bench.f10->textValue() == other;
        iteration = std::max(iteration, step("resize_ms", [&] { bench.resize(1600, 1200); }));
        iteration = std::max(iteration, step("resize_ms", [&] { bench.resize(1000, 600); }));
        QScrollBar* bar = bench.f10->textView()->verticalScrollBar();
        iteration = std::max(iteration, step("end_ms", [&] { bar->setValue(bar->maximum()); }));
        iteration = std::max(iteration, step("resize_at_end_ms", [&] { bench.resize(1600, 1200); }));
        iteration = std::max(iteration, step("resize_at_end_ms", [&] { bench.resize(1000, 600); }));
        state.SetIterationTime(iteration / 1e3);
    }
    for (const auto& [name, ms] : worst)
        state.counters[name] = ms;
    state.counters["chars"] = double(text.size());
    if (!shown)
        state.SkipWithError("a section answer was not shown");
    else if (!laidOut)
        state.SkipWithError("a step's layout went on beyond the time each step is watched");
}

// Each iteration is timed by hand: its longest turn.
void stepTimed(benchmark::internal::Benchmark* bench)
{
    bench->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
}
BENCHMARK_CAPTURE(BM_CompanyDataWorstStep, latin_han, QStringLiteral("a浦"), false)->Apply(stepTimed);
BENCHMARK_CAPTURE(BM_CompanyDataWorstStep, kerned_av, QStringLiteral("AV"), false)->Apply(stepTimed);
BENCHMARK_CAPTURE(BM_CompanyDataWorstStep, six_scripts, QStringLiteral("A浦اאकก"), false)->Apply(stepTimed);
BENCHMARK_CAPTURE(BM_CompanyDataWorstStep, latin_han_lines, QStringLiteral("a浦"), true)->Apply(stepTimed);
// Sections of short paragraphs: line breaks alone, two characters a line, and
// lines whose direction changes each time.
BENCHMARK_CAPTURE(BM_CompanyDataWorstStep, line_breaks, QStringLiteral("\n"), false)->Apply(stepTimed);
BENCHMARK_CAPTURE(BM_CompanyDataWorstStep, short_lines, QStringLiteral("浦W\n"), false)->Apply(stepTimed);
BENCHMARK_CAPTURE(BM_CompanyDataWorstStep, directions_in_turn, QStringLiteral("abc\nعربي\n"), false)->Apply(stepTimed);

} // namespace
