// The K-line chart's keys and pointer: period keys, arrows with the
// cross-hair, scrolling, zooming and paging back, double clicks, moves,
// presses and right clicks.
#include "Classes/kline/DataFxtDetailComponent.h"
#include "Classes/kline/DataFxtDrawView.h"
#include "Classes/views/EUZst.h"
#include "Classes/widgets/CrossView.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/KeyEvent.h"
#include "tests/support/FakeTextMeasurer.h"
#include "tests/ui/kline_chart_support.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

namespace key = platform::keycode;
using uitest::KLineFixture;
using uitest::KLineOnScreenFixture;

using uitest::kFirstDay;

// Builds a key event that sets only the key code; every other field keeps the value a
// default-constructed KeyPress gives it.
platform::KeyPress press(uint16_t code)
{
    platform::KeyPress event;
    event.keyCode = code;
    return event;
}

// 280 bars, window 230..279, cursor on 279, cross-hair hidden.
struct KLineKeys : KLineFixture, ::testing::Test {
    // gtest builds a fresh fixture for each test, so every test starts from this load and no key
    // state carries over from an earlier test.
    KLineKeys() { load(uitest::dailyBars(280, kFirstDay)); }
    // Calls the chart's keyboard handler directly, so Qt's event delivery and keyboard focus play
    // no part in these tests.
    void key(uint16_t code) { chart->dealKeyBoardEvent(press(code)); }
    CrossView& cross() const { return *chart->fxtCross(); }
    // Reads only the detail widget's own hidden flag, not whether it is actually visible on
    // screen.
    bool detailShown() const { return !chart->detailView()->isHidden(); }
    // Checks the cursor and the cross-hair together. x is the centre of the bar's slot, and
    // barLeft takes the index within the window, so bar 279 in window 230.. uses barLeft(49) plus
    // half the bar width. y is the bar's close price mapped through getYPos.
    void expectCrossOn(int32_t bar) const
    {
        EXPECT_EQ(chart->cursor(), bar);
        EXPECT_FLOAT_EQ(cross().xPos(), chart->barLeft(bar - chart->m_LeftNum()) + chart->m_dWidth() / 2);
        EXPECT_EQ(cross().yPos(), chart->getYPos(chart->m_AnalyseData().at(bar).closep, 1));
    }
    // calDataEx runs after the window is set and before the cursor is placed. The key handlers
    // under test then see ranges that fit the new window and not the one load chose.
    void setWindow(int32_t left, int32_t count, int32_t cursor)
    {
        chart->setM_LeftNum(left);
        chart->setM_DrawNum(count);
        chart->calDataEx();
        chart->setCursor(cursor);
    }
};

// Each case runs twice, with older bars pending and without. The period keys must work either way,
// unlike the arrows. After each key the read count must drop to zero, the period combo box must
// follow, and the host must see exactly one period change.
TEST_F(KLineKeys, PeriodKeysStepRoundTheSevenPeriodsAndReload)
{
    struct Case {
        uint16_t code;
        int32_t from, to;
    };
    // '[' steps back and ']' and F8 step forward, wrapping between 0 and 6. The indices -3 and 9
    // lie outside 0..6: '[' from -3 lands on 6 and ']' from 9 lands on 0, so an out-of-range index
    // goes to the far end instead of stepping by one.
    const Case cases[] = {{key::BracketLeft, 0, 6}, {key::BracketLeft, 4, 3},  {key::BracketLeft, -3, 6},
                          {key::BracketRight, 6, 0}, {key::BracketRight, 2, 3}, {key::BracketRight, 9, 0},
                          {key::F8, 6, 0},           {key::F8, 5, 6}};
    for (const Case& c : cases) {
        for (bool pending : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.code << " from " << c.from << (pending ? " pending" : ""));
            chart->setPeriodIndex(c.from);
            // Pretends 280 bars were read, so that the zero expected after the key shows the key
            // reset the count for a reload.
            chart->setM_ReadNum(280);
            chart->setMoreFxtFlag(pending);
            // A snapshot of the host's period-change counter; each key must add exactly one to it.
            const int changes = host.changes;
            key(c.code);
            EXPECT_EQ(chart->periodIndex(), c.to);
            EXPECT_EQ(chart->m_ReadNum(), 0);
            EXPECT_EQ(chart->zqButton()->currentIndex(), c.to);
            EXPECT_EQ(host.changes, changes + 1);
        }
    }
    // No period change in any case asked for older pages.
    EXPECT_EQ(host.pages, 0);
}

