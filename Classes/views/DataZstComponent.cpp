#include "Classes/views/DataZstComponent.h"

#include "Classes/hub/EGetData.h"
#include "Classes/kline/SaturatingInt.h"
#include "Classes/views/DataDetailComponent.h"
#include "Classes/widgets/CrossView.h"
#include "Classes/widgets/TimeText.h"

#include <algorithm>
#include <cmath>

DataZstComponent::DataZstComponent(const QRectF& frame, EGetData* theData, float titleHeight, float titleFont,
                                   float btnFont, QWidget* parent)
    : EUBase(frame, theData, parent), titleHeight_(titleHeight), titleFont_(titleFont), btnFont_(btnFont)
{
    // The stock screen's black shows through.
    setDrawFlag(false);
    setMouseTracking(true);
    layoutMetrics();
    zstCross_ = new CrossView(QRectF(0, 0, frame.width(), frame.height()), perSecHeight_, this);
    zstCross_->setTypeFlag(CrossView::kMinuteChart);
    zstCross_->setTitleHeight(titleHeight_);
    detailComponent_ = std::make_unique<DataDetailComponent>(detailFrame());
    timeTitleArray_ = {QStringLiteral("9:30"), QStringLiteral("10:30"), QStringLiteral("13:00"),
                       QStringLiteral("14:00")};
}

DataZstComponent::~DataZstComponent() = default;

void DataZstComponent::layoutMetrics()
{
    viewWidth_ = int(width());
    viewHeight_ = int(height());
    perSecHeight_ = (float(viewHeight_) - titleHeight_ - dateHeight_) / kRows;
    perSecWidth_ = float((viewWidth_ - 120) / kColumns);
}

QRectF DataZstComponent::detailFrame() const
{
    return QRectF(0, viewHeight_ - DataDetailComponent::kHeight, DataDetailComponent::kWidth,
                  DataDetailComponent::kHeight);
}

void DataZstComponent::setFrame(const QRectF& frame)
{
    EUBase::setFrame(frame);
    layoutMetrics();
    detailComponent_->setFrame(detailFrame());
    zstCross_->setPerRowHeight(perSecHeight_);
    zstCross_->setTitleHeight(titleHeight_);
    zstCross_->setFrame(QRectF(0, 0, frame.width(), frame.height()));
    update();
}

void DataZstComponent::showMinute(const QList<state::Minute_Unit>& points, const state::SinHqInfo& info)
{
    dataFlag_ = true;
    zstCross_->setShowFlag(false);
    zstCross_->refreshShow();
    currInfo_ = info;
    m_MinuteData_ = points;
    if (m_MinuteData_.isEmpty())
        return;
    calIt();
    update();
}

bool DataZstComponent::refreshMinute(const state::SinHqInfo& info, int nowHour, int nowMinute)
{
    currInfo_ = info;
    const int n = eGetData()->getNuvMinute(nowHour, nowMinute);
    const int held = int(m_MinuteData_.size());
    if (held == 0)
        return false;
    if (n < held)
        return true;
    if (n - held >= 2)
        return false;
    const bool adding = n - held == 1;
    // The points before the one being written.
    const int before = adding ? held : held - 1;
    double summed = 0;
    for (int k = 0; k < before; ++k)
        summed += m_MinuteData_.at(k).nowvol;

    int32_t volume = 0;
    float average = 0;
    if (!info.zsflag) {
        volume = kline::saturatingInt(double(info.volume) - summed);
        average = info.volume > 0 ? info.amount / (info.volume * 100) : 0;
    } else {
        volume = kline::saturatingInt((double(info.amount) - 100 * summed) / 100);
        // The third ask entry, when the quote carries one, scales the index's average.
        const float scale = info.sellP.size() > 2 ? info.sellP.value(2) : 0;
        average = scale > 0.01f ? info.J_zgb * scale : info.J_zgb;
        if (average < 0.01f && held >= 2)
            average = m_MinuteData_.at(before - 1).average;
    }

    if (adding) {
        // Trading minute k stands at its clock minute; the last morning minute is 11:29.
        const int k = n - 1;
        state::Minute_Unit point;
        point.minute = int16_t(k < 120 ? 570 + k : 660 + k);
        point.now = info.nowP;
        point.average = average;
        point.nowvol = volume;
        m_MinuteData_.append(point);
    } else {
        state::Minute_Unit& last = m_MinuteData_.last();
        last.now = info.nowP;
        last.average = average;
        last.nowvol = volume;
    }
    calIt();
    update();
    return true;
}

