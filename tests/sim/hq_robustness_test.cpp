// Determinism, independence from request order, and robustness against
// random frames.
#include "hq_test_support.h"

#include "tools/sim/HqRandom.h"
#include "tests/support/FuzzRounds.h"

using namespace hqtest;

namespace {

// Builds the shared list of request bodies: host-base probes, code-list pages, sorted pages, quote
// lists with and without a mask, combined requests over several flag sets and periods, and a few
// hand-written bodies. The determinism test asserts exactly thirty entries, so adding or removing
// one also means changing that count.
QList<QByteArray> script()
{
    QList<QByteArray> s{req::hostBase(), req::hostBase(4600), QByteArray::fromHex("0E12040004000400"), req::codeList(0, 0, 500),
                        req::codeList(1, 0, 500), req::sorted(6, 14, 0, 40, 1), req::sorted(11, 6, 0, 20, 2),
                        req::sorted(9, 10, 0, 20, 1), req::quotes("19999991999998199999703990010399002039900303990050399006", 8),
                        req::quotes("1600000", 1, 0x1FFFF), req::security(4605, 1, "600000")};
    for (uint32_t flags : {0x0Bu, 0x0Du, 0x2Du, 0x7Fu})
        s.append(req::combined(1, "600000", flags));
    // Each period from 0 to 6 gets its own combined request, and the last argument cycles through
    // 0, 1, 2 via period % 3; for example, period 4 is sent with 1 and period 6 with 0.
    for (int period = 0; period <= 6; ++period)
        s.append(req::combined(0, "000001", 0x04, period, 0, 100, 0xFFFF, 0, uint32_t(period % 3)));
    s.append(req::security(4606, 0, "399001"));
    s.append(req::security(4211, 1, "600000"));
    s.append(QByteArray::fromHex("08123200") + "PF" + QByteArray(6, '\0'));
    s.append(QByteArray::fromHex("FA1100000000F40101"));
    // No req helper builds this body, so it is written field by field, with the function number
    // first as in every other body.
    sim::HqWriter titles;
    titles.u16(4630).u8(3).i32(0).i16(5).i16(1).fixed("600000", 11).zeros(52);
    s.append(titles.bytes());
    s.append(req::quotes("0000001" "0000002" "1600519", 3));
    s.append(req::sorted(2, 39, 0, 30, 1));
    s.append(req::sorted(6, 35, 10, 30, 2));
    return s;
}

} // namespace

// Two servers seeded with 7 must give byte-identical bodies for every scripted request. A server
// seeded with 8 must match them on the code lists but differ on the quotes, which shows that the
// seed moves prices and not the security lists.
TEST_F(HqServerTest, SameSeedGivesTheSameBytesAndAnotherSeedOtherPrices)
{
    sim::HqSimServer::Options seven;
    seven.seed = 7;
    sim::HqSimServer a(clock, scheduler, seven);
    sim::HqSimServer b(clock, scheduler, seven);
    sim::HqSimServer::Options eight;
    eight.seed = 8;
    sim::HqSimServer c(clock, scheduler, eight);
    const QList<QByteArray> requests = script();
    ASSERT_EQ(requests.size(), 30);
    for (const QByteArray& r : requests) {
        // The function number is read from the body's first two bytes, the same way the fixture's
        // ask() dispatches.
        const uint16_t f = sim::HqReader(r).u16(0);
        EXPECT_EQ(a.answers().body(f, r), b.answers().body(f, r)) << f;
    }
    // Code-list pages come from the security data, not from the seed, so servers seeded with 7 and
    // 8 agree on them.
    EXPECT_EQ(a.answers().body(4210, req::codeList(0, 0, 500)), c.answers().body(4210, req::codeList(0, 0, 500)));
    EXPECT_EQ(a.answers().body(4210, req::codeList(1, 0, 500)), c.answers().body(4210, req::codeList(1, 0, 500)));
    const QByteArray quotes = req::quotes("1600000" "0000001" "1999999", 3);
    EXPECT_NE(a.answers().body(4603, quotes), c.answers().body(4603, quotes));
}

// The fresh server's answer is captured first. The fixture's server then gets 100 requests cycling
// through the thirty-entry script (each about three times) plus another combined request for the
// same security, and its answer must still equal the fresh one.
TEST_F(HqServerTest, AnswersDoNotDependOnEarlierRequests)
{
    const QByteArray request = req::combined(1, "600000", 0x6F, 4, 0, 280, 0xFFFF, 50);
    sim::HqSimServer fresh(clock, scheduler, {});
    const QByteArray first = fresh.answers().body(4617, request);
    const QList<QByteArray> others = script();
    for (int i = 0; i < 100; ++i) {
        const QByteArray& r = others[i % others.size()];
        ask(r);
    }
    ask(req::combined(1, "600000", 0x04, 0, 0, 500));
    EXPECT_EQ(ask(request), first);
}

