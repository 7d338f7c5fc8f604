// The K-line chart's model: construction and geometry, the intake of a
// series with its window and pitch, titles, and older bars put in front.
#include "Classes/kline/calc/IndicatorTable.h"
#include "Classes/views/EUFxt.h"
#include "Classes/widgets/CrossView.h"
#include "tests/ui/kline_chart_support.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using uitest::KLineFixture;

// Every test gets a fresh 814 × 617 chart, built by KLineFixture's default constructor before the
// test body runs.
struct KLineChart : KLineFixture, ::testing::Test {};

using uitest::kFirstDay;

void expectRect(const QRectF& actual, const QRectF& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-4);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-4);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-4);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-4);
}

// Period index 4 is "日线" in periodArray, so a new chart starts on daily bars.
TEST_F(KLineChart, ANewChartHoldsTheDefaultsAndTheVocabularies)
{
    EXPECT_EQ(chart->periodIndex(), 4);
    EXPECT_EQ(chart->zbIndex(), 0);
    EXPECT_EQ(chart->fqFlag(), 0);
    EXPECT_EQ(chart->m_PerReadNum(), 280);
    EXPECT_EQ(chart->m_ReadNum(), 0);
    EXPECT_EQ(chart->drawIndex(), 2);
    EXPECT_EQ(chart->drawNumArray(), (QStringList{"5", "15", "50", "60"}));
    EXPECT_FALSE(chart->dataFlag());
    EXPECT_FALSE(chart->moveFlag());
    EXPECT_FALSE(chart->moreFxtFlag());
    EXPECT_FALSE(chart->isAllData());
    EXPECT_EQ(chart->fVolUnit(), 0);
    EXPECT_TRUE(chart->m_AnalyseData().isEmpty());
    EXPECT_FALSE(chart->currInfo().has_value());
    EXPECT_EQ(chart->titleText(), QString());
    EXPECT_EQ(chart->eGetData(), &hub);
    EXPECT_EQ(chart->myDelegate(), &host);

    EXPECT_EQ(chart->periodArray(),
              (QStringList{"5分钟", "15分钟", "30分钟", "60分钟", "日线", "周线", "月线"}));
    ASSERT_EQ(chart->zbArray().size(), 21);
    EXPECT_EQ(chart->zbArray().first(), QStringLiteral("MACD(平滑异同平均)"));
    EXPECT_EQ(chart->zbArray().last(), QStringLiteral("SAR(抛物线指标)"));
    // Each entry of the engine's indicator table must sit in zbArray at its own index, which ties
    // the popup list to the table.
    for (const klinecalc::IndicatorInfo& info : klinecalc::indicatorTable())
        EXPECT_EQ(chart->zbArray().at(info.index), QString::fromUtf8(info.popupText.data(),
                                                                     qsizetype(info.popupText.size())));
}

// The numbers follow from the 814 × 617 frame. The unit height is (617 − 80 − 17) / 10 = 52, and
// the drawing width is 814 − 50 = 764. The K-line pane takes 6 units (312). Volume and indicator
// take 2 units plus 20 each (124). Stacking from the date strip up gives 17, then 141, then 265,
// ending at 577. The detail boxes are 140 × 220 with their tops at 577: the left at x 0 and the
// right at 764 − 140 = 624. perSecWidth is 814 / 3.
TEST_F(KLineChart, ConstructionLaysOutThePanesTheDetailPlacesAndTheCrossHair)
{
    EXPECT_EQ(chart->m_fPerUnitHeight(), 52.0f);
    EXPECT_EQ(chart->drawWidth(), 764.0f);
    expectRect(chart->kLineRect(), QRectF(0, 265, 764, 312));
    expectRect(chart->volRect(), QRectF(0, 141, 764, 124));
    expectRect(chart->zbRect(), QRectF(0, 17, 764, 124));
    expectRect(chart->leftDetailRect(), QRectF(0, 357, 140, 220));
    expectRect(chart->rightDetailRect(), QRectF(624, 357, 140, 220));
    EXPECT_EQ(chart->perSecHeight(), 49.625f);
    EXPECT_NEAR(chart->perSecWidth(), 271.333, 1e-3);

    const CrossView* cross = chart->fxtCross();
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(cross->parentWidget(), chart);
    EXPECT_EQ(cross->size(), QSize(814, 617));
    EXPECT_EQ(cross->perRowHeight(), 49.625f);
    EXPECT_EQ(cross->titleHeight(), 20.0f);
    EXPECT_EQ(cross->typeFlag(), CrossView::kKLineChart);
    expectRect(cross->topRect(), chart->kLineRect());
    expectRect(cross->midRect(), chart->volRect());
    expectRect(cross->btmRect(), chart->zbRect());
    EXPECT_FALSE(cross->showFlag());
}

