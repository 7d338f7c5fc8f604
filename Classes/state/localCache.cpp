/*
 * Keeps each client record as a keyed archive file under one folder per broker. The constructor
 * makes the folders and fixes the broker paths, and initWithtoken adds or clears the per-account
 * paths. Every save and load goes through the shared write and read helpers, under a fixed root
 * key for each record. Dated saves stamp the record only while it is written, and dated loads
 * refuse a file not saved today. Loads into a target decode into a separate record first and touch
 * the target only when both exist.
 */
#include "Classes/state/localCache.h"

#include "Classes/state/SaveDate.h"
#include "platform/AppFolders.h"
#include "platform/AtomicFile.h"
#include "platform/KeyedArchive.h"
#include "platform/Logging.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace state {

namespace {

// Joined to the application folder, so the caches sit below it rather than at an absolute path.
const QString kCaches = QStringLiteral("/Library/Caches/nuvimac");
const QString kFallbackShortName = QStringLiteral("NUV");

namespace root {
const QString login = QStringLiteral("ClientLoginInfo");
const QString multilogin = QStringLiteral("ClientMultizhLogininfo");
const QString scinfo = QStringLiteral("ClientScInfo");
const QString jysite = QStringLiteral("ClientTradeSiteInfo");
const QString hqsite = QStringLiteral("ClientHqSiteInfo");
const QString hqparam = QStringLiteral("ClientHqParamInfo");
const QString lltj = QStringLiteral("ClientDataLitj");
const QString zxlink = QStringLiteral("ClientZxLinkInfo");
const QString gpdml = QStringLiteral("ClientGpdmlinfo");
const QString versionparam = QStringLiteral("ClientVersioninfo");
const QString styleparam = QStringLiteral("ClientStyleinfo");
const QString gridcell = QStringLiteral("ClientGridCellInfo");
const QString httpproxy = QStringLiteral("HttpProxyInfoCache");
const QString gddm = QStringLiteral("ClientGdinfo");
const QString yhxx = QStringLiteral("ClientYhInfo");
const QString jjxx = QStringLiteral("ClientJjInfo");
const QString lcxx = QStringLiteral("ClientLcInfo");
const QString jyparam = QStringLiteral("ClientJyParamInfo");
} // namespace root

// The short name becomes a folder: letters and digits of any script, "_"
// and "-", at most 32 characters. The empty name is allowed (the folder
// "T0002" then lies directly below "nuvimac").
bool isUsableShortName(const QString& name)
{
    // Counted in code points, so a character outside the Basic Multilingual Plane counts once, not
    // as two UTF-16 units.
    const QList<uint> points = name.toUcs4();
    if (points.size() > 32)
        return false;
    // A name with "/", ".", a space or any other punctuation fails here, which keeps it to one
    // folder level with no ".." step.
    for (uint c : points) {
        if (c != '_' && c != '-' && !QChar::isLetterOrNumber(char32_t(c)))
            return false;
    }
    return true;
}

bool isAsciiAlnum(QChar c)
{
    // Only ASCII letters and digits; QChar::isLetterOrNumber would also admit other scripts,
    // unlike the short-name check.
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// A token names files: [0-9A-Za-z]+ with an optional leading "-" (a negative broker id).
bool isUsableToken(const QString& token)
{
    // Examples: "12AB" and "-7" pass; "-" leaves nothing after the sign and "1_2" holds a
    // non-alphanumeric, so both fail.
    const QStringView digits = token.startsWith(u'-') ? QStringView(token).mid(1) : QStringView(token);
    return !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), isAsciiAlnum);
}

bool write(const QString& path, const QString& rootKey, const QVariant& root)
{
    // The per-account paths stay empty until initWithtoken succeeds, so their saves answer false
    // here.
    if (path.isEmpty())
        return false;
    QString error;
    if (platform::KeyedArchive::writeFile(path, rootKey, root, &error))
        return true;
    qCWarning(lcState).noquote() << "cache file" << QFileInfo(path).fileName() << "not saved:" << error;
    return false;
}

template <class Record>
bool save(const QString& path, const QString& rootKey, const Record* record)
{
    return record && write(path, rootKey, record->encodeWithCoder());
}

// Dated records carry their save date only in the file.
template <class Record>
bool saveDated(const QString& path, const QString& rootKey, Record* record)
{
    if (!record)
        return false;
    // The stamp exists only for the encode; it is reset whether or not the write succeeded, so the
    // record in memory keeps no save date from this path.
    record->savedate = savedate::now();
    const bool saved = write(path, rootKey, record->encodeWithCoder());
    record->savedate.reset();
    return saved;
}

