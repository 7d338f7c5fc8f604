#include "Classes/views/DataTickComponent.h"

#include "Classes/views/CellSourceModel.h"
#include "Classes/views/EuTableView.h"
#include "Classes/views/TickDelegate.h"
#include "Classes/widgets/ChartPen.h"
#include "Classes/widgets/CloseColour.h"
#include "Classes/widgets/QuantityText.h"
#include "Classes/widgets/TimeText.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Geometry.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QTableView>
#include <algorithm>

namespace {

constexpr int kColumnWidths[] = {40, 80, 60, 30};
constexpr float kHeaderRoom = 22;

// An index's volume comes in hundreds.
QString indexVolume(int32_t nowVol)
{
    const int64_t v = int64_t(nowVol) * 100;
    if (v >= 100000000)
        return QString::asprintf("%.1f亿", double(v) / 100000000);
    if (v > 10000)
        return QString::asprintf("%lli万", static_cast<long long>(v / 10000));
    return QString::asprintf("%lli", static_cast<long long>(v));
}

} // namespace

DataTickComponent::DataTickComponent(const QRectF& frame, EGetData* theData, QWidget* parent)
    : EUBase(frame, theData, parent)
{
    // The stock screen's black shows through.
    setDrawFlag(false);
    myTableView_ = new QTableView(this);
    setUpCellTable(*myTableView_, kRowHeight);
    myTableView_->horizontalHeader()->hide();
    model_ = new CellSourceModel(
        ColumnCount, [this] { return int(m_tickData_.size()); },
        [this](int row, int column, int role) { return cell(row, column, role); }, myTableView_);
    myTableView_->setModel(model_);
    for (int column = 0; column < ColumnCount; ++column)
        myTableView_->setColumnWidth(column, kColumnWidths[column]);
    myTableView_->viewport()->installEventFilter(this);
    setFrame(frame);
}

void DataTickComponent::setFrame(const QRectF& frame)
{
    EUBase::setFrame(frame);
    platform::setBottomLeftFrame(myTableView_, QRectF(1, 1, frame.width(), frame.height()));
    showNum_ = std::max(1, int((float(frame.height()) - kHeaderRoom) / kRowHeight));
    update();
}

void DataTickComponent::showTable(const QList<state::TickInfo>& ticks)
{
    m_tickData_ = ticks;
    showFlag_ = true;
    reloadTable();
}

void DataTickComponent::reloadTable() { model_->reload(); }

QString DataTickComponent::cellText(int row, int column) const
{
    if (!showFlag_ || row < 0 || row >= m_tickData_.size())
        return QString();
    const state::TickInfo& tick = m_tickData_.at(row);
    switch (column) {
    case Time:
        return getTimeFromMinute(tick.minute);
    case Price:
        return QString::asprintf(priceFormat(dataPre_), double(tick.nowPrice));
    case Vol:
        return zsFlag_ ? indexVolume(tick.nowVol) : QString::asprintf("%i", tick.nowVol);
    case Flag:
        if (zsFlag_)
            return QString();
        return tick.inOutFlag == 0 ? QStringLiteral("B") : tick.inOutFlag == 1 ? QStringLiteral("S") : QString();
    default:
        return QString();
    }
}

QColor DataTickComponent::cellColour(int row, int column) const
{
    if (!showFlag_ || row < 0 || row >= m_tickData_.size())
        return platform::colours::Flat;
    const state::TickInfo& tick = m_tickData_.at(row);
    switch (column) {
    case Price:
        return againstClose(tick.nowPrice, closep_);
    case Vol:
        return platform::colours::Yellow;
    case Flag:
        if (zsFlag_)
            return platform::colours::Flat;
        return tick.inOutFlag == 0 ? platform::colours::Up
               : tick.inOutFlag == 1 ? platform::colours::Down
                                     : platform::colours::Flat;
    default:
        return platform::colours::Flat;
    }
}

Qt::Alignment DataTickComponent::cellAlignment(int column) const
{
    if (column == Price)
        return Qt::AlignHCenter | Qt::AlignVCenter;
    if (column == Vol)
        return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

QVariant DataTickComponent::cell(int row, int column, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return cellText(row, column);
    case Qt::ForegroundRole:
        return cellColour(row, column);
    case Qt::TextAlignmentRole:
        return int(cellAlignment(column));
    default:
        return QVariant();
    }
}

void DataTickComponent::doubleTap()
{
    tapCount_ = 0;
    if (myDelegate_)
        myDelegate_->showFullTick();
}

bool DataTickComponent::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == myTableView_->viewport() && event->type() == QEvent::MouseButtonPress)
        singleClick();
    return EUBase::eventFilter(watched, event);
}

void DataTickComponent::singleClick()
{
    // Keys keep reaching the stock screen after a click in the table.
    if (parentWidget())
        parentWidget()->setFocus();
}

void DataTickComponent::drawRect(QPainter& painter, const QRectF& dirty)
{
    EUBase::drawRect(painter, dirty);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(aliasedPen(platform::colours::Up, 0.6));
    const qreal bottom = height() - 1;
    painter.drawLine(QPointF(0, bottom), QPointF(dirty.width() - 1, bottom));
    painter.setRenderHint(QPainter::Antialiasing, true);
}
