#pragma once

#include "Classes/widgets/EUBase.h"
#include "Classes/widgets/getFocusDelegate.h"

#include <memory>

class CustonTextView;

// The information pane the main view makes and never shows: it holds a router
// index and a text view in the information style that is never added to it,
// draws nothing and sends nothing; nothing opens or fills it.
class EUMine : public EUBase, public getFocusDelegate {
    Q_OBJECT
public:
    // The plain view: no hub, no router index.
    explicit EUMine(const QRectF& frame, QWidget* parent = nullptr);
    EUMine(const QRectF& frame, EGetData* theData, QWidget* parent = nullptr);
    ~EUMine() override;

    void setFrame(const QRectF& frame) override;
    CustonTextView* textView() const { return textView_.get(); }

    void getFocus(int32_t /*tag*/) override {}
    void getEnter(int32_t /*tag*/) override {}
    void getEsc(int32_t /*tag*/) override {}
    void getKeyUp(const platform::KeyPress& /*event*/) override {}

protected:
    // Nothing: what lies under the pane shows through.
    void drawRect(QPainter& painter, const QRectF& dirty) override;

private:
    void build();

    QRectF viewRect_;
    std::unique_ptr<CustonTextView> textView_;  // not a child: it is never shown
};
