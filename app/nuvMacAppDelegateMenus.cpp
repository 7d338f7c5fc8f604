// The delegate's menu bar and sheets. The main window's menu bar is built in
// code once the main window opens: "系统", then "功能", "报价", "分析" and
// "交易", and a service or help menu for two brokers. Every command carries
// its tag in the action's data; a tab in a title shows the rest as the key
// column, and no shortcut is registered, since the keys belong to the main
// view and the wizard. The login window has a "系统" menu of its own, so that
// a proxy can be set before the first connection.
#include "app/nuvMacAppDelegate.h"

#include "Classes/hub/EGetData.h"
#include "Classes/shell/EULogin.h"
#include "Classes/shell/EUMainView.h"
#include "Classes/shell/EUSysConfig.h"
#include "Classes/shell/EUSysStat.h"
#include "Classes/shell/MyWindowController.h"
#include "Classes/shell/SysConfigWindowController.h"
#include "Classes/shell/SysStatWindowController.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/state/QsConfig.h"
#include "platform/AlertService.h"
#include "platform/ui/MenuBarEscape.h"
#include "platform/ui/WindowPlacement.h"

#include <QActionGroup>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <array>

namespace {

constexpr int kStatusWidth = 300;
constexpr int kStatusHeight = 150;
constexpr int kSettingsWidth = 500;
constexpr int kSettingsHeight = 320;
constexpr int kTradeMenuPosition = 4;
constexpr int32_t kQuoteGrid = 6004;
constexpr int32_t kStockScreen = 6001;
constexpr int32_t kCompanyData = 6006;
constexpr int32_t kWebPage = 6007;
constexpr int32_t kWatchList = 100;

struct Command {
    const char* title;
    int32_t tag;
};

// "沪深分类" in domain order: the entry's index is its domain.
constexpr std::array<Command, 15> kClasses = {{
    {"上证A股\t\t1", 7011}, {"上证B股\t\t2", 7012}, {"深证A股\t\t3", 7013}, {"深证B股\t\t4", 7014},
    {"上证债券\t5", 7015}, {"深证债券\t6", 7016}, {"沪深A股\t\t7", 7017}, {"沪深B股\t\t8", 7018},
    {"沪深债券", 7025}, {"沪深基金", 7026}, {"所有股票", 7019}, {"所有指数", 7020},
    {"中小企业\t9", 7021}, {"沪深权证\t11", 7022}, {"创业板\t\t12", 7023},
}};

struct SortCommand {
    const char* title;
    int32_t tag;
    int32_t column;
};

constexpr std::array<SortCommand, 10> kSorts = {{
    {"分类行情显示", 7078, 0}, {"涨幅排名", 7061, 14}, {"现价排名", 7062, 6}, {"成交量排名", 7065, 9},
    {"换手率排名", 7067, 36}, {"成交金额排名", 7071, 10}, {"振幅排名", 7072, 15}, {"流通股本排名", 7073, 37},
    {"总市值排名", 7074, 39}, {"市盈率排名", 7075, 17},
}};

struct IndexCommand {
    const char* title;
    int32_t tag;
    const char* code;
    int32_t market;
};

// Two separators split the eleven indexes: after the fourth and the eighth.
constexpr std::array<IndexCommand, 11> kIndexes = {{
    {"上证180走势", 7030, "000010", 1}, {"上证综指走势\tF3", 7031, "999999", 1},
    {"上证A股走势", 7032, "999998", 1}, {"上证B股走势", 7033, "999997", 1},
    {"深证100走势", 7034, "399004", 0}, {"深证成份走势\tF4", 7035, "399001", 0},
    {"深证A股走势", 7036, "399002", 0}, {"深证B股走势", 7037, "399003", 0},
    {"创业板指数", 7038, "399006", 0}, {"中小企业指数", 7039, "399005", 0}, {"沪深300指数", 7040, "399300", 0},
}};

constexpr std::array<Command, 4> kFunctions = {{
    {"报价分析", 7000}, {"即时分析", 7001}, {"技术分析", 7002}, {"基本资料", 7003},
}};

constexpr std::array<Command, 4> kTradeLoggedIn = {{
    {"显示/隐藏\tF2", 7104}, {"交易锁定", 7103}, {"切换用户", 7102}, {"退出交易", 7101},
}};

} // namespace

// ---- Building.

QAction* nuvMacAppDelegate::addCommand(QMenu* menu, const QString& title, int32_t tag)
{
    QAction* action = menu->addAction(title);
    action->setData(tag);
    connect(action, &QAction::triggered, this, [this, tag] { menuClick(tag); });
    return action;
}

