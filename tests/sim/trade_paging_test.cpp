/*
 * Checks the simulator's paged list queries. kindBody writes each kind's request body in its
 * builder's layout, and kKinds lists 40 kinds with their function and the fields the client reads.
 * SetUp seeds 1300 history fills and sets range to the 60 days ending yesterday, which every
 * date-taking layout includes. HistoryFillsComeInPages splits kind 58 into 600-row pages and
 * rejoins them. EveryKindAnswersWithPagingFields sends the first page of every kind and checks the
 * paging fields on each row.
 */
#include "tests/sim/trade_sim_fixture.h"

#include <QDate>

namespace tradetest {
namespace {

QByteArray opening()
{
    return "FUNCTYPE=0&MAC=" + kMac + "&BranchID=12&F120=123456789&F134=135790&F125=1&F121=123456789&";
}

// start goes in F1287 and lines in F1288. The answers carry the total in F1289 and the next start
// row in F1286, as the tests below check.
QByteArray paging(int start, int lines, int total = 1800000, const QByteArray& position = "")
{
    return "F1286=" + position + "&F1287=" + QByteArray::number(start) + "&F1288=" + QByteArray::number(lines)
           + "&F1289=" + QByteArray::number(total) + "&";
}

QByteArray dates(int from, int to)
{
    return "F126=" + QByteArray::number(from) + "&F127=" + QByteArray::number(to) + "&";
}

int yyyymmdd(const QDate& d)
{
    // Packs a date as the integer yyyymmdd, the form that dates() puts into F126 and F127.
    return d.year() * 10000 + d.month() * 100 + d.day();
}

enum class Layout { FunctionOnly, Method, Flags, NoMethod, PagingTwice, Transfers, MethodDates, FlagsDates, PagingDates, F234 };

struct Kind {
    int kind;
    int function;
    Layout layout;
    QList<int> reads;  // fields the client reads of this kind's rows
};

// Every paged query kind, with the body its builder writes.
QByteArray kindBody(const Kind& k, const QByteArray& page, const QByteArray& range)
{
    const QByteArray f = QByteArray::number(k.function);
    const QByteArray method = "F110=7&";
    switch (k.layout) {
    case Layout::FunctionOnly: return opening() + "FuncID=" + f + "&F110=0&";
    // Kind 6 spells the key FuncID; every other Method kind spells it FUNCID.
    case Layout::Method: return opening() + (k.kind == 6 ? "FuncID=" : "FUNCID=") + f + "&" + method + page;
    case Layout::Flags: return opening() + "FuncID=" + f + "&F1207=0&F110=0&" + page;
    case Layout::NoMethod: return opening() + "FuncID=" + f + "&F110=0&" + page;
    // The paging fields are sent twice, before and after the function.
    case Layout::PagingTwice: return opening() + page + "FuncID=" + f + "&F1207=0&F110=0&" + page;
    case Layout::Transfers:
        // Besides the doubled paging, this layout sends an empty F1101 twice after the date range.
        return opening() + page + "FuncID=" + f + "&F1207=0&F110=0&" + range + "F1101=&F1101=&" + page;
    case Layout::MethodDates: return opening() + "FUNCID=" + f + "&" + method + range + page;
    case Layout::FlagsDates: return opening() + "FuncID=" + f + "&F1207=0&F110=0&" + range + page;
    case Layout::PagingDates: return opening() + page + "FuncID=" + f + "&F1207=0&F110=0&" + range + page;
    case Layout::F234: return opening() + "FUNCID=" + f + "&F234=0&" + method + page;
    }
    // Reached only for a Layout value that has no case above.
    return QByteArray();
}

const QList<Kind> kKinds = {
    {2, 1122, Layout::FunctionOnly, {123, 124, 125, 121}},
    {6, 502, Layout::Method, {204}},
    {7, 506, Layout::Flags, {100, 130}},
    {10, 504, Layout::NoMethod, {132, 300, 301, 205, 310, 204}},
    {11, 510, Layout::PagingTwice, {130}},
    {12, 508, Layout::Flags, {100, 130}},
    {15, 512, Layout::Transfers, {132}},
    {17, 546, Layout::Method, {204}},
    {18, 534, Layout::MethodDates, {400}},
    {19, 542, Layout::Method, {411, 426, 401}},
    {70, 542, Layout::Method, {426, 401}},
    {20, 540, Layout::Method, {426, 401, 417, 122, 454}},
    {21, 544, Layout::Method, {411, 426, 402, 403, 147, 406, 419, 420, 425, 421, 422}},
    {23, 536, Layout::Method, {400}},
    {27, 532, Layout::Method, {400, 142, 130}},
    {33, 1104, Layout::MethodDates, {130}},
    {34, 1110, Layout::MethodDates, {400}},
    {35, 1132, Layout::MethodDates, {}},
    {36, 1118, Layout::MethodDates, {5528}},
    {37, 1156, Layout::MethodDates, {}},
    {38, 1116, Layout::MethodDates, {}},
    {57, 522, Layout::FlagsDates, {130}},
    {58, 524, Layout::PagingDates, {130}},
    {59, 1138, Layout::PagingDates, {130}},
    {60, 514, Layout::PagingDates, {1231, 265, 1165}},
    {61, 526, Layout::PagingDates, {}},
    {71, 2210, Layout::Method, {393, 394, 390, 122, 454}},
    {72, 2208, Layout::Method, {393, 391, 392, 147, 396, 419, 420, 395, 421, 422, 397}},
    {73, 2200, Layout::Method, {204}},
    {74, 2202, Layout::MethodDates, {400}},
    {75, 2204, Layout::MethodDates, {400}},
    {76, 2206, Layout::Method, {400}},
    {84, 2160, Layout::Method, {146, 402, 426, 417, 1228, 405, 303, 449, 234, 169, 142, 1227, 126, 127}},
    {85, 2212, Layout::Method, {146, 402, 426, 417, 1228, 405, 303, 449, 234, 169, 142, 1227, 126, 127}},
    {86, 2144, Layout::F234, {}},
    {87, 532, Layout::Method, {400}},
    {90, 538, Layout::MethodDates, {400}},
    {91, 2164, Layout::Method, {400}},
    {92, 2162, Layout::MethodDates, {400}},
    {100, 1340, Layout::PagingDates, {}},
};

// Rows without their last two cells, the paging fields F1289 and F1286.
QList<QStringList> withoutPaging(QList<QStringList> rows)
{
    // Cuts the last two cells from each row. rows is taken by value, so the caller's list stays
    // unchanged.
    for (QStringList& row : rows)
        row = row.mid(0, row.size() - 2);
    return rows;
}

const Kind& kindOf(int kind)
{
    for (const Kind& k : kKinds)
        if (k.kind == kind)
            return k;
    // An unknown kind falls back to the first entry, kind 2.
    return kKinds.first();
}

class TradePaging : public TradeSimTest {
protected:
    void SetUp() override
    {
        sim::TradeSimOptions o = fixtureOptions();
        // 1300 fills are more than two 600-row pages, so a third, partial page exists.
        o.account.historyFills = 1300;
        start(o);
        login();
        const QDate today = clock.localNow().date();
        // The range runs from 60 days before today to yesterday.
        range = dates(yyyymmdd(today.addDays(-60)), yyyymmdd(today.addDays(-1)));
    }
    AnswerText fills(const QByteArray& page, const QByteArray& dateRange)
    {
        // The request index is kind + 1004, the same rule the second test checks: 58 gives 1062.
        return call(kindBody(kindOf(58), page, dateRange), 58 + 1004).answer;
    }
    QByteArray range;
};

TEST_F(TradePaging, HistoryFillsComeInPages)
{
    // An empty page sends no paging fields and gets all 1300 rows at once.
    const AnswerText whole = call(kindBody(kindOf(58), QByteArray(), range), 1062).answer;
    ASSERT_EQ(whole.rows.size(), 1300);

    QList<QStringList> joined;
    // Starting at rows 1, 601 and 1201 gives pages of 600, 600 and 1300 − 1200 = 100 rows. Each
    // row's F1286 holds the next start, and it is empty on the last page.
    const QList<QPair<int, QString>> pages = {{1, "601"}, {601, "1201"}, {1201, ""}};
    const QList<int> sizes = {600, 600, 100};
    for (int i = 0; i < pages.size(); ++i) {
        const AnswerText page = fills(paging(pages[i].first, 600), range);
        ASSERT_TRUE(page.success);
        ASSERT_EQ(page.rows.size(), sizes[i]);
        for (int row = 0; row < page.rows.size(); ++row) {
            ASSERT_EQ(page.at(row, 1289), "1300");
            ASSERT_EQ(page.at(row, 1286), pages[i].second);
        }
        joined += withoutPaging(page.rows);
    }
    EXPECT_TRUE(joined == withoutPaging(whole.rows)) << "pages joined differ from the whole list";

    // Row numbers from 0 for the broker that counts from 0.
    server->functions().options().firstRow = 0;
    const AnswerText zero = fills(paging(0, 600), range);
    ASSERT_EQ(zero.rows.size(), 600);
    EXPECT_TRUE(withoutPaging(zero.rows) == withoutPaging(whole.rows.mid(0, 600)));
    EXPECT_EQ(zero.at(0, 1286), "600");
    server->functions().options().firstRow = 1;

    // Start 1301 is past all 1300 rows. The answer succeeds with no rows but still lists its field
    // ids.
    const AnswerText past = fills(paging(1301, 600), range);
    EXPECT_TRUE(past.success);
    EXPECT_TRUE(past.rows.isEmpty());
    EXPECT_TRUE(past.ids.contains(140) && past.ids.contains(1289));

    // Dates are inclusive; a reversed range is empty.
    const QString day = whole.at(0, 142);
    int onThatDay = 0;
    for (int row = 0; row < whole.rows.size(); ++row)
        onThatDay += whole.at(row, 142) == day ? 1 : 0;
    // One day as both ends counts every fill on that day, because both ends are included; the day
    // after to that day is a reversed range and returns nothing.
    EXPECT_EQ(fills(QByteArray(), dates(day.toInt(), day.toInt())).rows.size(), onThatDay);
    EXPECT_TRUE(fills(QByteArray(), dates(day.toInt() + 1, day.toInt())).rows.isEmpty());
}

TEST_F(TradePaging, EveryKindAnswersWithPagingFields)
{
    // 40 entries, where kinds 19 and 70 share function 542 and kinds 27 and 87 share 532.
    ASSERT_EQ(kKinds.size(), 40);
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.kind);
        // The index is kind + 1004 (kind 2 gives 1006) and must come back on the answer.
        const RawAnswer a = call(kindBody(k, paging(1, 600), range), uint16_t(k.kind + 1004));
        ASSERT_TRUE(a.answer.success) << a.answer.text.toStdString();
        EXPECT_EQ(a.requestIndex, k.kind + 1004);
        EXPECT_EQ(server->requests().last().function, k.function);
        for (int id : k.reads)
            EXPECT_TRUE(a.answer.ids.contains(id)) << "F" << id;
        for (int row = 0; row < a.answer.rows.size(); ++row) {
            ASSERT_EQ(a.answer.rows[row].size(), a.answer.ids.size());
            const int total = a.answer.at(row, 1289).toInt();
            EXPECT_GE(total, a.answer.rows.size());
            // When the total is over 600, page one's next start is 601; otherwise there is no next
            // page and F1286 is empty. Kind 58 has a total of 1300, so it gets 601.
            EXPECT_EQ(a.answer.at(row, 1286), total > 600 ? "601" : "");
        }
    }
}

} // namespace
} // namespace tradetest
