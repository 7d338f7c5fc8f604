#pragma once

#include <QColor>
#include <cstddef>
#include <functional>
#include <vector>

// The marks of one run of a K-line part gathered by device pixel column: per
// column and colour one span from the lowest to the highest point covered,
// and when its last mark came, so that the colours stack as their marks did.
class KLineColumnSpans {
public:
    // Empties the spans for a run over the given number of columns.
    void reset(int columns);
    bool empty() const { return order_ == 0; }
    // A mark of the colour covering [low, high] in the column; columns off
    // the pane are left out. False, and nothing kept, when the run already
    // has as many colours as a column keeps apart.
    bool add(int column, const QColor& colour, double low, double high);
    // Each span, layer by layer (in each column the colour whose last mark
    // came first at the bottom), a layer's spans colour by colour.
    void forEach(const std::function<void(const QColor& colour, int column, double low, double high)>& visit) const;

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
    QColor lastColour_; // the colour of the last mark, and its place in the palette
    size_t colourIndex_ = kColours;
    size_t order_ = 0;
};
