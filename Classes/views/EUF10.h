#pragma once

#include "Classes/state/MarketRecords.h"
#include "Classes/views/RequestSerial.h"
#include "Classes/widgets/F10Screen.h"
#include "Classes/widgets/getFocusDelegate.h"

#include <QList>
#include <QSet>

class CustonTextView;
class QLabel;

// The company-data screen of one security: a band of up to sixteen section
// titles in two rows of eight and, below it, the selected section's text on
// black. It asks for the catalogue, loads section 0 at once and any other when
// its title is clicked or Space and Delete step to it. Each request carries
// the next request number; only the answer to the newest is used, so a late
// answer never shows one security's data under another's name. Main thread only.
class EUF10 : public F10Screen, public getFocusDelegate {
    Q_OBJECT
public:
    static constexpr int kLabelCount = 16;
    static constexpr int kBandHeight = 70;

    // The plain view: no hub, no router index.
    explicit EUF10(const QRectF& frame, QWidget* parent = nullptr);
    EUF10(const QRectF& frame, EGetData* theData, QWidget* parent = nullptr);

    void setFrame(const QRectF& frame) override;
    // Shows the security's name as the window title and asks for its catalogue;
    // another security's band and text go at once. The flag changes nothing.
    void getF10Data(const QString& gpcode, int32_t setcode, bool reloadFlag) override;
    void OnReceiveData(int32_t FuncID, int32_t reqIndex, const state::HqResultData& HqResult) override;
    // Space, Delete (code 51), Escape and F5; each press acts once.
    void dealKeyBoardEvent(const platform::KeyPress& event) override;
    // Selects and loads the section; nothing when it is already selected.
    void dealSelectedTitleChange(int32_t index);

    void getFocus(int32_t /*tag*/) override {}
    void getEnter(int32_t /*tag*/) override {}
    void getEsc(int32_t /*tag*/) override {}
    // A release from the text view acts only when its press did not reach the screen.
    void getKeyUp(const platform::KeyPress& event) override;

    int32_t selectIndex() const { return selectIndex_; }
    const QList<state::F10Title_Unit>& titleValue() const { return titleValue_; }
    const QString& textValue() const { return textValue_; }
    QLabel* titleLabel(int index) const { return titleArray_.at(index); }
    CustonTextView* textView() const { return textView_; }

protected:
    // Black, then a cyan outline one point outside each label that has a frame.
    void drawRect(QPainter& painter, const QRectF& dirty) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void build();
    // Frames, titles and colours of the labels for the present catalogue.
    void layoutTitle();
    void colourTitles();
    void askSection(int32_t index);
    void showText(const QString& text);
    void actOnKey(uint16_t keyCode);

    QRectF viewRect_;
    QList<state::F10Title_Unit> titleValue_;
    QList<QLabel*> titleArray_;
    CustonTextView* textView_ = nullptr;
    QString textValue_;
    int32_t selectIndex_ = 0;
    RequestSerial serial_;
    QSet<uint16_t> pressed_;  // keys whose press reached the screen and whose release is still to come
};
