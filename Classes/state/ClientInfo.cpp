/*
 * Holds the logged-in client's trade state and answers questions from it. It gives the funds
 * account in use, the market and account category of a security code, the shareholder account to
 * switch to for a code, and currency and colour choices. Pages of cached rows for the shareholder
 * list and for the jjinfos and lcinfos sets all come from one pager, which also widens column
 * widths. A row in scinfos, when present, overrides the code rules. The last-operation time and
 * the blocking flag together form an inactivity lock: jyhasoper refreshes the time, and
 * IsJyAutoLock sets the flag once the span has passed.
 */
#include "Classes/state/ClientInfo.h"

#include "platform/Clock.h"
#include "platform/Logging.h"

#include <algorithm>

namespace state {

namespace {

// Whole codes whose market their prefixes would get wrong.
const QStringList kShanghaiCodes = {"000696", "000896", "009704", "009905", "009908", "100009",
                                    "100087", "100220", "100016", "100177", "100716"};
const QStringList kShenzhenCodes = {"100115", "126301", "100203", "100210", "100213", "100214", "100215",
                                    "100301", "100303", "111016", "111015", "111017", "111018", "111019"};
// Tested in this order, the Shanghai list entirely first.
const QStringList kShanghaiPrefixes = {"100", "009", "010", "120", "01",  "02",  "500",
                                       "600", "900", "201", "129", "181", "737", "747",
                                       "799", "704", "733", "816", "830", "11",  "19"};
const QStringList kShenzhenPrefixes = {"184", "188", "200", "00", "101", "125", "080", "131", "160", "161", "42"};

bool startsWithAny(const QString& code, const QStringList& prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(), [&code](const QString& p) { return code.startsWith(p); });
}

QString threeDecimals(double value)
{
    return QString::asprintf("%.3f", value);
}

} // namespace

// The lock span counts from construction until the first recorded operation.
ClientInfo::ClientInfo() : m_nlastjyopertime(platform::Clock::instance().epochSeconds())
{
}

QString ClientInfo::GetZjzh() const
{
    // The further rows of the login answer carry the account trade requests
    // send; an index outside the list actually held falls back to the first row.
    if (m_nRealZjzhNum >= 1 && m_nrealIndex >= 0 && m_nrealIndex < m_realzjzh.size())
        return m_realzjzh[m_nrealIndex];
    // A null account comes back as an empty, non-null string.
    return m_zjzh.isNull() ? QStringLiteral("") : m_zjzh;
}

bool ClientInfo::initcache()
{
    // Without a cache object, nothing is opened.
    if (!caches)
        return false;
    // The account names files: the token check admits letters and digits
    // after the broker id, so an account of anything else is refused there.
    if (m_zjzh.isEmpty() || !caches->initWithtoken(QString::number(m_nQsbs) + m_zjzh)) {
        // The account paths are cleared on any failure, including an empty account.
        caches->clearAccountPaths();
        qCWarning(lcState) << "funds account cannot name the account cache; it stays closed";
        return false;
    }
    return true;
}

int32_t ClientInfo::GetDomainFromCode(const QString& code, int32_t setcode) const
{
    // A row in the market table decides first, then whole codes, then prefixes with the Shanghai
    // list first, then the first digit. For example, "009123" matches Shanghai's "009" before
    // Shenzhen's "00" and gives 1, while "000123" matches no Shanghai prefix and gives 0 from
    // "00".
    if (const auto row = GetScStructInfo(code, setcode))
        return row->setcode;
    if (kShanghaiCodes.contains(code))
        return 1;
    if (kShenzhenCodes.contains(code))
        return 0;
    if (startsWithAny(code, kShanghaiPrefixes))
        return 1;
    if (startsWithAny(code, kShenzhenPrefixes))
        return 0;
    // An empty code takes a null QChar, matches no digit and falls through to 1. "030000" matches
    // no prefix and gives 2 from its leading 0.
    const QChar first = code.isEmpty() ? QChar() : code.front();
    if (first == u'0' || first == u'1')
        return 2;
    if (first == u'2')
        return 1;
    if (first == u'3' || first == u'4')
        return 0;
    return 1;
}

