#pragma once

#include <QDateEdit>

// A date field in which a click chooses the section under the pointer, as
// Tab does for the first, so that digits typed next replace that section and
// run on into the following ones; without it typed digits are refused until
// a section is chosen. A selection dragged by the customer stays.
class DateField : public QDateEdit {
    Q_OBJECT
public:
    explicit DateField(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
