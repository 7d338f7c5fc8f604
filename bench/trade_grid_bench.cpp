#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/trade/ParseRecv.h"
#include "Classes/tradeui/ETradeUserInfoView.h"
#include "bench/font_measurer_setup.h"
#include "platform/TextWidthCache.h"

#include <QCoreApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 600;
constexpr int kColumns = 25;

// A parsed first page of today's fills: codes, GB 18030 names and numbers.
ParseRecv firstPage()
{
    ParseRecv page;
    page.bsucflag = true;
    for (int c = 0; c < kColumns; ++c) {
        RecvField field;
        field.index = c;
        field.m_dwFieldId = c == 0 ? 140 : c == 1 ? 141 : 200 + c;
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
        for (int c = 2; c < kColumns; ++c)
            row << QString::number(1000.0 + r * 1.25 + c, 'f', 2);
        page.sData.append(row);
    }
    page.nrownum = kRows;
    return page;
}

// One first-page answer from the grid's answer handling to the end of the table's first paint.
void answerToPaint(benchmark::State& state, bool warmCache)
{
    benchsupport::installWidgetApplication();
    EComm comm;
    EGetData hub(&comm, nullptr);
    QWidget window;
    window.resize(797, 243);
    ETradeUserInfoView grid(QRectF(0, 0, 797, 243), &hub, 2, &window);
    grid.setToolbarShowFlag(true);
    grid.setTag(11);
    window.show();
    QCoreApplication::processEvents();
    const ParseRecv page = firstPage();
    ParseRecv warm = page;
    grid.OnReceiveData(11 + ETradeUserInfoView::kFirstPage, warm);
    for (auto _ : state) {
        state.PauseTiming();
        ParseRecv answer = page;
        if (!warmCache)
            platform::TextWidthCache::instance().clear();
        state.ResumeTiming();
        grid.OnReceiveData(11 + ETradeUserInfoView::kFirstPage, answer);
        grid.table().viewport()->repaint();
    }
    if (grid.table().rows().rowCount() != kRows)
        state.SkipWithError("the grid did not show the page");
}

void BM_FirstPageToPaintWarmCache(benchmark::State& state) { answerToPaint(state, true); }
void BM_FirstPageToPaintColdCache(benchmark::State& state) { answerToPaint(state, false); }
BENCHMARK(BM_FirstPageToPaintWarmCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPageToPaintColdCache)->Unit(benchmark::kMillisecond);

} // namespace
