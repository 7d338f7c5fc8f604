/*
 * Places and feeds the minute chart's detail box: setFrame stores the bottom-left frame and maps
 * it into the parent when there is one, showDetail copies a point and its display settings and
 * asks for a repaint, and presses and context menus are accepted so they end here.
 */
#include "Classes/views/DataDetailComponent.h"

#include "platform/ui/Geometry.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

DataDetailComponent::DataDetailComponent(const QRectF& frame, QWidget* parent) : QWidget(parent)
{
    setFrame(frame);
}

void DataDetailComponent::setFrame(const QRectF& frame)
{
    frame_ = frame;
    if (parentWidget())
        platform::setBottomLeftFrame(this, frame);
    else
        resize(frame.size().toSize());
}

void DataDetailComponent::showDetail(const state::Minute_Unit& point, bool zsFlag, int dataPre, float closeP)
{
    minuteInfo_ = point;
    zsflag_ = zsFlag;
    dataPre_ = dataPre;
    closep_ = closeP;
    update();
}

void DataDetailComponent::mousePressEvent(QMouseEvent* event)
{
    // A right click here opens no menu of the chart beneath.
    event->accept();
}

void DataDetailComponent::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }
