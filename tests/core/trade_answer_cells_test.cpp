/*
 * Tests how ParseRecv turns a parsed one-row answer into display items, colours and fund totals.
 * answerRow builds the answer as a fixed head followed by GB18030 text holding a header line and a
 * value line, and parses it. Each test asks getItemData, getItemData1 or getItemData2 for a query
 * kind and compares the items, most of which end with the row's colour. The fixture sets a manual
 * clock, against whose day the date-filtered rows are checked.
 */
#include "Classes/state/ClientInfo.h"
#include "Classes/state/ZjgfInfoClass.h"
#include "Classes/trade/BodyKey.h"
#include "Classes/trade/ParseRecv.h"
#include "platform/TextCodec.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

using Cells = QList<std::pair<int, QString>>;

// A one-row answer holding the given fields.
ParseRecv answerRow(const Cells& cells, int qsid = 16)
{
    // After a line holding 0, the header line names each column as id|t|1|, and the value line
    // lists the values in the same order, each ended by |.
    QString text = QStringLiteral("0\r\n");
    for (const auto& [id, value] : cells)
        text += QString::number(id) + QStringLiteral("|t|1|");
    text += QStringLiteral("\r\n");
    for (const auto& [id, value] : cells)
        text += value + u'|';
    // The length is given because the 20-byte head holds zero bytes.
    QByteArray packet("\x00\x01\x00\x00\x00\x01\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00|\r\n", 20);
    ParseRecv answer;
    answer.parseit(packet + platform::TextCodec::encodeGb18030(text), BodyKey());
    // qsid is set after parseit and matters to the item calls: FundsRowsAddIntoTheSummary expects
    // different totals for 16 and 53.
    answer.m_nqsid = qsid;
    return answer;
}

DisplayItems items(std::initializer_list<DisplayItem> list)
{
    return DisplayItems(list);
}

using enum TextColour;

class TradeAnswerCells : public ::testing::Test {
protected:
    testkit::ManualClock clock{QDateTime(QDate(2024, 3, 15), QTime(10, 0))};
};

TEST_F(TradeAnswerCells, BuySellCodeColours)
{
    // An empty code is expected to be Red, as V, B, 0 and 6 are; 2 and 9 are Black.
    const std::pair<const char16_t*, TextColour> rows[] = {
        {u"A", Blue}, {u"V", Red}, {u"B", Red}, {u"0", Red}, {u"6", Red}, {u"1", Blue},
        {u"3", Blue}, {u"7", Blue}, {u"2", Black}, {u"9", Black}, {u"", Red}};
    for (const auto& [code, colour] : rows)
        EXPECT_EQ(ParseRecv::GetUIColorFromMmbz(QStringView(code)), colour) << QStringView(code).toString().toStdString();
    EXPECT_EQ(ParseRecv::GetUIColorFromfdyk(0.01), Red);
    EXPECT_EQ(ParseRecv::GetUIColorFromfdyk(-0.01), Blue);
    EXPECT_EQ(ParseRecv::GetUIColorFromfdyk(0), Black);
    EXPECT_EQ(ParseRecv::GetUIColorFromJjbs(1), Red);
    EXPECT_EQ(ParseRecv::GetUIColorFromJjbs(2), Black);
    EXPECT_EQ(ParseRecv::GetUIColorFromBZ(0), Red);
    EXPECT_EQ(ParseRecv::GetUIColorFromBZ(1), Blue);
    EXPECT_EQ(ParseRecv::GetUIColorFromBZ(2), Black);
    EXPECT_EQ(ParseRecv::GetUIColorFromDisplayColor(5), Red);
}

TEST_F(TradeAnswerCells, ItemsByQueryKind)
{
    // Each row gives a query kind, the cells of its answer and the expected items; columns a kind
    // shows but the row lacks come out as empty texts, as in the second kind 10 row.
    const struct Row {
        int kind;
        Cells cells;
        DisplayItems expected;
    } rows[] = {
        {6, {{204, u"-12.5"_qs}}, items({Blue})},
        {7, {{100, u"1"_qs}, {130, u"0"_qs}}, items({u"1"_qs, u"0"_qs, Red})},
        {10, {{132, u"1"_qs}, {300, u"a"_qs}, {301, u"b"_qs}, {205, u"c"_qs}, {310, u"d"_qs}, {204, u"3"_qs}},
         items({u"美元"_qs, u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"3"_qs, Red})},
        {10, {{132, u"7"_qs}}, items({u"港币"_qs, QString(), QString(), QString(), QString(), QString(), Black})},
        {11, {{130, u"1"_qs}}, items({u"1"_qs, Blue})},
        {15, {{132, u"1"_qs}}, items({Blue})},
        {18, {{400, u"V"_qs}}, items({Red})},
        {19, {{411, u"1"_qs}}, items({Red})},
        {23, {{400, u"2"_qs}}, items({Black})},
        {27, {{400, u"A"_qs}}, items({u"A"_qs, Blue})},
        {31, {{130, u"6"_qs}}, items({Red})},
        {36, {{5528, u"0"_qs}}, items({Black})},
        {60, {{1231, u"x"_qs}}, items({Red})},
        {60, {{1231, QString()}, {265, u"0"_qs}, {1165, u"-3"_qs}}, items({Blue})},
        {60, {{265, u"2.5"_qs}, {1165, u"-3"_qs}}, items({Red})},
        {61, {}, items({Red})},
        {87, {{400, u"1"_qs}}, items({u"1"_qs, Blue})},
        {99, {}, items({White})},
    };
    // The kind 60 rows expect Red when column 1231 is set and, with it empty or absent, Blue or
    // Red as column 265 holds 0 or 2.5.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        const ParseRecv answer = answerRow(row.cells);
        DisplayItems out;
        EXPECT_EQ(answer.getItemData(out, 0, row.kind), row.expected);
    }

    const int order[] = {122, 950, 128, 129, 450, 454, 455, 456, 463, 457, 458, 459, 465, 467, 952, 953, 417, 146,
                         452, 429, 408};
    Cells cells;
    DisplayItems expected;
    for (int id : order) {
        cells.append({id, u"v"_qs + QString::number(id)});
        expected.append(u"v"_qs + QString::number(id));
    }
    std::reverse(cells.begin(), cells.end());  // column order must not matter
    // The expected list keeps this item in front, so the kind 28 items are added after what out
    // already holds.
    DisplayItems out{u"first"_qs};
    expected.prepend(u"first"_qs);
    EXPECT_EQ(answerRow(cells).getItemData(out, 0, 28), expected);
}

TEST_F(TradeAnswerCells, TodaysRowsOnly)
{
    bool flag = false;
    DisplayItems out;
    // Column 142 holds the row's date: the clock's day sets flag and fills out, while the day
    // before clears flag and adds nothing.
    answerRow({{142, u"20240315"_qs}, {130, u"1"_qs}}).getItemData1(out, 0, 27, flag);
    EXPECT_TRUE(flag);
    EXPECT_EQ(out, items({u"1"_qs, Blue}));

    out.clear();
    answerRow({{142, u"20240314"_qs}, {130, u"1"_qs}}).getItemData1(out, 0, 27, flag);
    EXPECT_FALSE(flag);
    EXPECT_TRUE(out.isEmpty());

    // Kind 6 with no date column in the row still sets flag and fills the row.
    answerRow({}).getItemData1(out, 0, 6, flag);
    EXPECT_TRUE(flag);
    EXPECT_EQ(out, items({White}));
}

