#include "platform/ui/FittedItemDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <algorithm>

namespace platform {

namespace {

const QStyle* styleOf(const QStyleOptionViewItem& item)
{
    return item.widget ? item.widget->style() : QApplication::style();
}

} // namespace

FittedItemDelegate::Cell FittedItemDelegate::fitted(const QStyleOptionViewItem& item)
{
    const QStyle* style = styleOf(item);
    // Inside the margins the style keeps beside a cell's text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, item.widget) + 1;
    QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget).adjusted(margin, 0, -margin, 0);
    // A column that reaches past the view's edge has only its part inside for the text.
    if (const auto* view = qobject_cast<const QAbstractItemView*>(item.widget))
        room.setRight(std::min(room.right(), view->viewport()->rect().right() - margin));
    return {fitText(item.text, item.font, std::max(0, room.width())), room};
}

FittedText FittedItemDelegate::shownText(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    return fitted(item).shown;
}

void FittedItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const bool hasText = !item.text.isEmpty();
    const Cell cell = hasText ? fitted(item) : Cell{};
    // The style draws the cell without its text.
    item.text.clear();
    styleOf(item)->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
    if (!hasText)
        return;
    const QPalette::ColorGroup group = !(item.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (item.state & QStyle::State_Active)  ? QPalette::Normal
                                                                              : QPalette::Inactive;
    painter->save();
    painter->setFont(cell.shown.font);
    painter->setPen(item.palette.color(group, (item.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                      : QPalette::Text));
    painter->drawText(cell.room, int(item.displayAlignment) | Qt::TextSingleLine, cell.shown.text);
    painter->restore();
}

} // namespace platform