// The EUFxt windows made before and after the chart take consecutive indices, so building the
// chart in between consumed none of them.
TEST_F(KLineChart, TheChartTakesNoRouterIndexOfItsOwn)
{
    EUFxt before(QRectF(0, 0, 10, 10), &hub);
    KLineFixture between;
    EUFxt after(QRectF(0, 0, 10, 10), &hub);
    EXPECT_EQ(between.chart->windindex(), 0);
    EXPECT_EQ(chart->windindex(), 0);
    EXPECT_EQ(after.windindex(), before.windindex() + 1);
}

// For a 600 × 400 frame the unit is (400 − 80 − 17) / 10 = 30.3. The K-line pane is 6 × 30.3 =
// 181.8, the others 2 × 30.3 + 20 = 80.6, and the width is 600 − 50 = 550. The right detail box
// sits at 550 − 140 = 410. The cross-hair is laid out again too, and each of calDataEx, calIt and
// the redraw runs once.
TEST_F(KLineChart, ANewFrameLaysEverythingOutAgainAndRedrawsOnce)
{
    const DataFxtComponent::RunCounts before = chart->runCounts();
    chart->setFrame(QRectF(0, 0, 600, 400));
    EXPECT_EQ(chart->m_fPerUnitHeight(), (400.0f - 80.0f - 17.0f) / 10.0f);
    EXPECT_NEAR(chart->m_fPerUnitHeight(), 30.3, 1e-5);
    expectRect(chart->kLineRect(), QRectF(0, 178.2, 550, 181.8));
    expectRect(chart->volRect(), QRectF(0, 97.6, 550, 80.6));
    expectRect(chart->zbRect(), QRectF(0, 17, 550, 80.6));
    EXPECT_NEAR(chart->volRect().y() + chart->volRect().height(), chart->kLineRect().y(), 1e-4);
    expectRect(chart->leftDetailRect(), QRectF(0, 140, 140, 220));
    expectRect(chart->rightDetailRect(), QRectF(410, 140, 140, 220));

    const CrossView* cross = chart->fxtCross();
    EXPECT_EQ(cross->size(), QSize(600, 400));
    EXPECT_EQ(cross->perRowHeight(), chart->perSecHeight());
    expectRect(cross->topRect(), chart->kLineRect());
    expectRect(cross->midRect(), chart->volRect());
    expectRect(cross->btmRect(), chart->zbRect());
    EXPECT_EQ(chart->runCounts().calDataEx, before.calDataEx + 1);
    EXPECT_EQ(chart->runCounts().calIt, before.calIt + 1);
    EXPECT_EQ(chart->runCounts().redraws, before.redraws + 1);
}

TEST_F(KLineChart, AShowStyleLaysThePanesOutFromTheTop)
{
    struct Case {
        int16_t style;
        QRectF kLine, vol, zb, info;
    };
    // The layout from construction differs from style 0's, so the style call is shown to rebuild
    // the panes rather than keep them.
    const QRectF untouched = chart->kLineRect();
    // The panes now run downward from y 40: K-line at 40, volume at 40 + 312 = 352, indicator at
    // 352 + 124 = 476. Style 1 moves everything right by 50 and narrows the panes to 762, while
    // style 7 lays out like style 0.
    const Case cases[] = {
        {1, {50, 40, 762, 312}, {50, 352, 762, 124}, {50, 476, 762, 124}, {50, 1, 754, 22}},
        {0, {0, 40, 764, 312}, {0, 352, 764, 124}, {0, 476, 764, 124}, {0, 1, 754, 20}},
        {7, {0, 40, 764, 312}, {0, 352, 764, 124}, {0, 476, 764, 124}, {0, 1, 754, 20}},
    };
    EXPECT_NE(untouched, cases[1].kLine);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        chart->setShowStyle(c.style);
        EXPECT_EQ(chart->m_nShowStyle(), c.style);
        expectRect(chart->kLineRect(), c.kLine);
        expectRect(chart->volRect(), c.vol);
        expectRect(chart->zbRect(), c.zb);
        expectRect(chart->InfoRect(), c.info);
        expectRect(chart->fxtCross()->topRect(), c.kLine);
        expectRect(chart->fxtCross()->midRect(), c.vol);
        expectRect(chart->fxtCross()->btmRect(), c.zb);
    }
}

