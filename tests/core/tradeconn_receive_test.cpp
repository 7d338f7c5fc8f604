/*
 * Feeds the trade connection answers that are split, late, prefixed, misaddressed, oversized,
 * unending, half-sent, over the row or cell bounds, or that report an invalid session, and checks
 * what each receiver gets. Most tests log in to the simulator and add a FaultRule for one request
 * index that changes how it answers. Others point hub.site at a ScriptedPeer and write the bytes
 * by hand. compressedAnswer and plainAnswer build whole HTTP answers the way the server would. A
 * bad length or an endless head drops the link, while content over the bounds fails with S -104
 * and keeps it.
 */
#include "tests/core/hq_support.h"
#include "tests/core/tradeconn_support.h"

#include "Classes/trade/BodyCipher.h"
#include "tools/sim/SimBodyCipher.h"
#include "tools/sim/TradeSimAnswer.h"

namespace tradeconntest {
namespace {

// Matches one request index only; times is left at its default.
sim::FaultRule ruleFor(int requestIndex, const sim::FaultAction& action)
{
    sim::FaultRule rule;
    rule.match.requestIndex = requestIndex;
    rule.action = action;
    return rule;
}

using TradeConnReceiveTest = TradeConnTest;

TEST_F(TradeConnReceiveTest, AnswersInPiecesReachTheirReceiverOnce)
{
    login();
    // Each answer is written in pieces as the fault sets; request 2 is allowed a longer wait.
    server->addFault(ruleFor(2, sim::FaultAction::pieces(1)));
    server->addFault(ruleFor(3, sim::FaultAction::pieces(50)));
    sendFunction(2, i1, 1122);
    ASSERT_TRUE(pump(scheduler, [this] { return r1.answers.size() == 1; }, 20000));
    sendFunction(3, i2, 908);
    ASSERT_TRUE(pump(scheduler, [this] { return r2.answers.size() == 1; }));
    settle(scheduler);
    ASSERT_EQ(r1.answers.size(), 1);
    ASSERT_EQ(r2.answers.size(), 1);
    EXPECT_EQ(r1.answers.first().reqIndex, 2);
    EXPECT_TRUE(r1.answers.first().success);
    EXPECT_EQ(r2.answers.first().reqIndex, 3);
    EXPECT_TRUE(r2.answers.first().success);
    // Once both answers are whole, no half answer is still being received.
    EXPECT_FALSE(conn->brecvingflag);
}

TEST_F(TradeConnReceiveTest, ALateAnswerAndTheAnswerInFlightInOneWrite)
{
    login();
    sim::FaultRule hold;
    hold.action = sim::FaultAction::hold();
    // The first two answers are held: request 9's, then request 2's.
    hold.times = 2;
    server->addFault(hold);
    sendFunction(9, i2, 1114);
    // 26 seconds passes the job time-out, so r2 gets a time-out answer while 9's real answer is
    // still held.
    advanceSeconds(26);
    ASSERT_EQ(r2.answers.size(), 1);  // its time-out
    sendFunction(2, i1, 1122);
    sendFunction(3, i1, 908);
    ASSERT_TRUE(pump(scheduler, [this] { return server->requests().size() == 2; }));
    // Releases both held answers together; request 3 goes out only after request 2 is answered.
    server->releaseHeld();
    ASSERT_TRUE(pump(scheduler, [this] { return server->requests().size() == 3; }));
    ASSERT_TRUE(pump(scheduler, [this] { return r1.answers.size() == 2; }));
    ASSERT_EQ(r2.answers.size(), 2);
    // The late answer to 9 still reaches r2 after its time-out.
    EXPECT_TRUE(r2.answers.last().success);
    EXPECT_EQ(r2.answers.last().reqIndex, 9);
    EXPECT_EQ(r1.answers.first().reqIndex, 2);
    EXPECT_EQ(r1.answers.last().reqIndex, 3);
    EXPECT_EQ(seenIndexes(), (QList<int>{9, 2, 3}));
}

TEST_F(TradeConnReceiveTest, BytesBeforeTheHeaderAreSkipped)
{
    login();
    const sim::TradeSimAnswer::Frame frame = sim::TradeSimAnswer::encode(
        sim::TradeSimAnswer::failure(-1, QStringLiteral("x")), {2, uint16_t(i1), session},
        sim::TradeSimEncoding::Default, server->cipher());
    // Two stray bytes come before the status line; the reader skips them.
    server->addFault(ruleFor(2, sim::FaultAction::rawAnswer("xx" + frame.bytes())));
    sendFunction(2, i1, 1122);
    ASSERT_TRUE(pump(scheduler, [this] { return r1.answers.size() == 1; }));
    EXPECT_EQ(r1.answers.first().number, u"-1");
    EXPECT_EQ(r1.answers.first().text, u"x");
    EXPECT_FALSE(conn->brecvingflag);
}

TEST_F(TradeConnReceiveTest, AnAnswerForAnUnknownReceiverIsDropped)
{
    login();
    server->addFault(ruleFor(2, sim::FaultAction::otherIndexes(2, 77)));
    sendFunction(2, i1, 1122);
    // Waits until the simulator has answered, then gives the client time to read it.
    ASSERT_TRUE(pump(scheduler, [this] { return server->answers().size() == 1; }));
    settle(scheduler, 300);
    EXPECT_TRUE(r1.answers.isEmpty());
    EXPECT_TRUE(r2.answers.isEmpty());
    // A misaddressed answer is not counted as a time-out.
    EXPECT_EQ(conn->ntimeoutnum, 0);
}

TEST_F(TradeConnReceiveTest, AnOversizedContentLengthFailsTheRequestAndClosesTheSocket)
{
    login();
    server->addFault(
        ruleFor(2, sim::FaultAction::rawAnswer("HTTP/1.1 200 OK\r\nContent-Length:16777217\r\n\r\n0123456789")));
    sendFunction(2, i1, 1122);
    ASSERT_TRUE(pump(scheduler, [this] { return r1.answers.size() == 1; }));
    const Answer& a = r1.answers.first();
    EXPECT_EQ(a.sign, u"S");
    EXPECT_EQ(a.number, u"-104");
    EXPECT_EQ(a.text, QStringLiteral("应答包处理失败"));
    EXPECT_FALSE(conn->hasSocket());
    // The link is closed and marked down, and the queue is answered and emptied.
    EXPECT_FALSE(conn->m_bconokflag);
    EXPECT_EQ(conn->queuedCount(), 0);
}

// A peer that answers the login with a status line and then header lines
// without end, one 256-byte line at a time, each read by the client before the
// next is written.
TEST_F(TradeConnReceiveTest, AnEndlessAnswerHeadDropsTheLinkWithinItsFirst8KiB)
{
    hqcore::ScriptedPeer peer;
    hub.site = state::TradeSite{};
    hub.site->ip = QStringLiteral("127.0.0.1");
    hub.site->nport = peer.port();
    ASSERT_EQ(conn->connect(false, true), 1);
    ASSERT_TRUE(pump(scheduler, [this] { return conn->m_bconokflag; }));
    send(1, i1, body("F123=123456789&FuncID=100&F1206=39&F1292=x&"));
    ASSERT_TRUE(pump(scheduler, [&] { return peer.connections() == 1 && !peer.received(0).isEmpty(); }));

    const QByteArray statusLine = "HTTP/1.1 200 OK\r\n";
    // 6 + 248 + 2 = 256 bytes per header line.
    const QByteArray line = "X-Pad:" + QByteArray(248, 'p') + "\r\n";
    peer.write(0, statusLine);
    // The client has taken in the status line and holds it.
    ASSERT_TRUE(pump(scheduler, [&] { return conn->bufferedAnswerBytes() == statusLine.size(); }));
    qsizetype pastStatusLine = 0;
    qsizetype mostHeld = 0;
    // The 1 MiB limit only stops the loop if the link is never dropped.
    while (conn->hasSocket() && pastStatusLine < 1024 * 1024) {
        peer.write(0, line);
        pastStatusLine += line.size();
        ASSERT_TRUE(pump(scheduler, [&] {
            // Waits until the client has taken every byte written so far, or has closed, so each
            // line is read before the next is written.
            return !conn->hasSocket() || conn->bufferedAnswerBytes() == statusLine.size() + pastStatusLine;
        }));
        mostHeld = std::max(mostHeld, conn->bufferedAnswerBytes());
    }
    EXPECT_FALSE(conn->hasSocket());
    // Dropped within 8192 bytes past the status line but after more than 8192 - 256 - 17 = 7919
    // bytes, so the limit is checked as each line arrives.
    EXPECT_LE(pastStatusLine, 8 * 1024);
    EXPECT_GT(pastStatusLine, 8 * 1024 - qsizetype(line.size()) - statusLine.size());
    EXPECT_LE(mostHeld, TradeAnswerAssembler::kMaxHeadLength);
    ASSERT_EQ(r1.answers.size(), 1);
    EXPECT_EQ(r1.answers.first().sign, u"S");
    EXPECT_EQ(r1.answers.first().number, u"-104");
    EXPECT_EQ(conn->queuedCount(), 0);
    EXPECT_EQ(conn->bufferedAnswerBytes(), 0);
    EXPECT_TRUE(peer.waitForDisconnect(0));
}

TEST_F(TradeConnReceiveTest, AJobTimeOutForgetsAHalfAnswer)
{
    login();
    sim::FaultRule half;
    half.match.requestIndex = 2;
    // Content-Length promises 500 bytes, but only 9 come.
    half.action = sim::FaultAction::rawAnswer("HTTP/1.1 200 OK\r\nContent-Length:500\r\n\r\nonly part");
    server->addFault(half);
    sendFunction(2, i1, 1122);
    ASSERT_TRUE(pump(scheduler, [this] { return conn->bufferedAnswerBytes() > 0; }));
    advanceSeconds(26);
    ASSERT_EQ(r1.answers.size(), 1);
    EXPECT_EQ(r1.answers.first().number, u"-100");
    // The time-out also discards the partial answer, so the next answer is not appended to it.
    EXPECT_EQ(conn->bufferedAnswerBytes(), 0);
    // The next answer is read from its own start.
    sendFunction(3, i1, 908);
    ASSERT_TRUE(pump(scheduler, [this] { return r1.answers.size() == 2; }));
    EXPECT_TRUE(r1.answers.last().success);
    EXPECT_EQ(r1.answers.last().reqIndex, 3);
}

// An answer frame around text as the server would send it: zlib-compressed,
// then enciphered, with its Raw-Length.
QByteArray compressedAnswer(const QByteArray& text, uint16_t reqIndex, uint16_t objIndex, uint64_t session)
{
    // zlib-wrapped; the result is padded with BodyPadded and then enciphered with the account
    // passphrase, as the server does.
    const QByteArray compressed = sim::TradeSimAnswer::zlibCompress(text);
    const QByteArray packet = sim::TradeSimAnswer::encodeHead({reqIndex, objIndex, session}, true, true)
                              + sim::SimBodyCipher(tradeaccount::kPassPhrase).encrypt(BodyPadded(compressed));
    // Raw-Length is the uncompressed size, so the header alone still passes the length bound.
    return "HTTP/1.1 200 OK\r\nContent-Length:" + QByteArray::number(packet.size()) + "\r\nRaw-Length:"
           + QByteArray::number(text.size()) + "\r\n\r\n" + packet;
}

// 16 KB on the wire that would inflate to 16 MiB of bars, or of bars and line
// breaks: the answer fails without a cell built, and the link goes on.
TEST_F(TradeConnReceiveTest, ADecompressionBombFailsAndBuildsNothing)
{
    constexpr qsizetype kText = 16 * 1024 * 1024;
    login();
    for (const QByteArray& text :
         {"0\r\n" + QByteArray(kText - 3, '|'), "0\r\n" + QByteArray("|\r\n").repeated(kText / 3 - 1)}) {
        const QByteArray bomb = compressedAnswer(text, 2, uint16_t(i1), session);
        // Under 64 KiB on the wire, for up to 16 MiB inflated.
        ASSERT_LT(bomb.size(), 64 * 1024);
        server->addFault(ruleFor(2, sim::FaultAction::rawAnswer(bomb)));
        sendFunction(2, i1, 1122);
        ASSERT_TRUE(pump(scheduler, [this] { return r1.answers.size() == 1; }, 20000));
        const Answer& a = r1.answers.first();
        EXPECT_FALSE(a.success);
        EXPECT_EQ(a.sign, u"S");
        EXPECT_EQ(a.number, u"-104");
        EXPECT_EQ(a.rows, 0);
        EXPECT_EQ(a.cells, 0);

        // The same link carries the next request, and it succeeds.
        sendFunction(3, i1, 908);
        ASSERT_TRUE(pump(scheduler, [this] { return r1.answers.size() == 2; }));
        EXPECT_TRUE(r1.answers.last().success);
        EXPECT_TRUE(conn->hasSocket());
        // Cleared so the next text's answer is again the first one.
        r1.answers.clear();
    }
}

// A frame around a plain text answer.
QByteArray plainAnswer(const QByteArray& text, uint16_t reqIndex, uint16_t objIndex)
{
    // Session 0 and neither flag set, so the text follows the head unchanged.
    const QByteArray packet = sim::TradeSimAnswer::encodeHead({reqIndex, objIndex, 0}, false, false) + text;
    return "HTTP/1.1 200 OK\r\nContent-Length:" + QByteArray::number(packet.size()) + "\r\n\r\n" + packet;
}

// Answers naming another request or receiver and second answers to a request
// are dropped undecoded; a bomb among them costs nothing. Each step ends with an answer that is awaited, so the
// count of decodes says what came before it.
TEST_F(TradeConnReceiveTest, AnAnswerNoRequestWaitsForIsDroppedBeforeItIsDecoded)
{
    hqcore::ScriptedPeer peer;
    hub.site = state::TradeSite{};
    hub.site->ip = QStringLiteral("127.0.0.1");
    hub.site->nport = peer.port();
    ASSERT_EQ(conn->connect(false, true), 1);
    ASSERT_TRUE(pump(scheduler, [this] { return conn->m_bconokflag; }));
    // Marks the connection logged in without a login exchange, since the peer sends only what is
    // written to it.
    conn->tradeLoginFlag = true;
    // Addressed to request 5, which is never sent; decoded, it would inflate to 1 MiB of bars.
    const QByteArray bomb = compressedAnswer("0\r\n" + QByteArray(1024 * 1024, '|'), 5, uint16_t(i1), 0);
    const QByteArray ok = "0|0|ok|";
    // decodedPackets keeps counting across tests, so only the difference from this value is
    // checked.
    const quint64 before = ParseRecv::decodedPackets();

    sendFunction(2, i1, 1122);
    ASSERT_TRUE(pump(scheduler, [&] { return peer.connections() == 1 && !peer.received(0).isEmpty(); }));
    // Behind request 2's answer, a second one: nothing is in flight by then.
    peer.write(0,
               plainAnswer(ok, 5, uint16_t(i1)) + plainAnswer(ok, 2, uint16_t(i2)) + bomb
                   + plainAnswer(ok, 2, uint16_t(i1)) + plainAnswer(ok, 2, uint16_t(i1)));
    ASSERT_TRUE(pump(scheduler, [this] { return r1.answers.size() == 1; }));
    EXPECT_EQ(ParseRecv::decodedPackets(), before + 1);
    EXPECT_EQ(r1.answers.first().reqIndex, 2);
    EXPECT_TRUE(r2.answers.isEmpty());

    sendFunction(3, i1, 908);
    // The second POST shows request 3 has gone out.
    ASSERT_TRUE(pump(scheduler, [&] { return peer.received(0).count("POST") == 2; }));
    // A stale answer to 2 ahead of the one to 3 is dropped without a decode.
    peer.write(0, plainAnswer(ok, 2, uint16_t(i1)) + plainAnswer(ok, 3, uint16_t(i1)));
    ASSERT_TRUE(pump(scheduler, [this] { return r1.answers.size() == 2; }));
    EXPECT_EQ(ParseRecv::decodedPackets(), before + 2);
    EXPECT_EQ(r1.answers.last().reqIndex, 3);
    settle(scheduler);
    EXPECT_EQ(r1.answers.size(), 2);
    EXPECT_TRUE(conn->hasSocket());
}

// Just inside the cell and row bounds an answer is read whole; one cell or
// row more and it fails without a cell built, and the link goes on.
TEST_F(TradeConnReceiveTest, AnswersPastTheCellOrRowBoundFailAndBuildNothing)
{
    // With the leading "0\r\n" line, the row texts have kMaxRows lines at the bound and kMaxRows +
    // 1 one past; the cell texts have kMaxCells bars, then one more.
    const struct Row {
        const char* name;
        QByteArray text;
        bool read;
    } rows[] = {
        {"cells at the bound", "0\r\n" + QByteArray(ParseRecv::kMaxCells, '|'), true},
        {"one cell past", "0\r\n" + QByteArray(ParseRecv::kMaxCells + 1, '|'), false},
        {"rows at the bound", "0\r\n" + QByteArray("a|\r\n").repeated(ParseRecv::kMaxRows - 1), true},
        {"one row past", "0\r\n" + QByteArray("a|\r\n").repeated(ParseRecv::kMaxRows), false},
    };
    login();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        r1.answers.clear();
        // A new fault for request 2 on each row, with the answer compressed and enciphered like
        // the server's.
        server->addFault(ruleFor(2, sim::FaultAction::rawAnswer(compressedAnswer(row.text, 2, uint16_t(i1), session))));
        sendFunction(2, i1, 1122);
        ASSERT_TRUE(pump(
            scheduler, [this] { return r1.answers.size() == 1; }, 20000));
        const Answer& a = r1.answers.first();
        EXPECT_EQ(a.success, row.read);
        if (row.read) {
            EXPECT_GT(a.cells, 0);
        } else {
            EXPECT_EQ(a.sign, u"S");
            EXPECT_EQ(a.number, u"-104");
            EXPECT_EQ(a.rows, 0);
            EXPECT_EQ(a.cells, 0);
        }
        // Failing for size leaves the link up.
        EXPECT_TRUE(conn->hasSocket());
    }
}

struct InvalidRow {
    int number;
    const char* text;
    bool invalid;
};

class TradeConnSessionInvalidTest : public TradeConnTest, public ::testing::WithParamInterface<InvalidRow> {};

TEST_P(TradeConnSessionInvalidTest, OnlyA423StartingWithSessionInvalidCounts)
{
    const InvalidRow row = GetParam();
    // Whether a reconnect starts depends on the number and the text together.
    const QString text = QString::fromUtf8(row.text);
    login();
    server->addFault(ruleFor(9, sim::FaultAction::errorAnswer(sim::TradeSimAnswer::failure(row.number, text))));
    sendFunction(9, i1, 1114);
    ASSERT_TRUE(pump(scheduler, [this] { return r1.answers.size() == 1; }));
    const Answer& a = r1.answers.first();
    EXPECT_EQ(a.sign, u"F");
    if (row.invalid) {
        // The answer's text is cut to SESSION无效 with no tip, and the queue is dropped.
        EXPECT_EQ(a.number, u"423");
        EXPECT_EQ(a.text, QStringLiteral("SESSION无效"));
        EXPECT_FALSE(a.tip);
        EXPECT_EQ(conn->queuedCount(), 0);
        // The reconnect goes through the scheduler, so it is counted only after pending work runs.
        scheduler.runPending();
        EXPECT_EQ(recon.asyncCalls, 1);
        // Clears the relogin flags by hand so sendnextreq can run; with the queue dropped, nothing
        // more is sent.
        conn->breloginflag = false;
        conn->bneedreloginflag = false;
        conn->sendnextreq();
        settle(scheduler);
        EXPECT_EQ(server->requests().size(), 1);
    } else {
        EXPECT_EQ(a.number, QString::number(row.number));
        EXPECT_EQ(a.text, text);
        scheduler.runPending();
        EXPECT_EQ(recon.asyncCalls, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TradeConnSessionInvalidTest,
                         ::testing::Values(InvalidRow{423, "SESSION无效", true},
                                           InvalidRow{423, "SESSION无效,请重新登录", true},
                                           InvalidRow{423, "会话失效", false}, InvalidRow{423, "Timeout", false},
                                           InvalidRow{423, "1xyz", false}, InvalidRow{424, "SESSION无效", false}));

TEST_F(TradeConnReceiveTest, SessionInvalidToAFirstLoginIsShownAndStartsNoReconnect)
{
    startSim();
    server->addFault(ruleFor(1, sim::FaultAction::errorAnswer(
                                    sim::TradeSimAnswer::failure(423, QStringLiteral("SESSION无效")))));
    connectDirect();
    send(1, i1, body("F123=123456789&FuncID=100&F1206=39&F1292=x&"));
    ASSERT_TRUE(pump(scheduler, [this] { return r1.answers.size() == 1; }));
    EXPECT_EQ(r1.answers.first().number, u"423");
    // A 423 to the first login is shown with a tip and starts no reconnect.
    EXPECT_TRUE(r1.answers.first().tip);
    scheduler.runPending();
    EXPECT_EQ(recon.asyncCalls, 0);
}

} // namespace
} // namespace tradeconntest
