/*
 * Checks the hub's query answer readers. getCXInfo turns a table answer into display rows with
 * colours, a row count and a position string. Other tests cover the alert on a failed answer and
 * the interest list. They also cover the position, fund and wealth summaries that GetGfcxInfo,
 * GetFecxInfo2 and GetLcFecxInfo2 build in the client state, which a funds-row read then combines.
 * Answers are written as text with tableText and parsed by answerOf. The fixture sets up market
 * and client state before each read.
 */
#include "platform/Logging.h"
#include "tests/core/hub_support.h"
#include "tests/core/query_support.h"
#include "tests/support/FakeTextMeasurer.h"
#include "tests/support/LogCapture.h"
#include "tests/core/hub_test_seam.h"

namespace {

using querytest::answerOf;
using querytest::tableText;

using enum TextColour;

DisplayItems rowOf(std::initializer_list<DisplayItem> items) { return DisplayItems(items); }

class QueryAnswers : public hubtest::HubTest {
protected:
    // Market and client state are set up here, so every read finds them in place.
    QueryAnswers()
    {
        hub->InitHqInfo();
        hub->InitClientInfo();
    }
    state::ClientInfo& client() { return *hub->clientinfos(); }

    struct Read {
        QString position;
        int32_t rownum = 0;
        bool sucflag = false;
    };
    // getCXInfo returns the position string and reports the row count and success through out
    // parameters. kind picks the grid, and 6 is the general one.
    Read read(ParseRecv& answer, int32_t kind, QList<DisplayItems>& list)
    {
        Read r;
        r.position = hub->getCXInfo(&answer, list, kind, r.rownum, r.sucflag);
        return r;
    }

    testkit::FakeTextMeasurer measurer;
};

// The general grid's answer, with the currency column titled as given.
QString generalAnswer(const QString& currencyTitle = QStringLiteral("币"))
{
    // Two rows with code, name, currency, kind, remark, floating P&L, total and position. Only
    // five cells and a colour are shown: currency 1 reads as 美元 and 0 as 人民币, and a remark's \s or
    // \S becomes a space. A positive P&L makes the row Red and a negative one Blue.
    return tableText({{140, QStringLiteral("证券代码")},
                      {141, QStringLiteral("证券名称")},
                      {132, currencyTitle},
                      {125, QStringLiteral("类别")},
                      {1217, QStringLiteral("备注")},
                      {204, QStringLiteral("浮动盈亏")},
                      {1289, QStringLiteral("总数")},
                      {1286, QStringLiteral("定位")}},
                     {{"600000", "股票甲", "1", "0", "a\\sb", "12.5", "2", "pos1"},
                      {"000001", "股票乙", "0", "0", "a\\Sb", "-3", "2", "pos1"}});
}

TEST_F(QueryAnswers, GeneralPathRowsTotalAndPosition)
{
    ParseRecv answer = answerOf(generalAnswer(), 0, 1010);
    QList<DisplayItems> list;
    const Read r = read(answer, 6, list);
    EXPECT_TRUE(r.sucflag);
    EXPECT_EQ(r.rownum, 2);
    EXPECT_EQ(r.position, QStringLiteral("pos1"));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0], rowOf({u"600000"_qs, u"股票甲"_qs, u"美元"_qs, u"a b"_qs, u"12.5"_qs, Red}));
    EXPECT_EQ(list[1], rowOf({u"000001"_qs, u"股票乙"_qs, u"人民币"_qs, u"a b"_qs, u"-3"_qs, Blue}));
}

// The currency column widens to the widest name shown, at 10 per character here. 币 (10) grows to
// 30 for 人民币, while 币种名称 (40) is already wider and stays as it is.
TEST_F(QueryAnswers, CurrencyColumnWidensToTheWidestName)
{
    for (const auto& [title, before, after] :
         {std::tuple{QStringLiteral("币"), 10, 30}, std::tuple{QStringLiteral("币种名称"), 40, 40}}) {
        ParseRecv answer = answerOf(generalAnswer(title));
        const qsizetype column = answer.coldict.value(132);
        EXPECT_EQ(answer.sFieldColstr[column].maxwidth, before);
        QList<DisplayItems> list;
        read(answer, 6, list);
        EXPECT_EQ(answer.sFieldColstr[column].maxwidth, after) << title.toStdString();
    }
}

