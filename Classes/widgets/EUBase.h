#pragma once

#include "Classes/net/HqAnswerReceiver.h"
#include "Classes/net/TradeAnswerReceiver.h"
#include "platform/ui/KeyEvent.h"

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <initializer_list>

class EGetData;
class OperProcessDelegate;
class OperZXGDelegate;
class QPainter;

// One way an answer may go: its function, the request index it must carry
// (kAnyIndex takes every one) and what runs with it.
struct HqRoute {
    static constexpr int32_t kAnyIndex = -1;
    int32_t function = 0;
    int32_t reqIndex = kAnyIndex;
    std::function<void(const state::HqResultData&)> run;
};

// The base of every screen: the hub, the view's index in the market answer
// router, its index in the trade router once a trade screen registers, the
// current security, the main view as the two delegates, a black fill under
// what a screen draws, every key handed to the main view, and empty hooks for
// answers, keys and size changes. Frames are in bottom-left coordinates.
// Main thread only.
class EUBase : public QWidget, public HqAnswerReceiver, public TradeAnswerReceiver {
    Q_OBJECT
public:
    // The plain view: no hub, no router index, no black fill.
    explicit EUBase(const QRectF& frame, QWidget* parent = nullptr);
    // A screen: keeps the hub, fills black, and registers with the market
    // router (windindex) at once.
    EUBase(const QRectF& frame, EGetData* theData, QWidget* parent = nullptr);

    // The frame in the parent, bottom-left; kept there when the parent is resized.
    virtual void setFrame(const QRectF& frame);

    // Sends a market request under this view's router index; false, with
    // nothing sent, while the hub has no client state or the view no hub.
    bool sendHqRequest(const QByteArray& body, int16_t reqIndex);
    // Hands a market answer to the first route of its function and index;
    // a failed answer (resultStat below 1) goes nowhere. True when one ran.
    static bool routeHqAnswer(int32_t FuncID, int32_t reqIndex, const state::HqResultData& answer,
                              std::initializer_list<HqRoute> routes);

    EGetData* eGetData() const { return eGetData_; }
    void setEGetData(EGetData* value) { eGetData_ = value; }  // not owned: the hub outlives every screen
    int32_t windindex() const { return windindex_; }
    void setWindindex(int32_t value) { windindex_ = value; }
    int32_t tradeindex() const { return tradeindex_; }
    void setTradeindex(int32_t value) { tradeindex_ = value; }
    bool drawFlag() const { return drawFlag_; }
    void setDrawFlag(bool value) { drawFlag_ = value; }
    const QString& gpcode() const { return gpcode_; }
    void setGpcode(const QString& value) { gpcode_ = value; }
    int32_t setcode() const { return setcode_; }
    void setSetcode(int32_t value) { setcode_ = value; }
    OperProcessDelegate* operProcessDelegate() const { return operProcessDelegate_; }
    void setOperProcessDelegate(OperProcessDelegate* value) { operProcessDelegate_ = value; }  // not owned
    // The window title this screen asked for last; the main view shows the
    // title of the screen in front only.
    const QString& titleName() const { return titleName_; }
    void announceTitle(const QString& name);
    OperZXGDelegate* operZXGDelegate() const { return operZXGDelegate_; }
    void setOperZXGDelegate(OperZXGDelegate* value) { operZXGDelegate_ = value; }  // not owned
    float offset_X() const { return offset_X_; }
    void setOffset_X(float value) { offset_X_ = value; }
    float offset_Y() const { return offset_Y_; }
    void setOffset_Y(float value) { offset_Y_ = value; }

    // Hooks, empty here.
    virtual void OnScreenSizeChange(float width, float height);
    void OnReceiveData(int32_t FuncID, int32_t reqIndex, const state::HqResultData& HqResult) override;
    // Answers true, so that any view may take trade answers.
    bool OnReceiveData(int32_t reqIndex, ParseRecv& parser) override;
    virtual void OnReceiveKeyBoardEvent(const platform::KeyPress& event);
    // The keys the main view hands back to the current screen.
    virtual void dealKeyBoardEvent(const platform::KeyPress& event);

protected:
    // Every key goes, once and unchanged, to the main view's key handling;
    // without a main view it is dropped.
    virtual void keyDown(const platform::KeyPress& event);
    // Fills the area to draw (the widget's own coordinates) black when
    // drawFlag is set; a screen draws over it.
    virtual void drawRect(QPainter& painter, const QRectF& dirty);

    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    EGetData* eGetData_ = nullptr;
    int32_t windindex_ = 0;
    int32_t tradeindex_ = 0;
    bool drawFlag_ = false;
    QString gpcode_;
    int32_t setcode_ = 0;
    OperProcessDelegate* operProcessDelegate_ = nullptr;
    QString titleName_;
    OperZXGDelegate* operZXGDelegate_ = nullptr;
    float offset_X_ = 0;
    float offset_Y_ = 0;
};
