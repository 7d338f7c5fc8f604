#include "Classes/views/CellTextLayouts.h"

#include <QPainter>
#include <QTextLine>

const CellTextLayouts::Laid& CellTextLayouts::laidOut(const QString& text, const QFont& font)
{
    Key key(text, font);
    const auto found = layouts_.find(key);
    if (found != layouts_.end())
        return found->second;
    if (layouts_.size() >= kLimit)
        layouts_.clear();
    // One line as long as it takes, trailing spaces counted, at the top left, as drawText lays it out.
    Laid laid;
    laid.layout = std::make_unique<QTextLayout>(text, font);
    laid.layout->setCacheEnabled(true);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    laid.layout->setTextOption(option);
    laid.layout->beginLayout();
    QTextLine line = laid.layout->createLine();
    if (line.isValid()) {
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
        laid.advance = line.horizontalAdvance();
        // Unrounded, as drawText centres it (QTextLine::height rounds up).
        laid.height = line.ascent() + line.descent();
    }
    laid.layout->endLayout();
    return layouts_.emplace(std::move(key), std::move(laid)).first->second;
}

void CellTextLayouts::draw(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text,
                           const QFont& font)
{
    const Laid& laid = laidOut(text, font);
    qreal x = 0;
    qreal y = 0;
    if (alignment & Qt::AlignRight)
        x = rect.width() - laid.advance;
    else if (alignment & Qt::AlignHCenter)
        x = (rect.width() - laid.advance) / 2;
    if (alignment & Qt::AlignBottom)
        y = rect.height() - laid.height;
    else if (alignment & Qt::AlignVCenter)
        y = (rect.height() - laid.height) / 2;
    laid.layout->draw(&painter, QPointF(rect.x() + x, rect.y() + y));
}