TEST_F(QueryAnswers, SuccessWithoutRows)
{
    // A successful answer with no rows still succeeds, giving zero rows and an empty position.
    ParseRecv answer = answerOf(tableText({{140, QStringLiteral("证券代码")}}, {}));
    QList<DisplayItems> list;
    const Read r = read(answer, 6, list);
    EXPECT_TRUE(r.sucflag);
    EXPECT_EQ(r.rownum, 0);
    EXPECT_EQ(r.position, QStringLiteral(""));
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(QueryAnswers, CellLinesOnlyWithTheDebugCategory)
{
    // With the category on, every cell of all eight columns logs its title, field id and value,
    // which gives 16 lines for two rows. With it off, nothing is logged.
    for (const bool on : {true, false}) {
        testkit::LogCapture log(on ? QStringLiteral("qelmar.trade.debug=true")
                                   : QStringLiteral("qelmar.trade.debug=false"));
        ParseRecv answer = answerOf(generalAnswer());
        QList<DisplayItems> list;
        read(answer, 6, list);
        const QStringList lines = log.texts(QStringLiteral("qelmar.trade"));
        if (on) {
            ASSERT_EQ(lines.size(), 16);
            EXPECT_EQ(lines[0], QStringLiteral("证券代码 140  600000"));
            EXPECT_EQ(lines[3], QStringLiteral("类别 125  0"));
        } else {
            EXPECT_TRUE(lines.isEmpty());
        }
    }
}

TEST_F(QueryAnswers, FailureAlertsOnceAtATime)
{
    // The alert flag is set while the one alert shows and is cleared afterwards. rownum -2 marks a
    // failure.
    alerts.expect(1, [this] { EXPECT_TRUE(hub->showAlertFlag()); });
    ParseRecv answer = answerOf(QStringLiteral("F|-1|查询失败|"));
    QList<DisplayItems> list;
    Read r = read(answer, 6, list);
    EXPECT_EQ(r.rownum, -2);
    EXPECT_FALSE(r.sucflag);
    EXPECT_EQ(r.position, QStringLiteral(""));
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts()[0].text, QStringLiteral("错误信息:-1,查询失败"));
    EXPECT_EQ(alerts.alerts()[0].title, QStringLiteral("提示"));
    EXPECT_EQ(alerts.alerts()[0].buttons, QStringList{QStringLiteral("确定")});
    EXPECT_FALSE(hub->showAlertFlag());

    // A failure still returns -2 and adds no second alert both while an alert is already showing
    // and when the answer's btipflag is cleared.
    EGetDataTestSeam::showAlertFlag(*hub) = true;
    r = read(answer, 6, list);
    EXPECT_EQ(r.rownum, -2);
    EGetDataTestSeam::showAlertFlag(*hub) = false;
    answer.btipflag = false;
    r = read(answer, 6, list);
    EXPECT_EQ(r.rownum, -2);
    EXPECT_FALSE(r.sucflag);
    EXPECT_EQ(alerts.alerts().size(), 1);
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(QueryAnswers, KindTwentySevenKeepsTodaysRows)
{
    // Only rows dated on the fixed local day are kept, so two of the five survive. Buy/sell 0
    // colours a row Red and 1 colours it Blue.
    clock.setLocalNow(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    const querytest::Columns columns = {{140, QStringLiteral("代码")}, {142, QStringLiteral("日期")},
                                        {130, QStringLiteral("买卖")}, {1289, QStringLiteral("总数")}};
    ParseRecv answer = answerOf(tableText(columns, {{"1", "20240314", "0", "5"},
                                                    {"2", "20240315", "0", "5"},
                                                    {"3", "20240314", "1", "5"},
                                                    {"4", "20240315", "1", "5"},
                                                    {"5", "20240314", "0", "5"}}));
    QList<DisplayItems> list;
    const Read r = read(answer, 27, list);
    EXPECT_EQ(r.rownum, 2);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0], rowOf({u"2"_qs, u"20240315"_qs, u"0"_qs, Red}));
    EXPECT_EQ(list[1], rowOf({u"4"_qs, u"20240315"_qs, u"1"_qs, Blue}));
}