int16_t ClientInfo::GetScNoZS_FromCode(const QString& code, int32_t setcode) const
{
    if (const auto row = GetScStructInfo(code, setcode))
        return int16_t(row->nzhlb);
    // Without a table row, the category follows the market. In market 1, a leading 9 gives 3 and
    // anything else gives 1. In market 0, a leading 2 gives 2 and a leading 4 goes by its second
    // digit. Any other market gives -1.
    switch (GetDomainFromCode(code, setcode)) {
    case 1:
        return code.startsWith(u'9') ? 3 : 1;
    case 0:
        if (code.startsWith(u'2'))
            return 2;
        if (code.startsWith(u'4')) {
            const QChar second = code.size() > 1 ? code[1] : QChar();
            // "420001" is market 0 by the prefix "42" and gives 13. "430000" is market 0 by its
            // first digit and gives 12.
            return second == u'2' ? 13 : second == u'1' ? 14 : 12;
        }
        return 0;
    default:
        return -1;
    }
}

int32_t ClientInfo::GetNowSC(const QString& code, int32_t setcode) const
{
    return scinfos.GetNowSC(code, setcode);
}

std::optional<ScStrucInfo> ClientInfo::GetScStructInfo(const QString& code, int32_t setcode) const
{
    return scinfos.GetScStructInfo(code, setcode);
}

std::optional<GdmxInfo> ClientInfo::AutoChangeGddm(const std::optional<GdmxInfo>& current, const QString& code,
                                                   bool xyflag, int32_t setcode) const
{
    const int32_t k = GetScNoZS_FromCode(code, setcode);
    // A code with no known category keeps the current account unchanged.
    if (k == -1)
        return current;
    // Nothing changes when the current account already has this category and credit flag. The flag
    // compared is the one passed in, before the m_nQsbs adjustment below.
    if (current && current->wttype == k && current->bxyjygd == xyflag)
        return current;
    // When m_nQsbs is 4, the ordinary main account is looked up even if xyflag asks for credit.
    const bool credit = m_nQsbs == 4 ? false : xyflag;
    // Categories 4 and 5 order through the A-share groups.
    const int32_t category = k == 4 ? 0 : k == 5 ? 1 : k;
    const auto group = gdGroupOfWttype(category);
    // A category with no group gives no account at all and drops current.
    if (!group)
        return std::nullopt;
    // For example, "600000" with no table row and no matching current account gives category 1,
    // and then the main account of gdGroupOfWttype(1), or its credit counterpart when credit is
    // set.
    return credit ? gdinfos.MainxyGd(*group) : gdinfos.MainGd(*group);
}

int32_t ClientInfo::GetBzFromZhlb(int32_t zhlb)
{
    static constexpr int32_t kCurrency[15] = {0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2};
    // Categories outside 0 to 14 give 0. For example, 3 gives 1 and 14 gives 2.
    return zhlb >= 0 && zhlb < 15 ? kCurrency[zhlb] : 0;
}

QString ClientInfo::GetBzStr(int32_t bz)
{
    return currencyName(bz);
}

StateColour ClientInfo::GetUIColorFromfdyk(float fdyk)
{
    if (fdyk > 0)
        return StateColour::Red;
    if (fdyk < 0)
        return StateColour::Blue;
    // Zero gives black, and so does NaN, since both comparisons fail.
    return StateColour::Black;
}

StateColour ClientInfo::GetUIColorFromJjbs(int32_t jjbs)
{
    return jjbs == 1 ? StateColour::Red : StateColour::White;
}

