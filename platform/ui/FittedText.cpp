#include "platform/ui/FittedText.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>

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

FittedText fitted(const QString& text, const QFont& font, qreal width)
{
    if (fits(text, font, width))
        return {text, font};
    const int size = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    QFont smaller = font;
    for (int pixels = size - 1; pixels >= kLeastFittedPixelSize; --pixels) {
        smaller.setPixelSize(pixels);
        if (fits(text, smaller, width))
            return {text, smaller};
    }
    return {QFontMetricsF(smaller).elidedText(text, Qt::ElideRight, width), smaller};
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
