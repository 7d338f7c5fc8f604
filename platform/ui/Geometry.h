#pragma once

#include <QPointF>
#include <QRectF>

class QWidget;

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

// Places a child widget at a bottom-left frame in its parent and keeps it
// there (same distance from the parent's bottom) when the parent is resized.
void setBottomLeftFrame(QWidget* child, const QRectF& frame);
// The frame last given, in bottom-left coordinates.
QRectF bottomLeftFrame(const QWidget* child);

} // namespace platform
