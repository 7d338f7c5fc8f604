#pragma once

#include "Classes/state/MarketRecords.h"
#include "Classes/state/SinHqInfo.h"
#include "Classes/widgets/ViewLabel.h"

#include <QList>
#include <QRectF>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <optional>

// The grey box over the K-line chart's price pane that shows the bar under
// the cross-hair: eleven rows, prices coloured against the previous close.
// It keeps its own copies of what it is given and draws the last of them; it
// is opaque and redraws only when its bars change. Coordinates are
// bottom-left. Main thread only.
class DataFxtDetailComponent : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowCount = 11;

    explicit DataFxtDetailComponent(const QRectF& frame, QWidget* parent = nullptr);

    // The bar to show and the one before it (only its close is read).
    void showDetail(const state::Analyse_Unit& bar, const state::Analyse_Unit& previous);
    void setCurrInfo(const state::SinHqInfo& info);
    void setShowType(int32_t periodIndex);
    const std::optional<state::Analyse_Unit>& analyseInfo() const { return analyseInfo_; }
    // Replaces the bar shown without a redraw.
    void setAnalyseInfo(const state::Analyse_Unit& bar) { analyseInfo_ = bar; }
    const state::Analyse_Unit& analyseInfoEx() const { return analyseInfoEx_; }
    const std::optional<state::SinHqInfo>& currInfo() const { return currInfo_; }
    int32_t showType() const { return showType_; }
    const QStringList& titleArray() const { return titleArray_; }

    // The minute of the day as "09:35".
    static QString getTimeFromMinute(int32_t minute);
    // yyyymmdd as "2014/3/5" (type above 0) or "3/5"; "-" below 999999.
    static QString getDateFromMinute(int32_t date, int32_t type);

    // The eleven labels, then the values, of the last paint; empty before the first bar.
    const QList<ViewLabel>& lastLabels() const { return labels_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The values of the bar shown, row by row (rows 9 and 10 only for a security that is not an index).
    QList<ViewLabel> valueLabels(qreal width, qreal height) const;

    std::optional<state::Analyse_Unit> analyseInfo_;
    state::Analyse_Unit analyseInfoEx_;
    QStringList titleArray_;
    std::optional<state::SinHqInfo> currInfo_;
    int32_t showType_ = 0;
    QList<ViewLabel> labels_;
};
