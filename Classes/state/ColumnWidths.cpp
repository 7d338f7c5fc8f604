#include "Classes/state/ColumnWidths.h"

#include "platform/ShownText.h"
#include "platform/TextWidthCache.h"

#include <algorithm>

namespace state {

namespace {
constexpr double kGridPoints = 20;
QString gridFont() { return QStringLiteral("Arial"); }

// A text longer than a cell shows is measured as the cell shows it; every
// other text as it is, without a copy: a long answer measures hundreds of
// thousands.
bool longerThanShown(const QString& text) { return text.size() > platform::kMaxShownText; }
} // namespace

int gridTextWidth(const QString& text, platform::TextWidthCache& widths)
{
    if (longerThanShown(text))
        return gridTextWidth(platform::shownText(text), widths);
    return int(widths.width(text, gridFont(), kGridPoints));
}

int gridTextWidth(const QString& text) { return gridTextWidth(text, platform::TextWidthCache::instance()); }

int widerGridWidth(int width, const QString& text, platform::TextWidthCache& widths)
{
    if (longerThanShown(text))
        return widerGridWidth(width, platform::shownText(text), widths);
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
