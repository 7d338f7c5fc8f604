// The K-line chart's paint: frame, grid and box of an empty chart, candles,
// volume bars and averages, the cross-hair on its bar, windows that reach past
// the bars, and the engine runs a paint makes or spares.
#include "Classes/kline/KLineScene.h"
#include "Classes/kline/calc/IndicatorTable.h"
#include "Classes/widgets/CrossView.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Geometry.h"
#include "tests/ui/kline_chart_support.h"
#include "tests/ui/minute_chart_support.h"

#include <QDir>
#include <QPainter>
#include <QtTest/QTest>
#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

namespace colours = platform::colours;
using Item = KLineScene::Item;
using Part = KLineScene::Part;
using Shape = KLineScene::Shape;
using uitest::KLineFixture;

struct KLinePanes : KLineFixture, ::testing::Test {
    // The bars loaded, then the window set to `count` bars from `left` with its ranges.
    void showWindow(const QList<state::Analyse_Unit>& bars, int32_t left, int32_t count)
    {
        // Runs calDataEx and then calIt after the window is set, so the next grab paints this
        // window rather than the one load chose.
        load(bars);
        chart->setM_LeftNum(left);
        chart->setM_DrawNum(count);
        chart->calDataEx();
        chart->calIt();
    }
};

using uitest::kFirstDay;

// The chart image is 814 by 617, the size the empty-chart test asserts.
constexpr int kHeight = 617;

// The image row of a bottom-left y.
int rowOf(int y) { return kHeight - y; }

using uitest::near;

// Matches only a segment whose ends come in the given order, each within near's tolerance; the
// same segment with its ends reversed does not match.
bool sameLine(const Item& item, qreal x1, qreal y1, qreal x2, qreal y2)
{
    return item.shape == Shape::Segment && near(item.line.x1(), x1) && near(item.line.y1(), y1) &&
           near(item.line.x2(), x2) && near(item.line.y2(), y2);
}

bool sameRect(const QRectF& a, const QRectF& b)
{
    // Compares position and size field by field, so a rectangle with a negative width does not
    // match its normalized equal.
    return near(a.x(), b.x()) && near(a.y(), b.y()) && near(a.width(), b.width()) && near(a.height(), b.height());
}

// Counts the items of one shape drawn in exactly one colour.
int countOf(const std::vector<Item>& items, Shape shape, const QColor& colour)
{
    return int(std::count_if(items.begin(), items.end(),
                             [&](const Item& item) { return item.shape == shape && item.colour == colour; }));
}

// The bounding box of the items (segments by their ends, the rest by their rectangles).
QRectF boundsOf(const std::vector<Item>& items)
{
    // Starts from a null rectangle and seeds it with the first item's rectangle. An empty list
    // gives a null rectangle.
    QRectF bounds;
    for (const Item& item : items) {
        // A segment's ends span a rectangle that is normalized, so a segment drawn downwards or
        // leftwards still has a positive size.
        const QRectF r = item.shape == Shape::Segment ? QRectF(item.line.p1(), item.line.p2()).normalized() : item.rect;
        bounds = bounds.isNull() ? r : bounds.united(r);
    }
    return bounds;
}

// A pixel within 1 of (x, y) (bottom-left) showing the colour over black at
// 40 % coverage or more: an anti-aliased line at a fractional place has no
// pixel of its full colour.
bool tintNear(const QImage& image, int x, int y, const QColor& colour)
{
    const int row = rowOf(y);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            // Neighbours that fall outside the image are skipped, so points on the border can be
            // tested.
            if (!image.valid(x + dx, row + dy))
                continue;
            const QColor p = image.pixelColor(x + dx, row + dy);
            // The coverage a is the pixel's brightest channel over the colour's brightest channel.
            // With the frame colour (190, 0, 0), a pixel of (95, 0, 0) gives a = 0.5, and every
            // channel then lies within 4 of the colour scaled by a.
            const int top = std::max({colour.red(), colour.green(), colour.blue()});
            const double a = double(std::max({p.red(), p.green(), p.blue()})) / top;
            if (a >= 0.4 && std::abs(p.red() - colour.red() * a) <= 4 && std::abs(p.green() - colour.green() * a) <= 4 &&
                std::abs(p.blue() - colour.blue() * a) <= 4)
                return true;
        }
    return false;
}

// ---- An empty chart.

