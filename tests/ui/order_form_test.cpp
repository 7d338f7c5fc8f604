// The order form on hand-built answers: places and texts by side and kind,
// price types, input rules, steppers and keys, the book, the checks, the
// confirmation texts, the order's results and the quick window's closing.
#include "Classes/state/ClientInfo.h"
#include "Classes/widgets/CustonTextField.h"
#include "platform/ShownText.h"
#include "platform/ui/Colours.h"
#include "platform/ui/FittedItemDelegate.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/MessageBoxAlertService.h"
#include "platform/ui/Stepper.h"
#include "tests/core/hub_test_seam.h"
#include "tests/core/query_support.h"
#include "tests/support/ShownFigures.h"
#include "tests/ui/order_form_support.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using uitest::OrderFormFixture;
using uitest::qtRect;

// Frames here count y up from the parent's bottom edge, while qtRect gives Qt's top-left y, so
// frame y plus height plus Qt y equals the parent's height: for the buy button, 30 + 22 + 191 =
// 243.
QRectF frameOf(const QWidget* widget) { return platform::bottomLeftFrame(widget); }

using uitest::shownText;

// Collects the combo's item texts in list order; an empty combo gives an empty list, which is what
// the market "2" case expects.
QStringList itemsOf(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// A substring test on the style sheet for the colour's #rrggbb name, so it passes wherever the
// sheet mentions that colour, whatever the property.
bool coloured(const QWidget* widget, const QColor& colour)
{
    return widget->styleSheet().contains(colour.name());
}

// Joins every recorded alert text with " | " so a failed count assertion can print what was
// actually shown.
QString alertTexts(const testkit::ScriptedAlertService& alerts)
{
    QStringList texts;
    for (const platform::Alert& alert : alerts.alerts())
        texts << alert.text;
    return texts.join(QStringLiteral(" | "));
}

// Each test gets a fresh default fixture, the panel form; the QuickOrderForm tests build their own
// fixture with 0 instead.
struct OrderForm : ::testing::Test {
    OrderFormFixture f;
    // Dereferences f.form without a check, so it is only valid once f.show has built the form.
    ETradeWTView& form() const { return *f.form; }

    // The buy or sell form of 600000 after the chain, with the maximum "10000" on the buy side.
    void ready(int32_t side = 0)
    {
        // Runs the whole security chain on market "1"; only the buy side is given the request 5
        // answer, since the sell side takes its maximum from the positions request instead.
        f.show(side, QStringLiteral("600000"));
        f.securityChain(QStringLiteral("1"));
        if (side == 0)
            f.answer(5, {{201, QStringLiteral("10000")}});
        // Clearing the sent list and the journal here makes later expectations see only the
        // requests the test itself causes.
        f.trade.sent.clear();
        f.journal.clear();
    }
    void press(int32_t answer, std::function<void()> whileOpen = {})
    {
        // The answer is queued before the click because the confirmation opens inside
        // doneButtonClick; in the tests below 1 leads to an order being sent and 0 leaves nothing
        // sent, and whileOpen runs while that alert is still up.
        f.alerts.expect(answer, std::move(whileOpen));
        form().doneButtonClick();
    }
};

// ---- Layout by side and kind.

TEST_F(OrderForm, TheBuyFormsRowsAndOrderButtonSitWhereTheCreationHeightPutsThem)
{
    f.show(0);
    // Row y values fall by 26 each, the label height, so the seven rows stack with no gap from 214
    // down to 58.
    const qreal rows[] = {214, 188, 162, 136, 110, 84, 58};
    const QStringList titles = {QStringLiteral("股东代码:"), QStringLiteral("证券代码:"), QStringLiteral("报价方式:"),
                                QStringLiteral("买入价格:"), QStringLiteral("可用资金:"), QStringLiteral("最大可买:"),
                                QStringLiteral("买入数量:")};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(frameOf(form().rowLabel(i)), QRectF(2, rows[i], 70, 26)) << i;
        EXPECT_EQ(form().rowLabel(i)->text(), titles[i]);
        EXPECT_TRUE(form().rowLabel(i)->isVisible()) << i;
    }
    // The code field sits 2 above its row's label (190 against 188) and is 22 high, so 190 + 22 +
    // 31 = 243 matches the Qt y of 31.
    EXPECT_EQ(frameOf(form().codeField()), QRectF(70, 190, 70, 22));
    EXPECT_EQ(qtRect(form().codeField()).y(), 31);
    EXPECT_EQ(form().orderButton()->text(), QStringLiteral("买入下单"));
    // The button's frame y of 30 and Qt y of 191 give the same 243 parent height as the code
    // field.
    EXPECT_EQ(frameOf(form().orderButton()), QRectF(140, 30, 70, 22));
    EXPECT_EQ(qtRect(form().orderButton()).y(), 191);
    EXPECT_TRUE(coloured(form().orderButton(), platform::colours::Up));
    EXPECT_TRUE(coloured(form().rowLabel(3), platform::colours::Up));
}

TEST_F(OrderForm, TheSellFormHidesTheFundsRowAndMovesTheRowsBelowUpOne)
{
    // Only the side changes, so every difference below comes from the sell layout alone.
    f.show(1);
    EXPECT_EQ(form().rowLabel(3)->text(), QStringLiteral("卖出价格:"));
    EXPECT_EQ(form().rowLabel(6)->text(), QStringLiteral("卖出数量:"));
    EXPECT_TRUE(coloured(form().rowLabel(3), platform::colours::Green));
    EXPECT_TRUE(coloured(form().rowLabel(6), platform::colours::Green));
    // Hiding the funds row lets rows 5 and 6 take the places of rows 4 and 5: the maximum row
    // lands at 110, the buy form's funds row.
    EXPECT_FALSE(form().rowLabel(4)->isVisible());
    EXPECT_FALSE(form().fundsLabel()->isVisible());
    EXPECT_EQ(form().rowLabel(5)->text(), QStringLiteral("最大可卖:"));
    EXPECT_EQ(frameOf(form().rowLabel(5)), QRectF(2, 110, 70, 26));
    EXPECT_EQ(frameOf(form().maximumLabel()), QRectF(70, 112, 100, 22));
    EXPECT_EQ(frameOf(form().quantityField()), QRectF(70, 86, 120, 22));
    EXPECT_EQ(form().orderButton()->text(), QStringLiteral("卖出下单"));
    // The button moves up by one row height, 30 + 26 = 56, and its Qt y drops by the same 26, from
    // 191 to 165.
    EXPECT_EQ(frameOf(form().orderButton()), QRectF(140, 56, 70, 22));
    EXPECT_EQ(qtRect(form().orderButton()).y(), 165);
    EXPECT_TRUE(coloured(form().orderButton(), platform::colours::Green));
}

TEST_F(OrderForm, AFormShownWithoutASideIsTheSellForm)
{
    // Any side other than 0 is expected to give the sell form, so -1 yields tag 1 and the sell
    // button text.
    f.show(-1);
    EXPECT_EQ(form().tag(), 1);
    EXPECT_EQ(form().orderButton()->text(), QStringLiteral("卖出下单"));
}

