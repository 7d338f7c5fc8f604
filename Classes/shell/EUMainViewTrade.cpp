// The main view: the trade-function dispatcher and the trade panel's buttons.
#include "Classes/shell/EUMainView.h"

#include "Classes/hub/EGetData.h"
#include "Classes/hub/showBodyDelegate.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/widgets/TradePanelScreen.h"
#include "platform/AlertService.h"

namespace {

const QString kNotLoggedIn = QStringLiteral("交易系统尚未登录!不能使用此功能");
const QString kNotForIndex = QStringLiteral("该品种不能进行此操作");

} // namespace

bool EUMainView::locked() const
{
    const state::ClientInfo* client = eGetData()->clientinfos();
    return client && client->m_blocking;
}

void EUMainView::getTradeProcess(const QString& gpcode, int32_t setcode, int32_t typeID, int32_t pareOne,
                                 int32_t paraTwo, const QString& pareThree)
{
    if (keyShowFlag_)
        dismissKeyboard();
    const bool loggedIn = eGetData()->tradeLoginFlag();
    if (typeID == 6108) {
        if (loggedIn) {
            tradeShowFlag_ = !tradeShowFlag_;
            dealTradeViewShow();
        } else if (showDelegate_) {
            showDelegate_->showLogin();
        }
        return;
    }
    if (!loggedIn) {
        platform::runAlert(kNotLoggedIn);
        return;
    }
    // No trade function starts past the lock overlay.
    if (locked())
        return;

    switch (typeID) {
    case 6106:
        dealOrderEntry(gpcode, setcode, pareOne, paraTwo, pareThree);
        break;
    case 6100:
        dealQuickOrder(gpcode, setcode, pareOne, pareThree);
        break;
    case 6101:
        if (pareOne == -1) {
            if (tradeView_->orderFormTag() == -1) {
                tradeView_->dealSelect(6101, 1);
                tradeView_->dealTitleAndButton(6101, 1);
            }
            tradeView_->dealTradeProcess(gpcode, setcode, 6101, pareOne, paraTwo, pareThree);
            break;
        }
        dealTradeFunction(gpcode, setcode, typeID, pareOne, paraTwo, pareThree);
        break;
    default:
        dealTradeFunction(gpcode, setcode, typeID, pareOne, paraTwo, pareThree);
        break;
    }
}

void EUMainView::dealTradeFunction(const QString& gpcode, int32_t setcode, int32_t typeID, int32_t pareOne,
                                   int32_t paraTwo, const QString& pareThree)
{
    tradeView_->dealSelect(typeID, pareOne);
    tradeView_->dealTitleAndButton(typeID, pareOne);
    tradeView_->dealTradeProcess(gpcode, setcode, typeID, pareOne, paraTwo, pareThree);
}

bool EUMainView::refuseIndex(const QString& gpcode, int32_t setcode)
{
    if (!EGetData::testZS(gpcode, setcode))
        return false;
    platform::runAlert(kNotForIndex);
    return true;
}

void EUMainView::dealOrderEntry(const QString& gpcode, int32_t /*setcode*/, int32_t pareOne, int32_t paraTwo,
                                const QString& pareThree)
{
    tradeView_->dealSelect(6101, pareOne);
    tradeView_->dealTitleAndButton(6101, pareOne);
    if (!gpcode.isEmpty())
        return;
    takeOverSecurity(currView_);
    if (refuseIndex(this->gpcode(), this->setcode()))
        return;
    tradeView_->dealTradeProcess(this->gpcode(), this->setcode(), 6101, pareOne, paraTwo, pareThree);
}

void EUMainView::dealQuickOrder(const QString& gpcode, int32_t setcode, int32_t pareOne, const QString& pareThree)
{
    QString code = gpcode;
    int32_t market = setcode;
    if (code.isEmpty()) {
        takeOverSecurity(currView_);
        code = this->gpcode();
        market = this->setcode();
    }
    if (refuseIndex(code, market))
        return;
    // Set only when the window really opens, so that Escape closes an open one.
    fastWTShowFlag_ = true;
    if (showDelegate_)
        showDelegate_->showFastWT(code, pareOne, pareThree);
}

// ---- The panel's buttons.

void EUMainView::minButtonClick()
{
    tradeShowFlag_ = false;
    if (currView_)
        currView_->setFocus();
    dealTradeViewShow();
}

void EUMainView::closeButtonClick()
{
    EGetData* hub = eGetData();
    tradeView_->cleandata();
    if (locked())
        unlockButtonClick();
    hub->logoutTrade();
    dealTradeViewShow();
    if (showDelegate_)
        showDelegate_->dealTradeMenu();
}

void EUMainView::closeButtonClick2() { closeButtonClick(); }

void EUMainView::lockButtonClick()
{
    state::ClientInfo* client = eGetData()->clientinfos();
    if (!eGetData()->tradeLoginFlag() || !client)
        return;
    client->m_blocking = true;
    closeQuickOrderUnderLock();
    tradeView_->showlockscreen();
}

void EUMainView::unlockButtonClick() { tradeView_->unlockscreen(); }

void EUMainView::closeQuickOrderUnderLock()
{
    // No order may be sent past the lock.
    if (fastWTShowFlag_ && showDelegate_)
        showDelegate_->closeFastWT();
}
