/*
 * Places a transparent view over the chart that lets the mouse through and, when its data flag is
 * set, calls three drawing entry points on paint. Its two conversions read the parent chart's
 * price, volume and indicator ranges and guard the divisions by zero.
 */
#include "Classes/kline/DataFxtDrawView.h"

#include "Classes/kline/DataFxtComponent.h"
#include "platform/ui/Geometry.h"

#include <QPainter>

DataFxtDrawView::DataFxtDrawView(const QRectF& frame, QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    platform::setBottomLeftFrame(this, frame);
}

void DataFxtDrawView::setFrame(const QRectF& frame) { platform::setBottomLeftFrame(this, frame); }

void DataFxtDrawView::paintEvent(QPaintEvent* /*event*/)
{
    // Without the flag no painter is even opened.
    if (!dataFlag_)
        return;
    QPainter painter(this);
    drawKLine(&painter);
    drawVol(&painter);
    drawZb(&painter);
}

// Without a parent, or with a zero volume maximum or indicator range, the
// conversions give 0 rather than inf or nan.
float DataFxtDrawView::getYPos(float value, int secNum) const
{
    if (!m_pparent_)
        return 0;
    if (secNum > 0) {
        const QRectF& pane = m_pparent_->kLineRect();
        // For example, with a pane at y 0 and height 100, a minimum of 10, 5 per unit and a value
        // of 12: 100 - 2 × 5 = 90.
        return float(pane.y() + pane.height()) - (value - m_pparent_->m_MinPrice()) * m_pparent_->m_PricePerUnit();
    }
    const int32_t maxVol = m_pparent_->m_MaxVol();
    if (maxVol == 0)
        return 0;
    // The maximum volume gives twice the unit height. For example, u 40, maximum 1000 and value
    // 500 give 2 × 40 × 500 / 1000 = 40.
    return 2 * m_pparent_->m_fPerUnitHeight() * value / float(maxVol);
}

float DataFxtDrawView::getZBYPos(float value, int secNum) const
{
    if (!m_pparent_)
        return 0;
    const float u = m_pparent_->m_fPerUnitHeight();
    const float range = m_pparent_->m_MaxZb() - m_pparent_->m_MinZb();
    if (range == 0)
        return 0;
    if (secNum == 2)
        return 2 * u * (value - m_pparent_->m_MinZb()) / range;
    if (secNum == 1)
        return u + 2 * u * value / range;
    return 0;
}
