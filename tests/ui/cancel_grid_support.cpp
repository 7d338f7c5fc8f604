/*
 * Helpers for the cancel grid UI tests: row clicks, collected alert texts, a trade connection that
 * records packets instead of sending them, and two fixtures. The unit fixture builds a hub on the
 * sample configuration with a stored account and encrypted password, for tests that deliver
 * answers by hand; open() ends by calling turn(). The sim fixture connects to tradesim, logs in
 * with function 1, and places orders with function 9, keeping each order number in orders. Both
 * build ETradeWTCancelView in a 797x243 window and delete it in their destructors, and both set
 * the frame, the toolbar flag and the list choice before onviewDidAppear. Tests take a mark from
 * tradesim's request log and then read what was sent after it.
 */
#include "tests/ui/cancel_grid_support.h"

#include "Classes/state/ClientInfo.h"
#include "tests/core/hub_test_seam.h"
#include "tests/core/trade_account.h"
#include "tests/sim/trade_fixture_account.h"
#include "tests/support/SampleConfig.h"
#include "tests/ui/ui_support.h"
#include "tools/sim/SimBodyCipher.h"
#include "tools/sim/TradeSimRequest.h"

#include <QTest>
#include <gtest/gtest.h>

namespace uitest {

namespace {

void clickOn(TradeGridTable& table, int row, Qt::KeyboardModifiers modifiers)
{
    // Clicks the centre of the row's first cell, in viewport coordinates.
    const QPoint centre = table.visualRect(table.model()->index(row, 0)).center();
    QTest::mouseClick(table.viewport(), Qt::LeftButton, modifiers, centre);
}

void doubleClickOn(TradeGridTable& table, int row)
{
    const QPoint centre = table.visualRect(table.model()->index(row, 0)).center();
    // The single click comes before the double-click, so the row is already selected when the
    // double-click arrives.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, centre);
}

QStringList textsOf(const testkit::ScriptedAlertService& alerts)
{
    QStringList texts;
    for (const platform::Alert& alert : alerts.alerts())
        texts << alert.text;
    return texts;
}

} // namespace

// ---- The recording connection.

RecordingTradeConnection::RecordingTradeConnection() : key_(tradeaccount::kPassPhrase) {}

// Records each packet together with its request and object index instead of sending it. length is
// ignored because the QByteArray carries its own size, and the call always reports success.
bool RecordingTradeConnection::AsyncSendData(const QByteArray& data, int32_t /*length*/, int16_t objIndex,
                                             int16_t reqIndex)
{
    sent.append({reqIndex, objIndex, data});
    return true;
}

// Decrypts the i-th recorded packet with the account pass phrase and returns its plain body. A
// parse error fails the current test but still returns the body. An i out of range gives an empty
// packet through value().
QByteArray RecordingTradeConnection::body(qsizetype i) const
{
    sim::TradeSimRequest request;
    request.packet = sent.value(i).packet;
    const sim::SimBodyCipher cipher(tradeaccount::kPassPhrase);
    const sim::TradeSimRequestReader reader(cipher);
    const std::optional<QString> error = reader.parsePacket(request);
    EXPECT_FALSE(error.has_value()) << error.value_or(QString()).toStdString();
    return request.body;
}

// ---- Hand-delivered answers.

CancelGridUnitFixture::CancelGridUnitFixture(int32_t WTtag, bool clientState)
    : clock(QDateTime(QDate(2024, 3, 15), QTime(10, 0)))
{
    // The sample eTrade.xml is added to the resources before the hub is created.
    EXPECT_TRUE(resources.add(QStringLiteral("eTrade.xml"), testkit::sampleConfig()));
    hub = std::make_unique<EGetData>(&comm, &trade);
    // With clientState set, a fresh ClientInfo is put into the hub through the test seam and its
    // m_nQsbs is set to 66.
    if (clientState) {
        EGetDataTestSeam::setClientInfo(*hub, std::make_unique<state::ClientInfo>());
        client().m_nQsbs = 66;
    }
    hub->inputSave().accout = QStringLiteral("123456789");
    hub->inputSave().accoutType = 0;
    hub->inputSave().branchId = QStringLiteral("12");
    // The trade password is stored encrypted in the hub.
    EXPECT_TRUE(hub->EncryptJymm(QStringLiteral("135790")));
    window.resize(797, 243);
    grid = new ETradeWTCancelView(QRectF(0, 0, 797, 243), hub.get(), WTtag, &window);
    grid->setOperProcessDelegate(&main);
    showActive(window);
}

CancelGridUnitFixture::~CancelGridUnitFixture()
{
    // The grid is deleted in the destructor body, which runs before the hub and window members are
    // destroyed.
    delete grid;
}

void CancelGridUnitFixture::open(bool todaysOrders)
{
    grid->setFrame(QRectF(0, 0, 797, 243));
    grid->setToolbarShowFlag(true);
    grid->setM_bdrwtcx(todaysOrders);
    grid->onviewDidAppear(false);
    turn();
}

QStringList CancelGridUnitFixture::alertTexts() const { return textsOf(alerts); }

void CancelGridUnitFixture::click(int row, Qt::KeyboardModifiers modifiers) { clickOn(grid->table(), row, modifiers); }

void CancelGridUnitFixture::doubleClick(int row) { doubleClickOn(grid->table(), row); }

// ---- Against tradesim.

namespace {

testkit::HubOverSimulators::Options simOptions()
{
    // tradesim is started at the same fixed moment the unit fixture's clock uses.
    testkit::HubOverSimulators::Options options = startingAt(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    options.trade = tradetest::fixtureOptions();
    return options;
}

} // namespace

CancelGridSimFixture::CancelGridSimFixture(int orderCount) : app(simOptions())
{
    EGetData& h = *app.hub;
    h.inputSave().accout = QStringLiteral("123456789");
    h.inputSave().accoutType = 0;
    h.inputSave().branchId = QStringLiteral("12");
    h.inputSave().wtfs = QStringLiteral("7");
    EXPECT_TRUE(h.EncryptJymm(QStringLiteral("135790")));
    app.trade->m_blogout = false;
    // connect must return 1. The pump then waits for the connection flag before the login is
    // asked.
    EXPECT_EQ(app.trade->connect(true, true), 1);
    EXPECT_TRUE(app.pump([&] { return app.trade->m_bconokflag; }));
    // Sends the login request and feeds its answer to getKHJYInfo, which must accept it.
    ParseRecv login = app.askTrade(1, [&](int16_t i) { return h.sendTradeQueryData(1, i, 0); });
    EXPECT_TRUE(h.getKHJYInfo(&login));
    // Shareholder code used by the order requests; the cancel bodies later carry it.
    h.inputSave().gddm = QStringLiteral("A123456789");
    for (int i = 0; i < orderCount; ++i) {
        // Prices step by 0.01 and repeat every ten orders. For example, i = 3 gives "9.93" and i =
        // 12 gives "9.92".
        const QString price = QString::number(9.90 + 0.01 * (i % 10), 'f', 2);
        ParseRecv placed = app.askTrade(9, [&](int16_t index) {
            return h.sendTradeWTData(9, index, h.inputSave().sessionID, QStringLiteral("600000"), price, 100, 0,
                                     false, 0);
        });
        EXPECT_TRUE(placed.bsucflag) << placed.psErrorData.toStdString();
        // Field 146 of the order answer is kept as the order number. The tests match it against
        // rows and cancel bodies.
        orders << placed.getFieldData(0, 146);
    }
    window.resize(797, 243);
    grid = new ETradeWTCancelView(QRectF(0, 0, 797, 243), app.hub.get(), 0, &window);
    showActive(window);
}

CancelGridSimFixture::~CancelGridSimFixture()
{
    delete grid;
}

bool CancelGridSimFixture::show(bool todaysOrders)
{
    grid->setFrame(QRectF(0, 0, 797, 243));
    grid->setToolbarShowFlag(true);
    grid->setM_bdrwtcx(todaysOrders);
    grid->onviewDidAppear(false);
    // Returns false if the grid never becomes free to query again.
    return waitIdle();
}

bool CancelGridSimFixture::waitIdle()
{
    // Runs due scheduled work on each pump turn until IsCanQueryOther reports the grid free.
    return app.pump([&] {
        app.scheduler.runPending();
        return grid->IsCanQueryOther();
    });
}

QList<QByteArray> CancelGridSimFixture::bodies(qsizetype mark, int function) const
{
    QList<QByteArray> list;
    const QList<sim::TradeSimRequest>& requests = app.tradesim->requests();
    // mark is inclusive. Only requests for the given function are kept, in the order they were
    // sent.
    for (qsizetype i = mark; i < requests.size(); ++i)
        if (requests[i].function == function)
            list << requests[i].body;
    return list;
}

QStringList CancelGridSimFixture::requestsSince(qsizetype mark) const
{
    QStringList list;
    const QList<sim::TradeSimRequest>& requests = app.tradesim->requests();
    for (qsizetype i = mark; i < requests.size(); ++i)
        list << QStringLiteral("%1/%2").arg(requests[i].function).arg(requests[i].requestIndex);
    return list;
}

void CancelGridSimFixture::click(int row, Qt::KeyboardModifiers modifiers) { clickOn(grid->table(), row, modifiers); }

void CancelGridSimFixture::doubleClick(int row) { doubleClickOn(grid->table(), row); }

QStringList CancelGridSimFixture::alertTexts() const { return textsOf(app.alerts); }

} // namespace uitest
