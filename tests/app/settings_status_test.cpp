// The settings and the status sheets: what each control keeps and saves,
// the sites chosen, the proxy's secret, the status rows before and after a
// login, the keys that close the status sheet, and pictures of both sheets
// and of the logged-in main window in build/screens.
#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/shell/CustonComboBox.h"
#include "Classes/shell/EUMainView.h"
#include "Classes/shell/EUSysConfig.h"
#include "Classes/shell/EUSysStat.h"
#include "Classes/shell/SysConfigWindowController.h"
#include "Classes/shell/SysStatWindowController.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/state/localCache.h"
#include "Classes/trade/ETradeComm.h"
#include "Classes/widgets/CustomSecureTextField.h"
#include "Classes/widgets/CustonTextField.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Geometry.h"
#include "tests/app/app_support.h"
#include "tests/support/EventLoop.h"
#include "tests/support/SampleConfig.h"
#include "tests/ui/header_cell_support.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QFontMetricsF>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QtMath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using apptest::LaunchedApp;
using Row = std::pair<QString, QString>;

using apptest::twoSitesEach;

EUSysConfig& settings(const LaunchedApp& f) { return *f.app->sysConfigWindowsController()->mainView(); }
EUSysStat& status(const LaunchedApp& f) { return *f.app->sysStatWindowsController()->mainView(); }

// Types the text into the field and ends its editing, as Return does.
void enter(CustonTextField* field, const QString& text)
{
    field->setText(text);
    emit field->editingFinished();
}

QString hqParam(const LaunchedApp& f, const QString& field)
{
    return testkit::plistValue(f.hub().clientinfos()->caches->localhqparamcachefile(),
                               {QStringLiteral("ClientHqParamInfo"), QStringLiteral("HqParamInfo") + field});
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A launch that opens the main window on the market side and the settings sheet on it.
struct SettingsFixture {
    explicit SettingsFixture(const LaunchedApp::Options& options = {}) : f(options)
    {
        f.launch();
        f.app->afterInit();
        f.app->sysConfig(&f.mainWindow());
    }
    LaunchedApp f;
};

TEST(Settings, TheSheetOpensOnTheWindowWhoseMenuWasChosen)
{
    LaunchedApp f;
    f.launch();
    f.app->loginMenuBar()->actions().first()->menu()->actions().at(0)->trigger();
    QDialog& sheet = *f.app->sysConfigWin();
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.parentWidget(), &f.loginWindow());
    EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet.size(), QSize(500, 320));
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("系统设置"));
    settings(f).cancelButton()->click();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(f.terminations, 0);

    // The login screen's own way in.
    f.login().txSetClick();
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.parentWidget(), &f.loginWindow());
    settings(f).cancelButton()->click();

    f.app->afterInit();
    f.app->menuBar()->actions().first()->menu()->actions().at(0)->trigger();
    EXPECT_EQ(sheet.parentWidget(), &f.mainWindow());
    EXPECT_TRUE(sheet.isVisible());
}

// A native child window of the main window (its menu bar, its view) is not
// painted once a web page has been shown there: the bar turned black.
TEST(Settings, ASheetMakesNoWindowOfItsParentNative)
{
    LaunchedApp f;
    f.launch();
    f.app->loginMenuBar()->actions().first()->menu()->actions().at(0)->trigger();
    settings(f).cancelButton()->click();
    f.app->afterInit();
    QMenu* system = f.app->menuBar()->actions().first()->menu();
    for (int round = 0; round < 2; ++round) {
        system->actions().at(0)->trigger();
        settings(f).cancelButton()->click();
        system->actions().at(1)->trigger();
        f.app->closeSysStat();
    }
    for (QWidget* window : {&f.loginWindow(), &f.mainWindow()}) {
        for (const QWidget* child : window->findChildren<QWidget*>()) {
            if (!child->isWindow()) {
                EXPECT_FALSE(child->testAttribute(Qt::WA_NativeWindow)) << child->metaObject()->className();
            }
        }
    }
}

