#pragma once

#include <QPointF>
#include <QRectF>

namespace platform {

// Frames and points come with the origin at the bottom-left, as the screens'
// layout numbers are written; Qt's origin is the top-left. These are the only
// conversions.
QRectF toQtRect(const QRectF& bottomLeft, qreal parentHeight);
QRectF fromQtRect(const QRectF& topLeft, qreal parentHeight);
QPointF toQtPoint(const QPointF& bottomLeft, qreal parentHeight);
QPointF fromQtPoint(const QPointF& topLeft, qreal parentHeight);  // mouse positions

// Top-left corner (Qt) of text whose top edge hangs at y (bottom-left
// coordinates), starting at x.
QPointF textTopLeft(qreal x, qreal topY, qreal parentHeight);

} // namespace platform
