// The indicator pane's scene: MACD lines and bars, the reference levels, the
// RSI rule, BOLL and SAR with their bars and dots, and the records that leave
// the pane empty. Records and ranges are set by hand; drawZb draws what it finds.
#include "Classes/kline/KLineScene.h"
#include "platform/ui/Colours.h"
#include "tests/ui/kline_chart_support.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

namespace colours = platform::colours;
using Item = KLineScene::Item;
using Part = KLineScene::Part;
using Shape = KLineScene::Shape;
using klinecalc::zb_Unit;

// With y counting upward, kPaneY is the pane's bottom line, and the plotting band spans 2u, from
// 17 to 121.
constexpr float kPaneY = 17;  // zbRect (0, 17, 764, 124), u 52
constexpr float kUnit = 52;

using uitest::near;

// n bars: rising (10 → 11) except every third falling and every fifth unchanged at 10.5.
QList<state::Analyse_Unit> mixedBars(int n)
{
    QList<state::Analyse_Unit> bars;
    for (int k = 0; k < n; ++k) {
        // For example, bar 0 rises, bar 1 falls, and bar 4 is flat at 10.5 even though 4 % 3 is
        // also 1 and its prices were swapped first.
        float open = 10, close = 11;
        if (k % 3 == 1)
            std::swap(open, close);
        if (k % 5 == 4)
            open = close = 10.5f;
        bars.append(uitest::bar(20230102, 0, open, 11.5f, 9.5f, close));
    }
    return bars;
}

struct IndicatorPane : uitest::KLineFixture, ::testing::Test {
    // n bars held, all shown, with zeroed records and the range (max, min).
    void show(int n, int zbIndex, float maxZb, float minZb)
    {
        // The records are zeroed and sized to the bar count. Tests fill in the fields they need,
        // and draw copies them in.
        load(mixedBars(n));
        records.assign(size_t(n), zb_Unit{});
        chart->setZbIndex(zbIndex);
        setRange(maxZb, minZb);
    }
    void setRange(float maxZb, float minZb)
    {
        chart->setM_MaxZb(maxZb);
        chart->setM_MinZb(minZb);
    }
    // The pane drawn from the records as they stand.
    std::vector<Item> draw()
    {
        // The records are copied in on each call, so changes to records made after show are drawn.
        chart->setM_ZbData(records);
        KLineScene scene;
        chart->drawZb(scene);
        return scene.items();
    }

    // x is the centre of window bar i: its left edge plus half the bar width.
    float x(int i) const { return chart->barLeft(i) + chart->m_dWidth() / 2; }
    // The plain mapping: the range's bottom on the pane's bottom line, its top 2u above.
    float plainY(float v) const
    {
        const float r = chart->m_MaxZb() - chart->m_MinZb();
        // A flat range puts every value on the top line, 121, rather than dividing by zero.
        return r == 0 ? kPaneY + 2 * kUnit : kPaneY + 2 * kUnit * (v - chart->m_MinZb()) / r;
    }
    // The centred mapping: 0 on the middle line, ±R/2 on the outer ones.
    float centredY(float v) const { return kPaneY + kUnit + 2 * kUnit * v / (chart->m_MaxZb() - chart->m_MinZb()); }

    std::vector<zb_Unit> records;
};

// Items keep their scene order, so indexes into the result follow drawing order.
std::vector<Item> partOf(const std::vector<Item>& items, Part part, const QColor* colour = nullptr)
{
    std::vector<Item> found;
    for (const Item& item : items)
        if (item.part == part && (!colour || item.colour == *colour))
            found.push_back(item);
    return found;
}

// Where the first and the last item of a part stand in the scene; -1 when none.
std::pair<int, int> spanOf(const std::vector<Item>& items, Part part)
{
    int first = -1, last = -1;
    for (int k = 0; k < int(items.size()); ++k)
        if (items[size_t(k)].part == part) {
            first = first < 0 ? k : first;
            last = k;
        }
    return {first, last};
}

bool sameLine(const Item& item, const QLineF& line)
{
    return near(item.line.x1(), line.x1()) && near(item.line.y1(), line.y1()) && near(item.line.x2(), line.x2()) &&
           near(item.line.y2(), line.y2());
}

