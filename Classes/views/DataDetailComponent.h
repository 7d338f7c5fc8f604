#pragma once

#include "Classes/state/MarketRecords.h"
#include "Classes/widgets/ViewLabel.h"

#include <QList>
#include <QRectF>
#include <QWidget>
#include <optional>

// The minute chart's detail box: the values of the minute under the
// cross-hair. It keeps its own copy of the point, so it never points into
// the chart's points. A right click on it is swallowed. Main thread only.
class DataDetailComponent : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kWidth = 60;
    static constexpr qreal kHeight = 280;

    DataDetailComponent(const QRectF& frame, QWidget* parent = nullptr);

    // The frame in the parent, bottom-left.
    void setFrame(const QRectF& frame);
    // Keeps copies of the values and redraws.
    void showDetail(const state::Minute_Unit& point, bool zsFlag, int dataPre, float closeP);

    const std::optional<state::Minute_Unit>& minuteInfo() const { return minuteInfo_; }
    bool zsflag() const { return zsflag_; }
    int dataPre() const { return dataPre_; }
    float closep() const { return closep_; }
    // The frame last given, bottom-left.
    const QRectF& frame() const { return frame_; }
    // The titles, then the values, of the last paint; and its red frame (bottom-left).
    const QList<ViewLabel>& lastLabels() const { return labels_; }
    const QRectF& lastFrameRect() const { return frameRect_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::optional<state::Minute_Unit> minuteInfo_;
    bool zsflag_ = false;
    int dataPre_ = 2;
    float closep_ = 0;
    QRectF frame_;
    QList<ViewLabel> labels_;
    QRectF frameRect_;
};
