// The order form in the real trade panel against tradesim: the security
// chain's requests and what it shows, the body's re-query, the sell side's
// positions, the order's request and its results.
#include "Classes/trade/ETradeComm.h"
#include "Classes/tradeui/ETradeBodyView.h"
#include "Classes/widgets/CustonTextField.h"
#include "tests/ui/order_chain_support.h"
#include "tests/ui/order_form_support.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using uitest::OrderChainFixture;

// Tails of the chain's bodies for 600000; endsWith() checks each one together with the
// "FUNCTYPE=0&" head.
const QByteArray kRequest62 = "FuncID=102&F140=600000&F110=0&";
const QByteArray kRequest51 = "FuncID=1124&F140=600000&F130=0&F123=A123456789&F110=0&F213='G'&F113=0";
const QByteArray kRequest5 =
    "FuncID=110&F140=600000&F130=0&F123=A123456789&F949=10.00&F301=100000.000&F166=0&F110=0&F213='G'&";

using uitest::shownText;

// SetUp logs in before every test, so each test starts with the panel over a logged-in hub.
struct OrderOnTradesim : ::testing::Test {
    explicit OrderOnTradesim(const testkit::HubOverSimulators::Options& options = uitest::orderAccount()) : f(options)
    {
    }
    void SetUp() override { f.logIn(); }

    ETradeWTView& form() const { return f.form(); }
    // Types the code into the buy or sell form and waits for the maximum.
    void typeCode(int32_t side, const QString& code = QStringLiteral("600000"))
    {
        f.open(side);
        // Typing waits for the form to accept queries, and the helper returns once the maximum is
        // shown. A failed ASSERT ends only this helper, so the test goes on.
        ASSERT_TRUE(f.waitFor([&] { return form().IsCanQueryOther(); }));
        form().codeField()->setFocus();
        QTest::keyClicks(form().codeField(), code);
        ASSERT_TRUE(f.waitFor([&] { return !form().maximumLabel()->text().isEmpty(); }));
    }
    // Confirms an order of the quantity and waits for its result alert.
    void order(const QString& quantity, const QString& price = QString())
    {
        if (!price.isEmpty())
            form().priceField()->setText(price);
        form().quantityField()->setText(quantity);
        // One scripted answer of 1 for each of the two alerts the order raises, the confirmation
        // first.
        f.app.alerts.expect(1);
        f.app.alerts.expect(1);
        form().doneButtonClick();
        // The form is busy right after the click, which shows the send started at once; the wait
        // then lasts until it is free again.
        ASSERT_FALSE(form().IsCanQueryOther());
        ASSERT_TRUE(f.waitFor([&] { return form().IsCanQueryOther(); }));
    }
    // With no alert, this returns an empty string, so comparisons fail on a value rather than
    // reading an empty list.
    QString lastAlert() const { return f.app.alerts.alerts().isEmpty() ? QString() : f.app.alerts.alerts().last().text; }
    static bool endsWith(const QByteArray& body, const QByteArray& tail)
    {
        return body.startsWith("FUNCTYPE=0&") && body.endsWith(tail);
    }

    OrderChainFixture f;
};

