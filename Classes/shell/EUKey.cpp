/*
 * The keyboard wizard's view shows the typed text and a scrolling list of search hits. Hits arrive
 * in two ways: searchTheStock asks the hub synchronously, and OnReceiveData takes the
 * pinyin-search answer. Both replace m_keyData. The selection index and firstRow_ together define
 * a window of kVisibleRows rows. setSelectIndex is the single path that moves the selection, and
 * it scrolls that window to keep the selection in view. Key presses, clicks and drawing all work
 * through the same row numbers. Opening a hit hands it to the operation delegate, which starts
 * either the trade process or the market process.
 */
#include "Classes/shell/EUKey.h"

#include "Classes/hq/PyxgResult.h"
#include "Classes/hub/CodeLists.h"
#include "Classes/hub/EGetData.h"
#include "Classes/widgets/OperProcessDelegate.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Fonts.h"

#include <QMouseEvent>
#include <QPainter>
#include <cstdlib>

namespace {

// Only answers that carry this function id are read as search results.
constexpr uint16_t kPyxgAnswer = 4616;
constexpr int kIntercellWidth = 3;  // between columns, as the table spaces them
const QString kCodeColumn = QStringLiteral("code");
const QString kNameColumn = QStringLiteral("name");

} // namespace

EUKey::EUKey(const QRectF& frame, EGetData* theData, QWidget* parent) : EUBase(frame, theData, parent)
{
    // The header cells only mirror the column list; the table shows no header.
    header_ = new iTableColumnHeaderCell(this);
    header_->hide();
    // The two columns are 70 and 100 wide, which makes the table 176 wide once each column's
    // spacing is added.
    addColumn(kCodeColumn, QString(), 70);
    addColumn(kNameColumn, QString(), 100);
}

void EUKey::addColumn(const QString& identifier, const QString& title, int width)
{
    columns_.append({identifier, width, false});
    header_->appendColumn(title, width);
}

void EUKey::setText(const QString& text)
{
    text_ = text;
    update();
}

void EUKey::searchTheStock()
{
    // An empty text keeps the previous hits, selection and scroll position.
    if (text_.isEmpty())
        return;
    // The hub fills a fresh list, so no old hits remain.
    m_keyData = QList<state::ProcessInfo>();
    eGetData()->getSearchResult(text_, m_keyData);
    // The scroll resets before selecting, so row 0 is shown. The selection becomes 0 even when the
    // search found nothing.
    firstRow_ = 0;
    setSelectIndex(0);
}

void EUKey::clearHits()
{
    m_keyData.clear();
    firstRow_ = 0;
    update();
}

void EUKey::setSelectIndex(int32_t index)
{
    selectIndex_ = index;
    keepSelectionVisible();
    update();
}

void EUKey::keepSelectionVisible()
{
    // A negative selection means no selection, and the window stays where it is.
    if (selectIndex_ < 0)
        return;
    // For example, with firstRow_ 0 and a selection of 12, firstRow_ becomes 12 - 9 = 3, so rows 3
    // to 12 are visible.
    if (selectIndex_ < firstRow_)
        firstRow_ = selectIndex_;
    else if (selectIndex_ >= firstRow_ + kVisibleRows)
        firstRow_ = selectIndex_ - (kVisibleRows - 1);
}

void EUKey::dealKeyBoardEvent(const platform::KeyPress& event)
{
    const int32_t count = numberOfRows();
    switch (event.keyCode) {
    case platform::keycode::Return:
        // Return with no hits closes the keyboard instead of opening anything.
        if (count == 0) {
            if (operProcessDelegate())
                operProcessDelegate()->closeKeyBoard();
        } else if (selectIndex_ >= 0 && selectIndex_ < count) {
            openHit(m_keyData.at(selectIndex_));
        }
        break;
    case platform::keycode::Up:
        // Up wraps around: from 0 with 5 hits it goes to 4. With no hits it gives -1, which means
        // no selection.
        setSelectIndex(selectIndex_ <= 0 ? count - 1 : selectIndex_ - 1);
        break;
    case platform::keycode::Down:
        // Down wraps from the last hit to 0. With no hits it also gives 0.
        setSelectIndex(selectIndex_ + 1 >= count ? 0 : selectIndex_ + 1);
        break;
    default:
        break;
    }
}

void EUKey::OnReceiveData(int32_t FuncID, int32_t /*reqIndex*/, const state::HqResultData& HqResult)
{
    // An answer with a non-positive resultStat is ignored, and the current hits stay.
    if (FuncID != kPyxgAnswer || HqResult.resultStat <= 0)
        return;
    PyxgResult result;
    EGetData::getPYXGAns(HqResult, result);
    QList<state::ProcessInfo> hits;
    // A missing STOCK list yields no hits. The selection and scroll position are not reset here.
    for (const state::StockInfo& stock : result.STOCK.value_or(QList<state::StockInfo>()))
        hits.append(CodeLists::stockHit(stock));
    m_keyData = hits;
    update();
}

