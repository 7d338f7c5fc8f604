#pragma once

#include "Classes/kline/KLineColumnSpans.h"
#include "Classes/kline/KLinePolylineColumns.h"

#include <QColor>
#include <QLineF>
#include <QRectF>
#include <cstdint>
#include <optional>
#include <vector>

class QPainter;

// What one paint of the K-line chart draws, in the chart's bottom-left
// coordinates and in drawing order: segments, outlined and filled
// rectangles and dots, each with its colour, anti-aliasing and dash. The
// chart builds it, keeps the last one for whoever asks what was drawn, and
// paints it in one pass.
class KLineScene {
public:
    // Which piece of the chart an item belongs to, so that a reader can pick one out.
    enum class Part : uint8_t {
        Frame,          // the outlines of the three panes
        UnitBox,        // the box of the volume-unit field
        Border,         // the chart's bottom and right borders
        Grid,           // the dotted grid lines
        Candle,         // bodies and shadows of the price pane
        Average,        // MA5, MA10, MA20
        VolumeBar,
        VolumeAverage,  // VOL5, VOL10
        Level,          // the dashed reference levels of the indicator pane
        IndicatorLine,
        Histogram,      // the MACD bars
        BarLine,        // the open-high-low-close bars of BOLL and SAR
        SarDot,
    };
    enum class Shape : uint8_t {
        Segment,  // line from line.p1() to line.p2()
        Outline,  // the stroked outline of rect
        Filled,   // rect filled
        Dot,      // the circle inscribed in rect, filled
    };
    struct Item {
        Shape shape;
        Part part;
        bool antialiased;
        bool dashed;  // 2 points drawn, 2 left out, from each segment's start
        QColor colour;
        QLineF line;
        QRectF rect;
    };

    // The style every item added from now on takes.
    void setStyle(Part part, const QColor& colour, bool antialiased, bool dashed = false);
    void addSegment(qreal x1, qreal y1, qreal x2, qreal y2);
    // Rectangles are kept normalized.
    void addOutline(const QRectF& rect);
    void addFilled(const QRectF& rect);
    void addDot(const QRectF& square);
    void clear();

    const std::vector<Item>& items() const { return items_; }
    // The items of one part, in drawing order.
    std::vector<Item> itemsOf(Part part) const;

    // Paints the items onto a device of the given height: every run of items
    // of one colour, anti-aliasing and dash goes out as one call for its
    // sloped lines, one for its rectangles (smooth strokes along an axis and
    // thin outlines among them) and one polygon per dot. Within such a run
    // the order changes a pixel by rounding only, since each draws the same colour.
    void paint(QPainter& painter, qreal height) const;

    // From here until endColumns(), for bars narrower than a device pixel,
    // the bars are drawn by pixel column instead of item by item, so that
    // the work follows the pane's width. The marks of the bars (candles,
    // volume bars, MACD bars, bar lines and SAR dots): each run of one part
    // becomes, per column and colour, one filled span of whole pixels from
    // the lowest to the highest point its marks cover, without
    // anti-aliasing, the colours stacked as their last marks were; a column
    // takes a mark whose extent covers its middle, or the mark's own column
    // when it covers none. The series (averages and indicator lines) keep,
    // per column, their first, lowest, highest and last points. Frame,
    // borders, grid and levels are kept as they come.
    void beginColumns(qreal pixelRatio, qreal width);
    void endColumns();

private:
    void add(Shape shape, const QLineF& line, const QRectF& rect);
    // The gathered spans into the items, their run ended.
    void flushColumns();
    // The thinned series into the items, its line ended.
    void flushSeries();

    std::vector<Item> items_;
    Item style_{Shape::Segment, Part::Frame, false, false, QColor(), QLineF(), QRectF()};
    qreal pixelRatio_ = 0; // above 0 while gathering by column
    int columnCount_ = 0;
    Part columnsPart_ = Part::Frame; // the part of the run gathered
    KLineColumnSpans columns_;
    KLinePolylineColumns series_;
    std::optional<Item> seriesStyle_; // the style of the series being thinned
};