TEST(QuickOrderForm, TheOrderButtonLiesWhollyInsideTheWindow)
{
    // The quick window is 236 by 210; its button frame y of 2 plus height 22 plus Qt y 186 is
    // exactly 210, so the button touches the bottom edge but stays inside.
    OrderFormFixture f(0);
    f.show(0);
    EXPECT_EQ(frameOf(f.form->orderButton()), QRectF(140, 2, 70, 22));
    EXPECT_EQ(qtRect(f.form->orderButton()), QRect(140, 186, 70, 22));
    EXPECT_TRUE(QRect(0, 0, 236, 210).contains(qtRect(f.form->orderButton())));
    // Row labels start at x 5 here against x 2 in the panel.
    EXPECT_EQ(frameOf(f.form->rowLabel(0)).x(), 5);
}

TEST_F(OrderForm, TheKindOfTheSecurityNamesTheRowsAndTheButton)
{
    struct Case {
        const char* code;
        int32_t side;
        QStringList texts;  // price label, maximum label, quantity label, button
    };
    const Case cases[] = {
        {"204001", 0, {QStringLiteral("融资价格:"), QStringLiteral("最大可融:"), QStringLiteral("融资数量:"), QStringLiteral("融资下单")}},
        {"204001", 1, {QStringLiteral("融券价格:"), QStringLiteral("最大可融:"), QStringLiteral("融券数量:"), QStringLiteral("融券下单")}},
        {"090001", 1, {QStringLiteral("入库价格:"), QStringLiteral("最大可入:"), QStringLiteral("入库数量:"), QStringLiteral("入库下单")}},
        {"090001", 0, {QStringLiteral("出库价格:"), QStringLiteral("最大可出:"), QStringLiteral("出库数量:"), QStringLiteral("出库下单")}},
        {"600000", 0, {QStringLiteral("买入价格:"), QStringLiteral("最大可买:"), QStringLiteral("买入数量:"), QStringLiteral("买入下单")}},
    };
    // The form is shown afresh for each code and side; the texts are only checked after the 62
    // answer names the market, so the kind comes from that answer path.
    for (const Case& c : cases) {
        f.show(c.side, QString::fromLatin1(c.code));
        f.answer(62, {{100, QStringLiteral("1")}});
        const QStringList shown = {form().rowLabel(3)->text(), form().rowLabel(5)->text(), form().rowLabel(6)->text(),
                                   form().orderButton()->text()};
        EXPECT_EQ(shown, c.texts) << c.code << " side " << c.side;
    }
    // For 090001 the sell side gives the 入库 texts and the buy side gives 出库, so the pledge flags
    // are checked on side 1, where the form is the pledge-in one.
    f.show(1, QStringLiteral("090001"));
    f.answer(62, {{100, QStringLiteral("1")}});
    EXPECT_TRUE(form().isPledgeIn());
    EXPECT_FALSE(form().isPledgeOut());
}

TEST_F(OrderForm, BondsAreEnteredInTheUnitsOfTheBrokerConstants)
{
    f.show(0, QStringLiteral("110001"));
    f.answer(62, {{100, QStringLiteral("1")}});
    EXPECT_EQ(form().unitLabel()->text(), QStringLiteral("张"));
    EXPECT_EQ(form().unitLabel2()->text(), QStringLiteral("张"));
    // The unit setting is read when the form is shown, so it must change before the next f.show to
    // take effect.
    f.client().tradeccf.nshgzdw = 1;
    f.show(0, QStringLiteral("110001"));
    f.answer(62, {{100, QStringLiteral("1")}});
    EXPECT_EQ(form().unitLabel()->text(), QStringLiteral("手"));
    EXPECT_EQ(form().unitLabel2()->text(), QStringLiteral("手"));
    f.show(0, QStringLiteral("600000"));
    f.answer(62, {{100, QStringLiteral("1")}});
    EXPECT_EQ(form().unitLabel2()->text(), QStringLiteral("股"));

    // A new code whose security answer never comes is not counted in the last bond's units.
    f.show(0, QStringLiteral("110001"));
    f.answer(62, {{100, QStringLiteral("1")}});
    // The earlier cases left nshgzdw at 1, so this bond counts in unit 1, the 手 of the stepper
    // cases' key.
    ASSERT_EQ(form().quantityUnit(), 1);
    form().codeField()->clear();
    // Typing a full new code starts the chain again; the "T" failure that follows stands for that
    // request timing out.
    f.type(form().codeField(), QStringLiteral("600000"));
    f.failure(62, QStringLiteral("T"), QStringLiteral("-100"), QStringLiteral("接收应答超时或网络已断开"));
    // The unit, the unit label and the financing flag must fall back to plain stock values even
    // though no security answer arrived for the new code.
    EXPECT_EQ(form().quantityUnit(), 0);
    EXPECT_EQ(form().unitLabel2()->text(), QStringLiteral("股"));
    EXPECT_FALSE(form().isFinancing());
}

// ---- Price types.

TEST_F(OrderForm, EachMarketOffersItsOwnPriceTypes)
{
    const std::pair<QString, QStringList> cases[] = {
        {QStringLiteral("0"),
         {QStringLiteral("限价委托"), QStringLiteral("对方最优价格"), QStringLiteral("本方最优价格"),
          QStringLiteral("即时成交剩余撤销"), QStringLiteral("五档即成剩撤"), QStringLiteral("全额成交或撤销")}},
        {QStringLiteral("1"), {QStringLiteral("限价委托"), QStringLiteral("五档即成剩撤"), QStringLiteral("五档即成转限价")}},
        {QStringLiteral("2"), {}},
    };
    // Market "2" offers no price types at all, yet the combo is still expected to show "限价委托".
    for (const auto& [market, names] : cases) {
        f.show(0, QStringLiteral("123456"));
        f.answer(62, {{100, market}});
        EXPECT_EQ(itemsOf(form().priceTypeCombo()), names) << market.toStdString();
        EXPECT_EQ(shownText(form().priceTypeCombo()), QStringLiteral("限价委托"));
    }
}

TEST_F(OrderForm, AMarketOrderHidesThePriceAndClearingOrShowingBringsItBack)
{
    f.show(0, QStringLiteral("600000"));
    f.answer(62, {{100, QStringLiteral("1")}});
    form().priceTypeCombo()->setCurrentIndex(1);
    // setCurrentIndex emits no activated signal, so the test emits it to run the form's handler as
    // a user's choice would.
    emit form().priceTypeCombo()->activated(1);
    EXPECT_TRUE(form().isMarketOrder());
    EXPECT_FALSE(form().priceField()->isVisible());
    EXPECT_FALSE(form().priceStepper()->isVisible());
    EXPECT_EQ(form().priceUnitLabel()->text(), QString());
    EXPECT_TRUE(form().marketOrderLabel()->isVisible());
    // The market-order label takes the price field's place and spans 140, the width of the price
    // field plus its stepper area.
    EXPECT_EQ(frameOf(form().marketOrderLabel()), QRectF(70, 138, 140, 22));

    // cleanscreen must return the price type to limit and bring the price field back at 26 high, y
    // 136.
    form().cleanscreen();
    EXPECT_EQ(shownText(form().priceTypeCombo()), QStringLiteral("限价委托"));
    EXPECT_FALSE(form().isMarketOrder());
    EXPECT_TRUE(form().priceField()->isVisible());
    EXPECT_EQ(frameOf(form().priceField()), QRectF(70, 136, 120, 26));
    EXPECT_EQ(form().priceUnitLabel()->text(), QStringLiteral("元"));
    // Showing the view again lays the price field out at its normal 22 height, y 143.
    form().onviewWillAppear();
    EXPECT_EQ(frameOf(form().priceField()), QRectF(70, 143, 120, 22));
}

