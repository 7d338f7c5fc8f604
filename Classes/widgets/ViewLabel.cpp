/*
 * Converts the rectangle to Qt's top-left coordinates, fits the text to its width with the
 * painter's font, then draws it.
 */
#include "Classes/widgets/ViewLabel.h"

#include "platform/ui/Geometry.h"
#include "platform/ui/TextStyle.h"

#include <QPainter>

void drawViewLabel(QPainter& painter, const QString& text, const QRectF& rect, const platform::TextStyle& style,
                   qreal viewHeight)
{
    const QRectF box = platform::toQtRect(rect, viewHeight);
    const platform::FittedText shown = style.fitted(text, box.width(), painter.font());
    painter.setFont(shown.font);
    painter.setPen(style.colour);
    // Single line, so a fitted text never wraps.
    painter.drawText(box, int(style.alignment | Qt::AlignTop | Qt::TextSingleLine), shown.text);
}
