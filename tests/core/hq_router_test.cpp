/*
 * Tests how AsyncRecver routes answers to registered objects by index. SetWinobjs gives each
 * router its own indexes, counting from 1, and never gives one out twice. OnReceive looks the
 * index up and passes a market answer (funcId, reqIndex, result) to an HqAnswerReceiver, or a
 * trade answer (reqIndex, ParseRecv) to a TradeAnswerReceiver. It returns true whether or not
 * anything received the answer. Answers that arrive while an alert is open wait until the alert
 * closes and are then delivered in arrival order, or skipped if their receiver was deleted
 * meanwhile.
 */
#include "Classes/net/AsyncRecver.h"
#include "Classes/net/TradeAnswerReceiver.h"
#include "Classes/trade/ParseRecv.h"
#include "tests/core/hq_support.h"

#include <QStringList>

using hqcore::HqFixture;
using hqcore::Receiver;

namespace {

// Builds a market result carrying only the given resultStat, with every other field left at its
// default.
state::HqResultData answerOf(int stat)
{
    state::HqResultData r;
    r.resultStat = stat;
    return r;
}

// Has only the trade hook and records each request index it is given, so a test can show that
// market answers never reach it.
class TradeOnly : public QObject, public TradeAnswerReceiver {
public:
    bool OnReceiveData(int32_t reqIndex, ParseRecv&) override
    {
        requests.append(reqIndex);
        return true;
    }
    QList<int32_t> requests;
};

// Each test gets a fresh router with its own index count. The scripted alert service answers the
// alerts that platform::runAlert opens in the queueing tests.
class RouterTest : public ::testing::Test {
protected:
    testkit::ManualClock clock;
    testkit::ManualScheduler scheduler{&clock};
    testkit::ScriptedAlertService alerts;
    AsyncRecver router;
};

TEST_F(RouterTest, IndexesCountFromOnePerRouterAndRepeatRegistrationsReachTheSameObject)
{
    Receiver a, b;
    EXPECT_EQ(router.SetWinobjs(&a), 1);
    EXPECT_EQ(router.SetWinobjs(&b), 2);
    AsyncRecver other;
    EXPECT_EQ(other.SetWinobjs(&b), 1);

    // Registering a again gives it a new index, 3, not its old 1, and both indexes now reach a.
    // The answer on index 1 arrives first and the one on index 3 second, so a.got holds 4622/7 and
    // then 4200.
    EXPECT_EQ(router.SetWinobjs(&a), 3);
    router.OnReceive(1, 4622, 7, answerOf(1));
    router.OnReceive(3, 4200, 8, answerOf(1));
    ASSERT_EQ(a.got.size(), 2);
    EXPECT_EQ(a.got[0].funcId, 4622);
    EXPECT_EQ(a.got[0].reqIndex, 7);
    EXPECT_EQ(a.got[1].funcId, 4200);
    EXPECT_TRUE(b.got.isEmpty());
}

TEST_F(RouterTest, IndexesWithNoObjectReachNobodyAndStillAnswerYes)
{
    Receiver a;
    router.SetWinobjs(&a);
    // 0 and -1 are below the first index, 2 is one past the only registration and 40000 is far
    // out. Both overloads must answer true here and deliver nothing.
    for (int index : {0, -1, 2, 40000}) {
        EXPECT_TRUE(router.OnReceive(index, 4622, 1, answerOf(1))) << index;
        EXPECT_TRUE(router.OnReceive(index, 1, ParseRecv())) << index;
    }
    EXPECT_TRUE(a.got.isEmpty());
}

TEST_F(RouterTest, AnswerForADeletedReceiverIsDropped)
{
    auto* gone = new Receiver;
    Receiver kept;
    EXPECT_EQ(router.SetWinobjs(gone), 1);
    EXPECT_EQ(router.SetWinobjs(&kept), 2);
    // Index 1 keeps its slot after the delete, but the router must not touch the deleted object.
    // Only kept's index 2 receives the answer.
    delete gone;
    EXPECT_TRUE(router.OnReceive(1, 4622, 1, answerOf(1)));
    router.OnReceive(2, 4622, 1, answerOf(1));
    EXPECT_EQ(kept.got.size(), 1);
    // Indexes are never reused.
    Receiver later;
    EXPECT_EQ(router.SetWinobjs(&later), 3);
}

TEST_F(RouterTest, ReceiverDeletedWhileItsAnswerWaitsBehindAnAlertIsSkipped)
{
    auto* gone = new Receiver;
    router.SetWinobjs(gone);
    // The script runs while the alert is open. The answer is only queued, and the receiver is
    // deleted before the alert closes, so the delivery that runPending releases has no object left
    // to reach.
    alerts.expect(1, [&] {
        router.OnReceive(1, 4622, 1, answerOf(1));
        delete gone;
    });
    platform::runAlert(QStringLiteral("x"));
    scheduler.runPending();  // nothing to reach, no use after free
}

TEST_F(RouterTest, DeliveryToAnObjectWithoutTheNeededHookIsSkipped)
{
    QObject plain;
    TradeOnly tradeOnly;
    Receiver marketOnly;
    router.SetWinobjs(&plain);
    router.SetWinobjs(&tradeOnly);
    router.SetWinobjs(&marketOnly);
    // Index 1 is a plain QObject with neither hook, 2 has only the trade hook and 3 only the
    // market hook. Each is sent both kinds of answer, and only the matching kind arrives: reqIndex
    // 6 for tradeOnly, 5 for marketOnly.
    for (int index : {1, 2, 3}) {
        EXPECT_TRUE(router.OnReceive(index, 4622, 5, answerOf(1)));
        EXPECT_TRUE(router.OnReceive(index, 6, ParseRecv()));
    }
    EXPECT_EQ(tradeOnly.requests, QList<int32_t>{6});
    ASSERT_EQ(marketOnly.got.size(), 1);
    EXPECT_EQ(marketOnly.got[0].reqIndex, 5);
}

TEST_F(RouterTest, AnswersArrivingUnderAnAlertReachTheirReceiversAfterItClosesInArrivalOrder)
{
    QStringList log;
    Receiver a, b;
    a.hook = [&](const hqcore::Got& g) { log << QStringLiteral("a%1").arg(g.reqIndex); };
    b.hook = [&](const hqcore::Got& g) { log << QStringLiteral("b%1").arg(g.reqIndex); };
    router.SetWinobjs(&a);
    router.SetWinobjs(&b);
    // Inside the alert both answers are held, so log stays empty. They are queued for b (reqIndex
    // 1) and then for a (reqIndex 2), and runPending releases them in that order, not in index
    // order.
    alerts.expect(1, [&] {
        router.OnReceive(2, 4622, 1, answerOf(1));
        router.OnReceive(1, 4622, 2, answerOf(1));
        EXPECT_TRUE(log.isEmpty());
    });
    platform::runAlert(QStringLiteral("x"));
    scheduler.runPending();
    EXPECT_EQ(log, (QStringList{QStringLiteral("b1"), QStringLiteral("a2")}));
}

class RouterHookTest : public HqFixture {};

TEST_F(RouterHookTest, HookThatRegistersAnObjectAndSendsARequestDuringItsDeliveryWorks)
{
    Receiver added;
    int addedIndex = 0;
    // On the first answer only, the hook registers a new object and sends a request for it,
    // re-entering the router and the connection from inside a delivery. The fixture's five
    // receivers hold indexes 1 to 5, so the new object gets 6.
    receiver(1).hook = [&](const hqcore::Got& g) {
        if (g.reqIndex != 1)
            return;
        addedIndex = comm.areceiver().SetWinobjs(&added);
        EXPECT_TRUE(send(int16_t(addedIndex), 2));
    };
    ASSERT_TRUE(send(1, 1));
    ASSERT_TRUE(testkit::waitUntil([&] { return !added.got.isEmpty(); }));
    EXPECT_EQ(addedIndex, 6);
    EXPECT_EQ(added.got[0].funcId, 4622);
    EXPECT_EQ(added.got[0].reqIndex, 2);
    EXPECT_EQ(added.got[0].result.resultStat, 1);
}

} // namespace
