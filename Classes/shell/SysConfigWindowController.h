#pragma once

#include <QObject>

class EGetData;
class EUSysConfig;
class QWidget;
class showBodyDelegate;

// The settings window's controller: makes the settings view as the window's
// content. The window is the caller's. Main thread only.
class SysConfigWindowController : public QObject {
    Q_OBJECT
public:
    SysConfigWindowController(QWidget* window, EGetData* hub);

    QWidget* window() const { return window_; }
    EUSysConfig* mainView() const { return mainView_; }
    showBodyDelegate* showDelegate() const { return showDelegate_; }
    void setShowDelegate(showBodyDelegate* value); // not owned; the view's too

private:
    QWidget* window_;
    EUSysConfig* mainView_ = nullptr; // a child of the window
    showBodyDelegate* showDelegate_ = nullptr;
};
