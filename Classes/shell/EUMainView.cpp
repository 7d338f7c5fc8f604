// The main view: construction, layout and the market-screen dispatcher.
#include "Classes/shell/EUMainView.h"

#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/hub/NSReconnObject.h"
#include "Classes/hub/showBodyDelegate.h"
#include "Classes/shell/EUKey.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/state/QsConfig.h"
#include "Classes/trade/ETradeComm.h"
#include "Classes/widgets/F10Screen.h"
#include "Classes/widgets/GridScreen.h"
#include "Classes/widgets/StatusBarScreen.h"
#include "Classes/widgets/StockScreen.h"
#include "Classes/widgets/TradePanelScreen.h"
#include "Classes/widgets/WatchListStore.h"
#include "Classes/widgets/WebScreen.h"
#include "platform/Logging.h"

#include <QUrl>
#include <algorithm>

namespace {

// The key wizard's size, with its left edge measured back from the view's right edge: at width
// 1000 it spans x 610 to 790.
constexpr qreal kWizardWidth = 180;
constexpr qreal kWizardHeight = 220;
constexpr qreal kWizardFromRight = 390;
// Appended to the broker's newsurl and followed by the percent-encoded code.
const QString kNewsPath = QStringLiteral("/orvane/articlereport/xgzx.jsp?zqdm=");

} // namespace

// Order matters here. The watch list is read before the screens are made, and createScreens runs
// before createTradePanel, so screensFrame lays out the first screens as if the trade panel were
// hidden. dealResizeViewShow later places them correctly.
EUMainView::EUMainView(const QRectF& frame, EGetData* theData, const ScreenFactory& factory, QWidget* parent)
    : EUBase(frame, theData, parent), viewRect_(frame)
{
    // A key typed while the main view itself has the focus.
    setOperProcessDelegate(this);
    stockArray_ = factory.watchList();
    stockArray_->readData();
    createScreens(factory);
    createTradePanel(factory);
    euMine_ = factory.mine(QRectF(0, kStatusBarHeight, viewRect_.width(), kTradePanelHeight), theData, this);
    euMine_->setOperProcessDelegate(this);
    euMine_->hide();

    theData->g_pEComm()->setMenuDelegate(this);
    // Every 1000 ms the auto-lock check runs, for as long as the view exists.
    autoLockTimer_.start(1000, [this] { OnAutoLockScreen(); }, this);
}

// Clears the menu delegate only while it still points at this view, so a delegate another view set
// is left alone.
EUMainView::~EUMainView()
{
    // The connection holds the main view weakly; the screens are children.
    if (eGetData()->g_pEComm()->menuDelegate() == this)
        eGetData()->g_pEComm()->setMenuDelegate(nullptr);
}

// euBottom_ takes the strip at y 0 and starts shown. Every other screen shares screensFrame and
// starts hidden, so only the status bar shows until a dispatch picks a screen.
void EUMainView::createScreens(const ScreenFactory& factory)
{
    EGetData* hub = eGetData();
    const qreal width = viewRect_.width();
    euBottom_ = factory.statusBar(QRectF(0, 0, width, kStatusBarHeight), hub, this);
    euBottom_->setOperProcessDelegate(this);
    euBottom_->show();
    euBottom_->getDpData();
    euBottom_->showTips();

    const QRectF screens = screensFrame();
    euGrid_ = factory.grid(screens, hub, this);
    euGrid_->setOperZXGDelegate(this);
    euZst_ = factory.stock(screens, hub, this);
    euZst_->setOperZXGDelegate(this);
    euZst_->setPartDelegates(this, this);
    euFxt_ = factory.fxt(screens, hub, this);
    webView_ = factory.web(screens, hub, this);
    euF10_ = factory.f10(screens, hub, this);
    euKey_ = new EUKey(QRectF(width - kWizardFromRight, kStatusBarHeight, kWizardWidth, kWizardHeight), hub, this);
    for (EUBase* screen : std::initializer_list<EUBase*>{euGrid_, euZst_, euFxt_, webView_, euF10_, euKey_}) {
        screen->setOperProcessDelegate(this);
        screen->hide();
    }
}

