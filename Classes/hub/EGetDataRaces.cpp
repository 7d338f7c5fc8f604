/*
 * Runs the fastest-site races for the hq and jy site lists and writes the results back into the
 * client state. FindFastedHqSite and FindFastedJySite call startRace, which clears earlier timings
 * and hands a copy of the list to a SiteRace. The race's callback lands in finishRace. finishRace
 * copies the timings only if the live list still holds the same sites, lets SiteRace::chooseBest
 * pick the index and saves the list to the cache. It then notifies the async login delegate. The
 * Market kind works on localhqsites and the other kind on localjysites.
 */
#include "Classes/hub/EGetData.h"

#include "Classes/hq/EComm.h"
#include "Classes/hub/asynclogindelegate.h"
#include "Classes/state/ClientInfo.h"

#include <algorithm>

namespace {

// Equal only when both lists have the same length and, pair by pair in order, the same ip and
// nport; timings and other fields are ignored.
bool sameSites(const QList<state::TradeSite>& a, const QList<state::TradeSite>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const state::TradeSite& x, const state::TradeSite& y) {
        return x.ip == y.ip && x.nport == y.nport;
    });
}

} // namespace

bool EGetData::FindFastedHqSite()
{
    // Only the hq race sends a probe frame, the site-probe host base request framed by EComm; with
    // no client state the race starts on an empty list.
    startRace(hqRace_, clientinfos_ ? &clientinfos_->localhqsites : nullptr, EComm::frame(getHostBaseDataReq(), 1, 1));
    return true;
}

bool EGetData::FindFastedJySite()
{
    // The jy race gets an empty frame, so what is sent for it is left to the probe set by
    // setSiteProbe.
    startRace(jyRace_, clientinfos_ ? &clientinfos_->localjysites : nullptr, QByteArray());
    return true;
}

void EGetData::startRace(SiteRace& race, state::TradeSiteInfo* list, const QByteArray& frame)
{
    // A second request while a race runs is dropped, and its caller still gets true.
    if (race.running())
        return;
    QList<state::TradeSite> sites;
    if (list) {
        // Nothing of an earlier race may count in this one.
        for (state::TradeSite& site : list->tradesites) {
            site.bfindbest = false;
            site.ntime = -1.0;
            site.stime = -1.0;
        }
        // The race works on this copy, taken after the reset, so finishRace can compare it with
        // the live list later.
        sites = list->tradesites;
    }
    // The kind is captured by value, so the callback can pick the list to update without the race
    // object.
    const SiteRace::Kind kind = race.kind();
    race.start(sites, frame, [this, kind](const QList<state::TradeSite>& raced, const QList<SiteProbeResult>& results) {
        finishRace(kind, raced, results);
    });
}

void EGetData::finishRace(SiteRace::Kind kind, const QList<state::TradeSite>& raced,
                          const QList<SiteProbeResult>& results)
{
    const bool market = kind == SiteRace::Kind::Market;
    state::TradeSiteInfo* list = nullptr;
    if (clientinfos_)
        list = market ? &clientinfos_->localhqsites : &clientinfos_->localjysites;
    // A client state rebuilt with other sites meanwhile is left alone.
    if (list && sameSites(list->tradesites, raced)) {
        // results is indexed like raced, which sameSites has just matched one to one with
        // tradesites, so results must hold an entry for each raced site.
        for (qsizetype i = 0; i < list->tradesites.size(); ++i) {
            state::TradeSite& site = list->tradesites[i];
            site.bfindbest = true;
            site.ntime = results.at(i).ntime;
            site.stime = results.at(i).stime;
        }
        // The chosen index replaces nlastindex before the list is saved, so the cache holds the
        // pick.
        list->nlastindex = SiteRace::chooseBest(kind, list->tradesites, list->nlastindex);
        if (clientinfos_->caches) {
            if (market)
                clientinfos_->caches->SaveLocalHqSite(list);
            else
                clientinfos_->caches->SaveLocalJySite(list);
        }
    }
    // The delegate is notified even when the results were discarded, so a login waiting on the
    // race continues either way.
    if (market)
        DoAfterFindHqBest();
    else
        doAfterFindBest();
}

void EGetData::DoAfterFindHqBest()
{
    if (asynclogindelegate* delegate = myjyasyncdelegate())
        delegate->DoAfterFindHqBest();
}

void EGetData::doAfterFindBest()
{
    if (asynclogindelegate* delegate = myjyasyncdelegate())
        delegate->DoAfterFindBest();
}

// Returns the delegate only while asyncDelegateObject_ is non-null; setMyjyasyncdelegate sets that
// only when the delegate is also a QObject, so a delegate of another type is stored but never
// returned.
asynclogindelegate* EGetData::myjyasyncdelegate() const { return asyncDelegateObject_ ? asyncDelegate_ : nullptr; }

void EGetData::setMyjyasyncdelegate(asynclogindelegate* delegate)
{
    asyncDelegate_ = delegate;
    asyncDelegateObject_ = dynamic_cast<QObject*>(delegate);
}

void EGetData::setSiteProbe(SiteProbe probe)
{
    // Both races get the same probe: the hq race takes a copy, then the jy race takes the moved
    // original.
    hqRace_.setProbe(probe);
    jyRace_.setProbe(std::move(probe));
}
