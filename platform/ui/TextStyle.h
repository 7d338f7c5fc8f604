#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <Qt>
#include <cstdint>
#include <optional>

namespace platform {

// How one text is drawn on one line: its font (none when the font name is
// unknown), colour, alignment, and elision at the tail when it is too wide.
struct TextStyle {
    std::optional<QFont> font;
    QColor colour;
    Qt::Alignment alignment = Qt::AlignLeft;
    Qt::TextElideMode elideMode = Qt::ElideRight;

    // The text cut to width points with "…" at the tail; the widget's font
    // measures it when there is no font of its own.
    QString elided(const QString& text, qreal width, const QFont& fallback = QFont()) const;
};

// The font name the screens draw their texts in.
inline const QString ArialName = QStringLiteral("Arial");

// Font name and size, colour, alignment 0 left, 1 right, 2 centred (other
// values left). "Arial" is drawn with Liberation Sans; another name is used
// when the font database knows it. Fonts and alignments are cached per
// (name, size, alignment). Main thread only.
TextStyle getAttributes(const QString& fontName, float fontSize, const QColor& theColor, int32_t theAliment);

} // namespace platform
