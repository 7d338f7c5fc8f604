#pragma once

#include <QWidget>
#include <functional>

class QToolButton;

// An up/down stepper: two halves, the upper reports up and the lower down.
// It keeps no value; the owner steps its own field.
class Stepper : public QWidget {
public:
    explicit Stepper(QWidget* parent = nullptr);

    // Runs with each press of a half.
    void setOnStep(std::function<void(bool up)> onStep) { onStep_ = std::move(onStep); }
    // The press of one half, as the user's click would give it.
    void press(bool up);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
    std::function<void(bool up)> onStep_;
};