QMenuBar* nuvMacAppDelegate::makeSystemMenuBar(QWidget* window, bool withExit)
{
    auto* bar = new QMenuBar(window);
    // In the window, not the desktop's global bar, which not every Linux desktop has. The main window's
    // controller gives it its own room; over the login window it covers only background.
    bar->setNativeMenuBar(false);
    platform::closeMenusOnEscapeLikeAClick(bar);
    QMenu* system = bar->addMenu(QStringLiteral("系统"));
    connect(system->addAction(QStringLiteral("系统设置…")), &QAction::triggered, this,
            [this, window] { sysConfig(window); });
    connect(system->addAction(QStringLiteral("系统状态…")), &QAction::triggered, this,
            [this, window] { sysPara(window); });
    if (withExit) {
        system->addSeparator();
        connect(system->addAction(QStringLiteral("退出")), &QAction::triggered, window, &QWidget::close);
    }
    bar->resize(window->width(), bar->sizeHint().height());
    bar->show();
    return bar;
}

void nuvMacAppDelegate::initFuncMenu()
{
    menuBar_ = makeSystemMenuBar(window_.get(), true);

    QMenu* functions = menuBar_->addMenu(QStringLiteral("功能"));
    for (const Command& command : kFunctions)
        addCommand(functions, QString::fromUtf8(command.title), command.tag);

    QMenu* quotes = menuBar_->addMenu(QStringLiteral("报价"));
    addCommand(quotes, QStringLiteral("自选股\t\t F6"), 7010);
    QMenu* classes = quotes->addMenu(QStringLiteral("沪深分类"));
    coltGroup_ = new QActionGroup(this);
    coltGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const Command& command : kClasses)
        coltGroup_->addAction(addCommand(classes, QString::fromUtf8(command.title), command.tag))->setCheckable(true);
    QMenu* sorts = quotes->addMenu(QStringLiteral("栏目排名"));
    sortGroup_ = new QActionGroup(this);
    sortGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const SortCommand& command : kSorts)
        sortGroup_->addAction(addCommand(sorts, QString::fromUtf8(command.title), command.tag))->setCheckable(true);

    QMenu* analysis = menuBar_->addMenu(QStringLiteral("分析"));
    QMenu* indexes = analysis->addMenu(QStringLiteral("大盘走势"));
    for (size_t i = 0; i < kIndexes.size(); ++i) {
        if (i == 4 || i == 8)
            indexes->addSeparator();
        addCommand(indexes, QString::fromUtf8(kIndexes[i].title), kIndexes[i].tag);
    }
    addCommand(analysis, QStringLiteral("分时走势图"), 7001);
    addCommand(analysis, QStringLiteral("分析图"), 7002);

    menuBar_->addMenu(makeTradeMenu(menuBar_));

    const state::ClientInfo* client = mainGetdata_->clientinfos();
    const uint16_t broker = client ? uint16_t(client->m_nQsbs) : 0;
    if (broker == 22) {
        QMenu* service = menuBar_->addMenu(QStringLiteral("Qelmar服务"));
        for (int i = 0; i < serviceInfoArray_.size(); ++i) {
            const QString name = serviceInfoArray_.at(i).toMap().value(QStringLiteral("Name")).toString();
            if (name.isEmpty()) {
                service->addSeparator();
                continue;
            }
            connect(service->addAction(name), &QAction::triggered, this, [this, i] { serviceClick(i); });
        }
    } else if (broker == 16) {
        QMenu* help = menuBar_->addMenu(QStringLiteral("帮助"));
        addCommand(help, QStringLiteral("软件操作向导"), 7106);
    }
    myWindowsController_->setMenuBar(menuBar_);
}

QMenu* nuvMacAppDelegate::makeTradeMenu(QWidget* parent)
{
    auto* menu = new QMenu(QStringLiteral("交易"), parent);
    if (!mainGetdata_->tradeLoginFlag()) {
        addCommand(menu, QStringLiteral("交易登录\tF2"), 7100);
        return menu;
    }
    for (const Command& command : kTradeLoggedIn)
        addCommand(menu, QString::fromUtf8(command.title), command.tag);
    return menu;
}

void nuvMacAppDelegate::dealTradeMenu()
{
    if (!menuBar_ || menuBar_->actions().size() <= kTradeMenuPosition)
        return;
    // A top-level item is its menu's own action: the new menu takes the old one's place.
    QAction* item = menuBar_->actions().at(kTradeMenuPosition);
    menuBar_->insertMenu(item, makeTradeMenu(menuBar_));
    menuBar_->removeAction(item);
    if (QMenu* old = item->menu())
        old->deleteLater();
}

void nuvMacAppDelegate::dealSortSelect(int32_t domain, int32_t sortType)
{
    if (!coltGroup_ || !sortGroup_)
        return;
    for (size_t i = 0; i < kSorts.size(); ++i)
        if (kSorts[i].column == sortType)
            sortGroup_->actions().at(qsizetype(i))->setChecked(true);
    if (domain >= 0 && domain < qsizetype(kClasses.size()))
        coltGroup_->actions().at(domain)->setChecked(true);
    else if (domain == kWatchList && coltGroup_->checkedAction())
        // The watch list shows no class.
        coltGroup_->checkedAction()->setChecked(false);
}

// ---- Commands.

