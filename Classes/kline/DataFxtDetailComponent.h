#pragma once

#include "Classes/state/MarketRecords.h"
#include "Classes/state/SinHqInfo.h"

#include <QRectF>
#include <QWidget>
#include <cstdint>
#include <optional>

// The grey box over the K-line chart's price pane that shows the bar under
// the cross-hair: eleven rows, prices coloured against the previous close.
// It keeps its own copies of what it is given and draws the last of them.
// Coordinates are bottom-left. Main thread only.
class DataFxtDetailComponent : public QWidget {
    Q_OBJECT
public:
    explicit DataFxtDetailComponent(const QRectF& frame, QWidget* parent = nullptr);

    // The bar to show and the one before it (only its close is read).
    void showDetail(const state::Analyse_Unit& bar, const state::Analyse_Unit& previous);
    void setCurrInfo(const state::SinHqInfo& info);
    void setShowType(int32_t periodIndex);
    const std::optional<state::Analyse_Unit>& analyseInfo() const { return analyseInfo_; }
    void setAnalyseInfo(const state::Analyse_Unit& bar) { analyseInfo_ = bar; }

private:
    std::optional<state::Analyse_Unit> analyseInfo_;
    state::Analyse_Unit analyseInfoEx_;
    std::optional<state::SinHqInfo> currInfo_;
    int32_t showType_ = 0;
};
