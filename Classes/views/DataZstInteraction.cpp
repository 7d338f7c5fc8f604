// The minute chart's keys and pointer: the cross-hair from minute to minute,
// the detail box, and the switch to the K-line chart.
#include "Classes/views/DataZstComponent.h"

#include "Classes/views/DataDetailComponent.h"
#include "Classes/widgets/CrossView.h"
#include "Classes/widgets/OperProcessDelegate.h"

#include <QMouseEvent>
#include <algorithm>

namespace {

// The function value handed to getHQProcess when the right axis strip is double-clicked; no code
// or market goes with it.
constexpr int32_t kKLineView = 6010;

} // namespace

// Truncates toward zero, then clamps. With viewWidth 600 the pitch is 2, so x 100 gives (100 − 60)
// × 240 / 480 = 20, which becomes 9 when only 10 points are held. Any x left of the plot gives 0,
// and so does any x when no point is held.
int DataZstComponent::pointAt(float x) const
{
    const int index = int((double(x) - kAxis) * kPoints / (viewWidth_ - 120));
    return std::clamp(index, 0, std::max(0, int(m_MinuteData_.size()) - 1));
}

// The caller must hold at least one point and pass an index inside them. x is used as given, so
// under the mouse the vertical line follows the pointer while the horizontal one snaps to that
// minute's price.
void DataZstComponent::placeCrossOn(float x, int index)
{
    zstCross_->setXPos(x);
    zstCross_->setYPos(getYFromValue(m_MinuteData_.at(index).now, 1));
    zstCross_->refreshShow();
}

// While no point is held there is nothing to place the cross-hair on: the
// keys and the pointer then do nothing.
void DataZstComponent::dealKeyBoardEvent(const platform::KeyPress& event)
{
    const bool right = event.keyCode == platform::keycode::Right;
    if ((!right && event.keyCode != platform::keycode::Left) || m_MinuteData_.isEmpty())
        return;
    const int last = int(m_MinuteData_.size()) - 1;
    // The first arrow press shows the cross-hair at an end: Right starts on the first minute, Left
    // on the last.
    if (!zstCross_->showFlag()) {
        zstCross_->setShowFlag(true);
        cursor_ = right ? 0 : last;
    } else {
        // The points may have been replaced by fewer since the cursor was set, so it is pulled
        // back in range before stepping. Stepping wraps: with 240 points, Right on 239 goes to 0
        // and Left on 0 goes to 239.
        cursor_ = std::min(cursor_, last);
        if (right)
            cursor_ = cursor_ >= last ? 0 : cursor_ + 1;
        else
            cursor_ = cursor_ == 0 ? last : cursor_ - 1;
    }
    placeCrossOn(xOfPoint(cursor_), cursor_);
    showCrossInfoWithCursor(cursor_);
}

void DataZstComponent::showCrossInfo(float x)
{
    cursor_ = pointAt(x);
    showzstDetail(cursor_);
}

void DataZstComponent::showCrossInfoWithCursor(int index) { showzstDetail(index); }

void DataZstComponent::showzstDetail(int index)
{
    if (m_MinuteData_.isEmpty())
        return;
    // Only the first call after a dismissal re-parents, frames and shows the box; later calls just
    // refill it.
    if (!detailShowFlag_) {
        detailShowFlag_ = true;
        detailComponent_->setParent(this);
        detailComponent_->setFrame(detailFrame());
        detailComponent_->show();
    }
    const int at = std::clamp(index, 0, int(m_MinuteData_.size()) - 1);
    detailComponent_->showDetail(m_MinuteData_.at(at), currInfo_.zsflag, currInfo_.dataPre, currInfo_.closeP);
}

void DataZstComponent::dismissDetailComponent()
{
    detailShowFlag_ = false;
    detailComponent_->hide();
    // The detached box stays owned by detailComponent_ and is parented and framed again by the
    // next showzstDetail.
    detailComponent_->setParent(nullptr);
}

void DataZstComponent::mousePressEvent(QMouseEvent* event)
{
    if (parentWidget())
        parentWidget()->setFocus();
    clicks_.pressed(false);
    // A right click goes on to the stock screen, which shows its menu.
    if (event->button() == Qt::RightButton)
        event->ignore();
}

void DataZstComponent::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (parentWidget())
        parentWidget()->setFocus();
    // A left double-click feeds clicks_ true and any other press false; mouseReleaseEvent acts
    // only when released() then gives 2.
    clicks_.pressed(event->button() == Qt::LeftButton);
    if (event->button() == Qt::RightButton)
        event->ignore();
}

void DataZstComponent::mouseMoveEvent(QMouseEvent* event)
{
    if (!zstCross_->showFlag() || m_MinuteData_.isEmpty())
        return;
    // Clamped to the plot so that the line never leaves it: at width 600, x stays within 60 … 540.
    const float x = std::clamp(float(event->scenePosition().x()), kAxis, float(viewWidth_) - kAxis);
    cursor_ = pointAt(x);
    placeCrossOn(x, cursor_);
    showCrossInfo(x);
}

void DataZstComponent::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || clicks_.released() != 2)
        return;
    const float x = float(event->scenePosition().x());
    // The right axis strip is tested first, so a double click there switches views whether or not
    // the cross-hair is up. Elsewhere a double click toggles the cross-hair and the detail box.
    if (x > float(viewWidth_) - kAxis && x < float(viewWidth_)) {
        if (operProcessDelegate())
            operProcessDelegate()->getHQProcess(QString(), -1, kKLineView, -1, -1);
    } else if (zstCross_->showFlag()) {
        zstCross_->setShowFlag(false);
        zstCross_->refreshShow();
        dismissDetailComponent();
    } else if (!m_MinuteData_.isEmpty()) {
        const float placed = std::clamp(x, kAxis, float(viewWidth_) - kAxis);
        cursor_ = pointAt(placed);
        placeCrossOn(placed, cursor_);
        zstCross_->setShowFlag(true);
        zstCross_->refreshShow();
        showCrossInfo(placed);
    }
}

void DataZstComponent::enterEvent(QEnterEvent* /*event*/) {}
