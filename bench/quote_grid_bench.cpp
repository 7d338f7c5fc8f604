/*
 * Times the main view's quote grid. BM_PaintGridPage measures the repaint of a 40-row page, with
 * or without watch-list entries. BM_PageAnswerToPaint measures taking a page answer and then
 * painting it. pageAnswer() builds the answer by hand: a 4-byte head holding the row count and
 * 2000, followed by forty 157-byte records. GridBench sets up the widget application and a
 * temporary data folder, shows the main view, asks it for screen 6004, and watches the grid's
 * paints. After each loop, a check turns a wrong end state into a benchmark error.
 */
#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/shell/EUMainView.h"
#include "Classes/views/EUGrid.h"
#include "Classes/views/StockArray.h"
#include "bench/font_measurer_setup.h"
#include "bench/paint_counter.h"
#include "platform/TextCodec.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>

namespace {

constexpr int kRows = 40;

template <typename T>
void put(QByteArray& bytes, int at, T value)
{
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

// A 4604 answer of 40 traded stocks of market 1, half rising, half falling.
state::HqResultData pageAnswer()
{
    // The body comes to 4 + 40 × 157 = 6284 bytes, and the 16-byte header brings receiveLen to
    // 6300.
    QByteArray body(4, '\0');
    put(body, 0, int16_t(kRows));
    put(body, 2, int16_t(2000));
    for (int i = 0; i < kRows; ++i) {
        QByteArray record(157, '\0');
        put(record, 0, int16_t(1));
        // For i below 40, the code always has exactly six digits.
        const QByteArray code = QByteArray::number(600000 + i);
        std::memcpy(record.data() + 2, code.constData(), 6);
        // The index is zero-padded to two digits, so i = 7 gives "股票07". That is two two-byte
        // characters plus two digits, 6 bytes in all, and the copy is capped at 8 bytes.
        const QByteArray name = platform::TextCodec::encodeGb18030(QStringLiteral("股票%1").arg(i, 2, 10, QChar(u'0')));
        std::memcpy(record.data() + 8, name.constData(), size_t(std::min<qsizetype>(8, name.size())));
        const float close = 10.0f + float(i) / 10;
        // Odd rows rise 3% and even rows fall 2%. For example, i = 1 gives 10.1 → 10.403, and i =
        // 0 gives 10.0 → 9.8.
        const float now = close * (i % 2 ? 1.03f : 0.98f);
        for (int at : {16, 20, 24, 28})
            put(record, at, close);
        put(record, 32, now);
        put(record, 36, int32_t(123456 + i));
        put(record, 40, 1.2f);
        put(record, 44, 2.5e8f);
        // These two values sit one cent on either side of the current price.
        put(record, 56, now - 0.01f);
        put(record, 96, now + 0.01f);
        put(record, 137, 350000.0f);
        put(record, 141, 120000.0f);
        put(record, 149, 4.5e6f);
        put(record, 153, 12.5f);
        body.append(record);
    }
    state::HqResultData answer;
    answer.resultData = QByteArray(16, '\0') + body;
    answer.receiveLen = int32_t(answer.resultData.size());
    answer.resultStat = 1;
    return answer;
}

// The main view with the grid of 1600 x 1200 on its first screen, in a
// temporary application folder.
struct GridBench {
    GridBench()
    {
        benchsupport::installWidgetApplication();
        qputenv("XDG_DATA_HOME", folder.path().toLocal8Bit());
        // folder was constructed before the constructor body ran, so the view is created only
        // after XDG_DATA_HOME points into it.
        view = std::make_unique<EUMainView>(QRectF(0, 0, 1600, 1220), &hub);
        view->show();
        QCoreApplication::processEvents();
        view->getHQProcess(QString(), -1, 6004, -1, -1);
        // The cast relies on euGrid() returning an EUGrid after the 6004 request.
        grid = static_cast<EUGrid*>(view->euGrid());
        grid->installEventFilter(&counter);
    }
    // The answer is delivered under the grid's own current request index.
    void fill() { grid->OnReceiveData(4604, grid->currentRequest(), answer); }

    QTemporaryDir folder;
    EComm comm;
    EGetData hub{&comm, nullptr};
    std::unique_ptr<EUMainView> view;
    EUGrid* grid = nullptr;
    benchsupport::PaintCounter counter;
    // The answer is built once for each GridBench and reused by every fill().
    const state::HqResultData answer = pageAnswer();
};

// One paint of a 40-row page; the argument is the number of watch-list entries.
void BM_PaintGridPage(benchmark::State& state)
{
    GridBench bench;
    auto& store = static_cast<StockArray&>(bench.view->stockArray());
    // This adds even codes from 600000 upward. With 200 entries the codes reach 600398, so most of
    // them are not on the page. They are saved before the page is filled.
    for (int i = 0; i < state.range(0); ++i)
        store.addStockCode(QString::number(600000 + 2 * i), 1);
    store.saveData();
    bench.fill();
    // Taking a snapshot of the read count lets the check after the loop prove that painting never
    // read the watch-list file.
    const int readsBefore = store.fileReads();
    for (auto _ : state)
        bench.grid->repaint();
    if (bench.grid->shownRows() != kRows)
        state.SkipWithError("the page does not show 40 rows");
    else if (bench.counter.paints < int64_t(state.iterations()))
        state.SkipWithError("the grid was not repainted each time");
    else if (store.fileReads() != readsBefore)
        state.SkipWithError("painting read the watch-list file");
}
BENCHMARK(BM_PaintGridPage)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond);

// A 40-row page answer taken and painted.
void BM_PageAnswerToPaint(benchmark::State& state)
{
    GridBench bench;
    for (auto _ : state) {
        // The same answer is handed over in every iteration, so each pass rebuilds the page before
        // it is painted.
        bench.fill();
        bench.grid->repaint();
    }
    if (bench.grid->shownRows() != kRows)
        state.SkipWithError("the page does not show 40 rows");
}
BENCHMARK(BM_PageAnswerToPaint)->Unit(benchmark::kMillisecond);

} // namespace
