#include "platform/ui/FontTextMeasurer.h"

#include "platform/ui/Fonts.h"

namespace platform {

std::unique_ptr<TextMeasurer> FontTextMeasurer::another() const { return std::make_unique<FontTextMeasurer>(); }

double FontTextMeasurer::width(const QString& text, const QString& fontFamily, double pointSize) const
{
    if (!metrics_ || family_ != fontFamily || pointSize_ != pointSize) {
        QFont font;
        if (fontFamily == QLatin1String("Arial")) {
            font = arial(pointSize);
        } else {
            font = QFont(fontFamily);
            setMacSize(font, pointSize);
        }
        metrics_.emplace(font);
        family_ = fontFamily;
        pointSize_ = pointSize;
    }
    return metrics_->horizontalAdvance(text);
}

} // namespace platform