TEST_F(KLinePanes, AnEmptyChartShowsItsOutlinesBoxBordersAndNothingElse)
{
    const QImage image = grab();
    ASSERT_EQ(image.size(), QSize(814, 617));
    struct Place {
        const char* what;
        int x, y;
    };
    // Each place is a bottom-left point on a pane edge, a border or the volume unit box. The frame
    // colour must appear near each one.
    const Place places[] = {
        {"price pane bottom", 380, 265}, {"price pane top", 380, 577},    {"price pane right", 764, 420},
        {"price pane left", 0, 420},     {"volume pane bottom", 380, 141}, {"volume pane right", 764, 200},
        {"volume pane left", 0, 200},    {"indicator bottom", 380, 17},    {"indicator right", 764, 80},
        {"indicator left", 0, 80},       {"bottom border", 400, 1},        {"bottom border end", 812, 1},
        {"right border", 813, 300},      {"right border top", 813, 615},   {"unit box bottom", 787, 141},
        {"unit box top", 787, 161},      {"unit box left", 765, 151},      {"unit box right", 810, 151},
    };
    for (const Place& place : places)
        EXPECT_TRUE(uitest::colourNear(image, place.x, place.y, colours::ChartFrame)) << place.what;

    // The border at y 141 shows whole: nothing covers it.
    for (int x = 0; x <= 763; ++x)
        ASSERT_TRUE(uitest::colourNear(image, x, 141, colours::ChartFrame)) << x;

    // Nothing of the data's colours anywhere.
    const QList<QColor> data = {colours::Up, colours::FallingBar, colours::Flat, colours::Yellow, colours::Purple};
    // Every pixel is checked against each of the data colours exactly; an empty chart may show
    // none of them.
    for (int row = 0; row < image.height(); ++row)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_FALSE(data.contains(image.pixelColor(x, row))) << x << "," << row;
}

TEST_F(KLinePanes, TheGridIsDottedTwoOnTwoOffFromTheLeftEdge)
{
    const QImage image = grab();
    const auto red = [&](int x, int row) { return image.pixelColor(x, row) == colours::ChartFrame; };
    // The image row nearest y that holds the most of the grid colour.
    const auto gridRow = [&](int y) {
        int best = rowOf(y);
        int bestCount = -1;
        for (int row = rowOf(y) - 1; row <= rowOf(y) + 1; ++row) {
            int count = 0;
            for (int x = 4; x < 760; ++x)
                count += red(x, row);
            if (count > bestCount) {
                bestCount = count;
                best = row;
            }
        }
        return best;
    };
    // Lines that are not also a pane's solid edge.
    for (int y : {317, 369, 421, 473, 525, 193, 245, 69, 121}) {
        SCOPED_TRACE(y);
        const int row = gridRow(y);
        bool matched = false;
        // The pattern is two red and two off. At phase 0, x 4 and 5 are red and x 6 and 7 are off.
        // The test accepts a start at phase 3, 0 or 1. The +4 keeps the left operand of % from
        // going negative.
        for (int phase : {3, 0, 1}) {
            bool all = true;
            for (int x = 4; x < 760 && all; ++x)
                all = red(x, row) == ((x - phase + 4) % 4 < 2);
            matched = matched || all;
        }
        EXPECT_TRUE(matched);
    }
    // The grid lines on the pane edges are in the scene, dashed, one per line.
    std::vector<qreal> ys;
    for (const Item& item : chart->lastScene().itemsOf(Part::Grid)) {
        EXPECT_TRUE(item.dashed);
        EXPECT_FALSE(item.antialiased);
        EXPECT_EQ(item.colour, colours::ChartFrame);
        EXPECT_TRUE(near(item.line.x1(), 0) && near(item.line.x2(), 763));
        ys.push_back(item.line.y1());
    }
    // The scene lists eleven grid lines: the price pane's five, the volume pane's three starting
    // at its edge 141, and the indicator pane's three starting at 17.
    EXPECT_EQ(ys, (std::vector<qreal>{317, 369, 421, 473, 525, 141, 193, 245, 17, 69, 121}));
}

TEST_F(KLinePanes, TheVolumeUnitBoxFollowsTheShowStyle)
{
    grab();
    // In the default style the box sits at the volume pane's right end, 765..810 across and
    // 141..161 up. Style 1 moves it to the top left and makes it 12 high. Style 2 draws none.
    EXPECT_TRUE(sameRect(boundsOf(chart->lastScene().itemsOf(Part::UnitBox)), QRectF(765, 141, 45, 20)));
    chart->setShowStyle(1);
    grab();
    EXPECT_TRUE(sameRect(boundsOf(chart->lastScene().itemsOf(Part::UnitBox)), QRectF(2, 466, 45, 12)));
    chart->setShowStyle(2);
    grab();
    EXPECT_TRUE(chart->lastScene().itemsOf(Part::UnitBox).empty());
    // Frame, box, borders and grid: colour (190, 0, 0) with anti-aliasing off.
    for (const Item& item : chart->lastScene().items()) {
        EXPECT_EQ(item.colour, colours::ChartFrame);
        EXPECT_FALSE(item.antialiased);
    }
}

