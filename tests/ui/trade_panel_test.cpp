// The trade panel: its layout and drawing, the title and the lit button for
// each function, and what its buttons ask of the main view.
#include "Classes/tradeui/ETradeBodyView.h"
#include "Classes/tradeui/ETradeFuncListView.h"
#include "Classes/tradeui/LockScreen.h"
#include "platform/ui/Colours.h"
#include "tests/ui/trade_panel_support.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using uitest::PanelFixture;
using uitest::qtRect;

// The colour a button's title is drawn in, read from its palette's ButtonText role.
QColor titleColour(const QPushButton* button) { return button->palette().color(QPalette::ButtonText); }

// The function buttons lit, as "持仓".
QStringList litButtons(const ETradeMainView& panel)
{
    QStringList lit;
    // Only these six buttons can light; "刷新" is never expected lit and is not looked at.
    for (const char16_t* title : {u"买入", u"卖出", u"撤单", u"成交", u"持仓", u"转账"}) {
        const QPushButton* button = panel.button(QString::fromUtf16(title));
        if (button->isChecked()) {
            lit << button->text();
        } else {
            // An unlit button must also have its title back in black, so a light that moves leaves
            // no coloured title behind.
            EXPECT_EQ(titleColour(button), QColor(Qt::black)) << button->text().toStdString();
        }
    }
    return lit;
}

TEST(TradePanel, LaysOutItsPartsFromTheBottomLeft)
{
    PanelFixture f;
    ETradeMainView& panel = *f.panel;
    // At the fixture's 1000 by 285 frame the function list takes the left 200 pixels, and the body
    // starts 3 past it, below a 42-pixel strip of buttons.
    EXPECT_EQ(qtRect(panel.funcList()), QRect(0, 0, 200, 285));
    EXPECT_EQ(qtRect(panel.bodyView()), QRect(203, 42, 797, 243));
    EXPECT_EQ(qtRect(panel.titleText()), QRect(565, 10, 80, 30));
    const QStringList left = {QStringLiteral("买入"), QStringLiteral("卖出"), QStringLiteral("撤单"),
                              QStringLiteral("成交"), QStringLiteral("持仓"), QStringLiteral("刷新"),
                              QStringLiteral("转账")};
    // The left buttons are 40 wide with a 4-pixel gap: the i-th starts at 205 + 44 i, so "转账", the
    // seventh, spans 469 to 509.
    for (qsizetype i = 0; i < left.size(); ++i)
        EXPECT_EQ(qtRect(panel.button(left.at(i))), QRect(205 + 44 * int(i), 10, 40, 20)) << i;
    // The right three keep their distance from the right edge: "退出" at 946 is 54 short of 1000.
    EXPECT_EQ(qtRect(panel.button(QStringLiteral("锁定"))), QRect(858, 10, 40, 20));
    EXPECT_EQ(qtRect(panel.button(QStringLiteral("隐藏"))), QRect(902, 10, 40, 20));
    EXPECT_EQ(qtRect(panel.button(QStringLiteral("退出"))), QRect(946, 10, 40, 20));
    EXPECT_EQ(qtRect(panel.m_lockscreen()), QRect(0, 0, 1000, 285));

    // Widening by 200 moves "退出" by 200 and the title by half that, 565 to 665, and stretches the
    // body and m_lockscreen by the full 200.
    panel.setFrame(QRectF(0, 0, 1200, 285));
    EXPECT_EQ(qtRect(panel.button(QStringLiteral("退出"))).x(), 1146);
    EXPECT_EQ(qtRect(panel.titleText()).x(), 665);
    EXPECT_EQ(qtRect(panel.bodyView()), QRect(203, 42, 997, 243));
    EXPECT_EQ(qtRect(panel.m_lockscreen()), QRect(0, 0, 1200, 285));
}