void ClientInfo::appendRows(QList<CacheRow>& rows, ColumnWidths* parse, int32_t startIndex, int32_t reqLines,
                            int32_t& rownum, bool& sucflag, int32_t count, int32_t available,
                            const std::function<CacheRow(int32_t)>& row) const
{
    // rownum always reports the full count and sucflag is always true, even when no row is added.
    rownum = count;
    sucflag = true;
    // startIndex is 1-based, and any value below 1 starts at the first row.
    const int32_t first = std::max(startIndex, 1);
    // Nothing is added when the start lies past the count or when no lines are asked for.
    if (count < first || reqLines < 1)
        return;
    int32_t added = 0;
    // Stops at the count, at the rows the list actually holds, or after reqLines rows. For
    // example, startIndex 3, reqLines 2 and count 10 give the rows at indexes 2 and 3.
    for (int32_t i = first - 1; i < count && i < available && added < reqLines; ++i) {
        CacheRow r = row(i);
        if (parse) {
            // Only the columns that both the width table and the row have are measured, and a
            // width only ever grows.
            const int columns = int(std::min<qsizetype>(parse->count(), r.texts.size()));
            for (int c = 0; c < columns; ++c) {
                const int width = widerGridWidth(parse->maxwidth(c), r.texts[c]);
                if (width > parse->maxwidth(c))
                    parse->setMaxwidth(c, width);
            }
        }
        // Rows are appended after whatever the caller's list already holds.
        rows.append(std::move(r));
        ++added;
    }
}

QString ClientInfo::GetGdCacheInfo(QList<CacheRow>& rows, ColumnWidths* parse, int32_t startIndex, int32_t reqLines,
                                   int32_t& rownum, bool& sucflag) const
{
    const QList<GdmxInfo>& list = gdinfos.gddms;
    // The count comes from m_gdcount while the list size bounds the reads, so rownum can exceed
    // the rows actually returned.
    appendRows(rows, parse, startIndex, reqLines, rownum, sucflag, gdinfos.m_gdcount, int32_t(list.size()),
               [&](int32_t i) {
                   const GdmxInfo& gd = list[i];
                   // For an empty or "0" account, the current funds account from GetZjzh is shown
                   // instead.
                   const bool ownAccount = !gd.zjzh.isEmpty() && gd.zjzh != QStringLiteral("0");
                   // The first column appends GetMainGdStr's text to the shareholder code.
                   return CacheRow{{gd.gddm + gdinfos.GetMainGdStr(gd.gddm), gd.gdmc, gd.GetWtTypeStr(),
                                    ownAccount ? gd.zjzh : GetZjzh()},
                                   StateColour::Black};
               });
    // Always returns an empty string; the results come back through rows, rownum and sucflag.
    return QString();
}

void ClientInfo::GetCompanyRows(const JjInfo& set, QList<CacheRow>& rows, ColumnWidths* parse, int32_t startIndex,
                                int32_t reqLines, int32_t& rownum, bool& sucflag) const
{
    const auto& list = set.jjgsinfo();
    const auto n = int32_t(list.size());
    appendRows(rows, parse, startIndex, reqLines, rownum, sucflag, n, n, [&](int32_t i) {
        // The colour comes from njjbs: red when it is 1, white otherwise.
        return CacheRow{{list[i].jjgsdm, list[i].jjgsmc}, GetUIColorFromJjbs(list[i].njjbs)};
    });
}

void ClientInfo::GetAccountRows(const JjInfo& set, QList<CacheRow>& rows, ColumnWidths* parse, int32_t startIndex,
                                int32_t reqLines, int32_t& rownum, bool& sucflag) const
{
    const auto& list = set.jjzhinfo();
    const auto n = int32_t(list.size());
    appendRows(rows, parse, startIndex, reqLines, rownum, sucflag, n, n, [&](int32_t i) {
        const JjZhInfo& zh = list[i];
        return CacheRow{{zh.jjgsdm, zh.jjgsmc, zh.jjzh, zh.khmc, zh.zjhm}, StateColour::White};
    });
}