// ---- Price and volume panes.

// 30 bars rising (10 → 11, high 11.5, low 9.5) but for bar 10 falling, bars 0
// and 20 unchanged at 10.5 (below the previous close) and bar 25 unchanged at
// 11.2 (above it); bar k has volume 1000 (k + 1).
struct ThirtyBars : KLinePanes {
    ThirtyBars()
    {
        // Every bar has a high of 11.5 and a low of 9.5, so the price range and y mapping are the
        // same for all tests built on it.
        QList<state::Analyse_Unit> bars;
        for (int k = 0; k < 30; ++k) {
            float open = 10, close = 11;
            if (k == 10)
                std::swap(open, close);
            if (k == 0 || k == 20)
                open = close = 10.5f;
            if (k == 25)
                open = close = 11.2f;
            bars.append(uitest::bar(20230102 + k, 0, open, 11.5f, 9.5f, close, 0, 1000 * (k + 1)));
        }
        load(bars);
    }
    // The centre of the bar's slot, which is where candles and averages are drawn.
    float x(int i) const { return chart->barLeft(i) + chart->m_dWidth() / 2; }
    float priceY(float price) const { return chart->getYPos(price, 1); }
};

TEST_F(ThirtyBars, CandlesAreHollowRisingFilledFallingAndCrossesWhenUnchanged)
{
    // With only 30 bars held, the load's window covers all of them from bar 0.
    ASSERT_EQ(chart->m_DrawNum(), 30);
    ASSERT_EQ(chart->m_LeftNum(), 0);
    const QImage image = grab();
    const std::vector<Item> candles = chart->lastScene().itemsOf(Part::Candle);
    const float w = chart->m_dWidth();
    // h is half the body width, so a body runs from x - h to x + h.
    const float h = w / 2;
    const float yHigh = priceY(11.5f), yLow = priceY(9.5f), y10 = priceY(10), y11 = priceY(11);
    // Matches only anti-aliased candle items of the given colour.
    const auto has = [&](const QColor& colour, auto match) {
        return std::any_of(candles.begin(), candles.end(),
                           [&](const Item& item) { return item.colour == colour && item.antialiased && match(item); });
    };

    // Rising bar 1: body from the open up to the close, shadows outside it.
    EXPECT_TRUE(has(colours::Up, [&](const Item& item) {
        return item.shape == Shape::Outline && sameRect(item.rect, QRectF(x(1) - h, y10, w, y11 - y10));
    }));
    EXPECT_TRUE(has(colours::Up, [&](const Item& item) { return sameLine(item, x(1), yHigh, x(1), y11); }));
    EXPECT_TRUE(has(colours::Up, [&](const Item& item) { return sameLine(item, x(1), y10, x(1), yLow); }));
    // The middle of a rising body stays black, since it is hollow. Its left edge shows the rising
    // colour.
    EXPECT_EQ(image.pixelColor(int(x(1)), rowOf(int((y10 + y11) / 2))), QColor(0, 0, 0));
    EXPECT_TRUE(tintNear(image, int(x(1) - h), int((y10 + y11) / 2), colours::Up));

    // Falling bar 10: outline, one shadow low to high, the body filled.
    const QRectF fallingBody(x(10) - h, y10, w, y11 - y10);
    EXPECT_TRUE(has(colours::FallingBar,
                    [&](const Item& item) { return item.shape == Shape::Outline && sameRect(item.rect, fallingBody); }));
    EXPECT_TRUE(has(colours::FallingBar, [&](const Item& item) { return sameLine(item, x(10), yLow, x(10), yHigh); }));
    EXPECT_TRUE(has(colours::FallingBar,
                    [&](const Item& item) { return item.shape == Shape::Filled && sameRect(item.rect, fallingBody); }));
    // A falling body is filled, so its middle pixel has the falling colour exactly.
    EXPECT_EQ(image.pixelColor(int(x(10)), rowOf(int((y10 + y11) / 2))), colours::FallingBar);

    // Unchanged bar 20: a white stroke across at the close and the shadow.
    const float y105 = priceY(10.5f);
    EXPECT_TRUE(has(colours::Flat, [&](const Item& item) { return sameLine(item, x(20) - h, y105, x(20) + h, y105); }));
    EXPECT_TRUE(has(colours::Flat, [&](const Item& item) { return sameLine(item, x(20), yLow, x(20), yHigh); }));
    EXPECT_TRUE(tintNear(image, int(x(20) - h / 2), int(y105), colours::Flat));
    EXPECT_TRUE(tintNear(image, int(x(20)), int((yHigh + y105) / 2), colours::Flat));

    // Each bar once: 26 rising, 1 falling, 3 unchanged.
    EXPECT_EQ(countOf(candles, Shape::Outline, colours::Up), 26);
    EXPECT_EQ(countOf(candles, Shape::Outline, colours::FallingBar), 1);
    // The three unchanged bars give two segments each, a stroke across the bar and a shadow, so
    // six in all.
    EXPECT_EQ(countOf(candles, Shape::Segment, colours::Flat), 6);
}

