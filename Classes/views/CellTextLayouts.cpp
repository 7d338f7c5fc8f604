#include "Classes/views/CellTextLayouts.h"

#include "platform/ui/OneLineLayout.h"

#include <QPainter>
#include <algorithm>

namespace {

// Antialiased and hinted glyphs may reach a pixel past their outline's
// bounds; a text this far inside its rectangle needs no clip.
constexpr qreal kInkMargin = 2;

// Draws a line `advance` wide and `height` high, through `drawAt` its top
// left, aligned in the rectangle and cut at its edge; `ink` is where its
// glyphs lie from its top left.
template <typename DrawAt>
void drawAligned(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, qreal advance, qreal height,
                 const QRectF& ink, const DrawAt& drawAt)
{
    qreal x = 0;
    qreal y = 0;
    if (alignment & Qt::AlignRight)
        x = rect.width() - advance;
    else if (alignment & Qt::AlignHCenter)
        x = (rect.width() - advance) / 2;
    if (alignment & Qt::AlignBottom)
        y = rect.height() - height;
    else if (alignment & Qt::AlignVCenter)
        y = (rect.height() - height) / 2;
    const QPointF origin(rect.x() + x, rect.y() + y);
    // Most texts lie well inside their cells and need no clip to set and drop.
    if (rect.contains(ink.translated(origin).adjusted(-kInkMargin, -kInkMargin, kInkMargin, kInkMargin))) {
        drawAt(origin);
        return;
    }
    // Saving the whole painter state costs more than the text: without a
    // clip of the painter's own, the cell's goes again after the text.
    const bool clipped = painter.hasClipping();
    if (clipped)
        painter.save();
    painter.setClipRect(rect, clipped ? Qt::IntersectClip : Qt::ReplaceClip);
    drawAt(origin);
    if (clipped)
        painter.restore();
    else
        painter.setClipping(false);
}

} // namespace

CellTextLayouts::Laid& CellTextLayouts::laidOut(const QString& text, const QFont& font, qreal width)
{
    auto texts = std::find_if(fonts_.begin(), fonts_.end(), [&](const FontTexts& f) { return f.font == font; });
    if (texts != fonts_.end()) {
        const auto found = texts->texts.find(text);
        if (found != texts->texts.end())
            return found->second;
    }
    if (size_t(count_) >= kLimit) {
        fonts_.clear();
        fitters_.clear();
        count_ = 0;
        texts = fonts_.end();
    }
    if (texts == fonts_.end()) {
        texts = fonts_.emplace(fonts_.end());
        texts->font = font;
    }
    platform::OneLineLayout line = platform::layOutOneLine(text, font);
    Laid laid;
    laid.layout = std::move(line.layout);
    laid.advance = line.advance;
    laid.height = line.height;
    const QList<QGlyphRun> runs = laid.layout->glyphRuns();
    for (const QGlyphRun& run : runs)
        laid.ink |= run.boundingRect();
    if (laid.advance > width)
        laid.narrowed = narrow(runs, laid.advance, font, width);
    ++count_;
    return texts->texts.emplace(text, std::move(laid)).first->second;
}

std::unique_ptr<CellTextLayouts::Narrowed> CellTextLayouts::narrow(const QList<QGlyphRun>& runs, qreal advance,
                                                                   const QFont& font, qreal width)
{
    auto narrowed = std::make_unique<Narrowed>();
    narrowed->width = width;
    if (runs.size() != 1)
        return narrowed;
    auto fitter = std::find_if(fitters_.begin(), fitters_.end(),
                               [&](const platform::GlyphFitter& f) { return f.font() == font; });
    if (fitter == fitters_.end())
        fitter = fitters_.emplace(fitters_.end(), font);
    narrowed->fitted = fitter->fit(runs.front(), advance, width);
    if (narrowed->fitted)
        narrowed->ink = narrowed->fitted->glyphs.boundingRect();
    return narrowed;
}

void CellTextLayouts::draw(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text,
                           const QFont& font)
{
    Laid* laid = &laidOut(text, font, rect.width());
    // A text wider than its cell shows as a fitted field shows it: smaller,
    // then its figures rounded; never its right end alone. Where it is only
    // smaller, its own glyphs are measured and drawn at that size.
    if (laid->advance > rect.width()) {
        // Fitted as it was laid out, unless first drawn in a cell of another width.
        if (!laid->narrowed || laid->narrowed->width != rect.width())
            laid->narrowed = narrow(laid->layout->glyphRuns(), laid->advance, font, rect.width());
        const Narrowed& fitted = *laid->narrowed;
        if (const std::optional<platform::FittedGlyphs>& glyphs = fitted.fitted) {
            drawAligned(painter, rect, alignment, glyphs->advance, glyphs->height, fitted.ink,
                        [&](const QPointF& origin) { painter.drawGlyphRun(origin, glyphs->glyphs); });
            return;
        }
        const platform::FittedText shown = platform::fitText(text, font, rect.width());
        laid = &laidOut(shown.text, shown.font, rect.width());
    }
    drawAligned(painter, rect, alignment, laid->advance, laid->height, laid->ink,
                [&](const QPointF& origin) { laid->layout->draw(&painter, origin); });
}
