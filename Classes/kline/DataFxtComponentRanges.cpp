/*
 * Derives the window's price and volume scales and maps values to y positions in the panes.
 * updateKLine prepends older bars and moves the window and cursor by the count received, so they
 * stay on the same bars. It then reruns the pitch, the averages, the indicator and calIt. calIt
 * scans the window's held bars for extremes, pads them into m_MaxPrice_/m_MinPrice_ and m_MaxVol_,
 * and sets the units. getYPos and getZBYPos read those fields, so their results follow the latest
 * calIt and calZB.
 */
#include "Classes/kline/DataFxtComponent.h"

#include "Classes/kline/SaturatingInt.h"
#include "Classes/widgets/CrossView.h"

#include <algorithm>
#include <cmath>

void DataFxtComponent::updateKLine(const QList<state::Analyse_Unit>& bars)
{
    const int32_t n = int32_t(bars.size());
    if (n != 0)
        m_AnalyseData_ = finiteBars(bars) + m_AnalyseData_;
    // Cleared so the indicator records are rebuilt by calZB for the longer history.
    zbState_.m_ZbData.clear();
    m_ReadNum_ += n;
    heldBarsChanged();
    // The window and the cursor keep their bars, which moved n places on.
    m_LeftNum_ += n;
    calDataEx();
    calMA();
    calZB();
    calIt();
    dataFlag_ = true;
    moreFxtFlag_ = false;
    cursor_ += n;
    // The crosshair moves only when it is shown and the shifted cursor is a held bar.
    if (fxtCross_->showFlag() && cursor_ >= 0 && cursor_ < m_AnalyseData_.size()) {
        fxtCross_->setXPos(barLeft(cursor_ - m_LeftNum_) + m_dWidth_ * 0.5f);
        fxtCross_->setYPos(getYPos(m_AnalyseData_.at(cursor_).closep, 1));
        fxtCross_->refreshShow();
    }
    setNeedsDisplay();
}

void DataFxtComponent::calIt()
{
    ++runCounts_.calIt;
    const int32_t held = int32_t(m_AnalyseData_.size());
    // A window starting outside the held bars leaves every scale as it was.
    if (m_LeftNum_ < 0 || m_LeftNum_ >= held)
        return;
    // Only held bars of the window: a window reaching past them reads nothing there.
    const int32_t end = int32_t(std::min<int64_t>(int64_t(m_LeftNum_) + m_DrawNum_, held));
    const state::Analyse_Unit& first = m_AnalyseData_.at(m_LeftNum_);
    // The first window bar seeds the extremes. The strict comparisons below keep the first bar
    // reaching a high or a low as m_MaxIndex_/m_MinIndex_.
    float highest = first.highp;
    float lowest = first.lowp;
    float top = first.highp;
    float bottom = first.lowp;
    int32_t largestVolume = first.volumn;
    m_MaxIndex_ = m_LeftNum_;
    m_MinIndex_ = m_LeftNum_;
    for (int32_t i = m_LeftNum_; i < end; ++i) {
        const state::Analyse_Unit& bar = m_AnalyseData_.at(i);
        if (bar.highp > highest) {
            highest = bar.highp;
            m_MaxIndex_ = i;
        }
        if (bar.lowp < lowest) {
            lowest = bar.lowp;
            m_MinIndex_ = i;
        }
        top = std::max(top, bar.highp);
        bottom = std::min(bottom, bar.lowp);
        // Averages count only from the bar that has their full history.
        for (const auto& [from, average] : {std::pair{5, bar.maFive}, std::pair{10, bar.maTen},
                                            std::pair{20, bar.maTwn}}) {
            // i is the held index. For example, maTen widens the range only from held bar 10 on,
            // matching the first bar drawKLine draws it for.
            if (i >= from) {
                top = std::max(top, average);
                bottom = std::min(bottom, average);
            }
        }
        largestVolume = std::max(largestVolume, bar.volumn);
    }
    // Example: window high 10.0 and low 8.0 give 10.2 and 7.84. With u 40 the price unit is
    // 6·40/2.36 ≈ 101.7 pixels per price unit.
    m_MaxPrice_ = top * 1.02f;
    m_MinPrice_ = bottom * 0.98f;
    const float maxVol = float(largestVolume) * 1.01f;
    // Example: a largest volume of 50,000 gives m_MaxVol_ 50,500, so the unit is 100.
    m_MaxVol_ = kline::saturatingInt(double(maxVol));
    // Below 10,000 the unit is 1, so that no unit left from another security divides these volumes.
    if (m_MaxVol_ >= 1000000)
        fVolUnit_ = 10000;
    else if (m_MaxVol_ >= 100000)
        fVolUnit_ = 1000;
    else if (m_MaxVol_ >= 10000)
        fVolUnit_ = 100;
    else
        fVolUnit_ = 1;
    const float range = m_MaxPrice_ - m_MinPrice_;
    const float u = m_fPerUnitHeight_;
    // A flat window maps every price to the top edge rather than to inf or NaN.
    m_PricePerUnit_ = range > 0 ? 6 * u / range : 0;
    m_PricePerUnitZB_ = range > 0 ? 2 * u / range : 0;
}

// For secNum 1 or more, the price maps linearly: m_MaxPrice_ sits at viewHeight_ − 2·titleHeight_,
// and each price unit below it moves m_PricePerUnit_ pixels. For secNum 0 it returns a volume
// bar's height: with m_MaxVol_ 10,000 and u 40, a volume of 5,000 gives 40. An empty volume scale
// gives the full 2u.
float DataFxtComponent::getYPos(float value, int secNum) const
{
    const float u = m_fPerUnitHeight_;
    if (secNum >= 1)
        return (viewHeight_ - 2 * titleHeight_) - (m_MaxPrice_ - value) * m_PricePerUnit_;
    if (m_MaxVol_ == 0)
        return 2 * u;
    return value / float(m_MaxVol_) * u * 2;
}

// Uses the indicator's range from zbState_. secNum 2 gives 0 at m_MinZb down to −2u at m_MaxZb.
// secNum 1 splits at u: positive values rise above it and others fall below it. Example: min −1,
// max 1, u 40, value 0.5 gives 60 for secNum 1 and −60 for secNum 2. Other secNum values give 0.
float DataFxtComponent::getZBYPos(float value, int secNum) const
{
    const float u = m_fPerUnitHeight_;
    const float r = zbState_.m_MaxZb - zbState_.m_MinZb;
    if (secNum == 2)
        return r == 0 ? -2 * u : -(2 * u * (value - zbState_.m_MinZb) / r);
    if (secNum == 1) {
        if (value > 0)
            return r == 0 ? 3 * u : u + 2 * u * value / r;
        return r == 0 ? -u : u - std::fabs(2 * u * value / r);
    }
    return 0;
}