TEST_F(ThirtyBars, VolumeBarsTakeTheirBarsColoursAndUnchangedOnesThePreviousClose)
{
    const QImage image = grab();
    const std::vector<Item> volume = chart->lastScene().itemsOf(Part::VolumeBar);
    const float w = chart->m_dWidth();
    const auto rectOf = [&](int i) {
        // A volume bar rises from the pane bottom at 141, and its height is 104 times its share of
        // the largest volume. Bar 29 holds 30000, so if that is the largest volume its bar is 104
        // high.
        return QRectF(double(chart->barLeft(i)), 141, w, 104.0 * 1000 * (i + 1) / chart->m_MaxVol());
    };
    const auto drawn = [&](int i, Shape shape) -> const QColor* {
        for (const Item& item : volume)
            if (item.shape == shape && sameRect(item.rect, rectOf(i)))
                return &item.colour;
        return nullptr;
    };
    struct Case {
        int bar;
        // Bar 0 has no previous close to compare with, so it gets no bar at all. Bar 20 closes at
        // 10.5, below the previous close of 11, and is drawn filled like a falling bar. Bar 25
        // closes at 11.2, above 11, and is drawn hollow like a rising bar.
        const QColor* outline;  // null: not drawn
        bool filled;
    };
    const Case cases[] = {
        {0, nullptr, false},               // unchanged, no previous bar
        {1, &colours::Up, false},          // rising: hollow
        {10, &colours::FallingBar, true},  // falling: filled
        {20, &colours::FallingBar, true},  // unchanged below the previous close
        {25, &colours::Up, false},         // unchanged above it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bar);
        const QColor* outline = drawn(c.bar, Shape::Outline);
        EXPECT_EQ(outline == nullptr, c.outline == nullptr);
        if (outline && c.outline) {
            EXPECT_EQ(*outline, *c.outline);
        }
        EXPECT_EQ(drawn(c.bar, Shape::Filled) != nullptr, c.filled);
    }
    // Bars 1 to 29 each have an outline, and bars 10 and 20 also have a fill.
    EXPECT_EQ(volume.size(), size_t(29 + 2));  // 29 outlines, 2 filled
    // Hollow rising bar 29 (the tallest) and filled falling bar 10, in pixels.
    const QRectF tall = rectOf(29);
    EXPECT_EQ(image.pixelColor(int(tall.center().x()), rowOf(int(tall.center().y()))), QColor(0, 0, 0));
    // top plus height is the bar's upper edge in bottom-left coordinates, where the rising colour
    // must show.
    EXPECT_TRUE(tintNear(image, int(tall.center().x()), int(tall.top() + tall.height()), colours::Up));
    const QRectF falling = rectOf(10);
    EXPECT_EQ(image.pixelColor(int(falling.center().x()), rowOf(int(falling.center().y()))), colours::FallingBar);

    // Without a volume range every bar is 2u high.
    chart->setM_MaxVol(0);
    grab();
    for (const Item& item : chart->lastScene().itemsOf(Part::VolumeBar))
        EXPECT_TRUE(near(item.rect.height(), 104));
}

