#pragma once

#include <QRectF>
#include <QWidget>

// The cross-hair over a chart: one white horizontal and one white vertical
// line through (xPos, yPos), drawn only while shown. Kind 1 spans the minute
// chart's plot area, kind 2 the K-line chart's three panes; any other kind
// draws nothing. It is transparent for the mouse, so every pointer event
// (right clicks included) reaches the chart beneath. Coordinates are
// bottom-left. Main thread only.
class CrossView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinuteChart = 1;
    static constexpr int kKLineChart = 2;

    CrossView(const QRectF& frame, float perRowHeight, QWidget* parent);

    // The frame in the parent (bottom-left); viewWidth follows, and it redraws.
    void setFrame(const QRectF& frame);
    // Redraws the whole view; the charts call it after every change.
    void refreshShow() { update(); }

    float xPos() const { return xPos_; }
    void setXPos(float value) { xPos_ = value; }
    float yPos() const { return yPos_; }
    void setYPos(float value) { yPos_ = value; }
    float perRowHeight() const { return perRowHeight_; }
    void setPerRowHeight(float value) { perRowHeight_ = value; }
    float viewWidth() const { return viewWidth_; }
    void setViewWidth(float value) { viewWidth_ = value; }
    float titleHeight() const { return titleHeight_; }
    void setTitleHeight(float value) { titleHeight_ = value; }
    bool showFlag() const { return showFlag_; }
    void setShowFlag(bool value) { showFlag_ = value; }
    int typeFlag() const { return typeFlag_; }
    void setTypeFlag(int value) { typeFlag_ = value; }
    const QRectF& topRect() const { return topRect_; }
    void setTopRect(const QRectF& value) { topRect_ = value; }
    const QRectF& midRect() const { return midRect_; }
    void setMidRect(const QRectF& value) { midRect_ = value; }
    const QRectF& btmRect() const { return btmRect_; }
    void setBtmRect(const QRectF& value) { btmRect_ = value; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float xPos_ = 0;
    float yPos_ = 0;
    float perRowHeight_ = 0;
    float viewWidth_ = 0;
    float titleHeight_ = 0;
    bool showFlag_ = false;
    int typeFlag_ = 0;
    QRectF topRect_;
    QRectF midRect_;
    QRectF btmRect_;
};
