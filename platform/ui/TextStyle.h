#pragma once

#include "platform/ui/FittedText.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <Qt>
#include <cstdint>
#include <optional>

namespace platform {

// How one text is drawn on one line: its font (none when the font name is
// unknown), colour and alignment; a text too wide for its room is drawn
// smaller, then cut at the tail (fitText).
struct TextStyle {
    std::optional<QFont> font;
    QColor colour;
    Qt::Alignment alignment = Qt::AlignLeft;

    // What a room width pixels wide shows of the text; the widget's font
    // stands in when there is no font of its own.
    FittedText fitted(const QString& text, qreal width, const QFont& fallback = QFont()) const;
};

// The font name the screens draw their texts in.
inline const QString ArialName = QStringLiteral("Arial");

// Font name and size, colour, alignment 0 left, 1 right, 2 centred (other
// values left). "Arial" is drawn with Liberation Sans; another name is used
// when the font database knows it. Fonts and alignments are cached per
// (name, size, alignment). Main thread only.
TextStyle getAttributes(const QString& fontName, float fontSize, const QColor& theColor, int32_t theAliment);

} // namespace platform