TEST_F(ThirtyBars, AveragesStartWhereTheirHistoryIsWhole)
{
    struct Case {
        const QColor* colour;
        int firstBar;
    };
    // Each average starts at its own first bar, 5, 10 or 20, and joins every bar from there to 29.
    // The Yellow one, for example, has 19 segments, and each segment starts where the one before
    // it ended.
    const Case cases[] = {{&colours::Flat, 5}, {&colours::Yellow, 10}, {&colours::Purple, 20}};
    grab();
    const std::vector<Item> averages = chart->lastScene().itemsOf(Part::Average);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstBar);
        std::vector<Item> line;
        std::copy_if(averages.begin(), averages.end(), std::back_inserter(line),
                     [&](const Item& item) { return item.colour == *c.colour; });
        ASSERT_EQ(line.size(), size_t(29 - c.firstBar));
        EXPECT_TRUE(near(line.front().line.x1(), x(c.firstBar)));
        EXPECT_TRUE(near(line.back().line.x2(), x(29)));
        for (size_t k = 1; k < line.size(); ++k)
            EXPECT_EQ(line[k].line.p1(), line[k - 1].line.p2());
    }
    // VOL5 and VOL10 over the whole window, from the records of the run.
    const std::vector<Item> volumeAverages = chart->lastScene().itemsOf(Part::VolumeAverage);
    // Both volume averages run through the whole window: 29 segments each.
    EXPECT_EQ(countOf(volumeAverages, Shape::Segment, colours::Flat), 29);
    EXPECT_EQ(countOf(volumeAverages, Shape::Segment, colours::Yellow), 29);
    const float vol5 = chart->m_ZbData().at(29).vol_Five;
    // The last VOL5 segment ends at the volume height of bar 29's vol_Five record.
    EXPECT_TRUE(near(volumeAverages.at(28).line.y2(), 141 + 104.0 * vol5 / chart->m_MaxVol()));

    // Records that do not cover the window: no volume averages, the bars stay.
    std::vector<klinecalc::zb_Unit> shorter = chart->m_ZbData();
    shorter.pop_back();
    chart->setM_ZbData(shorter);
    KLineScene scene;
    chart->drawVol(scene);
    EXPECT_TRUE(scene.itemsOf(Part::VolumeAverage).empty());
    EXPECT_FALSE(scene.itemsOf(Part::VolumeBar).empty());
}

TEST_F(KLinePanes, TheFirstCandleStandsClearOfThePanesFrame)
{
    // A window of 30 bars starting at bar 20 of 60, so its first candle is at slot 0, next to the
    // pane's left frame.
    showWindow(uitest::dailyBars(60, kFirstDay), 20, 30);
    const QImage image = grab();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QELMAR_SCREENS_DIR)));
    image.copy(0, 0, 120, image.height()).save(QStringLiteral(QELMAR_SCREENS_DIR "/kline-first-candle.png"));
    const QRect pane = platform::toQtRect(chart->kLineRect(), chart->height()).toRect();
    // Every daily bar rises: the first candle is a red outline.
    const auto ink = [&](int x, int y) { return image.pixelColor(x, y).rgb() != QColor(Qt::black).rgb(); };
    // Samples the frame colour at the pane's left edge, four rows below its top.
    const QColor frame = image.pixelColor(pane.left(), pane.top() + 4);
    int outlineRows = 0;
    for (int y = pane.top() + 1; y < pane.bottom(); ++y) {
        if (ink(pane.right() - 3, y) || ink(pane.right() - 4, y))
            continue; // a dotted grid line crosses the whole pane
        // Where the candle's outline runs, in its own column right of the
        // frame line, the frame line is still drawn as everywhere else.
        const QColor outline = image.pixelColor(pane.left() + 2, y);
        // A strong red pixel two columns inside the frame marks a row where the candle's outline
        // runs. In that row the frame column must still show its usual colour.
        if (outline.red() > 150 && outline.green() < 80) {
            ++outlineRows;
            EXPECT_EQ(image.pixelColor(pane.left(), y), frame) << y;
        }
    }
    // More than two such rows must be found, so the test cannot pass without a candle there.
    EXPECT_GT(outlineRows, 2);
}

TEST_F(KLinePanes, AWindowFromBarTwentyOnDrawsEveryAverageFromItsFirstBar)
{
    showWindow(uitest::dailyBars(60, kFirstDay), 20, 30);
    grab();
    const std::vector<Item> averages = chart->lastScene().itemsOf(Part::Average);
    // The 20 bars before the window are enough history for all three averages, so each one starts
    // at slot 0's centre and has 29 segments.
    const float first = chart->barLeft(0) + chart->m_dWidth() / 2;
    for (const QColor* colour : {&colours::Flat, &colours::Yellow, &colours::Purple}) {
        EXPECT_EQ(countOf(averages, Shape::Segment, *colour), 29);
        const auto start = std::find_if(averages.begin(), averages.end(),
                                        [&](const Item& item) { return item.colour == *colour; });
        ASSERT_NE(start, averages.end());
        EXPECT_TRUE(near(start->line.x1(), first));
    }
}

