/*
 * Paints a fixed-height header of fixed-width clickable sections, each as background image,
 * optional sort mark, then centred title. Images come from a static cache keyed by resource path,
 * shared by every header; titles come from whatever model is set, or from one created on the first
 * appendColumn.
 */
#include "Classes/widgets/iTableColumnHeaderCell.h"

#include "platform/Resources.h"
#include "platform/ui/Colours.h"

#include <QHash>
#include <QPainter>
#include <QStandardItemModel>

namespace {

// Gap in pixels between the sort mark and the section's right edge.
constexpr int kMarkMargin = 3;

} // namespace

iTableColumnHeaderCell::iTableColumnHeaderCell(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setFixedHeight(kHeight);
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsMovable(false);
    setSectionsClickable(true);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    setStretchLastSection(false);
}

void iTableColumnHeaderCell::appendColumn(const QString& title, int width)
{
    // Created and installed on the first call, which replaces any model set on the header before.
    if (!titles_) {
        titles_ = new QStandardItemModel(this);
        setModel(titles_);
    }
    const int column = titles_->columnCount();
    titles_->insertColumn(column);
    titles_->setHeaderData(column, Qt::Horizontal, title);
    resizeSection(column, width);
}

void iTableColumnHeaderCell::setSortMark(int logicalIndex, int direction)
{
    markSection_ = logicalIndex;
    markDirection_ = direction;
    viewport()->update();
}

QImage iTableColumnHeaderCell::image(const QString& name)
{
    // Keyed by the file, so that a test's own resource folder gets its own images.
    static QHash<QString, QImage> loaded;
    const std::optional<QString> path = platform::Resources::path(name, QStringLiteral("png"));
    if (!path)
        return {};
    auto found = loaded.constFind(*path);
    // A file that fails to load is cached too, as a null image, so it is not read again.
    if (found == loaded.constEnd())
        found = loaded.insert(*path, QImage(*path));
    return *found;
}

void iTableColumnHeaderCell::drawBackground(QPainter* painter, const QRect& rect)
{
    painter->fillRect(rect, platform::colours::Background);
    const QImage background = image(QStringLiteral("titleBg"));
    if (background.isNull())
        return;
    const int w = background.width();
    const int h = background.height();
    // Bottom pixel row of the section: the image's last row stretched across the width.
    painter->drawImage(QRectF(rect.x(), rect.y() + rect.height() - 1, rect.width(), 1), background,
                       QRectF(0, h - 1, w, 1));
    // The rest of the image stretched over rows 1 to height-2: in an 18-high section, row 0 keeps
    // the fill and row 17 is the edge line.
    painter->drawImage(QRectF(rect.x(), rect.y() + 1, rect.width(), rect.height() - 2), background,
                       QRectF(0, 0, w, h - 1));
}

void iTableColumnHeaderCell::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    drawBackground(painter, rect);
    // Only directions 1 and 2 draw a mark; 0 or any other value draws none.
    if (logicalIndex == markSection_ && (markDirection_ == 1 || markDirection_ == 2)) {
        const QImage mark = image(markDirection_ == 1 ? QStringLiteral("sortUp") : QStringLiteral("sortDown"));
        if (!mark.isNull())
            painter->drawImage(QPointF(rect.right() + 1 - kMarkMargin - mark.width(),
                                       rect.y() + (rect.height() - mark.height()) / 2),
                               mark);
    }
    QString title = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    if (title.isEmpty())
        title = QStringLiteral(" ");
    painter->setPen(kTitleColour);
    painter->setFont(font());
    const QFontMetricsF metrics(font());
    const qreal w = metrics.horizontalAdvance(title);
    const qreal h = metrics.height();
    // Centred by measured width: a 40-wide title in a 100-wide section at x 0 starts at 29.5.
    painter->drawText(QRectF(rect.x() + (rect.width() - w) * 0.5 - 0.5, (rect.height() - h) * 0.5 + 0.5, w, h),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, title);
    painter->restore();
}
