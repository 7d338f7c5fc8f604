#include "Classes/kline/KLineScene.h"

#include "platform/ui/Geometry.h"

#include <QPainter>
#include <array>
#include <cmath>

namespace {

bool sameStyle(const KLineScene::Item& a, const KLineScene::Item& b)
{
    return a.colour == b.colour && a.antialiased == b.antialiased && a.dashed == b.dashed;
}

QPen linePen(const KLineScene::Item& style)
{
    // Butt ends, as the strokes are measured: a line ends where it is said to.
    QPen pen(style.colour, 1, Qt::SolidLine, Qt::FlatCap);
    if (style.dashed)
        pen.setDashPattern({2, 2});
    return pen;
}

// A circle of radius 1 as a 16-gon (off the true circle by 2 % of the radius,
// under a twentieth of a pixel for a dot): filling it spares the flattening of
// the circle's curves at every dot.
constexpr int kCirclePoints = 16;

const std::array<QPointF, kCirclePoints>& unitCircle()
{
    static const std::array<QPointF, kCirclePoints> points = [] {
        std::array<QPointF, kCirclePoints> p;
        for (int k = 0; k < kCirclePoints; ++k) {
            const double angle = 2 * M_PI * k / kCirclePoints;
            p[size_t(k)] = QPointF(std::cos(angle), std::sin(angle));
        }
        return p;
    }();
    return points;
}

void fillDot(QPainter& painter, const QRectF& square)
{
    std::array<QPointF, kCirclePoints> polygon;
    const QPointF centre = square.center();
    const qreal radius = square.width() / 2;
    for (int k = 0; k < kCirclePoints; ++k)
        polygon[size_t(k)] = centre + unitCircle()[size_t(k)] * radius;
    painter.drawPolygon(polygon.data(), kCirclePoints);
}

// QRectF::normalized is not inlined, and a paint of thousands of
// bars normalizes thousands of them.
QRectF normalized(const QRectF& r)
{
    const qreal x = r.width() < 0 ? r.x() + r.width() : r.x();
    const qreal y = r.height() < 0 ? r.y() + r.height() : r.y();
    return QRectF(x, y, std::abs(r.width()), std::abs(r.height()));
}

// The parts drawn once per bar.
bool isBarMark(KLineScene::Part part)
{
    using Part = KLineScene::Part;
    return part == Part::Candle || part == Part::VolumeBar || part == Part::Histogram || part == Part::BarLine
        || part == Part::SarDot;
}

// The parts that run from bar to bar.
bool isSeries(KLineScene::Part part)
{
    using Part = KLineScene::Part;
    return part == Part::Average || part == Part::VolumeAverage || part == Part::IndicatorLine;
}

// What an item covers: a one-wide stroke with flat ends, a stroked rectangle
// (half a pixel beyond its edges), a filled rectangle, a dot's square.
QRectF extentOf(KLineScene::Shape shape, const QLineF& line, const QRectF& rect)
{
    using Shape = KLineScene::Shape;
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

} // namespace

void KLineScene::setStyle(Part part, const QColor& colour, bool antialiased, bool dashed)
{
    if (part != style_.part)
        flushColumns();
    if (seriesStyle_
        && (part != style_.part || colour != style_.colour || antialiased != style_.antialiased
            || dashed != style_.dashed))
        flushSeries();
    style_.part = part;
    style_.colour = colour;
    style_.antialiased = antialiased;
    style_.dashed = dashed;
}

void KLineScene::add(Shape shape, const QLineF& line, const QRectF& rect)
{
    if (pixelRatio_ > 0 && isBarMark(style_.part) && style_.antialiased && !style_.dashed) {
        const QRectF extent = extentOf(shape, line, rect);
        const qreal left = extent.left() * pixelRatio_;
        const qreal right = extent.right() * pixelRatio_;
        // The columns whose middles the mark covers, or its own.
        int first = int(std::ceil(left - 0.5));
        int last = int(std::ceil(right - 0.5)) - 1;
        if (last < first)
            first = last = int(std::floor((left + right) / 2));
        if (columns_.empty())
            columnsPart_ = style_.part;
        for (int c = first; c <= last; ++c) {
            if (!columns_.add(c, style_.colour, extent.top(), extent.bottom())) {
                // More colours than a column keeps apart: a new run.
                flushColumns();
                columnsPart_ = style_.part;
                columns_.add(c, style_.colour, extent.top(), extent.bottom());
            }
        }
        return;
    }
    if (pixelRatio_ > 0 && isSeries(style_.part) && style_.antialiased && !style_.dashed && shape == Shape::Segment) {
        if (!seriesStyle_)
            seriesStyle_ = style_;
        series_.add(line.p1(), line.p2());
        return;
    }
    Item& item = items_.emplace_back(style_);
    item.shape = shape;
    item.line = line;
    item.rect = rect;
}

void KLineScene::addSegment(qreal x1, qreal y1, qreal x2, qreal y2) { add(Shape::Segment, QLineF(x1, y1, x2, y2), {}); }

// Rectangles are kept normalized, so that a body of negative width (zoomed out) still shows.
void KLineScene::addOutline(const QRectF& rect) { add(Shape::Outline, {}, normalized(rect)); }

void KLineScene::addFilled(const QRectF& rect) { add(Shape::Filled, {}, normalized(rect)); }

void KLineScene::addDot(const QRectF& square) { add(Shape::Dot, {}, square); }

void KLineScene::clear()
{
    items_.clear();
    pixelRatio_ = 0;
    columns_.reset(0);
    series_ = KLinePolylineColumns();
    seriesStyle_.reset();
}

void KLineScene::beginColumns(qreal pixelRatio, qreal width)
{
    pixelRatio_ = pixelRatio;
    series_ = KLinePolylineColumns(pixelRatio);
    seriesStyle_.reset();
    columnCount_ = int(std::ceil(width * pixelRatio));
    columns_.reset(columnCount_);
}

void KLineScene::endColumns()
{
    flushColumns();
    flushSeries();
    pixelRatio_ = 0;
}

void KLineScene::flushSeries()
{
    if (!seriesStyle_)
        return;
    series_.take([this](const QPointF& a, const QPointF& b) {
        Item& item = items_.emplace_back(*seriesStyle_);
        item.shape = Shape::Segment;
        item.line = QLineF(a, b);
    });
    seriesStyle_.reset();
}

void KLineScene::flushColumns()
{
    if (columns_.empty())
        return;
    const qreal ratio = pixelRatio_;
    const auto whole = [ratio](qreal y) { return std::round(y * ratio) / ratio; };
    columns_.forEach([&](const QColor& colour, int column, double low, double high) {
        // At least one pixel: a mark that short still shows.
        const qreal bottom = whole(low);
        const qreal top = std::max(whole(high), bottom + 1 / ratio);
        items_.push_back({Shape::Filled, columnsPart_, false, false, colour, QLineF(),
                          QRectF(column / ratio, bottom, 1 / ratio, top - bottom)});
    });
    columns_.reset(columnCount_);
}

std::vector<KLineScene::Item> KLineScene::itemsOf(Part part) const
{
    std::vector<Item> found;
    for (const Item& item : items_)
        if (item.part == part)
            found.push_back(item);
    return found;
}

void KLineScene::paint(QPainter& painter, qreal height) const
{
    const auto at = [height](const QPointF& p) { return platform::toQtPoint(p, height); };
    std::vector<QLineF> lines;
    std::vector<QRectF> rects;
    std::vector<QRectF> dots;
    size_t i = 0;
    while (i < items_.size()) {
        const Item& style = items_[i];
        lines.clear();
        rects.clear();
        dots.clear();
        // A smooth solid stroke along an axis covers what a one-wide rectangle
        // over it covers (flat ends); filled, it costs a fraction of a stroke,
        // which counts with thousands of bars.
        const bool strokesAsRects = style.antialiased && !style.dashed;
        const auto stroke = [&](const QPointF& a, const QPointF& b) {
            if (strokesAsRects && a.x() == b.x())
                rects.emplace_back(a.x() - 0.5, std::min(a.y(), b.y()), 1.0, std::abs(a.y() - b.y()));
            else if (strokesAsRects && a.y() == b.y())
                rects.emplace_back(std::min(a.x(), b.x()), a.y() - 0.5, std::abs(a.x() - b.x()), 1.0);
            else
                lines.emplace_back(a, b);
        };
        for (; i < items_.size() && sameStyle(items_[i], style); ++i) {
            const Item& item = items_[i];
            switch (item.shape) {
            case Shape::Segment:
                // A stroke of no length leaves no mark.
                if (item.line.p1() != item.line.p2())
                    stroke(at(item.line.p1()), at(item.line.p2()));
                break;
            case Shape::Outline: {
                const QRectF r = platform::toQtRect(item.rect, height);
                // Zoomed out, a body or volume bar is under a pixel wide: the
                // stroked rectangle (mitred corners) has no hole and covers the
                // rectangle grown by half a pixel, one fill instead of four strokes.
                if (strokesAsRects && (r.width() <= 1 || r.height() <= 1)) {
                    rects.push_back(r.adjusted(-0.5, -0.5, 0.5, 0.5));
                    break;
                }
                stroke(r.topLeft(), r.topRight());
                stroke(r.topRight(), r.bottomRight());
                stroke(r.bottomRight(), r.bottomLeft());
                stroke(r.bottomLeft(), r.topLeft());
                break;
            }
            case Shape::Filled:
                rects.push_back(platform::toQtRect(item.rect, height));
                break;
            case Shape::Dot:
                dots.push_back(platform::toQtRect(item.rect, height));
                break;
            }
        }
        painter.setRenderHint(QPainter::Antialiasing, style.antialiased);
        if (!lines.empty()) {
            painter.setPen(linePen(style));
            painter.drawLines(lines.data(), int(lines.size()));
        }
        if (!rects.empty() || !dots.empty()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(style.colour);
            if (!rects.empty())
                painter.drawRects(rects.data(), int(rects.size()));
            for (const QRectF& dot : dots)
                fillDot(painter, dot);
            painter.setBrush(Qt::NoBrush);
        }
    }
}
