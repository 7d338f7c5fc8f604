#pragma once

namespace state {

// The column widths of a grid answer, which the client state's cached-row
// builders widen to fit their texts. The trade answer object implements it.
class ColumnWidths {
public:
    virtual ~ColumnWidths() = default;
    virtual int count() const = 0;
    virtual int maxwidth(int column) const = 0;
    virtual void setMaxwidth(int column, int width) = 0;
};

} // namespace state
