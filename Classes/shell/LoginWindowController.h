#pragma once

#include <QObject>
#include <QRectF>
#include <functional>

class EGetData;
class EULogin;
class QWidget;
class showBodyDelegate;

// The login window's controller: makes the login view as the window's
// content (500 wide, 320 high, no fill of its own), registers it with the
// trade answer router for the whole run, and reports the window's closing to
// the application delegate. The window is the caller's. Main thread only.
class LoginWindowController : public QObject {
    Q_OBJECT
public:
    // Makes the login view in the window; tests hand in a view of their own kind.
    using ViewMaker = std::function<EULogin*(const QRectF& frame, EGetData* hub, QWidget* window)>;

    LoginWindowController(QWidget* window, EGetData* hub, const ViewMaker& makeView = {});

    QWidget* window() const { return window_; }
    EULogin* mainView() const { return mainView_; }
    showBodyDelegate* showDelegate() const { return showDelegate_; }
    void setShowDelegate(showBodyDelegate* value) { showDelegate_ = value; } // not owned

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void windowWillClose();

    QWidget* window_;
    EULogin* mainView_ = nullptr; // a child of the window
    showBodyDelegate* showDelegate_ = nullptr;
};