QString EUKey::objectValue(const QString& identifier, int32_t row) const
{
    if (row < 0 || row >= numberOfRows())
        return QString();
    if (identifier == kCodeColumn)
        return m_keyData.at(row).showcode;
    if (identifier == kNameColumn)
        return m_keyData.at(row).gpname;
    return QString();
}

int32_t EUKey::rowAt(const QPointF& point) const
{
    // Points on the text line or below the tenth slot hit no row.
    if (point.y() < kTextLineHeight || point.y() >= kTextLineHeight + kVisibleRows * kRowPitch)
        return -1;
    // For example, with y 65 and firstRow_ 3, (65 - 20) / 20 = 2 gives row 5.
    const int32_t row = firstRow_ + int32_t(point.y() - kTextLineHeight) / kRowPitch;
    return row < numberOfRows() ? row : -1;
}

void EUKey::singleClick(int32_t row)
{
    if (row < 0)
        return;
    setSelectIndex(row);
    setFocus();
}

void EUKey::doubleClick(int32_t row)
{
    // A double click opens the hit without moving the selection.
    if (row >= 0)
        openHit(m_keyData.at(row));
}

void EUKey::openHit(const state::ProcessInfo& hit)
{
    OperProcessDelegate* main = operProcessDelegate();
    if (!main)
        return;
    // Copies: the dispatchers empty the hit list when they close the wizard.
    const state::ProcessInfo chosen = hit;
    // A typeID of 6100 or above opens a trade process, with an empty final argument. Lower values
    // open a market process.
    if (chosen.typeID >= 6100)
        main->getTradeProcess(chosen.gpcode, chosen.setcode, chosen.typeID, chosen.paraOne, chosen.paraTwo, QString());
    else
        main->getHQProcess(chosen.gpcode, chosen.setcode, chosen.typeID, chosen.paraOne, chosen.paraTwo);
}

void EUKey::mousePressEvent(QMouseEvent* event)
{
    singleClick(rowAt(event->position()));
    event->accept();
}

void EUKey::mouseDoubleClickEvent(QMouseEvent* event)
{
    doubleClick(rowAt(event->position()));
    event->accept();
}

void EUKey::drawRect(QPainter& painter, const QRectF& dirty)
{
    painter.fillRect(dirty, Qt::white);
    if (selectIndex_ >= 0) {
        // Bottom-left y of the bar within the list, a whole row per step.
        const int barY = std::abs(selectIndex_ - firstRow_ - (kVisibleRows - 1)) * kRowPitch;
        const int top = height() - barY - kRowPitch;
        painter.fillRect(QRectF(dirty.left(), top, dirty.width(), kRowPitch), platform::colours::Blue);
    }
    painter.setFont(platform::arial(12));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(2, 0, width() - 4, kTextLineHeight), Qt::AlignLeft | Qt::AlignVCenter, text_);
    drawRows(painter);
}

void EUKey::drawRows(QPainter& painter)
{
    const int listTop = kTextLineHeight;
    const int listBottom = listTop + kVisibleRows * kRowPitch;
    int tableWidth = 0;
    // Each column's spacing counts after it, including after the last column.
    for (const Column& column : columns_)
        tableWidth += column.width + kIntercellWidth;
    // The grid spans the columns only; the bar runs on to the wizard's edge.
    painter.setPen(platform::colours::GridLine);
    // Each slot's bottom line is drawn one pixel inside that slot.
    for (int slot = 1; slot <= kVisibleRows; ++slot)
        painter.drawLine(0, listTop + slot * kRowPitch - 1, tableWidth - 1, listTop + slot * kRowPitch - 1);
    int columnLeft = 0;
    for (const Column& column : columns_) {
        // A vertical line closes each column at its right edge, including the last one.
        columnLeft += column.width + kIntercellWidth;
        painter.drawLine(columnLeft - 1, listTop, columnLeft - 1, listBottom - 1);
    }

    painter.setPen(platform::colours::Up);
    // Only slots that hold a hit get text, so a short list leaves the lower slots empty.
    for (int slot = 0; slot < kVisibleRows && firstRow_ + slot < numberOfRows(); ++slot) {
        const int32_t row = firstRow_ + slot;
        const qreal top = listTop + slot * kRowPitch;
        qreal left = 1;
        for (const Column& column : columns_) {
            // Names are right-aligned and codes left-aligned.
            const Qt::Alignment align = column.identifier == kNameColumn ? Qt::AlignRight : Qt::AlignLeft;
            painter.drawText(QRectF(left, top, column.width, heightOfRow()), align | Qt::AlignVCenter,
                             objectValue(column.identifier, row));
            left += column.width + kIntercellWidth;
        }
    }
}
