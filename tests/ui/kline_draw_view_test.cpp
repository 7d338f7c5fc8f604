// The K-line chart's drawing view: its two conversions from the chart's
// ranges, and that it neither draws nor takes the mouse.
#include "Classes/kline/DataFxtDetailComponent.h"
#include "Classes/kline/DataFxtDrawView.h"
#include "Classes/widgets/CrossView.h"
#include "tests/ui/kline_chart_support.h"
#include "tests/ui/minute_chart_support.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

using uitest::KLineFixture;

// KLineFixture supplies chart, hub and host. chartWith replaces chart with one built to a given
// frame and title height.
struct KLineDrawView : KLineFixture, ::testing::Test {
    // A chart with the title height and date height given, as the stock screen would make it.
    DataFxtComponent& chartWith(const QRectF& frame, float titleHeight)
    {
        // owned keeps the new chart alive for the whole test while chart points at it.
        owned = std::make_unique<DataFxtComponent>(frame, &hub, titleHeight, 17, 30, 15, 15);
        chart = owned.get();
        chart->setMyDelegate(&host);
        return *chart;
    }
    DataFxtDrawView& view() const { return *chart->drawView(); }
};

// The fixture's chart is 814 by 617, and the view covers all of it with no data and no view
// context. WA_TransparentForMouseEvents passes every press through to whatever lies below.
TEST_F(KLineDrawView, TheChartMakesItInertOverItsWholeSize)
{
    EXPECT_EQ(view().m_pparent(), chart);
    EXPECT_EQ(view().parentWidget(), chart);
    EXPECT_EQ(view().geometry(), QRect(0, 0, 814, 617));
    EXPECT_FALSE(view().dataFlag());
    EXPECT_EQ(view().getTheViewContext(), nullptr);
    EXPECT_TRUE(view().testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(KLineDrawView, APriceIsMeasuredDownFromThePriceRangesLowestAtThePanesUpperEdge)
{
    // Title height 50 and u 50: laid out from the top the price pane is (0, 100, 764, 300).
    chartWith(QRectF(0, 0, 814, 717), 50).setShowStyle(0);
    // The numbers here come from the chart's own layout, so the checks fail early if that layout
    // changes.
    ASSERT_EQ(chart->m_fPerUnitHeight(), 50.0f);
    ASSERT_EQ(chart->kLineRect(), QRectF(0, 100, 764, 300));
    chart->setM_MinPrice(10);
    chart->setM_PricePerUnit(5);
    chart->setM_MaxPrice(20);
    struct Case {
        float price;
        int section;
        float y;
    };
    // Higher prices lie lower: 30 is 100 points below the upper edge.
    const Case cases[] = {{12, 1, 390}, {10, 1, 400}, {12, 3, 390}, {30, 1, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.price << " in section " << c.section);
        EXPECT_FLOAT_EQ(view().getYPos(c.price, c.section), c.y);
    }
}

TEST_F(KLineDrawView, VolumesAndIndicatorValuesScaleByTheUnitAndTheRange)
{
    chartWith(QRectF(0, 0, 814, 497), 20);  // u 40
    // u is 40 here, so every pane span below is 2u, which is 80.
    ASSERT_EQ(chart->m_fPerUnitHeight(), 40.0f);
    chart->setM_MinZb(-2);
    chart->setM_MaxZb(2);
    chart->setM_MaxVol(1000);
    struct Case {
        const char* what;
        float value;
        int section;
        float y;
    };
    // A volume maps to 2u × value / maximum volume: 500 of 1000 gives 40 and 1000 gives 80, in
    // section 0 as in section −1.
    const Case volumes[] = {{"volume, section 0", 500, 0, 40}, {"volume, section -1", 1000, -1, 80}};
    for (const Case& c : volumes) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(view().getYPos(c.value, c.section), c.y);
    }
    // Section 1 centres zero at u and scales by 2u / (max − min): 1 gives 40 + 80/4 = 60. Section
    // 2 measures from the minimum: −2 gives 0 and 2 gives 80. Every other section gives 0.
    const Case indicators[] = {
        {"zero-centred 1", 1, 1, 60},  {"zero-centred -2", -2, 1, 0}, {"zero-centred 0", 0, 1, 40},
        {"scaled 0", 0, 2, 40},        {"scaled -2", -2, 2, 0},       {"scaled 2", 2, 2, 80},
        {"section 0", 1, 0, 0},        {"section 3", 1, 3, 0},        {"section -1", 1, -1, 0},
    };
    for (const Case& c : indicators) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(view().getZBYPos(c.value, c.section), c.y);
    }
}

