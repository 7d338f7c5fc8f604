/*
 * Builds the pane's text view with arial(15), the background colour and quote yellow, and with the
 * pane as its focus delegate. It then keeps the view sized to the frame at the origin, while the
 * frame's position goes to the offsets.
 */
#include "Classes/views/EUMine.h"

#include "Classes/widgets/CustonTextView.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Fonts.h"

// build runs before setFrame, because setFrame resizes textView_.
EUMine::EUMine(const QRectF& frame, QWidget* parent) : EUBase(frame, parent), viewRect_(frame)
{
    build();
    setFrame(frame);
}

EUMine::EUMine(const QRectF& frame, EGetData* theData, QWidget* parent)
    : EUBase(frame, theData, parent), viewRect_(frame)
{
    build();
    setFrame(frame);
}

EUMine::~EUMine() = default;

void EUMine::build()
{
    textView_ = std::make_unique<CustonTextView>();
    textView_->setFont(platform::arial(15));
    QPalette palette = textView_->palette();
    palette.setColor(QPalette::Base, platform::colours::Background);
    palette.setColor(QPalette::Text, platform::colours::QuoteYellow);
    textView_->setPalette(palette);
    textView_->setFocusDelegate(this);
}

void EUMine::setFrame(const QRectF& frame)
{
    EUBase::setFrame(frame);
    viewRect_ = frame;
    setOffset_X(float(frame.x()));
    setOffset_Y(float(frame.y()));
    textView_->setGeometry(0, 0, int(frame.width()), int(frame.height()));
}

void EUMine::drawRect(QPainter& /*painter*/, const QRectF& /*dirty*/) {}
