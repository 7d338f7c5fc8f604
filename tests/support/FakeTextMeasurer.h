#pragma once

#include "platform/TextMeasurer.h"

namespace testkit {

// A fixed width per UTF-16 unit, whatever the font, installed into the
// process-wide width cache for the lifetime of the object.
class FakeTextMeasurer final : public platform::TextMeasurer {
public:
    explicit FakeTextMeasurer(double perCharacter = 10.0);
    ~FakeTextMeasurer() override;
    FakeTextMeasurer(const FakeTextMeasurer&) = delete;
    FakeTextMeasurer& operator=(const FakeTextMeasurer&) = delete;

    double width(const QString& text, const QString&, double) const override { return perCharacter_ * text.size(); }

private:
    double perCharacter_;
    const platform::TextMeasurer* previous_;
};

} // namespace testkit
