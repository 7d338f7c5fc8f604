#include "Classes/kline/DataFxtDrawView.h"

#include "platform/ui/Geometry.h"

DataFxtDrawView::DataFxtDrawView(const QRectF& frame, QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    platform::setBottomLeftFrame(this, frame);
}
