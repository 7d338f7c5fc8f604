/*
 * Draws the cross-hair as one path in bottom-left coordinates, converted by the widget height,
 * with its geometry set beforehand through the setters.
 */
#include "Classes/widgets/CrossView.h"

#include "Classes/widgets/ChartPen.h"
#include "platform/ui/Geometry.h"

#include <QPainter>
#include <QPainterPath>

CrossView::CrossView(const QRectF& frame, float perRowHeight, QWidget* parent)
    : QWidget(parent), perRowHeight_(perRowHeight)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFrame(frame);
}

void CrossView::setFrame(const QRectF& frame)
{
    platform::setBottomLeftFrame(this, frame);
    viewWidth_ = float(frame.width());
    update();
}

void CrossView::paintEvent(QPaintEvent* /*event*/)
{
    if (!showFlag_ || (typeFlag_ != kMinuteChart && typeFlag_ != kKLineChart))
        return;
    const qreal h = height();
    const auto at = [h](qreal x, qreal y) { return platform::toQtPoint({x, y}, h); };
    QPainterPath path;
    const auto line = [&](qreal x1, qreal y1, qreal x2, qreal y2) {
        path.moveTo(at(x1, y1));
        path.lineTo(at(x2, y2));
    };
    qreal penWidth = 1.0;
    if (typeFlag_ == kMinuteChart) {
        // The vertical runs from 17 to titleHeight below the top, and the horizontal from 60 to 60
        // short of the right edge.
        line(xPos_, 17, xPos_, h - titleHeight_);
        line(60, yPos_, qreal(width()) - 60, yPos_);
    } else {
        // aliasedPen turns 0.8 into a one-pixel line in full white.
        penWidth = 0.8;
        line(xPos_, topRect_.y(), xPos_, topRect_.y() + topRect_.height());
        line(xPos_, midRect_.y(), xPos_, midRect_.y() + midRect_.height() - titleHeight_);
        line(xPos_, btmRect_.y(), xPos_, btmRect_.y() + btmRect_.height() - titleHeight_);
        // The middle and bottom verticals stop titleHeight short of their pane's top, and the
        // horizontal spans viewWidth less 50 from topRect's left.
        line(topRect_.x(), yPos_, topRect_.x() + viewWidth_ - 50, yPos_);
    }
    QPainter painter(this);
    painter.setPen(aliasedPen(Qt::white, penWidth));
    painter.drawPath(path);
}
