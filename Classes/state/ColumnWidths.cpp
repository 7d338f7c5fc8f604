#include "Classes/state/ColumnWidths.h"

#include "platform/TextWidthCache.h"

namespace state {

int gridTextWidth(const QString& text)
{
    return int(platform::TextWidthCache::instance().width(text, QStringLiteral("Arial"), 20));
}

} // namespace state
