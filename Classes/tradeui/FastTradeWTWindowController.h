#pragma once

#include "Classes/tradeui/QuickOrderWindow.h"

#include <QObject>

class EGetData;
class ETradeWTView;
class QWidget;
class showBodyDelegate;

// The quick-order window's controller: makes the order form (258 x 215, laid
// out for that size) as the window's 236 x 210 content, so the form's table
// lies outside the window, and reports the window's closing to the delegate.
// The window is the caller's. Main thread only.
class FastTradeWTWindowController : public QObject {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 236;
    static constexpr int kContentHeight = 210;

    FastTradeWTWindowController(QWidget* window, EGetData* hub);

    // The application delegate's maker: the window at (300, 300) bottom-left
    // on the screen, its controller and form wired to the delegate and the main view.
    static QuickOrderWindowMaker maker();

    QWidget* window() const { return window_; }
    ETradeWTView* fastWTView() const { return fastWTView_; }
    showBodyDelegate* showDelegate() const { return showDelegate_; }
    void setShowDelegate(showBodyDelegate* value) { showDelegate_ = value; }  // not owned

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void windowWillClose();

    QWidget* window_;
    ETradeWTView* fastWTView_ = nullptr;  // a child of the window
    showBodyDelegate* showDelegate_ = nullptr;
};
