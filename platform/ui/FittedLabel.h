#pragma once

#include "platform/ui/FittedText.h"

#include <QLabel>
#include <optional>

namespace platform {

// A one-line label of fixed width that adjusts its font to its width: it
// draws what fitText gives for its text, in its alignment and text colour.
// text() stays the whole text. The fitting is kept until the text, the
// width or the font changes, so a repaint measures nothing.
class FittedLabel : public QLabel {
    Q_OBJECT

public:
    explicit FittedLabel(QWidget* parent = nullptr);

    // What the label draws now.
    const FittedText& shown() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Fitting {
        QString text;
        qreal width;
        FittedText shown;
    };
    mutable std::optional<Fitting> fitting_;
};

} // namespace platform