// A series line: one segment per pair of neighbouring bars from window bar `from`.
void expectLine(const std::vector<Item>& segments, int from, int count, const std::function<QPointF(int)>& point)
{
    // count − from points make count − from − 1 segments. For example, bars 3 to 11 give 8.
    ASSERT_EQ(int(segments.size()), count - from - 1);
    for (int i = from + 1; i < count; ++i) {
        const Item& s = segments[size_t(i - from - 1)];
        EXPECT_TRUE(s.antialiased);
        EXPECT_FALSE(s.dashed);
        EXPECT_TRUE(near(s.line.x1(), point(i - 1).x()) && near(s.line.y1(), point(i - 1).y())) << i;
        EXPECT_TRUE(near(s.line.x2(), point(i).x()) && near(s.line.y2(), point(i).y())) << i;
    }
}

TEST_F(IndicatorPane, MacdDrawsItsTwoCentredLinesThenOneBarPerVisibleBar)
{
    // The range 0.5 to −0.5 is 1 wide, so the centred mapping adds 104 points per unit of value to
    // 69.
    show(10, 0, 0.5f, -0.5f);
    const float macd[] = {0.3f, 0, -0.2f, 0.1f, -0.4f, 0.25f, 0, 0.05f, -0.05f, 0.5f};
    for (int i = 0; i < 10; ++i) {
        records[size_t(i)].macd_DIF = 0.1f * float(i) - 0.4f;
        records[size_t(i)].macd_DEF = 0.05f * float(i) - 0.2f;
        records[size_t(i)].macd_MACD = macd[i];
    }
    const std::vector<Item> items = draw();
    expectLine(partOf(items, Part::IndicatorLine, &colours::Flat), 0, 10,
               [&](int i) { return QPointF(x(i), centredY(records[size_t(i)].macd_DIF)); });
    expectLine(partOf(items, Part::IndicatorLine, &colours::Yellow), 0, 10,
               [&](int i) { return QPointF(x(i), centredY(records[size_t(i)].macd_DEF)); });

    const std::vector<Item> bars = partOf(items, Part::Histogram);
    ASSERT_EQ(bars.size(), size_t(10));
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const Item& bar = bars[size_t(i)];
        // A MACD of exactly 0 takes the falling colour, because only values above 0 are drawn Up.
        EXPECT_EQ(bar.colour, macd[i] > 0 ? colours::Up : colours::FallingBar);
        EXPECT_TRUE(near(bar.line.x1(), x(i)) && near(bar.line.x2(), x(i)));
        EXPECT_TRUE(near(bar.line.y1(), 69));
        EXPECT_TRUE(near(bar.line.y2(), centredY(macd[i])));
        if (macd[i] == 0) {
            // A zero bar is drawn as a line of no length, not left out.
            EXPECT_EQ(bar.line.p1(), bar.line.p2());
        }
    }
    // The bars lie over the lines.
    EXPECT_LT(spanOf(items, Part::IndicatorLine).second, spanOf(items, Part::Histogram).first);

    // One visible bar: no line, its bar.
    chart->setM_LeftNum(3);
    // The only visible bar is window bar 3, with a MACD of 0.1, so it is drawn Up. One point makes
    // no segment.
    chart->setM_DrawNum(1);
    const std::vector<Item> one = draw();
    EXPECT_TRUE(partOf(one, Part::IndicatorLine).empty());
    ASSERT_EQ(partOf(one, Part::Histogram).size(), size_t(1));
    EXPECT_EQ(partOf(one, Part::Histogram)[0].colour, colours::Up);
}

