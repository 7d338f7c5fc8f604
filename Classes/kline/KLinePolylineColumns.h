#pragma once

#include <QPointF>
#include <functional>
#include <optional>
#include <vector>

// A K-line series (an average or an indicator line) thinned to its pixel
// columns: of the points that fall in one device pixel column it keeps the
// first, the lowest, the highest and the last, in their order, so that the
// line keeps its extremes while its segments follow the pane's width rather
// than the bars.
class KLinePolylineColumns {
public:
    explicit KLinePolylineColumns(double pixelRatio = 1) : pixelRatio_(pixelRatio) {}

    // The segment from a to b of the series; a segment that does not start
    // where the last one ended starts a new line.
    void add(const QPointF& a, const QPointF& b);
    // The kept segments of every line so far, in order; then empty.
    void take(const std::function<void(const QPointF& a, const QPointF& b)>& segment);

private:
    // The points of one column so far: the first, lowest, highest and last,
    // each with its place among them.
    struct Column {
        int index = 0;
        int count = 0;
        QPointF first, low, high, last;
        int lowAt = 0, highAt = 0;
    };
    void addPoint(const QPointF& p);
    void closeColumn();
    void endLine();

    double pixelRatio_;
    std::optional<QPointF> end_; // where the last segment ended
    std::optional<Column> column_;
    std::vector<QPointF> line_; // the kept points of the current line
    std::vector<std::pair<QPointF, QPointF>> segments_;
};