void EUMainView::createTradePanel(const ScreenFactory& factory)
{
    tradeView_ = factory.tradePanel(QRectF(0, kStatusBarHeight, viewRect_.width(), kTradePanelHeight), eGetData(),
                                    this);
    // Only the real trade connection has a router to register with.
    if (ETradeComm* trade = eGetData()->tradeComm())
        tradeView_->setTradeindex(trade->areceiver().SetWinobjs(tradeView_));
    // The panel reports to this view as trade, reconnect-system, key and screens delegate. It
    // starts hidden, and dealResizeViewShow decides when it shows.
    tradeView_->setTradeDelegate(this);
    if (NSReconnObject* reconnect = tradeView_->reconObject())
        reconnect->systemDelegate = this;
    tradeView_->setOperProcessDelegate(this);
    tradeView_->setScreensDelegate(this);
    tradeView_->hide();
}

// The screens fill the view below the status bar, and also below the trade panel when it is
// visible. For example, a 600-high view with a bar of 30 and a panel of 200 gives y 230 and height
// 370.
QRectF EUMainView::screensFrame() const
{
    // isVisibleTo(this) answers for the panel relative to this view, so the result holds even
    // while the view itself is hidden.
    const bool panel = tradeView_ && tradeView_->isVisibleTo(this);
    const qreal bottom = panel ? kStatusBarHeight + kTradePanelHeight : kStatusBarHeight;
    return QRectF(0, bottom, viewRect_.width(), viewRect_.height() - bottom);
}

void EUMainView::drawRect(QPainter& /*painter*/, const QRectF& /*dirty*/) {}

// ---- Layout.

void EUMainView::OnScreenSizeChange(float width, float height)
{
    EUBase::OnScreenSizeChange(width, height);
    qCDebug(lcUi, "OnScreenSizeChange  and height is %f", double(height));
    // Reset to the origin with the new size, because every child frame is computed in view
    // coordinates.
    viewRect_ = QRectF(0, 0, width, height);
    dealResizeViewShow();
}

// The height adds the status bar, the trade panel and the least screens height, whether or not the
// panel shows. It dereferences tradeView_ and euBottom_, so construction must be finished.
QSize EUMainView::minimumSizeHint() const
{
    // As wide as the trade panel's buttons and the status bar's indexes and tip need.
    return QSize(std::max({0, tradeView_->minimumSizeHint().width(), euBottom_->minimumSizeHint().width()}),
                 int(kStatusBarHeight + kTradePanelHeight + kMinScreensHeight));
}

void EUMainView::dealResizeViewShow()
{
    const qreal width = viewRect_.width();
    // The panel shows only while a trade login exists and tradeShowFlag_ is set. Its visibility is
    // set before screensFrame is read, so the screens move with it.
    tradeView_->setVisible(eGetData()->tradeLoginFlag() && tradeShowFlag_);
    const QRectF screens = screensFrame();
    for (EUBase* screen : std::initializer_list<EUBase*>{euGrid_, euZst_, euF10_, webView_})
        screen->setFrame(screens);
    // The wizard keeps its right-anchored x and moves to the top of the screens area.
    euKey_->setFrame(QRectF(width - kWizardFromRight, screens.y(), kWizardWidth, kWizardHeight));
    tradeView_->setFrame(QRectF(0, kStatusBarHeight, width, kTradePanelHeight));
    euBottom_->setFrame(QRectF(0, 0, width, kStatusBarHeight));
    // Raised last so the wizard stays above the screens that were just framed.
    if (keyShowFlag_)
        euKey_->raise();
}

void EUMainView::dealTradeViewShow()
{
    dealResizeViewShow();
    // A panel change resizes the chart area, so under 6001 or 6002 the stock screen reloads its
    // current security with the last flag false.
    if (currFunc_ == 6001 || currFunc_ == 6002)
        euZst_->getHqData(euZst_->gpcode(), euZst_->setcode(), false);
}

void EUMainView::clearAllView()
{
    // euKey_ and the status bar keep their state; only the content screens hide.
    for (EUBase* screen : std::initializer_list<EUBase*>{euGrid_, euZst_, euFxt_, euF10_, webView_, euMine_})
        screen->hide();
}

// ---- Market-screen dispatcher.

