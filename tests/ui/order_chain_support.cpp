/*
 * Builds a logged-in trade panel over the simulated hub and reads back the requests its order form
 * sends. orderAccount fills the fixture account and applies the caller's edits to it. The fixture
 * sizes and shows the panel. logIn then feeds the shareholder answer to the hub. form() and
 * formBodies look inside the panel, and waitFor drives the event loop and the scheduler together.
 */
#include "tests/ui/order_chain_support.h"

#include "Classes/tradeui/ETradeBodyView.h"
#include "tests/sim/trade_fixture_account.h"
#include "tests/ui/ui_support.h"

#include <gtest/gtest.h>

namespace uitest {

// Edits run after fixtureOptions, so a caller's change overrides the fixture; an empty function
// keeps it as is.
testkit::HubOverSimulators::Options orderAccount(const std::function<void(sim::TradeSimOptions&)>& edit)
{
    testkit::HubOverSimulators::Options options;
    options.trade = tradetest::fixtureOptions();
    if (edit)
        edit(options.trade);
    return options;
}

OrderChainFixture::OrderChainFixture(const testkit::HubOverSimulators::Options& options) : app(options)
{
    app.tradesim->setPrice(QStringLiteral("600000"), 10.00, 10.00);
    window.resize(1200, 285);
    // Created at 285 high, then reframed to 283, so the panel goes through one resize before it is
    // shown.
    panel = new ETradeMainView(QRectF(0, 0, 1200, 285), app.hub.get(), &window);
    panel->setScreensDelegate(&main);
    panel->setFrame(QRectF(0, 0, 1200, 283));
    window.resize(1200, 283);
    showActive(window);
}

OrderChainFixture::~OrderChainFixture() = default;

void OrderChainFixture::logIn()
{
    logInToTradesim(app);
    // The shareholder accounts, as the login screen asks for them next.
    ParseRecv accounts =
        app.askTrade(2, [&](int16_t i) { return hub().sendTradeQueryData(2, i, hub().inputSave().sessionID); });
    // A failed ASSERT returns from logIn, so jyhasoper is then skipped.
    ASSERT_TRUE(hub().getGDCXInfo(&accounts));
    hub().jyhasoper();
}

void OrderChainFixture::open(int32_t side, const QString& code)
{
    panel->bodyView()->dealTradeProcess(code, -1, 6101, side, -1, QString());
}

ETradeWTView& OrderChainFixture::form() const
{
    // The cast does not check that the body's widget is an ETradeWTView.
    return *static_cast<ETradeWTView*>(panel->bodyView()->wtView().widget());
}

bool OrderChainFixture::waitFor(const std::function<bool()>& pred)
{
    return app.pump([&] {
        // Pending calls run before each test of pred, so zero-delay work can make it true.
        app.scheduler.runPending();
        return pred();
    });
}

QList<QByteArray> OrderChainFixture::formBodies(qsizetype mark) const
{
    QList<QByteArray> bodies;
    const QList<sim::TradeSimRequest>& requests = app.tradesim->requests();
    // Only requests from mark onward are read, e.g. mark 5 with 9 recorded reads 5 to 8.
    for (qsizetype i = mark; i < requests.size(); ++i)
        if (requests[i].receiverIndex == form().tradeindex())
            bodies << requests[i].body;
    return bodies;
}

} // namespace uitest
