#include "platform/ui/FittedText.h"

#include "platform/ui/ShortenedFigures.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QVarLengthArray>
#include <algorithm>
#include <bitset>
#include <limits>

namespace platform {

namespace {

struct Key {
    QString text;
    QFont font;
    qreal width;
    bool operator==(const Key&) const = default;
};

size_t qHash(const Key& key, size_t seed = 0) { return qHashMulti(seed, key.text, key.font, key.width); }

// The fields of the screens show a few hundred texts at a time; a cross-hair
// run over a chart's bars writes a few thousand.
constexpr qsizetype kRemembered = 8192;

// A text this short is measured sooner than its characters are looked at
// one by one for a bound on its width.
constexpr qsizetype kBoundedLength = 32;

int pixelSizeOf(const QFont& font) { return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize(); }

QFont withPixelSize(const QFont& font, int pixels)
{
    QFont sized = font;
    sized.setPixelSize(pixels);
    return sized;
}

qreal widthOf(const QString& text, const QFont& font) { return QFontMetricsF(font).horizontalAdvance(text); }

// The size a text `measured` wide at `pixels` would fit `width` at if its
// width followed its size exactly; hinting keeps it close.
int proportionalSize(int pixels, qreal measured, qreal width)
{
    return measured > 0 && width > 0 ? int(std::min(pixels * width / measured, qreal(pixels))) : pixels;
}

// The largest pixel size from `from` down to `least` at which the text is at
// most `width` wide by `widthAt`, none when it is at none: the size measuring
// each in that order finds. A text's width grows with its size (its
// advances and kerning are the font's scaled to the size; hinting at most
// rounds each advance to a whole pixel, which keeps their order), so from a
// guess it is enough to step to the size that fits below one that does not.
// The guess from the width's proportion is right or one off: two or three
// measurements however many sizes lie between.
template <typename WidthAt>
std::optional<int> largestFitting(const WidthAt& widthAt, int from, int least, qreal width, int guess)
{
    if (from < least)
        return std::nullopt;
    int size = std::clamp(guess, least, from);
    if (widthAt(size) <= width) {
        while (size < from && widthAt(size + 1) <= width)
            ++size;
        return size;
    }
    while (--size >= least)
        if (widthAt(size) <= width)
            return size;
    return std::nullopt;
}

// A lower bound on the width of a text of a given length made of a text's
// characters and of those its shortened forms add: half the narrowest
// advance among them at the font for each character. Kerning and ligatures
// take back less than half the advance of the narrowest glyph, so no text of
// these characters is narrower. Looked for only when a long text is about
// to be measured.
class LeastWidth {
public:
    LeastWidth(QStringView text, const QFont& font) : text_(text), font_(font) {}

    bool tooWide(qsizetype length, qreal width)
    {
        if (length <= kBoundedLength)
            return false;
        if (!perCharacter_)
            perCharacter_ = narrowestAdvance() / 2;
        return qreal(length) * *perCharacter_ > width;
    }

private:
    qreal narrowestAdvance() const
    {
        // Digits a carry or padding writes, the point, the larger units.
        static const QString added = QStringLiteral("0123456789.万亿");
        const QFontMetricsF metrics(font_);
        qreal narrowest = std::numeric_limits<qreal>::max();
        std::bitset<0x10000> seen;
        for (const QStringView characters : {QStringView(added), text_})
            for (const QChar c : characters) {
                // Half a pair, measured alone, is not its character's glyph.
                if (c.isSurrogate())
                    return 0;
                if (seen.test(c.unicode()))
                    continue;
                seen.set(c.unicode());
                narrowest = std::min(narrowest, metrics.horizontalAdvance(c));
            }
        return std::max<qreal>(narrowest, 0);
    }

