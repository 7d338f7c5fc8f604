#include "Classes/views/CellTextLayouts.h"
#include "bench/font_measurer_setup.h"
#include "platform/ui/FittedText.h"
#include "platform/ui/Fonts.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

constexpr int kCells = 40;
constexpr qreal kCellWidth = 70;
constexpr qreal kRowPitch = 23;

// One paint of an order book's volumes: 40 cells 70 pixels wide at the book's
// font, right-aligned, into an image as the window's. The first argument is
// the volumes' digits: ten are wider than their cells (fitted, smaller), six
// fit. With the second 1 every paint shows new volumes, as a busy book's
// change from one paint to the next; with 0 the same ones again.
void BM_DrawBookVolumes(benchmark::State& state)
{
    benchsupport::installFontMeasurer();
    if (!benchsupport::applicationFontsInPlace()) {
        state.SkipWithError("Liberation Sans is not installed");
        return;
    }
    const int digits = int(state.range(0));
    const bool changing = state.range(1) != 0;
    QImage window(int(kCellWidth), int(kCells * kRowPitch), QImage::Format_ARGB32_Premultiplied);
    window.fill(Qt::black);
    QPainter painter(&window);
    painter.setPen(QColor(255, 50, 50));
    const QFont font = platform::arial(14);
    CellTextLayouts layouts;
    qint64 first = 1;
    for (int d = 1; d < digits; ++d)
        first = first * 10 + d % 10;
    qint64 volume = first;
    for (auto _ : state) {
        if (!changing)
            volume = first;
        for (int cell = 0; cell < kCells; ++cell)
            layouts.draw(painter, QRectF(0, cell * kRowPitch, kCellWidth, kRowPitch), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(volume++), font);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCells);
}
BENCHMARK(BM_DrawBookVolumes)->Args({10, 1})->Args({6, 1})->Args({10, 0})->Args({6, 0})->Unit(benchmark::kMicrosecond);

// A figure of as many decimals as the argument fitted to a 60-pixel field:
// its forms far too long for the field are passed over, so the cost follows
// the field. A new figure each time, as the fitting remembers its answers.
void BM_FitLongFigure(benchmark::State& state)
{
    benchsupport::installFontMeasurer();
    QString figure = QStringLiteral("1234.") + QString(qsizetype(state.range(0)), u'7');
    const QFont font = platform::arial(13);
    int changed = 0;
    for (auto _ : state) {
        figure[5 + changed++ % state.range(0)] = u'2';
        const platform::FittedText shown = platform::fitText(figure, font, 60);
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_FitLongFigure)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
