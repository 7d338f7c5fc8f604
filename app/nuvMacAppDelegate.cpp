#include "app/nuvMacAppDelegate.h"

#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/hub/NSReconnObject.h"
#include "Classes/shell/EULogin.h"
#include "Classes/shell/EUMainView.h"
#include "Classes/shell/LoginWindowController.h"
#include "Classes/shell/MyWindowController.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/state/QsConfig.h"
#include "Classes/trade/ETradeComm.h"
#include "Classes/widgets/TradePanelScreen.h"
#include "platform/Logging.h"
#include "platform/PropertyList.h"
#include "platform/Reachability.h"
#include "platform/Resources.h"
#include "platform/ui/WindowPlacement.h"

#include <QDialog>
#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMenuBar>
#include <QWidget>

namespace {

const QString kProductTitle = QStringLiteral("Qelmar证券Vosk版");
constexpr float kMinLockSpan = 5.0F;

} // namespace

nuvMacAppDelegate::nuvMacAppDelegate(Terminator terminate, ScreenFactory screens,
                                     QuickOrderWindowMaker makeQuickOrder, QObject* parent)
    : QObject(parent), terminate_(std::move(terminate)), screens_(std::move(screens)),
      makeQuickOrder_(std::move(makeQuickOrder))
{
}

nuvMacAppDelegate::~nuvMacAppDelegate() = default;

EULogin* nuvMacAppDelegate::loginView() const
{
    return loginWindowsController_ ? loginWindowsController_->mainView() : nullptr;
}

EUMainView* nuvMacAppDelegate::mainView() const
{
    return myWindowsController_ ? myWindowsController_->mainView() : nullptr;
}

// ---- Launch.

void nuvMacAppDelegate::applicationWillFinishLaunching()
{
    for (const QString& family : QFontDatabase::families(QFontDatabase::SimplifiedChinese))
        qCDebug(lcUi).noquote() << QStringLiteral("dispaly name is :%1 ").arg(family);
}

void nuvMacAppDelegate::applicationDidFinishLaunching()
{
    modalSession_ = false;
    modalFastWTSession_ = false;
    g_pEComm_ = std::make_unique<EComm>();
    g_TradeComm_ = std::make_unique<ETradeComm>();
    mainGetdata_ = std::make_unique<EGetData>(g_pEComm_.get(), g_TradeComm_.get());
    readServiceList();
    mainGetdata_->InitHqInfo();
    mainGetdata_->InitClientInfo();
    copySettingsIntoHub();
    makeLoginWindow();
    makeSheets();

    loginWin_->setWindowTitle(kProductTitle);
    loginWin_->show();
    loginWin_->activateWindow();
    loginView()->setBshowFlag(true);
    loginView()->onViewWillAppear();

    // Every mouse move and key press of any window stamps the trade activity.
    qApp->installEventFilter(this);
    watchNetwork();
    qCDebug(lcUi) << "launch finished";
}

void nuvMacAppDelegate::readServiceList()
{
    serviceInfoArray_.clear();
    const std::optional<QByteArray> bytes =
        platform::Resources::read(QStringLiteral("tradeFuncInfo"), QStringLiteral("plist"));
    if (!bytes)
        return;
    const std::optional<QVariant> root = platform::plist::read(*bytes);
    if (root)
        serviceInfoArray_ = root->toMap().value(QStringLiteral("service")).toList();
}

void nuvMacAppDelegate::copySettingsIntoHub()
{
    state::ClientInfo* client = mainGetdata_->clientinfos();
    if (!client || !client->hqParams)
        return;
    const state::HqParamInfo& params = *client->hqParams;
    client->localhqsites.bfindbest = params.bautocheckfast;
    client->localjysites.bfindbest = params.bautocheckfast;
    mainGetdata_->setRefreshTime(float(params.nhqrefreshspan));
    mainGetdata_->setNjylockspan(float(params.njylockspan));
    if (mainGetdata_->njylockspan() < kMinLockSpan)
        mainGetdata_->setNjylockspan(kMinLockSpan);
    mainGetdata_->setSortRefreshTime(float(params.nsortrefreshspan));
}

void nuvMacAppDelegate::makeLoginWindow()
{
    loginWin_ = std::make_unique<QWidget>();
    loginWin_->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Shown application-modal every time; at launch no other window exists.
    loginWin_->setWindowModality(Qt::ApplicationModal);
    loginWin_->setFixedSize(EULogin::kViewWidth, EULogin::kViewHeight);
    platform::placeByFrame(loginWin_.get(), platform::centreInArea);
    loginWindowsController_ = new LoginWindowController(loginWin_.get(), mainGetdata_.get());
    loginWindowsController_->setShowDelegate(this);
    loginView()->setShowDelegate(this);
    loginMenuBar_ = makeSystemMenuBar(loginWin_.get(), false);
}

// ---- The network watch.

void nuvMacAppDelegate::watchNetwork()
{
    hostReach_ = platform::Reachability::create(this);
    connect(hostReach_, &platform::Reachability::statusChanged, this, &nuvMacAppDelegate::reachabilityChanged);
    const state::JyConfig* entry = mainGetdata_->brokerEntry();
    hostReach_->start(entry && entry->pmisc ? entry->pmisc->probehost : QString());
}

void nuvMacAppDelegate::reachabilityChanged(int status)
{
    nowStatus_ = status;
    mainGetdata_->setNetStat(status);
}