// The root record of a file, or nothing: no path, no file, an empty file, a
// file that cannot be read (a warning) or one that does not decode (a debug line).
std::optional<QVariant> read(const QString& path, const QString& rootKey)
{
    if (path.isEmpty())
        return std::nullopt;
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    // Opened only to tell a readable file from a folder or an unreadable one and to spot an empty
    // file, then closed before the archive reads the path itself.
    QFile probe(path);
    if (!info.isFile() || !probe.open(QIODevice::ReadOnly)) {
        qCWarning(lcState).noquote() << "cache file" << info.fileName() << "cannot be read:" << probe.errorString();
        return std::nullopt;
    }
    // An empty file counts as no record and logs nothing.
    if (probe.size() == 0)
        return std::nullopt;
    probe.close();
    QString error;
    auto root = platform::KeyedArchive::readFile(path, rootKey, &error);
    // A root that is not a map is treated like a file that does not decode.
    if (!root || root->typeId() != QMetaType::QVariantMap) {
        qCDebug(lcState).noquote() << "cache file" << info.fileName() << "does not decode:" << error;
        return std::nullopt;
    }
    return root;
}

template <class Record>
std::optional<Record> load(const QString& path, const QString& rootKey)
{
    const auto root = read(path, rootKey);
    if (!root)
        return std::nullopt;
    return Record::initWithCoder(*root);
}

// A dated record counts only on the day it was saved.
template <class Record>
std::optional<Record> loadDated(const QString& path, const QString& rootKey)
{
    auto record = load<Record>(path, rootKey);
    // A file without a save date, or one from another day, gives the same nothing as a missing
    // file; a file saved yesterday by SaveGddm makes loadGddm answer false today.
    if (!record || !record->savedate || !savedate::isToday(*record->savedate))
        return std::nullopt;
    return record;
}

bool remove(const QString& path)
{
    if (path.isEmpty())
        return false;
    // A file already gone counts as removed; only an empty path or a failed QFile::remove answers
    // false.
    if (!QFileInfo::exists(path))
        return true;
    return QFile::remove(path);
}

void makeFolders(const QStringList& folders)
{
    // Listed parent first; a failure is only logged and the remaining folders are still attempted.
    for (const auto& folder : folders) {
        QString error;
        if (!platform::makeFolder(folder, &error))
            qCWarning(lcState).noquote() << "cache folder not made:" << error;
    }
}

} // namespace

localCache::localCache(const QString& qsjc) : qsjc_(qsjc)
{
    // The check runs on the given name before any path is built from it.
    if (!isUsableShortName(qsjc_)) {
        qCWarning(lcState) << "broker short name cannot name a folder; the cache uses" << kFallbackShortName;
        qsjc_ = kFallbackShortName;
    }
    const QString app = platform::AppFolders::applicationFolder();
    // Example: short name "ABC" gives "<app>/Library/Caches/nuvimac/ABC/T0002".
    const QString broker = app + kCaches + QLatin1Char('/') + qsjc_ + QStringLiteral("/T0002");
    makeFolders({app, app + kCaches, app + kCaches + QLatin1Char('/') + qsjc_, broker,
                 broker + QStringLiteral("/wtdata"), broker + QStringLiteral("/hqdata"),
                 broker + QStringLiteral("/zxdata"), broker + QStringLiteral("/wtcache"),
                 broker + QStringLiteral("/hqcache"), broker + QStringLiteral("/zxcache")});

    wtdata_ = broker + QStringLiteral("/wtdata/");
    const QString& wt = wtdata_;
    const QString hq = broker + QStringLiteral("/hqdata/");
    const QString zx = broker + QStringLiteral("/zxdata/");
    // Login, multi-login, scinfo and trade-site files sit in wtdata, the zxlink file in zxdata and
    // the rest in hqdata; no method here changes these broker paths afterwards.
    login_ = wt + QStringLiteral("login.arch");
    scinfo_ = wt + QStringLiteral("scinfo.arch");
    multilogin_ = wt + QStringLiteral("multilogin.arch");
    jysite_ = wt + QStringLiteral("localjysite.arch");
    hqsite_ = hq + QStringLiteral("localhqsite.arch");
    hqparam_ = hq + QStringLiteral("hqparam.arch");
    lltj_ = hq + QStringLiteral("datalitj.arch");
    zxlink_ = zx + QStringLiteral("zxlinks.arch");
    gpdml_ = hq + QStringLiteral("gpdml.arch");
    versionparam_ = hq + QStringLiteral("versionparam.arch");
    styleparam_ = hq + QStringLiteral("styleparam.arch");
    gridcell_ = hq + QStringLiteral("gridcellparam.arch");
    httpproxy_ = hq + QStringLiteral("httpproxyparam.arch");
}

