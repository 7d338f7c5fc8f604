#include "platform/ui/FittedLabel.h"

#include <QEvent>
#include <QPainter>

namespace platform {

FittedLabel::FittedLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

const FittedText& FittedLabel::shown() const
{
    const qreal width = contentsRect().width();
    if (!fitting_ || fitting_->width != width || fitting_->text != text())
        fitting_ = Fitting{text(), width, fitText(text(), font(), width)};
    return fitting_->shown;
}

void FittedLabel::paintEvent(QPaintEvent* /*event*/)
{
    const FittedText& text = shown();
    QPainter painter(this);
    painter.setFont(text.font);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, text.text);
}

void FittedLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        fitting_.reset();
    QLabel::changeEvent(event);
}

} // namespace platform
