/*
 * Tests platform::runAlert with and without testkit::ScriptedAlertService installed. The scripted
 * service records each alert's title, text and buttons and answers from queued expectations. It
 * fails the test on an alert with no queued answer, or on an answer still unused when the service
 * is destroyed.
 */
#include "platform/AlertService.h"
#include "platform/ModalGate.h"

#include "tests/support/ScriptedAlertService.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(ScriptedAlertService, RecordsEveryAlertAndAnswersFromTheQueue)
{
    testkit::ScriptedAlertService alerts;
    bool gateHeld = false;
    // The callback runs while the alert is up, so it observes the modal gate held; once runAlert
    // returns, the gate is closed again.
    alerts.expect(0, [&] { gateHeld = platform::ModalGate::instance().isOpen(); });
    alerts.expect(-1);
    EXPECT_EQ(platform::runAlert(QStringLiteral("你确定要退出交易系统吗？"),
                                 {QStringLiteral("确定"), QStringLiteral("取消")}),
              0);
    EXPECT_TRUE(gateHeld);
    EXPECT_FALSE(platform::ModalGate::instance().isOpen());
    EXPECT_EQ(platform::runAlert(QStringLiteral("连接交易服务器失败"),
                                 {QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("退出交易")},
                                 QStringLiteral("连接确认")),
              -1);

    ASSERT_EQ(alerts.alerts().size(), 2);
    // No title was passed, so runAlert supplied this one.
    EXPECT_EQ(alerts.alerts()[0].title, QStringLiteral("提示"));
    EXPECT_EQ(alerts.alerts()[0].text, QStringLiteral("你确定要退出交易系统吗？"));
    EXPECT_EQ(alerts.alerts()[0].buttons, (QStringList{QStringLiteral("确定"), QStringLiteral("取消")}));
    EXPECT_EQ(alerts.alerts()[1].title, QStringLiteral("连接确认"));
    EXPECT_EQ(alerts.alerts()[1].buttons.size(), 3);
}

TEST(ScriptedAlertService, DefaultAlertHasTheUsualTitleAndButton)
{
    testkit::ScriptedAlertService alerts;
    alerts.expect(1);
    platform::runAlert(QStringLiteral("委托成功"));
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts()[0].title, QStringLiteral("提示"));
    EXPECT_EQ(alerts.alerts()[0].buttons, QStringList{QStringLiteral("确定")});
}

TEST(ScriptedAlertService, UnexpectedAlertFailsTheTest)
{
    int answer = 99;
    // The macro requires exactly one nonfatal failure containing the text. The service lives
    // inside the block so that its destructor's check runs there too.
    EXPECT_NONFATAL_FAILURE(
        {
            testkit::ScriptedAlertService alerts;
            answer = platform::runAlert(QStringLiteral("意外"), {QStringLiteral("确定"), QStringLiteral("取消")});
        },
        "unexpected alert");
    EXPECT_EQ(answer, 0);  // never the confirming button
}

TEST(ScriptedAlertService, AnswerLeftUnusedFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(
        {
            testkit::ScriptedAlertService alerts;
            alerts.expect(1);
        },
        "never shown");
}

TEST(AlertService, ButtonListIsKeptToOneToThree)
{
    testkit::ScriptedAlertService alerts;
    alerts.expect(1);
    alerts.expect(1);
    // An empty list falls back to the single default button, and a longer list keeps only its
    // first three.
    platform::runAlert(QStringLiteral("a"), {});
    platform::runAlert(QStringLiteral("b"), {"1", "2", "3", "4"});
    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.alerts()[0].buttons, QStringList{QStringLiteral("确定")});
    EXPECT_EQ(alerts.alerts()[1].buttons, (QStringList{"1", "2", "3"}));
}

TEST(AlertService, WithNoServiceInstalledNothingIsConfirmed)
{
    // No service exists here. A two-button alert returns 0, matching the unexpected alert above,
    // and a one-button alert returns 1.
    EXPECT_EQ(platform::runAlert(QStringLiteral("无人应答"), {QStringLiteral("确定"), QStringLiteral("取消")}), 0);
    EXPECT_EQ(platform::runAlert(QStringLiteral("无人应答")), 1);
    EXPECT_FALSE(platform::ModalGate::instance().isOpen());
}

} // namespace
