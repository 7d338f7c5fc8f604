/*
 * Checks that the simulator is deterministic for a given seed. A scripted session run twice with
 * seed 7 must give identical answer bytes, and seed 8 must give different ones. scriptedStream
 * starts its own server on a system-chosen port, sends 30 requests through a RawClient, carries
 * the session id from each answer into the next request, and appends the bytes of every answer.
 * The second half compares seeded account holdings directly, without any network traffic.
 */
#include "tests/sim/trade_sim_fixture.h"

namespace tradetest {
namespace {

// A scripted session of 30 requests over the seeded (not the fixture) account.
QByteArray scriptedStream(uint64_t seed)
{
    sim::TradeSimOptions options;
    options.seed = seed;
    sim::TradeSimServer server(options);
    // Port 0 lets the system choose the port, which is then read back through port(0).
    EXPECT_TRUE(server.listen({0}));
    RawClient client(server.port(0));
    const QByteArray p = "FUNCTYPE=0&BranchID=12&MAC=020000AABBCC&F120=123456789&F134=135790&F125=1&F121=123456789&";
    const QByteArray paged = "FUNCTYPE=0&MAC=020000AABBCC&BranchID=12&F120=123456789&F134=135790&F125=1&F121=123456789&";
    const QByteArray page = "F1286=&F1287=1&F1288=600&F1289=1800000&";
    QByteArray stream;
    uint64_t session = 0;
    QByteArray token;
    // Each request goes to receiver index 3 with the latest session. An answer with a zero
    // sessionId keeps the one already held.
    const auto send = [&](const QByteArray& body, uint16_t requestIndex) {
        const RawAnswer a = client.call(body, requestIndex, 3, session);
        if (a.sessionId)
            session = a.sessionId;
        stream += a.bytes();
        return a;
    };
    // The token from the login answer (F1248) is kept for the relogin that ends the script.
    token = send(p + "F123=123456789&FuncID=100&F1206=39&F1292=x&", 1).answer.at(0, 1248).toUtf8();
    const QList<QByteArray> queries = {
        "FuncID=1122&F110=0&", "FuncID=908&F110=0&", "FuncID=1114&F110=0&", "FuncID=504&F110=7&",
        "FuncID=102&F140=600000&F110=0&", "FuncID=1124&F140=600000&F130=0&F123=A123456789&F110=0&F213='G'&F113=0",
        "FuncID=110&F140=600000&F130=0&F123=A123456789&F949=10.00&F301=0.000&F166=0&F110=0&F213='G'&"};
    for (const QByteArray& q : queries)
        send(p + q, 7);
    QList<QString> contracts;
    for (int i = 0; i < 4; ++i) {
        // Four orders alternate between 9.80 (even i) and 9.90 (odd i). Each contract number from
        // F146 is collected for the fill and for the FuncID 200 request below.
        const AnswerText a = send(p + "FuncID=202&F123=A123456789&F130=0&F140=600000&F145=" + (i % 2 ? "9.90" : "9.80")
                                      + "&F133=0&F144=100&F166=0&F110=0&",
                                  9)
                                 .answer;
        contracts << a.at(0, 146);
    }
    server.fillOrder(contracts[0]);
    send("FUNCTYPE=0&BranchID=12&MAC=020000AABBCC&F120=123456789&F134=135790&F121=123456789&FuncID=200&F123=A123456789"
         "&F130=0&F125=1&F100=1&F140=600000&F146="
             + contracts[1].toUtf8() + "&F110=0&",
         8);
    for (const QByteArray f : {"506", "508", "510"})
        send(paged + "FuncID=" + f + "&F1207=0&F110=0&" + page, 1000);
    // The fixed date range keeps these answers independent of the day the test runs.
    for (const QByteArray f : {"524", "522", "514", "526", "1340", "1138"})
        send(paged + page + "FuncID=" + f + "&F1207=0&F110=0&F126=20251101&F127=20260104&" + page, 1060);
    for (const QByteArray f : {"542", "540", "544", "532", "2160"})
        send(paged + "FUNCID=" + f + "&F110=7&" + page, 19);
    send(p + "FuncID=900&F110=7&F123=A123456789&F135=&F1101=0102&F1104=&F1103=6222000011112222&F1108=0&F1107=100.00&F132=0&F113=0&", 14);
    // After the session rotates, a heartbeat and then a relogin with the saved token are sent.
    server.rotateSession();
    send(p + "FuncID=0&F110=0&", 0);
    send("FUNCTYPE=0&BranchID=1&F120=123456789&MAC=020000AABBCC&F134=135790&F125=1&F121=123456789&F123=123456789"
         "&FuncID=100&F1206=39&F1292=x&F1248=" + token + "&F1214=1&",
         1);
    // The count is 1 login, 7 queries, 4 orders, 1 FuncID 200, 3 + 6 + 5 paged queries, 1
    // transfer, 1 heartbeat and 1 relogin, which makes 30.
    EXPECT_EQ(server.requests().size(), 30);
    EXPECT_TRUE(server.protocolErrors().isEmpty());
    return stream;
}

TEST(TradeDeterminism, SameSeedSameBytesOtherSeedOtherData)
{
    testkit::ManualClock clock;
    testkit::ManualScheduler scheduler(&clock);
    // Equal seeds must give byte-identical streams of more than 10000 bytes, and seed 8 must give
    // a different stream.
    const QByteArray first = scriptedStream(7);
    const QByteArray second = scriptedStream(7);
    EXPECT_GT(first.size(), 10000);
    EXPECT_TRUE(first == second) << "answer streams of equal seeds differ";
    EXPECT_FALSE(first == scriptedStream(8));

    // Another seed gives other holdings and prices.
    sim::TradeSimOptions a;
    a.seed = 7;
    sim::TradeSimOptions b;
    b.seed = 8;
    sim::TradeSimServer serverA(a);
    sim::TradeSimServer serverB(b);
    QStringList holdingsA;
    QStringList holdingsB;
    // Each holding is written as code followed by quantity, so the lists differ if either the
    // codes or the amounts differ.
    for (const sim::TradeSimPosition& p : serverA.account().positions)
        holdingsA << p.code + QString::number(p.quantity);
    for (const sim::TradeSimPosition& p : serverB.account().positions)
        holdingsB << p.code + QString::number(p.quantity);
    EXPECT_NE(holdingsA, holdingsB);
    EXPECT_GE(serverA.account().history.size(), 1300);
}

} // namespace
} // namespace tradetest
