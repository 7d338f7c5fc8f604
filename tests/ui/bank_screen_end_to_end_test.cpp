// The bank screen against tradesim's fixture account: transfers in and out,
// their failures, the lock, the balance and the balance poll.
#include "Classes/state/ClientInfo.h"
#include "Classes/widgets/CustomSecureTextField.h"
#include "tests/core/query_support.h"
#include "tests/ui/bank_screen_support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// This is the prefix of the submitted-transfer alert. The tests append the serial that tradesim
// assigned.
const QString kSubmitted = QStringLiteral("转帐请求已提交,请在转帐查询中查看转帐结果!流水号:");

struct BankOnTradesim : ::testing::Test {
    // The edit is handed on to the fixture, so subclasses such as BalancePoll can change
    // tradesim's options before the harness starts.
    explicit BankOnTradesim(const std::function<void(sim::TradeSimOptions&)>& edit = {}) : f(edit) {}
    // Every test in this suite starts logged in, with the shareholder and bank lists already read.
    void SetUp() override { f.logIn(); }
    ETradeBankView& v() const { return *f.bank; }

    // Mode and bank, the passwords and the amount typed, "转 账" and "确定".
    void transfer(int32_t mode, const QString& funds, const QString& amount)
    {
        f.openBank(10);
        // Mode 10 is the transfer in and 11 the transfer out. For 11 the direction box goes to its
        // second entry, and activated is emitted by hand because setCurrentIndex does not emit it.
        if (mode == 11) {
            v().zzfsComboBox()->setCurrentIndex(1);
            emit v().zzfsComboBox()->activated(1);
        }
        if (!funds.isEmpty())
            QTest::keyClicks(v().zjmmText(), funds);
        QTest::keyClicks(v().zzjeText(), amount);
        f.app.alerts.expect(1);  // "转帐提示": "确定"
        v().doneButton()->click();
        // Runs the zero-delay calls queued by the click, through which the confirmation is
        // answered and the request sent.
        f.app.scheduler.runPending();
    }
    // The screen's answer alert, once busy ends.
    QString answerAlert()
    {
        f.app.alerts.expect(1);
        // Busy is over once IsCanQueryOther holds again. The screen's answer alert is then the
        // last one raised, answered with the queued index 1.
        EXPECT_TRUE(f.settle([&] { return v().IsCanQueryOther(); }));
        // value() gives an empty string when no alert was raised, so a missing answer fails the
        // comparison instead of crashing.
        return f.alertTexts().value(f.alertTexts().size() - 1);
    }
    // A hand-made answer of the request type, handed to the screen while it waits.
    QString answerWith(int16_t type, const QString& text, int16_t broker = 0)
    {
        // m_nQsbs selects the broker wording. Clearing the alerts makes the answer's alert the
        // first one, read at index 0.
        f.hub().clientinfos()->m_nQsbs = broker;
        f.app.alerts.clear();
        f.app.alerts.expect(1);
        ParseRecv answer = querytest::answerOf(text, 0, uint16_t(type));
        // The answer goes straight to the screen, bypassing tradesim, so any answer text can be
        // tried.
        v().OnReceiveData(type, answer);
        return f.alertTexts().value(0);
    }

    uitest::BankScreensFixture f;
};

// ---- Transfers.

TEST_F(BankOnTradesim, ATransferInIsSentAndReportedWithItsSerial)
{
    // The mark limits bodies() to requests sent from this transfer on.
    const qsizetype mark = f.mark();
    transfer(10, {}, QStringLiteral("100.00"));
    EXPECT_EQ(f.app.alerts.alerts().front().text,
              QStringLiteral("请确认以下信息:\r\r操作类别:   银行转证券(转入)\r银      行:   工商银行\r"
                             "转入金额:   100.00 元\r"));
    const QString alert = answerAlert();
    const QList<QByteArray> sent = f.bodies(mark, 900);
    ASSERT_EQ(sent.size(), 1);
    // The body's F1108=0 is the in direction, against F1108=1 in the transfer-out test. F135 is
    // empty because no funds password was typed.
    EXPECT_TRUE(sent[0].endsWith("FuncID=900&F110=7&F123=A123456789&F135=&F1101=0102&F1104=&F1103=6222000011112222&"
                                 "F1108=0&F1107=100.00&F132=0&F113=0&"))
        << sent[0].toStdString();
    ASSERT_FALSE(f.app.tradesim->account().transfers.isEmpty());
    // The serial in the alert must be the one tradesim recorded for this transfer.
    EXPECT_EQ(alert, kSubmitted + f.app.tradesim->account().transfers.last().serial);
    EXPECT_TRUE(v().zzjeText()->text().isEmpty());
    EXPECT_TRUE(v().doneButton()->isEnabled());

    // The transfer query of today lists it.
    EGetData& h = f.hub();
    // Both ends of the query's date range are set to the harness's start day, so the transfer just
    // made falls inside it.
    h.saveDate().nStartDate = 20240315;
    h.saveDate().nEndDate = 20240315;
    // The request index 15 + 1004 = 1019 is passed to both askTrade and sendTradeQueryData, so the
    // wait matches this query's answer.
    ParseRecv listed = f.app.askTrade(15 + 1004, [&](int16_t i) {
        return h.sendTradeQueryData(15, 15 + 1004, i, h.inputSave().sessionID, h.GetStartIndex(), 600, 1800000,
                                    QString());
    });
    ASSERT_TRUE(listed.bsucflag);
    ASSERT_GE(listed.nrownum, 1);
    // Field 1107 of the first row is the amount, the same field as F1107 in the sent body.
    EXPECT_EQ(listed.getFieldData(0, 1107), QStringLiteral("100.00"));
}

