#pragma once

#include "platform/ui/FittedText.h"

#include <QFont>
#include <QGlyphRun>
#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>

class QPainter;

// The laid-out texts of table cells, kept between paints: a page of quotes
// paints the same few hundred texts again and again, and laying a text out
// costs more than drawing it. A text is drawn where QPainter::drawText(rect,
// alignment | Qt::TextSingleLine, text) draws it, with the same glyphs; one
// wider than its cell as platform::fitText shows it. Main thread only.
class CellTextLayouts {
public:
    // More texts than this are let go at once: a page holds far fewer.
    static constexpr size_t kLimit = 2048;

    // Draws the text in the painter's pen in the rectangle, aligned, fitted to
    // its width and cut at its edge.
    void draw(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text, const QFont& font);
    qsizetype size() const { return count_; }

private:
    // A text as fitted to a cell narrower than it from its own glyphs;
    // nothing fitted when fitText says what the cell shows.
    struct Narrowed {
        qreal width = 0; // the cell's
        std::optional<platform::FittedGlyphs> fitted;
        QRectF ink;
    };
    struct Laid {
        std::unique_ptr<QTextLayout> layout;
        QRectF ink; // the glyphs' bounds, from the line's top left
        qreal advance = 0;
        qreal height = 0;
        std::unique_ptr<Narrowed> narrowed; // as last drawn in a narrower cell
    };
    // The texts of one font; a table draws in one or two fonts.
    struct FontTexts {
        QFont font;
        std::unordered_map<QString, Laid> texts;
    };
    // The text laid out at the font, fitted when wider than its cell.
    Laid& laidOut(const QString& text, const QFont& font, qreal width);
    // A text of these glyphs fitted to a narrower cell.
    std::unique_ptr<Narrowed> narrow(const QList<QGlyphRun>& runs, qreal advance, const QFont& font, qreal width);

    std::list<FontTexts> fonts_;
    qsizetype count_ = 0;
    std::list<platform::GlyphFitter> fitters_; // one a font of the texts wider than their cells
};
