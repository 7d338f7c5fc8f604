#pragma once

#include "Classes/tradeui/ETradeBankView.h"
#include "Classes/tradeui/ETradePasswordView.h"
#include "tests/support/hubsim/HubOverSimulators.h"

#include <QWidget>

namespace uitest {

// The bank screen and the password screen, each alone in a window of the
// trade body's 797 x 243, over the hub and its simulators with tradesim's
// fixture account. The password screen is built 245 high, as the body builds it.
struct BankScreensFixture {
    explicit BankScreensFixture(const std::function<void(sim::TradeSimOptions&)>& edit = {});
    ~BankScreensFixture();

    EGetData& hub() const { return *app.hub; }
    // Logs in as "123456789" / "135790" and reads the shareholder and bank lists.
    void logIn();
    // Replaces the client state's bank list.
    void setBanks(const QList<state::Yhxxmx>& banks);
    // Shows the bank screen in a mode as the body does.
    void openBank(int32_t mode);
    // Runs the zero-delay calls and pumps until pred holds.
    bool settle(const std::function<bool()>& pred);
    // Runs the calls due within ms of manual time.
    void advance(int ms);
    QStringList alertTexts() const;
    qsizetype mark() const { return app.tradesim->requests().size(); }
    // The bodies tradesim received since the mark with this function number.
    QList<QByteArray> bodies(qsizetype mark, int function) const;
    QString requestLog() const;

    testkit::HubOverSimulators app;
    QWidget bankWindow;
    QWidget passwordWindow;
    ETradeBankView* bank = nullptr;
    ETradePasswordView* password = nullptr;
};

// A bank row: code, name, account, currency, and the rules in, out and balance.
state::Yhxxmx bankRow(const QString& code, const QString& name, const QString& account, int32_t currency,
                      int32_t inFlag, int32_t outFlag, int32_t balanceFlag);

} // namespace uitest