TEST_F(BankOnTradesim, ATransferOutCarriesTheFundsPasswordMaskedInTheLog)
{
    const qsizetype mark = f.mark();
    transfer(11, QStringLiteral("888888"), QStringLiteral("100.00"));
    EXPECT_TRUE(f.app.alerts.alerts().front().text.contains(QStringLiteral("转出金额:   100.00 元\r")));
    EXPECT_TRUE(answerAlert().startsWith(kSubmitted));
    const QList<QByteArray> sent = f.bodies(mark, 900);
    ASSERT_EQ(sent.size(), 1);
    // F135 carries the typed funds password and F1108=1 marks the out direction.
    EXPECT_TRUE(sent[0].contains("&F135=888888&") && sent[0].contains("&F1108=1&")) << sent[0].toStdString();
    // The request log shows F135 masked with asterisks, and the plain password appears nowhere in
    // it.
    EXPECT_TRUE(f.requestLog().contains(QStringLiteral("F135=******")));
    EXPECT_FALSE(f.requestLog().contains(QStringLiteral("888888")));
    EXPECT_TRUE(v().zjmmText()->text().isEmpty());
}

TEST_F(BankOnTradesim, AnswersAreWordedByBrokerAndNeverAsSuccessWhenTheyFailed)
{
    // Table answers carry a serial in column 1106 and a text in column 149. The refused cases are
    // raw error lines instead.
    const querytest::Columns columns = {{1106, QStringLiteral("流水号")}, {149, QStringLiteral("说明")}};
    struct Case {
        const char* name;
        QString text;
        int16_t broker;
        QString alert;
    };
    const QList<Case> cases = {
        {"serial", querytest::tableText(columns, {{"T42", ""}}), 0, kSubmitted + "T42"},
        {"broker 28", querytest::tableText(columns, {{"T42", ""}}), 28,
         QStringLiteral("银行流水号T42,请在转帐查询中查看转帐结果")},
        {"no serial", querytest::tableText(columns, {{"", QStringLiteral("已受理")}}), 0, QStringLiteral("已受理")},
        {"refused", QStringLiteral("F|-17|资金密码错误|"), 0,
         QStringLiteral("转帐请求失败,证券系统返回的原因:\r资金密码错误")},
        {"refused, broker 40", QStringLiteral("F|-17|资金密码错误|"), 40,
         QStringLiteral("转帐请求失败,证券系统返回的原因:\r资金密码错误")},
        {"refused without text", QStringLiteral("F|-5||"), 0,
         QStringLiteral("转帐请求失败,证券系统返回的原因:\r转账失败")},
    };
    f.openBank(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With a serial the answer gets the submitted wording, or broker 28's own wording. With an
        // empty serial it shows the text column. An error line always gets the failure wording,
        // whatever the broker, with a fixed reason when its text is empty.
        EXPECT_EQ(answerWith(ETradeBankView::kTransfer, c.text, c.broker), c.alert);
    }
}

TEST_F(BankOnTradesim, ARefusedTransferKeepsTheFields)
{
    // tradesim's fixture account refuses this funds password, so no transfer is recorded and the
    // typed fields stay.
    transfer(11, QStringLiteral("111111"), QStringLiteral("100.00"));
    EXPECT_EQ(answerAlert(), QStringLiteral("转帐请求失败,证券系统返回的原因:\r资金密码错误"));
    EXPECT_EQ(v().zjmmText()->text(), QStringLiteral("111111"));
    EXPECT_EQ(v().zzjeText()->text(), QStringLiteral("100.00"));
    EXPECT_TRUE(f.app.tradesim->account().transfers.isEmpty());
}

