/*
 * Builds and fills the client state from the broker configuration and the local cache. InitHqInfo
 * builds it with only the quote-side parts and marks it m_bonlyinithqinfo. InitClientInfo then
 * adds the login records, the job timeout and the jy sites, or builds everything itself when no
 * state exists. Each apply step loads the cached value first and falls back to the broker entry,
 * mostly saving that back so the cache holds it next time. logoutTrade drops the state and, unless
 * the app is exiting, rebuilds it through both init calls.
 */
#include "Classes/hub/EGetData.h"

#include "Classes/state/ClientInfo.h"
#include "Classes/trade/TradeConnection.h"
#include "platform/AppFolders.h"

namespace {

// Job timeout in seconds used when the broker entry gives none or a non-positive one.
constexpr int32_t kDefaultJobTimeout = 25;

} // namespace

void EGetData::buildClientInfo()
{
    // Replaces any earlier state; both init calls check clientinfos_ before coming here.
    clientinfos_ = std::make_unique<state::ClientInfo>();
    clientinfos_->qsconfigs = std::make_unique<state::QsConfig>();
    // The pass phrase is the trade connection's alone (initHub gave it over).
    clientinfos_->qsconfigs->forgetPassPhrase();
    const state::JyConfig* entry = brokerEntry();
    // The cache is keyed by the broker's qsjc, or by a fixed name when there is no broker entry.
    clientinfos_->caches = std::make_unique<state::localCache>(entry ? entry->qsjc : QStringLiteral("NUV"));
    if (entry)
        clientinfos_->m_nQsbs = int16_t(entry->qsid);
}

void EGetData::InitHqInfo()
{
    // Runs once: with state present a second call does nothing.
    if (clientinfos_)
        return;
    buildClientInfo();
    clientinfos_->m_bonlyinithqinfo = true;
    // Setting logcachefile_ enables writeLog, which skips writing while it is empty.
    logcachefile_ = platform::AppFolders::applicationFolder() + QStringLiteral("/Library/Caches/nuvimac") +
                   QStringLiteral("/TARN") + QStringLiteral("/T0002/wtdata") + QStringLiteral("/log.txt");
    applyHqSites();
    applyJySites();
    applyCachedSettings();
}

void EGetData::InitClientInfo()
{
    // Returns when the full state already exists; state built by InitHqInfo alone is completed
    // here rather than rebuilt.
    if (clientinfos_ && !clientinfos_->m_bonlyinithqinfo)
        return;
    if (clientinfos_) {
        clientinfos_->m_bonlyinithqinfo = false;
        applyLoginRecords();
        applyJobTimeout();
        // applyJySites runs a second time; with configured sites it clears the list and rebuilds
        // it, keeping the cached index.
        applyJySites();
        // Starts a new public-address lookup, which makes any earlier lookup's pending answers be
        // ignored.
        startInterNetIpLookup();
        return;
    }
    // Every caller runs InitHqInfo first; this path builds what the trade
    // login needs without the market-side settings.
    buildClientInfo();
    applyJobTimeout();
    applyLoginRecords();
    applyJySites();
    applyHqSites();
    startInterNetIpLookup();
}

void EGetData::logoutTrade()
{
    // The login flag and the heartbeat stop first, so no heartbeat is sent while the connection
    // closes.
    tradeLoginFlag_ = false;
    wtCHBTimer_.stop();
    if (g_TradeComm_)
        g_TradeComm_->logout();
    ResetDesKey();
    // Dropping the state first makes InitHqInfo take its full path, which InitClientInfo then
    // completes.
    clientinfos_.reset();
    // While exiting, clientinfos_ stays empty, so the getters that check it return their empty
    // values.
    if (!bexitsysflag_) {
        InitHqInfo();
        InitClientInfo();
    }
    lxfsArray_.clear();
    inputSave_.clearForLogout();
}

void EGetData::applySiteList(state::TradeSiteInfo& list, const QList<state::TradeSite>& configured, bool bfindbest,
                             bool (state::localCache::*load)(state::TradeSiteInfo*) const,
                             bool (state::localCache::*save)(const state::TradeSiteInfo*))
{
    state::localCache& cache = *clientinfos_->caches;
    // The cache is read even when configured sites then replace the list; stored is -1 when
    // nothing was loaded. With no configured sites the list stays as loaded and nothing is saved.
    const int stored = (cache.*load)(&list) ? list.nlastindex : -1;
    // Configured sites replace stored ones; only the current index survives.
    if (configured.isEmpty())
        return;
    list.releaseSiteinfos();
    // A stored index is reused even if it lies beyond the new list, and currentSite resets it to 0
    // then; without one a random index in [0, size) is drawn, e.g. 0, 1 or 2 for three sites.
    list.nlastindex = stored != -1 ? stored : int(siteRandom_.bounded(int(configured.size())));
    list.bfindbest = bfindbest;
    for (const state::TradeSite& site : configured)
        list.tradesites.append(site.deepcopy());
    (cache.*save)(&list);
}

