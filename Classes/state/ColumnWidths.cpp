#include "Classes/state/ColumnWidths.h"

#include "platform/TextWidthCache.h"

#include <algorithm>

namespace state {

namespace {
constexpr double kGridPoints = 20;
QString gridFont() { return QStringLiteral("Arial"); }
} // namespace

int gridTextWidth(const QString& text, platform::TextWidthCache& widths)
{
    return int(widths.width(text, gridFont(), kGridPoints));
}

int gridTextWidth(const QString& text) { return gridTextWidth(text, platform::TextWidthCache::instance()); }

int widerGridWidth(int width, const QString& text, platform::TextWidthCache& widths)
{
    // Whole points of a width never pass those of its bound.
    const std::optional<double> bound = widths.widthBound(text, gridFont(), kGridPoints);
    if (bound && int(*bound) <= width)
        return width;
    return std::max(width, gridTextWidth(text, widths));
}

int widerGridWidth(int width, const QString& text)
{
    return widerGridWidth(width, text, platform::TextWidthCache::instance());
}

} // namespace state
