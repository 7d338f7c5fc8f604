/*
 * Draws one line of text, elided to the box width, in a rect given bottom-left and turned into
 * Qt's top-down coordinates with viewHeight.
 */
#include "Classes/views/ViewLabel.h"

#include "platform/ui/Geometry.h"
#include "platform/ui/TextStyle.h"

#include <QPainter>

void drawViewLabel(QPainter& painter, const QString& text, const QRectF& rect, const platform::TextStyle& style,
                   qreal viewHeight)
{
    if (style.font)
        painter.setFont(*style.font);
    painter.setPen(style.colour);
    const QRectF box = platform::toQtRect(rect, viewHeight);
    painter.drawText(box, int(style.alignment | Qt::AlignTop | Qt::TextSingleLine),
                     style.elided(text, box.width(), painter.font()));
}