TEST(TradePanel, TheTitleNeverCoversAButtonDownToThePanelsNarrowestWidth)
{
    PanelFixture f;
    ETradeMainView& panel = *f.panel;
    const int narrowest = panel.minimumSizeHint().width();
    // 739 is the smallest width the panel reports; the loop checks it and three wider ones.
    EXPECT_EQ(narrowest, 739);
    // Moving the title by half of each width change, as between 1000 and 1200, would put it at
    // about 435 at 739 and 465 at 800, over the left buttons that end at 509; at those widths the
    // title must be placed some other way.
    for (const int width : {narrowest, 800, 896, 1200}) {
        panel.setFrame(QRectF(0, 0, width, 285));
        const QRect title = qtRect(panel.titleText());
        EXPECT_LE(title.right(), width) << width;
        // Every button that is a direct child of the panel is checked, on both sides of the title.
        for (const QPushButton* button : panel.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
            EXPECT_FALSE(title.intersects(qtRect(button))) << width << " " << button->text().toStdString();
    }
    // Wide enough, it stays centred over the body as before.
    panel.setFrame(QRectF(0, 0, 896, 285));
    // At 896 the half-change rule gives 565 - 52 = 513, which clears the right edge of "转账" at
    // 509.
    EXPECT_EQ(qtRect(panel.titleText()).x(), 513);
}

TEST(TradePanel, DrawsTheTwoSeparatorsInLightGrey)
{
    PanelFixture f;
    const QImage image = uitest::grab(*f.panel);
    // The first point, x 201, falls in the gap between the list's right edge at 200 and the body
    // at 203; the second, y 40, is just above the body's top at 42.
    EXPECT_TRUE(uitest::colourNear(image, 201, 150, platform::colours::LightGrey, true));
    EXPECT_TRUE(uitest::colourNear(image, 600, 40, platform::colours::LightGrey, false));
}

TEST(TradePanel, TitlesEachFunctionAndLightsAtMostOneButton)
{
    const QColor red = platform::colours::Up;
    const QColor green = platform::colours::Green;
    const QColor blue = platform::colours::Blue;
    // Each case gives the function's id and kind, the title it must show, the single button it
    // must light (empty for none) and that button's title colour.
    const struct {
        int32_t id;
        int32_t kind;
        QString title;
        QString lit;
        QColor colour;
    } cases[] = {
        {6101, 0, QStringLiteral("买入"), QStringLiteral("买入"), red},
        {6101, 1, QStringLiteral("卖出"), QStringLiteral("卖出"), green},
        {6102, 2, QStringLiteral("股东查询"), {}, {}},
        {6102, 6, QStringLiteral("资金股份"), QStringLiteral("持仓"), blue},
        {6102, 11, QStringLiteral("当日成交"), QStringLiteral("成交"), blue},
        {6102, 57, QStringLiteral("历史委托"), {}, {}},
        {6102, 58, QStringLiteral("历史成交"), {}, {}},
        {6102, 59, QStringLiteral("成交汇总"), {}, {}},
        {6102, 60, QStringLiteral("资金流水"), {}, {}},
        {6102, 61, QStringLiteral("配号查询"), {}, {}},
        {6102, 100, QStringLiteral("新股申购额度"), {}, {}},
        {6103, 14, QStringLiteral("银证转账"), QStringLiteral("转账"), blue},
        {6103, 15, QStringLiteral("转账查询"), {}, {}},
        {6103, 50, QStringLiteral("银行余额"), {}, {}},
        {6104, 7, QStringLiteral("撤单"), QStringLiteral("撤单"), blue},
        {6104, 12, QStringLiteral("当日委托"), {}, {}},
        {6107, 9, QStringLiteral("修改密码"), {}, {}},
    };
    PanelFixture f;
    ETradeMainView& panel = *f.panel;
    for (const auto& c : cases) {
        // Every case after a lit one: the light moves or goes out.
        panel.dealTitleAndButton(6102, 6);
        panel.dealTitleAndButton(c.id, c.kind);
        EXPECT_EQ(panel.titleText()->text(), c.title) << c.id << " " << c.kind;
        // currIndex follows the id even when the kind lights no button.
        EXPECT_EQ(panel.currIndex(), c.id);
        const QStringList lit = litButtons(panel);
        EXPECT_EQ(lit, c.lit.isEmpty() ? QStringList() : QStringList{c.lit}) << c.id << " " << c.kind;
        if (!c.lit.isEmpty()) {
            EXPECT_EQ(titleColour(panel.button(c.lit)), c.colour) << c.id << " " << c.kind;
        }
    }
}

TEST(TradePanel, AFunctionOutsideTheTableKeepsTheTitleAndARefreshChangesNothing)
{
    PanelFixture f;
    ETradeMainView& panel = *f.panel;
    panel.dealTitleAndButton(6102, 6);
    // Kind 15 appears in the table only under 6103, so 6102 with 15 keeps the title, puts the
    // light out and still sets currIndex to 6102.
    panel.dealTitleAndButton(6102, 15);
    EXPECT_EQ(panel.titleText()->text(), QStringLiteral("资金股份"));
    EXPECT_TRUE(litButtons(panel).isEmpty());
    EXPECT_EQ(panel.currIndex(), 6102);

    panel.dealTitleAndButton(6101, 1);
    // 6105 with -1 is what the refresh button sends; it leaves the title, the light and currIndex
    // at 6101.
    panel.dealTitleAndButton(6105, -1);
    EXPECT_EQ(panel.titleText()->text(), QStringLiteral("卖出"));
    EXPECT_EQ(litButtons(panel), QStringList{QStringLiteral("卖出")});
    EXPECT_EQ(panel.currIndex(), 6101);
}

TEST(TradePanel, FunctionButtonsAskTheDispatcherAndAPressAfterItsTitleAsksAgain)
{
    PanelFixture f;
    // The recording main view is given the panel before any button is clicked.
    f.main.panel = f.panel.get();
    f.panel->button(QStringLiteral("买入"))->click();
    // A second press of the already lit "买入" still asks again; the id and kind are the third and
    // fourth values of the recorded call.
    f.panel->button(QStringLiteral("买入"))->click();
    const QString buy = QStringLiteral("getTradeProcess \"\" -1 6101 0 -1 \"\"");
    EXPECT_EQ(f.main.calls, (QStringList{buy, buy}));

    f.main.calls.clear();
    f.panel->button(QStringLiteral("刷新"))->click();
    // Refresh asks for 6105 with kind -1, an id that has no entry in the title table.
    EXPECT_EQ(f.main.calls, QStringList{QStringLiteral("getTradeProcess \"\" -1 6105 -1 -1 \"\"")});

    const struct {
        const char16_t* title;
        QString call;
    } buttons[] = {
        {u"卖出", QStringLiteral("getTradeProcess \"\" -1 6101 1 -1 \"\"")},
        {u"撤单", QStringLiteral("getTradeProcess \"\" -1 6104 7 -1 \"\"")},
        {u"成交", QStringLiteral("getTradeProcess \"\" -1 6102 11 -1 \"\"")},
        {u"持仓", QStringLiteral("getTradeProcess \"\" -1 6102 6 -1 \"\"")},
        {u"转账", QStringLiteral("getTradeProcess \"\" -1 6103 14 -1 \"\"")},
    };
    // Each of the other function buttons asks for the same id and kind that light it in the title
    // table.
    for (const auto& b : buttons) {
        f.main.calls.clear();
        f.panel->button(QString::fromUtf16(b.title))->click();
        EXPECT_EQ(f.main.calls, QStringList{b.call});
    }
}

TEST(TradePanel, HideLockAndExitGoToTheTradeDelegate)
{
    PanelFixture f;
    f.panel->button(QStringLiteral("隐藏"))->click();
    f.panel->button(QStringLiteral("锁定"))->click();
    // Hide and lock reach the trade delegate straight away, with no alert.
    EXPECT_EQ(f.trade.calls, (QStringList{QStringLiteral("minButtonClick"), QStringLiteral("lockButtonClick")}));

    f.trade.calls.clear();
    // Exit shows a confirmation alert first: with the alerts stub given 0 the delegate gets
    // nothing, and with 1 it gets closeButtonClick.
    f.app.alerts.expect(0);
    f.panel->button(QStringLiteral("退出"))->click();
    ASSERT_EQ(f.app.alerts.alerts().size(), 1);
    const platform::Alert& alert = f.app.alerts.alerts().first();
    EXPECT_EQ(alert.title, QStringLiteral("提示"));
    EXPECT_EQ(alert.text, QStringLiteral("你确定要退出交易系统吗？"));
    EXPECT_EQ(alert.buttons, (QStringList{QStringLiteral("确定"), QStringLiteral("取消")}));
    EXPECT_TRUE(f.trade.calls.isEmpty());

    f.app.alerts.expect(1);
    f.panel->button(QStringLiteral("退出"))->click();
    EXPECT_EQ(f.trade.calls, QStringList{QStringLiteral("closeButtonClick")});
}

TEST(TradePanel, LoggedOutAButtonAlertsOnceUntilAnotherIsPressed)
{
    uitest::MainViewFixture f;
    // makeView(true, true) builds a whole main view, and its trade panel is reached by downcasting
    // tradeView.
    EUMainView& view = f.makeView(true, true);
    auto* panel = dynamic_cast<ETradeMainView*>(view.tradeView());
    ASSERT_NE(panel, nullptr);
    f.app.alerts.expect(1);
    panel->button(QStringLiteral("撤单"))->click();
    // Two presses of the same button while logged out give one alert, yet that button is still
    // lit.
    panel->button(QStringLiteral("撤单"))->click();
    ASSERT_EQ(f.app.alerts.alerts().size(), 1);
    const platform::Alert& alert = f.app.alerts.alerts().first();
    EXPECT_EQ(alert.title, QStringLiteral("提示"));
    EXPECT_EQ(alert.text, QStringLiteral("交易系统尚未登录!不能使用此功能"));
    EXPECT_EQ(alert.buttons, QStringList{QStringLiteral("确定")});
    EXPECT_EQ(litButtons(*panel), QStringList{QStringLiteral("撤单")});

    f.app.alerts.expect(1);
    // Pressing a different button alerts again, bringing the count to two.
    panel->button(QStringLiteral("成交"))->click();
    EXPECT_EQ(f.app.alerts.alerts().size(), 2);
}

} // namespace