TEST_F(KLineDrawView, AZeroRangeOrMaximumOrNoParentGivesZeroNeverInfOrNan)
{
    chartWith(QRectF(0, 0, 814, 497), 20);
    chart->setM_MinPrice(10);
    chart->setM_PricePerUnit(5);
    // A zero maximum volume and an equal minimum and maximum indicator value are each a zero
    // denominator.
    chart->setM_MaxVol(0);
    chart->setM_MinZb(1.5f);
    chart->setM_MaxZb(1.5f);
    EXPECT_EQ(view().getYPos(500, 0), 0.0f);
    for (const int section : {1, 2})
        for (const float value : {0.0f, 1.5f, 3.0f}) {
            SCOPED_TRACE(testing::Message() << value << " in section " << section);
            EXPECT_EQ(view().getZBYPos(value, section), 0.0f);
        }

    chart->setM_MaxVol(1000);
    chart->setM_MaxZb(2);
    // Without a parent there are no ranges to read, and every conversion returns 0.
    view().setM_pparent(nullptr);
    EXPECT_EQ(view().getYPos(12, 1), 0.0f);
    EXPECT_EQ(view().getYPos(500, 0), 0.0f);
    EXPECT_EQ(view().getZBYPos(1, 1), 0.0f);
    EXPECT_EQ(view().getZBYPos(1, 2), 0.0f);
}

TEST_F(KLineDrawView, TheChartLooksTheSameWithAndWithoutIt)
{
    // dailyBars gives 60 bars, so index 58 is the bar before the last. It serves as the previous
    // close for the detail box.
    load(uitest::dailyBars(60, QDate(2023, 1, 2)));
    // With the cross-hair and the detail box up, so the view lies over everything the chart shows.
    chart->fxtCross()->setShowFlag(true);
    chart->placeCrossHairOn(chart->cursor());
    chart->detailView()->showDetail(chart->m_AnalyseData().last(), chart->m_AnalyseData().at(58));
    chart->detailView()->show();
    view().hide();
    const QImage without = chart->grab().toImage();
    view().show();
    // Whether it has data or not, a drawTheView call must leave every pixel of the chart
    // unchanged.
    for (const bool dataFlag : {false, true}) {
        SCOPED_TRACE(dataFlag);
        view().setDataFlag(dataFlag);
        view().drawTheView();
        QCoreApplication::processEvents();
        EXPECT_EQ(chart->grab().toImage(), without);
    }
}

// Only presses are counted, so the release that follows adds nothing to either counter.
TEST_F(KLineDrawView, APressOnItsAreaReachesTheChartAndNotTheView)
{
    uitest::EventCounter onChart({QEvent::MouseButtonPress});
    uitest::EventCounter onView({QEvent::MouseButtonPress});
    chart->installEventFilter(&onChart);
    view().installEventFilter(&onView);
    chart->show();
    ASSERT_NE(chart->windowHandle(), nullptr);
    // The middle of the price pane, where only the view and the cross-hair lie over the chart.
    const QPoint inPricePane(400, 150);
    QTest::mousePress(chart->windowHandle(), Qt::LeftButton, {}, inPricePane);
    QTest::mouseRelease(chart->windowHandle(), Qt::LeftButton, {}, inPricePane);
    // Exactly one press reaches the chart, and none reaches the view lying over the same point.
    EXPECT_EQ(onChart.count, 1);
    EXPECT_EQ(onView.count, 0);
}

} // namespace
