#pragma once

#include "Classes/kline/KLineColumnSpans.h"
#include "Classes/kline/KLinePolylineColumns.h"

#include <QColor>
#include <QLineF>
#include <QRectF>
#include <algorithm>
#include <cmath>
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
    // Inline: a paint by pixel column gathers thousands of them.
    void addSegment(qreal x1, qreal y1, qreal x2, qreal y2) { add(Shape::Segment, QLineF(x1, y1, x2, y2), {}); }
    // Rectangles are kept normalized, so that a body of negative width (zoomed out) still shows.
    void addOutline(const QRectF& rect) { add(Shape::Outline, {}, normalized(rect)); }
    void addFilled(const QRectF& rect) { add(Shape::Filled, {}, normalized(rect)); }
    void addDot(const QRectF& square) { add(Shape::Dot, {}, square); }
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
    // anti-aliasing, the colours stacked as their last marks were (each
    // pixel filled once, by the colour on top); a column takes a mark whose
    // extent covers its middle, or the mark's own column when it covers
    // none. The series (averages and indicator lines) keep, per column,
    // their first, lowest, highest and last points. Frame, borders, grid and
    // levels are kept as they come.
    // Columns left of firstColumn are left out.
    void beginColumns(qreal pixelRatio, qreal width, int firstColumn = 0);
    void endColumns();
    // Completes a scene drawn by column from a first column on with the
    // columns left of it from the previous scene, drawn by column at the same
    // ratio from the same calls: each run of spans or series takes the
    // previous run's items there. False, and nothing changed, when the runs
    // do not match.
    bool takeColumnsBefore(const KLineScene& previous);

private:
    // QRectF::normalized is not inlined.
    static QRectF normalized(const QRectF& r)
    {
        const qreal x = r.width() < 0 ? r.x() + r.width() : r.x();
        const qreal y = r.height() < 0 ? r.y() + r.height() : r.y();
        return QRectF(x, y, std::abs(r.width()), std::abs(r.height()));
    }
    // What an item covers: a one-wide stroke with flat ends, a stroked
    // rectangle (half a pixel beyond its edges), a filled rectangle, a dot's square.
    static QRectF extentOf(Shape shape, const QLineF& line, const QRectF& rect)
    {
        switch (shape) {
        case Shape::Segment: {
            const QRectF r(QPointF(std::min(line.x1(), line.x2()), std::min(line.y1(), line.y2())),
                           QPointF(std::max(line.x1(), line.x2()), std::max(line.y1(), line.y2())));
            return r.width() == 0 ? r.adjusted(-0.5, 0, 0.5, 0) : r.adjusted(0, -0.5, 0, 0.5);
        }
        case Shape::Outline: return rect.adjusted(-0.5, -0.5, 0.5, 0.5);
        case Shape::Filled:
        case Shape::Dot: break;
        }
        return rect;
    }
    // std::ceil and std::floor for coordinates, which lie well within int,
    // without the library calls.
    static int ceilOf(double v)
    {
        const int i = int(std::clamp(v, -1e9, 1e9));
        return i < v ? i + 1 : i;
    }
    static int floorOf(double v)
    {
        const int i = int(std::clamp(v, -1e9, 1e9));
        return i > v ? i - 1 : i;
    }
    void add(Shape shape, const QLineF& line, const QRectF& rect)
    {
        if (gathering_ == Gathering::Spans)
            gather(extentOf(shape, line, rect));
        else if (gathering_ == Gathering::Series && shape == Shape::Segment)
            addToSeries(line);
        else
            addItem(shape, line, rect);
    }
    void addItem(Shape shape, const QLineF& line, const QRectF& rect);
    // A mark's extent into the columns it takes: those whose middles it covers, or its own.
    void gather(const QRectF& extent)
    {
        const qreal left = extent.left() * pixelRatio_;
        const qreal right = extent.right() * pixelRatio_;
        int first = ceilOf(left - 0.5);
        int last = ceilOf(right - 0.5) - 1;
        if (last < first)
            first = last = floorOf((left + right) / 2);
        first = std::max(first, firstColumn_);
        if (!columnColour_ || columns_.empty())
            startRun();
        for (int c = first; c <= last; ++c)
            columns_.add(c, *columnColour_, extent.top(), extent.bottom());
    }
    // The style's colour among those of the run, the run's part when it starts.
    void startRun();
    void addToSeries(const QLineF& line)
    {
        if (!seriesStyle_)
            seriesStyle_ = style_;
        series_.add(line.p1(), line.p2());
    }
    // What items of the current style become while gathering by column.
    void setGathering();
    // The thinned series into the items, its line ended and kept in runs_.
    void flushSeries();
    // The gathered spans into the items, their run ended and kept in runs_.
    void flushColumns();
    void flushSpans();

    std::vector<Item> items_;
    Item style_{Shape::Segment, Part::Frame, false, false, QColor(), QLineF(), QRectF()};
    qreal pixelRatio_ = 0; // above 0 while gathering by column
    qreal columnsRatio_ = 0; // the ratio of the last gathering
    int columnCount_ = 0;
    int firstColumn_ = 0;
    // The items of each run of spans, in order, and the first column drawn.
    struct Run {
        size_t begin;
        size_t end;
        bool series; // thinned segments rather than spans
    };
    std::vector<Run> runs_;
    Part columnsPart_ = Part::Frame; // the part of the run gathered
    KLineColumnSpans columns_;
    std::optional<size_t> columnColour_; // the style's colour among the run's, once it has one
    enum class Gathering : uint8_t { None, Spans, Series };
    Gathering gathering_ = Gathering::None; // what items of the style become
    KLinePolylineColumns series_;
    std::optional<Item> seriesStyle_; // the style of the series being thinned
};
