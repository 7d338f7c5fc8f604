#include "Classes/views/EuTableView.h"

#include "Classes/views/CellTextLayouts.h"
#include "Classes/views/MouseDelegate.h"
#include "Classes/widgets/iTableColumnHeaderCell.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QPainter>
#include <QProxyStyle>
#include <QWheelEvent>

namespace {

// A wheel turn below half a notch either way does nothing.
constexpr double kWheelThreshold = 0.5;
constexpr double kNotch = 120.0;

// Draws a cell's text as the model gives it (colour, font, alignment), cut at
// the cell's edge; the style's item drawing costs several times more, and
// the texts keep their layouts from one paint to the next.
class CellPainter : public QAbstractItemDelegate {
public:
    using QAbstractItemDelegate::QAbstractItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty())
            return;
        painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
        const auto alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        layouts_.draw(*painter, option.rect, alignment, text, index.data(Qt::FontRole).value<QFont>());
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& /*index*/) const override
    {
        return option.rect.size();
    }

private:
    mutable CellTextLayouts layouts_;
};

// The application's style, but a row draws no panel under its cells: none is
// selected or alternates, and asking the style for every cell's panel costs
// a good part of a paint.
class CellTableStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element != PE_PanelItemViewRow)
            QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

} // namespace

void setUpCellTable(QTableView& table, int rowPitch)
{
    table.setItemDelegate(new CellPainter(&table));
    auto* style = new CellTableStyle;
    style->setParent(&table);
    table.setStyle(style);
    table.verticalHeader()->hide();
    table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table.verticalHeader()->setMinimumSectionSize(1);
    table.verticalHeader()->setDefaultSectionSize(rowPitch);
    table.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table.setSelectionMode(QAbstractItemView::NoSelection);
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.setFocusPolicy(Qt::NoFocus);
    table.setShowGrid(false);
    table.setWordWrap(false);
    table.setTextElideMode(Qt::ElideRight);
    table.setFrameShape(QFrame::NoFrame);
    table.setAutoFillBackground(false);
    table.viewport()->setAutoFillBackground(false);
}

EuTableView::EuTableView(QWidget* parent) : QTableView(parent)
{
    setHorizontalHeader(new iTableColumnHeaderCell(this));
    setUpCellTable(*this, kRowPitch);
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