TEST_F(BankOnTradesim, ASilentServerEndsInTheUnfinishedWordingAfterTheTimeOut)
{
    // Silence makes tradesim take function 900 and never answer, so only the screen's own time-out
    // can end the wait.
    sim::FaultRule silent;
    silent.match.function = 900;
    silent.action = sim::FaultAction::silence();
    f.app.tradesim->addFault(silent);
    transfer(10, {}, QStringLiteral("100.00"));
    ASSERT_TRUE(f.settle([&] { return !f.bodies(0, 900).isEmpty(); }));
    f.app.alerts.expect(1);
    int seconds = 0;
    // Manual time moves one second per step, for at most 40 steps. The second alert must appear
    // after exactly 26 steps.
    while (seconds < 40 && f.app.alerts.alerts().size() < 2) {
        f.advance(1000);
        ++seconds;
    }
    EXPECT_EQ(seconds, 26);
    EXPECT_EQ(f.alertTexts().value(1),
              QStringLiteral("转帐请求未完成,原因:\r接收应答超时或网络已断开\r\r请在转帐查询中查看转帐结果!"));
    EXPECT_TRUE(v().IsCanQueryOther());
}

TEST_F(BankOnTradesim, ASessionInvalidAnswerEndsTheTransferUnfinishedAndItIsNotSentAgain)
{
    sim::FaultRule invalid;
    invalid.match.function = 900;
    // The session-invalid error line makes the screen report the transfer as unfinished, not as
    // failed, and show the server's text as the reason.
    invalid.action = sim::FaultAction::errorAnswer(QStringLiteral("F|423|SESSION无效|"));
    f.app.tradesim->addFault(invalid);
    const qsizetype mark = f.mark();
    transfer(10, {}, QStringLiteral("100.00"));
    EXPECT_EQ(answerAlert(), QStringLiteral("转帐请求未完成,原因:\rSESSION无效\r\r请在转帐查询中查看转帐结果!"));
    // Ten seconds of manual time give any resend a chance, yet exactly one body with function 900
    // must be found.
    for (int i = 0; i < 10; ++i)
        f.advance(1000);
    EXPECT_EQ(f.bodies(mark, 900).size(), 1);
}

TEST_F(BankOnTradesim, ALockThatFallsWhileTheConfirmationIsOpenStopsTheTransfer)
{
    f.hub().setNjylockspan(5);
    f.openBank(10);
    QTest::keyClicks(v().zzjeText(), "100.00");
    const qsizetype mark = f.mark();
    // The main view's idle check locks the trade side while the alert is open.
    f.app.alerts.expect(1, [&] {
        f.app.clock.advance(400 * 1000);
        f.hub().clientinfos()->m_blocking = true;
    });
    f.app.alerts.expect(1);
    v().doneButton()->click();
    f.app.scheduler.runPending();
    EXPECT_EQ(f.alertTexts().value(1), QStringLiteral("交易界面已锁定,请求未发送!"));
    EXPECT_TRUE(v().IsCanQueryOther());
    EXPECT_EQ(v().zzjeText()->text(), QStringLiteral("100.00"));
    // A 100 ms real-time pump gives any request that was sent the chance to reach tradesim before
    // the check.
    f.app.pump([] { return false; }, 100);
    EXPECT_TRUE(f.bodies(mark, 900).isEmpty());
}

// ---- Balance.

TEST_F(BankOnTradesim, TheBalanceIsAskedWithTheBankPasswordAndShownInPlace)
{
    // Mode 13 is the balance query.
    f.openBank(13);
    ASSERT_TRUE(v().yhmmText()->isVisible());
    QTest::keyClicks(v().yhmmText(), "654321");
    const qsizetype mark = f.mark();
    v().doneButton()->click();
    f.app.scheduler.runPending();
    EXPECT_EQ(answerAlert(), QStringLiteral("查询成功\r银行余额已返回"));
    const QList<QByteArray> sent = f.bodies(mark, 904);
    ASSERT_EQ(sent.size(), 1);
    // F113=1 here against F113=0 in the transfer body. The bank password goes in F1104 and F135
    // stays empty.
    EXPECT_TRUE(sent[0].endsWith("FuncID=904&F135=&F1101=0102&F1104=654321&F1103=6222000011112222&F132=0&F113=1&"))
        << sent[0].toStdString();
    EXPECT_FALSE(sent[0].contains("F125="));
    EXPECT_EQ(v().yhyeText()->text(), QStringLiteral("50000.00"));
    EXPECT_TRUE(v().yhmmText()->text().isEmpty());
    EXPECT_TRUE(v().zjmmText()->text().isEmpty());
    // The typed bank password must not appear in the request log.
    EXPECT_FALSE(f.requestLog().contains(QStringLiteral("654321")));
}