TEST(Settings, TheRefreshAndLockFieldsKeepTheirMinimaAndSaveOnConfirmation)
{
    SettingsFixture s;
    LaunchedApp& f = s.f;
    EUSysConfig& view = settings(f);

    // Refresh 3, confirmed.
    view.refreshCountText()->setText(QStringLiteral("3"));
    view.doneButton()->click();
    EXPECT_FALSE(f.app->sysConfigWin()->isVisible());
    EXPECT_EQ(f.hub().refreshTime(), 5.0F);
    EXPECT_EQ(view.refreshCountText()->text(), QStringLiteral("5"));
    EXPECT_EQ(hqParam(f, QStringLiteral("nhqrefreshspan")), QStringLiteral("5"));

    // Lock 2 at the end of editing (typing alone changes nothing); lock 3 confirmed.
    f.app->sysConfig(&f.mainWindow());
    const float lockBefore = f.hub().njylockspan();
    view.lockspanText()->setText(QStringLiteral("2"));
    view.controlTextDidChange(view.lockspanText());
    EXPECT_EQ(f.hub().njylockspan(), lockBefore);
    enter(view.lockspanText(), QStringLiteral("2"));
    EXPECT_EQ(f.hub().njylockspan(), 3.0F);
    EXPECT_EQ(view.lockspanText()->text(), QStringLiteral("3"));
    view.lockspanText()->setText(QStringLiteral("3"));
    view.doneButton()->click();
    EXPECT_EQ(hqParam(f, QStringLiteral("njylockspan")), QStringLiteral("3"));

    // Refresh 12, then "取消": the hub keeps it, the file does not change.
    const QByteArray saved = bytesOf(f.hub().clientinfos()->caches->localhqparamcachefile());
    f.app->sysConfig(&f.mainWindow());
    enter(view.refreshCountText(), QStringLiteral("12"));
    view.cancelButton()->click();
    EXPECT_EQ(f.hub().refreshTime(), 12.0F);
    EXPECT_EQ(bytesOf(f.hub().clientinfos()->caches->localhqparamcachefile()), saved);

    // An empty field changes nothing.
    f.app->sysConfig(&f.mainWindow());
    view.refreshCountText()->clear();
    view.doneButton()->click();
    EXPECT_EQ(f.hub().refreshTime(), 12.0F);

    // Letters cannot be typed; 100 digits saturate.
    f.app->sysConfig(&f.mainWindow());
    view.refreshCountText()->clear();
    QTest::keyClicks(view.refreshCountText(), QStringLiteral("1a2"));
    EXPECT_EQ(view.refreshCountText()->text(), QStringLiteral("12"));
    enter(view.refreshCountText(), QString(100, QLatin1Char('9')));
    EXPECT_EQ(f.hub().refreshTime(), float(std::numeric_limits<int>::max()));
    view.doneButton()->click();
    EXPECT_EQ(hqParam(f, QStringLiteral("nhqrefreshspan")), QStringLiteral("2147483647"));
    f.app->sysConfig(&f.mainWindow());
    EXPECT_EQ(view.refreshCountText()->text(), QStringLiteral("2147483647"));
    f.scheduler.advance(60000);
    EXPECT_TRUE(f.mainView().refreshPending());
}

TEST(Settings, TheLockSpanStaysWithinWhatATimerHoldsAndTheFieldsTipSaysSo)
{
    SettingsFixture s;
    LaunchedApp& f = s.f;
    EUSysConfig& view = settings(f);
    EXPECT_EQ(view.lockspanText()->toolTip(), QStringLiteral("空闲 3 至 35791 分钟后锁定交易"));

    // Entered beyond the bound, by as much as the field can take: the longest span, shown and saved.
    for (const QString& typed : {QStringLiteral("98080"), QString(100, QLatin1Char('9'))}) {
        f.app->sysConfig(&f.mainWindow());
        enter(view.lockspanText(), typed);
        EXPECT_EQ(f.hub().njylockspan(), 35791.0F) << typed.size();
        EXPECT_EQ(view.lockspanText()->text(), QStringLiteral("35791")) << typed.size();
        view.doneButton()->click();
        EXPECT_EQ(hqParam(f, QStringLiteral("njylockspan")), QStringLiteral("35791")) << typed.size();
    }
    // The bound itself stands as typed.
    f.app->sysConfig(&f.mainWindow());
    enter(view.lockspanText(), QStringLiteral("35791"));
    EXPECT_EQ(f.hub().njylockspan(), 35791.0F);
}

