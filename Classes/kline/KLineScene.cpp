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

} // namespace

void KLineScene::setStyle(Part part, const QColor& colour, bool antialiased, bool dashed)
{
    style_.part = part;
    style_.colour = colour;
    style_.antialiased = antialiased;
    style_.dashed = dashed;
}

void KLineScene::add(Shape shape, const QLineF& line, const QRectF& rect)
{
    Item item = style_;
    item.shape = shape;
    item.line = line;
    item.rect = rect;
    items_.push_back(item);
}

void KLineScene::addSegment(qreal x1, qreal y1, qreal x2, qreal y2) { add(Shape::Segment, QLineF(x1, y1, x2, y2), {}); }

// Rectangles are kept normalized, so that a body of negative width (zoomed out) still shows.
void KLineScene::addOutline(const QRectF& rect) { add(Shape::Outline, {}, rect.normalized()); }

void KLineScene::addFilled(const QRectF& rect) { add(Shape::Filled, {}, rect.normalized()); }

void KLineScene::addDot(const QRectF& square) { add(Shape::Dot, {}, square); }

void KLineScene::clear() { items_.clear(); }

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
