/*
 * Shows a security's F10 material: a band of title labels in rows of eight above a text view
 * holding the selected section's text. getF10Data sends the title request, and the 4211 answer
 * fills titleValue_, lays the labels out and asks for section 0. The 4212 answer puts a section's
 * text into the view. Picking a title, by a click in the band or by Space and Backspace, colours
 * it red and asks for its section. Each request takes serial_.next(), and both answer routes are
 * keyed to serial_.current().
 */
#include "Classes/views/EUF10.h"

#include "Classes/hub/EGetData.h"
#include "Classes/widgets/CustonTextView.h"
#include "Classes/widgets/OperProcessDelegate.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Geometry.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr qreal kF10FontSize = 15;
constexpr qreal kColumnWidth = 70;
constexpr int kColumns = 8;
const QColor kTitleCyan{34, 255, 255};
const QColor kSelectedRed{255, 80, 80};
const QString kNoData = QStringLiteral("暂无数据");

void setTextColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

} // namespace

EUF10::EUF10(const QRectF& frame, QWidget* parent) : F10Screen(frame, parent), viewRect_(frame)
{
    build();
    setFrame(frame);
}

EUF10::EUF10(const QRectF& frame, EGetData* theData, QWidget* parent)
    : F10Screen(frame, theData, parent), viewRect_(frame)
{
    build();
    setFrame(frame);
}

void EUF10::build()
{
    for (int i = 0; i < kLabelCount; ++i) {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        // As large as the Mac drew it, so that a four-character title fits its label.
        label->setFont(platform::arial(kF10FontSize));
        label->setAutoFillBackground(true);
        setTextColour(label, QPalette::Window, platform::colours::Background);
        // Display only: a click on a title reaches the band test below.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setProperty("tag", i);
        // An empty frame until layoutTitle places the label; drawRect skips zero-sized labels, so
        // unused ones get no outline.
        platform::setBottomLeftFrame(label, QRectF());
        titleArray_.append(label);
    }
    textView_ = new CustonTextView(this);
    textView_->setFont(platform::arial(kF10FontSize));
    textView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textView_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    textView_->setFrameShape(QFrame::NoFrame);
    setTextColour(textView_, QPalette::Base, platform::colours::Background);
    setTextColour(textView_, QPalette::Text, platform::colours::QuoteYellow);
    textView_->setFocusDelegate(this);
}

void EUF10::setFrame(const QRectF& frame)
{
    F10Screen::setFrame(frame);
    viewRect_ = frame;
    setOffset_X(float(frame.x()));
    setOffset_Y(float(frame.y()));
    platform::setBottomLeftFrame(textView_, QRectF(0, 0, frame.width(), frame.height() - kBandHeight));
    layoutTitle();
}

void EUF10::getF10Data(const QString& gpcode, int32_t setcode, bool /*reloadFlag*/)
{
    // Another security's band and text must not stand under this one's name.
    if (gpcode != this->gpcode() || setcode != this->setcode()) {
        titleValue_.clear();
        textValue_.clear();
        textView_->clear();
        layoutTitle();
    }
    setGpcode(gpcode);
    setSetcode(setcode);
    // The selection returns to the first title on every request, for the same security or another.
    selectIndex_ = 0;
    if (eGetData())
        announceTitle(eGetData()->searchStockName(gpcode, setcode));
    sendHqRequest(EGetData::getF10CFGReq_ALL(gpcode, setcode), serial_.next());
}

void EUF10::OnReceiveData(int32_t FuncID, int32_t reqIndex, const state::HqResultData& HqResult)
{
    if (serial_.current() == 0)
        return;
    routeHqAnswer(FuncID, reqIndex, HqResult,
                  {{4211, serial_.current(),
                    [this](const state::HqResultData& answer) {
                        titleValue_.clear();
                        EGetData::getF10CFGAsn_ALL(answer, titleValue_);
                        selectIndex_ = 0;
                        layoutTitle();
                        // With no titles the view shows the no-data text; otherwise the first
                        // section is asked for at once.
                        if (titleValue_.isEmpty())
                            showText(QString());
                        else
                            askSection(0);
                    }},
                   {4212, serial_.current(),
                    [this](const state::HqResultData& answer) { showText(EGetData::getF10TxtAsnEx(answer)); }}});
}

void EUF10::showText(const QString& text)
{
    // textValue_ keeps the answer as given, empty included; only the view shows kNoData in its
    // place.
    textValue_ = text;
    textView_->setPlainText(text.isEmpty() ? kNoData : text);
}

void EUF10::askSection(int32_t index)
{
    // index must lie within titleValue_. Callers pass 0 only after checking that the list is
    // non-empty, or an index that dealSelectedTitleChange has bounded.
    const state::F10Title_Unit& entry = titleValue_.at(index);
    sendHqRequest(EGetData::getF10TxtReqEx(gpcode(), setcode(), 0, entry.sFilePathBytes, entry.nOffset, entry.nLength),
                  serial_.next());
}

