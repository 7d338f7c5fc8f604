#pragma once

#include <QFont>
#include <QString>

namespace platform {

// The least pixel size a field draws its text at to fit it; still readable.
inline constexpr int kLeastFittedPixelSize = 9;

// What a field of fixed width shows of a text.
struct FittedText {
    QString text;  // the whole text, or its start followed by "…"
    QFont font;    // the field's font, or the same at a smaller size

    bool operator==(const FittedText&) const = default;
};

// A text in a field `width` pixels wide, as the platform's label that adjusts
// its font to its width shows it: whole at the font's size when it fits;
// else whole at the largest smaller pixel size, down to kLeastFittedPixelSize,
// at which it fits; else at that size, its start followed by "…". So a
// number is never shown as another one (cut on the left or inside its
// digits): it is whole, or visibly shortened at its end. A font smaller than
// the least size is never enlarged. Each answer is remembered, so a field
// that paints the same text again measures nothing. Main thread only.
FittedText fitText(const QString& text, const QFont& font, qreal width);

} // namespace platform
