#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <unordered_map>

class QPainter;

// The laid-out texts of table cells, kept between paints: a page of quotes
// paints the same few hundred texts again and again, and laying a text out
// costs more than drawing it. A text is drawn where QPainter::drawText(rect,
// alignment | Qt::TextSingleLine, text) draws it, with the same glyphs.
// Main thread only.
class CellTextLayouts {
public:
    // More texts than this are let go at once: a page holds far fewer.
    static constexpr size_t kLimit = 2048;

    // Draws the text in the painter's pen in the rectangle, aligned; the text is not clipped.
    void draw(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text, const QFont& font);
    qsizetype size() const { return qsizetype(layouts_.size()); }

private:
    struct Laid {
        std::unique_ptr<QTextLayout> layout;
        qreal advance = 0;
        qreal height = 0;
    };
    using Key = std::pair<QString, QFont>;
    struct KeyHash {
        size_t operator()(const Key& key) const { return qHash(key.first) ^ (qHash(key.second) * 31); }
    };
    const Laid& laidOut(const QString& text, const QFont& font);

    std::unordered_map<Key, Laid, KeyHash> layouts_;
};