TEST_F(TradeAnswerCells, FundsRowsAddIntoTheSummary)
{
    // Column 310 holds a full-width minus rather than a number here, so gtzzc stays 0 and the
    // total in out[4] comes from the other figures.
    const Cells rmb = {{132, u"0"_qs}, {300, u"5000"_qs}, {301, u"4000"_qs}, {302, u"3000"_qs},
                       {161, u"200"_qs}, {280, u"100"_qs}, {310, u"－"_qs}};
    const auto holder = [] {
        state::ZjgfInfoClass zjgf;
        zjgf.stzjgf.zsz[0] = 10000;
        zjgf.stzjgf.fdyk[0] = 500;
        zjgf.stzjgf.zzc[0] = 10000;
        return zjgf;
    };

    state::ZjgfInfoClass zjgf = holder();
    DisplayItems out;
    answerRow(rmb, 16).getItemData2(out, 0, 10, {}, &zjgf);
    // 14300.00 equals the holder's 10000 plus 4000, 200 and 100 from columns 301, 161 and 280.
    EXPECT_EQ(out, items({u"人民币"_qs, u"5000.00"_qs, u"4000.00"_qs, u"10000.00"_qs, u"14300.00"_qs, u"500.00"_qs,
                          Red}));
    EXPECT_EQ(zjgf.stzjgf.ye[0], 5000);
    EXPECT_EQ(zjgf.stzjgf.keyong[0], 4000);
    EXPECT_EQ(zjgf.stzjgf.kqzj[0], 3000);
    EXPECT_EQ(zjgf.stzjgf.djzj[0], 200);
    EXPECT_EQ(zjgf.stzjgf.ztzj[0], 100);
    EXPECT_EQ(zjgf.stzjgf.gtzzc[0], 0);

    out.clear();
    answerRow(rmb, 16).getItemData2(out, 0, 10, {}, &zjgf);
    // The same row again expects 18600.00, 4300 more, so each row adds onto what the holder
    // already holds.
    EXPECT_EQ(out[4], DisplayItem(u"18600.00"_qs));

    state::ZjgfInfoClass broker53 = holder();
    out.clear();
    answerRow(rmb, 53).getItemData2(out, 0, 10, {}, &broker53);
    // With qsid 53 the same row expects 14200.00, which is 100 less than with 16.
    EXPECT_EQ(out[4], DisplayItem(u"14200.00"_qs));

    Cells shown = rmb;
    shown.last().second = u"15000.5"_qs;
    state::ZjgfInfoClass shownHolder = holder();
    out.clear();
    answerRow(shown, 16).getItemData2(out, 0, 10, {}, &shownHolder);
    // A number in column 310 is shown as given and kept in gtzzc.
    EXPECT_EQ(out[4], DisplayItem(u"15000.5"_qs));
    EXPECT_EQ(shownHolder.stzjgf.gtzzc[0], 15000.5);

    out.clear();
    answerRow({{132, u"1"_qs}, {300, u"100"_qs}, {301, u"80"_qs}}, 16).getItemData2(out, 0, 10, {}, &zjgf);
    // This 美元 row shows three decimals, zeros for the figures it lacks, and Black.
    EXPECT_EQ(out, items({u"美元"_qs, u"100.000"_qs, u"80.000"_qs, u"0.000"_qs, u"80.000"_qs, u"0.000"_qs, Black}));

    state::ZjgfInfoClass other;
    out.clear();
    answerRow({{132, u"5"_qs}, {300, u"7"_qs}, {301, u"6"_qs}}, 16).getItemData2(out, 0, 10, {}, &other);
    EXPECT_EQ(out[0], DisplayItem(u"港币"_qs));
    // A column 132 value of 5 is expected to show 港币 and to write to index 2 of the holder's
    // arrays.
    EXPECT_EQ(other.stzjgf.ye[2], 7);
    EXPECT_EQ(other.stzjgf.zzc[2], 6);

    // Fund and wealth-product rows use their own group; no holder starts from zeros.
    state::ZjgfInfoClass funds;
    out.clear();
    answerRow({{132, u"0"_qs}, {301, u"10"_qs}}, 16).getItemData2(out, 0, 69, {}, &funds);
    EXPECT_EQ(funds.stzjgf.jjzzc[0], 10);
    // Kind 69 puts column 301 into jjzzc and leaves zzc untouched.
    EXPECT_EQ(funds.stzjgf.zzc[0], 0);
    out.clear();
    answerRow({{132, u"0"_qs}, {301, u"10"_qs}}, 16).getItemData2(out, 0, 81, {}, nullptr);
    EXPECT_EQ(out[4], DisplayItem(u"10.00"_qs));
}

