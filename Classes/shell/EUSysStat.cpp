#include "Classes/shell/EUSysStat.h"

#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/hub/showBodyDelegate.h"
#include "Classes/trade/ETradeComm.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/KeyEvent.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>

namespace {

const QString kSiteNameColumn = QStringLiteral("name");
const QString kValueColumn = QStringLiteral("value");
const QString kProductTitle = QStringLiteral("Qelmar证券Vosk版");

QString siteAddress(const std::optional<state::TradeSite>& site)
{
    return site ? QString::asprintf("%s(%i)", qPrintable(site->ip), site->nport) : QString();
}

} // namespace

EUSysStat::EUSysStat(const QRectF& frame, EGetData* theData, QWidget* parent) : EUBase(frame, theData, parent)
{
    setDrawFlag(false);
    titleArray_ = {QStringLiteral("程序名"), QStringLiteral("行情主站"), QStringLiteral("行情地址"),
                   QStringLiteral("交易主站"), QStringLiteral("交易地址")};
    const qreal w = frame.width();
    cancelButton_ = new QPushButton(QStringLiteral("关 闭"), this);
    platform::setBottomLeftFrame(cancelButton_, {w - 70, 0, 60, 30});
    connect(cancelButton_, &QPushButton::clicked, this, &EUSysStat::cancelButtonClick);
    header_ = new iTableColumnHeaderCell(this);
    header_->hide();
    addColumn(kSiteNameColumn, QString(), 70);
    addColumn(kValueColumn, QString(), 220);
    setFocusPolicy(Qt::StrongFocus);
}

void EUSysStat::addColumn(const QString& identifier, const QString& title, int width)
{
    columns_.append({identifier, width});
    header_->appendColumn(title, width);
}

void EUSysStat::cancelButtonClick()
{
    if (showDelegate_)
        showDelegate_->closeSysStat();
}

QRectF EUSysStat::tableFrame() const { return {1, 30, qreal(width()), qreal(height()) - 30}; }

QString EUSysStat::objectValue(const QString& identifier, int row) const
{
    if (identifier == kSiteNameColumn)
        return row >= 0 && row < titleArray_.size() ? titleArray_.at(row) : QString();
    if (identifier != kValueColumn)
        return {};
    switch (row) {
    case 0: return kProductTitle;
    case 1:
    case 2: return marketValue(row);
    case 3:
    case 4: return tradeValue(row);
    default: return {};
    }
}

QString EUSysStat::marketValue(int row) const
{
    EGetData* hub = eGetData();
    if (!hub->g_pEComm() || !hub->g_pEComm()->connFlag())
        return row == 1 ? QStringLiteral("未连接行情主站") : QString();
    const std::optional<state::TradeSite> site = hub->GetHqLoginSite(true);
    return row == 1 ? (site ? site->sname : QString()) : siteAddress(site);
}

QString EUSysStat::tradeValue(int row) const
{
    EGetData* hub = eGetData();
    if (!hub->tradeComm() || !hub->tradeComm()->m_bconokflag)
        return row == 3 ? QStringLiteral("未连接交易主站") : QString();
    const std::optional<state::TradeSite> site = hub->GetJyLoginSite(true);
    return row == 3 ? (site ? site->sname : QString()) : siteAddress(site);
}

QList<std::pair<QString, QString>> EUSysStat::rows() const
{
    QList<std::pair<QString, QString>> shown;
    for (int row = 0; row < numberOfRows(); ++row)
        shown.append({objectValue(kSiteNameColumn, row), objectValue(kValueColumn, row)});
    return shown;
}

void EUSysStat::drawRect(QPainter& painter, const QRectF& /*dirty*/)
{
    const QRectF table = platform::toQtRect(tableFrame(), height());
    painter.setFont(platform::arial(12));
    painter.setPen(palette().color(QPalette::WindowText));
    for (int row = 0; row < numberOfRows(); ++row) {
        qreal left = table.left();
        const qreal top = table.top() + row * kRowHeight;
        for (const Column& column : columns_) {
            const Qt::Alignment align = column.identifier == kValueColumn ? Qt::AlignRight : Qt::AlignLeft;
            // The text keeps off the edge it is aligned to; the labels' column
            // has no room to spare on its other side.
            QRectF cell(left, top, column.width, kRowHeight);
            if (align == Qt::AlignRight)
                cell.setRight(cell.right() - kCellMargin);
            else
                cell.setLeft(cell.left() + kCellMargin);
            painter.drawText(cell, align | Qt::AlignVCenter, objectValue(column.identifier, row));
            left += column.width;
        }
    }
}

void EUSysStat::keyPressEvent(QKeyEvent* event)
{
    pressedKeys_.press(*event);
    EUBase::keyPressEvent(event);
}

void EUSysStat::keyReleaseEvent(QKeyEvent* event)
{
    if (pressedKeys_.release(*event))
        cancelButtonClick();
    else
        EUBase::keyReleaseEvent(event);
}

void EUSysStat::focusOutEvent(QFocusEvent* event)
{
    pressedKeys_.clear();
    EUBase::focusOutEvent(event);
}