TEST_F(OrderOnTradesim, TypingACodeAsksForSecurityNameBookAndMaximumInTurn)
{
    f.open(0);
    ASSERT_TRUE(f.waitFor([&] { return form().IsCanQueryOther(); }));
    // The mark is taken once the form is ready, so only requests caused by typing are counted.
    // Clearing the journal and calls makes first() the call that typing made.
    const qsizetype mark = f.mark();
    f.journal.clear();
    f.main.calls.clear();
    form().codeField()->setFocus();
    QTest::keyClicks(form().codeField(), QStringLiteral("600000"));
    ASSERT_TRUE(f.waitFor([&] { return !form().maximumLabel()->text().isEmpty(); }));
    ASSERT_FALSE(f.main.calls.isEmpty());
    EXPECT_EQ(f.main.calls.first(), QStringLiteral("getHQProcess \"600000\" -1 6001 1 1"));
    const QList<QByteArray> bodies = f.formBodies(mark);
    // Four bodies, in order: 102, 1124, 102 again, then 110 with the funds of 100000.
    ASSERT_EQ(bodies.size(), 4);
    EXPECT_TRUE(endsWith(bodies[0], kRequest62)) << bodies[0].toStdString();
    EXPECT_TRUE(endsWith(bodies[1], kRequest51)) << bodies[1].toStdString();
    EXPECT_TRUE(endsWith(bodies[2], kRequest62)) << bodies[2].toStdString();
    EXPECT_TRUE(endsWith(bodies[3], kRequest5)) << bodies[3].toStdString();

    EXPECT_EQ(form().priceField()->text(), QStringLiteral("10.00"));
    EXPECT_EQ(form().fundsLabel()->text(), QStringLiteral("100000.00"));
    EXPECT_EQ(form().maximumLabel()->text(), QStringLiteral("10000"));
    EXPECT_EQ(shownText(form().accountCombo()), QStringLiteral("沪A A123456789"));
    EXPECT_EQ(shownText(form().priceTypeCombo()), QStringLiteral("限价委托"));
    EXPECT_FALSE(form().nameLabel()->text().isEmpty());
    EXPECT_EQ(form().bookRows()->rowCount(), 10);
    EXPECT_NE(f.hub().inputSave().sessionID, 0u);
    // The hub keeps the session that tradesim gave in its latest answer.
    EXPECT_EQ(f.hub().inputSave().sessionID, f.app.tradesim->answers().last().sessionId);

    // Leaving the price twice unchanged asks nothing; deleting a digit neither.
    const qsizetype afterChain = f.mark();
    emit form().priceField()->editingFinished();
    emit form().priceField()->editingFinished();
    form().codeField()->setFocus();
    form().codeField()->end(false);
    QTest::keyClick(form().codeField(), Qt::Key_Backspace);
    // The predicate never holds, so the pump runs its whole 100 and any stray request would have
    // time to be recorded.
    f.app.pump([] { return false; }, 100);
    EXPECT_TRUE(f.formBodies(afterChain).isEmpty());
}

TEST_F(OrderOnTradesim, TheBodysRequeryAsksForTheBookWithoutMovingFocusOrMaximum)
{
    typeCode(0);
    form().quantityField()->setFocus();
    const qsizetype mark = f.mark();
    // Advancing by the requery period fires the body's re-query while focus is on quantity.
    f.app.scheduler.advance(ETradeBodyView::kRequeryMs);
    ASSERT_TRUE(f.waitFor([&] { return !f.formBodies(mark).isEmpty(); }));
    // The extra 200 of pumping lets any second request appear before the count is checked.
    f.app.pump([] { return false; }, 200);
    const QList<QByteArray> bodies = f.formBodies(mark);
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_TRUE(endsWith(bodies[0], kRequest62));
    EXPECT_EQ(QApplication::focusWidget(), form().quantityField());
    EXPECT_EQ(form().maximumLabel()->text(), QStringLiteral("10000"));
}