void EGetData::applyHqSites()
{
    const state::JyConfig* entry = brokerEntry();
    applySiteList(clientinfos_->localhqsites, entry ? entry->hqsite : QList<state::TradeSite>(),
                  entry && entry->bfindbesthqSite, &state::localCache::loadLocalHqSite,
                  &state::localCache::SaveLocalHqSite);
}

void EGetData::applyJySites()
{
    const state::JyConfig* entry = brokerEntry();
    applySiteList(clientinfos_->localjysites, entry ? entry->tradesite : QList<state::TradeSite>(),
                  entry && entry->bfindbestSite, &state::localCache::loadLocalJySite,
                  &state::localCache::SaveLocalJySite);
}

void EGetData::applyCachedSettings()
{
    state::ClientInfo& client = *clientinfos_;
    state::localCache& cache = *client.caches;
    const state::JyConfig* entry = brokerEntry();

    // Each setting comes from the cache; on a miss the broker entry's value is copied in and
    // saved, or else a default is used.
    client.hqParams = cache.loadHqParamInfo();
    if (!client.hqParams) {
        if (entry && entry->hqParams) {
            client.hqParams = entry->hqParams->deepcopy();
            cache.SaveHqParamInfo(&*client.hqParams);
        } else {
            // Readers of the quote settings then see the initial values.
            client.hqParams = state::HqParamInfo();
        }
    }

    // The DataLitj default is kept in memory only; nothing is saved for it.
    client.dataLltjs = cache.loadDataLltjInfo();
    if (!client.dataLltjs)
        client.dataLltjs = state::DataLitj();

    // zxLinks is filled in place; the broker's linkItems replace the loaded ones only when
    // non-empty, and a save happens only after a cache miss with a broker value.
    if (!cache.loadZxLinkInfo(&client.zxLinks) && entry && entry->zxLinks) {
        client.zxLinks.mainlink = entry->zxLinks->mainlink;
        if (!entry->zxLinks->linkItems.isEmpty())
            client.zxLinks.linkItems = entry->zxLinks->linkItems;
        cache.SaveZxLinkInfo(&client.zxLinks);
    }

    client.styleParams = cache.loadStyleParam();
    // styleParams stays empty when neither the cache nor the broker has one.
    if (!client.styleParams && entry && entry->styleParams) {
        client.styleParams = *entry->styleParams;
        cache.SaveStyleParam(&*client.styleParams);
    }

    client.httpProxyInfo = cache.loadHttpProxyInfo();
    // A missing proxy record is created with defaults and saved, so IsHttpProxyWork then reads its
    // default beUsedFlag.
    if (!client.httpProxyInfo) {
        client.httpProxyInfo = state::HttpProxyInfo();
        cache.SaveHttpProxyInfo(&*client.httpProxyInfo);
    }

    // Broker grid cells are used only when the cache has none and the broker list is non-empty.
    if (!cache.loadGridcCellInfo(&client.gridCellCache) && entry && !entry->gridCellInfoArray.isEmpty()) {
        client.gridCellCache.gridCellInfoArray = entry->gridCellInfoArray;
        cache.SaveGridCellInfo(&client.gridCellCache);
    }
}

void EGetData::applyLoginRecords()
{
    state::ClientInfo& client = *clientinfos_;
    state::localCache& cache = *client.caches;
    client.logininfos = cache.loadLoginInfo();
    cache.loadMultiloginInfo(&client.multilogininfos);
    // A stored single login with a non-empty m_rawzjzh seeds an empty multi-login list, and the
    // seeded list is saved.
    if (client.multilogininfos.zhinfos.isEmpty() && client.logininfos && !client.logininfos->m_rawzjzh.isEmpty()) {
        client.multilogininfos.zhinfos = {*client.logininfos};
        cache.SaveMultiloginInfo(&client.multilogininfos);
    }
    // Readers after this step always find a LoginInfo, even when the cache had none.
    if (!client.logininfos)
        client.logininfos = state::LoginInfo();
}

void EGetData::applyJobTimeout()
{
    const state::JyConfig* entry = brokerEntry();
    // Without a broker entry or a trade connection, the connection's current timeout is left as it
    // is.
    if (!entry || !g_TradeComm_)
        return;
    const int32_t seconds = entry->network ? entry->network->njobtimeout : 0;
    // e.g. njobtimeout 0 or -5 gives 25, and 40 gives 40.
    g_TradeComm_->setNjobtimeout(seconds > 0 ? seconds : kDefaultJobTimeout);
}