TEST_F(QueryAnswers, InterestRowsReplaceTheList)
{
    // getLXCXInfo clears the interest list on a failure and on an empty answer, and otherwise
    // replaces it. Each row is 21 items wide, with the name and rate first.
    EGetDataTestSeam::lxfsArray(*hub) = {rowOf({u"old"_qs})};
    const ParseRecv failed = answerOf(QStringLiteral("F|-1|失败|"));
    EXPECT_FALSE(hub->getLXCXInfo(&failed));
    EXPECT_TRUE(hub->lxfsArray().isEmpty());
    EGetDataTestSeam::lxfsArray(*hub) = {rowOf({u"old"_qs})};
    const ParseRecv empty = answerOf(tableText({{122, QStringLiteral("名称")}}, {}));
    EXPECT_TRUE(hub->getLXCXInfo(&empty));
    EXPECT_TRUE(hub->lxfsArray().isEmpty());
    const ParseRecv rows = answerOf(tableText({{122, QStringLiteral("名称")}, {950, QStringLiteral("利率")}},
                                              {{"甲", "1.5"}, {"乙", "2.5"}}));
    EXPECT_TRUE(hub->getLXCXInfo(&rows));
    ASSERT_EQ(hub->lxfsArray().size(), 2);
    EXPECT_EQ(hub->lxfsArray()[1].size(), 21);
    EXPECT_EQ(hub->lxfsArray()[1][0], DisplayItem(u"乙"_qs));
    EXPECT_EQ(hub->lxfsArray()[1][1], DisplayItem(u"2.5"_qs));
}

TEST_F(QueryAnswers, RawAnswerReadersFindNothing)
{
    // With no answer stored, these readers return false and add nothing.
    QList<DisplayItems> list;
    EXPECT_FALSE(hub->getCDCXInfo(list));
    EXPECT_FALSE(hub->getGFCXInfoHK(list));
    EXPECT_FALSE(hub->getIPOPHInfoHK(list));
    EXPECT_TRUE(list.isEmpty());
}

// Funds and positions: the hand computation of each expected value is kept beside it.
class FundsAndPositions : public QueryAnswers {
protected:
    FundsAndPositions()
    {
        // Broker 16 with fund account 123456789. Shareholder 0001 has order kind 0 and B001 kind
        // 3, and the sums below show B001's values going to the second currency slot.
        client().m_nQsbs = 16;
        client().m_zjzh = QStringLiteral("123456789");
        state::GdmxInfo a;
        a.gddm = QStringLiteral("0001");
        a.wttype = 0;
        state::GdmxInfo b;
        b.gddm = QStringLiteral("B001");
        b.wttype = 3;
        client().gdinfos.gddms = {a, b};
    }

    // The first row is the shown account and the second a dash account; both count. The third row
    // belongs to another account and is skipped. The fourth row, with flag 10, adds to market
    // value and P&L but is subtracted from total assets: 1000.5 - 200.
    static ParseRecv positions(bool broker53Fields = false)
    {
        querytest::Columns columns = {{121, "资金账号"}, {123, "股东代码"}, {205, "市值"}, {204, "盈亏"}, {213, "标志"}};
        QList<QStringList> rows = {{"123456789", "0001", "1000.50", "20.25", "0"},
                                   {"－", "B001", "300", "-10", "0"},
                                   {"987654321", "0001", "999", "999", "0"},
                                   {"", "0001", "200", "5", "10"}};
        if (broker53Fields) {
            columns.append(querytest::Columns{{327, "盈亏2"}, {630, "扣减"}, {632, "加回"}});
            rows[0].append(QStringList{"30", "100", "40"});
            rows[1].append(QStringList{"", "", ""});
            rows[2].append(QStringList{"", "", ""});
            rows[3].append(QStringList{"6", "", ""});
        }
        return answerOf(tableText(columns, rows));
    }