TEST_F(OrderOnTradesim, DigitsTypedIntoAClearedPriceWhileTheRequeryFallsDueAreConfirmedAndSent)
{
    typeCode(0);
    CustonTextField* price = form().priceField();
    price->setFocus();
    price->selectAll();
    // selectAll then Backspace leaves the price empty before the re-query falls due.
    QTest::keyClick(price, Qt::Key_Backspace);
    const qsizetype mark = f.mark();
    f.app.scheduler.advance(ETradeBodyView::kRequeryMs);
    ASSERT_TRUE(f.waitFor([&] { return !f.formBodies(mark).isEmpty(); }));
    // With the queue empty, the re-query's answer has been handled, so the digits typed next must
    // outlast it.
    ASSERT_TRUE(f.waitFor([&] { return f.hub().tradeComm()->queuedCount() == 0; }));
    QTest::keyClicks(price, QStringLiteral("9999"));
    // The confirmation gets answer 0. The alert is then read, and order() later clicks again with
    // answers of 1.
    f.app.alerts.expect(0);
    form().quantityField()->setText(QStringLiteral("100"));
    form().doneButtonClick();
    ASSERT_FALSE(f.app.alerts.alerts().isEmpty());
    EXPECT_EQ(f.app.alerts.alerts().last().title, QStringLiteral("交易确认"));
    const QString text = f.app.alerts.alerts().last().text;
    EXPECT_TRUE(text.contains(QStringLiteral("委托价格:   9999\r委托数量:   100股\r"))) << text.toStdString();

    // Confirmed, the order carries the same price and quantity.
    const qsizetype beforeOrder = f.mark();
    // order() gets no price here, so the typed 9999 stays in the field.
    order(QStringLiteral("100"));
    const QList<QByteArray> bodies = f.formBodies(beforeOrder);
    ASSERT_FALSE(bodies.isEmpty());
    EXPECT_TRUE(bodies[0].contains("&F145=9999&F133=0&F144=100&")) << bodies[0].toStdString();
}

struct SellOnTradesim : OrderOnTradesim {
    SellOnTradesim() : OrderOnTradesim(uitest::orderAccount()) {}
    void SetUp() override
    {
        // The position is added before SetUp logs in, so tradesim already holds it when the chain
        // asks for positions.
        sim::TradeSimPosition position;
        position.code = QStringLiteral("600000");
        position.shareholder = QStringLiteral("A123456789");
        position.quantity = 1000;
        position.cost = 1000000;
        f.app.tradesim->account().positions.append(position);
        OrderOnTradesim::SetUp();
    }
};

TEST_F(SellOnTradesim, TheSellChainEndsWithThePositionsAndShowsTheSellableQuantity)
{
    const qsizetype mark = f.mark();
    typeCode(1);
    const QList<QByteArray> bodies = f.formBodies(mark);
    ASSERT_FALSE(bodies.isEmpty());
    EXPECT_TRUE(endsWith(bodies.last(), "FuncID=1114&F110=0&")) << bodies.last().toStdString();
    // The sellable maximum equals the position's 1000 shares, and row 5 carries the sell caption.
    EXPECT_EQ(form().maximumLabel()->text(), QStringLiteral("1000"));
    EXPECT_EQ(form().rowLabel(5)->text(), QStringLiteral("最大可卖:"));
}

TEST_F(OrderOnTradesim, AConfirmedLimitBuyIsSentAndItsContractReported)
{
    typeCode(0);
    const qsizetype mark = f.mark();
    order(QStringLiteral("1000"));
    const QList<QByteArray> bodies = f.formBodies(mark);
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_TRUE(endsWith(bodies[0], "FuncID=202&F123=A123456789&F130=0&F140=600000&F145=10.00&F133=0&F144=1000&F166=0&"
                                    "F110=0&"))
        << bodies[0].toStdString();
    EXPECT_TRUE(lastAlert().startsWith(QStringLiteral("委托已提交,合同号是"))) << lastAlert().toStdString();
    EXPECT_EQ(form().codeField()->text(), QString());

    // Shown again, the form reads the funds that the order left.
    typeCode(0);
    EXPECT_EQ(form().fundsLabel()->text(), QStringLiteral("90000.00"));
}

TEST_F(OrderOnTradesim, AShanghaiMarketSellSendsTheMarketFlagsAndTheFixedPrice)
{
    sim::TradeSimPosition position;
    position.code = QStringLiteral("600000");
    position.shareholder = QStringLiteral("A123456789");
    position.quantity = 1000;
    // This position is added after login, unlike in SellOnTradesim; typeCode(1) still picks it up
    // for the sell chain.
    f.app.tradesim->account().positions.append(position);
    typeCode(1);
    form().priceTypeCombo()->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to run the form's
    // handler.
    emit form().priceTypeCombo()->activated(2);
    const qsizetype mark = f.mark();
    order(QStringLiteral("100"));
    const QList<QByteArray> bodies = f.formBodies(mark);
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_TRUE(bodies[0].contains("&F130=68&")) << bodies[0].toStdString();
    EXPECT_TRUE(bodies[0].contains("&F145=1.000&")) << bodies[0].toStdString();
    EXPECT_TRUE(bodies[0].contains("&F166=6&")) << bodies[0].toStdString();
}

