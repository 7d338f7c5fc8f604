/*
 * Checks where localCache puts its folders and files on disk, and with which permissions.
 * Constructing a cache creates a folder chain down to the broker folder plus six subfolders, each
 * mode 700, and fixes the paths of the shared files. Per-account files get paths only after a
 * valid token, given directly or built by ClientInfo::initcache from the broker id and funds
 * account. Further tests cover unsafe short names, accounts and tokens, failures that warn once, a
 * save that keeps the old file whole when the size limit is hit, and deleting login files.
 */
#include "Classes/state/ClientInfo.h"
#include "Classes/state/localCache.h"
#include "tests/state/cache_support.h"
#include "tests/support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace state;
using cachetest::CacheTest;
using cachetest::modeOf;

namespace {

// The six subfolders expected under the broker folder.
const QStringList kSubfolders = {"wtdata", "hqdata", "zxdata", "wtcache", "hqcache", "zxcache"};

// umask returns the previous mask, and the destructor puts it back so later tests see the process
// default.
class Umask {
public:
    explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
    ~Umask() { ::umask(previous_); }

private:
    mode_t previous_;
};

// Lists every directory below path by running find, with -mindepth 1 leaving out path itself. The
// results are made relative and sorted.
QStringList foldersBelow(const QString& path)
{
    QProcess find;
    find.start(QStringLiteral("find"), {path, QStringLiteral("-mindepth"), QStringLiteral("1"), QStringLiteral("-type"),
                                        QStringLiteral("d")});
    find.waitForFinished(10000);
    QStringList out = QString::fromUtf8(find.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Strips the root and its slash, so "<root>/QMZQ/T0002" becomes "QMZQ/T0002".
    for (auto& p : out)
        p = p.mid(path.size() + 1);
    out.sort();
    return out;
}

} // namespace

using CacheFiles = CacheTest;

TEST_F(CacheFiles, LayoutAndModes)
{
    // With umask 0 nothing is masked away, so a mode of 700 shows the cache asked for it
    // explicitly.
    Umask open(0);
    localCache cache(QStringLiteral("QMZQ"));
    const QString app = this->app();
    // Every level from the app folder down to the broker folder must be owner-only.
    QStringList levels = {app, app + "/Library", app + "/Library/Caches", app + "/Library/Caches/nuvimac",
                          app + "/Library/Caches/nuvimac/QMZQ", broker()};
    for (const auto& sub : kSubfolders)
        levels.append(broker() + "/" + sub);
    for (const auto& level : levels)
        EXPECT_EQ(modeOf(level), QStringLiteral("700")) << level.toStdString();

    const struct {
        const QString& (localCache::*path)() const;
        const char* tail;
    } paths[] = {
        {&localCache::logincachefile, "wtdata/login.arch"},
        {&localCache::scinfocachefile, "wtdata/scinfo.arch"},
        {&localCache::multilogincachefile, "wtdata/multilogin.arch"},
        {&localCache::localjysitecachefile, "wtdata/localjysite.arch"},
        {&localCache::localhqsitecachefile, "hqdata/localhqsite.arch"},
        {&localCache::localhqparamcachefile, "hqdata/hqparam.arch"},
        {&localCache::locallltjcachefile, "hqdata/datalitj.arch"},
        {&localCache::localzxlinkcachefile, "zxdata/zxlinks.arch"},
        {&localCache::gpdmlcachefile, "hqdata/gpdml.arch"},
        {&localCache::versionparamcachefile, "hqdata/versionparam.arch"},
        {&localCache::styleparamcachefile, "hqdata/styleparam.arch"},
        {&localCache::gridcellparamcachefile, "hqdata/gridcellparam.arch"},
        {&localCache::httpproxyinfoparamcachefile, "hqdata/httpproxyparam.arch"},
    };
    for (const auto& p : paths)
        EXPECT_EQ((cache.*p.path)(), broker() + "/" + p.tail);
    // Until a token is set, all five per-account paths are empty.
    EXPECT_TRUE(cache.gddmcachefile().isEmpty());
    EXPECT_TRUE(cache.yhxxcachefile().isEmpty());
    EXPECT_TRUE(cache.jjxxcachefile().isEmpty());
    EXPECT_TRUE(cache.lcxxcachefile().isEmpty());
    EXPECT_TRUE(cache.localjyparamcachefile().isEmpty());
    EXPECT_EQ(cache.m_qsjc(), QStringLiteral("QMZQ"));

    GdInfo gd;
    // SaveGddm refuses the empty path and creates no file.
    EXPECT_FALSE(cache.SaveGddm(&gd));   // no account yet
    EXPECT_FALSE(QFile::exists(broker() + "/wtdata/gddm.arch"));

    ClientInfo info;
    info.caches = std::make_unique<localCache>(QStringLiteral("QMZQ"));
    info.m_nQsbs = 66;
    info.m_zjzh = QStringLiteral("A1234");
    // initcache builds the token from m_nQsbs and m_zjzh. Here 66 and "A1234" give the "66A1234"
    // prefix on each per-account file name.
    ASSERT_TRUE(info.initcache());
    EXPECT_EQ(info.caches->gddmcachefile(), broker() + "/wtdata/66A1234gddm.arch");
    EXPECT_EQ(info.caches->yhxxcachefile(), broker() + "/wtdata/66A1234yhxx.arch");
    EXPECT_EQ(info.caches->jjxxcachefile(), broker() + "/wtdata/66A1234jjxx.arch");
    EXPECT_EQ(info.caches->lcxxcachefile(), broker() + "/wtdata/66A1234lcxx.arch");
    EXPECT_EQ(info.caches->localjyparamcachefile(), broker() + "/wtdata/66A1234jyparam.arch");
    EXPECT_TRUE(info.caches->SaveGddm(&info.gdinfos));
    // Per-account files are owner read-write only.
    EXPECT_EQ(modeOf(broker() + "/wtdata/66A1234gddm.arch"), QStringLiteral("600"));

    const QString login = cache.logincachefile();
    ASSERT_TRUE(cachetest::writeAll(login, "old"));
    ::chmod(QFile::encodeName(login).constData(), 0644);
    // The login file was left at 0644, and the save must bring it back to 600.
    const LoginInfo record;
    EXPECT_TRUE(cache.SaveLoginInfo(&record));
    EXPECT_EQ(modeOf(login), QStringLiteral("600"));
    // A null record is refused.
    EXPECT_FALSE(cache.SaveLoginInfo(nullptr));
}

TEST_F(CacheFiles, ExistingFoldersKeepTheirMode)
{
    QDir().mkpath(app());
    ::chmod(QFile::encodeName(app()).constData(), 0755);
    // The app folder already exists at 755 and must keep that mode. Only folders the cache creates
    // itself get 700.
    localCache cache(QStringLiteral("QMZQ"));
    EXPECT_EQ(modeOf(app()), QStringLiteral("755"));
    EXPECT_EQ(modeOf(broker()), QStringLiteral("700"));
}

TEST_F(CacheFiles, UnsafeShortNames)
{
    // Names with a slash, only dots, a newline, or 33 characters fall back to "NUV" with one
    // warning. Letters of any script, digits, '-' and '_' are kept. The empty name is kept without
    // a warning and puts T0002 straight under the cache root.
    const struct {
        QString qsjc;
        QString used;
    } cases[] = {
        {QStringLiteral("../../x"), QStringLiteral("NUV")}, {QStringLiteral("."), QStringLiteral("NUV")},
        {QStringLiteral("a/b"), QStringLiteral("NUV")},     {QStringLiteral("QM\nZQ"), QStringLiteral("NUV")},
        {QStringLiteral(".."), QStringLiteral("NUV")},      {QString(33, QLatin1Char('A')), QStringLiteral("NUV")},
        {QStringLiteral(""), QStringLiteral("")},          {QStringLiteral("测试_1"), QStringLiteral("测试_1")},
        {QStringLiteral("QMZQ"), QStringLiteral("QMZQ")},   {QStringLiteral("a-b_9"), QStringLiteral("a-b_9")},
    };
    for (const auto& c : cases) {
        // A fresh app folder per case keeps folders from earlier cases out of the listing.
        testkit::TempAppFolder fresh;
        testkit::LogCapture capture;
        localCache cache(c.qsjc);
        EXPECT_EQ(cache.m_qsjc(), c.used) << c.qsjc.toStdString();
        EXPECT_EQ(capture.warnings("qelmar.state").size(), c.used == c.qsjc ? 0 : 1) << c.qsjc.toStdString();
        const QString nuvimac = fresh.applicationFolder() + "/Library/Caches/nuvimac";
        QStringList expected;
        // For "QMZQ", the expected folders are QMZQ, QMZQ/T0002 and QMZQ/T0002/wtdata and its
        // siblings. For the empty name, only T0002 and its six subfolders are expected.
        const QString top = c.used.isEmpty() ? QStringLiteral("T0002") : c.used;
        expected.append(top);
        const QString t0002 = c.used.isEmpty() ? QStringLiteral("T0002") : c.used + "/T0002";
        if (!c.used.isEmpty())
            expected.append(t0002);
        for (const auto& sub : kSubfolders)
            expected.append(t0002 + "/" + sub);
        expected.sort();
        EXPECT_EQ(foldersBelow(nuvimac), expected) << c.qsjc.toStdString();
        const LoginInfo login;
        EXPECT_TRUE(cache.SaveLoginInfo(&login));
        EXPECT_TRUE(QFile::exists(nuvimac + "/" + t0002 + "/wtdata/login.arch"));
    }
}

TEST_F(CacheFiles, UnsafeFundsAccounts)
{
    const QString cases[] = {QStringLiteral("../a"), QStringLiteral("a/b"), QStringLiteral("12 34"),
                             QStringLiteral(""),     QString(),             QStringLiteral("账户1")};
    for (const auto& account : cases) {
        ClientInfo info;
        info.caches = std::make_unique<localCache>(QStringLiteral("QMZQ"));
        info.m_nQsbs = 66;
        info.m_zjzh = QStringLiteral("A1234");
        ASSERT_TRUE(info.initcache());
        // mark() starts recording written files after the valid init, so only writes caused by the
        // bad account count.
        mark();
        info.m_zjzh = account;
        testkit::LogCapture capture;
        // A bad account makes initcache fail and clears all five per-account paths, rather than
        // keeping those built for "A1234".
        EXPECT_FALSE(info.initcache()) << account.toStdString();
        ASSERT_EQ(capture.warnings("qelmar.state").size(), 1);
        if (!account.isEmpty()) {
            // The warning must not echo the rejected account text.
            EXPECT_FALSE(capture.warnings("qelmar.state")[0].contains(account));
        }
        EXPECT_TRUE(info.caches->gddmcachefile().isEmpty());
        EXPECT_TRUE(info.caches->yhxxcachefile().isEmpty());
        EXPECT_TRUE(info.caches->jjxxcachefile().isEmpty());
        EXPECT_TRUE(info.caches->lcxxcachefile().isEmpty());
        EXPECT_TRUE(info.caches->localjyparamcachefile().isEmpty());
        EXPECT_FALSE(info.caches->SaveGddm(&info.gdinfos));
        EXPECT_FALSE(info.caches->SaveYhxx(&info.yhxxs));
        EXPECT_FALSE(info.caches->SaveJjxx(&info.jjinfos));
        EXPECT_FALSE(info.caches->SaveLcxx(&info.lcinfos));
        const JyParamInfo params;
        EXPECT_FALSE(info.caches->SaveJyParamInfo(&params));
        EXPECT_EQ(filesWrittenSinceMark(), QStringList()) << account.toStdString();
    }
    ClientInfo noCache;
    noCache.m_zjzh = QStringLiteral("A1234");
    // Without a cache object, initcache fails.
    EXPECT_FALSE(noCache.initcache());
}

TEST_F(CacheFiles, Tokens)
{
    // "66A1234", "-5A1" and "7" are accepted. The empty string, a lone or doubled '-', '/', "..",
    // a space and "a-b" are refused.
    const struct {
        const char* token;
        bool accepted;
    } cases[] = {{"66A1234", true}, {"-5A1", true}, {"7", true},   {"", false},     {"-", false},
                 {"6/6", false},    {"a-b", false}, {"..", false}, {"66 A", false}, {"--5", false}};
    localCache cache(QStringLiteral("QMZQ"));
    for (const auto& c : cases) {
        // Setting a good token first shows that a refused token clears the earlier paths instead
        // of keeping them.
        ASSERT_TRUE(cache.initWithtoken(QStringLiteral("1good")));
        EXPECT_EQ(cache.initWithtoken(QString::fromLatin1(c.token)), c.accepted) << c.token;
        EXPECT_EQ(cache.gddmcachefile().isEmpty(), !c.accepted) << c.token;
        if (c.accepted) {
            EXPECT_EQ(cache.gddmcachefile(), broker() + "/wtdata/" + c.token + "gddm.arch");
        }
    }
}

TEST_F(CacheFiles, FailedSaveIsReportedOnce)
{
    localCache cache(QStringLiteral("QMZQ"));
    ASSERT_TRUE(QDir(broker() + "/wtdata").removeRecursively());
    // A plain file where wtdata should be makes the save fail, and the single warning names the
    // file.
    ASSERT_TRUE(cachetest::writeAll(broker() + "/wtdata", "not a folder"));
    testkit::LogCapture capture;
    const LoginInfo login;
    EXPECT_FALSE(cache.SaveLoginInfo(&login));
    ASSERT_EQ(capture.warnings("qelmar.state").size(), 1);
    EXPECT_TRUE(capture.warnings("qelmar.state")[0].contains(QStringLiteral("login.arch")));
}

TEST_F(CacheFiles, FolderThatCannotBeMadeWarnsAndSavesFail)
{
    QDir().mkpath(app() + "/Library/Caches");
    // A file blocks the cache root, so the constructor warns and later saves fail.
    ASSERT_TRUE(cachetest::writeAll(app() + "/Library/Caches/nuvimac", "in the way"));
    testkit::LogCapture capture;
    localCache cache(QStringLiteral("QMZQ"));
    EXPECT_GE(capture.warnings("qelmar.state").size(), 1);
    const LoginInfo login;
    EXPECT_FALSE(cache.SaveLoginInfo(&login));
}

TEST_F(CacheFiles, SaveIsAtomicWhenTheDiskFillsUp)
{
    localCache cache(QStringLiteral("QMZQ"));
    TradeSiteInfo small;
    small.tradesites.append(TradeSite{});
    ASSERT_TRUE(cache.SaveLocalHqSite(&small));
    const QByteArray before = cachetest::readAll(cache.localhqsitecachefile());

    TradeSiteInfo big;
    for (int i = 0; i < 200; ++i) {
        TradeSite site;
        site.sname = QStringLiteral("站点%1").arg(i);
        site.ip = QStringLiteral("10.0.0.%1").arg(i);
        big.tradesites.append(site);
    }
    bool saved = true;
    {
        // SIGXFSZ is ignored so that exceeding the size limit makes the write fail with an error
        // instead of ending the process.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous{};
        ::getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        // The limit allows only 64 bytes beyond the old file, far less than the 200-site record
        // needs.
        limited.rlim_cur = rlim_t(before.size() + 64);
        ::setrlimit(RLIMIT_FSIZE, &limited);
        saved = cache.SaveLocalHqSite(&big);
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    EXPECT_FALSE(saved);
    // The old file is intact, and no temporary file is left behind. QDir::Hidden also catches
    // leftovers whose names start with a dot.
    EXPECT_EQ(cachetest::readAll(cache.localhqsitecachefile()), before);
    EXPECT_EQ(QDir(broker() + "/hqdata").entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("localhqsite.arch")});
}

TEST_F(CacheFiles, DeleteLoginFiles)
{
    localCache cache(QStringLiteral("QMZQ"));
    // Deleting a file that does not exist counts as success.
    EXPECT_TRUE(cache.DeleteLoginInfo());   // no file
    const LoginInfo login;
    ASSERT_TRUE(cache.SaveLoginInfo(&login));
    MultizhLogininfo multi;
    ASSERT_TRUE(cache.SaveMultiloginInfo(&multi));
    EXPECT_TRUE(cache.DeleteLoginInfo());
    EXPECT_TRUE(cache.DeleteMultiloginInfo());
    EXPECT_FALSE(QFile::exists(cache.logincachefile()));
    EXPECT_FALSE(QFile::exists(cache.multilogincachefile()));
}
