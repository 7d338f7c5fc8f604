#pragma once

#include "Classes/kline/KLineScene.h"
#include "Classes/kline/calc/CalcZb.h"
#include "Classes/kline/calc/IndicatorEngine.h"
#include "Classes/state/MarketRecords.h"
#include "Classes/state/SinHqInfo.h"
#include "Classes/widgets/EUBase.h"
#include "Classes/widgets/ReleaseClicks.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CrossView;
class DataFXTDelegate;
class DataFxtDetailComponent;
class DataFxtDrawView;
class QComboBox;
class QLabel;
class QMouseEvent;

// The K-line chart of one security inside the stock screen: the bars of one
// period (oldest first), a copy of the quote, the window of visible bars with
// its pitch, the price and volume ranges of the window, the paging counters
// the host builds its requests from, and the live upkeep of the newest bar.
// Three panes stacked from the bottom: indicator, volume, price; the 50
// points at the right hold the axis values. The chart sends nothing: its host
// (myDelegate) requests and feeds it. It is made without a router index and
// keeps the hub only to read the trading clock. Coordinates are bottom-left.
// Main thread only.
class DataFxtComponent : public EUBase {
    Q_OBJECT
public:
    static constexpr int kPeriodCount = 7;
    static constexpr int kBackwardAdjustment = 2;  // fqFlag of "后复权": no live upkeep
    static constexpr float kAxisWidth = 50;

    // How often each computation ran and how many redraws were asked, for
    // the checks of "once" and "no redraw".
    struct RunCounts {
        int calDataEx = 0;
        int calMA = 0;
        int calVol = 0;
        int calZB = 0;
        int calIt = 0;
        int redraws = 0;
        int newestBarScenes = 0; // scenes that took the columns the newest bar cannot reach
    };

    DataFxtComponent(const QRectF& frame, EGetData* theData, float titleHeight, float dateHeight, float btnHeight,
                     float titleFont, float btnFont, QWidget* parent = nullptr);
    ~DataFxtComponent() override;

    // ---- Geometry.
    void setFrame(const QRectF& frame) override;
    // Lays the panes out from the top (0 at the left, 1 at the right); any
    // other style keeps them. Nothing in the client calls it.
    void setShowStyle(int16_t style);

    // ---- Intake and window.
    // A new series with its quote: the bars replace the held ones only while
    // m_ReadNum is 0; the quote, title and window are renewed in every case.
    void showAnalyse(const QList<state::Analyse_Unit>& bars, const state::SinHqInfo& info);
    // m_DrawNum from drawNumArray at drawIndex, then calData.
    void prepareData();
    // The newest m_DrawNum bars with the cursor on the newest.
    void calData();
    // Keeps the left edge and clamps the window to the bars held.
    void calDataEx();
    // Clamps m_DrawNum and puts the cursor on the window's last bar; a pitch of 20 bars at least.
    void calDataZoom();

    // ---- Older bars and ranges.
    // A page of older bars, oldest first, put in front of the held ones; the
    // window and the cursor keep showing the bars they showed.
    void updateKLine(const QList<state::Analyse_Unit>& bars);
    // The price and volume ranges of the visible bars.
    void calIt();
    // Vertical position of a price (section 1 or more) or height of a volume (below 1).
    float getYPos(float value, int secNum) const;
    // Offset of an indicator value in the indicator pane: mode 2 scaled, 1 zero-centred (MACD).
    float getZBYPos(float value, int secNum) const;

    // ---- Live upkeep.
    // Folds the refresh quote into the newest bar, or appends a bar when a
    // minute bar has ended; true in every case.
    bool refreshAnalyse(const state::SinHqInfo& info, int32_t nowDate, int32_t nowHour, int32_t nowMinute);
    // The newest held bar with that date and time; -1 when none.
    int32_t getTodayCursor(int32_t nowDate, int32_t nowMinute) const;

    // ---- The engine, over every bar.
    void calMA();
    void calVol();
    void calZB();

