#pragma once

#include <QRectF>
#include <QWidget>

class DataFxtComponent;
class QPainter;

// A transparent view over the whole K-line chart. The chart paints its panes
// itself; this view draws nothing and lets every mouse event through to it.
// Its two conversions read the chart's ranges; nothing calls them.
// Coordinates are bottom-left. Main thread only.
class DataFxtDrawView : public QWidget {
    Q_OBJECT
public:
    explicit DataFxtDrawView(const QRectF& frame, QWidget* parent = nullptr);

    // The frame in the parent, bottom-left.
    void setFrame(const QRectF& frame);
    // Asks for a redraw, which draws nothing.
    void drawTheView() { update(); }
    // Section 1 or more: the height of a price, the range's lowest at the price
    // pane's upper edge and each price unit m_PricePerUnit lower (the inverse
    // of the chart's own mapping). Below 1: the height of a volume bar.
    float getYPos(float value, int secNum) const;
    // Section 2: the height above the indicator pane's bottom; section 1: around
    // a zero line in the middle of the pane; any other section 0.
    float getZBYPos(float value, int secNum) const;
    // Nothing draws through the view, so there is no context.
    QPainter* getTheViewContext() const { return nullptr; }
    // The panes' drawing entry points; the chart paints its panes itself, so they draw nothing.
    void drawKLine(QPainter* /*context*/) {}
    void drawVol(QPainter* /*context*/) {}
    void drawZb(QPainter* /*context*/) {}
    void drawBARLine(QPainter* /*context*/) {}

    DataFxtComponent* m_pparent() const { return m_pparent_; }
    void setM_pparent(DataFxtComponent* value) { m_pparent_ = value; }  // not owned
    bool dataFlag() const { return dataFlag_; }
    void setDataFlag(bool value) { dataFlag_ = value; }

protected:
    // With dataFlag set, the three panes' entry points in turn; otherwise nothing.
    void paintEvent(QPaintEvent* event) override;

private:
    DataFxtComponent* m_pparent_ = nullptr;
    bool dataFlag_ = false;
};
