// The chart's keys and pointer: period keys, the cross-hair from bar to bar,
// scrolling, zooming and paging back, double clicks, and the detail box.
#include "Classes/kline/DataFxtComponent.h"

#include "Classes/kline/ChartFields.h"
#include "Classes/kline/DataFXTDelegate.h"
#include "Classes/kline/DataFxtDetailComponent.h"
#include "Classes/widgets/CrossView.h"
#include "Classes/widgets/OperProcessDelegate.h"
#include "platform/ui/Geometry.h"

#include <QMouseEvent>
#include <algorithm>
#include <cmath>

namespace {

// Each zoom step adds or removes this many window bars.
constexpr int32_t kZoomStep = 20;
// A window starting this near the first held bar asks for older bars.
constexpr int32_t kPagingMargin = 30;
// Zooming out asks for older bars from further away than stepping left does (40 against 30).
constexpr int32_t kZoomPagingMargin = 40;
// Passed as the code to getHQProcess on a double click in the axis column.
constexpr int32_t kChartSwitch = 6010;

} // namespace

void DataFxtComponent::dealKeyBoardEvent(const platform::KeyPress& event)
{
    namespace key = platform::keycode;
    // Runs before any key, even an ignored one. With 200 bars read, a window at 150 and 80 bars
    // drawn, the draw count becomes 50.
    if (m_LeftNum_ + m_DrawNum_ > m_ReadNum_)
        m_DrawNum_ = m_ReadNum_ - m_LeftNum_;
    switch (event.keyCode) {
    // Period keys act even while moreFxtFlag_ is set; only the arrows are blocked by it.
    case key::BracketLeft:
        stepPeriod(-1);
        return;
    case key::BracketRight:
    case key::F8:
        stepPeriod(1);
        return;
    case key::Left:
    case key::Right:
    case key::Down:
    case key::Up:
        break;
    default:
        return;
    }
    if (moreFxtFlag_)
        return;
    if (event.keyCode == key::Down) {
        zoomOut();
    } else if (event.keyCode == key::Up) {
        zoomIn();
    } else if (m_AnalyseData_.isEmpty()) {
        return;
    } else if (!fxtCross_->showFlag()) {
        showCrossHairOn(m_LeftNum_ + m_DrawNum_ - 1);
    } else if (event.keyCode == key::Left) {
        leftArrow();
    } else {
        rightArrow();
    }
}

void DataFxtComponent::stepPeriod(int step)
{
    // Wraps at both ends: one step back from 0 lands on kPeriodCount - 1.
    if (step < 0)
        periodIndex_ = periodIndex_ <= 0 ? kPeriodCount - 1 : periodIndex_ - 1;
    else
        periodIndex_ = periodIndex_ >= kPeriodCount - 1 ? 0 : periodIndex_ + 1;
    setM_ReadNum(0);
    // The pop-up's action is connected to activated, which Qt emits only for the user's choice, so
    // selecting here runs no periodClickAction.
    chartfields::select(zqButton_, periodIndex_);
    if (myDelegate_)
        myDelegate_->changeFXTPara();
}

void DataFxtComponent::showCrossHairOn(int32_t bar)
{
    // Set first, because drawCaption reads cursor_.
    cursor_ = bar;
    fxtCross_->setShowFlag(true);
    fxtCross_->refreshShow();
    placeCrossHairOn(bar);
    showFxtDetail();
    drawCaption();
}

void DataFxtComponent::leftArrow()
{
    // A cursor of -1 is no bar either.
    if (cursor_ <= 0)
        return;
    // A cursor far left of the window (zooming can leave it there) comes back to its first bar.
    cursor_ = cursor_ <= m_LeftNum_ - 2 ? m_LeftNum_ : cursor_ - 1;
    // For example, with the window at 50 and the cursor at 50, the cursor moves to 49 and the
    // window scrolls to start at 49.
    if (cursor_ >= m_LeftNum_) {
        placeCrossHairOn(cursor_);
        drawCaption();
        return;
    }
    // The redraw places the cross-hair on the cursor bar.
    --m_LeftNum_;
    // Every step that leaves the window at or below the margin asks again.
    if (m_LeftNum_ <= kPagingMargin && myDelegate_)
        myDelegate_->getMoreFXTData();
    calIt();
    setNeedsDisplay();
}

void DataFxtComponent::rightArrow()
{
    const int32_t last = int32_t(m_AnalyseData_.size()) - 1;
    if (cursor_ >= last)
        return;
    // A cursor far left of the window jumps to its first bar. With the window at 50 and the cursor
    // at 10, the cursor becomes 50.
    cursor_ = cursor_ + 1 < m_LeftNum_ - 2 ? m_LeftNum_ : cursor_ + 1;
    const int32_t windowEnd = m_LeftNum_ + m_DrawNum_ - 1;
    // Scrolls one bar only when the cursor passes the window's end and the window does not yet
    // reach the last held bar.
    if (cursor_ > windowEnd && windowEnd < last) {
        ++m_LeftNum_;
        calIt();
        setNeedsDisplay();
    }
    placeCrossHairOn(cursor_);
    drawCaption();
}

