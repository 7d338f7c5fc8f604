#pragma once

#include "Classes/widgets/getTableClickDelegate.h"

#include <QPointer>
#include <QTableView>

// A table that reports every mouse press (the second press of a double click
// too) to its delegate 0.1 s after its own handling of the press. The
// delegate is held weakly; a report for a table that is gone is dropped.
class CustonTableView : public QTableView {
    Q_OBJECT
public:
    static constexpr int kClickDelayMs = 100;

    explicit CustonTableView(QWidget* parent = nullptr);

    getTableClickDelegate* clickDelegate() const;
    // The delegate must be a QObject.
    void setClickDelegate(getTableClickDelegate* delegate);

    // The delayed report of one press.
    void test(const MouseDown& event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void report(const QMouseEvent& event, int clickCount);

    getTableClickDelegate* clickDelegate_ = nullptr;
    QPointer<QObject> clickDelegateObject_;
};
