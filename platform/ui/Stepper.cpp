#include "platform/ui/Stepper.h"

#include <QToolButton>

Stepper::Stepper(QWidget* parent) : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this))
{
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* half : {up_, down_}) {
        half->setFocusPolicy(Qt::NoFocus);
        half->setAutoRepeat(true);
    }
    QObject::connect(up_, &QToolButton::clicked, this, [this] { press(true); });
    QObject::connect(down_, &QToolButton::clicked, this, [this] { press(false); });
}

void Stepper::press(bool up)
{
    if (onStep_)
        onStep_(up);
}

void Stepper::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
}