    QStringView text_;
    QFont font_;
    std::optional<qreal> perCharacter_;
};

FittedText fitted(const QString& text, const QFont& font, qreal width)
{
    const int size = pixelSizeOf(font);
    const int least = std::min(size, kLeastFittedPixelSize);
    const QFont smaller = least < size ? withPixelSize(font, least) : font;
    // Narrower at the least size than at any larger one: too wide there is too wide at all.
    LeastWidth bound(text, smaller);
    const auto fittedSize = [&](const QString& shown, qreal ownWidth) {
        const auto widthAt = [&](int pixels) { return widthOf(shown, withPixelSize(font, pixels)); };
        return largestFitting(widthAt, size - 1, least, width, proportionalSize(size, ownWidth, width));
    };
    if (!bound.tooWide(text.size(), width)) {
        const qreal whole = widthOf(text, font);
        if (whole <= width)
            return {text, font};
        if (const std::optional<int> sized = fittedSize(text, whole))
            return {text, withPixelSize(font, *sized)};
    }
    // Too wide even at the least size: a text of figures shows them rounded.
    const ShortenedFigureForms forms(text);
    for (qsizetype at = 0; at < forms.count(); ++at) {
        if (bound.tooWide(forms.leastLength(at), width))
            continue;
        const QString form = forms.form(at);
        if (widthOf(form, smaller) > width)
            continue;
        const qreal whole = widthOf(form, font);
        if (whole <= width)
            return {form, font};
        const std::optional<int> sized = fittedSize(form, whole);
        return {form, sized ? withPixelSize(font, *sized) : smaller};
    }
    return {QFontMetricsF(smaller).elidedText(forms.shortest(), Qt::ElideRight, width), smaller};
}

} // namespace

FittedText fitText(const QString& text, const QFont& font, qreal width)
{
    static QHash<Key, FittedText> remembered;
    Key key{text, font, width};
    if (const auto found = remembered.constFind(key); found != remembered.constEnd())
        return *found;
    if (remembered.size() >= kRemembered)
        remembered.clear();
    FittedText shown = fitted(text, font, width);
    remembered.insert(std::move(key), shown);
    return shown;
}

GlyphFitter::GlyphFitter(const QFont& font)
    : font_(font),
      size_(pixelSizeOf(font)),
      least_(std::min(size_, kLeastFittedPixelSize)),
      own_(QRawFont::fromFont(font)),
      faces_(size_t(size_ - least_))
{
}

const QRawFont& GlyphFitter::faceAt(int pixels)
{
    QRawFont& face = faces_[size_t(pixels - least_)];
    if (!face.isValid())
        face = QRawFont::fromFont(withPixelSize(font_, pixels));
    return face;
}

std::optional<FittedGlyphs> GlyphFitter::fit(const QGlyphRun& laid, qreal advance, qreal width)
{
    if (laid.rawFont() != own_)
        return std::nullopt;
    const QList<quint32> glyphs = laid.glyphIndexes();
    const QList<QPointF> positions = laid.positions();
    QVarLengthArray<QPointF, 32> advances(glyphs.size());
    const auto widthIn = [&](const QRawFont& face) {
        face.advancesForGlyphIndexes(glyphs.constData(), advances.data(), int(glyphs.size()));
        qreal sum = 0;
        for (const QPointF& glyph : advances)
            sum += glyph.x();
        return sum;
    };
    // The whole line, each glyph where the one before it ends.
    if (widthIn(own_) != advance || advance <= width || positions.size() != glyphs.size())
        return std::nullopt;
    qreal x = 0;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        if (positions[i] != QPointF(x, positions.front().y()))
            return std::nullopt;
        x += advances[i].x();
    }
    const std::optional<int> size = largestFitting([&](int pixels) { return widthIn(faceAt(pixels)); }, size_ - 1,
                                                   least_, width, proportionalSize(size_, advance, width));
    if (!size)
        return std::nullopt;
    const QRawFont& face = faceAt(*size);
    FittedGlyphs fitted;
    fitted.advance = widthIn(face);
    fitted.height = face.ascent() + face.descent();
    QList<QPointF> placed;
    placed.reserve(glyphs.size());
    x = 0;
    for (const QPointF& glyph : advances) {
        placed.append(QPointF(x, face.ascent()));
        x += glyph.x();
    }
    fitted.glyphs.setRawFont(face);
    fitted.glyphs.setGlyphIndexes(glyphs);
    fitted.glyphs.setPositions(placed);
    return fitted;
}

} // namespace platform
