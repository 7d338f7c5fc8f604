#pragma once

#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/trade/TradeConnection.h"
#include "Classes/tradeui/ETradeWTCancelView.h"
#include "tests/support/FakeCredentialStore.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/ResourceFolder.h"
#include "tests/support/ScriptedAlertService.h"
#include "tests/support/TempAppFolder.h"
#include "tests/support/hubsim/HubOverSimulators.h"
#include "tests/ui/trade_panel_support.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <memory>

// What tests reach inside the cancel grid.
class ETradeWTCancelViewTestSeam {
public:
    static void setMode(ETradeWTCancelView& grid, int32_t mode) { grid.m_ncdflag_ = mode; }
    static void setFundPlans(ETradeWTCancelView& grid, bool plans) { grid.m_bjjzndtcx_ = plans; }
    static void setWealthPlans(ETradeWTCancelView& grid, bool plans) { grid.m_blczndtcx_ = plans; }
    // A run of successive rows (56, 94) whose request for the row is in flight, as its handler leaves it.
    static void runFrom(ETradeWTCancelView& grid, int32_t type, int32_t row)
    {
        grid.startanimate();
        grid.m_ntotal_ = 1;
        grid.m_nsuc_ = 0;
        grid.m_nfail_ = 0;
        grid.m_ncurindex_ = row;
        grid.awaited_ = type;
        grid.commandDue_ = true;
    }
};

namespace uitest {

// The trade connection as the hub sees it: keeps every request packet.
class RecordingTradeConnection : public TradeConnection {
public:
    struct Sent {
        int16_t reqIndex = 0;
        int16_t objIndex = 0;
        QByteArray packet;
    };
    RecordingTradeConnection();
    void reconnect() override {}
    const BodyKey& bodyKey() const override { return key_; }
    bool AsyncSendData(const QByteArray& data, int32_t length, int16_t objIndex, int16_t reqIndex) override;
    QString getMacsstr() const override { return QStringLiteral("020000AABBCC"); }

    // The body of request i as tradesim reads it.
    QByteArray body(qsizetype i) const;
    QList<Sent> sent;

private:
    BodyKey key_;
};

// The cancel grid of 797 x 243 alone in a window, over a hub whose trade
// connection records, with a client state (broker id 66), manual time and
// scripted alerts; answers are handed to it by the test.
struct CancelGridUnitFixture {
    explicit CancelGridUnitFixture(int32_t WTtag = 0, bool clientState = true);
    ~CancelGridUnitFixture();

    // Shows the list as the trade body does, the first-page request sent.
    void open(bool todaysOrders = false);
    // Runs the zero-delay calls that are due.
    void turn() { scheduler.runPending(); }
    state::ClientInfo& client() const { return *hub->clientinfos(); }
    QStringList alertTexts() const;
    // A click on the row, with the modifiers.
    void click(int row, Qt::KeyboardModifiers modifiers = {});
    void doubleClick(int row);

    testkit::TempAppFolder folder;
    testkit::ResourceFolder resources;
    testkit::ManualClock clock;
    testkit::ManualScheduler scheduler{&clock};
    testkit::ScriptedAlertService alerts;
    testkit::FakeCredentialStore credentials;
    EComm comm;
    RecordingTradeConnection trade;
    std::unique_ptr<EGetData> hub;
    Journal journal;
    RecordingDispatcher main{journal};
    QWidget window;
    ETradeWTCancelView* grid = nullptr;
};

// The cancel grid of the trade body against tradesim with the fixture
// account, logged in, with open buy orders of 600000 for 100 shares at 9.90,
// 9.91 and 9.92 (orders[0] < orders[1] < orders[2]).
struct CancelGridSimFixture {
    explicit CancelGridSimFixture(int orderCount = 3);
    ~CancelGridSimFixture();

    // Shows the list as the trade body does and waits for its first page.
    bool show(bool todaysOrders = false);
    // Pumps until the grid is idle and no cancel answer is due.
    bool waitIdle();
    // The bodies tradesim received since the mark with this function number.
    QList<QByteArray> bodies(qsizetype mark, int function) const;
    qsizetype mark() const { return app.tradesim->requests().size(); }
    QStringList requestsSince(qsizetype mark) const;
    void click(int row, Qt::KeyboardModifiers modifiers = {});
    void doubleClick(int row);
    QStringList alertTexts() const;

    testkit::HubOverSimulators app;
    QWidget window;
    ETradeWTCancelView* grid = nullptr;
    QStringList orders;
};

} // namespace uitest
