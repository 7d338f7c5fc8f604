#include "Classes/kline/KLineScene.h"

#include "platform/ui/Geometry.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>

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

// The rectangle as whole numbers when its edges are whole numbers: filled
// without anti-aliasing it covers the same pixels, and the painter fills such
// rectangles at a fraction of the cost.
std::optional<QRect> wholeRect(const QRectF& r)
{
    const auto whole = [](qreal v) { return v == std::floor(v) && std::abs(v) < 1e9; };
    if (!whole(r.x()) || !whole(r.y()) || !whole(r.width()) || !whole(r.height()))
        return std::nullopt;
    return QRect(int(r.x()), int(r.y()), int(r.width()), int(r.height()));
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
    if (colour != style_.colour)
        columnColour_.reset();
    style_.part = part;
    style_.colour = colour;
    style_.antialiased = antialiased;
    style_.dashed = dashed;
    setGathering();
}

void KLineScene::addItem(Shape shape, const QLineF& line, const QRectF& rect)
{
    Item& item = items_.emplace_back(style_);
    item.shape = shape;
    item.line = line;
    item.rect = rect;
}

void KLineScene::startRun()
{
    if (columns_.empty())
        columnsPart_ = style_.part;
    columnColour_ = columns_.colourIndex(style_.colour);
    if (!columnColour_) {
        // More colours than a column keeps apart: a new run.
        flushColumns();
        columnsPart_ = style_.part;
        columnColour_ = columns_.colourIndex(style_.colour);
    }
}

void KLineScene::clear()
{
    items_.clear();
    pixelRatio_ = 0;
    columns_.reset(0);
    series_ = KLinePolylineColumns();
    seriesStyle_.reset();
    columnColour_.reset();
    gathering_ = Gathering::None;
    columnsRatio_ = 0;
    firstColumn_ = 0;
    runs_.clear();
}

void KLineScene::beginColumns(qreal pixelRatio, qreal width, int firstColumn)
{
    pixelRatio_ = pixelRatio;
    columnsRatio_ = pixelRatio;
    firstColumn_ = firstColumn;
    series_ = KLinePolylineColumns(pixelRatio);
    seriesStyle_.reset();
    setGathering();
    columnCount_ = int(std::ceil(width * pixelRatio));
    columns_.reset(columnCount_);
    columnColour_.reset();
}

void KLineScene::endColumns()
{
    flushColumns();
    flushSeries();
    pixelRatio_ = 0;
    gathering_ = Gathering::None;
}

void KLineScene::setGathering()
{
    const bool smooth = pixelRatio_ > 0 && style_.antialiased && !style_.dashed;
    gathering_ = !smooth         ? Gathering::None
        : isBarMark(style_.part) ? Gathering::Spans
        : isSeries(style_.part)  ? Gathering::Series
                                 : Gathering::None;
}

void KLineScene::flushColumns()
{
    if (pixelRatio_ <= 0)
        return;
    const size_t begin = items_.size();
    flushSpans();
    runs_.push_back({begin, items_.size(), false});
}

void KLineScene::flushSeries()
{
    if (!seriesStyle_)
        return;
    const size_t begin = items_.size();
    series_.take([this](const QPointF& a, const QPointF& b) {
        Item& item = items_.emplace_back(*seriesStyle_);
        item.shape = Shape::Segment;
        item.line = QLineF(a, b);
    });
    seriesStyle_.reset();
    runs_.push_back({begin, items_.size(), true});
}