// The pitch is (drawWidth − 2) shared among the drawn bars. Bar width is 0.55 of the pitch and the
// gap is 0.45. For example, 500 wide with 280 bars shows the newest 50 (left 230), pitch 498 / 50
// = 9.96, width 5.478. With 7 or 0 bars the pitch is still 498 / 10 = 49.8. At 740 wide with 5
// bars it stops at 54. At 750 wide with 500 bars the pitch 1.496 would give a gap under 1, so the
// gap is 1 and the bar keeps the remaining 0.496.
TEST_F(KLineChart, ALoadShowsTheNewestBarsAtThePitchOfTheWindow)
{
    struct Case {
        float drawWidth;
        int bars;
        int left, drawn, cursor;  // left -1: all the bars shown, the load's window not checked
        float dPer, width, distance;
    };
    // The pitch shares the width less the first bar's 2-point inset.
    const Case cases[] = {
        {500, 280, 230, 50, 279, 9.96f, 5.478f, 4.482f},
        {500, 30, 0, 30, 29, 16.6f, 9.13f, 7.47f},
        {500, 7, 0, 7, 6, 49.8f, 27.39f, 22.41f},
        {500, 0, 0, 0, -1, 49.8f, 27.39f, 22.41f},
        {740, 50, -1, 0, 0, 14.76f, 8.118f, 6.642f},
        {740, 5, -1, 0, 0, 54, 29.7f, 24.3f},
        {750, 500, -1, 0, 0, 1.496f, 0.496f, 1},
        {740, 370, -1, 0, 0, 738.0f / 370, 0.55f * 738.0f / 370, 0.45f * 738.0f / 370},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drawWidth << " wide, " << c.bars << " bars");
        DataFxtComponent& fxt = chartOfWidth(c.drawWidth + 50);
        load(uitest::dailyBars(c.bars, kFirstDay));
        EXPECT_EQ(fxt.m_ReadNum(), c.bars);
        EXPECT_TRUE(fxt.dataFlag());
        if (c.left >= 0) {
            EXPECT_EQ(fxt.m_LeftNum(), c.left);
            EXPECT_EQ(fxt.m_DrawNum(), c.drawn);
            EXPECT_EQ(fxt.cursor(), c.cursor);
        } else {
            // These cases check the pitch for a window covering every bar, so they widen the
            // window by hand and let calDataEx recompute the pitch.
            fxt.setM_LeftNum(0);
            fxt.setM_DrawNum(c.bars);
            fxt.calDataEx();
        }
        EXPECT_FLOAT_EQ(fxt.dPer(), c.dPer);
        EXPECT_FLOAT_EQ(fxt.m_dWidth(), c.width);
        EXPECT_FLOAT_EQ(fxt.m_dDistance(), c.distance);
        // Inside the plain range (pitch under 54, bar at least 1 wide), the width must equal the
        // 0.55 product exactly, not just within float tolerance.
        if (fxt.dPer() < 54 && 0.55 * double(fxt.dPer()) >= 1) {
            EXPECT_EQ(fxt.m_dWidth(), float(0.55 * double(fxt.dPer())));
        }
    }
}