TEST_F(BankOnTradesim, AFailedBalanceShowsItsReasonInTheBalanceField)
{
    f.openBank(13);
    QTest::keyClicks(v().yhmmText(), "111111");
    v().doneButton()->click();
    f.app.scheduler.runPending();
    ASSERT_TRUE(f.settle([&] { return v().IsCanQueryOther(); }));
    // A refused balance puts its reason in the balance field and raises no alert.
    EXPECT_EQ(v().yhyeText()->text(), QStringLiteral("银行密码错误"));
    EXPECT_TRUE(f.app.alerts.alerts().isEmpty());

    // An error line with no text puts a fixed failure wording in the field.
    ParseRecv silent = querytest::answerOf(QStringLiteral("F|-5||"), 0, ETradeBankView::kBalance);
    v().OnReceiveData(ETradeBankView::kBalance, silent);
    EXPECT_EQ(v().yhyeText()->text(), QStringLiteral("查询失败"));
}

// ---- The balance poll.

struct BalancePoll : BankOnTradesim {
    explicit BalancePoll(int pending = 1)
        : BankOnTradesim([pending](sim::TradeSimOptions& o) { o.functions.pendingBalancePolls = pending; })
    {
    }
    // A balance query's serial, as tradesim answered it.
    QString balanceSerial()
    {
        f.openBank(13);
        QTest::keyClicks(v().yhmmText(), "654321");
        v().doneButton()->click();
        f.app.scheduler.runPending();
        answerAlert();
        // The balance answer is found in tradesim's answer records by request index. Field 1106 of
        // its first row is the serial.
        for (const sim::TradeSimAnswerRecord& a : f.app.tradesim->answers())
            if (a.requestIndex == ETradeBankView::kBalance)
                return querytest::answerOf(a.text).getFieldData(0, 1106);
        return {};
    }
    void startPoll(const QString& serial)
    {
        v().yhyeText()->clear();
        QTest::keyClicks(v().yhmmText(), "654321");
        // The serial and a counter of 2 make QueryYhye send a 904 body ending in F1106 and that
        // serial. The first pending answer brings the counter down to 1.
        v().setStryhlsh(serial);
        v().setNyhyecount(2);
        v().QueryYhye();
    }
    // Until the screen has taken the first pending answer.
    bool waitPollAnswer() { return f.settle([&] { return v().nyhyecount() == 1; }); }
};

struct BalancePollRunningOut : BalancePoll {
    // Five pending answers outlast the counter of 2, so the poll runs out before the balance
    // comes.
    BalancePollRunningOut() : BalancePoll(5) {}
};

TEST_F(BalancePoll, APendingAnswerAsksAgainAfterTwoSecondsUntilTheBalanceComes)
{
    const QString serial = balanceSerial();
    ASSERT_FALSE(serial.isEmpty());
    const qsizetype mark = f.mark();
    startPoll(serial);
    EXPECT_FALSE(v().IsCanQueryOther());
    ASSERT_TRUE(f.settle([&] { return !f.bodies(mark, 904).isEmpty(); }));
    EXPECT_TRUE(f.bodies(mark, 904)[0].endsWith(("F113=1&F1106=" + serial + "&").toUtf8()))
        << f.bodies(mark, 904)[0].toStdString();
    ASSERT_TRUE(waitPollAnswer());
    // At 1999 ms no second poll has gone out. The next millisecond sends it, so the retry waits
    // exactly 2000 ms.
    f.advance(1999);
    EXPECT_EQ(f.bodies(mark, 904).size(), 1);
    f.advance(1);
    ASSERT_TRUE(f.settle([&] { return v().IsCanQueryOther(); }));
    EXPECT_EQ(f.bodies(mark, 904).size(), 2);
    EXPECT_EQ(v().yhyeText()->text(), QStringLiteral("50000.00"));
    EXPECT_EQ(f.alertTexts().size(), 1);  // the balance query's own
}

TEST_F(BalancePollRunningOut, TheLastPendingAnswerEndsInTheTimeOutAlert)
{
    const QString serial = balanceSerial();
    const qsizetype mark = f.mark();
    startPoll(serial);
    ASSERT_TRUE(waitPollAnswer());
    f.app.alerts.expect(1);
    // The second pending answer comes with the counter spent, so it ends in the time-out alert and
    // leaves the balance field empty.
    f.advance(2000);
    ASSERT_TRUE(f.settle([&] { return v().IsCanQueryOther(); }));
    EXPECT_EQ(f.bodies(mark, 904).size(), 2);
    EXPECT_EQ(f.alertTexts().last(), QStringLiteral("银行余额查询超时"));
    EXPECT_TRUE(v().yhyeText()->text().isEmpty());
}

} // namespace
