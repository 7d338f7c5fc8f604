/*
 * Sets how many bars the window shows, where it starts, and the bar pitch. prepareData takes the
 * count from drawNumArray_ and right-aligns the window through calData. calDataEx clips the count
 * after held bars change and keeps the left edge. calDataZoom keeps the left edge and moves the
 * cursor to the last bar shown. Each ends in applyPitch, which turns the count into the pitch,
 * body width and gap used by the drawing code.
 */
#include "Classes/kline/DataFxtComponent.h"

#include <algorithm>

void DataFxtComponent::prepareData()
{
    // An index outside drawNumArray_ yields an empty QVariant, whose toInt is 0.
    m_DrawNum_ = drawNumArray_.value(drawIndex_).toInt();
    calData();
}

void DataFxtComponent::calData()
{
    m_LeftNum_ = 0;
    if (m_ReadNum_ < m_DrawNum_)
        m_DrawNum_ = m_ReadNum_;
    // Example: 300 bars read and 100 drawn give left 200 and cursor 299.
    m_LeftNum_ = std::max(0, m_ReadNum_ - m_DrawNum_);
    cursor_ = m_LeftNum_ + m_DrawNum_ - 1;
    applyPitch(10);
}

void DataFxtComponent::calDataEx()
{
    ++runCounts_.calDataEx;
    // Example: 300 read, left 250, 100 drawn: the count drops to 50 so the window ends at the last
    // bar.
    if (m_ReadNum_ < m_LeftNum_ + m_DrawNum_)
        m_DrawNum_ = m_ReadNum_ - m_LeftNum_;
    if (m_ReadNum_ < m_DrawNum_)
        m_DrawNum_ = m_ReadNum_;
    applyPitch(10);
}

void DataFxtComponent::calDataZoom()
{
    if (m_ReadNum_ < m_DrawNum_)
        m_DrawNum_ = m_ReadNum_;
    cursor_ = m_LeftNum_ + m_DrawNum_ - 1;
    applyPitch(20);
}

void DataFxtComponent::applyPitch(int least)
{
    // Dividing by at least `least` keeps a short series from spreading wide. For example, 5 bars
    // with least 10 get the pitch of 10.
    dPer_ = (drawWidth_ - kBarsInset) / float(std::max(m_DrawNum_, least));
    if (dPer_ > kWidestPitch) {
        dPer_ = kWidestPitch;
        m_dWidth_ = 29.7f;
        m_dDistance_ = 24.3f;
    } else if (0.55 * double(dPer_) < 1) {
        m_dWidth_ = dPer_ - 1;
        m_dDistance_ = 1;
    } else {
        m_dWidth_ = float(0.55 * double(dPer_));
        m_dDistance_ = float(0.45 * double(dPer_));
    }
}