TEST_F(KLineKeys, TheFirstArrowShowsTheCrossHairOnTheWindowsLastBarWithTheDetailBox)
{
    // Kept alive for the whole test; the arrow keys below fill text into the detail box and the
    // MA5 label.
    testkit::FakeTextMeasurer measurer;
    for (uint16_t code : {key::Left, key::Right}) {
        SCOPED_TRACE(code);
        // Each pass resets everything the key is meant to set: the cross-hair hidden, the box
        // hidden, the cursor at 240 and MA5 cleared. The cross-hair must then land on 279, not on
        // 240. The first arrow of either direction ignores the stored cursor and goes to the
        // window's last bar.
        cross().setShowFlag(false);
        chart->hideFxtDetail();
        chart->setCursor(240);
        chart->pMA5()->clear();
        key(code);
        EXPECT_TRUE(cross().showFlag());
        expectCrossOn(279);
        EXPECT_TRUE(detailShown());
        EXPECT_EQ(chart->detailView()->parentWidget(), chart);
        EXPECT_EQ(chart->detailView()->analyseInfo()->date, chart->m_AnalyseData().at(279).date);
        EXPECT_FALSE(chart->pMA5()->text().isEmpty());
    }
    // Once the cross-hair is shown, each arrow moves it one bar: 279 to 278 and back again.
    key(key::Left);
    expectCrossOn(278);
    EXPECT_EQ(chart->detailView()->analyseInfo()->date, chart->m_AnalyseData().at(278).date);
    key(key::Right);
    expectCrossOn(279);
    // Moving the cross-hair inside the window neither pages nor changes the period.
    EXPECT_EQ(host.pages, 0);
    EXPECT_EQ(host.changes, 0);
}

TEST_F(KLineKeys, LeftAtTheFirstBarDoesNothing)
{
    // The window starts at bar 0 with the cursor on it, so there is nothing left to scroll to.
    setWindow(0, 50, 0);
    cross().setShowFlag(true);
    // Comparing the redraw count proves that no repaint was made either, not just that the state
    // is unchanged.
    const DataFxtComponent::RunCounts before = chart->runCounts();
    key(key::Left);
    EXPECT_EQ(chart->cursor(), 0);
    EXPECT_EQ(chart->m_LeftNum(), 0);
    EXPECT_EQ(host.pages, 0);
    EXPECT_EQ(chart->runCounts().redraws, before.redraws);
}

TEST_F(KLineKeys, LeftPastTheWindowsStartScrollsAndNearTheOldestBarsAsksForOlderOnes)
{
    struct Case {
        int32_t left;
        bool allData;
        int pages;
    };
    // Thirty or less asks, whether or not the server has more.
    const Case cases[] = {{31, false, 1}, {31, true, 1}, {32, false, 0}, {100, false, 0}};
    // The threshold is checked after the scroll. From 31 the new left is 30 and a page is
    // requested. From 32 it is 31 and none is. Every scroll runs calIt once and redraws once,
    // whether it pages or not.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        // The cursor is on the window's first bar and the cross-hair is shown, so Left must scroll
        // rather than jump to the window's last bar.
        setWindow(c.left, 50, c.left);
        chart->setIsAllData(c.allData);
        cross().setShowFlag(true);
        const DataFxtComponent::RunCounts before = chart->runCounts();
        const int pages = host.pages;
        key(key::Left);
        EXPECT_EQ(chart->m_LeftNum(), c.left - 1);
        EXPECT_EQ(chart->cursor(), c.left - 1);
        EXPECT_EQ(host.pages, pages + c.pages);
        EXPECT_EQ(chart->runCounts().calIt, before.calIt + 1);
        EXPECT_EQ(chart->runCounts().redraws, before.redraws + 1);
    }
}

