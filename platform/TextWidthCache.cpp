#include "platform/TextWidthCache.h"

namespace platform {

TextWidthCache& TextWidthCache::instance()
{
    static TextWidthCache cache;
    return cache;
}

void TextWidthCache::setMeasurer(const TextMeasurer* measurer)
{
    measurer_ = measurer;
    widths_.clear();
}

double TextWidthCache::width(const QString& text, const QString& fontFamily, double pointSize)
{
    if (!measurer_)
        return 0;
    Key key{fontFamily, pointSize, text};
    const auto found = widths_.constFind(key);
    if (found != widths_.constEnd())
        return *found;
    if (widths_.size() >= kMaxTexts)
        widths_.clear();
    const double measured = measurer_->width(text, fontFamily, pointSize);
    widths_.insert(std::move(key), measured);
    return measured;
}

} // namespace platform
