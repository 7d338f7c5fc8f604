#pragma once

#include "platform/ui/FittedText.h"

#include <QRect>
#include <QStyledItemDelegate>

namespace platform {

// An item view's cells drawn by the style, panel and selection as ever, but
// each text as a field of the cell's width shows it (fitText): whole,
// smaller, then its figures rounded, so that a price or a volume too wide
// for a column the customer cannot widen never reads as its first digits.
class FittedItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // What the cell shows of its text.
    FittedText shownText(const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    struct Cell {
        FittedText shown;
        QRect room;
    };
    // The item's text fitted to the room the style gives a cell's text.
    static Cell fitted(const QStyleOptionViewItem& item);
};

} // namespace platform
