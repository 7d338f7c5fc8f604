#pragma once

#include <QPointF>
#include <Qt>

// A copy of one mouse press on a table: the press itself does not outlive
// its handler, while the report comes later.
struct MouseDown {
    QPointF position;        // in the table's viewport, where its rows and columns are measured
    QPointF globalPosition;
    Qt::MouseButton button = Qt::NoButton;
    int clickCount = 1;      // 2 for the second press of a double click
    Qt::KeyboardModifiers modifiers;
};

// What a table reports to the screen that owns it.
class getTableClickDelegate {
public:
    virtual ~getTableClickDelegate() = default;
    virtual void getClick(const MouseDown& event) = 0;
};
