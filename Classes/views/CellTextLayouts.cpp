#include "Classes/views/CellTextLayouts.h"

#include "platform/ui/FittedText.h"

#include <QGlyphRun>
#include <QPainter>
#include <QTextLine>
#include <algorithm>

namespace {

// Antialiased and hinted glyphs may reach a pixel past their outline's
// bounds; a text this far inside its rectangle needs no clip.
constexpr qreal kInkMargin = 2;

} // namespace

const CellTextLayouts::Laid& CellTextLayouts::laidOut(const QString& text, const QFont& font)
{
    auto texts = std::find_if(fonts_.begin(), fonts_.end(), [&](const FontTexts& f) { return f.font == font; });
    if (texts != fonts_.end()) {
        const auto found = texts->texts.find(text);
        if (found != texts->texts.end())
            return found->second;
    }
    if (size_t(count_) >= kLimit) {
        fonts_.clear();
        count_ = 0;
        texts = fonts_.end();
    }
    if (texts == fonts_.end()) {
        texts = fonts_.emplace(fonts_.end());
        texts->font = font;
    }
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
    for (const QGlyphRun& run : laid.layout->glyphRuns())
        laid.ink |= run.boundingRect();
    ++count_;
    return texts->texts.emplace(text, std::move(laid)).first->second;
}

void CellTextLayouts::draw(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text,
                           const QFont& font)
{
    const Laid* fitted = &laidOut(text, font);
    // A text wider than its cell shows as a fitted field shows it: smaller,
    // then its figures rounded; never its right end alone.
    if (fitted->advance > rect.width()) {
        const platform::FittedText shown = platform::fitText(text, font, rect.width());
        fitted = &laidOut(shown.text, shown.font);
    }
    const Laid& laid = *fitted;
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
    const QPointF origin(rect.x() + x, rect.y() + y);
    // Most texts lie well inside their cells and need no clip to set and drop.
    if (rect.contains(laid.ink.translated(origin).adjusted(-kInkMargin, -kInkMargin, kInkMargin, kInkMargin))) {
        laid.layout->draw(&painter, origin);
        return;
    }
    // Saving the whole painter state costs more than the text: without a
    // clip of the painter's own, the cell's goes again after the text.
    const bool clipped = painter.hasClipping();
    if (clipped)
        painter.save();
    painter.setClipRect(rect, clipped ? Qt::IntersectClip : Qt::ReplaceClip);
    laid.layout->draw(&painter, origin);
    if (clipped)
        painter.restore();
    else
        painter.setClipping(false);
}