TEST_F(OrderForm, AMarketOrderFollowsTheSecurityIntoTheOtherMarket)
{
    f.show(0, QStringLiteral("000001"));
    f.answer(62, {{100, QStringLiteral("0")}});
    // The market type chosen in market "0" must map to index 1, "五档即成剩撤", once the market "1"
    // answer arrives, rather than falling back to a limit order.
    form().priceTypeChosen(5);
    form().setCodeText(QStringLiteral("600000"));
    form().QueryGpInfo();
    f.answer(62, {{100, QStringLiteral("1")}});
    EXPECT_EQ(form().priceTypeIndex(), 1);
    EXPECT_EQ(shownText(form().priceTypeCombo()), QStringLiteral("五档即成剩撤"));
}

// ---- Input rules, steppers, keys.

TEST_F(OrderForm, TheFieldsRefuseWhatTheirRulesDoNotAllow)
{
    struct Case {
        int field;  // 0 code, 1 price, 2 quantity
        int32_t decimals;
        const char* typed;
        const char* kept;
    };
    // Refused keys are dropped while later keys still count: "1.2.3" keeps "1.23" because only the
    // second point is refused. The code stops at 6 characters, the price at 9, and the quantity at
    // 10 digits.
    const Case cases[] = {
        {0, 2, "6000001", "600000"}, {0, 2, "60a", "60"},
        {1, 2, "12.3456", "12.34"},  {1, 3, "12.3456", "12.345"}, {1, 2, "1.2.3", "1.23"}, {1, 2, "1234567890", "123456789"},
        {2, 2, "12a", "12"},         {2, 2, "12345678901", "1234567890"},
    };
    for (const Case& c : cases) {
        f.show(0);
        // The decimals are set before typing because they decide how many digits the price field
        // accepts after the point.
        form().setDecimals(c.decimals);
        CustonTextField* field = c.field == 0   ? form().codeField()
                                 : c.field == 1 ? form().priceField()
                                                : form().quantityField();
        f.type(field, QString::fromLatin1(c.typed));
        EXPECT_EQ(field->text(), QString::fromLatin1(c.kept)) << c.typed;
    }
}

TEST_F(OrderForm, TheStepersMoveByTheTickAndTheUnitWithinTheirBounds)
{
    struct Case {
        bool price;
        int32_t decimals;
        int unit;  // 0 股, 1 手, 2 张 (the bond answer sets it)
        const char* value;
        const char* maximum;
        bool up;
        const char* result;
    };
    // Price steps move one tick, 10^-decimals; the quantity moves 100 股, 1 手 or 10 张. Steps clamp
    // at 0, at a positive maximum (250 up gives 300), and at 2147483647; a maximum of "0" or ""
    // sets no bound, so 250 up gives 350.
    const Case cases[] = {
        {true, 2, 0, "10.00", "", true, "10.01"},  {true, 3, 0, "10.000", "", true, "10.001"},
        {true, 2, 0, "0.00", "", false, "0.00"},   {false, 2, 0, "50", "", false, "0"},
        {false, 2, 0, "250", "300", true, "300"},  {false, 2, 0, "250", "0", true, "350"},
        {false, 2, 1, "3", "", true, "4"},         {false, 2, 2, "30", "", true, "40"},
        {false, 2, 0, "2147483600", "", true, "2147483647"},
    };
    for (const Case& c : cases) {
        // Unit 1 needs both the 手 setting and a bond code; unit 2 is a bond under the default
        // setting, and unit 0 is a form shown without a code.
        f.client().tradeccf.nshgzdw = c.unit == 1 ? 1 : 0;
        f.show(0, c.unit == 0 ? QString() : QStringLiteral("110001"));
        if (c.unit != 0)
            f.answer(62, {{100, QStringLiteral("1")}});
        ASSERT_EQ(form().quantityUnit(), c.unit);
        form().setDecimals(c.decimals);
        // The stepper reads its upper bound from the maximum label's text, so setting the label is
        // enough to set the bound.
        form().maximumLabel()->setText(QString::fromLatin1(c.maximum));
        CustonTextField* field = c.price ? form().priceField() : form().quantityField();
        field->setText(QString::fromLatin1(c.value));
        (c.price ? form().priceStepper() : form().numStepper())->press(c.up);
        EXPECT_EQ(field->text(), QString::fromLatin1(c.result)) << c.value << (c.up ? " up" : " down");
    }
}

TEST_F(OrderForm, AllTakesAPositiveMaximumOnly)
{
    f.show(0);
    form().quantityField()->setText(QStringLiteral("100"));
    // With a maximum of "0", the All button must leave the typed 100 alone; only the positive 1200
    // is copied in.
    form().maximumLabel()->setText(QStringLiteral("0"));
    form().allButton()->click();
    EXPECT_EQ(form().quantityField()->text(), QStringLiteral("100"));
    form().maximumLabel()->setText(QStringLiteral("1200"));
    form().allButton()->click();
    EXPECT_EQ(form().quantityField()->text(), QStringLiteral("1200"));
}

TEST_F(OrderForm, ReturnWalksFromCodeToPriceToQuantityAndThenChecks)
{
    f.show(0);
    form().codeField()->setFocus();
    QTest::keyClick(form().codeField(), Qt::Key_Return);
    EXPECT_EQ(f.focused(), form().priceField());
    QTest::keyClick(form().priceField(), Qt::Key_Return);
    EXPECT_EQ(f.focused(), form().quantityField());
    // Return in the quantity field runs the same checks as the order button; with no code the
    // first check fails, and its alert needs a queued answer.
    f.alerts.expect(1);
    QTest::keyClick(form().quantityField(), Qt::Key_Return);
    ASSERT_EQ(f.alerts.alerts().size(), 1);
    EXPECT_EQ(f.alerts.alerts()[0].text, QStringLiteral("请输入股票代码"));
}

TEST_F(OrderForm, EscapeDoesNothingInThePanel)
{
    f.show(0);
    QTest::keyClick(form().codeField(), Qt::Key_Escape);
    // In the panel, Escape reaches the application with no call at all, unlike the quick window's
    // closeFastWT below.
    EXPECT_TRUE(f.app.calls.isEmpty());
}

TEST(QuickOrderForm, EscapeClosesTheWindow)
{
    OrderFormFixture f(0);
    f.show(0);
    QTest::keyClick(f.form->codeField(), Qt::Key_Escape);
    EXPECT_EQ(f.app.calls, QStringList{QStringLiteral("closeFastWT")});
}

