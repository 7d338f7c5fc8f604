// The stock screen's requests: the full load, the K-line change, older bars,
// the refresh (all 4617) and the information titles (4630).
#include "Classes/views/EUZst.h"

#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/kline/DataFxtComponent.h"
#include "Classes/views/DataHqComponent.h"
#include "Classes/views/DataTickComponent.h"
#include "Classes/views/DataZstComponent.h"
#include "Classes/widgets/CrossView.h"

namespace {

constexpr int32_t kBarMultiple = 1;
constexpr int32_t kTicksFromNewest = -1;

} // namespace

bool EUZst::sendCombined(int16_t reqIndex, int32_t flags)
{
    // The K-line numbers are read from the chart at the moment of sending.
    const int32_t period = fxt_->periodIndex();
    // A full load asks for the newest bars, whatever the chart still shows.
    const int32_t first = reqIndex == FullLoad ? 0 : fxt_->m_ReadNum();
    const int32_t count = fxt_->m_PerReadNum();
    const int32_t ticks = tick_->showNum();
    const QByteArray body =
        reqIndex == Refresh
            ? EGetData::getCombDataReq(gpcode(), setcode(), flags, period, kBarMultiple, first, count,
                                       kTicksFromNewest, ticks)
            : EGetData::getCombDataReqEx(gpcode(), setcode(), flags, period, kBarMultiple, first, count,
                                         kTicksFromNewest, ticks, fxt_->fqFlag(), 0);
    // Every full load and K-line request supersedes the bar requests before it.
    if (reqIndex != Refresh)
        lastBarRequest_ = reqIndex;
    if (flags & Ticks)
        ticksAsked_ = ticks;
    return sendHqRequest(body, reqIndex);
}

void EUZst::askForTicksToFill()
{
    if (!tick_->showFlag() || tick_->showNum() <= ticksAsked_ || !eGetData())
        return;
    // A request waiting behind the one in flight would be replaced by this
    // one (a full load, or another screen's); the next answer with ticks asks.
    const EComm* comm = eGetData()->g_pEComm();
    if (!comm || comm->queuedCount() > (comm->brecvingflag() ? 1 : 0))
        return;
    sendCombined(Refresh, Quote | Ticks);
}

void EUZst::sendInfoTitles()
{
    sendHqRequest(EGetData::getInfoTitleDataReq(3, 0, 1, gpcode(), setcode(), QString(), QString()), FullLoad);
}

void EUZst::getHqData(const QString& gpcode, int32_t setcode, bool reloadFlag)
{
    const bool minute = showFlag_ == 1;
    const bool sameCode = gpcode == this->gpcode();
    const bool sameSecurity = sameCode && setcode == this->setcode();
    // The security shown, asked again without a reload (a new height after a
    // logout or the trade panel's toggle), keeps what its chart shows until
    // the answer replaces it: the connection drops a waiting request for a
    // newer one, and an emptied chart would stand blank until a reload.
    const bool keepShown = sameSecurity && !reloadFlag;
    const bool keepBars = keepShown && fxt_->dataFlag() && fxt_->m_ReadNum() > 0;
    hideCrossHairs(true);
    if (minute && reloadFlag) {
        zst_->setDataFlag(false);
        redrawZst();
    } else if (!minute) {
        if (!keepBars) {
            fxt_->setDataFlag(false);
            fxt_->setM_ReadNum(0);
        }
        if (reloadFlag)
            fxt_->setPeriodIndex(4);
        fxt_->setNeedsDisplay();
    }
    if (!sameCode) {
        hq_->setShowFlag(false);
        hq_->update();
        tick_->setShowFlag(false);
        tick_->reloadTable();
    }
    setGpcode(gpcode);
    // The trade screens open a security by its code alone.
    setSetcode(setcode < 0 && eGetData() ? eGetData()->searchStockMarket(gpcode) : setcode);

    int32_t flags = 0;
    if (minute) {
        zst_->setHaveMineFlag(false);
        if (!keepShown)
            zst_->m_MinuteData().clear();
        flags = Quote | Minutes | Ticks;
    } else {
        fxt_->setMoreFxtFlag(false);
        flags = Quote | Bars | Ticks;
    }
    if (financeShowFlag_)
        flags += Finance;
    sendCombined(FullLoad, flags);
}

void EUZst::getRefreshData()
{
    if (reloadFlag_) {
        reloadFlag_ = false;
        getHqData(QString(gpcode()), setcode(), true);
        return;
    }
    sendCombined(Refresh, Quote | Ticks);
}

void EUZst::changeFXTPara()
{
    if (fxt_->fxtCross()->showFlag()) {
        fxt_->fxtCross()->setShowFlag(false);
        fxt_->fxtCross()->refreshShow();
        fxt_->hideFxtDetail();
    }
    fxt_->setMoreFxtFlag(false);
    sendCombined(KLineChange, Bars);
}

void EUZst::getMoreFXTData()
{
    fxt_->setMoreFxtFlag(true);
    sendCombined(OlderBars, Bars);
}
