#pragma once

#include "Classes/tradeui/ETradeMainView.h"
#include "Classes/tradeui/TradeBodyScreens.h"
#include "Classes/widgets/EUBase.h"
#include "Classes/widgets/OperProcessDelegate.h"
#include "Classes/widgets/TradeDelegate.h"
#include "tests/support/hubsim/HubOverSimulators.h"
#include "tests/ui/main_view_support.h"

#include <QWidget>
#include <functional>
#include <memory>

namespace uitest {

// A trade screen fake: an empty screen registered with the trade router like
// the real one, its role's calls recorded.
template <typename Role>
class FakeTradeScreen : public EUBase, public Role, public CallRecorder {
public:
    FakeTradeScreen(const QString& name, Journal& journal, const QRectF& frame, EGetData* hub, QWidget* parent);
    EUBase* widget() override { return this; }
};

class FakeOrderForm : public FakeTradeScreen<OrderFormRole> {
public:
    using FakeTradeScreen::FakeTradeScreen;
    void cleanscreen() override { record(QStringLiteral("cleanscreen")); }
    void setTag(int32_t value) override
    {
        side = value;
        record(QStringLiteral("setTag"), value);
    }
    int32_t tag() const override { return side; }
    void setCodeText(const QString& code) override { record(QStringLiteral("setCodeText"), code); }
    void setPriceText(const QString& price) override { record(QStringLiteral("setPriceText"), price); }
    void setM_brefreshflag(bool refresh) override { record(QStringLiteral("setM_brefreshflag"), refresh); }
    void onviewWillAppear() override { record(QStringLiteral("onviewWillAppear")); }
    void refreshHqData() override { record(QStringLiteral("refreshHqData")); }

    int32_t side = -1;
};

class FakeQueryGrid : public FakeTradeScreen<QueryGridRole> {
public:
    using FakeTradeScreen::FakeTradeScreen;
    void setToolbarShowFlag(bool show) override { record(QStringLiteral("setToolbarShowFlag"), show); }
    void setTag(int32_t kind) override { record(QStringLiteral("setTag"), kind); }
    void onviewDidAppear(bool reload) override { record(QStringLiteral("onviewDidAppear"), reload); }
    void refreshpage2() override { record(QStringLiteral("refreshpage2")); }
    void cleardsdata() override { record(QStringLiteral("cleardsdata")); }
    void cleanscreen() override { record(QStringLiteral("cleanscreen")); }
};

class FakeCancelGrid : public FakeTradeScreen<CancelGridRole> {
public:
    using FakeTradeScreen::FakeTradeScreen;
    void setToolbarShowFlag(bool show) override { record(QStringLiteral("setToolbarShowFlag"), show); }
    void setM_bdrwtcx(bool todaysOrders) override { record(QStringLiteral("setM_bdrwtcx"), todaysOrders); }
    void onviewDidAppear(bool reload) override { record(QStringLiteral("onviewDidAppear"), reload); }
    void cleardsdata() override { record(QStringLiteral("cleardsdata")); }
    void cleanscreen() override { record(QStringLiteral("cleanscreen")); }
};

class FakeBankScreen : public FakeTradeScreen<BankScreenRole> {
public:
    using FakeTradeScreen::FakeTradeScreen;
    void setTag(int32_t value) override { record(QStringLiteral("setTag"), value); }
    void onviewWillAppear() override { record(QStringLiteral("onviewWillAppear")); }
    void cleanscreen() override { record(QStringLiteral("cleanscreen")); }
};

class FakePasswordScreen : public FakeTradeScreen<PasswordScreenRole> {
public:
    using FakeTradeScreen::FakeTradeScreen;
    void onviewWillAppear() override { record(QStringLiteral("onviewWillAppear")); }
};

// The body's screens as recording fakes, kept as they are made.
struct RecordedTradeScreens {
    TradeBodyScreenFactory factory(Journal& journal);
    // The five widgets shown, in the order form, query grid, cancel grid, bank, password.
    QList<EUBase*> visible() const;

    FakeOrderForm* form = nullptr;
    FakeQueryGrid* grid = nullptr;
    FakeCancelGrid* cancel = nullptr;
    FakeBankScreen* bank = nullptr;
    FakePasswordScreen* password = nullptr;
};

// The main view's side: the dispatchers and the keys, recorded; a trade
// function can be handed on (as the real dispatcher hands it to the panel).
class RecordingDispatcher : public OperProcessDelegate, public CallRecorder {
public:
    explicit RecordingDispatcher(Journal& journal) : CallRecorder(QStringLiteral("main"), journal) {}
    void getHQProcess(const QString& gpcode, int32_t setcode, int32_t typeID, int32_t pareOne,
                      int32_t paraTwo) override
    {
        record(QStringLiteral("getHQProcess"), gpcode, setcode, typeID, pareOne, paraTwo);
    }
    void getTradeProcess(const QString& gpcode, int32_t setcode, int32_t typeID, int32_t pareOne, int32_t paraTwo,
                         const QString& pareThree) override;
    void getKeyBoardEvent(const platform::KeyPress& event) override { record(QStringLiteral("key"), event.keyCode); }
    void getTheTitleName(const QString&) override {}
    void getTheGridType() override {}
    std::optional<state::StockInfo> getNextStockInfo(const QString&, int32_t) override { return std::nullopt; }
    std::optional<state::StockInfo> getPreStockInfo(const QString&, int32_t) override { return std::nullopt; }
    void closeKeyBoard() override {}
    void startReconnect() override {}
    int32_t getHQCurrFunc() override { return hqCurrFunc; }
    int32_t getTradeCurrFunc() override { return tradeCurrFunc; }

    // When set, each trade function goes on to the panel as the dispatcher's order has it.
    TradePanelScreen* panel = nullptr;
    // What the main view and the trade body show.
    int32_t hqCurrFunc = 0;
    int32_t tradeCurrFunc = 0;
};

class RecordingTradeDelegate : public TradeDelegate, public CallRecorder {
public:
    explicit RecordingTradeDelegate(Journal& journal) : CallRecorder(QStringLiteral("trade"), journal) {}
    void minButtonClick() override { record(QStringLiteral("minButtonClick")); }
    void closeButtonClick() override { record(QStringLiteral("closeButtonClick")); }
    void lockButtonClick() override { record(QStringLiteral("lockButtonClick")); }
    void unlockButtonClick() override { record(QStringLiteral("unlockButtonClick")); }
};

// The hub over the simulators and a trade panel of 1000 x 285 over recording
// fakes of the body's screens, shown in the active window, with recording
// main-view delegates.
struct PanelFixture : RecordedTradeScreens {
    PanelFixture();
    ~PanelFixture();

    // Marks the hub logged in to trading with the trade password "135790" (no connection).
    void logIn();
    // The calls of the fakes since the last clear, without the main view's.
    QStringList screenCalls() const;

    testkit::HubOverSimulators app;
    Journal journal;
    RecordingDispatcher main{journal};
    RecordingTradeDelegate trade{journal};
    std::unique_ptr<ETradeMainView> panel;
};

// Logs in to tradesim as the login screen does: account "123456789", password "135790".
void logInToTradesim(testkit::HubOverSimulators& app);
// Where a widget lies in its parent, as a Qt rectangle.
QRect qtRect(const QWidget* widget);
// The widget drawn into an image of its size.
QImage grab(QWidget& widget);
// Whether a pixel within ±1 of (x, y) has the colour.
bool colourNear(const QImage& image, int x, int y, const QColor& colour, bool alongX);

} // namespace uitest