TEST_F(ThirtyBars, APaintPutsTheShownCrossHairOnTheCursorBarOnlyWithinTheWindow)
{
    CrossView* cross = chart->fxtCross();
    cross->setShowFlag(true);
    // Cursor 12 lies inside the window 0..29, so a paint puts the cross-hair on slot 12's centre,
    // at the close of 11.
    chart->setCursor(12);
    grab();
    EXPECT_FLOAT_EQ(cross->xPos(), chart->barLeft(12) + chart->m_dWidth() / 2);
    EXPECT_FLOAT_EQ(cross->yPos(), priceY(11));

    // A cursor left of the window leaves the cross-hair where it was.
    chart->setM_LeftNum(15);
    chart->setM_DrawNum(15);
    chart->calDataEx();
    // The window now starts at 15, so cursor 14 lies outside it.
    chart->setCursor(14);
    const float x = cross->xPos(), y = cross->yPos();
    grab();
    EXPECT_EQ(cross->xPos(), x);
    EXPECT_EQ(cross->yPos(), y);

    // Hidden, it is not moved.
    cross->setShowFlag(false);
    // While hidden, the cross-hair is not moved by a paint, even for a cursor inside the window.
    chart->setCursor(20);
    grab();
    EXPECT_EQ(cross->xPos(), x);
}

TEST_F(KLinePanes, AWindowPastTheBarsDrawsOnlyTheBarsHeld)
{
    load(uitest::dailyBars(280, kFirstDay));
    // Bars 270..319 are set without calDataEx, but only bars up to 279 are held.
    chart->setM_LeftNum(270);
    chart->setM_DrawNum(50);
    const QImage image = grab();
    const KLineScene& scene = chart->lastScene();
    const std::vector<Item> candles = scene.itemsOf(Part::Candle);
    // Only the 10 held bars get candles, all left of slot 10. Averages, volume bars, indicator
    // lines and histogram bars are not drawn at all.
    EXPECT_EQ(countOf(candles, Shape::Outline, colours::Up), 10);  // every daily bar rises
    for (const Item& item : candles)
        EXPECT_LT(item.rect.right(), chart->barLeft(10));
    EXPECT_TRUE(scene.itemsOf(Part::Average).empty());
    EXPECT_TRUE(scene.itemsOf(Part::VolumeBar).empty());
    EXPECT_TRUE(scene.itemsOf(Part::IndicatorLine).empty());
    EXPECT_TRUE(scene.itemsOf(Part::Histogram).empty());
}

TEST_F(KLinePanes, AZoomedOutWindowDrawsEveryBarFromItsNormalizedBody)
{
    // Puts all 2800 bars into one window, so the pitch is less than one pixel.
    showWindow(uitest::dailyBars(2800, kFirstDay), 0, 2800);
    ASSERT_LT(chart->m_dWidth(), 0);  // the pitch rule's dPer - 1
    // Painted by pixel column; the scene item by item holds every bar.
    KLineScene scene;
    chart->drawScene(scene, 0);
    const std::vector<Item> candles = scene.itemsOf(Part::Candle);
    EXPECT_EQ(countOf(candles, Shape::Outline, colours::Up), 2800);
    for (const Item& item : candles)
        if (item.shape == Shape::Outline) {
            // Each body outline's width is the magnitude of the negative bar width, so the
            // rectangle comes normalized.
            ASSERT_NEAR(item.rect.width(), -chart->m_dWidth(), 1e-4);
        }
    std::vector<Item> volume = scene.itemsOf(Part::VolumeBar);
    EXPECT_EQ(volume.size(), size_t(2800));
    // Every one of the 2800 volume bars has a positive width as well.
    EXPECT_TRUE(std::all_of(volume.begin(), volume.end(), [](const Item& item) { return item.rect.width() > 0; }));
}

