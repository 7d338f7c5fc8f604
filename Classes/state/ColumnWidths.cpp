#include "Classes/state/ColumnWidths.h"

#include "platform/ShownText.h"
#include "platform/TextWidthCache.h"

#include <algorithm>

namespace state {

namespace {
constexpr double kGridPoints = 20;
QString gridFont() { return QStringLiteral("Arial"); }
} // namespace

int gridTextWidth(const QString& text, platform::TextWidthCache& widths)
{
    return int(widths.width(platform::shownText(text), gridFont(), kGridPoints));
}

int gridTextWidth(const QString& text) { return gridTextWidth(text, platform::TextWidthCache::instance()); }

int widerGridWidth(int width, const QString& text, platform::TextWidthCache& widths)
{
    const QString shown = platform::shownText(text);
    // Whole points of a width never pass those of its bound.
    const std::optional<double> bound = widths.widthBound(shown, gridFont(), kGridPoints);
    if (bound && int(*bound) <= width)
        return width;
    return std::max(width, gridTextWidth(shown, widths));
}

int widerGridWidth(int width, const QString& text)
{
    return widerGridWidth(width, text, platform::TextWidthCache::instance());
}

} // namespace state
