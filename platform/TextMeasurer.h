#pragma once

#include <QString>
#include <memory>

namespace platform {

// How wide a text draws on one line in a given font, so that code without a
// GUI (the client state's grid rows) can size columns. The application's
// implementation uses QFontMetricsF (platform/ui); tests use a fake. One
// thread measures through one measurer: another thread takes another().
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // A new measurer of the same kind, giving the same widths.
    virtual std::unique_ptr<TextMeasurer> another() const = 0;
    // Width of the text's bounding rectangle with no size limit, in pixels;
    // pointSize is a layout's type size, drawn as platform::setMacSize does.
    virtual double width(const QString& text, const QString& fontFamily, double pointSize) const = 0;
};

} // namespace platform
