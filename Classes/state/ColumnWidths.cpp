#include "Classes/state/ColumnWidths.h"

#include "platform/TextWidthCache.h"

#include <algorithm>

namespace state {

namespace {
constexpr double kGridPoints = 20;
QString gridFont() { return QStringLiteral("Arial"); }
} // namespace

int gridTextWidth(const QString& text)
{
    return int(platform::TextWidthCache::instance().width(text, gridFont(), kGridPoints));
}

int widerGridWidth(int width, const QString& text)
{
    // Whole points of a width never pass those of its bound.
    const std::optional<double> bound = platform::TextWidthCache::instance().widthBound(text, gridFont(), kGridPoints);
    if (bound && int(*bound) <= width)
        return width;
    return std::max(width, gridTextWidth(text));
}

} // namespace state