TEST(Settings, TheCheckBoxesSwitchTheirControlsAndTheProxyKeepsItsSecretInTheStore)
{
    SettingsFixture s;
    LaunchedApp& f = s.f;
    EUSysConfig& view = settings(f);

    // The sample races the sites: both boxes disabled until it is switched off.
    ASSERT_TRUE(view.autoFindbest()->isChecked());
    EXPECT_FALSE(view.hqSiteComboBox()->isEnabled());
    EXPECT_FALSE(view.jySiteComboBox()->isEnabled());
    view.autoFindbest()->click();
    EXPECT_TRUE(view.hqSiteComboBox()->isEnabled());
    EXPECT_TRUE(view.jySiteComboBox()->isEnabled());
    view.autoFindbest()->click();
    EXPECT_FALSE(view.hqSiteComboBox()->isEnabled());

    // A secret stored by an earlier run with the proxy on.
    const QString service = QStringLiteral("qelmar");
    const QString item = QStringLiteral("HttpProxyPassword");
    f.credentials.write(service, item, "old");
    const qsizetype callsBefore = f.credentials.calls().size();

    // The proxy ticked, filled and unticked: its three fields are stored, its
    // secret neither stored nor asked for, the old one removed.
    EXPECT_FALSE(view.httpAgentFlag()->isChecked());
    EXPECT_FALSE(view.agentAddressText()->isEnabled());
    view.httpAgentFlag()->click();
    EXPECT_TRUE(view.agentPasswordText()->isEnabled());
    view.agentAddressText()->setText(QStringLiteral("10.0.0.1"));
    view.agentPortText()->setText(QStringLiteral("3128"));
    view.agentUserText()->setText(QStringLiteral("u"));
    view.agentPasswordText()->setText(QStringLiteral("p&=w"));
    view.httpAgentFlag()->click();
    EXPECT_FALSE(view.agentAddressText()->isEnabled());

    // Automatic refresh off: the field disabled with its text.
    const QString refresh = view.refreshCountText()->text();
    view.autoRefresh()->click();
    EXPECT_FALSE(view.refreshCountText()->isEnabled());
    EXPECT_EQ(view.refreshCountText()->text(), refresh);
    view.doneButton()->click();

    const state::ClientInfo& client = *f.hub().clientinfos();
    const state::HttpProxyInfo& proxy = *client.httpProxyInfo;
    EXPECT_FALSE(proxy.beUsedFlag);
    EXPECT_EQ(proxy.httpProxyAddress, QStringLiteral("10.0.0.1"));
    EXPECT_EQ(proxy.httpProxyPort, QStringLiteral("3128"));
    EXPECT_EQ(proxy.httpProxyUsername, QStringLiteral("u"));
    EXPECT_EQ(f.credentials.stored(service, item), std::nullopt);
    using Op = testkit::FakeCredentialStore::Op;
    EXPECT_EQ(f.credentials.calls().mid(callsBefore),
              QList<testkit::FakeCredentialStore::Call>({{Op::Remove, service, item}}));
    EXPECT_TRUE(f.alerts.alerts().isEmpty());
    EXPECT_FALSE(bytesOf(client.caches->httpproxyinfoparamcachefile()).contains("p&amp;=w"));
    EXPECT_FALSE(bytesOf(client.caches->httpproxyinfoparamcachefile()).contains("p&=w"));
    EXPECT_EQ(hqParam(f, QStringLiteral("bautorefreshhq")), QStringLiteral("False"));
    EXPECT_TRUE(client.localhqsites.bfindbest);

    // Shown again: every control from the current state.
    view.autoFindbest()->setChecked(false);
    view.agentUserText()->clear();
    view.lockspanText()->clear();
    f.app->sysConfig(&f.mainWindow());
    EXPECT_TRUE(view.autoFindbest()->isChecked());
    EXPECT_FALSE(view.autoRefresh()->isChecked());
    EXPECT_FALSE(view.refreshCountText()->isEnabled());
    EXPECT_TRUE(view.refreshCountText()->text().isEmpty());
    EXPECT_EQ(view.lockspanText()->text(), QString::number(int(f.hub().njylockspan())));
    EXPECT_EQ(view.agentUserText()->text(), QStringLiteral("u"));
    EXPECT_TRUE(view.agentPasswordText()->text().isEmpty());
    EXPECT_FALSE(view.httpAgentFlag()->isChecked());

    // With the proxy on, its password goes to the store only, and shows again from there.
    view.httpAgentFlag()->click();
    view.agentPasswordText()->setText(QStringLiteral("p&=w"));
    view.doneButton()->click();
    EXPECT_TRUE(client.httpProxyInfo->beUsedFlag);
    EXPECT_EQ(f.credentials.stored(service, item), std::optional<QByteArray>("p&=w"));
    EXPECT_FALSE(bytesOf(client.caches->httpproxyinfoparamcachefile()).contains("p&=w"));
    f.hub().clientinfos()->httpProxyInfo = client.caches->loadHttpProxyInfo();
    f.app->sysConfig(&f.mainWindow());
    EXPECT_EQ(view.agentPasswordText()->text(), QStringLiteral("p&=w"));
    EXPECT_EQ(f.credentials.calls().last().op, Op::Read);
}