    // A single currency-0 row holding balance, available, frozen and in-transit amounts, with a
    // dash for total assets.
    static ParseRecv fundsRow()
    {
        return answerOf(tableText({{132, "币种"}, {300, "余额"}, {301, "可用"}, {161, "冻结"}, {280, "在途"}, {310, "总资产"}},
                                  {{"0", "5000.00", "4000.00", "100.00", "50.00", "－"}}));
    }

    // Six titled columns at 10 per character, which the funds row is read into and which get
    // widened.
    static ParseRecv holder()
    {
        ParseRecv columns;
        for (const char* title : {"币种", "余额", "可用", "参考市值", "资产", "盈亏"}) {
            RecvField field;
            field.m_sFieldName = QString::fromUtf8(title);
            field.maxwidth = 10 * int(field.m_sFieldName.size());
            columns.sFieldColstr.append(field);
        }
        return columns;
    }

    struct FundsRead {
        QList<DisplayItems> list;
        bool sucflag = false;
        ParseRecv columns;  // the holder, with the widths the read measured
    };
    FundsRead readFundsRow()
    {
        FundsRead read;
        read.columns = holder();
        ParseRecv funds = fundsRow();
        int32_t rownum = 0;
        // This overload reads into the holder's columns, with kind 10.
        hub->getCXInfo(&funds, &read.columns, read.list, 10, rownum, read.sucflag);
        return read;
    }

    static state::st_zjgfinfo::PerCurrency per(double rmb, double usd, double hkd) { return {rmb, usd, hkd}; }
};

TEST_F(FundsAndPositions, PositionSummary)
{
    const ParseRecv answer = positions();
    hub->GetGfcxInfo(&answer);
    state::st_zjgfinfo expected;
    expected.zsz = per(1000.5 + 200, 300, 0);
    expected.fdyk = per(20.25 + 5, -10, 0);
    expected.zzc = per(1000.5 - 200, 300, 0);
    EXPECT_EQ(client().strawzjgf, expected);
}

TEST_F(FundsAndPositions, PositionSummaryOfBroker53)
{
    client().m_nQsbs = 53;
    const ParseRecv answer = positions(true);
    hub->GetGfcxInfo(&answer);
    // Broker 53 takes P&L from column 327 instead of 204, and each row's total assets subtract
    // column 630 and add back column 632.
    EXPECT_EQ(client().strawzjgf.fdyk, per(30 + 6, 0, 0));
    EXPECT_EQ(client().strawzjgf.zzc, per(1000.5 - 100 + 40 - 200, 300, 0));
}

TEST_F(FundsAndPositions, FundsRowThroughTheColumnHolder)
{
    const ParseRecv answer = positions();
    hub->GetGfcxInfo(&answer);
    const state::st_zjgfinfo raw = client().strawzjgf;
    // Markers in the fund and wealth summaries show that the funds-row read leaves them alone.
    state::st_zjgfinfo marker;
    marker.ye = per(7, 7, 7);
    client().stzjgfjj = marker;
    client().stzjgflc = marker;

    const FundsRead funds = readFundsRow();
    EXPECT_TRUE(funds.sucflag);
    ASSERT_EQ(funds.list.size(), 1);
    // 800.5 positions + 4000 available + 100 frozen + 50 in transit.
    EXPECT_EQ(funds.list[0], rowOf({u"人民币"_qs, u"5000.00"_qs, u"4000.00"_qs, u"1200.50"_qs, u"4950.50"_qs, u"25.25"_qs, Red}));
    // Total assets are also stored in stzjgf's first slot, while strawzjgf keeps the raw summary.
    EXPECT_EQ(client().stzjgf.zzc[0], 4950.5);
    EXPECT_EQ(client().strawzjgf, raw);
    EXPECT_EQ(client().stzjgfjj, marker);
    EXPECT_EQ(client().stzjgflc, marker);
    // Each width grows to its longest text. 5000.00 has 7 characters and gives 70, 人民币 gives 30
    // and 25.25 gives 50.
    const int widths[] = {30, 70, 70, 70, 70, 50};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(funds.columns.sFieldColstr[c].maxwidth, widths[c]) << c;
}

