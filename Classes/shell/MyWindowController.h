#pragma once

#include "Classes/shell/ControllerDelegate.h"
#include "Classes/shell/ScreenFactory.h"

#include <QObject>
#include <QSize>

class EGetData;
class EUMainView;
class QMenuBar;
class QMouseEvent;
class QWidget;
class showBodyDelegate;

// The main window's controller: makes the main view as the window's content
// and keeps it covering the window below its menu bar, hands it its own size on every resize,
// switches full screen for it, and on closing logs out of trading when
// logged in before asking the application delegate to end the program.
// The window is the caller's. Main thread only.
class MyWindowController : public QObject, public ControllerDelegate {
    Q_OBJECT
public:
    MyWindowController(QWidget* window, EGetData* hub, const ScreenFactory& screens);

    QWidget* window() const { return window_; }
    EGetData* mainGetdata() const { return mainGetdata_; }
    EUMainView* mainView() const { return mainView_; }
    showBodyDelegate* showDelegate() const { return showDelegate_; }
    void setShowDelegate(showBodyDelegate* value) { showDelegate_ = value; } // not owned
    // The window's menu bar (a child of the window), kept along the top; the
    // main view takes the rest.
    void setMenuBar(QMenuBar* bar);

    // ControllerDelegate.
    void dealFullScreen() override;
    bool getFullScreenFlag() const override { return fullScreenFlag_; }

    // The end of a live resize: every step of it has already laid the view out.
    void windowDidEndLiveResize() {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void windowDidResize();
    int menuBarHeight() const;
    void windowWillClose();
    bool mouseDown(QMouseEvent* event);

    QWidget* window_;
    EGetData* mainGetdata_;
    EUMainView* mainView_ = nullptr; // a child of the window
    QMenuBar* menuBar_ = nullptr;    // a child of the window
    showBodyDelegate* showDelegate_ = nullptr;
    bool fullScreenFlag_ = false;
};