    // ---- Painting
    // A paint: the frame, box, borders and grid; with bars, the engine run
    // when its inputs changed since the last one, the panes, the title, the
    // axis values, the captions and the cross-hair on the cursor bar. The
    // chart is opaque (black under its panes); the panes are kept as an
    // image while nothing they show changes, so that a paint with the same
    // inputs draws that image and runs no engine.
    void drawRect(QPainter& painter, const QRectF& dirty) override;
    // The outline of a rectangle as four segments (joined corners drawn once).
    void DrawRect(KLineScene& scene, const QRectF& rect) const;
    // The drawings of the panes take the window's bars from window bar `from`
    // on (a segment from one bar to the next from the bar after it), so that
    // a redraw of the newest bars walks only those.
    // Candles, then MA5, MA10 and MA20 of the window.
    void drawKLine(KLineScene& scene, int32_t from = 0) const;
    // Volume bars, then VOL5 and VOL10 when the records cover the window.
    void drawVol(KLineScene& scene, int32_t from = 0) const;
    // The window's bars as open-high-low-close bars on the indicator scale.
    void drawBARLine(KLineScene& scene, int32_t from = 0) const;
    // The indicator pane's series, levels, MACD bars and SAR dots.
    void drawZb(KLineScene& scene, int32_t from = 0) const;
    // calVol and calZB, unless the bars, the indicator, the window and the
    // price range are those of the last run.
    void runEngineIfStale();
    // What the last paint drew.
    const KLineScene& lastScene() const { return scene_; }
    // Whether a paint at this pixel ratio draws the marks of the bars by
    // pixel column (several bars share a column) rather than item by item.
    bool drawsByPixelColumn(qreal pixelRatio) const;
    // Into the scene: the frame and, with bars, the three panes, the marks by
    // pixel column at the given pixel ratio when it is above 0, from window
    // bar `from` and pixel column `firstColumn` on.
    void drawScene(KLineScene& scene, qreal columnsRatio, int32_t from = 0, int firstColumn = 0) const;

    // ---- Keys and the detail box (the keys hook is overridden by test doubles).
    void dealKeyBoardEvent(const platform::KeyPress& event) override;
    void showFxtDetail();
    void hideFxtDetail();

    // ---- Controls, axis values and captions.
    // Creates the title, caption and axis fields and the three pop-ups.
    void layoutLabel();
    // The title in nameField, the period and indicator pop-ups on their current choices.
    void showTitleAndSelections();
    // The axis values of the three panes.
    void drawAxis();
    // The captions of the cursor bar, and the detail box while the cross-hair shows.
    void drawCaption();
    // What the detail box compares a held bar with: the bar before it, for the
    // first bar one holding only the quote's previous close.
    state::Analyse_Unit barBefore(int32_t bar) const;
    // The title and caption fields (texts the last caption pass set; empty ones paint nothing).
    QLabel* nameField() const { return nameField_; }
    QLabel* pMA5() const { return pMA5_; }
    QLabel* pMA10() const { return pMA10_; }
    QLabel* pMA20() const { return pMA20_; }
    QLabel* vol1() const { return vol1_; }
    QLabel* vol2() const { return vol2_; }
    QLabel* vol3() const { return vol3_; }
    QLabel* zb1() const { return zb1_; }
    QLabel* zb2() const { return zb2_; }
    QLabel* zb3() const { return zb3_; }
    QLabel* zb4() const { return zb4_; }
    // The twelve axis fields: prices 0-5, volumes 6-7, the volume unit 8, the indicator 9-11.
    const QList<QLabel*>& axisArray() const { return axisArray_; }
    QComboBox* zqButton() const { return zqButton_; }
    QComboBox* zbButton() const { return zbButton_; }
    QComboBox* fqButton() const { return fqButton_; }
    // A user's choice in the period pop-up: reloads, also for the current period.
    void periodClickAction(int tag);
    // A user's choice in the indicator pop-up: only redraws.
    void zbClickAction(int tag);
    // A user's choice in the adjustment pop-up: reloads when it changes; "后复权" is warned of.
    void fqClickAction(int tag);
    // Another indicator 0-20 redraws; anything else does nothing.
    void changeZb(int n);
    // 1 takes the indicator nSelectIndex names.
    void OnActionOk(int n);
    // Nothing in the client calls these.
    void hisClickAction() {}
    void dealTheDirection(int /*direction*/) {}
    void OnActionDateOk(int /*result*/, const QDate& /*date*/) {}
    bool isMultipleTouchEnabled() const { return true; }
    static float distanceBetweenTwoPoints(const QPointF& a, const QPointF& b);

