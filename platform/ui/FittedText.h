#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QString>
#include <optional>
#include <vector>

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
// same text again measures nothing. What it costs follows the field, not
// the text: forms far too long for the field are passed over unwritten.
// Main thread only.
FittedText fitText(const QString& text, const QFont& font, qreal width);

// Glyphs placed on a line from its top left, and the line's advance and height.
struct FittedGlyphs {
    QGlyphRun glyphs;
    qreal advance = 0;
    qreal height = 0;
};

// Fits texts already laid out at one font as fitText fits them when it
// shows the whole text smaller, from the glyphs of their layouts: measured at
// each size by their advances there and placed by them, the text is neither
// shaped nor laid out again, which costs several times more than drawing it.
// The glyphs land where a layout at that size puts them, so they are drawn
// the same. Keeps the font's faces at the sizes it measures. Main thread only.
class GlyphFitter {
public:
    explicit GlyphFitter(const QFont& font);

    const QFont& font() const { return font_; }

    // The glyphs of a text as QTextLayout lays it out at the font, in one
    // run on a line `advance` wide, at the size fitText(text, font, width)
    // shows the text at. None when fitText shows the text otherwise (at the
    // font's own size, rounded or cut), or when its glyphs are not placed by
    // their advances alone, so that their widths at other sizes are not
    // known without shaping: another face's among them, kerned, or right
    // to left. fitText then tells what the field shows.
    std::optional<FittedGlyphs> fit(const QGlyphRun& laid, qreal advance, qreal width);

private:
    const QRawFont& faceAt(int pixels);

    QFont font_;
    int size_;
    int least_;
    QRawFont own_;
    std::vector<QRawFont> faces_; // from the least size up, made when first measured at
};

} // namespace platform
