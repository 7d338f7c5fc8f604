#include "Classes/kline/KLineColumnSpans.h"

#include <algorithm>
#include <array>
#include <cstdint>

void KLineColumnSpans::reset(int columns)
{
    columns_ = size_t(std::max(columns, 0));
    spans_.assign(columns_ * kColours, Span());
    palette_.clear();
    colourIndex_ = kColours;
    order_ = 0;
}

bool KLineColumnSpans::add(int column, const QColor& colour, double low, double high)
{
    // Marks come in runs of one colour: one comparison for most of them.
    if (colourIndex_ == kColours || !(colour == lastColour_)) {
        const auto found = std::find(palette_.begin(), palette_.end(), colour);
        if (found == palette_.end() && palette_.size() == kColours)
            return false;
        colourIndex_ = size_t(found - palette_.begin());
        if (found == palette_.end())
            palette_.push_back(colour);
        lastColour_ = colour;
    }
    if (column < 0 || size_t(column) >= columns_)
        return true;
    Span& span = spans_[size_t(column) * kColours + colourIndex_];
    if (span.order == 0) {
        span.low = low;
        span.high = high;
    } else {
        span.low = std::min(span.low, low);
        span.high = std::max(span.high, high);
    }
    span.order = ++order_;
    return true;
}

void KLineColumnSpans::forEach(
    const std::function<void(const QColor& colour, int column, double low, double high)>& visit) const
{
    // Each column's colours by the order of their last marks.
    std::vector<std::array<uint8_t, kColours>> layers(columns_);
    std::vector<uint8_t> depth(columns_, 0);
    size_t deepest = 0;
    for (size_t c = 0; c < columns_; ++c) {
        const Span* spans = &spans_[c * kColours];
        std::array<uint8_t, kColours>& layer = layers[c];
        uint8_t& n = depth[c];
        for (uint8_t k = 0; k < palette_.size(); ++k) {
            if (spans[k].order == 0)
                continue;
            uint8_t at = n++;
            for (; at > 0 && spans[layer[at - 1]].order > spans[k].order; --at)
                layer[at] = layer[at - 1];
            layer[at] = k;
        }
        deepest = std::max<size_t>(deepest, n);
    }
    for (size_t level = 0; level < deepest; ++level)
        for (size_t k = 0; k < palette_.size(); ++k)
            for (size_t c = 0; c < columns_; ++c)
                if (level < depth[c] && layers[c][level] == k) {
                    const Span& span = spans_[c * kColours + k];
                    visit(palette_[k], int(c), span.low, span.high);
                }
}