TEST_F(KLineKeys, WhileOlderBarsArePendingTheArrowsDoNothing)
{
    // Left from 31 scrolls to 30, which is within the paging threshold, so one request is made.
    setWindow(31, 50, 31);
    cross().setShowFlag(true);
    key(key::Left);
    ASSERT_EQ(host.pages, 1);
    // As the host does when it sends the request.
    chart->setMoreFxtFlag(true);
    const DataFxtComponent::RunCounts before = chart->runCounts();
    // All four arrows, including the Up and Down zoom keys, leave the cursor, the window start and
    // the count untouched while the flag is set. They run no calIt and no redraw.
    for (uint16_t code : {key::Left, key::Right, key::Down, key::Up}) {
        key(code);
        EXPECT_EQ(chart->cursor(), 30);
        EXPECT_EQ(chart->m_LeftNum(), 30);
        EXPECT_EQ(chart->m_DrawNum(), 50);
    }
    EXPECT_EQ(host.pages, 1);
    EXPECT_EQ(chart->runCounts().redraws, before.redraws);
    EXPECT_EQ(chart->runCounts().calIt, before.calIt);
    // Clearing the flag lets Left work again: the cursor moves from 30 to 29.
    chart->setMoreFxtFlag(false);
    key(key::Left);
    EXPECT_EQ(chart->cursor(), 29);
}

TEST_F(KLineKeys, ACursorFarLeftOfTheWindowComesBackToItsFirstBar)
{
    for (int32_t cursor : {10, 98}) {
        SCOPED_TRACE(cursor);
        setWindow(100, 50, cursor);
        // The cross-hair is shown so the first-arrow rule, which jumps to the window's last bar,
        // does not apply. A cursor of 10 or 98 is more than one bar left of the window at 100, so
        // it snaps to bar 100 without scrolling.
        cross().setShowFlag(true);
        key(key::Left);
        expectCrossOn(100);
        EXPECT_EQ(chart->m_LeftNum(), 100);
    }
    // One bar left of it: one more bar left, and the window follows.
    setWindow(100, 50, 99);
    // Only a cursor exactly one bar left of the window counts as next to it. 99 scrolls the window
    // to 99 and steps on to 98, while 98 in the loop above snapped back instead.
    key(key::Left);
    EXPECT_EQ(chart->cursor(), 98);
    EXPECT_EQ(chart->m_LeftNum(), 99);
    // Right from far left also comes back to the window's first bar.
    setWindow(100, 50, 10);
    key(key::Right);
    expectCrossOn(100);
}

TEST_F(KLineKeys, RightScrollsPastTheWindowsEndUntilTheLastHeldBar)
{
    // With the cursor on 279 and the window ending there, Right has nowhere to go and makes no
    // redraw.
    cross().setShowFlag(true);
    const DataFxtComponent::RunCounts before = chart->runCounts();
    key(key::Right);
    EXPECT_EQ(chart->cursor(), 279);
    EXPECT_EQ(chart->m_LeftNum(), 230);
    EXPECT_EQ(chart->runCounts().redraws, before.redraws);

    // The cursor sits on the window's last bar, 249, and bar 250 exists, so Right scrolls the
    // window one bar to 201 and runs calIt once.
    setWindow(200, 50, 249);
    key(key::Right);
    EXPECT_EQ(chart->m_LeftNum(), 201);
    expectCrossOn(250);
    EXPECT_EQ(chart->runCounts().calIt, before.calIt + 1);

    // Within a window that ends at the last held bar the cross-hair moves alone.
    setWindow(230, 50, 270);
    key(key::Right);
    expectCrossOn(271);
    EXPECT_EQ(chart->m_LeftNum(), 230);
    // The snapshot is not retaken, so calIt still being one more than before proves that the move
    // inside the window ran none.
    EXPECT_EQ(chart->runCounts().calIt, before.calIt + 1);
}