TEST(Settings, WithoutASecretStoreTheWindowSaysThePasswordIsKeptForThisRunOnly)
{
    state::HttpProxyInfo::resetRunState();
    SettingsFixture s;
    LaunchedApp& f = s.f;
    EUSysConfig& view = settings(f);
    const QString note = QStringLiteral("系统密钥环不可用,代理密码只在本次运行中保留,下次启动需重新输入");
    auto notes = [&] {
        int count = 0;
        for (const platform::Alert& alert : f.alerts.alerts())
            count += alert.text == note ? 1 : 0;
        return count;
    };

    // A store that takes the password says nothing.
    view.httpAgentFlag()->click();
    view.agentUserText()->setText(QStringLiteral("u"));
    view.agentPasswordText()->setText(QStringLiteral("first"));
    view.doneButton()->click();
    EXPECT_EQ(notes(), 0);

    f.credentials.setUnavailable(true);
    f.app->sysConfig(&f.mainWindow());
    view.agentPasswordText()->setText(QStringLiteral("second"));
    f.alerts.expect(1);
    view.doneButton()->click();
    EXPECT_EQ(notes(), 1);
    f.app->sysConfig(&f.mainWindow());
    EXPECT_EQ(view.agentPasswordText()->text(), QStringLiteral("second"));

    // No password, nothing to keep.
    view.agentUserText()->clear();
    view.agentPasswordText()->clear();
    view.doneButton()->click();
    EXPECT_EQ(notes(), 1);
    state::HttpProxyInfo::resetRunState();
}

