/*
 * Implements the bank-screens fixture. The harness starts on a fixed morning with tradesim's
 * fixture account, which a caller may edit. The bank and password views are built over the hub,
 * each in its own window. Tests log in, open the bank screen and then move time with settle and
 * advance. They read back the alerts, the bodies tradesim received since a mark, and the hub's
 * request log.
 */
#include "tests/ui/bank_screen_support.h"

#include "Classes/state/ClientInfo.h"
#include "tests/core/hub_test_seam.h"
#include "tests/sim/trade_fixture_account.h"
#include "tests/ui/main_view_support.h"
#include "tests/ui/query_grid_support.h"
#include "tests/ui/ui_support.h"

#include <QFile>
#include <gtest/gtest.h>

namespace uitest {

namespace {

testkit::HubOverSimulators::Options optionsWith(const std::function<void(sim::TradeSimOptions&)>& edit)
{
    testkit::HubOverSimulators::Options options = startingAt(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    options.trade = tradetest::fixtureOptions();
    // The caller's edit runs after the fixture options are set, so it can override any of them.
    if (edit)
        edit(options.trade);
    return options;
}

} // namespace

BankScreensFixture::BankScreensFixture(const std::function<void(sim::TradeSimOptions&)>& edit) : app(optionsWith(edit))
{
    bankWindow.resize(797, 243);
    bank = new ETradeBankView(QRectF(0, 0, 797, 243), app.hub.get(), &bankWindow);
    passwordWindow.resize(797, 243);
    password = new ETradePasswordView(QRectF(0, 0, 797, 245), app.hub.get(), &passwordWindow);
    password->setFrame(QRectF(0, 0, 797, 243));
}

BankScreensFixture::~BankScreensFixture() = default;

void BankScreensFixture::logIn()
{
    logInToTradesim(app);
    EGetData& h = hub();
    // getGDCXInfo must accept the shareholder answer before setInputSaveInfo runs. The bank list
    // is then asked under the same session ID.
    ParseRecv accounts = app.askTrade(2, [&](int16_t i) { return h.sendTradeQueryData(2, i, h.inputSave().sessionID); });
    ASSERT_TRUE(h.getGDCXInfo(&accounts));
    h.setInputSaveInfo();
    ParseRecv banks = app.askTrade(3, [&](int16_t i) { return h.sendTradeQueryData(3, i, h.inputSave().sessionID); });
    ASSERT_TRUE(h.getYHXXInfo(&banks));
}

void BankScreensFixture::setBanks(const QList<state::Yhxxmx>& banks)
{
    hub().clientinfos()->yhxxs.yhmxs = banks;
}

void BankScreensFixture::openBank(int32_t mode)
{
    showActive(bankWindow);
    bank->setTag(mode);
    bank->onviewWillAppear();
}

bool BankScreensFixture::settle(const std::function<bool()>& pred)
{
    // runPending runs inside the predicate, so zero-delay calls queued by socket events are run on
    // every check and not only once.
    return app.pump([&] {
        app.scheduler.runPending();
        return pred();
    });
}

void BankScreensFixture::advance(int ms)
{
    app.scheduler.advance(ms);
    // The predicate never holds, so this always pumps the full 20 ms of real time. That lets
    // socket traffic set off by the due calls be handled.
    app.pump([] { return false; }, 20);
}

QStringList BankScreensFixture::alertTexts() const
{
    QStringList texts;
    for (const platform::Alert& alert : app.alerts.alerts())
        texts << alert.text;
    return texts;
}

QList<QByteArray> BankScreensFixture::bodies(qsizetype from, int function) const
{
    QList<QByteArray> list;
    const QList<sim::TradeSimRequest>& requests = app.tradesim->requests();
    // Starting at the mark skips requests received before it. A mark of 0 gives every request with
    // that function number.
    for (qsizetype i = from; i < requests.size(); ++i)
        if (requests[i].function == function)
            list << requests[i].body;
    return list;
}

QString BankScreensFixture::requestLog() const
{
    // The wait comes first so the file holds the latest requests. An unreadable log gives an empty
    // string.
    EGetDataTestSeam::waitForRequestLog(hub());
    QFile log(hub().logpath());
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

state::Yhxxmx bankRow(const QString& code, const QString& name, const QString& account, int32_t currency,
                      int32_t inFlag, int32_t outFlag, int32_t balanceFlag)
{
    state::Yhxxmx row;
    row.yhdm = code;
    row.yhmc = name;
    row.yhzh = account;
    row.nbz = currency;
    row.nzrmmflag = inFlag;
    row.nzcmmflag = outFlag;
    row.nyemmflag = balanceFlag;
    return row;
}

} // namespace uitest