TEST_F(KLineKeys, WithNoBarHeldTheArrowsDoNothing)
{
    // An empty load leaves the cursor at -1, and no arrow may show the cross-hair or the box.
    load({});
    for (uint16_t code : {key::Left, key::Right}) {
        key(code);
        EXPECT_FALSE(cross().showFlag());
        EXPECT_TRUE(chart->detailView()->isHidden());
        // A second press with the cross-hair shown exercises the moving path on empty data. The
        // flag is then hidden again, so the next key is tested as a first arrow.
        cross().setShowFlag(true);
        key(code);
        cross().setShowFlag(false);
    }
    EXPECT_EQ(host.pages, 0);
    EXPECT_EQ(chart->cursor(), -1);
}

TEST_F(KLineKeys, AnyKeyFirstClampsAWindowPastTheBars)
{
    // Sets the window directly, without calDataEx. Bars 250..299 would run 20 past the 280 held
    // bars.
    chart->setM_LeftNum(250);
    chart->setM_DrawNum(50);
    key(0x00);  // "A": no key of the chart's
    // Any key first trims the count so the window ends at the last bar, 250 + 30 = 280, and keeps
    // its start.
    EXPECT_EQ(chart->m_DrawNum(), 30);
    EXPECT_EQ(chart->m_LeftNum(), 250);
}

TEST_F(KLineKeys, UpZoomsInByTwentyBarsKeepingTheRightEnd)
{
    // Up trims 20 bars from the left and keeps the right end at 280: 230+50 becomes 250+30, then
    // 260+20. Twenty is the floor, so the third press changes nothing. It still runs calDataEx,
    // calIt and a redraw once.
    const std::pair<int32_t, int32_t> steps[] = {{250, 30}, {260, 20}, {260, 20}};
    for (const auto& [left, count] : steps) {
        const DataFxtComponent::RunCounts before = chart->runCounts();
        key(key::Up);
        EXPECT_EQ(chart->m_LeftNum(), left);
        EXPECT_EQ(chart->m_DrawNum(), count);
        EXPECT_EQ(chart->runCounts().calDataEx, before.calDataEx + 1);
        EXPECT_EQ(chart->runCounts().calIt, before.calIt + 1);
        EXPECT_EQ(chart->runCounts().redraws, before.redraws + 1);
    }
    // The pitch follows from the bar count: the drawing width less the inset, divided by 20.
    EXPECT_FLOAT_EQ(chart->dPer(), (chart->drawWidth() - DataFxtComponent::kBarsInset) / 20);
}

TEST(KLineZoom, ZoomingInOnAWideChartKeepsItsCandlesToTheRightEdge)
{
    // The chart of a 1600-point stock screen: its bars reach the widest pitch
    // before twenty of them fill the panes.
    KLineFixture f;
    // A 1390-wide chart is built before the load, so the load lays its 280 bars out at that width.
    DataFxtComponent& chart = f.chartOfWidth(1390);
    f.load(uitest::dailyBars(280, kFirstDay));
    // Five Up presses from a 50-bar window.
    for (int step = 0; step < 5; ++step)
        chart.dealKeyBoardEvent(press(key::Up));
    EXPECT_EQ(chart.m_LeftNum() + chart.m_DrawNum(), 280) << "the window keeps its right end";
    EXPECT_LT(chart.m_DrawNum(), 50) << "it zoomed in";

    // The picture is also written to the screens folder for a look by eye.
    const QImage image = f.grab();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QELMAR_SCREENS_DIR)));
    EXPECT_TRUE(image.save(QStringLiteral(QELMAR_SCREENS_DIR "/kline-zoomed-in-wide.png")));
    // A quarter up the volume pane only the bars' upright edges show ink
    // (its grid line runs at half height).
    const QRect pane = platform::toQtRect(chart.volRect(), chart.height()).toRect();
    const int row = pane.bottom() - pane.height() / 4;
    // Scans the pane's inner columns, skipping the frame at each side, and keeps the rightmost
    // column that is not black.
    int lastBar = -1;
    for (int x = pane.left() + 1; x < pane.right() - 1; ++x)
        if (image.pixelColor(x, row) != QColor(Qt::black))
            lastBar = x;
    // The rightmost ink must lie within one pitch of the pane's right edge. When the pitch is
    // capped, the candles must still reach the right edge rather than stopping short of it.
    EXPECT_GE(lastBar, pane.right() - int(chart.dPer())) << "the last bar stands in the pane's last pitch";
}

