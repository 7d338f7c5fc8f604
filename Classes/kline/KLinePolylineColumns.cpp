/*
 * Thins chained segments. Each point goes to a device pixel column. When the column changes, that
 * column's first, lowest, highest and last points join the current line. When a segment does not
 * continue the line, the line is turned into consecutive segments, and take hands out every
 * segment so far.
 */
#include "Classes/kline/KLinePolylineColumns.h"

#include <algorithm>
#include <array>
#include <cmath>

void KLinePolylineColumns::add(const QPointF& a, const QPointF& b)
{
    // A first segment, or one starting elsewhere, closes the current line, so its start is
    // recorded as a new line's first point. Otherwise the start was already recorded as the last
    // end.
    if (!end_ || *end_ != a) {
        endLine();
        addPoint(a);
    }
    addPoint(b);
    end_ = b;
}

void KLinePolylineColumns::addPoint(const QPointF& p)
{
    // For example, x 10.3 at ratio 2 gives 20.6, which is column 20.
    const int index = int(std::floor(p.x() * pixelRatio_));
    if (column_ && column_->index != index)
        closeColumn();
    if (!column_) {
        // The first point counts as first, lowest, highest and last, all at place 0.
        column_ = Column{index, 0, p, p, p, p, 0, 0};
    } else if (p.y() < column_->low.y()) {
        column_->low = p;
        column_->lowAt = column_->count;
    } else if (p.y() > column_->high.y()) {
        column_->high = p;
        column_->highAt = column_->count;
    }
    column_->last = p;
    ++column_->count;
}

void KLinePolylineColumns::closeColumn()
{
    const Column& c = *column_;
    std::array<std::pair<int, QPointF>, 4> kept{
        {{0, c.first}, {c.lowAt, c.low}, {c.highAt, c.high}, {c.count - 1, c.last}}};
    // Sorting by place keeps the points in their order. For example, with a count of 5, the lowest
    // at 3 and the highest at 1, the order is places 0, 1, 3, 4.
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t k = 0; k < kept.size(); ++k) {
        // A point holding two roles, such as a first point that is also the lowest, is kept once.
        if (k > 0 && kept[k].first == kept[k - 1].first)
            continue;
        if (line_.empty() || line_.back() != kept[k].second)
            line_.push_back(kept[k].second);
    }
    column_.reset();
}

void KLinePolylineColumns::endLine()
{
    if (column_)
        closeColumn();
    // n kept points give n - 1 segments, and a one-point line gives none.
    for (size_t k = 1; k < line_.size(); ++k)
        segments_.emplace_back(line_[k - 1], line_[k]);
    line_.clear();
    end_.reset();
}

void KLinePolylineColumns::take(const std::function<void(const QPointF& a, const QPointF& b)>& segment)
{
    // Closes the open column and line first, so their points are included.
    endLine();
    for (const auto& [a, b] : segments_)
        segment(a, b);
    segments_.clear();
}