TEST(Settings, AChosenSiteIsSavedAndAppliedAtOnce)
{
    LaunchedApp f(twoSitesEach());
    f.launch();
    f.loginAsDemoCustomer();
    ASSERT_TRUE(f.hub().tradeLoginFlag());
    f.app->sysConfig(&f.mainWindow());
    EUSysConfig& view = settings(f);
    view.autoFindbest()->click();
    state::ClientInfo& client = *f.hub().clientinfos();

    // The other market site: saved at once, the market connection closed, even when cancelled.
    ASSERT_TRUE(f.app->g_pEComm()->connFlag());
    const int otherHq = 1 - client.localhqsites.nlastindex;
    view.hqSiteComboBox()->setCurrentIndex(otherHq);
    emit view.hqSiteComboBox()->activated(otherHq);
    view.cancelButton()->click();
    EXPECT_EQ(testkit::plistValue(client.caches->localhqsitecachefile(),
                                  {QStringLiteral("ClientHqSiteInfo"), QStringLiteral("TradeSiteInfonlastindex")}),
              QString::number(otherHq));
    EXPECT_FALSE(f.app->g_pEComm()->connFlag());

    // The other trade site: a reconnect when logged in, none when logged out.
    ETradeComm& trade = *f.app->g_TradeComm();
    f.app->sysConfig(&f.mainWindow());
    view.autoFindbest()->click();
    const int otherJy = 1 - client.localjysites.nlastindex;
    ASSERT_FALSE(trade.breloginflag);
    view.jySiteComboBox()->setCurrentIndex(otherJy);
    emit view.jySiteComboBox()->activated(otherJy);
    EXPECT_TRUE(trade.breloginflag);
    EXPECT_EQ(client.localjysites.nlastindex, otherJy);
    view.cancelButton()->click();

    f.alerts.expect(1);
    f.app->menuClick(7101);
    state::ClientInfo& after = *f.hub().clientinfos();
    trade.breloginflag = false;
    f.app->sysConfig(&f.mainWindow());
    view.autoFindbest()->click();
    const int back = 1 - after.localjysites.nlastindex;
    view.jySiteComboBox()->setCurrentIndex(back);
    emit view.jySiteComboBox()->activated(back);
    EXPECT_FALSE(trade.breloginflag);
    EXPECT_EQ(after.localjysites.nlastindex, back);

    // Filling the boxes is no choice.
    const int saved = after.localjysites.nlastindex;
    view.showInfo();
    EXPECT_EQ(after.localjysites.nlastindex, saved);
}

// ---- The status sheet.

TEST(Status, BeforeAnyConnectionTheSitesAreNotConnected)
{
    LaunchedApp f;
    f.launch();
    f.app->loginMenuBar()->actions().first()->menu()->actions().at(1)->trigger();
    QDialog& sheet = *f.app->sysStatWin();
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.parentWidget(), &f.loginWindow());
    EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);
    EXPECT_EQ(status(f).rows(),
              QList<Row>({{QStringLiteral("程序名"), QStringLiteral("Qelmar证券Vosk版")},
                          {QStringLiteral("行情主站"), QStringLiteral("未连接行情主站")},
                          {QStringLiteral("行情地址"), QString()},
                          {QStringLiteral("交易主站"), QStringLiteral("未连接交易主站")},
                          {QStringLiteral("交易地址"), QString()}}));

    // Layout, top-left, in its 300 x 150 content.
    EUSysStat& view = status(f);
    EXPECT_EQ(view.size(), QSize(300, 150));
    EXPECT_EQ(view.cancelButton()->geometry(), QRect(230, 120, 60, 30));
    EXPECT_EQ(view.cancelButton()->text(), QStringLiteral("关 闭"));
    EXPECT_EQ(platform::toQtRect(view.tableFrame(), view.height()), QRectF(1, 0, 300, 120));
    ASSERT_EQ(view.columns().size(), 2);
    EXPECT_EQ(view.columns().at(0).identifier, QStringLiteral("name"));
    EXPECT_EQ(view.columns().at(0).width, 70);
    EXPECT_EQ(view.columns().at(1).identifier, QStringLiteral("value"));
    EXPECT_EQ(view.columns().at(1).width, 220);
    uitest::expectHiddenHeaderWithEmptyTitles(*view.header(), {70, 220});
    EXPECT_TRUE(view.objectValue(QStringLiteral("other"), 0).isEmpty());
    EXPECT_TRUE(view.objectValue(QStringLiteral("value"), 5).isEmpty());

    // Return and Escape close it on their release, "a" does not, nor does a
    // press alone, nor a release whose press the sheet never saw (that of the
    // Return that chose "系统状态…" in a menu).
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        f.app->sysPara(&f.loginWindow());
        QTest::keyRelease(&view, key);
        QTest::keyClick(&view, Qt::Key_A);
        QTest::keyPress(&view, key);
        EXPECT_TRUE(sheet.isVisible()) << key;
        QTest::keyRelease(&view, key);
        EXPECT_FALSE(sheet.isVisible()) << key;
    }
    f.app->sysPara(&f.loginWindow());
    view.cancelButton()->click();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_TRUE(f.loginWindow().isVisible());
    EXPECT_EQ(f.terminations, 0);
}