void nuvMacAppDelegate::menuClick(int32_t tag)
{
    EUMainView* view = mainView();
    if (!view)
        return;
    const QString none;
    for (size_t domain = 0; domain < kClasses.size(); ++domain) {
        if (kClasses[domain].tag == tag) {
            view->getHQProcess(none, -1, kQuoteGrid, int32_t(domain), -1);
            return;
        }
    }
    for (const SortCommand& sort : kSorts) {
        if (sort.tag == tag) {
            view->getHQProcess(none, -1, kQuoteGrid, -1, sort.column);
            return;
        }
    }
    for (const IndexCommand& index : kIndexes) {
        if (index.tag == tag) {
            view->getHQProcess(QString::fromLatin1(index.code), index.market, kStockScreen, 1, -1);
            return;
        }
    }
    switch (tag) {
    case 7000: view->getHQProcess(none, -1, kQuoteGrid, -1, -1); break;
    case 7001: view->getHQProcess(none, -1, kStockScreen, 1, -1); break;
    case 7002: view->getHQProcess(none, -1, kStockScreen, 2, -1); break;
    case 7003: view->getHQProcess(none, -1, kCompanyData, -1, -1); break;
    case 7010: view->getHQProcess(none, -1, kQuoteGrid, kWatchList, -1); break;
    case 7005:
        if (mainGetdata_->tradeLoginFlag())
            toggleTradePanel();
        else
            showLogin();
        break;
    case 7100: showLogin(); break;
    case 7101:
        handleResult(platform::runAlert(QStringLiteral("你确定要退出交易系统吗？"),
                                        {QStringLiteral("确定"), QStringLiteral("取消")}, QStringLiteral("提示")));
        break;
    case 7102:
        view->closeButtonClick();
        showLogin();
        break;
    case 7103: view->lockButtonClick(); break;
    case 7104: toggleTradePanel(); break;
    case 7105: myWindowsController_->dealFullScreen(); break;
    case 7106: view->getHQProcess(mainGetdata_->helpUrl(), -1, kWebPage, -1, -1); break;
    default: break;
    }
}

void nuvMacAppDelegate::toggleTradePanel()
{
    EUMainView* view = mainView();
    if (!view || !view->eGetData()->tradeLoginFlag())
        return;
    view->setTradeShowFlag(!view->tradeShowFlag());
    view->dealTradeViewShow();
}

void nuvMacAppDelegate::serviceClick(int32_t index)
{
    EUMainView* view = mainView();
    if (!view || index < 0 || index >= serviceInfoArray_.size())
        return;
    // The web pane decides which addresses it loads.
    const QString address = serviceInfoArray_.at(index).toMap().value(QStringLiteral("Image")).toString();
    view->getHQProcess(address, -1, kWebPage, -1, -1);
}

void nuvMacAppDelegate::handleResult(int32_t result)
{
    if (result == 1 && mainView())
        mainView()->closeButtonClick2();
}

// ---- Sheets.

void nuvMacAppDelegate::makeSheets()
{
    sysStatWin_ = std::make_unique<QDialog>();
    sysStatWin_->setFixedSize(kStatusWidth, kStatusHeight);
    sysStatWin_->setWindowTitle(QStringLiteral("系统状态"));
    sysStatWindowsController_ = new SysStatWindowController(sysStatWin_.get(), mainGetdata_.get());
    sysStatWindowsController_->setShowDelegate(this);
    connect(sysStatWin_.get(), &QDialog::finished, this,
            [this](int code) { saveSheetDidEnd(sysStatWin_.get(), code); });

    sysConfigWin_ = std::make_unique<QDialog>();
    sysConfigWin_->setFixedSize(kSettingsWidth, kSettingsHeight);
    sysConfigWin_->setWindowTitle(QStringLiteral("系统设置"));
    sysConfigWindowsController_ = new SysConfigWindowController(sysConfigWin_.get(), mainGetdata_.get());
    sysConfigWindowsController_->setShowDelegate(this);
    connect(sysConfigWin_.get(), &QDialog::finished, this,
            [this](int code) { saveSheetDidEnd(sysConfigWin_.get(), code); });
}

void nuvMacAppDelegate::beginSheet(QDialog* sheet, QWidget* parent)
{
    sheet->setParent(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    sheet->setWindowModality(Qt::WindowModal);
    platform::placeByFrame(sheet, platform::centreOver(parent->frameGeometry()));
    sheet->show();
    sheet->activateWindow();
}

void nuvMacAppDelegate::sysConfig(QWidget* parent)
{
    beginSheet(sysConfigWin_.get(), parent);
    sysConfigWindowsController_->mainView()->showInfo();
}

void nuvMacAppDelegate::sysPara(QWidget* parent)
{
    beginSheet(sysStatWin_.get(), parent);
    EUSysStat* view = sysStatWindowsController_->mainView();
    view->update();
    view->setFocus();
}

void nuvMacAppDelegate::onTeleSet() { sysConfig(loginWin_.get()); }

void nuvMacAppDelegate::closeSysStat() { sysStatWin_->done(1); }

void nuvMacAppDelegate::closeSysConfig() { sysConfigWin_->done(1); }

void nuvMacAppDelegate::saveSheetDidEnd(QWidget* sheet, int /*returnCode*/) { sheet->close(); }
