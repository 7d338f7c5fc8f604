// The cancel grid against tradesim: showing both lists, single and
// multi-row cancels, server refusals, connection failures, the lock, the
// logout and the picture.
#include "Classes/state/ClientInfo.h"
#include "tests/ui/cancel_grid_support.h"
#include "tests/ui/trade_panel_support.h"
#include "tests/ui/ui_support.h"

#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Tail that the bodies of both list requests, 506 and 508, are expected to end with. It is kept as
// raw bytes so it can be appended to a QByteArray.
const QByteArray G = "F1286=&F1287=1&F1288=600&F1289=1800000&";
// Function number of a cancel request. The tests use it to filter recorded bodies and to aim
// faults.
constexpr int kCancel = 200;


// Every test builds this: real fonts, then a grid logged in to tradesim with the fixture's orders
// already placed. Members are built in declaration order, so the fonts exist before the grid and
// outlive it.
struct CancelOnTradesim : ::testing::Test {
    uitest::RealFonts fonts;
    uitest::CancelGridSimFixture f;

    ETradeFuncBarView& bar() const { return f.grid->barView(); }
    int rows() const { return f.grid->table().rows().rowCount(); }
    // Counts every selected row through the selection model. This can differ from the single row
    // that selectedRow() reports.
    int selectedCount() const { return int(f.grid->table().selectionModel()->selectedRows().size()); }
    // Reads the column at indexes().wtbh. The tests compare it with the order numbers the fixture
    // recorded when it placed the orders.
    QString orderOfRow(int row) const { return f.grid->table().rows().text(row, f.grid->indexes().wtbh); }
    // Builds one tradesim rule for the given function. nth and times are handed to the rule
    // unchanged, and sim::FaultRule::kAlways is passed for a rule that keeps firing.
    void addFault(int function, const sim::FaultAction& action, std::optional<int> nth = {}, int times = 1)
    {
        sim::FaultRule rule;
        rule.match.function = function;
        rule.match.nth = nth;
        rule.action = action;
        rule.times = times;
        f.app.tradesim->addFault(rule);
    }
    // Pumps events and runs due scheduled work each turn, until at least n cancel bodies appear
    // after mark. Returns the pump's own result.
    bool waitForCancels(qsizetype mark, int n)
    {
        return f.app.pump([&] {
            f.app.scheduler.runPending();
            return f.bodies(mark, kCancel).size() >= n;
        });
    }
    // Selects all three rows with Ctrl and confirms.
    void confirmAll()
    {
        // The first plain click on row 2 replaces any selection. The two Ctrl clicks then add rows
        // 0 and 1.
        f.click(2);
        f.click(0, Qt::ControlModifier);
        f.click(1, Qt::ControlModifier);
        // The answer is queued before button 6 because the confirmation is already recorded when
        // getButtonClick returns.
        f.app.alerts.expect(1);
        f.grid->getButtonClick(6);
    }
    // value() yields an empty string when no alert was shown, instead of reading at index -1.
    QString lastAlert() const { return f.alertTexts().value(f.alertTexts().size() - 1); }
};

// ---- Showing.

