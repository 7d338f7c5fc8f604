// The cross-hair overlay of both kinds, and the minute chart's keys,
// pointer, double clicks and detail box.
#include "Classes/views/DataDetailComponent.h"
#include "Classes/widgets/CrossView.h"
#include "platform/ui/KeyEvent.h"
#include "tests/ui/minute_chart_support.h"
#include "tests/ui/price_colours.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

using uitest::ChartFixture;
using uitest::colourNear;

using uitest::kWhite;

// Compares every pixel for exact equality with kWhite and stops at the first match, so an empty
// image gives false; the tests use it to check that nothing was drawn at all.
bool anyWhite(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == kWhite)
                return true;
    return false;
}

// A cross-hair alone on black.
struct CrossHair : ::testing::Test {
    // The view covers the whole 1000 by 600 black parent. The title height of 40 holds for kind
    // one, and kindTwo replaces it with 20.
    CrossHair()
    {
        cross = new CrossView(QRectF(0, 0, 1000, 600), 36.2f, &parent);
        cross->setTitleHeight(40);
    }
    // Converting to RGB32 gives every grab the same pixel format, so the exact colour checks below
    // compare like with like.
    QImage grab() { return parent.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Three stacked panes 950 wide with the point at (300, 400). The test below expects the middle
    // and bottom segments to stop 20 short of their rects' upper edges (245 instead of 265, 121
    // instead of 141), while the top one spans its whole rect.
    void kindTwo()
    {
        cross->setTypeFlag(CrossView::kKLineChart);
        cross->setTitleHeight(20);
        cross->setTopRect(QRectF(0, 265, 950, 312));
        cross->setMidRect(QRectF(0, 141, 950, 124));
        cross->setBtmRect(QRectF(0, 17, 950, 124));
        cross->setXPos(300);
        cross->setYPos(400);
        cross->setShowFlag(true);
    }

    uitest::ChartParent parent;
    CrossView* cross = nullptr;
};

// With the point at (300, 200), the lines must be exactly white from y 18 to 559 and x 61 to 939,
// and absent at y 10 and 570 and at x 30 and 970, which pins the plot area kind one spans.
TEST_F(CrossHair, KindOneSpansThePlotAreaOfTheMinuteChart)
{
    cross->setTypeFlag(CrossView::kMinuteChart);
    cross->setXPos(300);
    cross->setYPos(200);
    cross->setShowFlag(true);
    cross->refreshShow();
    const QImage image = grab();
    for (int y : {18, 100, 300, 559})
        EXPECT_TRUE(colourNear(image, 300, y, kWhite, 0)) << y;
    for (int x : {61, 200, 600, 939})
        EXPECT_TRUE(colourNear(image, x, 200, kWhite, 0)) << x;
    EXPECT_FALSE(colourNear(image, 300, 10, kWhite));
    EXPECT_FALSE(colourNear(image, 300, 570, kWhite));
    EXPECT_FALSE(colourNear(image, 30, 200, kWhite));
    EXPECT_FALSE(colourNear(image, 970, 200, kWhite));
}

// Nothing calls refreshShow here, because grabbing paints the view. Hidden kinds 1 and 2 and shown
// kinds 3 and 0 must all leave no white pixel.
TEST_F(CrossHair, HiddenOrOfAnotherKindItDrawsNothing)
{
    cross->setXPos(300);
    cross->setYPos(200);
    for (const auto& [shown, kind] : {std::pair{false, 1}, std::pair{false, 2}, std::pair{true, 3}, std::pair{true, 0}}) {
        cross->setShowFlag(shown);
        cross->setTypeFlag(kind);
        EXPECT_FALSE(anyWhite(grab())) << shown << kind;
    }
}

TEST_F(CrossHair, KindTwoCrossesTheThreePanesAndFollowsTheWidth)
{
    kindTwo();
    QImage image = grab();
    // Vertical segments 265–577, 141–245 and 17–121.
    for (int y : {266, 400, 576, 142, 200, 244, 18, 60, 120})
        EXPECT_TRUE(colourNear(image, 300, y, kWhite, 0)) << y;
    for (int y : {250, 260, 126, 135, 10, 585})
        EXPECT_FALSE(colourNear(image, 300, y, kWhite, 0)) << y;
    // For the 1000-wide view, the horizontal line is white at 948 but not at 955, with tolerance
    // 1.
    EXPECT_TRUE(colourNear(image, 948, 400, kWhite, 1));
    EXPECT_FALSE(colourNear(image, 955, 400, kWhite, 1));

    // At width 1200 the line reaches 1148 but not 1155, although the pane rects are still 950
    // wide, so its length follows viewWidth from setFrame and not the rects.
    parent.resize(1200, 600);
    cross->setFrame(QRectF(0, 0, 1200, 600));
    EXPECT_EQ(cross->viewWidth(), 1200);
    image = grab();
    EXPECT_TRUE(colourNear(image, 1148, 400, kWhite, 1));
    EXPECT_FALSE(colourNear(image, 1155, 400, kWhite, 1));
}

TEST_F(CrossHair, ARightClickOnItReachesTheChartsParent)
{
    kindTwo();
    parent.show();
    // The cross must not be the widget found under the point, so the pointer passes through it;
    // the click goes to that child, or to the parent when there is none.
    QWidget* under = parent.childAt(300, 200);
    EXPECT_NE(under, cross);
    uitest::click(under ? under : &parent, QPointF(300, 200), Qt::RightButton);
    EXPECT_EQ(parent.rightClicks, 1);
}

// ---- The minute chart's keys and pointer.

struct ChartInteraction : ChartFixture, ::testing::Test {
    // Every test starts with 240 points, all at price 10, the value the pointer and detail-box
    // checks compare against.
    ChartInteraction() { chart->showMinute(ChartFixture::points(240, 10, 10, 100), zigzag()); }
    static state::SinHqInfo zigzag() { return ChartFixture::stock(10, 10.3f, 9.7f); }
    void key(uint16_t code)
    {
        platform::KeyPress press;
        press.keyCode = code;
        chart->dealKeyBoardEvent(press);
    }
    CrossView& cross() const { return *chart->zstCross(); }
    // The box counts as shown only while it is a child of the chart.
    bool detailShown() const { return chart->detailComponent()->parentWidget() == chart; }
    QPointF at(float x) const { return QPointF(x, 300); }
};

TEST_F(ChartInteraction, ArrowKeysShowTheCrossHairAndWrapAroundThePoints)
{
    QList<state::Minute_Unit> points = ChartFixture::points(240, 10, 10, 100);
    // Prices cycle through seven values 0.03 apart, so neighbouring points have different yPos and
    // a wrong cursor also fails the y check.
    for (int k = 0; k < 240; ++k)
        points[k].now = 10.0f + float(k % 7) * 0.03f;
    chart->showMinute(points, zigzag());

    struct Step {
        bool hideFirst;
        uint16_t key;
        int cursor;
    };
    // From a hidden cross, Right starts at the first point and Left at the last, whatever the
    // cursor was. With the cross shown, Right after 239 wraps to 0 and Left before 0 wraps to 239.
    const Step steps[] = {
        {true, platform::keycode::Right, 0},   {false, platform::keycode::Right, 1},
        {true, platform::keycode::Left, 239},  {false, platform::keycode::Right, 0},
        {false, platform::keycode::Left, 239}, {false, platform::keycode::Left, 238},
    };
    for (const Step& s : steps) {
        if (s.hideFirst)
            cross().setShowFlag(false);
        key(s.key);
        SCOPED_TRACE(s.cursor);
        EXPECT_TRUE(cross().showFlag());
        EXPECT_EQ(chart->cursor(), s.cursor);
        // The line sits at the plot's left edge, 60, plus cursor times pitch; for example, cursor
        // 1 gives 60 + pitch.
        EXPECT_FLOAT_EQ(cross().xPos(), 60 + s.cursor * chart->pitch());
        EXPECT_FLOAT_EQ(cross().yPos(), chart->getYFromValue(points[s.cursor].now, 1));
        ASSERT_TRUE(chart->detailComponent()->minuteInfo().has_value());
        EXPECT_EQ(chart->detailComponent()->minuteInfo()->minute, points[s.cursor].minute);
        EXPECT_FLOAT_EQ(chart->detailComponent()->minuteInfo()->now, points[s.cursor].now);
    }
    EXPECT_EQ(cross().xPos(), 60 + 238 * chart->pitch());

    // Up and Down neither move the cursor nor hide the cross.
    for (uint16_t other : {platform::keycode::Down, platform::keycode::Up}) {
        key(other);
        EXPECT_EQ(chart->cursor(), 238);
        EXPECT_TRUE(cross().showFlag());
    }
}

TEST_F(ChartInteraction, PointerMovesPlaceTheCrossHairOnTheMinuteBelow)
{
    struct Case {
        int held;
        float x;
        float lineX;
        int cursor;
    };
    // The line follows the pointer clamped to 60..940, and the cursor is the point below it. x 500
    // lies 440 past the edge and lands on 120 of 240; x 30 and 990 clamp to the ends; with 31
    // points held, x 940 gives the last held point, 30.
    for (const Case& c : {Case{240, 500, 500, 120}, Case{240, 30, 60, 0}, Case{240, 990, 940, 239},
                          Case{31, 940, 940, 30}}) {
        SCOPED_TRACE(c.x);
        chart->showMinute(ChartFixture::points(c.held, 10, 10, 100), zigzag());
        cross().setShowFlag(true);
        uitest::moveTo(chart, at(c.x));
        EXPECT_EQ(chart->cursor(), c.cursor);
        EXPECT_FLOAT_EQ(cross().xPos(), c.lineX);
        EXPECT_FLOAT_EQ(cross().yPos(), chart->getYFromValue(10, 1));
        EXPECT_EQ(chart->detailComponent()->minuteInfo()->minute, chart->m_MinuteData().at(c.cursor).minute);
    }
    // Point 30 carries minute 600, and point 120, reached at x 500, carries 780.
    EXPECT_EQ(chart->m_MinuteData().at(30).minute, 600);
    chart->showMinute(ChartFixture::points(240, 10, 10, 100), zigzag());
    cross().setShowFlag(true);
    uitest::moveTo(chart, at(500));
    EXPECT_EQ(chart->detailComponent()->minuteInfo()->minute, 780);

    // Hidden, moves do nothing.
    cross().setShowFlag(false);
    // While hidden, a move leaves the cursor and the line where the move to x 500 put them.
    uitest::moveTo(chart, at(700));
    EXPECT_EQ(chart->cursor(), 120);
    EXPECT_FLOAT_EQ(cross().xPos(), 500);
}

TEST_F(ChartInteraction, DoubleClicksToggleTheCrossHairOrAskForTheKLineChart)
{
    // A double click at x 970, right of the plot, asks the main view once for type 6010 with
    // default arguments and leaves the cross hidden.
    uitest::doubleClick(chart, at(970));
    EXPECT_EQ(main.calls(), QStringList{QStringLiteral("getHQProcess \"\" -1 6010 -1 -1")});
    EXPECT_FALSE(cross().showFlag());

    // In the left margin a double click toggles instead: it shows the cross on the first point and
    // adds the box.
    uitest::doubleClick(chart, at(30));
    EXPECT_TRUE(cross().showFlag());
    EXPECT_FLOAT_EQ(cross().xPos(), 60);
    EXPECT_EQ(chart->cursor(), 0);
    EXPECT_TRUE(detailShown());

    // At the right edge, 940, a double click toggles too: off removes the box, on lands on the
    // last point, and no further main-view call follows.
    uitest::doubleClick(chart, at(940));
    EXPECT_FALSE(cross().showFlag());
    EXPECT_FALSE(detailShown());
    uitest::doubleClick(chart, at(940));
    EXPECT_TRUE(cross().showFlag());
    EXPECT_EQ(chart->cursor(), 239);
    EXPECT_EQ(main.calls().size(), 1);

    // A single click does none of it.
    uitest::click(chart, at(300));
    EXPECT_TRUE(cross().showFlag());
    EXPECT_EQ(main.calls().size(), 1);
}

TEST_F(ChartInteraction, WithoutPointsTheKeysAndThePointerDoNothing)
{
    chart->m_MinuteData().clear();
    key(platform::keycode::Right);
    EXPECT_FALSE(cross().showFlag());
    uitest::doubleClick(chart, at(300));
    EXPECT_FALSE(cross().showFlag());
    cross().setShowFlag(true);
    // Even with the cross forced visible, a move finds no point: the cursor stays 0 and no box
    // appears.
    uitest::moveTo(chart, at(300));
    EXPECT_EQ(chart->cursor(), 0);
    EXPECT_FALSE(detailShown());
    EXPECT_FALSE(chart->detailShowFlag());
    chart->showzstDetail(0);
    EXPECT_FALSE(detailShown());
}

TEST_F(ChartInteraction, TheDetailBoxIsAddedOnceFedByEveryMoveAndKeepsItsOwnCopy)
{
    // The second call, with index 6, must reuse the single child box and update it to minute 576.
    chart->showzstDetail(5);
    EXPECT_TRUE(detailShown());
    EXPECT_TRUE(chart->detailShowFlag());
    const int children = int(chart->findChildren<DataDetailComponent*>().size());
    EXPECT_EQ(children, 1);
    chart->showzstDetail(6);
    EXPECT_EQ(chart->findChildren<DataDetailComponent*>().size(), 1);
    EXPECT_EQ(chart->detailComponent()->minuteInfo()->minute, 576);
    // The box fills the 60-wide left margin at the bottom of the 600-high chart, from y 320 to
    // 600.
    EXPECT_EQ(chart->detailComponent()->frame(), QRectF(0, 320, 60, 280));

    // New points leave the box with the values it was given.
    chart->showMinute(ChartFixture::points(3, 11, 11, 5), zigzag());
    EXPECT_FALSE(cross().showFlag());
    EXPECT_TRUE(detailShown());
    EXPECT_EQ(chart->detailComponent()->minuteInfo()->minute, 576);
    EXPECT_FLOAT_EQ(chart->detailComponent()->minuteInfo()->now, 10);
    EXPECT_EQ(chart->detailComponent()->minuteInfo()->nowvol, 100);
    EXPECT_FLOAT_EQ(chart->detailComponent()->closep(), 10);

    // Dismissing removes the box from the chart entirely instead of only hiding it.
    chart->dismissDetailComponent();
    EXPECT_FALSE(detailShown());
    EXPECT_FALSE(chart->detailShowFlag());
    EXPECT_TRUE(chart->findChildren<DataDetailComponent*>().isEmpty());
}

TEST_F(ChartInteraction, APressGivesTheFocusToTheStockScreenAndRightClicksGoOnToIt)
{
    ASSERT_TRUE(uitest::showActive(parent));
    chart->setFocus();
    uitest::click(chart, at(300));
    // A press on the chart passes focus to the parent screen even though the chart held it.
    EXPECT_EQ(QApplication::focusWidget(), &parent);

    uitest::click(chart, at(300), Qt::RightButton);
    EXPECT_EQ(parent.rightClicks, 1);
    // Through a shown cross-hair, and not through the detail box.
    key(platform::keycode::Right);
    // After Right shows the cross, childAt still finds the chart, so the right click reaches the
    // parent a second time.
    QWidget* under = parent.childAt(300, 300);
    EXPECT_EQ(under, chart);
    uitest::click(under, at(300), Qt::RightButton);
    EXPECT_EQ(parent.rightClicks, 2);
    // A right click on the box stops there, and the parent's count stays at 2.
    uitest::click(chart->detailComponent(), QPointF(30, 100), Qt::RightButton);
    EXPECT_EQ(parent.rightClicks, 2);
}

} // namespace
