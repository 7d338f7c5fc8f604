#pragma once

#include "platform/TextMeasurer.h"

namespace testkit {

// A fixed width per UTF-16 unit, whatever the font, less kerning for each
// "AV" and "To" in the text, as a real font draws those pairs closer;
// installed into the process-wide width cache for the lifetime of the object.
// Counts the texts it measures.
class FakeTextMeasurer final : public platform::TextMeasurer {
public:
    explicit FakeTextMeasurer(double perCharacter = 10.0, double kerning = 0);
    ~FakeTextMeasurer() override;
    FakeTextMeasurer(const FakeTextMeasurer&) = delete;
    FakeTextMeasurer& operator=(const FakeTextMeasurer&) = delete;

    double width(const QString& text, const QString&, double) const override;
    int measured() const { return measured_; }

private:
    double perCharacter_;
    double kerning_;
    mutable int measured_ = 0;
    const platform::TextMeasurer* previous_;
};

} // namespace testkit
