#include "platform/ui/TextStyle.h"

#include "platform/ui/Fonts.h"

#include <QFontDatabase>
#include <QHash>

namespace platform {

namespace {

struct StyleKey {
    QString name;
    float size = 0;
    int32_t alignment = 0;
    bool operator==(const StyleKey&) const = default;
};

size_t qHash(const StyleKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.name, key.size, key.alignment);
}

Qt::Alignment alignmentOf(int32_t theAliment)
{
    switch (theAliment) {
    case 1: return Qt::AlignRight;
    case 2: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

std::optional<QFont> fontOf(const QString& name, float size)
{
    if (name == QLatin1String("Arial"))
        return arial(size);
    if (!QFontDatabase::hasFamily(name))
        return std::nullopt;
    QFont font(name);
    setMacSize(font, size);
    return font;
}

} // namespace

FittedText TextStyle::fitted(const QString& text, qreal width, const QFont& fallback) const
{
    return fitText(text, font.value_or(fallback), width);
}

TextStyle getAttributes(const QString& fontName, float fontSize, const QColor& theColor, int32_t theAliment)
{
    static QHash<StyleKey, TextStyle> cache;
    const StyleKey key{fontName, fontSize, theAliment};
    auto found = cache.constFind(key);
    if (found == cache.constEnd())
        found = cache.insert(key, TextStyle{fontOf(fontName, fontSize), QColor(), alignmentOf(theAliment)});
    TextStyle style = *found;
    style.colour = theColor;
    return style;
}

} // namespace platform