// Sends random frames over a real socket and checks that every well-formed frame is answered,
// every broken one closes the connection, and the server records each frame once.
TEST_F(HqServerTest, RandomFramesNeverBreakTheServer)
{
    // A fixed seed makes the sequence of frames the same on every run.
    sim::HqRandom random(20240315);
    QList<QByteArray> bodies = script();
    sim::HqWriter bars, ticks, day, version, unknown;
    bars.u16(4607).u16(1).raw("600000").u16(0).u16(1).u16(0).u16(100);
    ticks.u16(4608).u16(1).raw("600000").u16(0xFFFF).u16(30);
    day.u16(4613).u16(1).raw("600000").u32(20240314);
    version.u16(4608).u16(1).u16(3).u16(2);
    unknown.u16(4601);
    bodies += {bars.bytes(), ticks.bytes(), day.bytes(), version.bytes(), unknown.bytes()};
    sim::HqWriter section;
    section.u16(4212).u16(1).raw("600000").u16(0).fixed("f10/600000.txt", 80).u32(0).u32(500).u16(0).u16(0);
    bodies.append(section.bytes());
    QByteArray old = section.bytes();
    old[0] = char(0x04);  // 4612, with the path field as its own length
    old[1] = char(0x12);
    bodies.append(old);
    bodies.append(req::security(4611, 1, "600000") + QByteArray(4, '\0'));
    sim::HqWriter text;
    text.u16(4631).i32(0).i32(0).i32(2000).fixed("info/600000/16000000.txt", 100);
    bodies.append(text.bytes());
    for (const QByteArray& body : bodies)
        ask(body);  // the long histories are built once, before the clock of the drain starts
    auto client = std::make_unique<RawClient>(server->port());
    int wellFormed = 0, malformed = 0, answered = 0;
    // Pulls every complete answer out of the client's pending buffer until the count reaches
    // expected, for up to 300 s; the failure message shows how far it got.
    const auto drain = [&](int expected) {
        ASSERT_TRUE(testkit::waitUntil([&] {
            while (takeAnswer(client->pending()))
                ++answered;
            return answered >= expected;
        }, 300000)) << answered << " of " << expected;
    };
    const int rounds = testkit::fuzzRounds(1500);
    for (int i = 0; i < rounds; ++i) {
        // A random body is cut to a random length from zero up to its full size, so even the
        // function number may be missing.
        QByteArray body = bodies[int(random.range(0, bodies.size() - 1))];
        body.truncate(random.range(0, body.size()));
        // Roughly one frame in ten gets up to 40 copies of one random byte appended.
        if (random.range(0, 9) == 0)
            body += QByteArray(int(random.range(0, 40)), char(random.range(0, 255)));
        sim::HqWriter w;
        // About one frame in fifty is broken: its second length field exceeds the first by 1 to
        // 100, while the header's other fields are random in every frame.
        const bool broken = random.range(0, 49) == 0;
        w.u8(uint8_t(random.next())).u16(uint16_t(random.next())).u16(uint16_t(random.next())).u8(uint8_t(random.next()));
        w.u16(uint16_t(body.size())).u16(uint16_t(body.size() + (broken ? random.range(1, 100) : 0))).raw(body);
        client->send(w.bytes());
        // Before a broken frame closes the connection, all earlier well-formed frames are drained.
        // A new client is then made, and answered is reset to wellFormed because the old client's
        // buffer went away with it.
        if (broken) {
            ++malformed;
            drain(wellFormed);
            ASSERT_TRUE(client->waitClosed(10000));
            client = std::make_unique<RawClient>(server->port());
            answered = wellFormed;
            continue;
        }
        ++wellFormed;
        // Draining every 100 well-formed frames keeps the number of unanswered frames bounded.
        if (wellFormed % 100 == 0)
            drain(wellFormed);
    }
    drain(wellFormed);
    int recordedMalformed = 0;
    for (const auto& r : server->requests())
        recordedMalformed += r.malformed;
    // Each broken frame must be recorded as malformed, and each frame sent, broken or not, must
    // leave exactly one record.
    EXPECT_EQ(recordedMalformed, malformed);
    EXPECT_EQ(server->requests().size(), wellFormed + malformed);
    // With 1500 rounds about 30 frames are broken, and the test only requires more than 7.
    EXPECT_GT(malformed, rounds / 200);  // about one in fifty
}

// Sends 10500 framed requests in one write with request indexes 0 to 10499, then checks that only
// the newest 10000 records remain.
TEST_F(HqServerTest, AFloodOfRequestsLeavesOnlyTheNewestOnRecord)
{
    constexpr int kKept = 10000;
    ASSERT_EQ(server->recordLimit(), kKept);
    RawClient client(server->port());
    constexpr int kFlood = kKept + 500;
    QByteArray flood;
    for (int i = 0; i < kFlood; ++i)
        flood += frameRequest(1, uint16_t(i), req::hostBase(4600));
    client.send(flood);
    int answered = 0;
    ASSERT_TRUE(testkit::waitUntil([&] {
        while (takeAnswer(client.pending()))
            ++answered;
        return answered >= kFlood;
    }, 60000)) << answered;
    const QList<sim::HqRequestRecord> kept = server->requests();
    ASSERT_EQ(kept.size(), kKept);
    // The 500 oldest records are dropped, so the first kept index is 500 and the last is 10499.
    EXPECT_EQ(kept.first().requestIndex, kFlood - kKept);
    EXPECT_EQ(kept.last().requestIndex, kFlood - 1);
    // A lower limit drops the oldest at once.
    server->setRecordLimit(10);
    ASSERT_EQ(server->requests().size(), 10);
    EXPECT_EQ(server->requests().first().requestIndex, kFlood - 10);
}