void EUF10::layoutTitle()
{
    const qreal width = viewRect_.width();
    const qreal height = viewRect_.height();
    for (int i = 0; i < kLabelCount; ++i) {
        QLabel* label = titleArray_.at(i);
        // Labels past the answered titles lose frame and text, so a shorter list leaves no stale
        // titles behind.
        if (i >= titleValue_.size()) {
            platform::setBottomLeftFrame(label, QRectF());
            label->clear();
            continue;
        }
        // In bottom-left positions the first eight titles sit in the top row, 3 to 31 below the
        // top, and the rest sit 30 lower. With width 1000, column 0 starts at x 221 and column 7
        // at 711, each 68 wide in a 70 pitch.
        const qreal top = i < kColumns ? height - 31 : height - 61;
        platform::setBottomLeftFrame(label, QRectF(width / 2 - 280 + kColumnWidth * (i % kColumns) + 1, top, 68, 28));
        label->setText(titleValue_.at(i).sTitle);
    }
    colourTitles();
    update();
}

void EUF10::colourTitles()
{
    for (int i = 0; i < kLabelCount; ++i)
        setTextColour(titleArray_.at(i), QPalette::WindowText, i == selectIndex_ ? kSelectedRed : kTitleCyan);
}

void EUF10::dealSelectedTitleChange(int32_t index)
{
    // Re-selecting the current title asks for nothing, and out-of-range indexes are ignored.
    if (index == selectIndex_ || index < 0 || index >= titleValue_.size())
        return;
    selectIndex_ = index;
    colourTitles();
    askSection(index);
}

void EUF10::drawRect(QPainter& painter, const QRectF& dirty)
{
    F10Screen::drawRect(painter, dirty);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(kTitleCyan, 1));
    painter.setBrush(Qt::NoBrush);
    for (const QLabel* label : std::as_const(titleArray_)) {
        const QRect frame = label->geometry();
        // A one-point line drawn on the pixels just outside the label.
        if (frame.width() > 0 && frame.height() > 0)
            painter.drawRect(frame.x() - 1, frame.y() - 1, frame.width() + 1, frame.height() + 1);
    }
    painter.restore();
}

void EUF10::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    const QPointF point = platform::fromQtPoint(event->position(), height());
    const qreal width = viewRect_.width();
    const qreal height = viewRect_.height();
    // Only points strictly inside the band are taken: x between centre − 279 and centre + 280, and
    // y in the kBandHeight strip at the top.
    if (point.x() <= width / 2 - 279 || point.x() >= width / 2 + 280 || point.y() <= height - kBandHeight ||
        point.y() >= height)
        return;
    // The band is split at its centre: d from −70 to 0 is column 3 and d from 0 to 70 is column 4,
    // so d −10 gives 3 and d 75 gives 5. Points within 35 of the top pick the top row; lower ones
    // add kColumns.
    const qreal d = point.x() - width / 2;
    const int column = d >= 0 ? 4 + int(d / kColumnWidth) : 3 - int(-d / kColumnWidth);
    const int index = point.y() > height - 35 ? column : column + kColumns;
    if (index < titleValue_.size())
        dealSelectedTitleChange(index);
}

void EUF10::dealKeyBoardEvent(const platform::KeyPress& event)
{
    // A press acts at once and is recorded, so its own release does nothing.
    pressed_.insert(event.keyCode);
    actOnKey(event.keyCode);
}

void EUF10::getKeyUp(const platform::KeyPress& event)
{
    // A release whose press was never recorded here acts once, now.
    if (pressed_.remove(event.keyCode))
        return;
    actOnKey(event.keyCode);
}

void EUF10::keyReleaseEvent(QKeyEvent* event)
{
    // A release that ends here (not in the text view) ends its press too.
    pressed_.remove(platform::toKeyPress(*event).keyCode);
    F10Screen::keyReleaseEvent(event);
}

void EUF10::actOnKey(uint16_t keyCode)
{
    namespace key = platform::keycode;
    const auto count = int32_t(titleValue_.size());
    switch (keyCode) {
    // Space and Backspace step through the titles with wrap-around: with 5 titles, Space on 4
    // selects 0 and Backspace on 0 selects 4.
    case key::Space:
        if (count > 0)
            dealSelectedTitleChange(selectIndex_ + 1 >= count ? 0 : selectIndex_ + 1);
        break;
    case key::Backspace:  // the Mac's Delete
        if (count > 0)
            dealSelectedTitleChange(selectIndex_ <= 0 ? count - 1 : selectIndex_ - 1);
        break;
    case key::Escape:
        // Escape goes back to the function that eGetData()->bakFunc() holds, for the same
        // security; it needs both a delegate and the hub.
        if (operProcessDelegate() && eGetData())
            operProcessDelegate()->getHQProcess(gpcode(), setcode(), eGetData()->bakFunc(), -1, -1);
        break;
    case key::F5:
        // F5 asks for function 6001 for the same security.
        if (operProcessDelegate())
            operProcessDelegate()->getHQProcess(gpcode(), setcode(), 6001, -1, -1);
        break;
    default:
        break;
    }
}