// The scene painted onto black, in its batches or one item at a time.
QImage painted(const KLineScene& scene, bool itemByItem)
{
    // A black image of the chart's size, so the two ways of painting can be compared pixel for
    // pixel.
    QImage image(814, kHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    if (!itemByItem) {
        scene.paint(painter, kHeight);
        return image;
    }
    for (const Item& item : scene.items()) {
        // Each item goes into a scene of its own with the item's style, through the same add calls
        // the chart uses, and is painted alone.
        KLineScene one;
        one.setStyle(item.part, item.colour, item.antialiased, item.dashed);
        switch (item.shape) {
        case Shape::Segment:
            one.addSegment(item.line.x1(), item.line.y1(), item.line.x2(), item.line.y2());
            break;
        case Shape::Outline:
            one.addOutline(item.rect);
            break;
        case Shape::Filled:
            one.addFilled(item.rect);
            break;
        case Shape::Dot:
            one.addDot(item.rect);
            break;
        }
        one.paint(painter, kHeight);
    }
    return image;
}

TEST_F(KLinePanes, BatchesOfOneStyleGiveThePixelsOfItemByItemStrokes)
{
    load(uitest::generatedBars(280));
    // Runs with three indicator settings, so the indicator pane's items are covered as well.
    for (int zb : {0, 18, 20}) {
        SCOPED_TRACE(zb);
        chart->setZbIndex(zb);
        grab();
        const QImage batched = painted(chart->lastScene(), false);
        const QImage single = painted(chart->lastScene(), true);
        // The chart paints exactly the batched scene under its children.
        QImage own(814, kHeight, QImage::Format_RGB32);
        // Rendering with only the window background, without children, must give exactly the
        // batched scene.
        chart->render(&own, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        EXPECT_EQ(own, batched);
        // Same-colour strokes blend alike in any order, up to rounding.
        int worst = 0;
        for (int row = 0; row < kHeight; ++row)
            for (int x = 0; x < 814; ++x) {
                const QColor a = batched.pixelColor(x, row), b = single.pixelColor(x, row);
                worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                  std::abs(a.blue() - b.blue())});
            }
        // No channel of any pixel may differ by more than 2 between the batched painting and the
        // item-by-item one.
        EXPECT_LE(worst, 2);
    }
}

// Zoomed out, a body or volume bar is filled in one piece; it must reach
// every pixel its stroked rectangle (square corners) reaches, and no other.
TEST_F(KLinePanes, AnOutlineUnderAPixelWideCoversWhatItsStrokedRectangleCovers)
{
    // Three rectangles under a pixel: one 0.73 wide, one 0.6 high, and one 0.2 by 0.3.
    for (const QRectF& rect : {QRectF(100.3, 50, 0.73, 40), QRectF(200, 60.2, 30, 0.6), QRectF(300.6, 80.4, 0.2, 0.3)}) {
        SCOPED_TRACE(rect.x());
        KLineScene outline;
        outline.setStyle(Part::VolumeBar, colours::Up, true);
        outline.addOutline(rect);
        const QImage one = painted(outline, false);

        QImage stroked(814, kHeight, QImage::Format_RGB32);
        stroked.fill(Qt::black);
        QPainter painter(&stroked);
        painter.setRenderHint(QPainter::Antialiasing);
        // The reference: four anti-aliased 1-wide lines with square caps, drawn along the
        // rectangle's sides in Qt coordinates.
        painter.setPen(QPen(colours::Up, 1, Qt::SolidLine, Qt::SquareCap));
        const QRectF r = platform::toQtRect(rect, kHeight);
        const QLineF sides[] = {{r.topLeft(), r.topRight()}, {r.topRight(), r.bottomRight()},
                                {r.bottomRight(), r.bottomLeft()}, {r.bottomLeft(), r.topLeft()}};
        painter.drawLines(sides, 4);
        painter.end();

        int reached = 0;
        for (int row = 0; row < kHeight; ++row)
            for (int x = 0; x < 814; ++x) {
                const bool byOne = one.pixel(x, row) != QColor(Qt::black).rgb();
                // The set of non-black pixels must be exactly the same for both; their shades are
                // not compared.
                ASSERT_EQ(byOne, stroked.pixel(x, row) != QColor(Qt::black).rgb()) << x << "," << row;
                reached += byOne;
            }
        // At least one pixel must be reached, so an outline that draws nothing cannot pass.
        EXPECT_GT(reached, 0);
    }
}

// ---- Pictures to look at.

TEST_F(KLinePanes, PicturesOfTheMacdAndSarPanesAreWritten)
{
    QDir().mkpath(QStringLiteral(QELMAR_SCREENS_DIR));
    load(uitest::generatedBars(280));
    for (const auto& [zb, name] : {std::pair{0, "kline-panes-macd.png"}, std::pair{20, "kline-panes-sar.png"}}) {
        chart->setZbIndex(zb);
        const QImage image = grab();
        // Each picture must hold the pane's own items: histogram bars for index 0 and SAR dots for
        // index 20.
        EXPECT_FALSE(chart->lastScene().itemsOf(zb == 0 ? Part::Histogram : Part::SarDot).empty());
        EXPECT_TRUE(image.save(QStringLiteral(QELMAR_SCREENS_DIR "/") + QLatin1String(name)));
    }
}

// ---- Engine runs.

struct EngineRuns : KLinePanes {
    EngineRuns() { load(uitest::generatedBars(280)); }
    // calVol and calZB runs since the counts were taken.
    std::pair<int, int> runsSince(const DataFxtComponent::RunCounts& before) const
    {
        // The difference in calVol and calZB runs since the given snapshot.
        return {chart->runCounts().calVol - before.calVol, chart->runCounts().calZB - before.calZB};
    }
};

