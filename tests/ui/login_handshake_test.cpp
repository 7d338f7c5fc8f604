// The login screen's secure-session handshake object: made with the view,
// started by no flow, and when a test starts it in place of the login
// request, the login goes out under the session key.
#include "Classes/hub/EGetData.h"
#include "Classes/hub/NuvT2EEEx.h"
#include "Classes/trade/ETradeComm.h"
#include "tests/ui/login_support.h"
#include "tools/sim/SimBodyCipher.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using uitest::LoginFixture;
using uitest::LoginForm;

// Both sides share this one phrase: the trade simulator gets it as its handshake phrase, and the
// last test builds a SimBodyCipher from it to decrypt the logged requests.
const QByteArray kPhrase = "Ses#Key$0001x";

testkit::HubOverSimulators::Options handshakeOptions()
{
    testkit::HubOverSimulators::Options options;
    options.trade.handshakePhrase = kPhrase;
    return options;
}

// Registers the view with the trade router as the login window does.
void registerForTrade(LoginFixture& f, LoginForm& view)
{
    // SetWinobjs returns the index stored as the view's trade index; the first test checks that
    // the handshake object's window index is a different one.
    view.setTradeindex(f.app.trade->areceiver().SetWinobjs(&view));
}

// Types the account, the password and the picture's code.
void fillForm(LoginForm& view)
{
    view.account_Combobox->setFocus();
    QTest::keyClicks(view.account_Combobox->lineEdit(), QStringLiteral("123456789"));
    view.password_Text->setFocus();
    QTest::keyClicks(view.password_Text, QStringLiteral("135790"));
    // The code is read back from the picture view, and if the picture has none, value_or leaves
    // the field empty.
    view.yz_Text->setText(view.m_yzmview->yzmstr().value_or(QString()));
}

// The attempt up to the login request, with the handshake in its place.
void startAttemptWithHandshake(LoginFixture& f, LoginForm& view)
{
    // A failed ASSERT here returns only from this helper, not from the calling test, which goes on
    // to its own checks.
    ASSERT_TRUE(view.doLogin());
    view.startanimate();
    ASSERT_EQ(f.app.trade->connect(true, true), 1);
    // The pump waits for m_bconokflag after connect returned 1, so the handshake starts only on an
    // open connection.
    ASSERT_TRUE(f.app.pump([&] { return f.app.trade->m_bconokflag; }));
    view.disableAllbutton();
    // StartSSLShake takes the place of the login request, and the login requests follow once the
    // exchange has finished, as the third test shows.
    view.m_t2ee->StartSSLShake();
}

bool anyKeyExchange(const sim::TradeSimServer& server)
{
    // A request counts as key exchange if it has a session path or request index 98 or 99, the two
    // indices the exchanging test sees first; an empty log gives false.
    for (const sim::TradeSimRequest& r : server.requests())
        if (r.sessionPath || r.requestIndex == 98 || r.requestIndex == 99)
            return true;
    return false;
}

TEST(LoginHandshake, TheViewOwnsAHandshakeObjectThatTellsIt)
{
    LoginFixture f;
    LoginForm& view = f.makeView();
    registerForTrade(f, view);
    ASSERT_NE(view.m_t2ee, nullptr);
    EXPECT_EQ(view.m_t2ee->mydelegate(), static_cast<SSLDelegate*>(&view));
    EXPECT_FALSE(view.m_t2ee->m_breloginflag());
    // The handshake object has its own window index, apart from the view's trade index.
    EXPECT_NE(view.m_t2ee->windindex(), view.tradeindex());
}

TEST(LoginHandshake, ALoginThroughTheButtonSendsNoKeyExchange)
{
    LoginFixture f(handshakeOptions());
    LoginForm& view = f.showView();
    registerForTrade(f, view);
    view.setLoginType(true);
    fillForm(view);
    // The call is qualified with EULogin because LoginForm's override only counts clicks; even
    // with the phrase configured, this path sends no exchange.
    view.EULogin::doneButtonClick();
    ASSERT_TRUE(f.app.pump([&] { return f.delegate.afterLogins == 1; }));
    EXPECT_TRUE(f.app.hub->tradeLoginFlag());
    EXPECT_FALSE(anyKeyExchange(*f.app.tradesim));
}

TEST(LoginHandshake, AnExchangeInPlaceOfTheLoginRequestLogsInUnderTheSessionKey)
{
    LoginFixture f(handshakeOptions());
    LoginForm& view = f.showView();
    registerForTrade(f, view);
    view.setLoginType(true);
    fillForm(view);
    startAttemptWithHandshake(f, view);
    ASSERT_TRUE(f.app.pump([&] { return f.delegate.afterLogins == 1; }));

    const QList<sim::TradeSimRequest>& requests = f.app.tradesim->requests();
    // There are exactly four requests: the two exchange steps, then functions 100 and 1122, all on
    // the first request's connection.
    ASSERT_EQ(requests.size(), 4);
    EXPECT_EQ(requests[0].requestIndex, 98);
    EXPECT_EQ(requests[1].requestIndex, 99);
    EXPECT_EQ(requests[2].function, 100);
    EXPECT_EQ(requests[3].function, 1122);
    for (const sim::TradeSimRequest& r : requests)
        EXPECT_EQ(r.connection, requests[0].connection);
    const sim::SimBodyCipher session(kPhrase);
    // The ciphertext is taken from 20 bytes into each packet, and only the first body.size() bytes
    // of the decrypted text are compared.
    for (int i : {2, 3})
        EXPECT_EQ(session.decrypt(requests[i].packet.mid(20)).left(requests[i].body.size()), requests[i].body);
    EXPECT_TRUE(f.app.hub->tradeLoginFlag());
    EXPECT_EQ(f.delegate.afterLogins, 1);
    EXPECT_TRUE(view.password_Text->text().isEmpty());
    EXPECT_TRUE(f.app.alerts.alerts().isEmpty());
}

TEST(LoginHandshake, AFailedExchangeEndsTheAttemptWithANewCode)
{
    LoginFixture f(handshakeOptions());
    sim::FaultRule silent;
    silent.match.requestIndex = 98;
    // Silencing request index 98 leaves the exchange with no reply, so only the timeout can end
    // it.
    silent.action = sim::FaultAction::silence();
    f.app.tradesim->addFault(silent);
    LoginForm& view = f.showView();
    registerForTrade(f, view);
    view.setLoginType(true);
    fillForm(view);
    startAttemptWithHandshake(f, view);
    ASSERT_TRUE(f.app.pump([&] { return !f.app.tradesim->requests().isEmpty(); }));
    ASSERT_TRUE(view.m_bbusy);
    // After 25 seconds of scheduler time no alert is raised yet; the alert is expected before the
    // 26th advance, which is the one that raises it.
    for (int second = 0; second < 25; ++second)
        f.app.scheduler.advance(1000);
    EXPECT_TRUE(f.app.alerts.alerts().isEmpty());
    f.app.alerts.expect(1);
    f.app.scheduler.advance(1000);
    ASSERT_TRUE(f.app.pump([&] { return !view.m_bbusy; }));
    ASSERT_EQ(f.app.alerts.alerts().size(), 1);
    EXPECT_EQ(f.app.alerts.alerts()[0].text, QStringLiteral("连接交易中心超时或网络已断开"));
    // The failed attempt re-enables the button and empties the code field.
    EXPECT_TRUE(view.doneButton->isEnabled());
    EXPECT_TRUE(view.yz_Text->text().isEmpty());
    EXPECT_FALSE(f.app.hub->tradeLoginFlag());
}

} // namespace
