#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class EGetData;
class OperProcessDelegate;
class QWidget;
class showBodyDelegate;

// What the application delegate drives of the quick-order window's order form.
class QuickOrderForm {
public:
    virtual ~QuickOrderForm() = default;
    virtual void cleanscreen() = 0;
    // The side: 0 buy, else sell.
    virtual void setTag(int32_t side) = 0;
    virtual void setCode(const QString& code) = 0;
    virtual void setPrice(const QString& price) = 0;
    virtual void onviewWillAppear() = 0;
};

// The quick-order window (content 236 x 210 at (300, 300)) with its
// controller and order form, made once on first use and kept. The controller
// reports the window's closing to the delegate's closeFastWTSession.
struct QuickOrderWindow {
    std::unique_ptr<QWidget> window;
    QuickOrderForm* form = nullptr; // the window's content
};

// Makes the window; the controller and the form get the delegate as their
// showDelegate, and the form the main view as its operProcessDelegate.
using QuickOrderWindowMaker =
    std::function<QuickOrderWindow(EGetData* hub, showBodyDelegate* delegate, OperProcessDelegate* mainView)>;