TEST_F(IndicatorPane, ReferenceLevelsAreWhiteDashedAcrossThePaneWhereTheRangeAsksForThem)
{
    struct Case {
        const char* what;
        int zbIndex;
        float maxZb, minZb;
        std::vector<float> levels;
        bool afterLines;
    };
    // A level appears only when the range takes in both sides of it or reaches beyond it. VR from
    // 460 to 401 still draws 400, just below the band. Only the ROC levels come after the
    // indicator lines.
    const Case cases[] = {
        {"ROC, one bound inside", 6, 8, -6, {}, false},
        {"ROC", 6, 8, -8, {-6.5f, 0, 6.5f}, true},
        {"MTM", 7, 111, 89, {100}, false},
        {"MTM, one bound inside", 7, 111, 95, {}, false},
        {"BRAR", 10, 460, 30, {400, 40}, false},
        {"VR", 11, 460, 30, {400, 40}, false},
        {"TRIX", 12, 460, 30, {400, 40}, false},
        {"VR, 400 below the band", 11, 460, 401, {400}, false},
        {"EMV", 13, 1, -1, {0}, false},
        {"DPO", 17, 1, -1, {0}, false},
        {"DPO, all above 0", 17, 1, 0, {}, false},
        {"CCI", 15, 150, -150, {0, 100, -100}, false},
        {"CCI, within 100", 15, 99, -99, {0}, false},
        {"PSY", 16, 80, 20, {75, 25}, false},
        {"PSY, 75 on the bound", 16, 75, 20, {25}, false},
        {"KDJ, no levels", 1, 100, 0, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show(12, c.zbIndex, c.maxZb, c.minZb);
        const std::vector<Item> items = draw();
        const std::vector<Item> levels = partOf(items, Part::Level);
        ASSERT_EQ(levels.size(), c.levels.size());
        for (size_t k = 0; k < levels.size(); ++k) {
            const Item& level = levels[k];
            EXPECT_EQ(level.colour, colours::Flat);
            EXPECT_TRUE(level.dashed);
            EXPECT_TRUE(near(level.line.x1(), 0) && near(level.line.x2(), 764));
            EXPECT_TRUE(near(level.line.y1(), plainY(c.levels[k])) && near(level.line.y2(), plainY(c.levels[k])));
        }
        EXPECT_FALSE(partOf(items, Part::IndicatorLine).empty());
        for (const Item& line : partOf(items, Part::IndicatorLine))
            EXPECT_FALSE(line.dashed);
        if (!levels.empty()) {
            const auto [levelFirst, levelLast] = spanOf(items, Part::Level);
            const auto [lineFirst, lineLast] = spanOf(items, Part::IndicatorLine);
            if (c.afterLines)
                EXPECT_GT(levelFirst, lineLast);
            else
                EXPECT_LT(levelLast, lineFirst);
        }
    }
    // The VR case puts its 400 below the plotting band.
    EXPECT_LT(17 + 2 * 52 * (400.0f - 401) / 59, kPaneY);
}

// Every line has 11 segments from the 12 bars, and lines come in the colour order given in order.
// Line k starts at k + 1 because field k holds k + 1 at bar 0.
TEST_F(IndicatorPane, EveryIndicatorDrawsTheEngineTablesLinesInColourOrder)
{
    const QColor* order[] = {&colours::Flat, &colours::Yellow, &colours::Purple, &colours::FallingBar};
    struct Case {
        int zbIndex;
        int lines;
    };
    // DMI has four lines, CR three, CCI one; RSI and the price-drawing ones are tested on their own.
    for (const Case& c : {Case{9, 4}, Case{8, 3}, Case{15, 1}, Case{4, 2}, Case{19, 2}, Case{1, 3}, Case{3, 3}}) {
        SCOPED_TRACE(c.zbIndex);
        show(12, c.zbIndex, 10, -10);
        for (int i = 0; i < 12; ++i) {
            // The same values go into the generic and the named fields, so the check holds
            // whichever of these fields an indicator reads.
            zb_Unit& r = records[size_t(i)];
            r.zb_1 = r.kdj_K = r.bias_BIAS1 = 1 + float(i) * 0.1f;
            r.zb_2 = r.kdj_D = r.bias_BIAS2 = 2;
            r.zb_3 = r.kdj_J = r.bias_BIAS3 = 3;
            r.zb_4 = 4;
        }
        const std::vector<Item> items = draw();
        const std::vector<Item> lines = partOf(items, Part::IndicatorLine);
        ASSERT_EQ(lines.size(), size_t(11 * c.lines));
        for (int k = 0; k < c.lines; ++k) {
            EXPECT_EQ(lines[size_t(11 * k)].colour, *order[k]);
            const float first = k == 0 ? 1 : float(k + 1);
            EXPECT_TRUE(near(lines[size_t(11 * k)].line.y1(), plainY(first)));
        }
    }
}

TEST_F(IndicatorPane, RsiLinesStartAtTheFirstBarWithAPositiveRsi1AndFallBackOnIt)
{
    show(12, 2, 100, 0);
    for (int i = 0; i < 12; ++i) {
        zb_Unit& r = records[size_t(i)];
        // Bars 0 to 2 have an RSI1 of 0, −1 and 0. From bar 3 on, RSI1 is 40 + i, so the lines
        // start at bar 3.
        r.rsi_RSI1 = i < 3 ? (i == 1 ? -1.0f : 0.0f) : 40 + float(i);
        r.rsi_RSI2 = 30;
        r.rsi_RSI3 = 20;
    }
    // RSI2 and RSI3 values that are not above 0 are drawn at RSI1 instead. RSI2 at bar 7 is drawn
    // at 47, and RSI3 at bar 8 at 48.
    records[7].rsi_RSI2 = 0;  // the yellow point goes onto RSI1
    records[8].rsi_RSI3 = -5;
    const std::vector<Item> items = draw();
    const auto value = [&](int i, float zb_Unit::*field) {
        const float v = records[size_t(i)].*field;
        return v > 0 ? v : records[size_t(i)].rsi_RSI1;
    };
    expectLine(partOf(items, Part::IndicatorLine, &colours::Flat), 3, 12,
               [&](int i) { return QPointF(x(i), plainY(records[size_t(i)].rsi_RSI1)); });
    expectLine(partOf(items, Part::IndicatorLine, &colours::Yellow), 3, 12,
               [&](int i) { return QPointF(x(i), plainY(value(i, &zb_Unit::rsi_RSI2))); });
    expectLine(partOf(items, Part::IndicatorLine, &colours::Purple), 3, 12,
               [&](int i) { return QPointF(x(i), plainY(value(i, &zb_Unit::rsi_RSI3))); });
    // Yellow segment 3 runs from bar 6 to bar 7, so it ends at RSI1 of bar 7, which is 47.
    EXPECT_TRUE(near(partOf(items, Part::IndicatorLine, &colours::Yellow)[3].line.y2(), plainY(47)));

    // No visible bar with a positive RSI1: no line at all.
    for (zb_Unit& r : records)
        r.rsi_RSI1 = 0;
    // With no visible bar having a positive RSI1, the scene is empty, not just free of lines.
    EXPECT_TRUE(draw().empty());
}

TEST_F(IndicatorPane, BollDrawsItsBandsThenTheBarsOnTheIndicatorScale)
{
    show(12, 18, 12, 9);
    for (zb_Unit& r : records) {
        r.zb_1 = 10.5f;
        r.zb_2 = 11.5f;
        r.zb_3 = 9.5f;
    }
    const std::vector<Item> items = draw();
    // There are three bands of 11 segments each, followed by three strokes for each of the 12
    // bars, mapped on the indicator range.
    EXPECT_EQ(partOf(items, Part::IndicatorLine).size(), size_t(33));
    const std::vector<Item> bars = partOf(items, Part::BarLine);
    ASSERT_EQ(bars.size(), size_t(36));
    EXPECT_LT(spanOf(items, Part::IndicatorLine).second, spanOf(items, Part::BarLine).first);
    const float h = chart->m_dWidth() / 2;
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const state::Analyse_Unit& bar = chart->m_AnalyseData().at(i);
        const Item* strokes = &bars[size_t(3 * i)];
        // A bar closing above its open is Up, one below it falls, and an equal one is Flat. These
        // are the same rules mixedBars follows.
        const QColor& colour = bar.closep > bar.openp   ? colours::Up
                               : bar.closep < bar.openp ? colours::FallingBar
                                                        : colours::Flat;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(strokes[k].colour, colour);
        // Close tick to the right, high-low line, open tick to the left.
        EXPECT_TRUE(sameLine(strokes[0], QLineF(x(i), plainY(bar.closep), x(i) + h, plainY(bar.closep))));
        EXPECT_TRUE(sameLine(strokes[1], QLineF(x(i), plainY(11.5f), x(i), plainY(9.5f))));
        EXPECT_TRUE(sameLine(strokes[2], QLineF(x(i), plainY(bar.openp), x(i) - h, plainY(bar.openp))));
    }
}

