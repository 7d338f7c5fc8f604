#pragma once

#include "platform/TextMeasurer.h"

#include <QList>
#include <memory>
#include <mutex>
#include <optional>

class QThread;

namespace testkit {

// A fixed width per UTF-16 unit, whatever the font, less kerning for each
// "AV" and "To" in the text, as a real font draws those pairs closer;
// installed into the process-wide width cache for the lifetime of the object.
// Counts the texts it and the measurers it made measure, and notes the
// threads they measure on.
class FakeTextMeasurer final : public platform::TextMeasurer {
public:
    explicit FakeTextMeasurer(double perCharacter = 10.0, double kerning = 0);
    ~FakeTextMeasurer() override;
    FakeTextMeasurer(const FakeTextMeasurer&) = delete;
    FakeTextMeasurer& operator=(const FakeTextMeasurer&) = delete;

    // Not installed; counts and notes with this one.
    std::unique_ptr<platform::TextMeasurer> another() const override;
    double width(const QString& text, const QString&, double) const override;
    int measured() const;
    // Each thread that measured, in the order they first did.
    QList<QThread*> threads() const;

private:
    struct Notes {
        std::mutex lock;
        int measured = 0;
        QList<QThread*> threads;
    };

    FakeTextMeasurer(double perCharacter, double kerning, std::shared_ptr<Notes> notes);

    double perCharacter_;
    double kerning_;
    std::shared_ptr<Notes> notes_;
    // The measurer installed before this one; none when this one is not installed.
    std::optional<const platform::TextMeasurer*> previous_;
};

} // namespace testkit