void EUMainView::getHQProcess(const QString& gpcode, int32_t setcode, int32_t typeID, int32_t pareOne,
                              int32_t paraTwo)
{
    // Every request is ignored while initStockChainFlag is set. Otherwise the current function
    // becomes the hub's back function, the refresh is cancelled, typeID is dispatched and the
    // refresh is rearmed when autoRefreshOn is true. Unknown typeIDs still pass through the
    // refresh steps.
    EGetData* hub = eGetData();
    if (hub->initStockChainFlag())
        return;
    if (keyShowFlag_)
        dismissKeyboard();
    hub->setBakFunc(int16_t(currFunc_));
    cancelRefresh();

    switch (typeID) {
    case 6001:
        showStockScreen(gpcode, setcode, pareOne, paraTwo);
        break;
    case 6002:
        dealFxtInfo(gpcode, setcode, pareOne, paraTwo);
        break;
    case 6004:
        // The grid is switched to only when it is not already in front, but getTheData runs on
        // every call.
        if (currFunc_ != 6004)
            switchTo(euGrid_, 6004);
        euGrid_->getTheData(pareOne, paraTwo);
        break;
    case 6006:
        showF10(gpcode, setcode);
        break;
    case 6007:
        showWebPage(6007, gpcode);
        break;
    case 6008:
        leaveWebPage();
        break;
    case 6009:
        showWebPage(6009, gpcode);
        break;
    case 6010:
        toggleChart(gpcode, setcode);
        break;
    default:
        break;
    }

    if (autoRefreshOn())
        armRefresh();
}

void EUMainView::takeOverSecurity(const EUBase* screen)
{
    // A null screen changes nothing; otherwise its security becomes the view's gpcode and setcode.
    if (!screen)
        return;
    setGpcode(screen->gpcode());
    setSetcode(screen->setcode());
}

// Hides the content screens, shows the chosen one, records viewID and the screen as current, and
// gives it focus. The wizard is raised above it when shown.
void EUMainView::switchTo(EUBase* screen, int32_t viewID)
{
    clearAllView();
    screen->show();
    if (keyShowFlag_)
        euKey_->raise();
    currFunc_ = viewID;
    currView_ = screen;
    screen->setFocus();
}

void EUMainView::showStockScreen(const QString& gpcode, int32_t setcode, int32_t pareOne, int32_t paraTwo)
{
    if (currFunc_ != 6001) {
        clearAllView();
        euZst_->show();
        // An empty gpcode keeps the security of the screen that was in front before the switch.
        if (gpcode.isEmpty())
            takeOverSecurity(currView_);
        currFunc_ = 6001;
        currView_ = euZst_;
        euZst_->setFocus();
    } else if (gpcode.isEmpty()) {
        takeOverSecurity(euZst_);
    }
    // Only pareOne 1 or 2 changes the switch info, as toggleChart passes.
    if (pareOne == 1 || pareOne == 2)
        euZst_->setSwitchInfo(pareOne);

    const QString code = gpcode.isEmpty() ? this->gpcode() : gpcode;
    const int32_t market = gpcode.isEmpty() ? this->setcode() : setcode;
    // paraTwo 1 loads only when the screen shows a different code. paraTwo 2 loads with the last
    // flag false, as dealFxtInfo passes, and any other value, such as toggleChart's -1, loads with
    // true.
    if (paraTwo == 1) {
        if (euZst_->gpcode() != gpcode)
            euZst_->getHqData(code, market, true);
    } else {
        euZst_->getHqData(code, market, paraTwo != 2);
    }
}

void EUMainView::dealFxtInfo(const QString& gpcode, int32_t setcode, int32_t pareOne, int32_t paraTwo)
{
    euZst_->setFxtInfo(pareOne, paraTwo);
    if (gpcode.isEmpty()) {
        takeOverSecurity(currView_);
    } else {
        setGpcode(gpcode);
        setSetcode(setcode);
    }
    // With the stock screen in front, showFlag 2 and a negative pareOne, only the chart is
    // redrawn.
    if (currFunc_ == 6001 && euZst_->showFlag() == 2 && pareOne < 0) {
        euZst_->redrawFxt();
        return;
    }
    // Re-enters getHQProcess with 6001, so the back function, refresh cancel and rearm run again
    // inside the outer call.
    getHQProcess(this->gpcode(), this->setcode(), 6001, 2, 2);
}

void EUMainView::toggleChart(const QString& gpcode, int32_t setcode)
{
    if (gpcode.isEmpty()) {
        takeOverSecurity(currView_);
    } else {
        setGpcode(gpcode);
        setSetcode(setcode);
    }
    // Under 6001 the mode flips from showFlag 1 to 2 and from anything else to 1. Under 6004 or
    // 6006 it opens with 1, and elsewhere chart stays 0 and nothing happens.
    int32_t chart = 0;
    if (currFunc_ == 6001)
        chart = euZst_->showFlag() == 1 ? 2 : 1;
    else if (currFunc_ == 6004 || currFunc_ == 6006)
        chart = 1;
    if (chart != 0)
        getHQProcess(this->gpcode(), this->setcode(), 6001, chart, -1);
}

