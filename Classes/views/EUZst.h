#pragma once

#include "Classes/kline/DataFXTDelegate.h"
#include "Classes/state/SinHqInfo.h"
#include "Classes/views/MineDelegate.h"
#include "Classes/widgets/StockScreen.h"

#include <QString>
#include <optional>

struct CombDataResult;
class DataFxtComponent;
class DataHqComponent;
class DataTickComponent;
class DataZstComponent;
class QMenu;

// The stock screen of one security: the minute chart or the K-line chart on
// the left, the quote panel at the top right and the tick table below it. It
// sends the combined stock-data request (4617) and the information-title
// request (4630) under its own router index, checks that each answer belongs
// to the security shown, and feeds the components. It owns them and is the
// only one that feeds them. Frames are bottom-left. Main thread only.
class EUZst : public StockScreen, public DataFXTDelegate, public MineDelegate {
    Q_OBJECT
public:
    static constexpr qreal kPanelWidth = 210;
    static constexpr qreal kPanelHeight = 397;
    // The requests' indexes.
    enum Request : int16_t { FullLoad = 1, KLineChange = 2, OlderBars = 3, Refresh = 4 };
    // The sections of the combined request.
    enum Section : int32_t { Quote = 1, Minutes = 2, Bars = 4, Ticks = 8, Finance = 32 };

    EUZst(const QRectF& frame, EGetData* theData, QWidget* parent = nullptr);
    ~EUZst() override;

    // ---- Construction, layout, menu and keys.
    void setFrame(const QRectF& frame) override;
    void setSwitchInfo(int32_t which) override;
    // The switch, then a full reload of the security shown, whatever the value.
    void showSwitchInfo(int32_t which);
    void setFxtInfo(int32_t period, int32_t zbIndex) override;
    void clearScreenInInit() override;
    void redrawFxt() override;
    void setPartDelegates(OperProcessDelegate* process, OperZXGDelegate* zxg) override;
    void dealKeyBoardEvent(const platform::KeyPress& event) override;
    // A context-menu entry chosen, by tag.
    void rightMenu(int tag);
    // An alert closed with the response: 1 redraws the quote panel.
    void handleResult(int response);
    void showMineInfo() override {}
    QMenu* menu() const { return menu_; }

    // ---- Requests.
    void getHqData(const QString& gpcode, int32_t setcode, bool reloadFlag) override;
    void getRefreshData() override;
    void changeFXTPara() override;
    void getMoreFXTData() override;

    // ---- Answers.
    void OnReceiveData(int32_t FuncID, int32_t reqIndex, const state::HqResultData& HqResult) override;

    int32_t showFlag() const override { return showFlag_; }
    void setShowFlag(int32_t value) { showFlag_ = value; }
    bool financeShowFlag() const { return financeShowFlag_; }
    void setFinanceShowFlag(bool value) { financeShowFlag_ = value; }
    bool reloadFlag() const { return reloadFlag_; }
    void setReloadFlag(bool reload) override { reloadFlag_ = reload; }
    const QString& gpname() const { return gpname_; }
    void setGpname(const QString& value) { gpname_ = value; }
    const QRectF& viewRect() const { return viewRect_; }
    const std::optional<state::SinHqInfo>& currInfo() const { return currInfo_; }
    // The components; the setters put another in place (the screen owns it from then on).
    DataZstComponent* zst() const { return zst_; }
    void setZst(DataZstComponent* value);
    DataFxtComponent* fxt() const { return fxt_; }
    void setFxt(DataFxtComponent* value);
    DataHqComponent* hq() const { return hq_; }
    void setHq(DataHqComponent* value);
    DataTickComponent* tick() const { return tick_; }
    // The minute chart's redraws the screen asked for.
    int zstRedraws() const { return zstRedraws_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildMenu();
    void layoutParts();
    void adopt(QWidget* part);
    void showChart();
    // Hides the minute chart's cross-hair and detail box; the K-line chart's too when both.
    void hideCrossHairs(bool both);
    void stepSecurity(bool next);
    void addToWatchList();
    void redrawZst();

    bool sendCombined(int16_t reqIndex, int32_t flags);
    // Asks for the ticks again when the tick table has room for more rows
    // than the last request for them asked for.
    void askForTicksToFill();
    void sendInfoTitles();

    void takeFullLoad(const CombDataResult& answer);
    void takeKLineChange(const CombDataResult& answer);
    void takeOlderBars(const CombDataResult& answer);
    void takeRefresh(const CombDataResult& answer);
    void takeInfoTitles(const state::HqResultData& answer);
    void feedTicks(const CombDataResult& answer, const state::SinHqInfo& quote);
    bool isShown(const state::SinHqInfo& quote) const;

    int32_t showFlag_ = 1;
    bool financeShowFlag_ = false;
    bool reloadFlag_ = false;
    QString gpname_;
    QRectF viewRect_;
    DataZstComponent* zst_ = nullptr;  // children, owned through Qt
    DataFxtComponent* fxt_ = nullptr;
    DataHqComponent* hq_ = nullptr;
    DataTickComponent* tick_ = nullptr;
    std::optional<state::SinHqInfo> currInfo_;
    QMenu* menu_ = nullptr;
    // The index of the last request whose answer may replace the bars: a
    // K-line change or an older page is taken only while it is still the last.
    int16_t lastBarRequest_ = 0;
    int32_t ticksAsked_ = 0;  // by the last request with ticks
    int zstRedraws_ = 0;
};
