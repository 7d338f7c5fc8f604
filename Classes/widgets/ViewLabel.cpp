#include "Classes/widgets/ViewLabel.h"

#include "platform/ui/Geometry.h"
#include "platform/ui/TextStyle.h"

#include <QFontMetricsF>
#include <QPainter>

void drawViewLabel(QPainter& painter, const QString& text, const QRectF& rect, const platform::TextStyle& style,
                   qreal viewHeight)
{
    // The Mac's points are pixels here, as in the quote grid, so that the
    // rectangles the layout gives hold their texts.
    if (style.font) {
        QFont font = *style.font;
        font.setPixelSize(qRound(font.pointSizeF()));
        painter.setFont(font);
    }
    painter.setPen(style.colour);
    const QRectF box = platform::toQtRect(rect, viewHeight);
    painter.drawText(box, int(style.alignment | Qt::AlignTop | Qt::TextSingleLine),
                     QFontMetricsF(painter.font()).elidedText(text, style.elideMode, box.width()));
}
