#pragma once

#include <QColor>
#include <QLineF>
#include <QRectF>
#include <cstdint>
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

private:
    void add(Shape shape, const QLineF& line, const QRectF& rect);

    std::vector<Item> items_;
    Item style_{Shape::Segment, Part::Frame, false, false, QColor(), QLineF(), QRectF()};
};