TEST_F(IndicatorPane, SarDrawsTheBarsThenDotsColouredByDirectionFromTheFifthBar)
{
    show(12, 20, 12, 9);
    for (int i = 0; i < 12; ++i)
        records[size_t(i)].zb_1 = 9.6f + 0.2f * float(i);
    // Window bar 4 keeps white; 5 falls; 6 keeps green; 7 rises; 8 keeps red;
    // 9 falls; 10 and 11 have no direction held and keep green.
    chart->setPositionArray({"1", "0", "1", "0", "2", "1", "7", "0", "2", "1"});
    const std::vector<Item> items = draw();
    // SAR draws no indicator line: only the bars and then one dot per bar.
    EXPECT_TRUE(partOf(items, Part::IndicatorLine).empty());
    EXPECT_EQ(partOf(items, Part::BarLine).size(), size_t(36));
    EXPECT_LT(spanOf(items, Part::BarLine).second, spanOf(items, Part::SarDot).first);
    const std::vector<Item> dots = partOf(items, Part::SarDot);
    const QColor* expected[] = {&colours::Flat,  &colours::Green, &colours::Green, &colours::Up,
                                &colours::Up,    &colours::Green, &colours::Green, &colours::Green};
    // The dots start at window bar 4, so 12 bars give 8 dots.
    ASSERT_EQ(dots.size(), size_t(8));
    for (int i = 4; i < 12; ++i) {
        SCOPED_TRACE(i);
        const Item& dot = dots[size_t(i - 4)];
        EXPECT_EQ(dot.shape, Shape::Dot);
        EXPECT_EQ(dot.colour, *expected[i - 4]);
        const float y = plainY(records[size_t(i)].zb_1);
        // Each dot is a 4 by 4 box centred on the bar's x and on plainY of zb_1.
        EXPECT_TRUE(near(dot.rect.x(), x(i) - 2) && near(dot.rect.y(), y - 2));
        EXPECT_EQ(dot.rect.size(), QSizeF(4, 4));
    }

    // Four visible bars: their bars, no dot.
    chart->setM_LeftNum(2);
    // The window shows bars 2 to 5. With four bars there is no fifth, so no dot is drawn.
    chart->setM_DrawNum(4);
    const std::vector<Item> four = draw();
    EXPECT_EQ(partOf(four, Part::BarLine).size(), size_t(12));
    EXPECT_TRUE(partOf(four, Part::SarDot).empty());
}

