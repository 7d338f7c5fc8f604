/*
 * Holds one span per column and palette slot, eight slots each, and a palette of up to eight run
 * colours. Each mark stamps its span with a rising order, and forEachColumn hands each used
 * column's spans on sorted by that order.
 */
#include "Classes/kline/KLineColumnSpans.h"

#include <algorithm>
#include <array>

void KLineColumnSpans::reset(int columns)
{
    // A negative count gives no columns, so every mark is dropped.
    columns_ = size_t(std::max(columns, 0));
    // Every span returns to order 0 (unused), and the palette restarts, so colour places count
    // from 0 again.
    spans_.assign(columns_ * kColours, Span());
    palette_.clear();
    order_ = 0;
}

std::optional<size_t> KLineColumnSpans::colourIndex(const QColor& colour)
{
    const auto found = std::find(palette_.begin(), palette_.end(), colour);
    if (found != palette_.end())
        return size_t(found - palette_.begin());
    // With eight distinct colours the palette is full, and the caller has to flush and start a new
    // run.
    if (palette_.size() == kColours)
        return std::nullopt;
    palette_.push_back(colour);
    return palette_.size() - 1;
}

void KLineColumnSpans::forEachColumn(const std::function<void(int column, std::span<const Layer> layers)>& visit) const
{
    std::array<Layer, kColours> layers;
    std::array<size_t, kColours> orders;
    for (size_t c = 0; c < columns_; ++c) {
        const Span* spans = &spans_[c * kColours];
        size_t n = 0;
        for (size_t k = 0; k < palette_.size(); ++k) {
            if (spans[k].order == 0)
                continue;
            // Insertion by the order of the last marks.
            size_t at = n++;
            // This is an insertion sort, ascending. For example, orders 7, 3, 5 come out as 3, 5,
            // 7.
            for (; at > 0 && orders[at - 1] > spans[k].order; --at) {
                layers[at] = layers[at - 1];
                orders[at] = orders[at - 1];
            }
            layers[at] = {&palette_[k], spans[k].low, spans[k].high};
            orders[at] = spans[k].order;
        }
        // Columns without spans are not visited.
        if (n > 0)
            visit(int(c), std::span<const Layer>(layers.data(), n));
    }
}