TEST_F(OrderForm, ReturnThatClosesTheAlertStartsNoSecondCheck)
{
    // The real message-box service is installed so a genuine modal QMessageBox opens and real key
    // events can close it.
    platform::MessageBoxAlertService boxes;
    platform::AlertService::setInstance(&boxes);
    f.show(0, QStringLiteral("600000"), QStringLiteral("10.00"));
    CustonTextField* quantity = form().quantityField();
    quantity->setFocus();
    int shown = 0;
    // Polls every 5 ms until the modal box appears, then presses Return on it; the press closes
    // the box, and the release is sent to the field separately below.
    std::function<void()> poll = [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++shown;
            EXPECT_EQ(box->text(), QStringLiteral("请输入委托数量"));
            QTest::keyPress(box, Qt::Key_Return);
            return;
        }
        QTimer::singleShot(5, poll);
    };
    QTimer::singleShot(0, poll);
    QTest::keyClick(quantity, Qt::Key_Return);
    // The release of the Return that closed the alert reaches the field.
    QTest::keyRelease(quantity, Qt::Key_Return);
    QTest::qWait(50);
    // The scripted service is restored before the assertions so the fixture's own service is in
    // place for later tests.
    platform::AlertService::setInstance(&f.alerts);
    // If the field acted on the Return release as well, a second check would open a second box,
    // making shown 2 and leaving a modal widget open.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// ---- The security chain's answers.

TEST_F(OrderForm, TheChainAsksInTurnAndEachAnswerFillsItsPart)
{
    f.show(0, QStringLiteral("600000"));
    // Showing a code asks the main side for quotes and sends 62 before any answer arrives; the
    // rest of the chain follows the answers.
    EXPECT_EQ(f.main.calls, QStringList{QStringLiteral("getHQProcess \"600000\" -1 6001 1 1")});
    EXPECT_EQ(f.trade.sent, QList<int16_t>{62});
    // The trailing 77 is the answer's session ID, which the hub's saved input is expected to keep.
    f.answer(62, {{100, QStringLiteral("1")}}, 77);
    EXPECT_EQ(f.hub().inputSave().sessionID, 77u);
    // The market "1" answer selects the matching shareholder account, and its code becomes the
    // saved gddm for later requests.
    EXPECT_EQ(shownText(form().accountCombo()), QStringLiteral("沪A A123456789"));
    EXPECT_EQ(f.hub().inputSave().gddm, QStringLiteral("A123456789"));
    f.answer(51, {{141, QStringLiteral("示例股份")}, {301, QStringLiteral("100000.00")}}, 78);
    EXPECT_EQ(form().nameLabel()->text(), QStringLiteral("示例股份"));
    EXPECT_EQ(form().fundsLabel()->text(), QStringLiteral("100000.00"));
    f.book600000();
    EXPECT_EQ(form().priceField()->text(), QStringLiteral("10.00"));
    EXPECT_EQ(f.focused(), form().priceField());
    // The price limits come from the book answer; the confirmation checks below compare prices
    // against 11.00 and 9.00.
    EXPECT_FLOAT_EQ(form().limitUp(), 11.00f);
    EXPECT_FLOAT_EQ(form().limitDown(), 9.00f);
    f.answer(5, {{201, QStringLiteral("10000")}});
    EXPECT_EQ(form().maximumLabel()->text(), QStringLiteral("10000"));
    // The full chain's request order is 62, 51, 4 and then 5, each one sent only after the
    // previous answer.
    EXPECT_EQ(f.trade.sent, (QList<int16_t>{62, 51, 4, 5}));

    // Leaving the price unchanged asks nothing again; a refresh asks for the book only.
    emit form().priceField()->editingFinished();
    emit form().priceField()->editingFinished();
    form().refreshHqData();
    f.book600000();
    EXPECT_EQ(f.trade.sent, (QList<int16_t>{62, 51, 4, 5, 4}));
}

// Texts from a server as long as an answer carries show their start in the
// form's labels, its price field and its book.
TEST_F(OrderForm, LongServerTextsShowTheirStart)
{
    // 200000 characters; the expected text for every field is platform::shownText of the same
    // string, so this test only checks that each place uses that shortening.
    const QString text = QStringLiteral("9浦").repeated(100000);
    const QString shown = platform::shownText(text);
    f.show(0, QStringLiteral("600000"));
    f.answer(62, {{100, QStringLiteral("1")}});
    f.answer(51, {{141, text}, {301, text}});
    EXPECT_EQ(form().nameLabel()->text(), shown);
    EXPECT_EQ(form().fundsLabel()->text(), shown);
    f.answer(4, {{930, text}, {920, text}, {946, QStringLiteral("10.00")}});
    EXPECT_EQ(form().priceField()->text(), shown);
    // Row 4 is the book's lowest sell row, so fields 930 and 920 land in its price and volume
    // columns.
    EXPECT_EQ(form().bookRows()->item(4, 1)->text(), shown);
    EXPECT_EQ(form().bookRows()->item(4, 2)->text(), shown);
    f.answer(5, {{201, text}});
    EXPECT_EQ(form().maximumLabel()->text(), shown);
}

TEST_F(OrderForm, TheConnectionsOwnAnswersLeaveTheFormAsItWas)
{
    f.show(0, QStringLiteral("600000"));
    // The "T" and "R" answers are the connection's own; they must neither move the chain on, nor
    // touch the labels, nor raise an alert.
    f.failure(62, QStringLiteral("T"), QStringLiteral("-100"), QStringLiteral("接收应答超时或网络已断开"));
    EXPECT_EQ(f.trade.sent, QList<int16_t>{62});
    f.answer(62, {{100, QStringLiteral("1")}});
    f.failure(51, QStringLiteral("R"), QStringLiteral("-101"), QStringLiteral("正在重连"));
    EXPECT_EQ(form().fundsLabel()->text(), QString());
    EXPECT_TRUE(f.alerts.alerts().isEmpty());
}

TEST_F(OrderForm, DeletingADigitAsksNothing)
{
    f.show(0, QStringLiteral("600000"));
    f.trade.sent.clear();
    form().codeField()->setFocus();
    // The cursor is put at the end so Backspace removes the last digit, leaving a five-digit code
    // that must not start a request.
    form().codeField()->end(false);
    QTest::keyClick(form().codeField(), Qt::Key_Backspace);
    EXPECT_EQ(form().codeField()->text(), QStringLiteral("60000"));
    EXPECT_TRUE(f.trade.sent.isEmpty());
}

TEST_F(OrderForm, TheBookGivesTheFirstPriceOfAtLeastOneCentInTheSidesOrder)
{
    struct Case {
        int32_t side;
        const char* f930;
        const char* f910;
        const char* f949;
        const char* f946;
        const char* price;
    };
    // Buy takes 930 first, then 910; sell takes 910 first, then 930; both then try 949 and 946.
    // Values under one cent, such as "0.00" or "0", are skipped. When all four are zero, 946's
    // "0.00" is still shown.
    const Case cases[] = {
        {0, "10.01", "9.99", "10.00", "10.00", "10.01"}, {0, "0.00", "9.99", "10.00", "10.00", "9.99"},
        {1, "10.01", "9.99", "10.00", "10.00", "9.99"},  {1, "10.01", "0.00", "10.00", "10.00", "10.01"},
        {0, "0.00", "0.00", "10.02", "10.00", "10.02"},  {0, "0", "0", "0", "0.00", "0.00"},
        {1, "0", "0", "0", "9.50", "9.50"},
    };
    for (const Case& c : cases) {
        f.show(c.side, QStringLiteral("600000"));
        f.answer(62, {{100, QStringLiteral("1")}});
        f.answer(4, {{930, QString::fromLatin1(c.f930)},
                     {910, QString::fromLatin1(c.f910)},
                     {949, QString::fromLatin1(c.f949)},
                     {946, QString::fromLatin1(c.f946)}});
        EXPECT_EQ(form().priceField()->text(), QString::fromLatin1(c.price)) << "side " << c.side << " " << c.f930;
    }
}

