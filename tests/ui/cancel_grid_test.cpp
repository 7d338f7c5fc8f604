// The cancel grid on hand-delivered answers: rows and indexes, paging, the
// confirmations, the orders a command sends, the wording of every answer and
// the variants no flow creates.
#include "Classes/state/ClientInfo.h"
#include "platform/ui/Colours.h"
#include "tests/core/hub_test_seam.h"
#include "tests/core/query_support.h"
#include "tests/support/FakeTextMeasurer.h"
#include "tests/ui/cancel_grid_support.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>
#include <optional>

namespace {

using Seam = ETradeWTCancelViewTestSeam;

// Every closing message for broker 51 in wordings() ends with this suffix. Its two leading
// carriage returns keep it apart from the message before it.
const QString kHint = QStringLiteral("\r\r温馨提示：如属于集合竞价时段或委托已成交，\r交易所将不允许撤单");
// The command shows only this text, with a single button, when it runs with no row selected.
const QString kSelectionHint = QStringLiteral(
    "请选择您要撤销的交易单,用Ctrl或者Shift键可以选中多条一起撤销！\r"
    "您可以在此页面双击记录进行撤单，也可以在当日委托查询界面双击记录进行撤单!");
// A refused answer in the sign|number|text| form. The fund case for broker 66 shows the fields as
// sign F, number -16 and the reason text, and every failure wording below quotes that reason.
const QString kShortOfFunds = QStringLiteral("F|-16|资金不足|");

// Column identifiers paired with headers, in the order rowOf fills its cells. The grid shows five
// of these and keeps the market and side flags as elements 5 and 6 of each row, as the first test
// asserts.
const querytest::Columns kOrderColumns = {
    {146, QStringLiteral("合同编号")}, {140, QStringLiteral("证券代码")}, {141, QStringLiteral("证券名称")},
    {131, QStringLiteral("买卖方向")}, {123, QStringLiteral("股东代码")}, {125, QStringLiteral("账号类别")},
    {100, QStringLiteral("市场")},     {130, QStringLiteral("买卖标志")}};

// Aggregate initialisation fills these in declaration order, so {"124", "B1", "2", "2", "1"} is
// number, shareholder, category, market, side. A bare {"123"} is a buy ("0") of 600000 in market
// "1".
struct Order {
    QString number;
    QString shareholder = QStringLiteral("A123456789");
    QString category = QStringLiteral("1");
    QString market = QStringLiteral("1");
    QString side = QStringLiteral("0");
    QString code = QStringLiteral("600000");
};

// The direction text follows only the side flag: "0" gives the buy text and any other value the
// sell text. For example, side "1" gives the sell text.
QStringList rowOf(const Order& o)
{
    return {o.number, o.code, QStringLiteral("示例股份"), o.side == QLatin1String("0") ? QStringLiteral("买入")
                                                                                        : QStringLiteral("卖出"),
            o.shareholder, o.category, o.market, o.side};
}

// The default 1011 is the request index of the first page that open() sends, so an unqualified
// pageOf answers that request.
ParseRecv pageOf(const QList<Order>& orders, int32_t reqIndex = 1011)
{
    QList<QStringList> rows;
    for (const Order& o : orders)
        rows << rowOf(o);
    return querytest::answerOf(querytest::tableText(kOrderColumns, rows), 0, uint16_t(reqIndex));
}

// Both tables and raw failure strings such as kShortOfFunds go through here. The request index is
// what the grid matches against the request it awaits.
ParseRecv answerText(const QString& text, int32_t reqIndex)
{
    return querytest::answerOf(text, 0, uint16_t(reqIndex));
}

// A successful cancel answer, a one-cell table under column 146. The plan tests show some brokers
// quote this number in the closing message.
ParseRecv cancelled(int32_t reqIndex, const QString& number = QStringLiteral("1"))
{
    return answerText(querytest::tableText({{146, QStringLiteral("合同号")}}, {{number}}), reqIndex);
}

// An answer the trade connection makes itself.
ParseRecv ownAnswer(const QString& sign, const QString& number, const QString& text, bool tip)
{
    // Sets the fields directly instead of parsing text. btipflag false stands for the tip flag
    // cleared, which the test below treats as after a relogin.
    ParseRecv answer;
    answer.psErrorSign = sign;
    answer.psErrorNum = number;
    answer.psErrorData = text;
    answer.btipflag = tip;
    return answer;
}

// WTtag is passed to the fixture's grid: 0 is the stock grid, FundGrid and PlanGrid pass 1, and
// WealthGrid passes 6.
struct CancelGrid : ::testing::Test {
    explicit CancelGrid(int32_t WTtag = 0) : f(WTtag) {}

