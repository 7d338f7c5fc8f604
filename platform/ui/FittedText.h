#pragma once

#include <QFont>
#include <QString>

namespace platform {

// The least pixel size a field draws its text at to fit it; still readable.
inline constexpr int kLeastFittedPixelSize = 9;

// What a field of fixed width shows of a text.
struct FittedText {
    QString text;  // the whole text, its figures rounded, or its start followed by "…"
    QFont font;    // the field's font, or the same at a smaller size

    bool operator==(const FittedText&) const = default;
};

// A text in a field `width` pixels wide, as the platform's label that adjusts
// its font to its width shows it: whole at the font's size when it fits;
// else whole at the largest smaller pixel size, down to kLeastFittedPixelSize,
// at which it fits. A text still too wide shows its figures shortened
// (shortenedFigures): the most precise form that fits, at the largest size
// it fits at; a text without figures, or whose shortest form does not fit,
// shows its start followed by "…" at the least size. So a number is never
// shown as another one: it is whole, rounded with its sign, whole digits and
// unit, or visibly shortened at its end. A font smaller than the least size
// is never enlarged. Each answer is remembered, so a field that paints the
// same text again measures nothing. Main thread only.
FittedText fitText(const QString& text, const QFont& font, qreal width);

} // namespace platform