TEST_F(OrderOnTradesim, ARefusedOrderShowsTheServersReasonAndKeepsTheInput)
{
    typeCode(0);
    // The simulator refuses 150, and the form keeps the code and quantity for another try.
    order(QStringLiteral("150"));
    EXPECT_EQ(lastAlert(), QStringLiteral("委托失败,证券系统返回的原因:\r委托数量错误"));
    EXPECT_EQ(form().codeField()->text(), QStringLiteral("600000"));
    EXPECT_EQ(form().quantityField()->text(), QStringLiteral("150"));
}

TEST_F(OrderOnTradesim, AnOrderWithoutAnswerEndsAsUnfinishedAtTheTimeOut)
{
    typeCode(0);
    sim::FaultRule silence;
    // Silencing function 202 leaves the order with no answer.
    silence.match.function = 202;
    silence.action = sim::FaultAction::silence();
    f.app.tradesim->addFault(silence);
    form().quantityField()->setText(QStringLiteral("1000"));
    f.app.alerts.expect(1);
    f.app.alerts.expect(1);
    const qsizetype mark = f.mark();
    form().doneButtonClick();
    ASSERT_TRUE(f.waitFor([&] { return !f.formBodies(mark).isEmpty(); }));
    // Scheduler time advances 1000 at a time, up to 30 steps, with a short pump after each so the
    // form's time-out can run and free it.
    for (int s = 0; s < 30 && !form().IsCanQueryOther(); ++s) {
        f.app.scheduler.advance(1000);
        f.app.pump([] { return false; }, 20);
    }
    EXPECT_TRUE(form().IsCanQueryOther());
    EXPECT_EQ(lastAlert(), QStringLiteral("委托未完成,原因:\r接收应答超时或网络已断开\r\r请在当日委托中查看委托状态!"));
}

TEST_F(OrderOnTradesim, AnInvalidSessionEndsTheOrderAsUnfinishedAndItIsNotSentAgain)
{
    typeCode(0);
    sim::FaultRule invalid;
    invalid.match.function = 202;
    // The error answer carries the session-invalid text, which the alert quotes as its reason.
    invalid.action = sim::FaultAction::errorAnswer(QStringLiteral("F|423|SESSION无效|"));
    f.app.tradesim->addFault(invalid);
    const qsizetype mark = f.mark();
    f.app.alerts.expect(1);
    f.app.alerts.expect(1);
    form().quantityField()->setText(QStringLiteral("1000"));
    form().doneButtonClick();
    ASSERT_TRUE(f.waitFor([&] { return form().IsCanQueryOther(); }));
    EXPECT_EQ(lastAlert(), QStringLiteral("委托未完成,原因:\rSESSION无效\r\r请在当日委托中查看委托状态!"));
    // The 300 of pumping gives any resend time to show up before the count of 202 requests.
    f.app.pump([] { return false; }, 300);
    int orders = 0;
    for (qsizetype i = mark; i < f.app.tradesim->requests().size(); ++i)
        orders += f.app.tradesim->requests()[i].function == 202 ? 1 : 0;
    EXPECT_EQ(orders, 1);
}

TEST_F(OrderOnTradesim, PictureOfThePanelFormAfterTheChain)
{
    typeCode(0);
    // The panel is grabbed after the chain, so the picture shows the filled form.
    const QImage picture = f.panel->grab().toImage();
    const QString folder = QStringLiteral(QELMAR_SCREENS_DIR);
    // mkpath creates the screens folder if needed before the save.
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(picture.save(folder + QStringLiteral("/order_form.png")));
}

} // namespace
