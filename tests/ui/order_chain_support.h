#pragma once

#include "Classes/tradeui/ETradeMainView.h"
#include "Classes/tradeui/ETradeWTView.h"
#include "tests/support/hubsim/HubOverSimulators.h"
#include "tests/ui/trade_panel_support.h"

#include <QByteArray>
#include <QList>
#include <QWidget>
#include <functional>
#include <memory>

namespace uitest {

// The fixture account of tradesim (600000 at 10.00, previous close 10.00),
// edited by the caller before the simulator starts.
testkit::HubOverSimulators::Options orderAccount(const std::function<void(sim::TradeSimOptions&)>& edit = {});

// The real trade panel (created 1200 x 285, shown 1200 x 283, so its body
// is 245 high at creation and 243 on view) with the standard screens, over
// the hub logged in to tradesim; a recording main view behind the screens.
struct OrderChainFixture {
    explicit OrderChainFixture(const testkit::HubOverSimulators::Options& options = orderAccount());
    ~OrderChainFixture();

    // Logs in to tradesim as the login screen does: "123456789" / "135790".
    void logIn();
    // Opens the order form for the side as the dispatcher does (6101).
    void open(int32_t side, const QString& code = QString());
    ETradeWTView& form() const;
    EGetData& hub() const { return *app.hub; }
    // Pumps until pred holds, running due zero-delay calls.
    bool waitFor(const std::function<bool()>& pred);
    // The bodies the form sent since the mark (its own router index only).
    QList<QByteArray> formBodies(qsizetype mark = 0) const;
    qsizetype mark() const { return app.tradesim->requests().size(); }

    testkit::HubOverSimulators app;
    Journal journal;
    RecordingDispatcher main{journal};
    QWidget window;
    ETradeMainView* panel = nullptr;
};

} // namespace uitest
