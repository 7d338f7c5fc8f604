#pragma once

#include "Classes/state/MarketRecords.h"
#include "Classes/state/SinHqInfo.h"
#include "Classes/widgets/EUBase.h"
#include "Classes/widgets/ReleaseClicks.h"
#include "Classes/widgets/ViewLabel.h"

#include <QList>
#include <QStringList>
#include <memory>
#include <optional>

class CrossView;
class DataDetailComponent;

// The minute chart of one security: one point per trading minute (at most
// 240), drawn as price line, average line and volume bars on a price scale
// centred on the previous close, with axis labels, name and industry, a
// cross-hair and a detail box. The stock screen owns it and feeds it; it
// sends nothing. It keeps its own copy of the points. Positions are
// bottom-left: plot area from x 60 to viewWidth − 60 and from y 17 to
// viewHeight − titleHeight; 15 grid rows, 8 grid columns. Main thread only.
class DataZstComponent : public EUBase {
    Q_OBJECT
public:
    static constexpr int kPoints = 240;
    static constexpr float kAxis = 60;       // the axis strip at each side
    static constexpr float kDateHeight = 17;
    static constexpr int kRows = 15;
    static constexpr int kColumns = 8;

    DataZstComponent(const QRectF& frame, EGetData* theData, float titleHeight, float titleFont, float btnFont,
                     QWidget* parent = nullptr);
    ~DataZstComponent() override;

    // ---- Data, live upkeep, scale and mapping.
    void setFrame(const QRectF& frame) override;
    // Replaces the points and the quote; with points, recomputes the scale
    // and redraws.
    void showMinute(const QList<state::Minute_Unit>& points, const state::SinHqInfo& info);
    // Keeps the newest minute live from a refresh quote at the clock time
    // (hour, minute); false when the caller has to reload in full.
    bool refreshMinute(const state::SinHqInfo& info, int nowHour, int nowMinute);
    // Recomputes the scale from the quote and the points, repairing
    // missing prices and averages.
    void calIt();
    // The height of a price (kind non-zero) or a volume (kind 0).
    float getYFromValue(float value, int kind) const;
    static QString getTimeFromMinute(int minute);
    void showBase(const state::SinHqInfo& info);
    void layoutLabel();
    // The pitch of one minute: (viewWidth − 120) / 240.
    float pitch() const { return float(viewWidth_ - 120) / kPoints; }

    bool dataFlag() const { return dataFlag_; }
    void setDataFlag(bool value) { dataFlag_ = value; }
    int viewWidth() const { return viewWidth_; }
    int viewHeight() const { return viewHeight_; }
    float perSecHeight() const { return perSecHeight_; }
    float perSecWidth() const { return perSecWidth_; }
    float titleHeight() const { return titleHeight_; }
    float m_dMaxPrice() const { return m_dMaxPrice_; }
    void setM_dMaxPrice(float value) { m_dMaxPrice_ = value; }
    float m_dMinPrice() const { return m_dMinPrice_; }
    void setM_dMinPrice(float value) { m_dMinPrice_ = value; }
    float m_dPriceStep() const { return m_dPriceStep_; }
    // 64 bits: a tenth above the largest 32-bit minute volume.
    int64_t m_dMaxVol() const { return m_dMaxVol_; }
    void setM_dMaxVol(int64_t value) { m_dMaxVol_ = value; }
    int64_t m_lVolStep() const { return m_lVolStep_; }
    void setM_lVolStep(int64_t value) { m_lVolStep_ = value; }
    const state::SinHqInfo& currInfo() const { return currInfo_; }
    void setCurrInfo(const state::SinHqInfo& value) { currInfo_ = value; }
    QList<state::Minute_Unit>& m_MinuteData() { return m_MinuteData_; }
    const QList<state::Minute_Unit>& m_MinuteData() const { return m_MinuteData_; }
    CrossView* zstCross() const { return zstCross_; }
    DataDetailComponent* detailComponent() const { return detailComponent_.get(); }
    const QStringList& hyTitleArray() const { return hyTitleArray_; }
    void setHyTitleArray(const QStringList& value) { hyTitleArray_ = value; }
    const QStringList& timeTitleArray() const { return timeTitleArray_; }
    QObject* mineDelegate() const { return mineDelegate_; }
    void setMineDelegate(QObject* value) { mineDelegate_ = value; }  // not owned; never called
    bool haveMineFlag() const { return haveMineFlag_; }
    void setHaveMineFlag(bool value) { haveMineFlag_ = value; }
    bool detailShowFlag() const { return detailShowFlag_; }
    int cursor() const { return cursor_; }
    float titleFont() const { return titleFont_; }
    float btnFont() const { return btnFont_; }

    // ---- Drawing: the texts of the last paint, by kind.
    struct Labels {
        QList<ViewLabel> time, volume, price, percent;
        std::optional<ViewLabel> name, industry;
    };
    const Labels& lastLabels() const { return labels_; }

    // ---- Interaction.
    void dealKeyBoardEvent(const platform::KeyPress& event) override;
    void showCrossInfo(float x);
    void showCrossInfoWithCursor(int index);
    void showzstDetail(int index);
    void dismissDetailComponent();
    // The point under x: (x − 60) × 240 / (viewWidth − 120), kept within the held points.
    int pointAt(float x) const;

protected:
    void drawRect(QPainter& painter, const QRectF& dirty) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    void layoutMetrics();
    QRectF detailFrame() const;
    void paintGrid(QPainter& painter) const;
    void paintSeries(QPainter& painter) const;
    Labels computeLabels() const;
    // Puts the cross-hair's horizontal line on the point's price and redraws it.
    void placeCrossOn(float x, int index);
    float xOfPoint(int index) const { return kAxis + float(index) * pitch(); }

    bool dataFlag_ = false;
    float m_dMaxPrice_ = 0;
    float m_dMinPrice_ = 0;
    float m_dPriceStep_ = 0;
    int64_t m_dMaxVol_ = 0;
    int64_t m_lVolStep_ = 0;
    int viewWidth_ = 0;
    int viewHeight_ = 0;
    float perSecHeight_ = 0;
    float perSecWidth_ = 0;
    state::SinHqInfo currInfo_;
    QList<state::Minute_Unit> m_MinuteData_;
    QStringList hyTitleArray_;
    QStringList timeTitleArray_;
    CrossView* zstCross_ = nullptr;  // a child
    std::unique_ptr<DataDetailComponent> detailComponent_;  // a child only while shown
    float titleHeight_ = 0;
    float dateHeight_ = kDateHeight;
    QObject* mineDelegate_ = nullptr;
    bool haveMineFlag_ = false;
    bool detailShowFlag_ = false;
    int cursor_ = 0;
    float titleFont_ = 0;
    float btnFont_ = 0;
    Labels labels_;
    ReleaseClicks clicks_;
};
