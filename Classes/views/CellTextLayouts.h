#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <list>
#include <memory>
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
    struct Laid {
        std::unique_ptr<QTextLayout> layout;
        QRectF ink; // the glyphs' bounds, from the line's top left
        qreal advance = 0;
        qreal height = 0;
    };
    // The texts of one font; a table draws in one or two fonts.
    struct FontTexts {
        QFont font;
        std::unordered_map<QString, Laid> texts;
    };
    const Laid& laidOut(const QString& text, const QFont& font);

    std::list<FontTexts> fonts_;
    qsizetype count_ = 0;
};
