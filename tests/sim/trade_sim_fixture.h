/*
 * The shared fixture for the simulator tests. start or serve builds a server from the options,
 * listens on the given number of free ports and connects a raw client to the first one. The body
 * builders produce the account preamble and the login, heartbeat and relogin bodies. login stores
 * the session and the token, and call sends each body with that session and takes over any new id
 * an answer carries. TearDown fails the test on recorded protocol errors unless
 * allowProtocolErrors is set, then destroys the client before the server.
 */
#pragma once

#include "tests/sim/trade_fixture_account.h"
#include "tests/sim/trade_raw_client.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualScheduler.h"
#include "tools/sim/TradeSimServer.h"

#include <gtest/gtest.h>
#include <memory>

namespace tradetest {

// This is the same MAC as in the F1292 value of loginBody.
inline const QByteArray kMac = "020000AABBCC";

// The fixture account with 600000 at 10.00 (previous close 10.00). An
// in-process simulator on a free port and a raw client, on the manual clock
// and scheduler.
class TradeSimTest : public ::testing::Test {
protected:
    void start(const sim::TradeSimOptions& options = fixtureOptions(), int sites = 1)
    {
        serve(options, sites);
        // Sets 600000 at 10.00 with a previous close of 10.00; serve on its own leaves prices to
        // the market.
        server->setPrice(QStringLiteral("600000"), 10.00, 10.00);
    }
    // The same at the market's own prices.
    void serve(const sim::TradeSimOptions& options, int sites = 1)
    {
        server = std::make_unique<sim::TradeSimServer>(options);
        // One port 0 per site asks for free ports, and the client uses the first of them.
        ASSERT_TRUE(server->listen(QList<quint16>(sites, 0)));
        client = std::make_unique<RawClient>(server->port(0));
        ASSERT_TRUE(client->isConnected());
    }

    void TearDown() override
    {
        if (server && !allowProtocolErrors) {
            for (const sim::TradeSimProtocolError& e : server->protocolErrors())
                ADD_FAILURE() << "unexpected protocol error: " << e.reason.toStdString();
        }
        client.reset();
        server.reset();
    }

    // The account preamble, with the trade password given.
    static QByteArray preamble(const QByteArray& password = "135790", const QByteArray& fundsAccount = "123456789")
    {
        // The password fills F134 and the funds account fills F121, while F120 stays the fixture
        // customer.
        return "FUNCTYPE=0&BranchID=12&MAC=" + kMac + "&F120=123456789&F134=" + password + "&F125=1&F121=" + fundsAccount + "&";
    }
    static QByteArray loginBody(const QByteArray& password = "135790")
    {
        return preamble(password) + "F123=123456789&FuncID=100&F1206=39&F1292=MAC:020000AABBCC&";
    }
    static QByteArray heartbeatBody(const QByteArray& password = "135790", const QByteArray& fundsAccount = "123456789")
    {
        return preamble(password, fundsAccount) + "FuncID=0&F110=0&";
    }
    static QByteArray reloginBody(const QByteArray& token)
    {
        // Unlike preamble, BranchID is 1 here, and the token travels in F1248 along with F1214=1.
        return "FUNCTYPE=0&BranchID=1&F120=123456789&MAC=" + kMac
               + "&F134=135790&F125=1&F121=123456789&F123=123456789&FuncID=100&F1206=39&F1292=MAC:020000AABBCC&F1248="
               + token + "&F1214=1&";
    }

    // Logs in and keeps the session for call().
    void login()
    {
        const RawAnswer a = client->call(loginBody(), 1, 2, 0);
        ASSERT_TRUE(a.answer.success) << a.answer.text.toStdString();
        session = a.sessionId;
        token = a.answer.at(0, 1248).toUtf8();
    }

    RawAnswer call(const QByteArray& body, uint16_t requestIndex = 7)
    {
        const RawAnswer a = client->call(body, requestIndex, 3, session);
        // An answer with a new id, as after a rotation, makes that id the session for later calls;
        // an id of 0 leaves the session unchanged.
        if (a.sessionId != 0)
            session = a.sessionId;
        return a;
    }
    // Shorthands for a body after the preamble.
    AnswerText ask(const QByteArray& afterPreamble, uint16_t requestIndex = 7)
    {
        return call(preamble() + afterPreamble, requestIndex).answer;
    }

    testkit::ManualClock clock;
    // clock is declared first, so it exists before the scheduler takes its address.
    testkit::ManualScheduler scheduler{&clock};
    std::unique_ptr<sim::TradeSimServer> server;
    std::unique_ptr<RawClient> client;
    uint64_t session = 0;
    QByteArray token;
    bool allowProtocolErrors = false;
};

} // namespace tradetest