bool nuvMacAppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        // A menu bar spans its window.
        for (QMenuBar* bar : {menuBar_, loginMenuBar_})
            if (bar && watched == bar->parent())
                bar->resize(bar->parentWidget()->width(), bar->height());
    }
    if (mainGetdata_ && (event->type() == QEvent::MouseMove || event->type() == QEvent::KeyPress))
        mainGetdata_->jyhasoper();
    return QObject::eventFilter(watched, event);
}

// ---- Windows.

void nuvMacAppDelegate::afterInit()
{
    if (myWindowsController_)
        return;
    makeMainWindow();
    EUMainView* view = mainView();
    view->setShowDelegate(this);
    if (NSReconnObject* reconnect = view->tradeView()->reconObject())
        reconnect->showDelegate = this;
    myWindowsController_->setShowDelegate(this);

    // From here on closing the login window only ends its session.
    loginView()->setLoginType(true);
    loginWin_->close();
    initFuncMenu();

    window_->setWindowTitle(kProductTitle);
    window_->show();
    window_->activateWindow();
    showTradePanel();
    view->getHQProcess(QString(), 1, 6004, -1, -1);
    openFundsQuery();
}

void nuvMacAppDelegate::makeMainWindow()
{
    window_ = std::make_unique<QWidget>();
    window_->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                            Qt::WindowMinMaxButtonsHint);
    platform::placeByFrame(window_.get(), platform::coverArea);
    myWindowsController_ = new MyWindowController(window_.get(), mainGetdata_.get(), screens_);
}

void nuvMacAppDelegate::showTradePanel()
{
    EUMainView* view = mainView();
    if (mainGetdata_->tradeLoginFlag())
        view->setTradeShowFlag(true);
    view->dealTradeViewShow();
}

void nuvMacAppDelegate::openFundsQuery()
{
    if (mainGetdata_->tradeLoginFlag())
        mainView()->getTradeProcess(QString(), -1, 6102, 6, -1, QString());
}

void nuvMacAppDelegate::dealTitleName(const QString& name)
{
    if (window_)
        window_->setWindowTitle(kProductTitle + QLatin1Char(' ') + name);
}

void nuvMacAppDelegate::logoutTrade()
{
    if (EUMainView* view = mainView())
        view->closeButtonClick();
}

void nuvMacAppDelegate::closeLogin()
{
    loginView()->setBshowFlag(false);
    loginWin_->close();
}

void nuvMacAppDelegate::closeApp() { terminate_(); }

void nuvMacAppDelegate::closeSession()
{
    modalSession_ = false;
    // The launch login is the program's only way in: closing it ends the program.
    if (!loginView()->loginType())
        terminate_();
}

void nuvMacAppDelegate::showLogin()
{
    // A login in progress keeps its session and its form.
    if (loginWin_->isVisible()) {
        loginWin_->raise();
        loginWin_->activateWindow();
        return;
    }
    mainGetdata_->InitHqInfo();
    mainGetdata_->InitClientInfo();
    EULogin* view = loginView();
    view->setLoginType(true);
    view->setBshowFlag(true);
    view->enableAllButton();
    view->InitLoginset();
    view->onViewWillAppear();
    if (const QString why = mainGetdata_->takeSessionEndTip(); !why.isEmpty())
        view->showSessionEnd(why);
    modalSession_ = true;
    loginWin_->show();
    loginWin_->activateWindow();
}

void nuvMacAppDelegate::afterLogin()
{
    loginWin_->close();
    dealTradeMenu();
    if (!mainView())
        return;
    showTradePanel();
    openFundsQuery();
}

// ---- The quick-order window.

void nuvMacAppDelegate::showFastWT(const QString& gpcode, int32_t bsFlag, const QString& gpPrice)
{
    if (!fastWT_.window && makeQuickOrder_) {
        fastWT_ = makeQuickOrder_(mainGetdata_.get(), this, mainView());
        fastWT_.window->setWindowModality(Qt::ApplicationModal);
    }
    if (!fastWT_.window) {
        qCDebug(lcUi) << "showFastWT: no quick-order window in this build";
        setFastWTShowFlag(false);
        return;
    }
    QuickOrderForm& form = *fastWT_.form;
    form.cleanscreen();
    form.setTag(bsFlag);
    fastWT_.window->setWindowTitle(bsFlag != 0 ? QStringLiteral("闪电卖出") : QStringLiteral("闪电买入"));
    if (!gpcode.isEmpty())
        form.setCode(gpcode);
    if (!gpPrice.isEmpty())
        form.setPrice(gpPrice);
    if (!modalFastWTSession_) {
        modalFastWTSession_ = true;
        fastWT_.window->show();
    } else {
        fastWT_.window->raise();
    }
    fastWT_.window->activateWindow();
    form.onviewWillAppear();
}

void nuvMacAppDelegate::closeFastWT()
{
    if (fastWT_.window)
        fastWT_.window->close();
    setFastWTShowFlag(false);
}

void nuvMacAppDelegate::closeFastWTSession()
{
    modalFastWTSession_ = false;
    // However the window closed (its close box too), the main view must not
    // spend its next Escape on it.
    setFastWTShowFlag(false);
}

void nuvMacAppDelegate::setFastWTShowFlag(bool shown)
{
    if (EUMainView* view = mainView())
        view->setFastWTShowFlag(shown);
}
