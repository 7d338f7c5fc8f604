#pragma once

#include "platform/TextMeasurer.h"

#include <QFontMetricsF>
#include <optional>

namespace platform {

// Widths through QFontMetricsF, in the fonts the views draw with ("Arial" is
// Liberation Sans); a text of millions of characters as the sum of its
// pieces. Needs a QGuiApplication; any one thread may use it.
class FontTextMeasurer final : public TextMeasurer {
public:
    std::unique_ptr<TextMeasurer> another() const override;
    double width(const QString& text, const QString& fontFamily, double pointSize) const override;

private:
    // The metrics of the last font asked for: callers measure many texts in one font.
    mutable QString family_;
    mutable double pointSize_ = 0;
    mutable std::optional<QFontMetricsF> metrics_;
};

} // namespace platform