    // Calls the grid's handler as the hub would. Nothing checks that a request with this index was
    // sent; the grid itself decides whether it awaits it.
    void deliver(int32_t reqIndex, ParseRecv answer) { f.grid->OnReceiveData(reqIndex, answer); }
    // The list shows these orders.
    void showOrders(const QList<Order>& orders)
    {
        // open() sends the first-page request (1011). It is answered here, and the recorded
        // packets are cleared so sentTypes() and body(0) start with the command's own requests.
        f.open();
        deliver(1011, pageOf(orders));
        f.trade.sent.clear();
    }
    // Selects the rows in this order (the first by a plain click, the rest with Ctrl).
    void select(const QList<int>& rows)
    {
        // The plain click replaces any earlier selection and each Ctrl-click adds one row. The
        // cancel tests rely on this order, since requests go out in the order rows were selected.
        for (qsizetype i = 0; i < rows.size(); ++i)
            f.click(rows[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier);
    }
    // "撤单", the confirmation answered, and the first request sent.
    void confirm(int answer = 1)
    {
        // Queues the button index the scripted confirmation returns; as these tests use it, 1 goes
        // ahead and 0 declines. Button 6 is the cancel command, and turn() runs the zero-delay
        // call that sends the first request.
        f.alerts.expect(answer);
        f.grid->getButtonClick(6);
        f.turn();
    }
    // value() returns an empty string when no alert was shown, so a missing alert fails the
    // comparison instead of indexing out of range.
    QString lastAlert() const { return f.alertTexts().value(f.alertTexts().size() - 1); }
    // One request index per recorded packet, in send order, so a command of three rows reads {95,
    // 95, 95}.
    QList<int16_t> sentTypes() const
    {
        QList<int16_t> types;
        for (const auto& sent : f.trade.sent)
            types << sent.reqIndex;
        return types;
    }
    QByteArray body(qsizetype i) const { return f.trade.body(i); }
    // Counts whole selected rows from the table's selection model, the same selection the command
    // reads.
    int selectedCount() const { return int(f.grid->table().selectionModel()->selectedRows().size()); }

    // Declared before f, so it is constructed before the fixture and its grid and destroyed after
    // them.
    testkit::FakeTextMeasurer measurer;
    uitest::CancelGridUnitFixture f;
};

// ---- Rows, cells and indexes.

TEST_F(CancelGrid, ARowIsTheVisibleTextsThenTheMarketAndSideFlagsThenItsColour)
{
    // The second order is a sell: shareholder B1, category 2, market 2, side 1. That gives a
    // second row colour to compare.
    showOrders({{QStringLiteral("123")}, {QStringLiteral("124"), QStringLiteral("B1"), QStringLiteral("2"),
                                          QStringLiteral("2"), QStringLiteral("1")}});
    const TradeGridModel& rows = f.grid->table().rows();
    ASSERT_EQ(rows.rowCount(), 2);
    // Five visible columns but eight elements per row: the flags beyond the visible texts stay
    // reachable through text().
    ASSERT_EQ(rows.columnCount(), 5);
    QStringList first;
    for (int e = 0; e < 7; ++e)
        first << rows.text(0, e);
    EXPECT_EQ(first, (QStringList{"123", "600000", QStringLiteral("示例股份"), QStringLiteral("买入"), "A123456789",
                                  "1", "0"}));
    EXPECT_EQ(rows.elementCount(0), 8);
    // The buy row is red and the sell row blue. The colour follows the side flag, not the row
    // position.
    EXPECT_EQ(rows.colour(0), state::StateColour::Red);
    EXPECT_EQ(rows.colour(1), state::StateColour::Blue);
    // Element indexes outside 0..7, on either side, give an empty string rather than failing.
    EXPECT_EQ(rows.text(0, -1), QString());
    EXPECT_EQ(rows.text(0, 8), QString());

    // Each cell index names the element of a row that holds that field; they follow the answer's
    // column order, checked here as 0 to 6.
    const ETradeWTCancelView::CellIndexes& i = f.grid->indexes();
    EXPECT_EQ((QList<int>{i.wtbh, i.gpcode, i.name, i.ywmc, i.gddm, i.scflag, i.bsflag}),
              (QList<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(f.grid->selectedRow(), -1);

    // An answer with fewer columns: identifiers from "0" without gaps.
    deliver(1011, answerText(querytest::tableText({{140, QStringLiteral("证券代码")}, {146, QStringLiteral("合同编号")}},
                                                  {{"600000", "9"}}),
                             1011));
    // The answer's two columns become the grid's two headers in answer order. The contract number
    // column therefore moves to index 1, and a field the answer lacks, such as the direction, gets
    // index -1.
    ASSERT_EQ(rows.columnCount(), 2);
    EXPECT_EQ(rows.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("证券代码"));
    EXPECT_EQ(rows.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("合同编号"));
    EXPECT_EQ(f.grid->indexes().wtbh, 1);
    EXPECT_EQ(f.grid->indexes().ywmc, -1);
}

TEST_F(CancelGrid, TheOperationsNoFlowCallsLeaveAnEmptyGridAndCountNothing)
{
    showOrders({{QStringLiteral("123")}});
    // onviewWillAppear(false) clears the grid. Columns, page index, page count, position string
    // and both side counts all read zero or empty afterwards.
    f.grid->onviewWillAppear(false);
    EXPECT_EQ(f.grid->table().rows().columnCount(), 0);
    EXPECT_EQ(f.grid->pageIndex(), 0);
    EXPECT_EQ(f.grid->nmaxpage(), 0);
    EXPECT_TRUE(f.grid->positionText().isEmpty());
    EXPECT_EQ(f.grid->GetBuyCount(), 0);
    EXPECT_EQ(f.grid->GetSellCount(), 0);
    // changezndt sends no request and shows no alert on this grid.
    f.grid->changezndt();
    EXPECT_TRUE(f.trade.sent.isEmpty());
    EXPECT_TRUE(f.alerts.alerts().isEmpty());
}

TEST_F(CancelGrid, ASingleClickOpensTheChartOfTheSelectedRowAndNothingWithoutOne)
{
    showOrders({{QStringLiteral("123")}, {QStringLiteral("124")}});
    // Clears what the page load already recorded, so only the click's own call is compared.
    f.main.calls.clear();
    f.click(1);
    // The call carries the clicked row's code (600000); the other arguments are recorded as the
    // dispatcher receives them.
    EXPECT_EQ(f.main.calls, QStringList{QStringLiteral("getHQProcess \"600000\" -1 6001 -1 1")});
    // A Ctrl-click takes the only selected row away: nothing is opened.
    f.click(1, Qt::ControlModifier);
    // After the Ctrl-click no row is selected, so selectedRow() is -1 and the dispatcher gets no
    // second call.
    EXPECT_EQ(f.grid->selectedRow(), -1);
    EXPECT_EQ(f.main.calls.size(), 1);
}

// ---- Paging.

ParseRecv pageWithTotal(int32_t reqIndex, const QString& total, const QString& position)
{
    // Appends the position column (1286) and the total column (1289) after the order columns. Each
    // row then carries the position string the next page request quotes.
    querytest::Columns columns = kOrderColumns;
    columns << std::pair{1286, QStringLiteral("定位串")} << std::pair{1289, QStringLiteral("总数")};
    QStringList row = rowOf({QStringLiteral("1")});
    row << position << total;
    return querytest::answerOf(querytest::tableText(columns, {row}), 0, uint16_t(reqIndex));
}

TEST_F(CancelGrid, PagesOf600CarryTheFirstPagesTotalAndStopAtBothEnds)
{
    f.open();
    ASSERT_EQ(sentTypes(), QList<int16_t>{1011});
    // The first page asks from row 1 (F1287=1) for 600 rows (F1288=600), with an empty position
    // string and 1800000 in F1289.
    EXPECT_TRUE(body(0).endsWith("FuncID=506&F1207=0&F110=0&F1286=&F1287=1&F1288=600&F1289=1800000&"))
        << body(0).toStdString();
    deliver(1011, pageWithTotal(1011, "1500", "POS1"));
    EXPECT_EQ(f.grid->ntotalline(), 1500);
    // A total of 1500 in pages of 600 gives three pages: 600 + 600 + 300.
    EXPECT_EQ(f.grid->nmaxpage(), 3);
    EXPECT_EQ(f.grid->barView().pageInfoLabel()->text(), QStringLiteral("1/3页,共1500条"));

    f.trade.sent.clear();
    // Next page is requested. The clicks after it find the grid busy, which is why exactly one
    // request (1009) goes out after the turn.
    f.grid->buttonClick(2);
    f.grid->buttonClick(3);   // busy: nothing
    f.grid->buttonClick(5);
    f.turn();
    ASSERT_EQ(sentTypes(), QList<int16_t>{1009});
    // The second page starts at row 601 (600 × 1 + 1), quotes the position string of the last
    // answer (POS1) and sends the first page's total 1500.
    EXPECT_TRUE(body(0).endsWith("F1286=POS1&F1287=601&F1288=600&F1289=1500&")) << body(0).toStdString();
    deliver(1009, pageWithTotal(1009, "9", "POS2"));
    // This answer reports a total of 9, yet the total and page count stay 1500 and 3: only the
    // first page sets them.
    EXPECT_EQ(f.grid->ntotalline(), 1500);
    EXPECT_EQ(f.grid->nmaxpage(), 3);
    EXPECT_EQ(f.grid->pageIndex(), 1);

    f.grid->buttonClick(2);
    f.turn();
    deliver(1009, pageWithTotal(1009, "9", "POS3"));
    ASSERT_EQ(f.grid->pageIndex(), 2);
    f.trade.sent.clear();
    // On the last page (index 2 of 3) next still marks the grid busy until the zero-delay call
    // runs. That call sends nothing and frees the grid again.
    f.grid->buttonClick(2);
    EXPECT_FALSE(f.grid->IsCanQueryOther());
    f.turn();
    EXPECT_TRUE(f.trade.sent.isEmpty());
    EXPECT_TRUE(f.grid->IsCanQueryOther());
    EXPECT_EQ(f.grid->pageIndex(), 2);

    // Reopening returns to page 0, where previous (button 3) sends nothing and leaves the grid
    // idle.
    f.open();
    deliver(1011, pageWithTotal(1011, "1500", "POS1"));
    f.trade.sent.clear();
    f.grid->buttonClick(3);
    f.turn();
    EXPECT_TRUE(f.trade.sent.isEmpty());
    EXPECT_EQ(f.grid->pageIndex(), 0);
    EXPECT_TRUE(f.grid->IsCanQueryOther());
}

TEST_F(CancelGrid, ABrokerCountingFromZeroAsksTheFirstPageFromRowZero)
{
    // Broker 50 counts rows from zero, so its first page asks from F1287=0 instead of 1.
    f.client().m_nQsbs = 50;
    // Today's orders use request 1016 and function 508, where the default list uses 1011 and 506.
    f.open(true);
    ASSERT_EQ(sentTypes(), QList<int16_t>{1016});
    EXPECT_TRUE(body(0).endsWith("FuncID=508&F1207=0&F110=0&F1286=&F1287=0&F1288=600&F1289=1800000&"))
        << body(0).toStdString();
}

TEST_F(CancelGrid, AFailedFirstPageLeavesAnEmptyGridWithNoPages)
{
    showOrders({{QStringLiteral("1")}});
    // refreshpage reloads the first page. Its failed answer raises one alert, whose answer is
    // queued just before.
    f.grid->refreshpage();
    f.turn();
    f.alerts.expect(1);
    deliver(1011, answerText(QStringLiteral("F|-9|不支持的功能号|"), 1011));
    // The failure empties the grid, and the page label shows only a zero total, with no page part.
    EXPECT_EQ(f.grid->table().rows().rowCount(), 0);
    EXPECT_EQ(f.grid->barView().pageInfoLabel()->text(), QStringLiteral("共0条"));
    EXPECT_TRUE(f.grid->IsCanQueryOther());
}

// ---- The command and its confirmation.

TEST_F(CancelGrid, WithoutASelectedRowTheCommandOnlyExplainsHowToSelect)
{
    showOrders({{QStringLiteral("123")}});
    f.alerts.expect(1);
    f.grid->getButtonClick(6);
    f.turn();
    ASSERT_EQ(f.alerts.alerts().size(), 1);
    const platform::Alert& alert = f.alerts.alerts().first();
    EXPECT_EQ(alert.title, QStringLiteral("撤单确认"));
    EXPECT_EQ(alert.buttons, QStringList{QStringLiteral("确定")});
    EXPECT_EQ(alert.text, kSelectionHint);
    EXPECT_TRUE(f.trade.sent.isEmpty());
    // The no-selection path never enters a cancel mode, so the mode flag stays 0 and the grid is
    // idle.
    EXPECT_EQ(f.grid->m_ncdflag(), 0);
    EXPECT_TRUE(f.grid->IsCanQueryOther());
}

TEST_F(CancelGrid, OneOrderIsConfirmedInDetailAndDecliningSendsNothing)
{
    showOrders({{QStringLiteral("123")}});
    select({0});
    // The confirmation is declined. A single order gets the detailed form built from its row:
    // direction, code, name and contract number.
    confirm(0);
    ASSERT_EQ(f.alerts.alerts().size(), 1);
    const platform::Alert& alert = f.alerts.alerts().first();
    EXPECT_EQ(alert.title, QStringLiteral("撤单确认"));
    EXPECT_EQ(alert.buttons, (QStringList{QStringLiteral("确定"), QStringLiteral("取消")}));
    EXPECT_EQ(alert.text, QStringLiteral("请确认以下信息:\r\r操作类别:   股票撤单\r买卖方向:   买入\r证券代码:   600000\r"
                                         "证券名称:   示例股份\r合同编号:   123\r"));
    EXPECT_TRUE(f.trade.sent.isEmpty());
    EXPECT_TRUE(f.grid->IsCanQueryOther());
}

TEST_F(CancelGrid, ACommandCancelsExactlyTheConfirmedOrdersWhateverTheGridShowsMeanwhile)
{
    // Each order has its own shareholder, category, market and side, so every request body can be
    // traced to exactly one order.
    const Order a{QStringLiteral("A1"), QStringLiteral("A111"), QStringLiteral("1"), QStringLiteral("1"),
                  QStringLiteral("0")};
    const Order b{QStringLiteral("B2"), QStringLiteral("B222"), QStringLiteral("2"), QStringLiteral("2"),
                  QStringLiteral("1")};
    const Order c{QStringLiteral("C3"), QStringLiteral("C333"), QStringLiteral("3"), QStringLiteral("1"),
                  QStringLiteral("1")};
    const Order d{QStringLiteral("D4")};
    showOrders({a, b, c});
    select({0, 1, 2});
    confirm();
    // With more than one row the confirmation gives only the count of orders.
    EXPECT_EQ(f.alerts.alerts().first().text, QStringLiteral("共有3笔委托需要撤单,请确认"));
    ASSERT_EQ(sentTypes(), QList<int16_t>{95});
    // Body fields come from the order: F123 shareholder, F130 side, F125 category, F100 market,
    // F140 code, F146 contract number. For example, A gives F123=A111, F130=0, F125=1, F100=1.
    EXPECT_TRUE(body(0).endsWith("FuncID=200&F123=A111&F130=0&F125=1&F100=1&F140=600000&F146=A1&F110=0&"))
        << body(0).toStdString();

    // A first page arrives while A's answer is held back, and the customer selects D.
    deliver(1011, pageOf({c, b, d}));
    // A new first page reorders the rows and the customer selects D. The command still works from
    // the rows captured at confirmation.
    f.click(2);
    deliver(95, cancelled(95));
    // Each request is sent only when the previous one is answered; the answer to A sends B,
    // whatever row 1 now holds.
    ASSERT_EQ(sentTypes(), (QList<int16_t>{95, 95}));
    EXPECT_TRUE(body(1).endsWith("FuncID=200&F123=B222&F130=1&F125=2&F100=2&F140=600000&F146=B2&F110=0&"))
        << body(1).toStdString();
    deliver(95, cancelled(95));
    ASSERT_EQ(sentTypes(), (QList<int16_t>{95, 95, 95}));
    EXPECT_TRUE(body(2).endsWith("FuncID=200&F123=C333&F130=1&F125=3&F100=1&F140=600000&F146=C3&F110=0&"))
        << body(2).toStdString();
    // The last answer closes the command with an alert, and only after the turn does the first
    // page reload (1011).
    f.alerts.expect(1);
    deliver(95, cancelled(95));
    EXPECT_EQ(lastAlert(), QStringLiteral("撤单已提交!"));
    f.turn();
    EXPECT_EQ(sentTypes(), (QList<int16_t>{95, 95, 95, 1011}));
    // D was only ever selected after the command started, so none of the three cancel bodies names
    // it.
    for (qsizetype i = 0; i < 3; ++i)
        EXPECT_FALSE(body(i).contains("F146=D4")) << i;
}

TEST_F(CancelGrid, EachAnswerDeselectsTheRowOfItsOrder)
{
    showOrders({{QStringLiteral("1")}, {QStringLiteral("2")}, {QStringLiteral("3")}});
    select({0, 1, 2});
    confirm();
    EXPECT_EQ(selectedCount(), 3);
    deliver(95, cancelled(95));
    // The first answer deselects the row of A, the first confirmed order; the other two stay
    // selected until their answers arrive.
    EXPECT_FALSE(f.grid->table().selectionModel()->isRowSelected(0, {}));
    EXPECT_EQ(selectedCount(), 2);
    deliver(95, cancelled(95));
    EXPECT_EQ(selectedCount(), 1);
    f.alerts.expect(1);
    deliver(95, cancelled(95));
    EXPECT_EQ(selectedCount(), 0);
}

TEST_F(CancelGrid, AnOrderTheBuilderRefusesCountsAsFailedAndTheCommandGoesOn)
{
    // The second number contains '&', the separator the request bodies use, and the test expects
    // the builder to refuse it.
    showOrders({{QStringLiteral("A1")}, {QStringLiteral("B&2")}, {QStringLiteral("C3")}});
    select({0, 1, 2});
    confirm();
    ASSERT_EQ(sentTypes(), QList<int16_t>{95});
    deliver(95, cancelled(95));
    // B's refusal counts as failed without sending anything. The answer to A therefore leads
    // straight to C's request, which is the second packet.
    ASSERT_EQ(sentTypes(), (QList<int16_t>{95, 95}));
    EXPECT_TRUE(body(1).contains("F146=C3&")) << body(1).toStdString();
    f.alerts.expect(1);
    deliver(95, cancelled(95));
    // The closing text is the partial-failure form, quoting the refusal as the last reason even
    // though C succeeded.
    EXPECT_EQ(lastAlert(), QStringLiteral("部分撤单失败!\r\r证券系统返回的原因:\r请求内容无效,请求未发送!"));

    // Alone, the refused order ends the command at once.
    f.turn();
    // The turn sent the refresh, and this page answers it with the refused order alone.
    deliver(1011, pageOf({{QStringLiteral("B&2")}}));
    f.trade.sent.clear();
    select({0});
    f.alerts.expect(1);
    // Two alerts are queued: the confirmation and the refusal, which ends the command at once with
    // no request sent.
    confirm();
    EXPECT_TRUE(f.trade.sent.isEmpty());
    EXPECT_EQ(lastAlert(), QStringLiteral("请求内容无效,请求未发送!"));
    EXPECT_EQ(f.grid->m_ncdflag(), 0);
    EXPECT_TRUE(f.grid->IsCanQueryOther());
}

TEST_F(CancelGrid, AnAnswerNoRequestAwaitsIsIgnored)
{
    showOrders({{QStringLiteral("1")}});
    // Neither 8 nor 95 is awaited after a page load, so both answers are dropped without an alert
    // or a follow-up request.
    deliver(8, cancelled(8));
    deliver(95, cancelled(95));
    EXPECT_TRUE(f.alerts.alerts().isEmpty());
    EXPECT_TRUE(f.trade.sent.isEmpty());
}

TEST_F(CancelGrid, WithoutAClientStateNothingIsSent)
{
    // The fixture is built without a client state. open() then sends no page request and the grid
    // stays idle.
    uitest::CancelGridUnitFixture bare(0, false);
    bare.open();
    EXPECT_TRUE(bare.trade.sent.isEmpty());
    EXPECT_TRUE(bare.grid->IsCanQueryOther());
}

// ---- Wording.

struct Wording {
    // value_or(66) in the tests gives the fixture's broker while the client state still exists.
    std::optional<int32_t> broker;   // none: no client state when the answer arrives
    QString singleFailed, someFailed, allFailed, noneFailed;
};

// Broker 16 has its own wording and 40 never says partial. 51 appends kHint to each message, and
// 66 matches the case where the client state is gone before the last answer.
QList<Wording> wordings()
{
    const QString fail = QStringLiteral("撤单失败!\r\r证券系统返回的原因:\r资金不足");
    const QString part = QStringLiteral("部分撤单失败!\r\r证券系统返回的原因:\r资金不足");
    const QString ok = QStringLiteral("撤单已提交!");
    return {
        {16, QStringLiteral("您的申请处理失败,原因是:\r资金不足"),
         QStringLiteral("您的申请已提交,部分申请处理失败,原因是:\r资金不足"),
         QStringLiteral("您的申请处理失败,原因是:\r资金不足"), QStringLiteral("您的申请已提交!")},
        {40, fail, fail, fail, ok},
        {51, fail + kHint, part + kHint, fail + kHint, ok + kHint},
        {66, fail, part, fail, ok},
        {std::nullopt, fail, part, fail, ok},
    };
}

// Used in SCOPED_TRACE so a failing case shows its broker.
QString caseName(const Wording& w) { return w.broker ? QString::number(*w.broker) : QStringLiteral("no client state"); }

TEST(CancelGridWording, ASingleFailedCancelIsWordedAsAFailureByBroker)
{
    for (const Wording& w : wordings()) {
        SCOPED_TRACE(caseName(w).toStdString());
        testkit::FakeTextMeasurer measurer;
        uitest::CancelGridUnitFixture f;
        f.client().m_nQsbs = w.broker.value_or(66);
        f.open();
        ParseRecv page = pageOf({{QStringLiteral("1")}});
        f.grid->OnReceiveData(1011, page);
        f.click(0);
        f.alerts.expect(1);
        f.grid->getButtonClick(6);
        f.turn();
        // The first page plus one cancel; a single selected order is sent as request 8, not 95.
        ASSERT_EQ(f.trade.sent.size(), 2);
        EXPECT_EQ(f.trade.sent[1].reqIndex, 8);
        // The client state is removed only after the request is sent, so the wording is chosen
        // with no client state present.
        if (!w.broker)
            EGetDataTestSeam::setClientInfo(*f.hub, nullptr);
        f.alerts.expect(1);
        ParseRecv failed = answerText(kShortOfFunds, 8);
        f.grid->OnReceiveData(8, failed);
        EXPECT_EQ(f.alertTexts().value(1), w.singleFailed);
        EXPECT_EQ(f.grid->m_ncdflag(), 0);
        EXPECT_TRUE(f.grid->IsCanQueryOther());
        f.turn();
        // After a failed single cancel nothing is scheduled: the turn sends no refresh.
        EXPECT_EQ(f.trade.sent.size(), 2);   // no refresh after a failure
    }
}

TEST(CancelGridWording, ASuccessfulSingleCancelIsWordedByBrokerAndReloadsTheFirstPage)
{
    const QList<std::pair<int32_t, QString>> cases = {{16, QStringLiteral("您的申请已提交!")},
                                                      {51, QStringLiteral("撤单已提交!") + kHint},
                                                      {66, QStringLiteral("撤单已提交!")}};
    for (const auto& [broker, text] : cases) {
        SCOPED_TRACE(broker);
        testkit::FakeTextMeasurer measurer;
        uitest::CancelGridUnitFixture f;
        f.client().m_nQsbs = broker;
        f.open();
        ParseRecv page = pageOf({{QStringLiteral("1")}});
        f.grid->OnReceiveData(1011, page);
        f.click(0);
        f.alerts.expect(1);
        f.grid->getButtonClick(6);
        f.turn();
        f.alerts.expect(1);
        ParseRecv ok = cancelled(8);
        f.grid->OnReceiveData(8, ok);
        EXPECT_EQ(f.alertTexts().value(1), text);
        f.turn();
        // After a success the turn reloads the first page as the third packet.
        ASSERT_EQ(f.trade.sent.size(), 3);
        EXPECT_EQ(f.trade.sent[2].reqIndex, 1011);
    }
}

TEST(CancelGridWording, TheClosingMessageNamesTheLastReasonAndNeverCallsAFailureSubmitted)
{
    enum Outcome { SomeFailed, AllFailed, NoneFailed };
    for (const Wording& w : wordings()) {
        for (Outcome outcome : {SomeFailed, AllFailed, NoneFailed}) {
            SCOPED_TRACE(caseName(w).toStdString() + " outcome " + std::to_string(outcome));
            testkit::FakeTextMeasurer measurer;
            uitest::CancelGridUnitFixture f;
            f.client().m_nQsbs = w.broker.value_or(66);
            f.open();
            // Three rows give three cancel requests, one at a time, each answered in the inner
            // loop.
            ParseRecv page = pageOf({{QStringLiteral("1")}, {QStringLiteral("2")}, {QStringLiteral("3")}});
            f.grid->OnReceiveData(1011, page);
            f.click(0);
            f.click(1, Qt::ControlModifier);
            f.click(2, Qt::ControlModifier);
            f.alerts.expect(1);
            f.grid->getButtonClick(6);
            f.turn();
            for (int i = 0; i < 3; ++i) {
                // SomeFailed fails only the middle answer, so the last answer, whose reason the
                // closing text quotes, still has kShortOfFunds as the last reason seen.
                const bool fails = outcome == AllFailed || (outcome == SomeFailed && i == 1);
                // The third answer closes the command: its alert is queued here, and the client
                // state is dropped just before it for the no-client-state case.
                if (i == 2) {
                    if (!w.broker)
                        EGetDataTestSeam::setClientInfo(*f.hub, nullptr);
                    f.alerts.expect(1);
                }
                ParseRecv answer = fails ? answerText(kShortOfFunds, 95) : cancelled(95);
                f.grid->OnReceiveData(95, answer);
            }
            const QString expected = outcome == SomeFailed  ? w.someFailed
                                     : outcome == AllFailed ? w.allFailed
                                                            : w.noneFailed;
            EXPECT_EQ(f.alertTexts().value(1), expected);
            // Busy again only for the refresh after a success.
            EXPECT_EQ(f.grid->IsCanQueryOther(), outcome == AllFailed);
            EXPECT_EQ(f.grid->m_ncdflag(), 0);
            // The refresh is checked only with a client state. The packet count is then 5: first
            // page, three cancels and the refresh.
            if (w.broker) {
                f.turn();
                const bool refreshed = f.trade.sent.size() == 5 && f.trade.sent[4].reqIndex == 1011;
                EXPECT_EQ(refreshed, outcome != AllFailed);
            }
        }
    }
}

TEST_F(CancelGrid, AnAnswerTheConnectionMadeSaysTheCancelDidNotComplete)
{
    const QString timeOut = QStringLiteral("接收应答超时或网络已断开");
    // A single cancel, the tip flag cleared as after a relogin.
    showOrders({{QStringLiteral("1")}, {QStringLiteral("2")}});
    select({0});
    confirm();
    f.alerts.expect(1);
    // A single cancel answered by the connection with sign T and the tip flag cleared. The closing
    // text reports the cancel as not completed and adds the advice to check today's orders.
    deliver(8, ownAnswer(QStringLiteral("T"), QStringLiteral("-100"), timeOut, false));
    EXPECT_EQ(lastAlert(), QStringLiteral("撤单未完成,原因:\r接收应答超时或网络已断开\r\r请在当日委托中查看委托状态!"));
    EXPECT_TRUE(f.grid->IsCanQueryOther());

    // Two rows: one refused by the server, one undecodable.
    select({0, 1});
    // No refresh followed the failure, so both rows are still listed and can be selected again.
    confirm();
    deliver(95, answerText(kShortOfFunds, 95));
    f.alerts.expect(1);
    deliver(95, ownAnswer(QStringLiteral("S"), QStringLiteral("-104"), QStringLiteral("应答包处理失败"), false));
    // Both answers failed, so the plain failure form is used. It quotes the connection's text as
    // the last reason and keeps the advice because that answer came from the connection.
    EXPECT_EQ(lastAlert(), QStringLiteral("撤单失败!\r\r证券系统返回的原因:\r应答包处理失败\r\r请在当日委托中查看委托状态!"));
}

// ---- The page modes no flow starts.

TEST_F(CancelGrid, ThePageModesConfirmWithoutARequestAndFindNoOrderOfTheirSide)
{
    // The only order is a sell (side 1), so the buys-on-page mode below finds nothing.
    showOrders({{QStringLiteral("1"), QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("1"),
                 QStringLiteral("1")}});
    f.alerts.expect(1);
    // Cancelling the whole page only asks for confirmation and sets mode 1. The requests wait for
    // DoWtCancel.
    f.grid->OnWtCancelAll();
    ASSERT_EQ(f.alerts.alerts().size(), 1);
    EXPECT_EQ(f.alerts.alerts().first().title, QStringLiteral("提示"));
    EXPECT_EQ(f.alerts.alerts().first().text, QStringLiteral("你确定要撤掉本页显示的全部委托吗?"));
    EXPECT_EQ(f.alerts.alerts().first().buttons, (QStringList{QStringLiteral("确定"), QStringLiteral("取消")}));
    f.turn();
    EXPECT_TRUE(f.trade.sent.isEmpty());
    EXPECT_EQ(f.grid->m_ncdflag(), 1);
    // While a mode is set, DoCancelBuy returns without a second confirmation.
    f.grid->DoCancelBuy();   // a mode is set: nothing
    EXPECT_EQ(f.alerts.alerts().size(), 1);

    // The seam sets the mode directly, as no flow reaches it. With no buy on the page the mode
    // ends with an alert and resets to 0.
    Seam::setMode(*f.grid, ETradeWTCancelView::BuysOnPage);
    f.alerts.expect(1);
    f.grid->DoWtCancel();
    EXPECT_EQ(lastAlert(), QStringLiteral("未找到对应类型的委托单!"));
    EXPECT_TRUE(f.trade.sent.isEmpty());
    EXPECT_TRUE(f.grid->IsCanQueryOther());
    EXPECT_EQ(f.grid->m_ncdflag(), 0);

    // The sells of the page, one after another.
    Seam::setMode(*f.grid, ETradeWTCancelView::SellsOnPage);
    f.grid->DoWtCancel();
    // The page's sell goes out as request 55 with its contract number, and its success closes the
    // run with the plain submitted text.
    ASSERT_EQ(sentTypes(), QList<int16_t>{55});
    EXPECT_TRUE(body(0).contains("F146=1&")) << body(0).toStdString();
    f.alerts.expect(1);
    deliver(55, cancelled(55));
    EXPECT_EQ(lastAlert(), QStringLiteral("撤单已提交!"));
}

// ---- Fund, wealth-product and plan variants.

const querytest::Columns kFundColumns = {
    {146, QStringLiteral("合同编号")}, {402, QStringLiteral("基金代码")}, {403, QStringLiteral("基金名称")},
    {426, QStringLiteral("基金公司")}, {417, QStringLiteral("基金账号")}, {306, QStringLiteral("业务名称")},
    {142, QStringLiteral("委托日期")}, {414, QStringLiteral("委托份额")}, {405, QStringLiteral("委托金额")}};

// WTtag 1 makes it the fund grid. Today's list is answered as 1091 with one subscription order,
// contract F1.
struct FundGrid : CancelGrid {
    FundGrid() : CancelGrid(1) {}
    void showFunds()
    {
        f.open(true);
        deliver(1091, answerText(querytest::tableText(kFundColumns, {{"F1", "000001", QStringLiteral("示例基金"), "01",
                                                                      "J0001", QStringLiteral("申购"), "20240315",
                                                                      "100", "1000.00"}}),
                                 1091));
        f.trade.sent.clear();
    }
};

TEST_F(FundGrid, AFundOrderIsConfirmedSentAndItsFailureWordedByBroker)
{
    struct Case {
        int32_t broker;
        bool weakTip;
        QString text;
    };
    // Broker 66 depends on bweaktip: without it the failure quotes sign, number and text
    // separately; with it, it uses the stock wording.
    const QList<Case> cases = {
        {40, false, QStringLiteral("基金撤单请求处理失败!\r\r证券系统返回的原因是:\r资金不足")},
        {66, false, QStringLiteral("错误种类:F 错误代码:-16 错误信息:资金不足")},
        {66, true, QStringLiteral("撤单失败!\r\r证券系统返回的原因:\r资金不足")},
        {16, false, QStringLiteral("您的申请处理失败,原因是:\r资金不足")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.broker) + (c.weakTip ? " weak" : ""));
        f.client().m_nQsbs = c.broker;
        f.client().tradeccf.bweaktip = c.weakTip;
        // Each case reopens the list and clears earlier alerts, so first() is this case's
        // confirmation.
        showFunds();
        f.alerts.clear();
        select({0});
        confirm();
        EXPECT_EQ(f.alerts.alerts().first().text,
                  QStringLiteral("请确认以下信息:\r\r操作类别: 基金撤单\r买卖方向: 申购\r基金代码: 000001\r"
                                 "基金名称: 示例基金\r合同编号: F1\r"));
        // A fund cancel is sent as request 54 with function 2102.
        ASSERT_EQ(sentTypes(), QList<int16_t>{54});
        EXPECT_TRUE(body(0).contains("FuncID=2102&")) << body(0).toStdString();
        f.alerts.expect(1);
        deliver(54, answerText(kShortOfFunds, 54));
        EXPECT_EQ(lastAlert(), c.text);
        EXPECT_TRUE(f.grid->IsCanQueryOther());
    }
}

TEST_F(FundGrid, CancellingAllFundOrdersOfThePageCountsNone)
{
    showFunds();
    // The whole-page mode on the fund grid sends nothing and closes with a count of zero cancelled
    // orders.
    Seam::setMode(*f.grid, ETradeWTCancelView::AllOnPage);
    f.alerts.expect(1);
    f.grid->DoWtCancel();
    EXPECT_EQ(lastAlert(), QStringLiteral("撤单完成,共撤了0笔"));
    EXPECT_TRUE(f.trade.sent.isEmpty());
    EXPECT_TRUE(f.grid->IsCanQueryOther());
}

struct WealthGrid : CancelGrid {
    // WTtag 6 makes the product grid, whose list answers as 1080.
    WealthGrid() : CancelGrid(6) {}
};

TEST_F(WealthGrid, AWealthOrderIsConfirmedAsAProduct)
{
    f.open();
    // The title part names products on this grid.
    EXPECT_EQ(f.grid->GetCdTitlestr(), QStringLiteral("产品"));
    deliver(1080, answerText(querytest::tableText({{146, QStringLiteral("合同编号")},
                                                    {391, QStringLiteral("产品代码")},
                                                    {392, QStringLiteral("产品名称")},
                                                    {306, QStringLiteral("业务名称")}},
                                                   {{"W1", "L001", QStringLiteral("理财一号"), QStringLiteral("认购")}}),
                             1080));
    select({0});
    confirm(0);
    // The product confirmation lists direction, code, name and number, then a run of trailing
    // carriage returns.
    EXPECT_EQ(f.alerts.alerts().first().text,
              QStringLiteral("请确认以下信息:\r\r操作类别: 理财撤单\r买卖方向: 认购\r产品代码: L001\r产品名称: 理财一号\r"
                             "合同编号: W1\r\r\r\r\r\r\r\r\r"));
}

TEST(CancelGridPlans, PlanTextsByCycleExpiryAndBroker)
{
    // sendDayText(cycle, day): cycle 3 maps day 2 to a weekday and gives nothing for day 6. Cycle
    // 0 gives a day of the month, "15号"; cycle 1 gives nothing.
    EXPECT_EQ(ETradeWTCancelView::sendDayText(3, 2), QStringLiteral("星期二"));
    EXPECT_EQ(ETradeWTCancelView::sendDayText(3, 6), QString());
    EXPECT_EQ(ETradeWTCancelView::sendDayText(0, 15), QStringLiteral("15号"));
    EXPECT_EQ(ETradeWTCancelView::sendDayText(1, 15), QString());
    // Indexes outside the cycle table, 5 and -1, give an empty name rather than failing.
    EXPECT_EQ(ETradeWTCancelView::cycleName(5), QString());
    EXPECT_EQ(ETradeWTCancelView::cycleName(-1), QString());
    EXPECT_EQ(ETradeWTCancelView::cycleName(3), QStringLiteral("每周"));
    EXPECT_EQ(ETradeWTCancelView::expiryConditionName(7), QString());

    const QString start = QStringLiteral("20240105");
    const QString end = QStringLiteral("20241231");
    // Kind 0 is a date range. Broker 71 uses different labels for the same two dates.
    EXPECT_EQ(ETradeWTCancelView::expiryText(0, {}, start, end, 66),
              QStringLiteral("开始日期: 2024年01月05日\r结束日期: 2024年12月31日\r"));
    EXPECT_EQ(ETradeWTCancelView::expiryText(0, {}, start, end, 71),
              QStringLiteral("下一扣款日: 2024年01月05日\r协议期限: 2024年12月31日\r"));
    // Dates are cut by position: "20245" gives year 2024, month 5 and an empty day, and an empty
    // end date gives only the labels.
    EXPECT_EQ(ETradeWTCancelView::expiryText(0, {}, QStringLiteral("20245"), {}, 66),
              QStringLiteral("开始日期: 2024年5月日\r结束日期: 年月日\r"));
    // Kind 2 quotes the value as an amount and kind 1 as a count; kind 3 gives nothing.
    EXPECT_EQ(ETradeWTCancelView::expiryText(2, QStringLiteral("5000"), start, end, 66), QStringLiteral("到期金额: 5000元\r"));
    EXPECT_EQ(ETradeWTCancelView::expiryText(1, QStringLiteral("12"), start, end, 66), QStringLiteral("到期次数: 12次\r"));
    EXPECT_EQ(ETradeWTCancelView::expiryText(3, QStringLiteral("12"), start, end, 66), QString());

    const QList<std::tuple<int32_t, int32_t, QString>> names = {
        {18, 84, QStringLiteral("新版定时定额撤销")}, {48, 85, QStringLiteral("新版定时定额撤销")},
        {36, 84, QStringLiteral("新版定时定投撤销")}, {76, 84, QStringLiteral("撤销定时定额")},
        {71, 84, QStringLiteral("撤销基金定投")},     {71, 85, QStringLiteral("撤销理财定投")},
        {66, 84, QStringLiteral("撤销智能定投")}};
    // planOperationName depends on both the broker and the kind (84 or 85). Broker 71 is the one
    // case here where the kind changes the name.
    for (const auto& [broker, kind, name] : names)
        EXPECT_EQ(ETradeWTCancelView::planOperationName(broker, kind), name) << broker << " " << kind;
}

const querytest::Columns kPlanColumns = {
    {146, QStringLiteral("合同号")},   {402, QStringLiteral("基金代码")}, {403, QStringLiteral("基金名称")},
    {426, QStringLiteral("基金公司")}, {417, QStringLiteral("基金账号")}, {1228, QStringLiteral("扣款周期")},
    {405, QStringLiteral("金额")},     {303, QStringLiteral("发生金额")}, {449, QStringLiteral("扣款日")},
    {234, QStringLiteral("期满方式")}, {169, QStringLiteral("流水号")},   {142, QStringLiteral("委托日期")},
    {1227, QStringLiteral("期满条件")}, {126, QStringLiteral("开始日期")}, {127, QStringLiteral("结束日期")}};

// Defaults: cycle "0", an empty amount under 405 and 300.00 under 303, send day 15, a chosen
// expiry kind, 5000 as the condition, and the 2024 start and end dates.
QStringList planRow(const QString& number, const QString& expiryKind = QStringLiteral("0"))
{
    return {number,     "000001", QStringLiteral("示例基金"), "01",     "J0001",    "0",        "",
            "300.00",   "15",     expiryKind,                 "S1",     "20240101", "5000",     "20240105",
            "20241231"};
}

struct PlanGrid : CancelGrid {
    PlanGrid() : CancelGrid(1) {}
    void showPlans(const QList<QStringList>& rows)
    {
        // Setting the fund-plans flag before open() makes the list a plan list, answered as 1088.
        Seam::setFundPlans(*f.grid, true);
        f.open();
        deliver(1088, answerText(querytest::tableText(kPlanColumns, rows), 1088));
        f.trade.sent.clear();
    }
};

TEST_F(PlanGrid, APlanIsConfirmedInTheBrokersFormAndSentWithItsExpiryText)
{
    showPlans({planRow(QStringLiteral("P1"))});
    select({0});
    // Declined; with the fixture's client state the short form is shown, without amount or expiry.
    confirm(0);
    EXPECT_EQ(f.alerts.alerts().first().text,
              QStringLiteral("请确认以下信息:\r\r操作类别: 新版定时定额撤销\r合  同  号: P1\r基金代码: 000001\r"
                             "基金名称: 示例基金\r基金账号: J0001\r扣款周期: 每月\r周期发送日: 15号\r\r\r\r\r\r"));

    // With the flag cleared and broker 76 the long form follows. It quotes 300.00 from column 303
    // as the amount and, for expiry kind 0, the date range.
    f.client().tradeccf.m_bjjzndtex = false;
    f.client().m_nQsbs = 76;
    f.alerts.clear();
    confirm();
    EXPECT_EQ(f.alerts.alerts().first().text,
              QStringLiteral("请确认以下信息:\r\r操作类别: 撤销定时定额\r合同号: P1\r基金代码: 000001\r基金名称: 示例基金\r"
                             "基金账号: J0001\r扣款周期: 每月\r周期发送日: 15号\r每期投资金额: 300.00元\r"
                             "期满条件: 日期区间\r开始日期: 2024年01月05日\r结束日期: 2024年12月31日\r"
                             "\r\r\r\r\r\r\r\r"));
    // A plan cancel is sent as request 93 with function 2132.
    ASSERT_EQ(sentTypes(), QList<int16_t>{93});
    EXPECT_TRUE(body(0).contains("FuncID=2132&")) << body(0).toStdString();
    f.alerts.expect(1);
    // The answer has no contract number column, so the closing text names no number.
    deliver(93, answerText(querytest::tableText({{149, QStringLiteral("说明")}}, {{"x"}}), 93));
    EXPECT_EQ(lastAlert(), QStringLiteral("撤销定时定额已提交"));
}

TEST_F(PlanGrid, APlanCancelIsAnsweredByBroker)
{
    const QList<std::tuple<int32_t, QString, QString>> cases = {
        {26, QStringLiteral("77"), QStringLiteral("撤销新版定时定额申请已提交,委托编号为: 77")},
        {26, QString(), QStringLiteral("撤销新版定时定额申请已提交")},
        {18, QStringLiteral("77"), QStringLiteral("新版定时定额撤销请求已提交")},
        {71, QStringLiteral("77"), QStringLiteral("撤销基金定投已提交,委托编号为: 77")},
        {76, QString(), QStringLiteral("撤销定时定额已提交")},
        {66, QStringLiteral("77"), QStringLiteral("撤销智能定投已提交,委托编号为: 77")},
        {66, QString(), QStringLiteral("撤销智能定投已提交")}};
    for (const auto& [broker, number, text] : cases) {
        SCOPED_TRACE(broker);
        f.client().m_nQsbs = broker;
        // Each case reopens the list, which clears the packets so the first send is index 0.
        showPlans({planRow(QStringLiteral("P1"))});
        select({0});
        f.alerts.clear();
        confirm();
        ASSERT_EQ(sentTypes(), QList<int16_t>{93});
        f.alerts.expect(1);
        deliver(93, answerText(number.isEmpty() ? querytest::tableText({{149, QStringLiteral("说明")}}, {{"x"}})
                                                : querytest::tableText({{146, QStringLiteral("合同号")}}, {{number}}),
                               93));
        EXPECT_EQ(lastAlert(), text);
        f.turn();
    }
}

TEST_F(PlanGrid, ARunOfPlansClosesWithItsCounts)
{
    const QList<std::pair<int32_t, QString>> cases = {
        {66, QStringLiteral("撤单请求发送完成,总撤单次数3,成功次数2,失败次数1\r证券系统返回的原因:\r资金不足")},
        {18, QStringLiteral("新版定时定额撤销请求失败\r证券系统返回的原因:\r资金不足")}};
    for (const auto& [broker, text] : cases) {
        SCOPED_TRACE(broker);
        f.client().m_nQsbs = broker;
        showPlans({planRow(QStringLiteral("P1")), planRow(QStringLiteral("P2")), planRow(QStringLiteral("P3"))});
        // The seam leaves the grid as if row 0's request (94) were in flight, starting a run over
        // all three plans.
        Seam::runFrom(*f.grid, 94, 0);
        deliver(94, cancelled(94));
        // The answer for P1 sends the next plan's request, the only packet since the page load.
        ASSERT_EQ(sentTypes(), QList<int16_t>{94});
        EXPECT_TRUE(body(0).contains("F146=P2&") || body(0).contains("P2")) << body(0).toStdString();
        deliver(94, answerText(kShortOfFunds, 94));
        f.alerts.expect(1);
        // P2 failed and P3 succeeds. For broker 66 the last answer closes the run with three
        // requests, two successes, one failure and the last reason; broker 18 reports only the
        // failure.
        deliver(94, cancelled(94));
        EXPECT_EQ(lastAlert(), text);
        // The run resets the mode to 0 when it closes.
        EXPECT_EQ(f.grid->m_ncdflag(), 0);
        f.turn();
    }
}

} // namespace
