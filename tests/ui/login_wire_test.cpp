// The form's choices on the wire: what the user picks and types reaches
// tradesim in the login request, through the hub and the trade connection
// wired as the application wires them.
#include "Classes/hub/EGetData.h"
#include "Classes/state/ClientInfo.h"
#include "tests/ui/login_support.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using uitest::choose;
using uitest::LoginFixture;
using uitest::LoginForm;

// Puts the form's values into the hub's login input as the trade login does
// before it sends.
void fillLoginInput(LoginForm& view, EGetData& hub)
{
    state::InputSave& input = hub.inputSave();
    input.accoutType = view.m_ploginmode ? view.m_ploginmode->zhlx : 9;
    input.accout = view.account_Combobox->currentText();
    ASSERT_TRUE(hub.EncryptJymm(view.password_Text->text()));
    input.authtype = view.m_psecuremode ? view.m_psecuremode->ntype : 0;
    const int32_t branch = view.SetVirtualYybID();
    input.nuvbranchid = branch == 0 ? 1 : branch;
    hub.clientinfos()->m_NuvRealBranchID = int16_t(input.nuvbranchid);
    input.branchId = QString::asprintf("%i", input.nuvbranchid);
}

TEST(LoginWire, TheChosenModeBranchAccountAndPasswordReachTheServer)
{
    LoginFixture f;
    LoginForm& view = f.showView();

    choose(view.zhlx_Combobox, QStringLiteral("沪A股东"));
    choose(view.yyb_Combobox, QStringLiteral("深圳福田营业部"));
    view.account_Combobox->setFocus();
    QTest::keyClicks(view.account_Combobox->lineEdit(), QStringLiteral("A123456789"));
    view.password_Text->setFocus();
    QTest::keyClicks(view.password_Text, QStringLiteral("135790"));
    ASSERT_EQ(view.account_Combobox->currentText(), QStringLiteral("A123456789"));
    ASSERT_TRUE(f.app.alerts.alerts().isEmpty());

    EGetData& hub = *f.app.hub;
    fillLoginInput(view, hub);
    ASSERT_EQ(f.app.trade->connect(true, true), 1);
    ASSERT_TRUE(f.app.pump([&] { return f.app.trade->m_bconokflag; }));
    ParseRecv answer = f.app.askTrade(1, [&](int16_t index) { return hub.sendTradeQueryData(1, index, 0); });

    const sim::TradeSimRequest* login = nullptr;
    for (const sim::TradeSimRequest& request : f.app.tradesim->requests())
        if (request.function == 100)
            login = &request;
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->value("F120"), QStringLiteral("A123456789"));
    EXPECT_EQ(login->value("F125"), QStringLiteral("1"));
    EXPECT_EQ(login->value("BranchID"), QStringLiteral("25"));
    EXPECT_EQ(login->value("F134"), QStringLiteral("135790"));
    EXPECT_TRUE(hub.getKHJYInfo(&answer)) << answer.psErrorData.toStdString();
    EXPECT_TRUE(hub.tradeLoginFlag());
}

} // namespace
