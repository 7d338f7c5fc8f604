#include "platform/ui/FittedLabel.h"

#include <QPainter>

namespace platform {

FittedLabel::FittedLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

FittedText FittedLabel::shown() const { return fitText(text(), font(), contentsRect().width()); }

void FittedLabel::paintEvent(QPaintEvent* /*event*/)
{
    const FittedText text = shown();
    QPainter painter(this);
    painter.setFont(text.font);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, text.text);
}

} // namespace platform