TEST_F(OrderForm, ARefreshedBookKeepsATypedPriceAndMovesNoFocus)
{
    ready();
    // The price is typed as text, so the refresh must not overwrite it with the book's 10.00.
    form().priceField()->setText(QStringLiteral("10.20"));
    form().quantityField()->setFocus();
    f.trade.sent.clear();
    form().refreshHqData();
    f.book600000();
    EXPECT_EQ(form().priceField()->text(), QStringLiteral("10.20"));
    EXPECT_EQ(f.focused(), form().quantityField());
    // A refresh asks for the book only, not for the other chain requests.
    EXPECT_EQ(f.trade.sent, QList<int16_t>{4});
}

TEST_F(OrderForm, TheBookFillsAnEmptyPriceOnlyWhereTheCustomerIsNotEditingIt)
{
    struct Case {
        const char* name;
        bool typed;        // the customer's keys emptied the field, else the form did
        bool stayInPrice;  // the focus stays in the price field, else goes to the quantity
        bool refresh;      // the book answers the periodic refresh, else the chain
        bool filled;
    };
    // Only two cases fill the price: the form emptied it and the focus has left it during a
    // refresh, or the form emptied it and the book answers the chain itself.
    const Case cases[] = {
        {"typed, still in the field, refresh", true, true, true, false},
        {"typed, then left the field, refresh", true, false, true, false},
        {"emptied by the form, focus in the field, refresh", false, true, true, false},
        {"emptied by the form, focus elsewhere, refresh", false, false, true, true},
        {"typed while the chain asked", true, true, false, false},
        {"emptied by the form, focus in the field, chain", false, true, false, true},
    };
    for (const Case& c : cases) {
        ready();
        CustonTextField* price = form().priceField();
        price->setFocus();
        if (c.typed) {
            // Select-all plus Backspace empties the field through keys, which the form counts as
            // the customer's typing, unlike clear().
            price->selectAll();
            QTest::keyClick(price, Qt::Key_Backspace);
        } else {
            price->clear();
        }
        ASSERT_EQ(price->text(), QString()) << c.name;
        if (!c.stayInPrice)
            form().quantityField()->setFocus();
        if (c.refresh)
            form().refreshHqData();
        else
            form().setM_brefreshflag(false);
        f.book600000();
        EXPECT_EQ(price->text(), c.filled ? QStringLiteral("10.00") : QString()) << c.name;
    }

    // Once a refresh has passed with no typing since and the focus elsewhere, the next one fills the field.
    form().quantityField()->setFocus();
    form().refreshHqData();
    f.book600000();
    EXPECT_EQ(form().priceField()->text(), QStringLiteral("10.00"));
}

