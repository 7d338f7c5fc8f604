#pragma once

#include "platform/ui/FittedText.h"

#include <QLabel>

namespace platform {

// A one-line label of fixed width that adjusts its font to its width: it
// draws what fitText gives for its text, in its alignment and text colour.
// text() stays the whole text.
class FittedLabel : public QLabel {
    Q_OBJECT

public:
    explicit FittedLabel(QWidget* parent = nullptr);

    // What the label draws now.
    FittedText shown() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace platform