// The main window with the "交易" menu open over it.
QImage mainWindowWithTradeMenu(LaunchedApp& f)
{
    QMenu* trade = f.app->menuBar()->actions().at(4)->menu();
    f.app->menuBar()->setActiveAction(f.app->menuBar()->actions().at(4));
    EXPECT_TRUE(testkit::waitUntil([&] { return trade->isVisible(); }));
    QImage picture = f.mainWindow().grab().toImage();
    QPainter painter(&picture);
    painter.drawImage(f.mainWindow().mapFromGlobal(trade->pos()), trade->grab().toImage());
    painter.end();
    trade->hide();
    return picture;
}

TEST(Status, AfterTheLoginTheSitesThatWonTheRacesShowWithTheirAddresses)
{
    LaunchedApp f(twoSitesEach());
    f.launch();
    f.loginAsDemoCustomer();
    ASSERT_NE(f.app->window(), nullptr);
    const state::ClientInfo& client = *f.hub().clientinfos();
    const int hq = client.localhqsites.nlastindex;
    const int jy = client.localjysites.nlastindex;
    f.app->sysPara(&f.mainWindow());
    EXPECT_EQ(f.app->sysStatWin()->parentWidget(), &f.mainWindow());
    const QList<Row> rows = status(f).rows();
    EXPECT_EQ(rows.at(1), Row(QStringLiteral("行情主站"), client.localhqsites.tradesites.at(hq).sname));
    EXPECT_EQ(rows.at(2), Row(QStringLiteral("行情地址"), QStringLiteral("127.0.0.1(%1)").arg(f.hqsims.at(hq)->port())));
    EXPECT_EQ(rows.at(3), Row(QStringLiteral("交易主站"), client.localjysites.tradesites.at(jy).sname));
    EXPECT_EQ(rows.at(4), Row(QStringLiteral("交易地址"), QStringLiteral("127.0.0.1(%1)").arg(f.tradesim->port(jy))));

    const QImage statusShot = apptest::saveScreenshot(*f.app->sysStatWin(), QStringLiteral("status.png"));
    EXPECT_EQ(statusShot.size(), QSize(300, 150));
    EXPECT_EQ(f.app->sysStatWin()->windowTitle(), QStringLiteral("系统状态"));
    // The labels keep a margin from the window's left edge, the values from its right.
    const int dark = f.app->sysStatWin()->palette().color(QPalette::WindowText).lightness() + 60;
    for (int y = 0; y < 5 * EUSysStat::kRowHeight; ++y)
        for (const int x : {0, 1, 2, 3, 4, 5, 6, 286, 287, 288, 289, 290, 299})
            EXPECT_GT(statusShot.pixelColor(x, y).lightness(), dark) << x << "," << y;
    // ...and the four-character labels fit their column and are drawn whole.
    const QFontMetricsF metrics(platform::arial(12));
    const int labelsRight = 1 + status(f).columns().first().width;
    for (int row = 1; row < 5; ++row) {
        const int textRight = qCeil(1 + EUSysStat::kCellMargin + metrics.horizontalAdvance(rows.at(row).first));
        EXPECT_LE(textRight, labelsRight) << row;
        bool lastGlyph = false;
        for (int y = row * EUSysStat::kRowHeight; y < (row + 1) * EUSysStat::kRowHeight; ++y)
            for (int x = textRight - 7; x <= textRight; ++x)
                lastGlyph = lastGlyph || statusShot.pixelColor(x, y).lightness() <= dark;
        EXPECT_TRUE(lastGlyph) << row;
    }
    status(f).cancelButton()->click();

    f.app->sysConfig(&f.mainWindow());
    const QImage settingsShot = apptest::saveScreenshot(*f.app->sysConfigWin(), QStringLiteral("settings.png"));
    EXPECT_EQ(settingsShot.size(), QSize(500, 320));
    settings(f).cancelButton()->click();

    const QImage main = mainWindowWithTradeMenu(f);
    const QString path = QStringLiteral(QELMAR_SCREENS_DIR) + QStringLiteral("/main-window-trade.png");
    ASSERT_TRUE(main.save(path, "PNG"));
    EXPECT_EQ(QImage(path).size(), f.mainWindow().size());
}

} // namespace