TEST_F(KLineKeys, DownZoomsOutByTwentyBarsAndNearTheStartAsksForOlderOnes)
{
    struct Case {
        int32_t left;
        bool allData;
        int32_t newLeft, newCount;
        bool recomputed;
        int pages;
    };
    // Down adds 20 bars on the left and keeps the right end: 230+50 becomes 210+70. When the new
    // start is 40 or less and the server may have more bars, the window still moves, but older
    // bars are requested and no recompute or redraw is made: from 61 to 41 it recomputes, and from
    // 60 to 40 it asks. With all data held it recomputes instead, and a start below 0 is clamped
    // to 0.
    const Case cases[] = {
        {230, false, 210, 70, true, 0}, {61, false, 41, 70, true, 0}, {60, false, 40, 70, false, 1},
        {50, false, 30, 70, false, 1},  {50, true, 30, 70, true, 0},   {20, true, 0, 70, true, 0},
        // A start before the first held bar acts as one near it, from bar 0.
        {10, false, 0, 70, false, 1},   {10, true, 0, 70, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << (c.allData ? " all" : ""));
        // The cursor sits ten bars inside the window, clear of both ends.
        setWindow(c.left, 50, c.left + 10);
        chart->setIsAllData(c.allData);
        const DataFxtComponent::RunCounts before = chart->runCounts();
        const int pages = host.pages;
        key(key::Down);
        EXPECT_EQ(chart->m_LeftNum(), c.newLeft);
        EXPECT_EQ(chart->m_DrawNum(), c.newCount);
        EXPECT_EQ(host.pages, pages + c.pages);
        // A request for older bars takes the place of the recompute, so the expected number of
        // runs is zero whenever a page is requested.
        const int runs = c.recomputed ? 1 : 0;
        EXPECT_EQ(chart->runCounts().calDataEx, before.calDataEx + runs);
        EXPECT_EQ(chart->runCounts().calIt, before.calIt + runs);
        EXPECT_EQ(chart->runCounts().redraws, before.redraws + runs);
        if (c.recomputed) {
            // After a recompute the pitch is taken again from the 70 bars.
            EXPECT_FLOAT_EQ(chart->dPer(), (chart->drawWidth() - DataFxtComponent::kBarsInset) / 70);
        }
    }
}

TEST_F(KLineKeys, WindowStartsBeyondSixteenBitsStayExact)
{
    // With 40000 bars the window starts at 39950, above 32767, the largest signed 16-bit value.
    load(uitest::dailyBars(40000, kFirstDay));
    ASSERT_EQ(chart->m_LeftNum(), 39950);
    // Down and then Up must return to exactly 39950 with 50 bars. The start is far from bar 0, so
    // neither key pages.
    key(key::Down);
    EXPECT_EQ(chart->m_LeftNum(), 39930);
    key(key::Up);
    EXPECT_EQ(chart->m_LeftNum(), 39950);
    EXPECT_EQ(chart->m_DrawNum(), 50);
}

// ---- The pointer.

struct KLineMouse : KLineOnScreenFixture, ::testing::Test {
    // The same 280-bar load as the key tests, so the window is 230..279 again.
    KLineMouse() { load(uitest::dailyBars(280, kFirstDay)); }
    CrossView& cross() const { return *chart->fxtCross(); }
    bool detailShown() const { return !chart->detailView()->isHidden(); }
    // The pixel pitch of one bar slot, used to place the pointer over a given slot.
    float dPer() const { return chart->dPer(); }
    float closeY(int32_t bar) const { return chart->getYPos(chart->m_AnalyseData().at(bar).closep, 1); }
};