// Calling showAnalyse directly, with m_ReadNum still 280, keeps the held 280 bars and ignores the
// 100 new ones. The window, cursor, cross-hair and all-data flag are still reset, and the quote
// and title are taken from the new call.
TEST_F(KLineChart, ALoadWhileBarsAreHeldKeepsThemButRenewsQuoteTitleAndWindow)
{
    load(uitest::dailyBars(280, kFirstDay));
    const QList<state::Analyse_Unit> held = chart->m_AnalyseData();
    chart->setM_LeftNum(10);
    chart->fxtCross()->setShowFlag(true);
    chart->setIsAllData(true);

    chart->showAnalyse(uitest::dailyBars(100, QDate(2010, 1, 4), 20), uitest::quote(QStringLiteral("万科A")));
    EXPECT_EQ(chart->m_ReadNum(), 280);
    ASSERT_EQ(chart->m_AnalyseData().size(), 280);
    EXPECT_EQ(chart->m_AnalyseData().first().date, held.first().date);
    EXPECT_EQ(chart->m_AnalyseData().last().closep, held.last().closep);
    EXPECT_EQ(chart->m_LeftNum(), 230);
    EXPECT_EQ(chart->m_DrawNum(), 50);
    EXPECT_EQ(chart->cursor(), 279);
    EXPECT_FALSE(chart->fxtCross()->showFlag());
    EXPECT_FALSE(chart->isAllData());
    EXPECT_EQ(chart->currInfo()->gpname, QStringLiteral("万科A"));
    EXPECT_EQ(chart->titleText(), QStringLiteral("万科A(日线)"));
}

// The quote's amount and volume become the running totals that later refreshes subtract from.
// calMA, calIt and the redraw each run exactly once per load.
TEST_F(KLineChart, ALoadTakesTheQuoteTotalsThenAveragesThenRangesWithOneRedraw)
{
    const DataFxtComponent::RunCounts before = chart->runCounts();
    load(uitest::dailyBars(280, kFirstDay), uitest::quote(QStringLiteral("浦发银行"), 10.5f, 1.5e6f, 3000));
    EXPECT_EQ(chart->oriAmount(), 1.5e6f);
    EXPECT_EQ(chart->oriVol(), 3000.0f);
    EXPECT_EQ(chart->runCounts().calMA, before.calMA + 1);
    EXPECT_EQ(chart->runCounts().calIt, before.calIt + 1);
    EXPECT_EQ(chart->runCounts().redraws, before.redraws + 1);
    // The averages are in place before the ranges are taken.
    EXPECT_NE(chart->m_AnalyseData().at(279).maTwn, 0.0f);
    EXPECT_GT(chart->m_MaxPrice(), 0.0f);
}

// With m_ReadNum lowered to 250, calDataEx keeps left 230 and shrinks the window to 250 − 230 = 20
// bars. calDataZoom puts the cursor on the window's last bar, 100 + 10 − 1 = 109. A window larger
// than the held bars is cut back to 280.
TEST_F(KLineChart, TheWindowSizingOperationsClampAndPlaceTheCursor)
{
    load(uitest::dailyBars(280, kFirstDay));
    chart->setM_ReadNum(250);
    chart->calDataEx();
    EXPECT_EQ(chart->m_DrawNum(), 20);
    EXPECT_EQ(chart->m_LeftNum(), 230);
    EXPECT_EQ(chart->cursor(), 279);

    chart->setM_ReadNum(280);
    chart->setM_LeftNum(100);
    chart->setM_DrawNum(10);
    chart->calDataZoom();
    EXPECT_EQ(chart->cursor(), 109);
    EXPECT_EQ(chart->dPer(), (chart->drawWidth() - DataFxtComponent::kBarsInset) / 20);
    chart->setM_DrawNum(300);
    chart->calDataZoom();
    EXPECT_EQ(chart->m_DrawNum(), 280);
}

// Period indices 0 to 6 follow periodArray's order. After an empty load with a new quote, the
// title takes the new name and keeps period 5.
TEST_F(KLineChart, TheTitleIsTheNameWithThePeriod)
{
    const char16_t* const titles[] = {u"浦发银行(5分钟)", u"浦发银行(15分钟)", u"浦发银行(30分钟)", u"浦发银行(60分钟)",
                                      u"浦发银行(日线)",  u"浦发银行(周线)",   u"浦发银行(月线)"};
    load(uitest::dailyBars(10, kFirstDay));
    for (int period = 0; period < 7; ++period) {
        chart->setPeriodIndex(period);
        EXPECT_EQ(chart->titleText(), QString::fromUtf16(titles[period])) << period;
    }
    chart->setPeriodIndex(5);
    chart->showAnalyse({}, uitest::quote(QStringLiteral("万科A")));
    EXPECT_EQ(chart->titleText(), QStringLiteral("万科A(周线)"));
}