TEST_F(EngineRuns, TheFirstPaintAndEachChangeOfTheInputsRunTheEngineOnceAndAnUnchangedPaintNot)
{
    const state::Analyse_Unit newest = chart->m_AnalyseData().last();
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // The changes are applied one after another, each on top of the ones before it. The first one
    // changes nothing, because the load has not yet been painted.
    const Change changes[] = {
        {"first paint after the load", [] {}},
        {"indicator", [&] { chart->setZbIndex(3); }},
        {"window", [&] {
             chart->setM_LeftNum(chart->m_LeftNum() - 20);
             chart->calDataEx();
         }},
        {"live refresh", [&] {
             state::SinHqInfo info = uitest::quote(QStringLiteral("浦发银行"), newest.closep + 0.1f);
             chart->refreshAnalyse(info, newest.date, 10, 0);
         }},
        {"price range", [&] { chart->setM_MaxPrice(chart->m_MaxPrice() + 1); }},
        {"older bars", [&] { chart->updateKLine(uitest::dailyBars(20, kFirstDay)); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        DataFxtComponent::RunCounts before = chart->runCounts();
        grab();
        // The first grab after a change runs calVol and calZB once each. A second grab with
        // nothing changed runs neither.
        EXPECT_EQ(runsSince(before), std::pair(1, 1));
        before = chart->runCounts();
        grab();
        EXPECT_EQ(runsSince(before), std::pair(0, 0));
    }
}

TEST_F(EngineRuns, ExposesCaptionPassesAndCrossHairMovesRunNoEngine)
{
    chart->resize(814, 617);
    chart->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chart));
    chart->repaint();
    const DataFxtComponent::RunCounts counts = chart->runCounts();
    for (int k = 0; k < 10; ++k)
        chart->repaint();
    for (int k = 0; k < 5; ++k)
        chart->drawCaption();
    chart->fxtCross()->setShowFlag(true);
    for (int k = 0; k < 50; ++k) {
        // Cycles the cross-hair through the window's slots, k % DrawNum, placing it and setting
        // the cursor on each bar.
        const int32_t bar = chart->m_LeftNum() + k % chart->m_DrawNum();
        chart->placeCrossHairOn(bar);
        chart->setCursor(bar);
        chart->drawCaption();
        chart->repaint();
        ASSERT_FLOAT_EQ(chart->fxtCross()->xPos(), chart->barLeft(k % chart->m_DrawNum()) + chart->m_dWidth() / 2);
    }
    EXPECT_EQ(runsSince(counts), std::pair(0, 0));
    // None of the repaints, caption passes or cross-hair moves ran the engine or counted as a
    // redraw.
    EXPECT_EQ(chart->runCounts().redraws, counts.redraws);
}

TEST_F(KLinePanes, ASecondEngineRunOverTheSameInputsIsBitIdenticalForEveryIndicator)
{
    // The last 280 of 2800 generated bars, so every indicator has a long history before the
    // window.
    showWindow(uitest::generatedBars(2800), 2520, 280);
    const auto bytes = [](const std::vector<klinecalc::zb_Unit>& records) {
        // Copies the records' raw bytes. The empty check keeps memcpy from being called with the
        // data pointer of an empty vector.
        std::vector<char> raw(records.size() * sizeof(klinecalc::zb_Unit));
        if (!records.empty())
            std::memcpy(raw.data(), records.data(), raw.size());
        return raw;
    };
    for (const klinecalc::IndicatorInfo& indicator : klinecalc::indicatorTable()) {
        SCOPED_TRACE(indicator.index);
        chart->setZbIndex(indicator.index);
        chart->calVol();
        chart->calZB();
        const std::vector<char> records = bytes(chart->m_ZbData());
        const std::vector<std::string> directions = chart->positionArray();
        // Comparing the floats' bit patterns also tells apart values that == treats alike, such as
        // 0 and -0.
        const uint32_t maxZb = std::bit_cast<uint32_t>(chart->m_MaxZb());
        const uint32_t minZb = std::bit_cast<uint32_t>(chart->m_MinZb());
        chart->calVol();
        chart->calZB();
        // For every indicator in the table, a second calVol and calZB run must give the same
        // records byte for byte, the same directions and the same range.
        EXPECT_EQ(bytes(chart->m_ZbData()), records);
        EXPECT_EQ(chart->positionArray(), directions);
        EXPECT_EQ(std::bit_cast<uint32_t>(chart->m_MaxZb()), maxZb);
        EXPECT_EQ(std::bit_cast<uint32_t>(chart->m_MinZb()), minZb);
    }
}

} // namespace
