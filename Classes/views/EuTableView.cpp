#include "Classes/views/EuTableView.h"

#include "Classes/views/MouseDelegate.h"
#include "Classes/views/iTableColumnHeaderCell.h"

#include <QHeaderView>
#include <QWheelEvent>

namespace {

// A wheel turn below half a notch either way does nothing.
constexpr double kWheelThreshold = 0.5;
constexpr double kNotch = 120.0;

} // namespace

EuTableView::EuTableView(QWidget* parent) : QTableView(parent)
{
    setHorizontalHeader(new iTableColumnHeaderCell(this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(kRowPitch);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setShowGrid(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

void EuTableView::wheelEvent(QWheelEvent* event)
{
    event->accept();
    if (m_bbusy_)
        return;
    m_bbusy_ = true;
    const double d = event->angleDelta().y() / kNotch;
    if (m_delegate_ && d > kWheelThreshold)
        m_delegate_->OnMouseWheel(false);
    else if (m_delegate_ && d < -kWheelThreshold)
        m_delegate_->OnMouseWheel(true);
    m_bbusy_ = false;
}