// Changing the caller's quote and bars after the load must not reach the chart's own copies.
TEST_F(KLineChart, TheCallersQuoteAndBarsAreCopied)
{
    state::SinHqInfo info = uitest::quote(QStringLiteral("浦发银行"), 10.5f, 1000, 10);
    QList<state::Analyse_Unit> bars = uitest::dailyBars(30, kFirstDay);
    load(bars, info);
    info.gpname = QStringLiteral("万科A");
    info.nowP = 99;
    bars[29].closep = 99;
    EXPECT_EQ(chart->currInfo()->gpname, QStringLiteral("浦发银行"));
    EXPECT_EQ(chart->currInfo()->nowP, 10.5f);
    EXPECT_NE(chart->m_AnalyseData().at(29).closep, 99.0f);
}

// A new listing, or a server that sends no bars, with SAR chosen: the chart
// paints its frame and grid and nothing of bars, first shown or after a
// security with bars, whose scales it does not keep.
TEST_F(KLineChart, WithSarChosenASeriesOfNoBarsPaintsAnEmptyChart)
{
    // Index 20 is the last entry of zbArray, which the first test shows to be SAR.
    chart->setZbIndex(20);
    QImage firstShown;
    // The second pass first paints 40 generated bars, and the non-empty SarDot check proves that
    // SAR was drawn. The empty load that follows must then give the very same picture as the first
    // pass, so no price scale is carried over from those bars.
    for (bool afterBars : {false, true}) {
        SCOPED_TRACE(afterBars ? "after 40 bars" : "first shown");
        if (afterBars) {
            load(uitest::generatedBars(40));
            grab();
            ASSERT_FALSE(chart->lastScene().itemsOf(KLineScene::Part::SarDot).empty());
        }
        load({});
        const QImage picture = grab();
        const KLineScene& scene = chart->lastScene();
        EXPECT_FALSE(scene.itemsOf(KLineScene::Part::Frame).empty());
        for (auto part : {KLineScene::Part::Candle, KLineScene::Part::BarLine, KLineScene::Part::SarDot})
            EXPECT_TRUE(scene.itemsOf(part).empty());
        if (afterBars) {
            EXPECT_EQ(picture, firstShown);
        }
        // The assignment comes after the comparison, so the second pass compares against the first
        // pass's picture.
        firstShown = picture;
        // QELMAR_SCREENS_DIR is a macro that names the output folder. The pictures are saved so
        // they can be inspected, and the test's result does not depend on them beyond the save
        // succeeding.
        const QString folder = QStringLiteral(QELMAR_SCREENS_DIR);
        ASSERT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(picture.save(folder + (afterBars ? QStringLiteral("/kline-sar-no-bars-after-bars.png")
                                                     : QStringLiteral("/kline-sar-no-bars.png"))));
    }
}

// ---- Older bars.

struct OlderBars : KLineChart {
    // The setup holds 280 bars, moves the window to the oldest 50 (left 0) and puts the cursor on
    // bar 10 with the cross-hair shown, so a page put in front has visible bars to shift.
    OlderBars()
    {
        load(uitest::dailyBars(280, QDate(2022, 1, 3)));
        chart->setM_LeftNum(0);
        chart->calDataEx();
        chart->setCursor(10);
        chart->fxtCross()->setShowFlag(true);
    }
};