TEST_F(KLineMouse, ADoubleClickShowsTheCrossHairOnTheBarAndAnotherHidesIt)
{
    // 3.5 pitches falls in slot 3, which is bar 230 + 3 = 233. The cross-hair's x snaps to that
    // bar's centre, not to the pointer's x.
    uitest::doubleClick(chart, at(3.5f * dPer()));
    EXPECT_TRUE(cross().showFlag());
    EXPECT_EQ(chart->cursor(), 233);
    EXPECT_FLOAT_EQ(cross().xPos(), chart->barLeft(3) + chart->m_dWidth() / 2);
    EXPECT_EQ(cross().yPos(), closeY(233));
    EXPECT_TRUE(detailShown());
    EXPECT_EQ(chart->detailView()->analyseInfo()->date, chart->m_AnalyseData().at(233).date);

    // A second double click, even over another slot, hides the cross-hair and the box. It leaves
    // the cursor at 233 and asks the main screen for nothing.
    uitest::doubleClick(chart, at(20 * dPer()));
    EXPECT_FALSE(cross().showFlag());
    EXPECT_FALSE(detailShown());
    EXPECT_EQ(chart->cursor(), 233);
    EXPECT_TRUE(main.calls().isEmpty());
}

TEST_F(KLineMouse, AMoveWithinTheDoubleClickKeepsTheCrossHairButHidesTheBox)
{
    uitest::doubleClick(chart, at(3.5f * dPer()));
    ASSERT_TRUE(cross().showFlag());
    // Replays a double click by hand so that a move falls between the double-click event and the
    // release.
    uitest::click(chart, at(3.5f * dPer()));
    uitest::mouseEvent(chart, QEvent::MouseButtonDblClick, at(3.5f * dPer()));
    uitest::moveTo(chart, at(4.5f * dPer()));
    uitest::mouseEvent(chart, QEvent::MouseButtonRelease, at(4.5f * dPer()));
    // The move keeps the cross-hair shown, follows the pointer to bar 234 and hides the box. The
    // release then clears the move flag.
    EXPECT_TRUE(cross().showFlag());
    EXPECT_EQ(chart->cursor(), 234);
    EXPECT_FALSE(detailShown());
    EXPECT_FALSE(chart->moveFlag());

    // Hidden, a double click with a move in it shows nothing.
    cross().setShowFlag(false);
    uitest::click(chart, at(3.5f * dPer()));
    uitest::mouseEvent(chart, QEvent::MouseButtonDblClick, at(3.5f * dPer()));
    uitest::moveTo(chart, at(4.5f * dPer()));
    uitest::mouseEvent(chart, QEvent::MouseButtonRelease, at(4.5f * dPer()));
    EXPECT_FALSE(cross().showFlag());
    EXPECT_FALSE(chart->moveFlag());
}

TEST_F(KLineMouse, ADoubleClickInTheAxisStripSwitchesToTheMinuteChart)
{
    // Ten pixels right of the drawing width lies in the axis strip, where a double click hands the
    // main screen a switch to the minute chart.
    uitest::doubleClick(chart, at(chart->drawWidth() + 10));
    EXPECT_EQ(main.calls(), QStringList{QStringLiteral("getHQProcess \"\" -1 6010 -1 -1")});
    EXPECT_FALSE(cross().showFlag());
    // Over an axis value field too, which lets the pointer through.
    const QPointF overField = at(790, 577);
    ASSERT_EQ(chart->childAt(overField.toPoint()), nullptr);
    uitest::doubleClick(chart, overField);
    // The second double click adds exactly one more call.
    EXPECT_EQ(main.calls().size(), 2);
}

TEST_F(KLineMouse, SingleClicksDoNothing)
{
    // Two clicks in a row at each place, over a bar and over the axis strip, must not show the
    // cross-hair, the box or a chart switch.
    for (float x : {3.5f * dPer(), chart->drawWidth() + 10}) {
        uitest::click(chart, at(x));
        uitest::click(chart, at(x));
    }
    EXPECT_FALSE(cross().showFlag());
    EXPECT_FALSE(detailShown());
    EXPECT_TRUE(main.calls().isEmpty());
}

