// The quick-order window as the application opens it for trade ID 6100: the
// real delegate with its window maker, the real dispatcher, tradesim behind.
#include "Classes/hub/EGetData.h"
#include "Classes/shell/EUMainView.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/tradeui/ETradeWTView.h"
#include "Classes/tradeui/FastTradeWTWindowController.h"
#include "Classes/widgets/CustonTextField.h"
#include "tests/app/app_support.h"
#include "tests/support/LogCapture.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using apptest::LaunchedApp;

struct QuickOrderWindowInUse : ::testing::Test {
    static LaunchedApp::Options options()
    {
        LaunchedApp::Options o;
        o.quickOrder = FastTradeWTWindowController::maker();
        o.beforeLaunch = [](LaunchedApp& f) { f.tradesim->setPrice(QStringLiteral("600000"), 10.00, 10.00); };
        return o;
    }
    void SetUp() override
    {
        f.launch();
        f.loginAsDemoCustomer();
        ASSERT_TRUE(f.hub().tradeLoginFlag());
    }
    void open(const QString& code, int32_t side, const QString& price)
    {
        const int32_t market = code.startsWith(QLatin1Char('6')) ? 1 : 0;
        f.mainView().getTradeProcess(code, market, 6100, side, -1, price);
    }
    QWidget* window() const { return f.app->fastWTWin(); }
    ETradeWTView& form() const { return *window()->findChild<ETradeWTView*>(); }
    int requests(int function) const
    {
        int count = 0;
        for (const sim::TradeSimRequest& request : f.tradesim->requests())
            count += request.function == function ? 1 : 0;
        return count;
    }

    LaunchedApp f{options()};
};

TEST_F(QuickOrderWindowInUse, OpensForTheSecurityKeepsThePriceAndIsReusedForTheNext)
{
    const int before = requests(102);
    open(QStringLiteral("600000"), 1, QStringLiteral("10.50"));
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("闪电卖出"));
    EXPECT_EQ(window()->size(), QSize(236, 210));
    EXPECT_EQ(window()->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(window()->isVisible());
    EXPECT_TRUE(f.mainView().fastWTShowFlag());
    ASSERT_TRUE(f.pump([&] {
        f.scheduler.runPending();
        return QApplication::focusWidget() == form().quantityField();
    }));
    EXPECT_GE(requests(102), before + 1);
    EXPECT_EQ(form().priceField()->text(), QStringLiteral("10.50"));
    // The main window takes no input while the modal window is open.
    EXPECT_EQ(QApplication::activeModalWidget(), window());

    ETradeWTView* first = &form();
    open(QStringLiteral("000001"), 0, QString());
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("闪电买入"));
    EXPECT_EQ(&form(), first);
    EXPECT_EQ(form().codeField()->text(), QStringLiteral("000001"));
    EXPECT_EQ(form().priceField()->text(), QString());
    EXPECT_EQ(form().quantityField()->text(), QString());

    // No re-query reaches the quick window's form.
    f.pump([] { return false; }, 200);
    const int settled = requests(102);
    f.scheduler.advance(10000);
    f.pump([] { return false; }, 200);
    EXPECT_EQ(requests(102), settled);

    form().codeField()->setFocus();
    QTest::keyClick(form().codeField(), Qt::Key_Escape);
    EXPECT_FALSE(window()->isVisible());
    EXPECT_FALSE(f.mainView().fastWTShowFlag());
}

TEST_F(QuickOrderWindowInUse, TheCloseBoxEndsTheSessionAndTheNextEscapeGoesToTheWizard)
{
    testkit::LogCapture log(QStringLiteral("qelmar.ui.debug=true"));
    open(QStringLiteral("600000"), 0, QString());
    ASSERT_TRUE(window()->isVisible());
    window()->close();
    EXPECT_FALSE(window()->isVisible());
    EXPECT_FALSE(f.mainView().fastWTShowFlag());
    EXPECT_TRUE(log.anyContains(QStringLiteral("windowWillClose")));

    f.mainView().setFocus();
    QTest::keyClick(&f.mainView(), Qt::Key_A);
    ASSERT_TRUE(f.mainView().keyShowFlag());
    QTest::keyClick(&f.mainView(), Qt::Key_Escape);
    EXPECT_FALSE(f.mainView().keyShowFlag());
}

TEST_F(QuickOrderWindowInUse, TheIdleLockClosesTheWindowAndNothingIsSent)
{
    open(QStringLiteral("600000"), 0, QString());
    ASSERT_TRUE(f.pump([&] {
        f.scheduler.runPending();
        return !form().maximumLabel()->text().isEmpty();
    }));
    const int orders = requests(202);
    f.mainView().lockButtonClick();
    EXPECT_FALSE(window()->isVisible());
    EXPECT_FALSE(f.mainView().fastWTShowFlag());
    f.pump([] { return false; }, 200);
    EXPECT_EQ(requests(202), orders);
}

TEST_F(QuickOrderWindowInUse, ConfirmingTheResultClosesTheWindowForTodaysOrders)
{
    open(QStringLiteral("600000"), 0, QString());
    ASSERT_TRUE(f.pump([&] {
        f.scheduler.runPending();
        return !form().maximumLabel()->text().isEmpty();
    }));
    form().quantityField()->setText(QStringLiteral("100"));
    f.alerts.expect(1);
    f.alerts.expect(1);
    form().doneButtonClick();
    ASSERT_TRUE(f.pump([&] {
        f.scheduler.runPending();
        return form().IsCanQueryOther();
    }));
    EXPECT_TRUE(f.alerts.alerts().last().text.startsWith(QStringLiteral("委托已提交,合同号是")));
    f.scheduler.advance(200);
    EXPECT_FALSE(window()->isVisible());
    EXPECT_FALSE(f.mainView().fastWTShowFlag());
    const QString todaysOrders = QStringLiteral("dealTradeProcess \"\" -1 6104 12 1 \"\"");
    EXPECT_TRUE(std::any_of(f.journal.begin(), f.journal.end(),
                            [&](const QString& line) { return line.endsWith(todaysOrders); }))
        << f.journal.join(QLatin1Char('\n')).toStdString();
}

TEST_F(QuickOrderWindowInUse, PictureOfTheBuyWindow)
{
    open(QStringLiteral("600000"), 0, QString());
    ASSERT_TRUE(f.pump([&] {
        f.scheduler.runPending();
        return !form().maximumLabel()->text().isEmpty();
    }));
    const QImage picture = apptest::saveScreenshot(*window(), QStringLiteral("quick_order_buy.png"));
    EXPECT_EQ(picture.size(), QSize(236, 210));
    const QRect button = form().orderButton()->geometry();
    EXPECT_EQ(button, QRect(140, 186, 70, 22));
    EXPECT_TRUE(QRect(QPoint(0, 0), picture.size()).contains(button));
}

} // namespace