void ClientInfo::GetProductRows(const JjInfo& set, QList<CacheRow>& rows, ColumnWidths* parse, int32_t startIndex,
                                int32_t reqLines, int32_t& rownum, bool& sucflag) const
{
    const auto& list = set.jjdminfo();
    const auto n = int32_t(list.size());
    appendRows(rows, parse, startIndex, reqLines, rownum, sucflag, n, n, [&](int32_t i) {
        const JjdmInfo& dm = list[i];
        // Numbers show with three decimals, except the last column, which shows two.
        return CacheRow{{dm.jjdm, dm.jjmc, dm.jjgsdm, threeDecimals(dm.jjjz), dm.jjjyzt, threeDecimals(dm.grzdsgje),
                         threeDecimals(dm.frzdsgje), threeDecimals(dm.zdcyfe), QString::asprintf("%.2f", dm.zgshfe)},
                        GetUIColorFromJjbs(dm.njjbs)};
    });
}

QString ClientInfo::GetJjgsCacheInfo(QList<CacheRow>& rows, ColumnWidths* parse, int32_t startIndex, int32_t reqLines,
                                     int32_t& rownum, bool& sucflag) const
{
    // Pages jjinfos; each Lc variant below runs the same pager over lcinfos.
    GetCompanyRows(jjinfos, rows, parse, startIndex, reqLines, rownum, sucflag);
    return QString();
}

QString ClientInfo::GetLcgsCacheInfo(QList<CacheRow>& rows, ColumnWidths* parse, int32_t startIndex, int32_t reqLines,
                                     int32_t& rownum, bool& sucflag) const
{
    GetCompanyRows(lcinfos, rows, parse, startIndex, reqLines, rownum, sucflag);
    return QString();
}

QString ClientInfo::GetJjzhCacheInfo(QList<CacheRow>& rows, ColumnWidths* parse, int32_t startIndex, int32_t reqLines,
                                     int32_t& rownum, bool& sucflag) const
{
    GetAccountRows(jjinfos, rows, parse, startIndex, reqLines, rownum, sucflag);
    return QString();
}

QString ClientInfo::GetLczhCacheInfo(QList<CacheRow>& rows, ColumnWidths* parse, int32_t startIndex, int32_t reqLines,
                                     int32_t& rownum, bool& sucflag) const
{
    GetAccountRows(lcinfos, rows, parse, startIndex, reqLines, rownum, sucflag);
    return QString();
}

QString ClientInfo::GetJjdmCacheInfo(QList<CacheRow>& rows, ColumnWidths* parse, int32_t startIndex, int32_t reqLines,
                                     int32_t& rownum, bool& sucflag) const
{
    GetProductRows(jjinfos, rows, parse, startIndex, reqLines, rownum, sucflag);
    return QString();
}

QString ClientInfo::GetLcdmCacheInfo(QList<CacheRow>& rows, ColumnWidths* parse, int32_t startIndex, int32_t reqLines,
                                     int32_t& rownum, bool& sucflag) const
{
    GetProductRows(lcinfos, rows, parse, startIndex, reqLines, rownum, sucflag);
    return QString();
}

void ClientInfo::jyhasoper()
{
    // While locked, the time does not move, so an operation cannot lift the lock.
    if (!m_blocking)
        m_nlastjyopertime = platform::Clock::instance().epochSeconds();
}

bool ClientInfo::IsJyAutoLock()
{
    // Once the flag is set, every later call reports locked, and nothing in this method clears it.
    if (m_blocking)
        return true;
    // Without trade settings the span is 0 minutes.
    const int64_t span = jyParams ? int64_t(jyParams->nlockscreenspan) * 60 : 0;
    // The test is strictly greater than the span. With nlockscreenspan 5 the span is 300 seconds,
    // so 301 seconds after the last operation locks and 300 does not. Without jyParams, any second
    // passed locks.
    if (platform::Clock::instance().epochSeconds() - m_nlastjyopertime > span) {
        m_blocking = true;
        return true;
    }
    return false;
}

} // namespace state
