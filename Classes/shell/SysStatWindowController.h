#pragma once

#include <QObject>

class EGetData;
class EUSysStat;
class QWidget;
class showBodyDelegate;

// The status window's controller: makes the status view as the window's
// content (the window's whole size) and logs the window's closing. The window
// is the caller's. Main thread only.
class SysStatWindowController : public QObject {
    Q_OBJECT
public:
    SysStatWindowController(QWidget* window, EGetData* hub);

    QWidget* window() const { return window_; }
    EUSysStat* mainView() const { return mainView_; }
    showBodyDelegate* showDelegate() const { return showDelegate_; }
    void setShowDelegate(showBodyDelegate* value); // not owned; the view's too

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    EUSysStat* mainView_ = nullptr; // a child of the window
    showBodyDelegate* showDelegate_ = nullptr;
};