void DataZstComponent::calIt()
{
    const float pc = currInfo_.closeP;
    const bool index = currInfo_.zsflag;
    QList<state::Minute_Unit>& points = m_MinuteData_;

    // The largest deviation from the close, for the repairs.
    float hi = currInfo_.maxP > 0.001f ? currInfo_.maxP : pc;
    float lo = currInfo_.minP > 0.001f ? currInfo_.minP : pc;
    int32_t largestVolume = 0;
    for (const state::Minute_Unit& p : points) {
        hi = std::max(hi, p.now);
        lo = std::min(lo, p.now);
        largestVolume = std::max(largestVolume, p.nowvol);
    }
    float deviation = std::max(std::fabs(hi - pc), std::fabs(lo - pc));
    const float least = pc * (index ? 0.01f : 0.002f);
    if (!(deviation > least))
        deviation = least;

    if (!points.isEmpty()) {
        const float stray = 0.15f * pc + deviation;
        const auto strays = [&](float average) { return average < 0.001f || std::fabs(average - pc) > stray; };
        state::Minute_Unit& first = points.first();
        if (first.now < 0.001f) {
            first.now = pc;
            first.average = pc;
        }
        if (strays(first.average))
            first.average = pc;
        for (qsizetype k = 1; k < points.size(); ++k)
            if (strays(points[k].average))
                points[k].average = points[k - 1].average;

        hi = std::max(first.average, first.now);
        lo = std::min(first.average, first.now);
        for (qsizetype k = 1; k < points.size(); ++k) {
            state::Minute_Unit& p = points[k];
            if (p.now < 0.0001f)
                p.now = points[k - 1].now;
            hi = std::max({hi, p.average, p.now});
            lo = std::min({lo, p.average, p.now});
        }
    }

    hi = std::max(hi, pc);
    if (lo > pc || !(lo > 0))
        lo = pc;
    hi = std::max(hi, currInfo_.maxP);
    if (currInfo_.minP > 0.001f)
        lo = std::min(lo, currInfo_.minP);

    // Symmetric about the close; the wider side wins.
    const float mid = (hi + lo) / 2;
    if (mid - pc > 0.001f)
        lo = 2 * pc - hi;
    else if (mid - pc < -0.001f)
        hi = 2 * pc - lo;

    float step = (hi - lo) * 0.25f;
    const float leastStep = index ? 1.0f : (currInfo_.dataPre != 3 ? 0.01f : 0.001f);
    if (step < leastStep) {
        step = leastStep;
        hi = pc + 2 * step;
        lo = pc - 2 * step;
    }
    m_dPriceStep_ = step;
    m_dMaxPrice_ = hi;
    m_dMinPrice_ = lo;

    int64_t top = int64_t(double(largestVolume) * 1.1);
    if (index)
        top /= 100;
    m_dMaxVol_ = top;
    m_lVolStep_ = (top / 15) * 3;
}

float DataZstComponent::getYFromValue(float value, int kind) const
{
    if (kind != 0) {
        const float span = m_dMaxPrice_ - m_dMinPrice_;
        const float t = span == 0 ? perSecHeight_ : (m_dMaxPrice_ - value) / span * perSecHeight_;
        return (float(viewHeight_) - titleHeight_) - 10 * t;
    }
    float t = perSecHeight_;
    if (m_dMaxVol_ != 0)
        t = (currInfo_.zsflag ? value / 100 : value) / float(m_dMaxVol_) * perSecHeight_;
    return dateHeight_ + 5 * t;
}

QString DataZstComponent::getTimeFromMinute(int minute) { return ::getTimeFromMinute(minute); }

void DataZstComponent::showBase(const state::SinHqInfo& /*info*/) {}

void DataZstComponent::layoutLabel() {}
