#pragma once

#include <QColor>
#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// The marks of one run of a K-line part gathered by device pixel column: per
// column and colour one span from the lowest to the highest point covered,
// and when its last mark came, so that the colours stack as their marks did.
class KLineColumnSpans {
public:
    // One colour's span in a column.
    struct Layer {
        const QColor* colour;
        double low;
        double high;
    };

    // Empties the spans for a run over the given number of columns.
    void reset(int columns);
    bool empty() const { return order_ == 0; }
    // The colour's place for add(); none when the run already has as many
    // colours as a column keeps apart.
    std::optional<size_t> colourIndex(const QColor& colour);
    // A mark of the colour at that place covering [low, high] in the column;
    // columns off the pane are left out.
    void add(int column, size_t colourIndex, double low, double high)
    {
        if (column < 0 || size_t(column) >= columns_)
            return;
        Span& span = spans_[size_t(column) * kColours + colourIndex];
        if (span.order == 0) {
            span.low = low;
            span.high = high;
        } else {
            span.low = std::min(span.low, low);
            span.high = std::max(span.high, high);
        }
        span.order = ++order_;
    }
    // Each column that holds spans, with its layers from the colour whose
    // last mark came first (drawn first) to the one whose last mark came last.
    void forEachColumn(const std::function<void(int column, std::span<const Layer> layers)>& visit) const;

private:
    static constexpr size_t kColours = 8;
    struct Span {
        double low = 0;
        double high = 0;
        size_t order = 0; // when its last mark came, from 1; 0 unused
    };
    size_t columns_ = 0;
    std::vector<Span> spans_; // column by column, kColours each
    std::vector<QColor> palette_;
    size_t order_ = 0;
};
