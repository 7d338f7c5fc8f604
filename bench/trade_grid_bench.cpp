#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/trade/ParseRecv.h"
#include "Classes/trade/TradeConnection.h"
#include "Classes/tradeui/ETradeUserInfoView.h"
#include "Classes/tradeui/TradeGridTable.h"
#include "bench/font_measurer_setup.h"
#include "platform/TextWidthCache.h"

#include <QCoreApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 600;
constexpr int kColumns = 25;
// The total the first page announces: a hundred pages to step through.
constexpr int kTotal = 100 * kRows;

// A parsed first page of today's fills: codes, GB 18030 names and numbers.
ParseRecv firstPage()
{
    ParseRecv page;
    page.bsucflag = true;
    for (int c = 0; c < kColumns; ++c) {
        RecvField field;
        field.index = c;
        field.m_dwFieldId = c == 0 ? 140 : c == 1 ? 141 : c == kColumns - 1 ? 1289 : 200 + c;
        field.nvisibleindex = c;
        field.m_sFieldName = c == 0 ? QStringLiteral("证券代码") : c == 1 ? QStringLiteral("证券名称")
                                                                         : QStringLiteral("字段%1").arg(c);
        page.sFieldColstr.append(field);
        page.coldict.insert(field.m_dwFieldId, c);
    }
    page.ncolnum = kColumns;
    for (int r = 0; r < kRows; ++r) {
        QStringList row;
        row << QStringLiteral("60%1").arg(r, 4, 10, QLatin1Char('0')) << QStringLiteral("浦发银行𠮷%1").arg(r % 50);
        for (int c = 2; c < kColumns - 1; ++c)
            row << QString::number(1000.0 + r * 1.25 + c, 'f', 2);
        row << QString::number(kTotal);
        page.sData.append(row);
    }
    page.nrownum = kRows;
    return page;
}

// Takes every request and answers none: the next page goes out without a server.
class SilentTrade : public TradeConnection {
public:
    void reconnect() override {}
};

// A grid of kind 11 in its window, over a hub with a client state, showing
// the first page once.
struct ShownGrid {
    ShownGrid()
    {
        hub.InitClientInfo();
        window.resize(797, 243);
        grid.setToolbarShowFlag(true);
        grid.setTag(11);
        window.show();
        QCoreApplication::processEvents();
        showFirstPage();
    }
    void showFirstPage()
    {
        ParseRecv answer = page;
        grid.OnReceiveData(11 + ETradeUserInfoView::kFirstPage, answer);
    }

    // The application comes before every widget.
    bool applicationReady = (benchsupport::installWidgetApplication(), true);
    EComm comm;
    SilentTrade trade;
    EGetData hub{&comm, &trade};
    QWidget window;
    ETradeUserInfoView grid{QRectF(0, 0, 797, 243), &hub, 2, &window};
    const ParseRecv page = firstPage();
};

// One first-page answer from the grid's answer handling to the end of the table's first paint.
void answerToPaint(benchmark::State& state, bool warmCache)
{
    ShownGrid shown;
    for (auto _ : state) {
        state.PauseTiming();
        ParseRecv answer = shown.page;
        if (!warmCache)
            platform::TextWidthCache::instance().clear();
        state.ResumeTiming();
        shown.grid.OnReceiveData(11 + ETradeUserInfoView::kFirstPage, answer);
        shown.grid.table().viewport()->repaint();
    }
    if (shown.grid.table().rows().rowCount() != kRows)
        state.SkipWithError("the grid did not show the page");
}

void BM_FirstPageToPaintWarmCache(benchmark::State& state) { answerToPaint(state, true); }
void BM_FirstPageToPaintColdCache(benchmark::State& state) { answerToPaint(state, false); }
BENCHMARK(BM_FirstPageToPaintWarmCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPageToPaintColdCache)->Unit(benchmark::kMillisecond);

// "下页" sent outside the timing, then its answer to the end of the table's paint.
void BM_NextPageToPaint(benchmark::State& state)
{
    ShownGrid shown;
    for (auto _ : state) {
        state.PauseTiming();
        if (shown.grid.pageIndex() >= shown.grid.nmaxpage() - 1)
            shown.showFirstPage();
        shown.grid.buttonClick(2);
        ParseRecv answer = shown.page;
        state.ResumeTiming();
        shown.grid.OnReceiveData(11 + ETradeUserInfoView::kNextPage, answer);
        shown.grid.table().viewport()->repaint();
    }
    if (shown.grid.npagemode() != ETradeUserInfoView::kNextPage || shown.grid.table().rows().rowCount() != kRows)
        state.SkipWithError("the grid did not turn the page");
}
BENCHMARK(BM_NextPageToPaint)->Unit(benchmark::kMillisecond);

// A cell of a million characters as the grid keeps it, the font changing at
// every character: Latin and Han in turn, or eight scripts in turn.
QString longCell(bool scripts)
{
    const QString turn = scripts ? QStringLiteral("A浦اאकกあЖ") : QStringLiteral("A浦");
    return turn.repeated(1000000 / turn.size());
}

// One repaint of the grid with that cell in view: the goal is a frame, 16 ms.
void BM_RepaintLongCell(benchmark::State& state, bool scripts)
{
    benchsupport::installWidgetApplication();
    QWidget window;
    window.resize(797, 243);
    TradeGridTable table(&window);
    table.resize(797, 243);
    table.reload({{QStringLiteral("证券代码"), 60}, {QStringLiteral("证券名称"), 100000}},
                 QList<DisplayItems>{{QStringLiteral("600000"), longCell(scripts), TextColour::White}});
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : state)
        table.viewport()->repaint();
}
BENCHMARK_CAPTURE(BM_RepaintLongCell, latin_and_han, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RepaintLongCell, eight_scripts, true)->Unit(benchmark::kMillisecond);

} // namespace