TEST_F(OlderBars, APageGoesInFrontAndTheWindowAndCursorKeepTheirBars)
{
    const QList<state::Analyse_Unit> held = chart->m_AnalyseData();
    const QList<state::Analyse_Unit> older = uitest::dailyBars(280, QDate(2020, 12, 1), 8);
    // The centre of bar 10 is taken before the update. After the 280 older bars are prepended, the
    // same bar sits at index 290 in the same place on screen.
    const float crossX = chart->barLeft(10) + chart->m_dWidth() / 2;
    const DataFxtComponent::RunCounts before = chart->runCounts();
    chart->setMoreFxtFlag(true);
    chart->setDataFlag(false);

    // With 280 older bars in front, every held index shifts by 280. left becomes 0 + 280, the
    // cursor 10 + 280 = 290, the window stays 50 wide, and the pending flag is cleared while
    // dataFlag is set again.
    chart->updateKLine(older);
    ASSERT_EQ(chart->m_AnalyseData().size(), 560);
    EXPECT_EQ(chart->m_ReadNum(), 560);
    EXPECT_EQ(chart->m_AnalyseData().first().date, older.first().date);
    EXPECT_EQ(chart->m_AnalyseData().at(279).date, older.last().date);
    EXPECT_EQ(chart->m_AnalyseData().at(280).date, held.first().date);
    EXPECT_EQ(chart->m_AnalyseData().last().date, held.last().date);
    EXPECT_EQ(chart->m_LeftNum(), 280);
    EXPECT_EQ(chart->m_DrawNum(), 50);
    EXPECT_EQ(chart->cursor(), 290);
    EXPECT_FLOAT_EQ(chart->fxtCross()->xPos(), crossX);
    EXPECT_EQ(chart->fxtCross()->yPos(), chart->getYPos(chart->m_AnalyseData().at(290).closep, 1));
    EXPECT_FALSE(chart->moreFxtFlag());
    EXPECT_TRUE(chart->dataFlag());

    const DataFxtComponent::RunCounts& after = chart->runCounts();
    EXPECT_EQ(after.calDataEx, before.calDataEx + 1);
    EXPECT_EQ(after.calMA, before.calMA + 1);
    EXPECT_EQ(after.calZB, before.calZB + 1);
    EXPECT_EQ(after.calIt, before.calIt + 1);
    EXPECT_EQ(after.redraws, before.redraws + 1);

    // Bar 280 (the oldest of the first load) now has the history for its average.
    EXPECT_EQ(held.first().maFive, 1e-05f);
    float sum = 0;
    // These are the five closes ending at bar 280: four from the older page and the first held
    // bar.
    for (int k = 276; k <= 280; ++k)
        sum += chart->m_AnalyseData().at(k).closep;
    EXPECT_NEAR(chart->m_AnalyseData().at(280).maFive, sum / 5, 1e-4);
}

TEST_F(OlderBars, WithTheCrossHairHiddenTheCursorMovesAndTheCrossHairStays)
{
    // The −7 is a sentinel. If the update wrote the cross-hair position while the cross-hair is
    // hidden, the value would change.
    chart->fxtCross()->setShowFlag(false);
    chart->fxtCross()->setXPos(-7);
    chart->updateKLine(uitest::dailyBars(280, QDate(2020, 12, 1), 8));
    EXPECT_EQ(chart->cursor(), 290);
    EXPECT_EQ(chart->fxtCross()->xPos(), -7.0f);
}

TEST_F(OlderBars, AnEmptyPageEmptiesTheIndicatorValuesAndClearsThePendingFlag)
{
    // calVol fills the indicator records, so the check at bar 100 shows they start out non-zero.
    chart->calVol();
    ASSERT_EQ(chart->m_ZbData().size(), 280u);
    ASSERT_NE(chart->m_ZbData().at(100).vol_Five, 0.0f);
    const QList<state::Analyse_Unit> held = chart->m_AnalyseData();
    const DataFxtComponent::RunCounts before = chart->runCounts();
    chart->setMoreFxtFlag(true);
    // An indicator index the engine does not know writes nothing into the records.
    chart->setZbIndex(klinecalc::kIndicatorCount);

    // An empty page adds no bars and keeps the window and cursor, yet still clears the pending
    // flag. It also recomputes averages, indicators and ranges once each, which empties vol_Five,
    // because the unknown indicator index refills nothing.
    chart->updateKLine({});
    EXPECT_EQ(chart->m_AnalyseData().size(), 280);
    EXPECT_EQ(chart->m_AnalyseData().first().date, held.first().date);
    EXPECT_EQ(chart->m_LeftNum(), 0);
    EXPECT_EQ(chart->m_DrawNum(), 50);
    EXPECT_EQ(chart->cursor(), 10);
    EXPECT_FALSE(chart->moreFxtFlag());
    ASSERT_EQ(chart->m_ZbData().size(), 280u);
    EXPECT_EQ(chart->m_ZbData().at(100).vol_Five, 0.0f);
    EXPECT_EQ(chart->runCounts().calMA, before.calMA + 1);
    EXPECT_EQ(chart->runCounts().calZB, before.calZB + 1);
    EXPECT_EQ(chart->runCounts().calIt, before.calIt + 1);
}

} // namespace