TEST_F(OrderForm, TheBookShowsTenRowsColouredAgainstThePreviousClose)
{
    ready();
    QStandardItemModel* rows = form().bookRows();
    // Rows 0 to 4 are the five sell levels from 卖五 down, and rows 5 to 9 are the buy levels from
    // 买一 to 买五.
    ASSERT_EQ(rows->rowCount(), 10);
    EXPECT_EQ(rows->item(0, 0)->text(), QStringLiteral("卖五:"));
    EXPECT_EQ(rows->item(0, 1)->text(), QStringLiteral("10.04"));
    EXPECT_EQ(rows->item(9, 0)->text(), QStringLiteral("买五:"));
    EXPECT_EQ(rows->item(9, 1)->text(), QStringLiteral("9.95"));
    // Prices are coloured against 10.00: above it in Up, equal in black, and below it in (0, 192,
    // 0); volumes are blue on the sell rows and Up on the buy rows.
    EXPECT_EQ(rows->item(0, 1)->foreground().color(), platform::colours::Up);
    EXPECT_EQ(rows->item(4, 1)->foreground().color(), QColor(Qt::black));
    EXPECT_EQ(rows->item(5, 1)->foreground().color(), QColor(0, 192, 0));
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(rows->item(row, 2)->foreground().color(), row < 5 ? platform::colours::Blue : platform::colours::Up)
            << row;
    // Ten rows of 24 fill the 240-point book.
    EXPECT_EQ(form().bookTable()->rowHeight(0) * 10, 240);

    QTableView* table = form().bookTable();
    // Row 3 is the second sell level; clicking it copies 10.01 into the price field and moves the
    // focus there.
    const QRect second = table->visualRect(rows->index(3, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(form().priceField()->text(), QStringLiteral("10.01"));
    EXPECT_EQ(f.focused(), form().priceField());
}

// A queue of 8 to 10 digits and a price of 8 characters in the book's fixed
// 70-point columns: each reads as itself, whole, smaller or rounded with a
// unit, never as its first digits.
TEST_F(OrderForm, TheBooksLongFiguresShowWholeSmallerOrRoundedNeverCut)
{
    ready();
    const QStringList volumes{"12345678", "123456789", "1234567890", "9999999999", "100000000"};
    QList<std::pair<int, QString>> cells{{946, QStringLiteral("10.00")}};
    // For each level k, 930+k and 910+k carry the sell and buy prices, and 920+k and 900+k carry
    // the volumes, with the buy volumes in reverse order so every volume length appears on both
    // sides.
    for (int k = 0; k < 5; ++k) {
        cells.append({930 + k, QStringLiteral("49130.00")});
        cells.append({920 + k, volumes[k]});
        cells.append({910 + k, QStringLiteral("4913.001")});
        cells.append({900 + k, volumes[4 - k]});
    }
    f.answer(4, cells);
    QTableView* table = form().bookTable();
    table->resize(table->size());
    // The check runs through the delegate's own shownText, so it measures exactly the text and
    // font the delegate would paint.
    auto* delegate = qobject_cast<platform::FittedItemDelegate*>(table->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    QStandardItemModel* rows = form().bookRows();
    for (int row = 0; row < 10; ++row) {
        for (int column : {1, 2}) {
            const QModelIndex index = rows->index(row, column);
            const QString text = rows->itemFromIndex(index)->text();
            QStyleOptionViewItem option;
            option.initFrom(table->viewport());
            option.rect = table->visualRect(index);
            option.widget = table;
            option.font = table->font();
            const platform::FittedText shown = delegate->shownText(option, index);
            // The volume column reaches past the table's right edge: only its part inside shows.
            const int visible = option.rect.intersected(table->viewport()->rect()).width();
            SCOPED_TRACE(text.toStdString());
            EXPECT_FALSE(shown.text.contains(u'…')) << shown.text.toStdString();
            // The fitted text must fit the visible width in its own font, which may be smaller
            // than the table's.
            EXPECT_LE(QFontMetricsF(shown.font).horizontalAdvance(shown.text), visible);
            // The table's font is the platform's, sized in points.
            platform::FittedText inPixels = shown;
            // The font is converted to pixel size because expectShownAsItself compares in pixels.
            inPixels.font.setPixelSize(QFontInfo(shown.font).pixelSize());
            testkit::expectShownAsItself(inPixels, text, visible, QFontInfo(option.font).pixelSize());
        }
    }
    // The grab is saved for a look by eye and is not compared with anything.
    const QString folder = QStringLiteral(QELMAR_SCREENS_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(form().grab().save(folder + QStringLiteral("/order_form_long_book.png")));
}

TEST(QuickOrderForm, TheQuickWindowNeitherFillsTheBookNorAsksItAgain)
{
    OrderFormFixture f(0);
    // Even after the whole chain, the quick window's book stays empty, and the focus goes to the
    // quantity field, not the price field.
    f.show(0, QStringLiteral("600000"));
    f.securityChain(QStringLiteral("1"));
    EXPECT_EQ(f.form->bookRows()->rowCount(), 0);
    EXPECT_EQ(f.focused(), f.form->quantityField());
}

TEST_F(OrderForm, OnTheSellSideThePositionsGiveTheMaximumAndTheAccount)
{
    f.show(1, QStringLiteral("600000"));
    f.securityChain(QStringLiteral("1"));
    // On the sell side the chain ends with request 6, and a second OnGpMaxBuySell must not send
    // another 6.
    EXPECT_EQ(f.trade.sent.last(), 6);
    form().OnGpMaxBuySell();
    EXPECT_EQ(f.trade.sent.count(6), 1);
}

// ---- Checks.

TEST_F(OrderForm, TheChecksRunInOrderAndNameTheField)
{
    struct Case {
        const char* name;
        std::function<void(OrderForm&)> set;
        QString alert;
        int focus;  // 0 code, 1 price, 2 quantity
    };
    // Each case breaks one thing on a form that otherwise passes, so the alert shows which check
    // comes first. Index 3 lies past market "1"'s three price types, and 0.0001 is under one cent.
    const QList<Case> cases = {
        {"empty code", [](OrderForm& t) { t.form().codeField()->clear(); }, QStringLiteral("请输入股票代码"), 0},
        {"short code", [](OrderForm& t) { t.form().codeField()->setText(QStringLiteral("6000")); },
         QStringLiteral("输入完整的股票代码"), 0},
        {"price type", [](OrderForm& t) { t.form().setPriceTypeIndex(3); }, QStringLiteral("请选择报价方式"), 0},
        {"price", [](OrderForm& t) { t.form().priceField()->setText(QStringLiteral("0.0001")); },
         QStringLiteral("请输入委托价格"), 1},
        {"zero quantity", [](OrderForm& t) { t.form().quantityField()->setText(QStringLiteral("0")); },
         QStringLiteral("请输入委托数量"), 2},
        {"quantity range", [](OrderForm& t) { t.form().quantityField()->setText(QStringLiteral("2147483648")); },
         QStringLiteral("委托数量超出范围"), 2},
    };
    for (const Case& c : cases) {
        ready();
        form().quantityField()->setText(QStringLiteral("100"));
        c.set(*this);
        // The clears come after the case's setup, so the assertions see only what the order button
        // does.
        f.trade.sent.clear();
        f.alerts.clear();
        f.alerts.expect(1);
        form().doneButtonClick();
        f.settle();
        ASSERT_EQ(f.alerts.alerts().size(), 1) << c.name;
        EXPECT_EQ(f.alerts.alerts()[0].text, c.alert) << c.name;
        EXPECT_EQ(f.alerts.alerts()[0].title, QStringLiteral("提示"));
        QWidget* fields[] = {form().codeField(), form().priceField(), form().quantityField()};
        EXPECT_EQ(f.focused(), fields[c.focus]) << c.name;
        EXPECT_TRUE(f.trade.sent.isEmpty()) << c.name;
        // A failed check must leave the form free for other queries, not busy.
        EXPECT_TRUE(form().IsCanQueryOther()) << c.name;
    }
}

TEST_F(OrderForm, WithoutAShareholderAccountTheCheckAsksForOne)
{
    f.client().gdinfos.gddms.clear();
    // With the code list emptied and recomputed, the market "1" answer can select no account, so
    // the check asks for one.
    f.client().gdinfos.CalcGdInfo(0, QStringLiteral("123456789"));
    f.show(0, QStringLiteral("600000"), QStringLiteral("10.00"));
    f.answer(62, {{100, QStringLiteral("1")}});
    form().quantityField()->setText(QStringLiteral("100"));
    f.trade.sent.clear();
    f.alerts.expect(1);
    form().doneButtonClick();
    f.settle();
    ASSERT_EQ(f.alerts.alerts().size(), 1);
    EXPECT_EQ(f.alerts.alerts()[0].text, QStringLiteral("请选择对应的股东!"));
    EXPECT_EQ(f.focused(), form().codeField());
    EXPECT_TRUE(f.trade.sent.isEmpty());
}

TEST_F(OrderForm, TheQuantityBoundCountsTheTenfoldOfBondUnits)
{
    f.client().tradeccf.nshgzdw = 1;
    f.show(0, QStringLiteral("110001"), QStringLiteral("100.00"));
    f.answer(62, {{100, QStringLiteral("1")}});
    // In 手 each unit counts tenfold, so 214748365 becomes 2147483650, past 2147483647, even though
    // the typed number itself fits.
    form().quantityField()->setText(QStringLiteral("214748365"));
    f.alerts.expect(1);
    form().doneButtonClick();
    ASSERT_EQ(f.alerts.alerts().size(), 1);
    EXPECT_EQ(f.alerts.alerts()[0].text, QStringLiteral("委托数量超出范围"));
}

TEST_F(OrderForm, AFiveCharacterCodeAndAMarketOrderWithoutPricePassTheChecks)
{
    ready();
    form().codeField()->setText(QStringLiteral("60000"));
    form().quantityField()->setText(QStringLiteral("100"));
    // Reaching the confirmation, titled "交易确认", is the proof that every check passed; answer 0
    // then sends nothing.
    press(0);
    ready();
    // The market order is chosen before the price is cleared, so the empty price must be accepted
    // only because no price is needed.
    form().priceTypeChosen(1);
    form().priceField()->clear();
    form().quantityField()->setText(QStringLiteral("100"));
    press(0);
    ASSERT_EQ(f.alerts.alerts().size(), 2);
    for (const platform::Alert& alert : f.alerts.alerts())
        EXPECT_EQ(alert.title, QStringLiteral("交易确认")) << alert.text.toStdString();
}

// ---- Confirmation.

TEST_F(OrderForm, TheConfirmationNamesTheOrderAndWarnsOfLimitsAndTheMaximum)
{
    // Lines are separated by \r; the confirmation lists the side, code and name, price type,
    // price, quantity with its unit, and the account, then warnings and four closing \r.
    const QString head = QStringLiteral("请确认以下信息:\r\r操作类别:   买入\r股票代码:   600000 示例股份\r报价方式:   限价委托\r");
    const QString account = QStringLiteral("股东代码:   沪A A123456789\r\r(如果股东代码有误，请选择正确的股东代码.)\r\r");
    struct Case {
        QString price;
        QString quantity;
        QString text;
    };
    const Case cases[] = {
        {QStringLiteral("11.50"), QStringLiteral("20000"),
         head + QStringLiteral("委托价格:   11.50\r委托数量:   20000股\r") + account
             + QStringLiteral("买入价格高于涨停价,买入数量大于最大可买,交易可能不会成功!\r\r\r\r")},
        {QStringLiteral("10.00"), QStringLiteral("1000"),
         head + QStringLiteral("委托价格:   10.00\r委托数量:   1000股\r") + account + QStringLiteral("\r\r\r\r")},
        {QStringLiteral("8.50"), QStringLiteral("1000"),
         head + QStringLiteral("委托价格:   8.50\r委托数量:   1000股\r") + account
             + QStringLiteral("买入价格低于跌停价,交易可能不会成功!\r\r\r\r")},
    };
    for (const Case& c : cases) {
        ready();
        form().priceField()->setText(c.price);
        form().quantityField()->setText(c.quantity);
        f.alerts.clear();
        press(0);
        ASSERT_EQ(f.alerts.alerts().size(), 1);
        EXPECT_EQ(f.alerts.alerts()[0].title, QStringLiteral("交易确认"));
        EXPECT_EQ(f.alerts.alerts()[0].buttons, (QStringList{QStringLiteral("确定"), QStringLiteral("取消")}));
        EXPECT_EQ(f.alerts.alerts()[0].text, c.text);
    }
    // Every case was answered with 0, so after all pending work nothing is sent and the form is
    // not busy.
    f.settle();
    EXPECT_TRUE(f.trade.sent.isEmpty());
    EXPECT_TRUE(form().IsCanQueryOther());
}

TEST_F(OrderForm, AMarketSellWithoutAMaximumWarnsOfTheQuantity)
{
    // ready(1) answers no maximum request, so 300 is compared against an empty maximum and the
    // quantity warning appears; a market order's confirmation also has no price line.
    ready(1);
    form().priceTypeChosen(1);
    form().quantityField()->setText(QStringLiteral("300"));
    press(0);
    ASSERT_EQ(f.alerts.alerts().size(), 1);
    EXPECT_EQ(f.alerts.alerts()[0].text,
              QStringLiteral("请确认以下信息:\r\r操作类别:   卖出\r股票代码:   600000 示例股份\r报价方式:   五档即成剩撤\r"
                             "委托数量:   300股\r股东代码:   沪A A123456789\r\r(如果股东代码有误，请选择正确的股东代码.)\r\r"
                             "卖出数量大于最大可卖,交易可能不会成功!\r\r\r\r"));
}

TEST_F(OrderForm, APledgeOrderConfirmsThePriceItSends)
{
    f.show(0, QStringLiteral("090001"));
    f.answer(62, {{100, QStringLiteral("1")}});
    f.answer(51, {{141, QStringLiteral("质押出库")}, {301, QStringLiteral("100000.00")}});
    // For this pledge code the chain stops after 51: no book is asked, the price stays empty, and
    // the maximum shows "0".
    EXPECT_EQ(form().priceField()->text(), QString());
    EXPECT_EQ(form().maximumLabel()->text(), QStringLiteral("0"));
    EXPECT_EQ(f.trade.sent, (QList<int16_t>{62, 51}));
    form().priceField()->setText(QStringLiteral("100.00"));
    form().quantityField()->setText(QStringLiteral("10"));
    press(0);
    ASSERT_EQ(f.alerts.alerts().size(), 1);
    const QString text = f.alerts.alerts()[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("操作类别:   出库\r"))) << text.toStdString();
    // The confirmation shows the price as sent, the typed 100.00 divided by 100 at three decimals,
    // 1.000, and so no limit warning applies.
    EXPECT_TRUE(text.contains(QStringLiteral("委托价格:   1.000\r"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("价格高于"))) << text.toStdString();
}

// ---- The order and its result.

TEST_F(OrderForm, AConfirmedOrderIsBusyAtOnceAndSentOneTurnLater)
{
    ready();
    form().quantityField()->setText(QStringLiteral("1000"));
    press(1);
    // The form turns busy as soon as the order is confirmed, but the request waits for the
    // scheduler's next turn.
    EXPECT_FALSE(form().IsCanQueryOther());
    EXPECT_TRUE(f.trade.sent.isEmpty());
    f.scheduler.runPending();
    EXPECT_EQ(f.trade.sent, QList<int16_t>{9});
    // A second click while the order is in flight must neither send again nor open a second
    // confirmation.
    form().doneButtonClick();
    f.settle();
    EXPECT_EQ(f.trade.sent, QList<int16_t>{9});
    EXPECT_EQ(f.alerts.alerts().size(), 1);
}

TEST_F(OrderForm, TheResultIsReportedAndOnlySuccessClearsTheForm)
{
    struct Case {
        const char* name;
        int16_t broker;
        std::function<void(OrderFormFixture&)> answer;
        QString alert;
        bool cleared;
    };
    // Broker 16 changes the wording of the success and refusal texts; a non-empty 149 message
    // replaces the default success text; refusals and failures keep the code and quantity, and the
    // failure texts also send the customer to today's orders.
    const QList<Case> cases = {
        {"success", 66, [](OrderFormFixture& f) { f.answer(9, {{146, QStringLiteral("500001")}, {149, QString()}}); },
         QStringLiteral("委托已提交,合同号是500001"), true},
        {"success 16", 16, [](OrderFormFixture& f) { f.answer(9, {{146, QStringLiteral("500001")}}); },
         QStringLiteral("您的申请已提交,合同号是500001"), true},
        {"message", 66,
         [](OrderFormFixture& f) { f.answer(9, {{146, QStringLiteral("500001")}, {149, QStringLiteral("已报")}}); },
         QStringLiteral("已报"), true},
        {"refusal", 66,
         [](OrderFormFixture& f) {
             ParseRecv parse = querytest::answerOf(sim::TradeSimAnswer::failure(-12, QStringLiteral("委托数量错误")), 0, 9);
             f.form->OnReceiveData(9, parse);
         },
         QStringLiteral("委托失败,证券系统返回的原因:\r委托数量错误"), false},
        {"refusal 16", 16,
         [](OrderFormFixture& f) {
             ParseRecv parse = querytest::answerOf(sim::TradeSimAnswer::failure(-12, QStringLiteral("委托数量错误")), 0, 9);
             f.form->OnReceiveData(9, parse);
         },
         QStringLiteral("您的申请处理失败,原因是:\r委托数量错误"), false},
        {"time-out without tip", 66,
         [](OrderFormFixture& f) {
             f.failure(9, QStringLiteral("T"), QStringLiteral("-100"), QStringLiteral("接收应答超时或网络已断开"), false);
         },
         QStringLiteral("委托未完成,原因:\r接收应答超时或网络已断开\r\r请在当日委托中查看委托状态!"), false},
        {"session", 66,
         [](OrderFormFixture& f) { f.failure(9, QStringLiteral("F"), QStringLiteral("423"), QStringLiteral("SESSION无效")); },
         QStringLiteral("委托未完成,原因:\rSESSION无效\r\r请在当日委托中查看委托状态!"), false},
        {"undecodable", 66,
         [](OrderFormFixture& f) { f.failure(9, QStringLiteral("S"), QStringLiteral("-104"), QStringLiteral("应答包处理失败")); },
         QStringLiteral("委托未完成,原因:\r应答包处理失败\r\r请在当日委托中查看委托状态!"), false},
    };
    for (const Case& c : cases) {
        // The broker number is set before ready so the form shown for this case reads it.
        f.client().m_nQsbs = c.broker;
        ready();
        form().priceTypeChosen(0);
        form().quantityField()->setText(QStringLiteral("1000"));
        f.alerts.clear();
        press(1);
        f.scheduler.runPending();
        ASSERT_EQ(f.trade.sent, QList<int16_t>{9}) << c.name;
        // One more alert is queued for the result, which comes after the confirmation, so every
        // case ends with two alerts.
        f.alerts.expect(1);
        c.answer(f);
        f.settle();
        ASSERT_EQ(f.alerts.alerts().size(), 2) << c.name;
        EXPECT_EQ(f.alerts.alerts()[1].text, c.alert) << c.name;
        EXPECT_TRUE(form().IsCanQueryOther()) << c.name;
        EXPECT_EQ(form().codeField()->text(), c.cleared ? QString() : QStringLiteral("600000")) << c.name;
        EXPECT_EQ(form().quantityField()->text(), c.cleared ? QString() : QStringLiteral("1000")) << c.name;
        // In every case the price type is back to limit and the price field shows again, whether
        // the form was cleared or not.
        EXPECT_EQ(shownText(form().priceTypeCombo()), QStringLiteral("限价委托")) << c.name;
        EXPECT_TRUE(form().priceField()->isVisible()) << c.name;
    }
}

TEST_F(OrderForm, AFailedOrderWithoutTipOfTheServerOnlyEndsBusy)
{
    ready();
    form().quantityField()->setText(QStringLiteral("1000"));
    press(1);
    f.scheduler.runPending();
    // The final false marks a failure without the server's tip: no result alert follows, and the
    // form only stops being busy.
    f.failure(9, QStringLiteral("F"), QStringLiteral("-12"), QStringLiteral("委托数量错误"), false);
    EXPECT_EQ(f.alerts.alerts().size(), 1);
    EXPECT_TRUE(form().IsCanQueryOther());
}

TEST_F(OrderForm, ALockThatFallsWhileConfirmingSendsNothingAndKeepsTheForm)
{
    ready();
    form().quantityField()->setText(QStringLiteral("1000"));
    // The lock is set while the confirmation is still open, so it is checked after confirming and
    // before sending.
    press(1, [this] { f.client().m_blocking = true; });
    f.alerts.expect(1);
    f.settle();
    EXPECT_TRUE(f.trade.sent.isEmpty());
    ASSERT_EQ(f.alerts.alerts().size(), 2);
    EXPECT_EQ(f.alerts.alerts()[1].text, QStringLiteral("交易界面已锁定,请求未发送!"));
    EXPECT_TRUE(form().IsCanQueryOther());
    EXPECT_EQ(form().codeField()->text(), QStringLiteral("600000"));
    EXPECT_EQ(form().quantityField()->text(), QStringLiteral("1000"));
}

TEST_F(OrderForm, ARefusedRequestEndsTheChainOrTheOrderWithAnAlertAndKeepsTheForm)
{
    // The request writer refuses a shareholder code that could end its pair.
    f.client().gdinfos.gddms[0].gddm = QStringLiteral("A12&3");
    f.client().gdinfos.CalcGdInfo(0, QStringLiteral("123456789"));
    f.show(0, QStringLiteral("600000"), QStringLiteral("10.00"));
    f.alerts.expect(1);
    f.answer(62, {{100, QStringLiteral("1")}});
    // The chain stops at 62 because the 51 request carrying this code is refused, with alert 0.
    EXPECT_EQ(f.trade.sent, QList<int16_t>{62});
    form().quantityField()->setText(QStringLiteral("1000"));
    press(1);
    f.alerts.expect(1);
    f.settle();
    EXPECT_EQ(f.trade.sent, QList<int16_t>{62});
    // Alert 0 is the chain's refusal, alert 1 the confirmation, and alert 2 the order's refusal.
    ASSERT_EQ(f.alerts.alerts().size(), 3) << alertTexts(f.alerts).toStdString();
    EXPECT_EQ(f.alerts.alerts()[0].text, QStringLiteral("请求内容无效,请求未发送!"));
    EXPECT_EQ(f.alerts.alerts()[2].text, QStringLiteral("请求内容无效,请求未发送!"));
    EXPECT_TRUE(form().IsCanQueryOther());
    EXPECT_EQ(form().quantityField()->text(), QStringLiteral("1000"));
}

TEST_F(OrderForm, WithoutAClientStateTheFormAsksNothing)
{
    // With no client state, the accounts stay empty, answers are ignored, a refresh sends nothing,
    // and no alert is raised.
    EGetDataTestSeam::setClientInfo(f.hub(), nullptr);
    f.show(0, QStringLiteral("600000"));
    EXPECT_EQ(form().accountCombo()->count(), 0);
    f.answer(62, {{100, QStringLiteral("1")}});
    f.answer(51, {{141, QStringLiteral("示例股份")}});
    form().refreshHqData();
    EXPECT_TRUE(f.trade.sent.isEmpty());
    EXPECT_TRUE(f.alerts.alerts().isEmpty());
}

// ---- The quick window's alerts.

TEST(QuickOrderForm, ConfirmingTheResultOrACodeCheckClosesTheWindowForTodaysOrders)
{
    // The quick window opens today's orders through this main-side call when it closes.
    const QString todaysOrders = QStringLiteral("getTradeProcess \"\" -1 6104 12 1 \"\"");
    {
        OrderFormFixture f(0);
        f.show(0, QStringLiteral("600000"));
        f.securityChain(QStringLiteral("1"));
        f.answer(5, {{201, QStringLiteral("10000")}});
        f.form->quantityField()->setText(QStringLiteral("100"));
        f.alerts.expect(1);
        f.form->doneButtonClick();
        f.scheduler.runPending();
        // The show's quote call is cleared so that only the call made on closing remains.
        f.main.calls.clear();
        f.alerts.expect(1);
        f.answer(9, {{146, QStringLiteral("500001")}});
        // Closing waits for the result alert to be answered; the answer's arrival alone changes
        // nothing.
        EXPECT_TRUE(f.app.calls.isEmpty());
        f.settle();
        EXPECT_EQ(f.app.calls, QStringList{QStringLiteral("closeFastWT")});
        EXPECT_EQ(f.main.calls, QStringList{todaysOrders});
    }
    {
        OrderFormFixture f(0);
        // A form with no code fails the first check; confirming that alert closes the window just
        // as a result does.
        f.show(0);
        f.alerts.expect(1);
        f.form->doneButtonClick();
        f.settle();
        EXPECT_EQ(f.focused(), f.form->codeField());
        EXPECT_EQ(f.app.calls, QStringList{QStringLiteral("closeFastWT")});
        EXPECT_EQ(f.main.calls, QStringList{todaysOrders});
    }
    {
        OrderFormFixture f(0);
        // With a code but no price the price check fails instead: the focus goes to the price
        // field and the window stays open.
        f.show(0, QStringLiteral("600000"));
        f.main.calls.clear();
        f.alerts.expect(1);
        f.form->doneButtonClick();
        f.settle();
        EXPECT_EQ(f.focused(), f.form->priceField());
        EXPECT_TRUE(f.app.calls.isEmpty());
        EXPECT_TRUE(f.main.calls.isEmpty());
    }
}

} // namespace