bool localCache::initWithtoken(const QString& token)
{
    // A bad token also clears the paths set for an earlier account, so that account's files are no
    // longer reachable through this object.
    if (!isUsableToken(token)) {
        clearAccountPaths();
        return false;
    }
    // The token is joined to the file name with no separator: token "123ABC" gives
    // "<wtdata>/123ABCgddm.arch", so every account's five files share one folder.
    const QString prefix = wtdata_ + token;
    gddm_ = prefix + QStringLiteral("gddm.arch");
    yhxx_ = prefix + QStringLiteral("yhxx.arch");
    jjxx_ = prefix + QStringLiteral("jjxx.arch");
    lcxx_ = prefix + QStringLiteral("lcxx.arch");
    jyparam_ = prefix + QStringLiteral("jyparam.arch");
    return true;
}

void localCache::clearAccountPaths()
{
    gddm_.clear();
    yhxx_.clear();
    jjxx_.clear();
    lcxx_.clear();
    jyparam_.clear();
}

// Records passed as const use plain save; the ones passed non-const go through saveDated and so
// are stamped, written and unstamped.
bool localCache::SaveLoginInfo(const LoginInfo* r) { return save(login_, root::login, r); }
bool localCache::SaveMultiloginInfo(const MultizhLogininfo* r) { return save(multilogin_, root::multilogin, r); }
bool localCache::SaveScInfo(ScInfo* r) { return saveDated(scinfo_, root::scinfo, r); }
bool localCache::SaveLocalJySite(const TradeSiteInfo* r) { return save(jysite_, root::jysite, r); }
bool localCache::SaveLocalHqSite(const TradeSiteInfo* r) { return save(hqsite_, root::hqsite, r); }
bool localCache::SaveHqParamInfo(const HqParamInfo* r) { return save(hqparam_, root::hqparam, r); }
bool localCache::SaveZxLinkInfo(const ZxLinkInfo* r) { return save(zxlink_, root::zxlink, r); }
bool localCache::SaveGpdml(GpdmlInfo* r) { return saveDated(gpdml_, root::gpdml, r); }
bool localCache::SaveVersionParam(const VersionParam* r) { return save(versionparam_, root::versionparam, r); }
bool localCache::SaveStyleParam(const StyleParams* r) { return save(styleparam_, root::styleparam, r); }
bool localCache::SaveGridCellInfo(const gridCellInfoForCache* r) { return save(gridcell_, root::gridcell, r); }
bool localCache::SaveHttpProxyInfo(const HttpProxyInfo* r) { return save(httpproxy_, root::httpproxy, r); }
bool localCache::SaveGddm(GdInfo* r) { return saveDated(gddm_, root::gddm, r); }
bool localCache::SaveYhxx(YhxxInfo* r) { return saveDated(yhxx_, root::yhxx, r); }
bool localCache::SaveJjxx(JjInfo* r) { return saveDated(jjxx_, root::jjxx, r); }
bool localCache::SaveLcxx(JjInfo* r) { return saveDated(lcxx_, root::lcxx, r); }
bool localCache::SaveJyParamInfo(const JyParamInfo* r) { return save(jyparam_, root::jyparam, r); }

// Unlike saveDated, this leaves the stamp on the record, and loadDataLltjInfo uses plain load, so
// it reads the file on any day.
bool localCache::SaveDataLltjInfo(DataLitj* r)
{
    if (!r)
        return false;
    r->savedate = savedate::now();
    return save(lltj_, root::lltj, r);
}

std::optional<LoginInfo> localCache::loadLoginInfo() const { return load<LoginInfo>(login_, root::login); }
std::optional<StyleParams> localCache::loadStyleParam() const { return load<StyleParams>(styleparam_, root::styleparam); }

std::optional<HttpProxyInfo> localCache::loadHttpProxyInfo()
{
    auto info = load<HttpProxyInfo>(httpproxy_, root::httpproxy);
    // A password an older file held in clear leaves the file once the
    // credential store holds it; until then the file is the only copy.
    if (info && info->passwordFoundInArchive && info->passwordMovedToStore)
        SaveHttpProxyInfo(&*info);
    // The result of the resave is not checked; the loaded record is answered either way.
    return info;
}

std::optional<HqParamInfo> localCache::loadHqParamInfo() const
{
    const auto info = load<HqParamInfo>(hqparam_, root::hqparam);
    // The answer is the decoded record's deepcopy(), made before the decoded one goes out of
    // scope.
    return info ? std::optional(info->deepcopy()) : std::nullopt;
}

std::optional<DataLitj> localCache::loadDataLltjInfo() const
{
    const auto info = load<DataLitj>(lltj_, root::lltj);
    return info ? std::optional(info->deepcopy()) : std::nullopt;
}

