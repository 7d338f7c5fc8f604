#include "Classes/widgets/ViewLabel.h"

#include "platform/ui/Geometry.h"
#include "platform/ui/TextStyle.h"

#include <QFontMetricsF>
#include <QPainter>

void drawViewLabel(QPainter& painter, const QString& text, const QRectF& rect, const platform::TextStyle& style,
                   qreal viewHeight)
{
    if (style.font)
        painter.setFont(*style.font);
    painter.setPen(style.colour);
    const QRectF box = platform::toQtRect(rect, viewHeight);
    painter.drawText(box, int(style.alignment | Qt::AlignTop | Qt::TextSingleLine),
                     QFontMetricsF(painter.font()).elidedText(text, style.elideMode, box.width()));
}
