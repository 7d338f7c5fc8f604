#pragma once

// Takes the page turns of a table's wheel.
class MouseDelegate {
public:
    virtual ~MouseDelegate() = default;
    // false: the next page; true: the previous one.
    virtual void OnMouseWheel(bool previous) = 0;
};
