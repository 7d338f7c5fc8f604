#pragma once

#include "Classes/widgets/ReleaseClicks.h"
#include "Classes/widgets/StatusBarScreen.h"
#include "Classes/widgets/ViewLabel.h"

#include <QList>

class QLabel;

// The status bar along the bottom of the main window: four of the eight
// index quotes it asks for (all eight stay in the hub's codeinfo_data for the
// quote panel), the connection tip and the initialisation countdown. A click
// on the tip area reconnects; a double click on an index opens its minute
// chart. Main thread only.
class EUBottom : public StatusBarScreen {
    Q_OBJECT
public:
    // Market digit and code of the eight indexes, in request order.
    static constexpr const char* kIndexCodes = "19999991999998199999703990010399002039900303990050399006";
    static constexpr int kIndexCount = 8;

    EUBottom(const QRectF& frame, EGetData* theData, QWidget* parent = nullptr);

    void getDpData() override;
    void OnReceiveData(int32_t FuncID, int32_t reqIndex, const state::HqResultData& HqResult) override;
    void showTips() override;
    void setTips(const QString& text) override;
    void showInitTips() override;
    void showRefreshTips() override;
    void showAfterInitTips() override;
    int32_t theRepeatCount() const override { return theRepeatCount_; }
    void setTheRepeatCount(int32_t seconds) override { theRepeatCount_ = seconds; }
    bool initFlag() const { return initFlag_; }
    void setInitFlag(bool value) { initFlag_ = value; }
    bool dataFlag() const { return dataFlag_; }
    bool connFlag() const { return connFlag_; }
    QLabel* tipField() const { return tipField_; }
    // As wide as the four indexes and the tip field: narrower, the last index
    // value is cut and the site tip hidden.
    QSize minimumSizeHint() const override;

    // The four labels and the index slots of the last paint.
    const QList<ViewLabel>& lastLabels() const { return labels_; }
    const QList<ViewLabel>& lastSlots() const { return slots_; }

protected:
    void drawRect(QPainter& painter, const QRectF& dirty) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showCountdown();

    bool dataFlag_ = false;
    bool initFlag_ = false;
    bool connFlag_ = false;
    QLabel* tipField_ = nullptr;
    int32_t theRepeatCount_ = 0;
    QList<ViewLabel> labels_;
    QList<ViewLabel> slots_;
    ReleaseClicks clicks_;
};