void EUMainView::showF10(const QString& gpcode, int32_t setcode)
{
    if (currFunc_ != 6006) {
        clearAllView();
        euF10_->show();
        currFunc_ = 6006;
        if (gpcode.isEmpty())
            takeOverSecurity(currView_);
        currView_ = euF10_;
        euF10_->setFocus();
    }
    // F10 data is fetched on every call, even when already in front. With no code given, the
    // view's security is used.
    if (gpcode.isEmpty())
        euF10_->getF10Data(this->gpcode(), this->setcode(), true);
    else
        euF10_->getF10Data(gpcode, setcode, true);
}

// 6007 and 6009 share webView_. Moving between them keeps bakFunc_, so leaving returns to the
// function before the first web page: 6004 then 6007 then 6009 then leaving gives 6004.
void EUMainView::showWebPage(int32_t viewID, const QString& url)
{
    const int32_t otherWebPage = viewID == 6007 ? 6009 : 6007;
    if (currFunc_ != viewID) {
        clearAllView();
        webView_->show();
        if (currFunc_ != otherWebPage)
            bakFunc_ = currFunc_;
        currFunc_ = viewID;
    }
    // For 6007 the argument is loaded as given under an empty title. For 6009 it is a security
    // code turned into the news address, and nothing loads when no address can be built.
    if (viewID == 6007) {
        if (showDelegate_)
            showDelegate_->dealTitleName(QString());
        webView_->showWeb(url);
        return;
    }
    const QString news = newsUrl(url);
    if (!news.isEmpty())
        webView_->showWeb(news);
}

void EUMainView::leaveWebPage()
{
    clearAllView();
    // currView_ is never set to the web view, so the screen shown before the web pages comes back.
    if (currView_)
        currView_->show();
    currFunc_ = bakFunc_;
    showTitle();
}

QString EUMainView::newsUrl(const QString& gpcode) const
{
    // Returns empty unless the broker entry has a nonempty newsurl. A code of digits such as
    // 600000 passes through the encoding unchanged, while a space would become %20.
    const state::JyConfig* entry = eGetData()->brokerEntry();
    if (!entry || !entry->pmisc || entry->pmisc->newsurl.isEmpty())
        return QString();
    // Encoded as a query value, the code cannot change the address.
    return entry->pmisc->newsurl + kNewsPath + QString::fromLatin1(QUrl::toPercentEncoding(gpcode));
}

// ---- Forwarding operations.

void EUMainView::getTheTitleName(const QString& /*name*/)
{
    // A screen behind the one in front may still load (a refresh, an answer on
    // its way): the title names what is shown.
    showTitle();
}

void EUMainView::showTitle()
{
    // While 6007 is in front, the title stays as showWebPage set it.
    if (showDelegate_ && currFunc_ != 6007)
        showDelegate_->dealTitleName(currView_ ? currView_->titleName() : QString());
}

void EUMainView::getTheGridType()
{
    if (!showDelegate_)
        return;
    const state::GridInfo info = euGrid_->gridInfo();
    showDelegate_->dealSortSelect(info.grid_domain, info.coltype);
}

std::optional<state::StockInfo> EUMainView::getNextStockInfo(const QString& gpcode, int32_t setcode)
{
    // The grid's order wins when the security is in its list; only otherwise does the hub's search
    // step to the next one.
    if (euGrid_->isInGridArray(gpcode, setcode))
        return euGrid_->nextInGridArray(gpcode, setcode);
    return eGetData()->searchNextStockInfo(gpcode, setcode);
}

std::optional<state::StockInfo> EUMainView::getPreStockInfo(const QString& gpcode, int32_t setcode)
{
    if (euGrid_->isInGridArray(gpcode, setcode))
        return euGrid_->preInGridArray(gpcode, setcode);
    return eGetData()->searchPreStockInfo(gpcode, setcode);
}

int32_t EUMainView::getTradeCurrFunc() { return tradeView_->bodyCurrFunc(); }

// ---- SystemMenuDelegate.

void EUMainView::showConnTips() { euBottom_->showTips(); }

void EUMainView::showSystemFunc(int funcId)
{
    // Only ids 1 and 2 act. Both run closeButtonClick, and 1 then shows the login when a delegate
    // exists.
    if (funcId != 1 && funcId != 2)
        return;
    closeButtonClick();
    if (funcId == 1 && showDelegate_)
        showDelegate_->showLogin();
}

void EUMainView::lockScreen() { tradeView_->showlockscreen(); }
