#include "platform/ui/FittedText.h"

#include "platform/ui/ShortenedFigures.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <algorithm>
#include <optional>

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

bool fits(const QString& text, const QFont& font, qreal width)
{
    return QFontMetricsF(font).horizontalAdvance(text) <= width;
}

// The font at the largest pixel size from `from` down to `least` at which
// the text fits, measured in that order; none when it fits at none.
std::optional<QFont> largestFitting(const QString& text, const QFont& font, int from, int least, qreal width)
{
    QFont sized = font;
    for (int pixels = from; pixels >= least; --pixels) {
        sized.setPixelSize(pixels);
        if (fits(text, sized, width))
            return sized;
    }
    return std::nullopt;
}

FittedText fitted(const QString& text, const QFont& font, qreal width)
{
    if (fits(text, font, width))
        return {text, font};
    const int size = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    const int least = std::min(size, kLeastFittedPixelSize);
    if (const std::optional<QFont> sized = largestFitting(text, font, size - 1, least, width))
        return {text, *sized};
    // Too wide even at the least size: a text of figures shows them rounded.
    QFont smaller = font;
    if (least < size)
        smaller.setPixelSize(least);
    const QStringList forms = shortenedFigures(text);
    for (const QString& form : forms) {
        if (fits(form, font, width))
            return {form, font};
        if (fits(form, smaller, width))
            return {form, largestFitting(form, font, size - 1, least, width).value_or(smaller)};
    }
    const QString& shortest = forms.isEmpty() ? text : forms.last();
    return {QFontMetricsF(smaller).elidedText(shortest, Qt::ElideRight, width), smaller};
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

} // namespace platform