TEST_F(KLineMouse, ButtonFreeMovesDragTheShownCrossHairOverTheBars)
{
    // With the cross-hair hidden, a move sets the move flag but leaves the cursor at 279.
    uitest::moveTo(chart, at(10 * dPer()));
    EXPECT_EQ(chart->cursor(), 279);
    EXPECT_TRUE(chart->moveFlag());

    cross().setShowFlag(true);
    struct Case {
        float x;
        int32_t cursor;
        float xPos;
    };
    const float last = chart->drawWidth() - 1;
    // Once the cross-hair is shown, a button-free move puts it at the pointer's own x, unlike a
    // double click, which snaps to the bar centre. The cursor becomes the slot under the pointer:
    // 10.5 pitches gives bar 240. At or beyond the drawing width, x is clamped to drawWidth - 1
    // and the cursor to 279.
    const Case cases[] = {
        {0, 230, 0},
        {10.5f * dPer(), 240, 10.5f * dPer()},
        {49.2f * dPer(), 279, 49.2f * dPer()},
        {chart->drawWidth() + 20, 279, last},
        {chart->drawWidth(), 279, last},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        uitest::moveTo(chart, at(c.x, 300));
        EXPECT_EQ(chart->cursor(), c.cursor);
        EXPECT_FLOAT_EQ(cross().xPos(), c.xPos);
        EXPECT_EQ(cross().yPos(), closeY(c.cursor));
        // The detail box's bar follows every move.
        EXPECT_EQ(chart->detailView()->analyseInfo()->date, chart->m_AnalyseData().at(c.cursor).date);
    }

    // Moves with the button held are drags: nothing.
    uitest::dragTo(chart, at(5 * dPer()));
    EXPECT_EQ(chart->cursor(), 279);
    EXPECT_FLOAT_EQ(cross().xPos(), last);

    // With older bars pending, nothing.
    chart->setMoreFxtFlag(true);
    uitest::moveTo(chart, at(5 * dPer()));
    EXPECT_EQ(chart->cursor(), 279);
    EXPECT_FLOAT_EQ(cross().xPos(), last);
}

TEST_F(KLineMouse, BeyondTheLastBarOfAShortWindowTheCursorIsTheLastHeldBar)
{
    load(uitest::dailyBars(7, kFirstDay));
    cross().setShowFlag(true);
    // Seven bars at the pitch of ten.
    uitest::moveTo(chart, at(8.5f * dPer()));
    EXPECT_EQ(chart->cursor(), 6);
    EXPECT_FLOAT_EQ(cross().xPos(), 8.5f * dPer());
    EXPECT_EQ(cross().yPos(), closeY(6));

    cross().setShowFlag(false);
    // A double click at the same place puts the cross-hair on bar 6's centre instead.
    uitest::doubleClick(chart, at(8.5f * dPer()));
    EXPECT_TRUE(cross().showFlag());
    EXPECT_EQ(chart->cursor(), 6);
    EXPECT_FLOAT_EQ(cross().xPos(), chart->barLeft(6) + chart->m_dWidth() / 2);
}

TEST_F(KLineMouse, WithoutBarsThePointerChoosesNoBar)
{
    load({});
    // With no bars, a double click shows nothing. A move with the cross-hair forced on keeps the
    // cursor at -1 and leaves the box with no bar.
    uitest::doubleClick(chart, at(100));
    EXPECT_FALSE(cross().showFlag());
    cross().setShowFlag(true);
    uitest::moveTo(chart, at(100));
    EXPECT_EQ(chart->cursor(), -1);
    EXPECT_FALSE(chart->detailView()->analyseInfo().has_value());
}

TEST_F(KLineMouse, APressGivesTheStockScreenTheFocus)
{
    // The stock screen must be shown and active, so that the focus change can be seen.
    ASSERT_TRUE(uitest::showActive(parent));
    chart->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), chart);
    // A press on the chart passes keyboard focus from the chart to its parent, the stock screen.
    uitest::click(chart, at(300));
    EXPECT_EQ(QApplication::focusWidget(), &parent);
}