TEST_F(TradeAnswerCells, ShareholderAccountRows)
{
    state::ClientInfo client;
    client.m_zjzh = u"880001"_qs;
    state::GdmxInfo sha;
    sha.gddm = u"A123456789"_qs;
    sha.wttype = 1;
    client.gdinfos.gddms = {sha};
    client.gdinfos.CalcGdInfo(0, client.m_zjzh);

    const AccountContext account{client.gdinfos.MainGddms(), client.GetZjzh()};
    DisplayItems out;
    // The first row's code is the one given to CalcGdInfo and is expected with the (主) mark.
    // Column 125 picks the market text: 1 for 沪A股东 and 0 for 深A股东. An empty column 121 is filled
    // with the client's fund account, and a set one is kept.
    answerRow({{123, u"A123456789"_qs}, {124, u"客户甲"_qs}, {125, u"1"_qs}, {121, QString()}})
        .getItemData2(out, 0, 2, account, nullptr);
    EXPECT_EQ(out, items({u"A123456789(主)"_qs, u"客户甲"_qs, u"沪A股东"_qs, u"880001"_qs, White}));

    out.clear();
    answerRow({{123, u"0012345678"_qs}, {124, u"乙"_qs}, {125, u"0"_qs}, {121, u"990001"_qs}})
        .getItemData2(out, 0, 2, account, nullptr);
    EXPECT_EQ(out, items({u"0012345678"_qs, u"乙"_qs, u"深A股东"_qs, u"990001"_qs, White}));

    out.clear();
    answerRow({}).getItemData2(out, 0, 6, account, nullptr);
    EXPECT_EQ(out, items({White}));
}

TEST_F(TradeAnswerCells, CurrencyNames)
{
    EXPECT_EQ(ParseRecv::GetBzStr(0), u"人民币"_qs);
    EXPECT_EQ(ParseRecv::GetBzStr(1), u"美元"_qs);
    EXPECT_EQ(ParseRecv::GetBzStr(2), u"港币"_qs);
    EXPECT_EQ(ParseRecv::GetBzStr(7), u"人民币"_qs);
}

TEST_F(TradeAnswerCells, KeptOperationsAnswerTheirConstants)
{
    const ParseRecv filled = answerRow({{120, u"600000"_qs}, {130, u"1"_qs}});
    const struct Row {
        const char* name;
        ParseRecv answer;
        QVariant object;
        int argument;
    } rows[] = {
        {"new answer", ParseRecv(), QVariant(), 0},
        {"answer with a row", filled, QVariant(u"600000"_qs), 1},
        {"negative argument", filled, QVariant(-1), -1},
        {"argument past the columns", filled, QVariant(1000), 1000},
    };
    // They are const: reading is all they may do.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ParseRecv& answer = row.answer;
        // Every row expects the same constants and an empty, non-null column text whatever the
        // answer holds, and the calls must return even for arguments out of range.
        EXPECT_EQ(answer.getRecvJx(row.object), 0);
        EXPECT_EQ(answer.setField(), 1);
        answer.getStockId(row.argument);
        const QByteArray column = answer.GetSFieldColStr(row.argument);
        EXPECT_TRUE(column.isEmpty());
        EXPECT_FALSE(column.isNull());   // an empty text, not none
    }
}

} // namespace
