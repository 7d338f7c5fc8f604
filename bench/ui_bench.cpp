#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/shell/EUKey.h"
#include "Classes/shell/EUMainView.h"
#include "bench/font_measurer_setup.h"
#include "bench/paint_counter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QString>
#include <benchmark/benchmark.h>

namespace {

// Shanghai codes enough for the search to stop at 100 hits on "6".
void fillCodeLists(EGetData& hub)
{
    CodeLists& lists = hub.codeLists();
    lists.announce(0, 3000);
    for (int i = 0; i < 3000; ++i) {
        const QString code = QStringLiteral("60%1").arg(i, 4, 10, QLatin1Char('0'));
        lists.append(state::StockInfo{1, code, QStringLiteral("名称%1").arg(i), QStringLiteral("MCAB")});
    }
}

// One typed character: from the key handler to the wizard's finished repaint
// with 100 hits.
void BM_TypedCharacterToRepaint(benchmark::State& state)
{
    benchsupport::installWidgetApplication();
    EComm comm;
    EGetData hub(&comm, nullptr);
    fillCodeLists(hub);
    EUMainView view(QRectF(0, 0, 1200, 780), &hub);
    view.show();
    // The window is exposed, and so painted, once the loop has turned.
    QCoreApplication::processEvents();
    view.getHQProcess(QString(), -1, 6004, -1, -1);
    platform::KeyPress six;
    six.keyCode = 0x16;
    six.characters = QStringLiteral("6");
    EUKey* wizard = view.euKey();
    benchsupport::PaintCounter counter;
    wizard->installEventFilter(&counter);
    for (auto _ : state) {
        state.PauseTiming();
        view.dismissKeyboard();
        state.ResumeTiming();
        view.getKeyBoardEvent(six);
        wizard->repaint();
    }
    if (wizard->numberOfRows() != 100)
        state.SkipWithError("the search did not give 100 hits");
    else if (counter.paints < int64_t(state.iterations()))
        state.SkipWithError("the wizard was not repainted each time");
}
BENCHMARK(BM_TypedCharacterToRepaint)->Unit(benchmark::kMicrosecond);

} // namespace