TEST_F(KLineMouse, FiftyMovesExposesAndCaptionPassesRunNoEngine)
{
    testkit::FakeTextMeasurer measurer;
    parent.show();
    // A first render, so the snapshot below is taken after any engine runs a first paint makes.
    QImage image(chart->size(), QImage::Format_RGB32);
    chart->render(&image);
    cross().setShowFlag(true);
    const DataFxtComponent::RunCounts before = chart->runCounts();
    // The moves go to the centres of slots 0 to 49, so the last one lands on bar 279.
    for (int k = 0; k < 50; ++k)
        uitest::moveTo(chart, at((float(k) + 0.5f) * dPer()));
    for (int k = 0; k < 10; ++k)
        chart->render(&image);
    for (int k = 0; k < 5; ++k)
        chart->drawCaption();
    // None of the moves, renders or caption passes ran calVol or calZB.
    EXPECT_EQ(chart->runCounts().calVol, before.calVol);
    EXPECT_EQ(chart->runCounts().calZB, before.calZB);
    EXPECT_EQ(chart->cursor(), 279);
    const state::Analyse_Unit& bar = chart->m_AnalyseData().at(279);
    // The MA5 caption shows the cursor bar's maFive with three decimals after "MA5: ".
    EXPECT_EQ(chart->pMA5()->text(), QStringLiteral("MA5: ") + QString::asprintf("%.3f", double(bar.maFive)));
    EXPECT_EQ(chart->detailView()->analyseInfo()->date, bar.date);
}

// ---- Right clicks reach the stock screen's menu.

struct KLineOnStockScreen : ::testing::Test {
    KLineOnStockScreen()
    {
        // A 1024 by 748 stock screen inside the window, fed by the hub.
        screen = new EUZst(QRectF(0, 0, 1024, 748), &hub, &window);
        window.resize(1024, 748);
        screen->setSwitchInfo(2);
        // Counts every time the screen's menu is about to show, so each right click can be checked
        // to open it exactly once.
        QObject::connect(screen->menu(), &QMenu::aboutToShow, [this] { ++menus; });
    }
    // A right click at the chart point (bottom-left) on the widget the window finds there.
    void rightClickOn(QWidget* widget, const QPointF& chartPoint)
    {
        // Turns the bottom-left chart point into Qt's top-left coordinates of the chart, then maps
        // it into the target widget. The same screen spot is hit whichever widget receives the
        // click.
        DataFxtComponent* chart = screen->fxt();
        const QPointF inChart = platform::toQtPoint(chartPoint, chart->height());
        uitest::click(widget, widget->mapFrom(chart, inChart), Qt::RightButton);
        // Hides the menu after each click, so the next right click has to open it afresh.
        screen->menu()->hide();
    }

    // Members are built in declaration order: the app folder first, then comm before the hub that
    // takes its address, then the window that holds the screen. They are destroyed in the reverse
    // order.
    testkit::TempAppFolder folder;
    EComm comm;
    EGetData hub{&comm, nullptr};
    QWidget window;
    EUZst* screen = nullptr;
    int menus = 0;
};

TEST_F(KLineOnStockScreen, ARightPressOnTheChartItsCrossHairOrItsDrawingViewOpensTheMenuOnce)
{
    ASSERT_TRUE(uitest::showActive(window));
    DataFxtComponent* chart = screen->fxt();
    const QPointF point(300, 400);
    // No child widget covers the point, so the first right click reaches the chart itself.
    QWidget* under = chart->childAt(platform::toQtPoint(point, chart->height()).toPoint());
    EXPECT_EQ(under, nullptr);
    rightClickOn(chart, point);
    EXPECT_EQ(menus, 1);

    // The cross-hair widget is shown so that it can take a right click of its own.
    chart->fxtCross()->setShowFlag(true);
    rightClickOn(chart->fxtCross(), point);
    EXPECT_EQ(menus, 2);
    rightClickOn(chart->drawView(), point);
    EXPECT_EQ(menus, 3);
    // After the three menus, keyboard focus rests on the stock screen.
    EXPECT_EQ(QApplication::focusWidget(), screen);
}

} // namespace
