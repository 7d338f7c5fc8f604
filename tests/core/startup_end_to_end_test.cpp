// The connections and the hub made as the application makes them, against
// hqsim and tradesim: the market start-up, a quote page, and a trade session
// from login to logout, leaving no secret in any file.
#include "Classes/hq/SoftVerResult.h"
#include "Classes/state/ClientInfo.h"
#include "tests/core/hub_test_seam.h"
#include "tests/support/hubsim/HubOverSimulators.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kAccount = QStringLiteral("123456789");
const QString kPassword = QStringLiteral("135790");

// Every file under the folder that holds the text, in UTF-8 or UTF-16.
QStringList filesHolding(const QString& folder, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        if (bytes.contains(utf8) || bytes.contains(utf16))
            found.append(file.fileName());
    }
    return found;
}

TEST(StartupEndToEnd, MarketStartUpQuotesAndATradeSessionLeaveNoSecretInAnyFile)
{
    testkit::HubOverSimulators app;
    EGetData& hub = *app.hub;

    // The server clock and the code-list sizes.
    hub.getHostBaseDataAnsEx(app.askMarket(hub.getHostBaseDataReqEx()));
    EXPECT_EQ(hub.sysYMD(), 20250303);
    EXPECT_GT(hub.codeLists().sz.announced, 0);
    EXPECT_GT(hub.codeLists().sh.announced, 0);

    // Both code lists in pages of 500, Shenzhen first.
    for (const int32_t setcode : {0, 1}) {
        const CodeLists::Market& market = setcode == 0 ? hub.codeLists().sz : hub.codeLists().sh;
        while (market.entries.size() < market.announced) {
            const qsizetype before = market.entries.size();
            hub.getAllStockChainAsn(
                app.askMarket(EGetData::getAllStockChainReq(setcode, int32_t(market.entries.size()), 500)));
            ASSERT_GT(market.entries.size(), before) << setcode;
        }
        EXPECT_EQ(market.counted(), market.announced) << setcode;
    }
    EXPECT_EQ(hub.searchStockName(QStringLiteral("600000"), 1), QStringLiteral("浦发银行"));

    // A quote page of the Shanghai A shares.
    QList<state::SinHqInfo> page;
    int32_t total = 0;
    EGetData::getMultiCurrStockDataAsn(page, total,
                                       app.askMarket(EGetData::getMultiCurrStockDataReqEx(0, 0, 0, 20, 0)));
    EXPECT_EQ(page.size(), 20);
    EXPECT_GT(total, 20);

    // The trade login with the form's inputs, on the configured trade site.
    hub.inputSave().accout = kAccount;
    hub.inputSave().accoutType = 0;
    hub.inputSave().branchId = QStringLiteral("12");
    hub.inputSave().wtfs = QStringLiteral("7");
    ASSERT_TRUE(hub.EncryptJymm(kPassword));
    ASSERT_EQ(app.trade->connect(true, true), 1);
    ASSERT_TRUE(app.pump([&] { return app.trade->m_bconokflag; }));
    ParseRecv login = app.askTrade(1, [&](int16_t i) { return hub.sendTradeQueryData(1, i, 0); });
    ASSERT_TRUE(hub.getKHJYInfo(&login)) << login.psErrorData.toStdString();
    EXPECT_TRUE(hub.tradeLoginFlag());
    EXPECT_EQ(hub.clientinfos()->m_zjzh, kAccount);
    const QString token = hub.GetReloginSessionString();
    EXPECT_FALSE(token.isEmpty());
    const uint64_t session = hub.inputSave().sessionID;

    // The shareholder accounts.
    const ParseRecv holders = app.askTrade(2, [&](int16_t i) { return hub.sendTradeQueryData(2, i, session); });
    ASSERT_TRUE(hub.getGDCXInfo(&holders));
    ASSERT_FALSE(hub.clientinfos()->gdinfos.gddms.isEmpty());

    // An order below the market, a heartbeat and the cancel of the order.
    app.tradesim->setPrice(QStringLiteral("600000"), 10.00, 10.00);
    const ParseRecv order = app.askTrade(9, [&](int16_t i) {
        return hub.sendTradeWTData(9, i, session, QStringLiteral("600000"), QStringLiteral("9.90"), 100, 0, false, 0);
    });
    ASSERT_TRUE(order.bsucflag) << order.psErrorData.toStdString();
    const QString number = order.getFieldData(0, 146);
    EXPECT_FALSE(number.isEmpty());

    hub.initCHBThread();
    app.scheduler.advance(EGetData::kHeartbeatMs);
    EXPECT_TRUE(app.pump([&] {
        for (const sim::TradeSimRequest& r : app.tradesim->requests())
            if (r.function == 0)
                return true;
        return false;
    }));

    const ParseRecv cancelled = app.askTrade(8, [&](int16_t i) {
        return hub.sendTradeWTData(8, i, session, QStringLiteral("600000"), number, QStringLiteral("1"),
                                   QStringLiteral("1"), hub.inputSave().gddm, QStringLiteral("0"));
    });
    EXPECT_TRUE(cancelled.bsucflag) << cancelled.psErrorData.toStdString();
    EXPECT_EQ(cancelled.getFieldData(0, 146), number);

    hub.logoutTrade();
    EXPECT_FALSE(hub.tradeLoginFlag());
    ASSERT_NE(hub.clientinfos(), nullptr);

    // What the session wrote: the request log, masked, beside the cache
    // files of the client state; none of them holds a secret.
    const QString appFolder = app.folder.applicationFolder();
    EGetDataTestSeam::waitForRequestLog(hub);
    QFile log(appFolder + QStringLiteral("/log.rtf"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("F134=******"));
    EXPECT_EQ(filesHolding(appFolder, kPassword), QStringList());
    EXPECT_EQ(filesHolding(appFolder, token), QStringList());
}

} // namespace