bool KLineScene::takeColumnsBefore(const KLineScene& previous)
{
    if (previous.runs_.size() != runs_.size() || previous.columnsRatio_ != columnsRatio_ || columnsRatio_ <= 0)
        return false;
    for (size_t k = 0; k < runs_.size(); ++k)
        if (previous.runs_[k].series != runs_[k].series)
            return false;
    // A span lies in its column; a series segment counts by its ends' columns
    // (those KLinePolylineColumns thins by): the previous scene gives the
    // segments wholly left of the first column, this one those reaching it.
    const auto column = [this](qreal x) { return int(std::floor(x * columnsRatio_)); };
    const auto before = [&](const Item& item, bool series) {
        if (!series)
            return std::lround(item.rect.x() * columnsRatio_) < firstColumn_;
        return std::max(column(item.line.x1()), column(item.line.x2())) < firstColumn_;
    };
    std::vector<Item> items;
    items.reserve(items_.size() + previous.items_.size());
    std::vector<Run> runs;
    size_t at = 0;
    for (size_t k = 0; k < runs_.size(); ++k) {
        items.insert(items.end(), items_.begin() + ptrdiff_t(at), items_.begin() + ptrdiff_t(runs_[k].begin));
        const size_t begin = items.size();
        const bool series = runs_[k].series;
        for (size_t i = previous.runs_[k].begin; i < previous.runs_[k].end; ++i)
            if (before(previous.items_[i], series))
                items.push_back(previous.items_[i]);
        for (size_t i = runs_[k].begin; i < runs_[k].end; ++i)
            if (!series || !before(items_[i], series))
                items.push_back(items_[i]);
        runs.push_back({begin, items.size(), series});
        at = runs_[k].end;
    }
    items.insert(items.end(), items_.begin() + ptrdiff_t(at), items_.end());
    items_ = std::move(items);
    runs_ = std::move(runs);
    firstColumn_ = 0;
    return true;
}

void KLineScene::flushSpans()
{
    if (columns_.empty())
        return;
    const qreal ratio = pixelRatio_;
    // Rows of whole device pixels, [bottom, top) from the bottom.
    using Rows = std::pair<double, double>;
    std::vector<QColor> colours;
    std::vector<std::vector<std::pair<int, Rows>>> piecesOf; // by colour: column and rows
    std::vector<Rows> covered, visible, remaining;
    columns_.forEachColumn([&](int column, std::span<const KLineColumnSpans::Layer> layers) {
        // From the top layer down, each drawn only where no layer above
        // covers it: the spans are opaque, so the pixels are those of the
        // layers stacked, and every pixel is filled once.
        covered.clear();
        for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
            // At least one pixel: a mark that short still shows.
            const double bottom = std::round(layer->low * ratio);
            const double top = std::max(std::round(layer->high * ratio), bottom + 1);
            visible.assign(1, {bottom, top});
            for (const auto& [coveredBottom, coveredTop] : covered) {
                remaining.clear();
                for (const auto& [b, t] : visible) {
                    if (b < std::min(t, coveredBottom))
                        remaining.emplace_back(b, std::min(t, coveredBottom));
                    if (std::max(b, coveredTop) < t)
                        remaining.emplace_back(std::max(b, coveredTop), t);
                }
                visible.swap(remaining);
            }
            covered.emplace_back(bottom, top);
            if (visible.empty())
                continue;
            const auto known = std::find(colours.begin(), colours.end(), *layer->colour);
            const size_t k = size_t(known - colours.begin());
            if (known == colours.end()) {
                colours.push_back(*layer->colour);
                piecesOf.emplace_back();
            }
            for (const Rows& rows : visible)
                piecesOf[k].emplace_back(column, rows);
        }
    });
    // No two pieces overlap: one colour after the other, in the order the colours came.
    for (size_t k = 0; k < colours.size(); ++k)
        for (const auto& [column, rows] : piecesOf[k])
            items_.push_back(
                {Shape::Filled, columnsPart_, false, false, colours[k], QLineF(),
                 QRectF(column / ratio, rows.first / ratio, 1 / ratio, (rows.second - rows.first) / ratio)});
    columns_.reset(columnCount_);
    columnColour_.reset();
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
    std::vector<QRect> wholeRects;
    std::vector<QRectF> dots;
    size_t i = 0;
    while (i < items_.size()) {
        const Item& style = items_[i];
        lines.clear();
        rects.clear();
        wholeRects.clear();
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
            case Shape::Filled: {
                const QRectF r = platform::toQtRect(item.rect, height);
                const std::optional<QRect> whole = style.antialiased ? std::nullopt : wholeRect(r);
                if (whole)
                    wholeRects.push_back(*whole);
                else
                    rects.push_back(r);
                break;
            }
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
        if (!rects.empty() || !wholeRects.empty() || !dots.empty()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(style.colour);
            if (!rects.empty())
                painter.drawRects(rects.data(), int(rects.size()));
            if (!wholeRects.empty())
                painter.drawRects(wholeRects.data(), int(wholeRects.size()));
            for (const QRectF& dot : dots)
                fillDot(painter, dot);
            painter.setBrush(Qt::NoBrush);
        }
    }
}
