#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;
namespace platform {
struct TextStyle;
}

// One text a view drew: what, in which colour, and where (bottom-left
// coordinates, the text hanging from the rectangle's top edge).
struct ViewLabel {
    QString text;
    QColor colour;
    QRectF rect;
    bool operator==(const ViewLabel&) const = default;
};

// Draws the text hanging from the top of rect (bottom-left coordinates of a
// view viewHeight high) in the style; a text wider than the rectangle is
// drawn smaller, then cut at the tail (platform::fitText).
void drawViewLabel(QPainter& painter, const QString& text, const QRectF& rect, const platform::TextStyle& style,
                   qreal viewHeight);