TEST_F(IndicatorPane, RecordsThatDoNotCoverTheWindowOrAnUnknownIndicatorLeaveThePaneEmpty)
{
    struct Case {
        const char* what;
        size_t records;
        int zbIndex;
    };
    // Records one short of the 12 bars, or an indicator number outside the known ones, leave the
    // pane with no items at all.
    for (const Case& c : {Case{"no records", 0, 0}, Case{"one short", 11, 0}, Case{"one short, SAR", 11, 20},
                          Case{"indicator 21", 12, 21}, Case{"indicator -1", 12, -1}}) {
        SCOPED_TRACE(c.what);
        show(12, c.zbIndex, 10, -10);
        // The resize comes after show, so the bars stay at 12 while the records fall short.
        records.resize(c.records);
        EXPECT_TRUE(draw().empty());
    }
    // With indicator 21 a paint draws the frame, grid and the other panes, nothing in this one.
    show(12, 21, 10, -10);
    // grab runs a full paint, and lastScene keeps what that paint drew.
    chart->grab();
    const KLineScene& scene = chart->lastScene();
    EXPECT_FALSE(scene.itemsOf(Part::Frame).empty());
    EXPECT_FALSE(scene.itemsOf(Part::Grid).empty());
    EXPECT_FALSE(scene.itemsOf(Part::Candle).empty());
    for (Part part : {Part::IndicatorLine, Part::Level, Part::Histogram, Part::BarLine, Part::SarDot})
        EXPECT_TRUE(scene.itemsOf(part).empty());
}

TEST_F(IndicatorPane, AFlatRangePutsEveryPlainPointOnTheTopLine)
{
    // Indicator 14 with both ends at 5 makes a zero range.
    show(12, 14, 5, 5);
    // Even a value of 100, far outside the range, lands on the top line once the range is flat.
    records[3].zb_1 = 100;
    for (const Item& item : partOf(draw(), Part::IndicatorLine))
        EXPECT_TRUE(near(item.line.y1(), kPaneY + 2 * kUnit) && near(item.line.y2(), kPaneY + 2 * kUnit));
}

} // namespace