std::optional<JyParamInfo> localCache::loadJyParamInfo() const
{
    const auto info = load<JyParamInfo>(jyparam_, root::jyparam);
    return info ? std::optional(info->deepcopy()) : std::nullopt;
}

bool localCache::loadMultiloginInfo(MultizhLogininfo* target) const
{
    const auto stored = load<MultizhLogininfo>(multilogin_, root::multilogin);
    // The file is read and decoded even when target is null; only then is the null target refused.
    if (!stored || !target)
        return false;
    // Only zhinfos is replaced; any other state of target stays as it was.
    target->releasezhinfos();
    target->zhinfos = stored->zhinfos;
    return true;
}

namespace {

bool loadSites(const QString& path, const QString& rootKey, TradeSiteInfo* target)
{
    const auto stored = load<TradeSiteInfo>(path, rootKey);
    if (!stored || !target)
        return false;
    // The two site-choice values are copied first, then the sites are released and each stored
    // site is appended as its own deepcopy().
    target->bfindbest = stored->bfindbest;
    target->nlastindex = stored->nlastindex;
    target->releaseSiteinfos();
    for (const auto& site : stored->tradesites)
        target->tradesites.append(site.deepcopy());
    return true;
}

} // namespace

bool localCache::loadLocalJySite(TradeSiteInfo* target) const { return loadSites(jysite_, root::jysite, target); }
bool localCache::loadLocalHqSite(TradeSiteInfo* target) const { return loadSites(hqsite_, root::hqsite, target); }

bool localCache::loadZxLinkInfo(ZxLinkInfo* target) const
{
    const auto stored = load<ZxLinkInfo>(zxlink_, root::zxlink);
    if (!stored || !target)
        return false;
    // Both the main link and the list come from the file, so a stored record without a main link
    // leaves target with none.
    target->releaselinks();
    target->mainlink = stored->mainlink;
    target->linkItems = stored->linkItems;
    return true;
}

bool localCache::loadGridcCellInfo(gridCellInfoForCache* target) const
{
    const auto stored = load<gridCellInfoForCache>(gridcell_, root::gridcell);
    if (!stored || !target)
        return false;
    // The grid cells are released before the stored array replaces them; nothing else in target
    // changes.
    target->releaseSiteinfos();
    target->gridCellInfoArray = stored->gridCellInfoArray;
    return true;
}

bool localCache::loadVersionParam(VersionParam* target) const
{
    // Answers whether the file was there, decoded or not.
    const QFileInfo info(versionparam_);
    // Existence is checked apart from load() because load() gives the same nothing for a missing
    // file and for one that does not decode.
    if (!info.exists())
        return false;
    if (const auto stored = load<VersionParam>(versionparam_, root::versionparam); stored && target)
        *target = *stored;
    return true;
}

bool localCache::loadGddm(GdInfo* target) const
{
    const auto stored = loadDated<GdInfo>(gddm_, root::gddm);
    if (!stored || !target)
        return false;
    target->releasegdmxs();
    target->gddms = stored->gddms;
    return true;
}

bool localCache::loadYhxx(YhxxInfo* target) const
{
    const auto stored = loadDated<YhxxInfo>(yhxx_, root::yhxx);
    if (!stored || !target)
        return false;
    target->releaseyhmxs();
    target->yhmxs = stored->yhmxs;
    return true;
}

namespace {

// loadJjxx and loadLcxx share this reader, each with its own path and root key.
bool loadFunds(const QString& path, const QString& rootKey, JjInfo* target)
{
    const auto stored = loadDated<JjInfo>(path, rootKey);
    if (!stored || !target)
        return false;
    target->setJjgsinfo(stored->jjgsinfo());
    target->setJjzhinfo(stored->jjzhinfo());
    target->setJjdminfo(stored->jjdminfo());
    return true;
}

} // namespace

bool localCache::loadJjxx(JjInfo* target) const { return loadFunds(jjxx_, root::jjxx, target); }
bool localCache::loadLcxx(JjInfo* target) const { return loadFunds(lcxx_, root::lcxx, target); }

bool localCache::loadScInfo(ScInfo* target) const
{
    const auto stored = loadDated<ScInfo>(scinfo_, root::scinfo);
    if (!stored || !target)
        return false;
    target->m_scinfos = stored->m_scinfos;
    // m_bHasSCStruc is set only here, on success; a failed load leaves it as it was.
    target->m_bHasSCStruc = true;
    return true;
}

bool localCache::loadGpdml(GpdmlInfo*) const
{
    // Whatever SaveGpdml has written, the file is not read and the target is not touched.
    return false;
}

// Only the login and multi-login files can be removed through this class.
bool localCache::DeleteLoginInfo() const { return remove(login_); }
bool localCache::DeleteMultiloginInfo() const { return remove(multilogin_); }

} // namespace state
