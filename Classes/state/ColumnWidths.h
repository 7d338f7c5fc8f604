#pragma once

#include <QString>

namespace platform {
class TextWidthCache;
} // namespace platform

namespace state {

// The column widths of a grid answer, which the client state's cached-row
// builders widen to fit their texts. The grid screens implement it.
class ColumnWidths {
public:
    virtual ~ColumnWidths() = default;
    virtual int count() const = 0;
    virtual int maxwidth(int column) const = 0;
    virtual void setMaxwidth(int column, int width) = 0;
};

// How wide a grid cell's text draws: every grid measures in Arial 20 and
// counts whole points. What is measured is what a cell shows of the text
// (platform::shownText), so that a column is as wide as its longest shown
// text. Through the given widths, or the main thread's.
int gridTextWidth(const QString& text, platform::TextWidthCache& widths);
int gridTextWidth(const QString& text);

// The wider of width and gridTextWidth(text). The text is measured only when
// the sum of its characters' widths passes width: a column's many narrower
// texts cost a sum each, not a measure.
int widerGridWidth(int width, const QString& text, platform::TextWidthCache& widths);
int widerGridWidth(int width, const QString& text);

} // namespace state