    // ---- Keys and mouse
    // A press gives the keys to the stock screen; a double click shows or hides
    // the cross-hair, or in the axis strip switches to the minute chart; a
    // button-free move drags the shown cross-hair over the bars. Pointer
    // positions are the chart's, bottom-left.
    void mouseDown();
    void mouseMoved(const QPointF& at);
    void mouseDragged() {}
    void mouseUp(const QPointF& at, int clickCount);
    // Left to the stock screen, which opens its menu.
    void rightMouseDown(QMouseEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

public:
    // ---- The cross-hair.
    // On the middle of the bar's body at the height of its close; a bar not held moves nothing.
    void placeCrossHairOn(int32_t bar);
    // Moves it and asks it to redraw only when the place differs.
    void placeCrossHairAt(float x, float y);

    // The one way to ask for a redraw.
    void setNeedsDisplay();
    // The period's title format filled with the quote's name; empty without a quote.
    QString titleText() const;
    const RunCounts& runCounts() const { return runCounts_; }

    // ---- Accessors.
    DataFXTDelegate* myDelegate() const { return myDelegate_; }
    void setMyDelegate(DataFXTDelegate* value) { myDelegate_ = value; }  // not owned
    bool dataFlag() const { return dataFlag_; }
    void setDataFlag(bool value) { dataFlag_ = value; }
    bool moveFlag() const { return moveFlag_; }
    void setMoveFlag(bool value) { moveFlag_ = value; }
    bool moreFxtFlag() const { return moreFxtFlag_; }
    void setMoreFxtFlag(bool value) { moreFxtFlag_ = value; }
    bool isAllData() const { return isAllData_; }
    void setIsAllData(bool value) { isAllData_ = value; }
    int16_t m_nShowStyle() const { return m_nShowStyle_; }
    int16_t nSelectIndex() const { return nSelectIndex_; }
    void setNSelectIndex(int16_t value) { nSelectIndex_ = value; }
    float viewWidth() const { return viewWidth_; }
    float viewHeight() const { return viewHeight_; }
    float perSecHeight() const { return perSecHeight_; }
    float perSecWidth() const { return perSecWidth_; }
    float drawWidth() const { return drawWidth_; }
    CrossView* fxtCross() const { return fxtCross_; }
    DataFxtDrawView* drawView() const { return drawView_; }
    DataFxtDetailComponent* detailView() const { return detailView_; }
    const std::optional<state::SinHqInfo>& currInfo() const { return currInfo_; }
    const QList<state::Analyse_Unit>& m_AnalyseData() const { return m_AnalyseData_; }
    void setM_AnalyseData(const QList<state::Analyse_Unit>& value)
    {
        m_AnalyseData_ = value;
        heldBarsChanged();
    }
    const std::vector<klinecalc::zb_Unit>& m_ZbData() const { return zbState_.m_ZbData; }
    void setM_ZbData(const std::vector<klinecalc::zb_Unit>& value)
    {
        zbState_.m_ZbData = value;
        heldBarsChanged();
    }
    const std::vector<std::string>& positionArray() const { return zbState_.positionArray; }
    void setPositionArray(const std::vector<std::string>& value)
    {
        zbState_.positionArray = value;
        heldBarsChanged();
    }
    const klinecalc::CalcZb& myCalcZb() const { return myCalcZb_; }
    const QStringList& periodArray() const { return periodArray_; }
    const QStringList& zbArray() const { return zbArray_; }
    const QStringList& drawNumArray() const { return drawNumArray_; }
    int32_t periodIndex() const { return periodIndex_; }
    void setPeriodIndex(int32_t value) { periodIndex_ = value; }
    int32_t zbIndex() const { return zbIndex_; }
    void setZbIndex(int32_t value) { zbIndex_ = value; }
    int32_t fqFlag() const { return fqFlag_; }
    void setFqFlag(int32_t value) { fqFlag_ = value; }
    int32_t drawIndex() const { return drawIndex_; }
    void setDrawIndex(int32_t value) { drawIndex_ = value; }
    int32_t m_DrawNum() const { return m_DrawNum_; }
    void setM_DrawNum(int32_t value) { m_DrawNum_ = value; }
    int32_t m_LeftNum() const { return m_LeftNum_; }
    void setM_LeftNum(int32_t value) { m_LeftNum_ = value; }
    int32_t m_ReadNum() const { return m_ReadNum_; }
    void setM_ReadNum(int32_t value)
    {
        m_ReadNum_ = value;
        heldBarsChanged();
    }
    int32_t m_PerReadNum() const { return m_PerReadNum_; }
    int32_t cursor() const { return cursor_; }
    void setCursor(int32_t value) { cursor_ = value; }
    int32_t theOffset() const { return theOffset_; }
    void setTheOffset(int32_t value) { theOffset_ = value; }
    float dPer() const { return dPer_; }
    // The left edge of the window's i-th bar from its pane's left: the first
    // bar stands clear of the pane's frame line.
    float barLeft(int32_t i) const { return kBarsInset + float(i) * dPer_; }
    static constexpr float kBarsInset = 2;
    float m_dWidth() const { return m_dWidth_; }
    float m_dDistance() const { return m_dDistance_; }
    float m_MaxPrice() const { return m_MaxPrice_; }
    void setM_MaxPrice(float value) { m_MaxPrice_ = value; }
    float m_MinPrice() const { return m_MinPrice_; }
    void setM_MinPrice(float value) { m_MinPrice_ = value; }
    int32_t m_MaxVol() const { return m_MaxVol_; }
    void setM_MaxVol(int32_t value) { m_MaxVol_ = value; }
    int32_t m_MaxIndex() const { return m_MaxIndex_; }
    int32_t m_MinIndex() const { return m_MinIndex_; }
    float m_MaxZb() const { return zbState_.m_MaxZb; }
    void setM_MaxZb(float value) { zbState_.m_MaxZb = value; }
    float m_MinZb() const { return zbState_.m_MinZb; }
    void setM_MinZb(float value) { zbState_.m_MinZb = value; }
    float m_PricePerUnit() const { return m_PricePerUnit_; }
    void setM_PricePerUnit(float value) { m_PricePerUnit_ = value; }
    float m_PricePerUnitZB() const { return m_PricePerUnitZB_; }
    float m_fPerUnitHeight() const { return m_fPerUnitHeight_; }
    float fVolUnit() const { return fVolUnit_; }
    void setFVolUnit(float value) { fVolUnit_ = value; }
    float oriAmount() const { return oriAmount_; }
    float oriVol() const { return oriVol_; }
    const QRectF& kLineRect() const { return kLineRect_; }
    const QRectF& volRect() const { return volRect_; }
    const QRectF& zbRect() const { return zbRect_; }
    const QRectF& InfoRect() const { return InfoRect_; }
    const QRectF& leftDetailRect() const { return leftDetailRect_; }
    const QRectF& rightDetailRect() const { return rightDetailRect_; }
    float titleHeight() const { return titleHeight_; }
    float dateHeight() const { return dateHeight_; }
    float btnHeight() const { return btnHeight_; }
    float titleFont() const { return titleFont_; }
    float btnFont() const { return btnFont_; }

private:
    void layoutGeometry(float width, float height);
    void giveCrossTheRects();
    // dPer, m_dWidth and m_dDistance for the window, never fewer than least
    // bars wide and never wider than kWidestPitch a bar.
    void applyPitch(int least);
    static constexpr float kWidestPitch = 54;
    // The bars with every NaN or infinite field read as 0, one warning when any was.
    QList<state::Analyse_Unit> finiteBars(const QList<state::Analyse_Unit>& bars) const;
    // The held bars as the engine reads them, kept between runs: when only
    // the newest bar changed since they were copied, only its copy is renewed.
    std::vector<klinecalc::CalcBar>& calcBars();
    // The engine from a bar on (the first changed since its last run).
    void calVolFrom(int32_t from);
    void calZBFrom(int32_t from);
    void upkeepMinuteBars(const state::SinHqInfo& info, int32_t nowDate, int32_t nowHour, int32_t nowMinute);
    void upkeepDayBar(const state::SinHqInfo& info, int32_t nowDate);
    void upkeepWeekOrMonthBar(const state::SinHqInfo& info, int32_t nowDate);
    QString securityCode() const;

    DataFXTDelegate* myDelegate_ = nullptr;
    bool dataFlag_ = false;
    bool moveFlag_ = false;
    bool moreFxtFlag_ = false;
    bool isAllData_ = false;
    int16_t m_nShowStyle_ = 0;
    int16_t nSelectIndex_ = 0;
    float viewWidth_ = 0;
    float viewHeight_ = 0;
    float perSecHeight_ = 0;
    float perSecWidth_ = 0;
    float drawWidth_ = 0;
    DataFxtDrawView* drawView_ = nullptr;  // a child
    CrossView* fxtCross_ = nullptr;        // a child
    DataFxtDetailComponent* detailView_ = nullptr;  // a child, visible only while shown
    QLabel* nameField_ = nullptr;  // children, from layoutLabel
    QLabel* pMA5_ = nullptr;
    QLabel* pMA10_ = nullptr;
    QLabel* pMA20_ = nullptr;
    QLabel* vol1_ = nullptr;
    QLabel* vol2_ = nullptr;
    QLabel* vol3_ = nullptr;
    QLabel* zb1_ = nullptr;
    QLabel* zb2_ = nullptr;
    QLabel* zb3_ = nullptr;
    QLabel* zb4_ = nullptr;
    QList<QLabel*> axisArray_;
    QComboBox* zqButton_ = nullptr;
    QComboBox* zbButton_ = nullptr;
    QComboBox* fqButton_ = nullptr;
    ReleaseClicks clicks_;
    // The fields and pop-ups at their frames for the current geometry (captions at their first frames).
    void placeControls();
    // Where the panes are too low for every axis value, those that would
    // overlap one kept before them are left out.
    void leaveOutCrowdedAxisFields();
    void feedDetailBox(int32_t bar);
    void captionTitleRow(const state::Analyse_Unit& bar);
    void captionVolumeRow(const state::Analyse_Unit& bar);
    void captionIndicatorRow();
    // The record of the cursor bar, the last one when the cursor lies beyond them; none without records.
    const klinecalc::zb_Unit* cursorRecord() const;
    void stepPeriod(int step);
    void leftArrow();
    void rightArrow();
    void zoomOut();
    void zoomIn();
    // The fewest bars zooming in leaves: 20, or as many as fill the panes at
    // the widest pitch, so that a wide chart never ends in an empty strip.
    int32_t fewestZoomedBars() const;
    // Shows the cross-hair on the bar with the detail box and the bar's captions.
    void showCrossHairOn(int32_t bar);
    // The bar under x (chart coordinates, kept within the panes); -1 when none.
    int32_t barUnder(float x) const;
    std::optional<state::SinHqInfo> currInfo_;
    QList<state::Analyse_Unit> m_AnalyseData_;
    klinecalc::ZbState zbState_;
    klinecalc::CalcZb myCalcZb_;
    QStringList periodArray_;
    QStringList zbArray_;
    QStringList drawNumArray_;
    int32_t periodIndex_ = 4;
    int32_t zbIndex_ = 0;
    int32_t fqFlag_ = 0;
    int32_t drawIndex_ = 2;
    int32_t m_DrawNum_ = 0;
    int32_t m_LeftNum_ = 0;
    int32_t m_ReadNum_ = 0;
    int32_t m_PerReadNum_ = 280;
    int32_t cursor_ = 0;
    int32_t theOffset_ = 0;
    float dPer_ = 0;
    float m_dWidth_ = 0;
    float m_dDistance_ = 0;
    float m_MaxPrice_ = 0;
    float m_MinPrice_ = 0;
    int32_t m_MaxVol_ = 0;
    int32_t m_MaxIndex_ = 0;
    int32_t m_MinIndex_ = 0;
    float m_PricePerUnit_ = 0;
    float m_PricePerUnitZB_ = 0;
    float m_fPerUnitHeight_ = 0;
    float fVolUnit_ = 0;
    float oriAmount_ = 0;
    float oriVol_ = 0;
    QRectF kLineRect_;
    QRectF volRect_;
    QRectF zbRect_;
    QRectF InfoRect_;
    QRectF leftDetailRect_;
    QRectF rightDetailRect_;
    float titleHeight_ = 0;
    float dateHeight_ = 0;
    float btnHeight_ = 0;
    float titleFont_ = 0;
    float btnFont_ = 0;
    RunCounts runCounts_;

    // ---- Painting
    // What the engine's results depend on.
    struct EngineKey {
        uint64_t barsGeneration = 0;
        int32_t zbIndex = 0;
        int32_t leftNum = 0;
        int32_t drawNum = 0;
        float maxPrice = 0;
        float minPrice = 0;
        bool operator==(const EngineKey&) const = default;
    };
    // What the painted panes depend on beyond the engine's inputs.
    struct PanesKey {
        EngineKey engine;
        bool dataFlag = false;
        int16_t showStyle = 0;
        QSize size;
        qreal pixelRatio = 1;
        float viewHeight = 0;
        float unit = 0;
        QRectF kLineRect, volRect, zbRect;
        float dPer = 0, dWidth = 0, pricePerUnit = 0, maxZb = 0, minZb = 0;
        int32_t maxVol = 0;
        bool operator==(const PanesKey&) const = default;
    };
    // Every change of the held bars, their records or m_ReadNum goes through
    // here, but for a change of the newest bar alone, which goes through newestBarChanged.
    void heldBarsChanged()
    {
        ++barsGeneration_;
        ++olderBarsGeneration_;
    }
    void newestBarChanged() { ++barsGeneration_; }
    // The price, volume and indicator scales of a new chart.
    void clearScales();
    EngineKey engineKey() const;
    PanesKey panesKey(qreal pixelRatio) const;
    // Steps 2-6 of a paint: outlines, volume-unit box, borders, dotted grid.
    void drawFrame(KLineScene& scene) const;
    // x of the middle of window bar i's body.
    float barCentre(const QRectF& pane, int32_t i) const;
    // Plain and zero-centred heights of an indicator value.
    float zbY(float value) const;
    float zbCentredY(float value) const;
    // The scene for the key: when only the newest bar changed since the last
    // scene drawn by column, the columns its marks cannot reach are taken
    // from that scene and only the bars near it are walked; then the first
    // column drawn afresh.
    std::optional<int> redrawScene(const PanesKey& key, qreal pixelRatio);
    // The window bar and the pixel column from which a redraw of the newest
    // bar draws; none when the window does not end with the newest bar or
    // the columns it leaves are too few to count.
    std::optional<std::pair<int32_t, int>> newestBarsStart(qreal pixelRatio) const;
    void drawMacdBars(KLineScene& scene, int32_t from) const;
    void drawSarDots(KLineScene& scene, int32_t from) const;

    uint64_t barsGeneration_ = 0;
    uint64_t olderBarsGeneration_ = 0; // of every held bar but the newest
    std::vector<klinecalc::CalcBar> calcBars_;
    std::optional<uint64_t> calcBarsOf_; // the olderBarsGeneration_ of calcBars_
    std::optional<uint64_t> averagesOf_; // that of the last averages of every bar
    std::optional<EngineKey> engineRunKey_;
    std::optional<uint64_t> engineRunOf_; // the olderBarsGeneration_ of the engine's last run
    std::optional<PanesKey> panesKey_;
    // The key of the last scene drawn by column, with the generation of the bars before the newest.
    std::optional<PanesKey> columnsKey_;
    KLineScene scene_;
    QImage panes_;
};