TEST_F(FundsAndPositions, FundsRowOfBroker53LeavesTransitOut)
{
    client().m_nQsbs = 53;
    const ParseRecv answer = positions(true);
    hub->GetGfcxInfo(&answer);
    // With broker 53 the P&L becomes 30 + 6 = 36.00, taken from column 327.
    const FundsRead funds = readFundsRow();
    ASSERT_EQ(funds.list.size(), 1);
    // 740.5 positions + 4000 available + 100 frozen.
    EXPECT_EQ(funds.list[0], rowOf({u"人民币"_qs, u"5000.00"_qs, u"4000.00"_qs, u"1200.50"_qs, u"4840.50"_qs, u"36.00"_qs, Red}));
}

TEST_F(FundsAndPositions, FundAndWealthShareSummaries)
{
    const ParseRecv answer = positions();
    // Both share summaries count every row except the other account's, with no subtraction for
    // flag 10. B001's 300 goes into the first slot, giving 1500.5 in total and a P&L of 15.25.
    hub->GetFecxInfo2(&answer);
    state::st_zjgfinfo fund;
    fund.jjzzc[0] = 1000.5 + 300 + 200;
    fund.jjzsz[0] = 1000.5 + 300 + 200;
    fund.jjfdyk[0] = 20.25 - 10 + 5;
    EXPECT_EQ(client().strawzjgfjj, fund);
    hub->GetLcFecxInfo2(&answer);
    state::st_zjgfinfo wealth;
    wealth.lczzc[0] = 1500.5;
    wealth.lczsz[0] = 1500.5;
    wealth.lcfdyk[0] = 15.25;
    EXPECT_EQ(client().strawzjgflc, wealth);
}

// Columns for code, shareholder, fund account, seat and sellable quantity.
const querytest::Columns kPositionColumns = {
    {140, "证券代码"}, {123, "股东代码"}, {121, "资金账号"}, {173, "席位"}, {201, "可卖"}};

TEST_F(QueryAnswers, SellableQuantity)
{
    const QStringList first = {"600000", "A001", "123456789", "X2", "800"};
    const QStringList dashes = {"600000", "A001", "－", "－", "－"};
    const QStringList last = {"600000", "A001", "123456789", "X1", "500"};
    // GetKmsl matches code, shareholder, seat and account. A dash row before the matching row
    // makes the result 0, while without it the matching row gives 500. A failed answer gives 0.
    const auto kmsl = [this](const ParseRecv& answer) {
        return hub->GetKmsl(&answer, "600000", "A001", "X1", "123456789");
    };
    EXPECT_EQ(kmsl(answerOf(tableText(kPositionColumns, {first, dashes, last}))), QStringLiteral("0"));
    EXPECT_EQ(kmsl(answerOf(tableText(kPositionColumns, {first, last}))), QStringLiteral("500"));
    EXPECT_EQ(kmsl(answerOf(QStringLiteral("F|-1|失败|"))), QStringLiteral("0"));
}

TEST_F(QueryAnswers, ShareholderOfAHeldSecurity)
{
    // GetGfGddm returns the shareholder of a row that holds some quantity. Quantities of 0 and
    // dash count as none, and when nothing is held the result is empty.
    const QStringList zero = {"600000", "A001", "", "", "0"};
    const QStringList dash = {"600000", "A002", "", "", "－"};
    const QStringList held = {"600000", "A003", "", "", "300"};
    const ParseRecv all = answerOf(tableText(kPositionColumns, {zero, dash, held}));
    EXPECT_EQ(hub->GetGfGddm(&all, "600000"), QStringLiteral("A003"));
    const ParseRecv none = answerOf(tableText(kPositionColumns, {zero, dash}));
    EXPECT_EQ(hub->GetGfGddm(&none, "600000"), QStringLiteral(""));
}

} // namespace