TEST_F(CancelOnTradesim, TheCancellableListSelectsSeveralRowsAndTodaysOrdersOne)
{
    // mark is a position in tradesim's request log. Every later query only looks at requests after
    // it.
    qsizetype mark = f.mark();
    ASSERT_TRUE(f.show());
    // Opening the cancellable list sends exactly one request: function 506 with request index
    // 1011.
    ASSERT_EQ(f.requestsSince(mark), QStringList{QStringLiteral("506/1011")});
    EXPECT_TRUE(f.bodies(mark, 506).first().endsWith("FuncID=506&F1207=0&F110=0&" + G))
        << f.bodies(mark, 506).first().toStdString();
    ASSERT_EQ(rows(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(f.grid->table().rows().colour(row), state::StateColour::Red);
        EXPECT_EQ(orderOfRow(row), f.orders[row]);
    }
    // No row is current until the user clicks one.
    EXPECT_EQ(f.grid->selectedRow(), -1);
    // In the 797-wide window the refresh button sits 40 pixels right of the cancel button.
    EXPECT_EQ(uitest::qtRect(bar().refreshButton()).x(), 757);
    EXPECT_EQ(uitest::qtRect(bar().chedanButton()).x(), 717);
    EXPECT_TRUE(bar().chedanButton()->isVisible());
    EXPECT_EQ(bar().pageInfoLabel()->text(), QStringLiteral("1/1页,共3条"));
    // Ctrl-click adds to the selection. Two rows end up selected, and the last one clicked becomes
    // selectedRow.
    f.click(0);
    f.click(2, Qt::ControlModifier);
    EXPECT_EQ(selectedCount(), 2);
    EXPECT_EQ(f.grid->selectedRow(), 2);

    mark = f.mark();
    // show(true) switches to today's orders, which are asked with function 508.
    ASSERT_TRUE(f.show(true));
    ASSERT_EQ(f.requestsSince(mark), QStringList{QStringLiteral("508/1016")});
    EXPECT_TRUE(f.bodies(mark, 508).first().endsWith("FuncID=508&F1207=0&F110=0&" + G));
    f.click(0);
    // On this list even a Shift-click from row 0 to row 2 leaves a single row selected.
    f.click(2, Qt::ShiftModifier);
    EXPECT_EQ(selectedCount(), 1);
    EXPECT_TRUE(bar().refreshButton()->isVisible());
    // Today's orders offer refresh but hide the cancel button.
    EXPECT_FALSE(bar().chedanButton()->isVisible());

    // A click on a column header changes nothing.
    mark = f.mark();
    QHeaderView* header = f.grid->table().horizontalHeader();
    // Clicks 5 pixels into the first header section.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionPosition(0) + 5, 5));
    // The condition never holds, so the pump just lets events run for the given span.
    f.app.pump([] { return false; }, 50);
    EXPECT_EQ(selectedCount(), 1);
    EXPECT_EQ(f.grid->selectedRow(), 2);
    EXPECT_TRUE(f.requestsSince(mark).isEmpty());
}

TEST_F(CancelOnTradesim, TheAnswerOfTheListLeftBehindIsDropped)
{
    // Holds the answer to the cancellable list, so its request is still unanswered when the view
    // switches lists.
    addFault(506, sim::FaultAction::hold());
    f.grid->setToolbarShowFlag(true);
    f.grid->onviewDidAppear(false);
    // Waits until the 506 request has really been sent (searching from the start of the log).
    ASSERT_TRUE(f.app.pump([&] {
        f.app.scheduler.runPending();
        return !f.bodies(0, 506).isEmpty();
    }));
    f.grid->setM_bdrwtcx(true);
    f.grid->onviewDidAppear(false);
    // The stale answer arrives after the switch. It must not fill the grid, and the grid is still
    // busy afterwards.
    f.app.tradesim->releaseHeld();
    QTest::qWait(300);
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(f.grid->IsCanQueryOther());
    // The 508 request goes out only after the held answer is released, so it appears after this
    // mark.
    const qsizetype mark = f.mark();
    ASSERT_TRUE(f.waitIdle());
    EXPECT_EQ(f.requestsSince(mark), QStringList{QStringLiteral("508/1016")});
    EXPECT_EQ(rows(), 3);
}

// ---- Cancels.

TEST_F(CancelOnTradesim, ADoubleClickCancelsTheOrderWithItsOwnAccountCategory)
{
    ASSERT_TRUE(f.show());
    const qsizetype mark = f.mark();
    // Answer for the confirmation raised by the double-click.
    f.app.alerts.expect(1);
    f.doubleClick(0);
    ASSERT_EQ(f.alertTexts().size(), 1);
    EXPECT_TRUE(f.alertTexts().first().startsWith(QStringLiteral("请确认以下信息:\r\r操作类别:   股票撤单\r")));
    EXPECT_TRUE(f.alertTexts().first().contains(f.orders[0]));
    // Between the confirmation and the server's answer, the grid refuses to start another query.
    EXPECT_FALSE(f.grid->IsCanQueryOther());
    // Answer for the closing alert.
    f.app.alerts.expect(1);
    ASSERT_TRUE(waitForCancels(mark, 1));
    const QByteArray body = f.bodies(mark, kCancel).first();
    // The body carries the shareholder code and the stock code the fixture used, followed by the
    // order number of row 0.
    EXPECT_TRUE(body.endsWith("FuncID=200&F123=A123456789&F130=0&F125=1&F100=1&F140=600000&F146=" +
                              f.orders[0].toUtf8() + "&F110=0&"))
        << body.toStdString();
    // F125 must appear only once in the body.
    EXPECT_EQ(body.count("F125="), 1);
    ASSERT_TRUE(f.app.pump([&] {
        f.app.scheduler.runPending();
        return f.alertTexts().size() == 2 && f.grid->IsCanQueryOther();
    }));
    EXPECT_EQ(f.alertTexts().last(), QStringLiteral("撤单已提交!"));
    // The cancel is followed by one 506 request that reloads the list, leaving two rows.
    EXPECT_EQ(f.requestsSince(mark), (QStringList{QStringLiteral("200/8"), QStringLiteral("506/1011")}));
    EXPECT_EQ(rows(), 2);
}

TEST_F(CancelOnTradesim, SeveralRowsAreCancelledOneAfterAnotherInRowOrder)
{
    ASSERT_TRUE(f.show());
    // Each cancel is held until the test lets it go: only one is ever in flight.
    addFault(kCancel, sim::FaultAction::hold(), {}, sim::FaultRule::kAlways);
    // Every cancel is held, so each one is released by hand inside the loop below.
    const qsizetype mark = f.mark();
    confirmAll();
    // The confirmation names the number of orders to cancel, 3.
    EXPECT_EQ(f.alertTexts().first(), QStringLiteral("共有3笔委托需要撤单,请确认"));
    for (int k = 1; k <= 3; ++k) {
        ASSERT_TRUE(waitForCancels(mark, k));
        // Gives events time to run, so a second cancel would show up here if it were sent before
        // the held one was answered.
        f.app.pump([] { return false; }, 50);
        EXPECT_EQ(f.bodies(mark, kCancel).size(), k);
        // The rows of the orders answered so far are deselected.
        EXPECT_EQ(selectedCount(), 4 - k);
        // The closing alert follows the last answer, so its reply is queued just before the third
        // release.
        if (k == 3)
            f.app.alerts.expect(1);
        f.app.tradesim->releaseHeld();
    }
    ASSERT_TRUE(f.app.pump([&] {
        f.app.scheduler.runPending();
        return f.alertTexts().size() == 2 && f.grid->IsCanQueryOther();
    }));
    const QList<QByteArray> sent = f.bodies(mark, kCancel);
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(sent[k].endsWith("F146=" + f.orders[k].toUtf8() + "&F110=0&")) << sent[k].toStdString();
    EXPECT_EQ(f.alertTexts().last(), QStringLiteral("撤单已提交!"));
    // One list refresh follows the whole batch, not one per order.
    EXPECT_EQ(f.bodies(mark, 506).size(), 1);
    EXPECT_EQ(rows(), 0);
}

TEST_F(CancelOnTradesim, WhileRequestsAreDueANewCommandDoesNothingAndARefreshIsAnswered)
{
    ASSERT_TRUE(f.show());
    // Only the first cancel is held (times defaults to 1), so the two after it are answered at
    // once.
    addFault(kCancel, sim::FaultAction::hold());
    const qsizetype mark = f.mark();
    confirmAll();
    ASSERT_TRUE(waitForCancels(mark, 1));
    // A second confirm and a double-click during the batch raise no new confirmation; the alert
    // count stays 1.
    f.grid->getButtonClick(6);
    f.doubleClick(1);
    EXPECT_EQ(f.alertTexts().size(), 1);
    // The refresh is asked now and answered after the cancel in flight.
    f.grid->getButtonClick(5);
    // The refresh does not go out yet, and the grid stays busy.
    EXPECT_FALSE(f.grid->IsCanQueryOther());
    f.app.alerts.expect(1);
    f.app.tradesim->releaseHeld();
    ASSERT_TRUE(f.app.pump([&] {
        f.app.scheduler.runPending();
        return f.alertTexts().size() == 2 && f.grid->IsCanQueryOther();
    }));
    // The extra commands added no cancels beyond the three of the batch.
    EXPECT_EQ(f.bodies(mark, kCancel).size(), 3);
    EXPECT_EQ(f.alertTexts().last(), QStringLiteral("撤单已提交!"));
    // The customer's refresh and the closing one.
    EXPECT_EQ(f.bodies(mark, 506).size(), 2);
    EXPECT_EQ(rows(), 0);
}

// The server refuses the cancels the rule matches; the closing names the reason.
struct RefusedCancel {
    // Passed to the rule as its nth.
    std::optional<int> nth;
    // Passed to the rule as its times.
    int times;
    // Expected text of the last alert.
    QString closing;
    // Whether a 506 refresh follows the batch.
    bool refreshed;
};

struct CancelRefusals : CancelOnTradesim, ::testing::WithParamInterface<RefusedCancel> {};

TEST_P(CancelRefusals, AllOrdersAreSentAndTheClosingNamesTheRefusal)
{
    const RefusedCancel& c = GetParam();
    ASSERT_TRUE(f.show());
    // The message part of the error answer is what the closing alert quotes as the reason.
    addFault(kCancel, sim::FaultAction::errorAnswer(QStringLiteral("F|-16|该委托不能撤单|")), c.nth, c.times);
    const qsizetype mark = f.mark();
    confirmAll();
    f.app.alerts.expect(1);
    ASSERT_TRUE(f.app.pump([&] {
        f.app.scheduler.runPending();
        return f.alertTexts().size() == 2 && f.grid->IsCanQueryOther();
    }));
    EXPECT_EQ(f.bodies(mark, kCancel).size(), 3);
    EXPECT_EQ(f.alertTexts().last(), c.closing);
    // In the two cases below, a refused second cancel still leads to a refresh, while refusing
    // every cancel leads to none.
    EXPECT_EQ(!f.bodies(mark, 506).isEmpty(), c.refreshed);
}

// Case one: only the second cancel is refused, once, which gives the partial-failure closing. Case
// two: every cancel is refused, which gives the full-failure closing and no refresh.
INSTANTIATE_TEST_SUITE_P(
    SecondOrAll, CancelRefusals,
    ::testing::Values(RefusedCancel{2, 1, QStringLiteral("部分撤单失败!\r\r证券系统返回的原因:\r该委托不能撤单"), true},
                      RefusedCancel{std::nullopt, sim::FaultRule::kAlways,
                                    QStringLiteral("撤单失败!\r\r证券系统返回的原因:\r该委托不能撤单"), false}));

// ---- Did not complete.

TEST_F(CancelOnTradesim, ASilentServerEndsTheCancelAfterTheTimeOutAsNotCompleted)
{
    ASSERT_TRUE(f.show());
    // tradesim never answers the cancel.
    addFault(kCancel, sim::FaultAction::silence());
    const qsizetype mark = f.mark();
    f.click(0);
    f.app.alerts.expect(1);
    f.grid->getButtonClick(6);
    ASSERT_TRUE(waitForCancels(mark, 1));
    f.app.alerts.expect(1);
    // Advances the scheduler 1000 at a time, up to 40 steps, and stops as soon as the closing
    // alert appears.
    int second = 0;
    for (; second < 40 && f.alertTexts().size() < 2; ++second) {
        f.app.scheduler.advance(1000);
        f.app.pump([] { return false; }, 20);
    }
    ASSERT_EQ(f.alertTexts().size(), 2);
    // The time-out must not end the cancel before 25 of these steps.
    EXPECT_GE(second, 25);
    EXPECT_EQ(f.alertTexts().last(),
              QStringLiteral("撤单未完成,原因:\r接收应答超时或网络已断开\r\r请在当日委托中查看委托状态!"));
    EXPECT_TRUE(f.grid->IsCanQueryOther());
}

TEST_F(CancelOnTradesim, AnInvalidSessionIsNotCompletedAndTheCancelNotRepeated)
{
    ASSERT_TRUE(f.show());
    // The server answers with code 423 and the text quoted in the closing alert.
    addFault(kCancel, sim::FaultAction::errorAnswer(QStringLiteral("F|423|SESSION无效|")));
    const qsizetype mark = f.mark();
    f.click(0);
    f.app.alerts.expect(1);
    f.grid->getButtonClick(6);
    f.app.alerts.expect(1);
    ASSERT_TRUE(f.app.pump([&] {
        f.app.scheduler.runPending();
        return f.alertTexts().size() == 2;
    }));
    EXPECT_EQ(f.alertTexts().last(), QStringLiteral("撤单未完成,原因:\rSESSION无效\r\r请在当日委托中查看委托状态!"));
    // Gives time for any repeat. Only the original cancel may have been sent.
    f.app.pump([] { return false; }, 200);
    EXPECT_EQ(f.bodies(mark, kCancel).size(), 1);
}

TEST_F(CancelOnTradesim, AConnectionLostInACommandEndsItWithTheAdviceToLook)
{
    ASSERT_TRUE(f.show());
    // The disconnect fault targets the second cancel request.
    addFault(kCancel, sim::FaultAction::disconnectBefore(), 2);
    confirmAll();
    // Replies are queued for the alerts a lost connection can raise. Any left unused are cleared
    // at the end of the test.
    for (int i = 0; i < 4; ++i)
        f.app.alerts.expect(1);
    ASSERT_TRUE(f.app.pump([&] {
        f.app.scheduler.runPending();
        for (const QString& text : f.alertTexts())
            if (text.startsWith(QStringLiteral("部分撤单失败!")))
                return true;
        return false;
    }));
    // Takes the partial-failure closing, wherever it sits among the alerts.
    QString closing;
    for (const QString& text : f.alertTexts())
        if (text.startsWith(QStringLiteral("部分撤单失败!")))
            closing = text;
    EXPECT_TRUE(closing.startsWith(QStringLiteral("部分撤单失败!\r\r证券系统返回的原因:\r"))) << closing.toStdString();
    EXPECT_TRUE(closing.endsWith(QStringLiteral("\r\r请在当日委托中查看委托状态!"))) << closing.toStdString();
    // The command's m_ncdflag is back to 0 once it has ended.
    EXPECT_EQ(f.grid->m_ncdflag(), 0);
    f.app.alerts.clear();
}

TEST_F(CancelOnTradesim, ALockThatFallsWhileTheConfirmationIsOpenStopsTheCancel)
{
    ASSERT_TRUE(f.show());
    state::ClientInfo& client = *f.app.hub->clientinfos();
    // Gives the client a lock span of 5 and records trade activity now, which is where the lock
    // timing starts.
    client.jyParams.emplace();
    client.jyParams->nlockscreenspan = 5;
    client.jyhasoper();
    const qsizetype mark = f.mark();
    f.click(0);
    // Answering the confirmation advances the clock by 400 * 1000 and runs the auto-lock check.
    // The lock therefore falls while the confirmation is still open.
    f.app.alerts.expect(1, [&] {
        f.app.clock.advance(400 * 1000);
        client.IsJyAutoLock();
    });
    f.app.alerts.expect(1);
    f.grid->getButtonClick(6);
    f.app.scheduler.runPending();
    f.app.pump([] { return false; }, 100);
    // The lock is on and no cancel was sent. The last alert reports the lock, and the grid is free
    // again.
    EXPECT_TRUE(client.m_blocking);
    EXPECT_TRUE(f.bodies(mark, kCancel).isEmpty());
    EXPECT_EQ(f.alertTexts().last(), QStringLiteral("交易界面已锁定,请求未发送!"));
    EXPECT_EQ(f.grid->m_ncdflag(), 0);
    EXPECT_TRUE(f.grid->IsCanQueryOther());
}

// ---- Logout.

TEST_F(CancelOnTradesim, ALogoutEmptiesTheGridAndEndsTheCommand)
{
    ASSERT_TRUE(f.show(true));
    // On today's list, cleanscreen empties the rows and clears m_bdrwtcx.
    f.grid->cleanscreen();
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(f.grid->m_bdrwtcx());

    ASSERT_TRUE(f.show());
    addFault(kCancel, sim::FaultAction::hold());
    const qsizetype mark = f.mark();
    confirmAll();
    ASSERT_TRUE(waitForCancels(mark, 1));
    // Logs out in the middle of a batch, while the first cancel is still held.
    f.grid->cleanscreen();
    EXPECT_TRUE(f.grid->IsCanQueryOther());
    f.app.tradesim->releaseHeld();
    f.app.pump([] { return false; }, 300);
    f.app.scheduler.runPending();
    // The answer released after the logout sends no further cancel and raises no closing alert.
    EXPECT_EQ(f.bodies(mark, kCancel).size(), 1);
    EXPECT_EQ(f.alertTexts().size(), 1);
    EXPECT_EQ(f.grid->m_ncdflag(), 0);
}

// ---- Picture.

TEST_F(CancelOnTradesim, PictureOfTwoSelectedOrders)
{
    ASSERT_TRUE(f.show());
    f.click(0);
    f.click(2, Qt::ControlModifier);
    // Creates the output folder for the picture if it is missing.
    QDir().mkpath(QStringLiteral(QELMAR_SCREENS_DIR));
    const QImage picture = uitest::grab(f.window);
    EXPECT_TRUE(picture.save(QStringLiteral(QELMAR_SCREENS_DIR "/cancel_grid_selected.png")));
    const QColor highlight = f.grid->table().palette().color(QPalette::Active, QPalette::Highlight);
    TradeGridTable& table = f.grid->table();
    // Samples a pixel 2 pixels inside the right edge of the row's first cell, on its centre line.
    // The point is mapped into window coordinates so it indexes the grabbed picture.
    const auto highlighted = [&](int row) {
        const QRect cell = table.visualRect(table.model()->index(row, 0));
        const QPoint at = table.viewport()->mapTo(&f.window, QPoint(cell.right() - 2, cell.center().y()));
        return uitest::colourNear(picture, at.x(), at.y(), highlight, true);
    };
    // Rows 0 and 2 were selected, so only they are painted in the highlight colour.
    EXPECT_TRUE(highlighted(0));
    EXPECT_FALSE(highlighted(1));
    EXPECT_TRUE(highlighted(2));
}

} // namespace
