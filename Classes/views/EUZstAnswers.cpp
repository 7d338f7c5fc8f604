// The stock screen's answers: each is checked against the security shown
// before a component is fed.
#include "Classes/views/EUZst.h"

#include "Classes/hq/CombDataResult.h"
#include "Classes/hq/InfoTitleResult.h"
#include "Classes/hub/EGetData.h"
#include "Classes/kline/DataFxtComponent.h"
#include "Classes/views/DataHqComponent.h"
#include "Classes/views/DataTickComponent.h"
#include "Classes/views/DataZstComponent.h"
#include "Classes/widgets/OperProcessDelegate.h"
#include "platform/Logging.h"

#include <QDateTime>

namespace {

constexpr int32_t kCombined = 4617;
constexpr int32_t kInfoTitles = 4630;
// 08:31 to 09:29: yesterday's complete minute chart stays as it is.
constexpr int kBeforeOpenFirst = 511;
constexpr int kBeforeOpenLast = 569;

CombDataResult combined(const state::HqResultData& answer)
{
    CombDataResult result;
    EGetData::getCombDataAns(answer, result);
    return result;
}

bool sameSecurity(const state::SinHqInfo& a, const state::SinHqInfo& b)
{
    return a.gpcode == b.gpcode && a.setcode == b.setcode;
}

} // namespace

void EUZst::OnReceiveData(int32_t FuncID, int32_t reqIndex, const state::HqResultData& HqResult)
{
    routeHqAnswer(FuncID, reqIndex, HqResult,
                  {{kCombined, FullLoad, [this](const auto& a) { takeFullLoad(combined(a)); }},
                   {kCombined, KLineChange, [this](const auto& a) { takeKLineChange(combined(a)); }},
                   {kCombined, OlderBars, [this](const auto& a) { takeOlderBars(combined(a)); }},
                   {kCombined, Refresh, [this](const auto& a) { takeRefresh(combined(a)); }},
                   {kInfoTitles, HqRoute::kAnyIndex, [this](const auto& a) { takeInfoTitles(a); }}});
}

bool EUZst::isShown(const state::SinHqInfo& quote) const
{
    return quote.gpcode == gpcode() && quote.setcode == setcode();
}

void EUZst::feedTicks(const CombDataResult& answer, const state::SinHqInfo& quote)
{
    tick_->setZsFlag(quote.zsflag);
    tick_->setClosep(quote.closeP);
    tick_->setDataPre(quote.dataPre);
    tick_->showTable(answer.TICK.value_or(QList<state::TickInfo>()));
    // The table may have grown while the request was on its way.
    askForTicksToFill();
}

void EUZst::takeFullLoad(const CombDataResult& answer)
{
    // An answer without a quote feeds nothing and keeps the snapshot.
    if (answer.GGHQ) {
        currInfo_ = *answer.GGHQ;
        const state::SinHqInfo& quote = *currInfo_;
        // Opened without its market (the trade screens know only the code): the
        // server's answer for that code names it, and later requests ask for it.
        if (setcode() < 0 && quote.gpcode == gpcode())
            setSetcode(quote.setcode);
        // An overtaken answer for another security changes neither the name nor the title.
        if (isShown(quote)) {
            gpname_ = quote.gpname;
            announceTitle(gpname_);
        }
        if (isShown(quote) && quote.closeP > 0.01f) {
            const int32_t flags = answer.FLAG;
            hq_->showBase(quote);
            if (flags & Minutes)
                zst_->showMinute(answer.ZST.value_or(QList<state::Minute_Unit>()), quote);
            if (flags & Bars) {
                // A full load's bars replace those a chart kept showing while they came.
                fxt_->setM_ReadNum(0);
                fxt_->setTheOffset(answer.FXTOFFSET.value_or(0));
                fxt_->showAnalyse(answer.FXT.value_or(QList<state::Analyse_Unit>()), quote);
            }
            if (flags & Ticks)
                feedTicks(answer, quote);
        }
    }
    sendInfoTitles();
}

void EUZst::takeKLineChange(const CombDataResult& answer)
{
    // Only the answer to the last bar request, while the K-line chart shows.
    if (showFlag_ != 2 || lastBarRequest_ != KLineChange || !currInfo_)
        return;
    lastBarRequest_ = 0;
    fxt_->setTheOffset(answer.FXTOFFSET.value_or(0));
    fxt_->showAnalyse(answer.FXT.value_or(QList<state::Analyse_Unit>()), *currInfo_);
}

void EUZst::takeOlderBars(const CombDataResult& answer)
{
    if (lastBarRequest_ != OlderBars)
        return;
    lastBarRequest_ = 0;
    const int32_t older = answer.FXTOFFSET.value_or(0);
    const QList<state::Analyse_Unit> bars = answer.FXT.value_or(QList<state::Analyse_Unit>());
    const int32_t span = fxt_->theOffset() - older;
    if (older == 0 && bars.isEmpty()) {
        fxt_->setMoreFxtFlag(false);
        fxt_->setIsAllData(true);
        return;
    }
    if (span == fxt_->m_PerReadNum()) {
        fxt_->updateKLine(bars);
        fxt_->setTheOffset(older);
        return;
    }
    // A short batch: the oldest bars. Taken only when it ends where the held ones start.
    fxt_->setIsAllData(true);
    if (span == bars.size()) {
        fxt_->updateKLine(bars);
        fxt_->setTheOffset(older);
        return;
    }
    fxt_->setMoreFxtFlag(false);
    fxt_->calDataEx();
    fxt_->calIt();
    fxt_->setNeedsDisplay();
}

void EUZst::takeRefresh(const CombDataResult& answer)
{
    if (!answer.GGHQ)
        return;
    currInfo_ = *answer.GGHQ;
    const state::SinHqInfo& quote = *currInfo_;
    if (quote.closeP <= 0.01f || !isShown(quote))
        return;

    const int32_t flags = answer.FLAG;
    const std::optional<state::SinHqInfo>& panel = hq_->currInfo();
    if (panel && sameSecurity(*panel, quote)) {
        hq_->showBase(quote);
        if (flags & Ticks)
            feedTicks(answer, quote);
    } else {
        reloadFlag_ = true;
    }

    if (!eGetData())
        return;
    // The server clock: one offset from the local clock.
    const QDateTime server = eGetData()->getServerTime();
    const QDate date = server.date();
    const int32_t ymd = date.year() * 10000 + date.month() * 100 + date.day();
    if (ymd != eGetData()->sysYMD())
        return;
    const int hour = server.time().hour();
    const int minute = server.time().minute();

    if (showFlag_ == 2) {
        const std::optional<state::SinHqInfo>& chart = fxt_->currInfo();
        reloadFlag_ = !(chart && sameSecurity(*chart, quote) && fxt_->refreshAnalyse(quote, ymd, hour, minute));
        return;
    }
    const int clock = hour * 60 + minute;
    if (clock >= kBeforeOpenFirst && clock <= kBeforeOpenLast && zst_->m_MinuteData().size() == DataZstComponent::kPoints)
        return;
    reloadFlag_ = !(sameSecurity(zst_->currInfo(), quote) && zst_->refreshMinute(quote, hour, minute));
}

void EUZst::takeInfoTitles(const state::HqResultData& answer)
{
    InfoTitleResult result;
    EGetData::getInfoTitleDataAns(answer, result);
    qCDebug(lcUi).noquote() << QString::asprintf("minesize is %i", int(result.TITLENUM));
    const bool titles = result.TITLENUM >= 1;
    if (titles != zst_->haveMineFlag()) {
        zst_->setHaveMineFlag(titles);
        redrawZst();
    }
}