void DataFxtComponent::zoomOut()
{
    const int32_t start = m_LeftNum_ - kZoomStep;
    // With the window at 100 and 60 bars, the result is a window at 80 with 80 bars. With the
    // window at 10, start is -10, so the window moves to 0 and older bars are requested. The
    // method then returns without recalculating.
    m_DrawNum_ += kZoomStep;
    m_LeftNum_ = std::max(0, start);
    // A start before the first held bar acts as one near it.
    if (start <= kZoomPagingMargin && !isAllData_) {
        if (myDelegate_)
            myDelegate_->getMoreFXTData();
        return;
    }
    calDataEx();
    calIt();
    setNeedsDisplay();
}

int32_t DataFxtComponent::fewestZoomedBars() const
{
    // The bar count that fills the drawing width at the widest pitch, and never fewer than one
    // zoom step. For example, 800 px after the inset at a pitch of 16 gives 50 bars.
    const auto filling = int32_t(std::ceil((drawWidth_ - kBarsInset) / kWidestPitch));
    return std::max(kZoomStep, filling);
}

void DataFxtComponent::zoomIn()
{
    const int32_t oldCount = m_DrawNum_;
    const int32_t fewest = fewestZoomedBars();
    int32_t start = m_LeftNum_ + kZoomStep;
    m_DrawNum_ -= kZoomStep;
    if (m_DrawNum_ < fewest) {
        m_DrawNum_ = fewest;
        // The right end stays put. With the window at 100, 60 bars and a minimum of 50, the window
        // moves to 110 with 50 bars and still ends at bar 159.
        start = m_LeftNum_ + oldCount - fewest;
    }
    m_LeftNum_ = std::max(0, start);
    calDataEx();
    calIt();
    setNeedsDisplay();
}

void DataFxtComponent::showFxtDetail()
{
    // On top, as a box added last would be.
    detailView_->raise();
    detailView_->show();
}

void DataFxtComponent::hideFxtDetail() { detailView_->hide(); }

int32_t DataFxtComponent::barUnder(float x) const
{
    // Returns -1 with no bars held; the negated test also rejects a NaN pitch.
    if (m_AnalyseData_.isEmpty() || !(dPer_ > 0))
        return -1;
    // A pointer outside the bar area maps to the window's first or last bar. With the window at
    // 100, a pitch of 8 and the pointer 20 px past the inset, the result is bar 102.
    const float within = std::clamp(x - kBarsInset, 0.0f, drawWidth_ - kBarsInset - 1);
    const int32_t last = int32_t(m_AnalyseData_.size()) - 1;
    return std::clamp(m_LeftNum_ + int32_t(within / dPer_), 0, last);
}

void DataFxtComponent::mouseDown()
{
    // The stock screen takes the keys and hands them on.
    if (parentWidget())
        parentWidget()->setFocus();
    // A press clears this flag, any move without a button sets it, and mouseUp reads it.
    moveFlag_ = false;
}

void DataFxtComponent::mouseMoved(const QPointF& at)
{
    moveFlag_ = true;
    if (!fxtCross_->showFlag() || moreFxtFlag_)
        return;
    const int32_t bar = barUnder(float(at.x()));
    if (bar < 0)
        return;
    cursor_ = bar;
    // The vertical line follows the pointer, the horizontal one the bar's close.
    placeCrossHairAt(std::clamp(float(at.x()), 0.0f, drawWidth_ - 1), getYPos(m_AnalyseData_.at(bar).closep, 1));
    drawCaption();
}

void DataFxtComponent::mouseUp(const QPointF& at, int clickCount)
{
    // Only double clicks act.
    if (clickCount != 2)
        return;
    const float x = float(at.x());
    // A double click in the axis column, right of the drawing area.
    if (x > drawWidth_ && x < viewWidth_) {
        if (operProcessDelegate())
            operProcessDelegate()->getHQProcess(QString(), -1, kChartSwitch, -1, -1);
        return;
    }
    if (fxtCross_->showFlag()) {
        // A double click with no move since the press hides the cross-hair. The detail box is
        // hidden either way.
        if (!moveFlag_)
            fxtCross_->setShowFlag(false);
        fxtCross_->refreshShow();
        hideFxtDetail();
    } else if (!moveFlag_) {
        const int32_t bar = barUnder(x);
        if (bar >= 0)
            showCrossHairOn(bar);
    }
    moveFlag_ = false;
}

void DataFxtComponent::rightMouseDown(QMouseEvent* event)
{
    // The stock screen opens its menu.
    event->ignore();
}

void DataFxtComponent::mousePressEvent(QMouseEvent* event)
{
    mouseDown();
    // clicks_ learns whether the press came as a left double click. Its released() count becomes
    // mouseUp's clickCount, and mouseUp acts only on 2.
    clicks_.pressed(false);
    if (event->button() == Qt::RightButton)
        rightMouseDown(event);
}

void DataFxtComponent::mouseDoubleClickEvent(QMouseEvent* event)
{
    mouseDown();
    clicks_.pressed(event->button() == Qt::LeftButton);
    if (event->button() == Qt::RightButton)
        rightMouseDown(event);
}

void DataFxtComponent::mouseMoveEvent(QMouseEvent* event)
{
    // A drag with any button goes to mouseDragged; only moves with no button held steer the
    // cross-hair.
    if (event->buttons() != Qt::NoButton)
        mouseDragged();
    else
        mouseMoved(platform::fromQtPoint(event->position(), height()));
}

void DataFxtComponent::mouseReleaseEvent(QMouseEvent* event)
{
    // Only left-button releases reach mouseUp.
    if (event->button() != Qt::LeftButton)
        return;
    mouseUp(platform::fromQtPoint(event->position(), height()), clicks_.released());
}
