/*
 * Checks the exact request bodies the hub builds for paged trade queries, the masking in the
 * request log, and which query kinds are refused. Each test logs in first. The query helper sends
 * one query through sendTradeQueryData and pumps until receiver r1 holds a new answer. It then
 * returns the request tradesim read; the fixture sets the dates and yhdm that some bodies carry.
 */
#include "tests/core/tradeconn_support.h"

namespace {

using tradeconntest::pump;
using tradeconntest::settle;

// The opening of every paged query, and the paging block of a first page.
const QByteArray Q = "FUNCTYPE=0&MAC=020000AABBCC&BranchID=12&F120=123456789&F134=135790&F125=0&F121=123456789&";
// A first-page call query(kind, page, 1, 600, 1800000) shows up here as F1287=1, F1288=600 and
// F1289=1800000; kinds 11 and 15 carry this block twice.
const QByteArray G = "F1286=&F1287=1&F1288=600&F1289=1800000&";

class PagedQueries : public tradeconntest::TradeHubTest {
protected:
    PagedQueries()
    {
        hub->saveDate() = {20240101, 20240131};
        hub->inputSave().yhdm = QStringLiteral("0102");
    }

    // Sends one query and waits for its answer; the request tradesim read.
    sim::TradeSimRequest query(int16_t kind, int16_t pageIndex, int32_t start, int32_t lines, int32_t total)
    {
        // Taken before sending, so the pump waits for a new answer rather than an old one, and the
        // request count can be checked to grow by exactly one.
        const qsizetype answers = r1.answers.size();
        const qsizetype seen = server->requests().size();
        EXPECT_TRUE(hub->sendTradeQueryData(kind, pageIndex, i1, hub->inputSave().sessionID, start, lines, total,
                                            QString()));
        EXPECT_TRUE(pump(scheduler, [&] { return r1.answers.size() > answers; }));
        EXPECT_EQ(server->requests().size(), seen + 1);
        return server->requests().isEmpty() ? sim::TradeSimRequest{} : server->requests().last();
    }
};

TEST_F(PagedQueries, ExactBodies)
{
    login();
    const struct Row {
        int16_t kind;
        int16_t pageIndex;
        QByteArray body;
    } rows[] = {
        {2, 1006, Q + "FuncID=1122&F110=0&"},
        {6, 1010, Q + "FuncID=502&F110=7&" + G},
        {11, 1015, Q + G + "FuncID=510&F1207=0&F110=0&" + G},
        {15, 1019, Q + G + "FuncID=512&F1207=0&F110=0&F126=20240101&F127=20240131&F1101=0102&F1101=0102&" + G},
        {57, 1061, Q + "FuncID=522&F1207=0&F110=0&F126=20240101&F127=20240131&" + G},
        {86, 1090, Q + "FUNCID=2144&F234=0&F110=7&" + G},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        const sim::TradeSimRequest request = query(row.kind, row.pageIndex, 1, 600, 1800000);
        EXPECT_EQ(request.body, row.body);
        // The page index travels as the request index and comes back as the answer's reqIndex.
        EXPECT_EQ(request.requestIndex, uint16_t(row.pageIndex));
        EXPECT_EQ(request.receiverIndex, uint16_t(i1));
        ASSERT_FALSE(r1.answers.isEmpty());
        EXPECT_EQ(r1.answers.last().reqIndex, row.pageIndex);
    }
    // Kinds 19 and 70 share one FUNCID=542 body, use the kind itself as page index, and ask for
    // lines and total of 10000.
    for (const int16_t kind : {int16_t(19), int16_t(70)}) {
        const sim::TradeSimRequest request = query(kind, kind, 1, 10000, 10000);
        EXPECT_EQ(request.body, Q + "FUNCID=542&F110=7&F1286=&F1287=1&F1288=10000&F1289=10000&");
        EXPECT_EQ(request.requestIndex, uint16_t(kind));
    }
}

TEST_F(PagedQueries, LogMasksOnlyThePassword)
{
    login();
    query(6, 1010, 1, 600, 1800000);
    EXPECT_EQ(readLog(), QByteArray(Q).replace("F134=135790", "F134=******") + "FuncID=502&F110=7&" + G);
}

TEST_F(PagedQueries, KindsOutsideTheTableSendNothing)
{
    login();
    query(6, 1010, 1, 600, 1800000);
    // Taken after one valid query, so the refused kinds can be shown to add neither a request nor
    // a log write.
    const QByteArray log = readLog();
    const qsizetype seen = server->requests().size();
    for (const int16_t kind : {int16_t(1), int16_t(3), int16_t(101), int16_t(-1)}) {
        EXPECT_FALSE(hub->sendTradeQueryData(kind, 1004, i1, hub->inputSave().sessionID, 1, 600, 1800000, QString()))
            << kind;
    }
    settle(scheduler);
    EXPECT_EQ(server->requests().size(), seen);
    EXPECT_EQ(readLog(), log);
}

TEST_F(PagedQueries, FirstRowByBroker)
{
    // An m_nQsbs of 50 gives a start index of 0, and 16 gives 1.
    hub->clientinfos()->m_nQsbs = 50;
    EXPECT_EQ(hub->GetStartIndex(), 0);
    hub->clientinfos()->m_nQsbs = 16;
    EXPECT_EQ(hub->GetStartIndex(), 1);
}

} // namespace
