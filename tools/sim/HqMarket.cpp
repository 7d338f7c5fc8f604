/*
 * Generates a deterministic simulated market: the prices, volumes and figures it invents come from
 * HqRandom streams keyed by the seed, the security, a date or other number, and a purpose, so the
 * same inputs give the same output. For each security, walk() lays a daily close path from its
 * listing day to the current trading day. buildDay() expands one day into ticks running from that
 * day's open to its close. aggregate(), summary() and quote() then reduce those ticks to minutes,
 * days and a live quote. Public calls first sync() to the server time, which sets the current
 * weekday number and second, and drops day-bound caches when the trading day changes. F10 files
 * and announcements are regenerated from their own streams on every request.
 */
#include "tools/sim/HqMarket.h"

#include "platform/TextCodec.h"
#include "tools/sim/HqRandom.h"
#include "tools/sim/SimNumbers.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace sim {

namespace {

// These are seconds of the day: 33300 (9:15) starts the auction book and 34200 (9:30) the first
// trade. kFullDay (86400) lies past every tick, so passing it takes in the whole day.
constexpr int kAuctionStart = 9 * 3600 + 15 * 60;
constexpr int kOpen = 9 * 3600 + 30 * 60;
constexpr int kFullDay = 24 * 3600;
const QDate kEpoch(1990, 1, 1);  // a Monday

// Purposes of the random streams.
enum Purpose : uint64_t { Listing = 1, DailyMove = 2, Intraday = 3, Book = 4, Change = 5, Facts = 6, Pad = 7 };

// Yields 0 for text that is not a number, as QByteArray::toInt does.
int codeValue(const QByteArray& code)
{
    return code.toInt();
}

QByteArray gb(const QString& text)
{
    return platform::TextCodec::encodeGb18030(text);
}

// Picked by section index modulo 20, so a security with 20 sections uses each title once.
const char* const kSectionTitles[20] = {
    "最新提示", "公司概况", "财务分析", "股东研究", "股本结构", "资本运作", "业内点评", "行业分析", "公司大事", "港澳特色",
    "经营分析", "主力追踪", "分红扩股", "高层治理", "龙虎榜单", "关联个股", "研究报告", "机构持股", "融资融券及转融通情况", "风险提示",
};

// Each announcement title is the security name followed by one of these, chosen by a draw of
// range(0, 4).
const char* const kTitleTemplates[5] = {
    "关于召开2024年第一次临时股东大会的通知", "2023年年度报告摘要", "关于董事会换届选举的公告",
    "关于股份回购进展的公告", "第九届董事会第十次会议决议公告",
};

} // namespace

// Any market value other than 1 goes to the Shenzhen list, and each list is then sorted by code.
HqMarket::HqMarket(uint64_t seed, QList<Security> securities) : seed_(seed)
{
    for (Security& s : securities)
        (s.market == 1 ? sh_ : sz_).append(std::move(s));
    const auto byCode = [](const Security& a, const Security& b) { return a.code < b.code; };
    std::sort(sz_.begin(), sz_.end(), byCode);
    std::sort(sh_.begin(), sh_.end(), byCode);
}

// Does a linear scan of one market's list, and markets other than 0 and 1 find nothing. The
// pointer points into the list, so a later append in padCodeLists can invalidate it.
const Security* HqMarket::find(int market, const QByteArray& code) const
{
    if (market != 0 && market != 1)
        return nullptr;
    for (const Security& s : codeList(market))
        if (s.code == code)
            return &s;
    return nullptr;
}

QList<const Security*> HqMarket::domainOrder() const
{
    QList<const Security*> out;
    for (int market : {1, 0}) {
        QList<const Security*> part;
        for (const Security& s : codeList(market))
            part.append(&s);
        // Sorts again because padCodeLists appends after the constructor's sort. stable_sort keeps
        // equal codes in list order.
        std::stable_sort(part.begin(), part.end(), [](const Security* a, const Security* b) { return a->code < b->code; });
        out += part;
    }
    return out;
}

// Grows each list to the wanted size with invented stocks; nothing is added when a list is already
// that long. Codes count up from 002800 and 603800, skipping any code already present in either
// market. padded_ numbers the names across both lists and keeps its value between calls, so a
// second call continues the numbering. Share figures come from a Pad stream keyed by market and
// code.
void HqMarket::padCodeLists(int sz, int sh)
{
    const auto fill = [&](QList<Security>& list, int market, int want, int startCode) {
        int next = startCode;
        while (list.size() < want) {
            QByteArray code = QByteArray::number(next++).rightJustified(6, '0');
            if (find(0, code) || find(1, code))
                continue;
            Security s;
            s.market = market;
            s.code = code;
            s.name = QStringLiteral("模拟%1").arg(++padded_, 4, 10, QLatin1Char('0'));
            s.nameGb = gb(s.name);
            s.initials = "MN";
            s.kind = SecurityKind::Stock;
            HqRandom r(HqRandom::key(seed_, market, code, 0, Pad));
            s.totalShares = double(r.range(20000, 400000));
            // Tradable shares are the floor of a drawn 50 to 100 percent of the total; for
            // example, 300000 at 73 gives 219000.
            s.tradableShares = std::floor(s.totalShares * double(r.range(50, 100)) / 100.0);
            s.industry = int(r.range(1, 52));
            list.append(s);
        }
    };
    fill(sz_, 0, sz, 2800);
    fill(sh_, 1, sh, 603800);
}

// Saturday (6) moves back 1 day and Sunday (7) back 2, so both land on Friday.
QDate HqMarket::tradingDate(const QDate& date)
{
    const int dow = date.dayOfWeek();
    return dow >= 6 ? date.addDays(5 - dow) : date;
}

// On weekends this returns kFullDay, so Friday's session reads as finished; on other days it
// returns whole seconds since midnight.
int HqMarket::tradingSecond(const QDateTime& serverTime)
{
    if (serverTime.date().dayOfWeek() >= 6)
        return kFullDay;
    return serverTime.time().msecsSinceStartOfDay() / 1000;
}

// Counts the session minutes that have begun, from 1 to 240. Anything up to 9:30 gives 1 and 9:31
// (t 571) gives 2. 11:29 gives 120, and the lunch break stays at 120. 13:00 (t 780) gives 121, and
// 15:00 onward gives 240.
int HqMarket::minutesBegun(int secondOfDay)
{
    const int t = secondOfDay / 60;
    if (t <= 570)
        return 1;
    if (t < 690)
        return t - 569;
    if (t < 780)
        return 120;
    if (t < 900)
        return t - 659;
    return 240;
}

// Numbers weekdays from kEpoch as 0, five per week, using floored division so that dates before
// the epoch also work. Saturday and Sunday clamp to Friday's number. For example, 1990-01-08 is 7
// days on, in week 1 with weekday 0, and gives 5. 1989-12-31 is -1 days, in week -1 with weekday 6
// clamped to 4, and gives -1.
int64_t HqMarket::weekdayNumber(const QDate& date)
{
    const int64_t days = kEpoch.daysTo(date);
    const int64_t weeks = days >= 0 ? days / 7 : (days - 6) / 7;
    const int64_t dow = days - weeks * 7;
    return weeks * 5 + std::min<int64_t>(dow, 4);
}

// Inverts weekdayNumber for weekdays: 5 gives 1990-01-08, and -1 gives 1989-12-29, a Friday.
QDate HqMarket::dateOfWeekday(int64_t wd)
{
    const int64_t weeks = wd >= 0 ? wd / 5 : (wd - 4) / 5;
    return kEpoch.addDays(weeks * 7 + (wd - weeks * 5));
}

// Must run before anything reads todayWd_ or second_. A new trading day drops the walks, the
// past-minute aggregates and the breadth counts, because a walk only extends to the day it was
// built on and the cached paths belong to that day.
void HqMarket::sync(const QDateTime& now)
{
    const int64_t today = weekdayNumber(tradingDate(now.date()));
    if (today != todayWd_) {
        walks_.clear();
        pastMinutes_.clear();
        breadth_.clear();
        todayWd_ = today;
    }
    second_ = tradingSecond(now);
    // breadth_ is keyed by second, so it grows through the session; once it passes 64 entries it
    // is emptied all at once.
    if (breadth_.size() > 64)
        breadth_.clear();
}

// Builds each walk once and caches it per security key. base is at least 1 once built, so a zero
// base marks an entry that is not yet built. The draws from r run in a fixed order (base price,
// listing day, change count, change days), so reordering them changes every series for a seed. The
// walk stores one reference and one close, in price units, for each weekday from listingWd to
// todayWd_.
HqMarket::Walk& HqMarket::walk(const Security& s)
{
    Walk& w = walks_[key(s).toStdString()];
    if (w.base != 0)
        return w;
    HqRandom r(HqRandom::key(seed_, s.market, s.code, 0, Listing));
    const int units = s.unitsPerYuan();
    double basePrice = 0;
    switch (s.kind) {
    case SecurityKind::Index: basePrice = 1000.0 + r.uniform() * 9000.0; break;
    // The stock base is 3·e^(3.2u), which lies between 3 and about 73.6 yuan.
    case SecurityKind::Stock: basePrice = 3.0 * std::exp(r.uniform() * 3.2); break;
    case SecurityKind::BStock: basePrice = 0.3 + r.uniform() * 8.0; break;
    case SecurityKind::Fund: basePrice = 0.8 + r.uniform() * 3.5; break;
    case SecurityKind::Bond: basePrice = 95.0 + r.uniform() * 30.0; break;
    }
    w.base = std::max<int64_t>(1, std::llround(basePrice * units));
    const int64_t firstListing = weekdayNumber(QDate(2001, 1, 2));
    const int64_t lastListing = weekdayNumber(QDate(2019, 12, 31));
    // Names that begin with N list today. The short-history code lists early enough that its walk
    // holds exactly kShortHistoryDays days. Indexes list from 2000-01-03, and every other security
    // on a drawn day from 2001-01-02 to 2019-12-31.
    if (s.isStock() && s.name.startsWith(QLatin1Char('N')))
        w.listingWd = todayWd_;
    else if (s.market == 1 && s.code == kShortHistoryCode)
        w.listingWd = todayWd_ - (kShortHistoryDays - 1);
    else if (s.isIndex())
        w.listingWd = weekdayNumber(QDate(2000, 1, 3));
    else
        w.listingWd = firstListing + r.range(0, lastListing - firstListing);

    // Capital changes on fixed dates; their terms follow the price then.
    QList<int64_t> changeDays;
    // Only plain stocks get capital changes. Each falls at least 20 weekdays after listing and no
    // later than 2024-02-29, and equal draws collapse into one day through the sort and unique.
    const bool plain = s.kind == SecurityKind::Stock && !s.name.startsWith(QLatin1Char('N'))
                       && !(s.market == 1 && s.code == kShortHistoryCode);
    if (plain) {
        const int64_t from = w.listingWd + 20;
        const int64_t to = weekdayNumber(QDate(2024, 2, 29));
        const int count = int(r.range(0, 3));
        for (int i = 0; i < count && from < to; ++i)
            changeDays.append(from + r.range(0, to - from));
        std::sort(changeDays.begin(), changeDays.end());
        changeDays.erase(std::unique(changeDays.begin(), changeDays.end()), changeDays.end());
    }

    const double sigma = s.isIndex() ? 0.012 : s.kind == SecurityKind::Bond ? 0.004 : s.kind == SecurityKind::Fund ? 0.012 : 0.022;
    for (int64_t day = w.listingWd; day <= todayWd_; ++day) {
        const QDate date = dateOfWeekday(day);
        const int64_t prev = w.close.empty() ? w.base : w.close.back();
        int64_t ref = prev;
        // On a change day, the reference becomes the previous close times the factor, with the
        // terms drawn from a Change stream keyed by that date.
        if (changeDays.contains(day)) {
            HqRandom c(HqRandom::key(seed_, s.market, s.code, yyyymmdd(date), Change));
            const double p = double(prev) / units;
            HqCapitalChange ch;
            ch.date = yyyymmdd(date);
            ch.b01 = float(std::round(p * 10.0 * c.uniform() * 0.03 * 100.0) / 100.0);
            if (c.uniform() < 0.4)
                ch.b03 = float(c.range(1, 10));
            if (c.uniform() < 0.2) {
                ch.b04 = float(c.range(1, 3));
                ch.b02 = float(std::round(p * 0.7 * 100.0) / 100.0);
            }
            // Example: with p 10, b01 1.5, b02 0, b03 5 and b04 0, the factor is (10 − 0.15)/(10 ×
            // 1.5) ≈ 0.657. A previous close of 10.00 therefore gives a reference of about 6.57.
            const double f = ((p - ch.b01 / 10.0) + double(ch.b02) * ch.b04 / 10.0) / (p * (1.0 + ch.b03 / 10.0 + ch.b04 / 10.0));
            ch.factor = f;
            ref = std::max<int64_t>(1, std::llround(double(prev) * f));
            w.changes.push_back(ch);
        }
        auto [lo, up] = priceLimits(s, ref);
        // Zero limits mean the rules give no limit, so the walk uses 10 percent either side of the
        // reference instead.
        if (lo <= 0 || up <= 0) {
            lo = std::llround(double(ref) * 0.9);
            up = std::llround(double(ref) * 1.1);
        }
        // Each day's move comes from its own DailyMove stream keyed by date, so a day's return
        // does not depend on the draws made for other days.
        HqRandom m(HqRandom::key(seed_, s.market, s.code, yyyymmdd(date), DailyMove));
        // Pulls the price back toward base; at twice the base, the drift is −0.02·ln 2, about −1.4
        // percent a day.
        const double drift = -0.02 * std::log(double(prev) / double(w.base));
        const double ret = sigma * m.normal() + drift;
        int64_t close = std::llround(double(ref) * std::exp(ret));
        // Keeps closes inside the limits and at no less than 1 unit.
        close = std::clamp(close, std::max<int64_t>(1, lo), std::max<int64_t>(1, up));
        w.ref.push_back(ref);
        w.close.push_back(close);
    }
    return w;
}

// Expands one day of the walk into ticks. The day must lie within [listingWd, todayWd_] of this
// walk, because ref and close are indexed by day − listingWd. The Intraday stream is keyed by
// date, so rebuilding a day reproduces the earlier build exactly.
HqMarket::DayPath HqMarket::buildDay(const Security& s, Walk& w, int64_t day) const
{
    DayPath p;
    const size_t i = size_t(day - w.listingWd);
    p.ref = w.ref[i];
    const int64_t close = w.close[i];
    std::tie(p.limitLo, p.limitUp) = priceLimits(s, p.ref);
    const int64_t lo = std::max<int64_t>(1, p.limitLo > 0 ? p.limitLo : std::llround(double(p.ref) * 0.9));
    // up is at least lo, so the clamps below never get an empty range.
    const int64_t up = std::max<int64_t>(lo, p.limitUp > 0 ? p.limitUp : std::llround(double(p.ref) * 1.1));

    HqRandom r(HqRandom::key(seed_, s.market, s.code, yyyymmdd(dateOfWeekday(day)), Intraday));
    // (u − 0.5)·3.46 has roughly unit spread, so before clamping the open lies within about 1.4
    // percent of the reference.
    const int64_t open = std::clamp<int64_t>(std::llround(double(p.ref) * (1.0 + 0.008 * (r.uniform() - 0.5) * 3.46)), lo, up);
    // Each of the 240 session minutes gets 1 to 4 ticks at drawn seconds. The first minute's first
    // tick is pinned to second 0, so trading starts right at the open.
    for (int k = 0; k < 240; ++k) {
        const int n = int(r.range(1, 4));
        // Places past n hold 60, after every second: sorting all four sorts the first n.
        int seconds[4] = {60, 60, 60, 60};
        for (int j = 0; j < n; ++j)
            seconds[j] = int(r.range(0, 59));
        std::sort(std::begin(seconds), std::end(seconds));
        if (k == 0)
            seconds[0] = 0;
        for (int j = 0; j < n; ++j) {
            PathTick t;
            t.second = clockMinute(k) * 60 + seconds[j];
            p.ticks.push_back(t);
        }
    }
    // Every minute has at least one tick, so count is at least 240 and count − 1 below is never
    // zero.
    const size_t count = p.ticks.size();
    std::vector<double> walkSum(count, 0.0);
    // Steps of (u − 0.5)·√12 have unit variance, which makes walkSum a random walk.
    for (size_t j = 1; j < count; ++j)
        walkSum[j] = walkSum[j - 1] + (r.uniform() - 0.5) * 3.4641016151377544;
    // Scales each step so the walk's spread over the whole day is about 2 percent of the reference
    // for most securities, 1.2 percent for indexes and 0.3 percent for bonds.
    const double sigma = double(p.ref) * (s.isIndex() ? 0.012 : s.kind == SecurityKind::Bond ? 0.003 : 0.02) / std::sqrt(double(count));
    const double total = walkSum[count - 1];
    // Sets the mean tick size in lots from tradableShares times 10000, taking 1 percent, dividing
    // by 100 and by 600, and clamping to 5 to 500. For example, tradable 100000 gives
    // 100000·10000·0.01/100/600 ≈ 166.7 lots.
    const double meanLots = std::clamp(s.tradableShares * 10000.0 * 0.01 / 100.0 / 600.0, 5.0, 500.0);
    int64_t previous = open;
    for (size_t j = 0; j < count; ++j) {
        PathTick& t = p.ticks[j];
        const double share = double(j) / double(count - 1);
        // Draws a straight line from open to close and adds a Brownian bridge; subtracting
        // share·total makes the noise zero at both ends.
        int64_t price = std::llround(double(open) + double(close - open) * share + sigma * (walkSum[j] - share * total));
        if (j == 0)
            price = open;
        if (j == count - 1)
            price = close;
        t.price = int32_t(std::clamp(price, lo, up));
        // Sets the last tick to close after the clamp, so the day ends exactly on the walk's
        // close.
        if (j == count - 1)
            t.price = int32_t(close);
        if (s.isIndex()) {
            t.volume = int32_t(r.range(1, 100000));
            t.hundreds = t.volume * int32_t(r.range(5, 14));
            t.flag = 2;
        } else {
            t.volume = int32_t(r.range(1, int64_t(2 * meanLots)));
            // The coin is drawn on every non-index tick, even when the price moved, so the stream
            // position does not depend on prices.
            const bool coin = (r.next() & 1) != 0;
            // Flag 0 marks a tick above the previous price and flag 1 a tick below; unchanged
            // ticks take the coin. quote() counts these flags as outside and inside volume.
            t.flag = t.price > previous ? 0 : t.price < previous ? 1 : (coin ? 0 : 1);
        }
        previous = t.price;
    }
    return p;
}

// Built once per walk, so it is dropped along with the walk when sync sees a new day.
const HqMarket::DayPath& HqMarket::todayPath(const Security& s, Walk& w)
{
    if (!w.today)
        w.today = std::make_unique<DayPath>(buildDay(s, w, todayWd_));
    return *w.today;
}

// Gives the yuan traded. Index ticks carry hundreds of yuan directly. For other securities it is
// price in units times lots times 100 shares, divided by units per yuan.
double HqMarket::tickAmount(const Security& s, const PathTick& t) const
{
    if (s.isIndex())
        return double(t.hundreds) * 100.0;
    return double(t.price) * double(t.volume) * 100.0 / s.unitsPerYuan();
}

// Produces one aggregate per begun minute, using only ticks at or before second; before 9:30 the
// result is empty. Ticks are in time order, so j carries over from one minute to the next. A
// minute with no ticks repeats the prior close as a flat bar with no volume, and before the first
// tick that close is 0.
std::vector<HqMarket::MinuteAgg> HqMarket::aggregate(const Security& s, const DayPath& path, int second) const
{
    const int begun = second < kOpen ? 0 : minutesBegun(second);
    std::vector<MinuteAgg> out(static_cast<size_t>(begun));
    int64_t last = 0;
    size_t j = 0;
    for (int k = 0; k < begun; ++k) {
        MinuteAgg& m = out[size_t(k)];
        const int end = clockMinute(k) * 60 + 60;
        m.open = m.high = m.low = m.close = last;
        bool first = true;
        for (; j < path.ticks.size() && path.ticks[j].second < end && path.ticks[j].second <= second; ++j) {
            const PathTick& t = path.ticks[j];
            if (first) {
                m.open = m.high = m.low = t.price;
                first = false;
            }
            m.high = std::max<int64_t>(m.high, t.price);
            m.low = std::min<int64_t>(m.low, t.price);
            m.close = t.price;
            m.volume += t.volume;
            m.amount += tickAmount(s, t);
            m.pv += double(t.price) / s.unitsPerYuan() * t.volume;
        }
        last = m.close;
    }
    return out;
}

// Returns full-day aggregates of a past day, cached by security and day. The returned reference
// stays valid only until the cache is emptied past 4000 entries or by sync on a new day, so use or
// copy it before any call that may do either.
const std::vector<HqMarket::MinuteAgg>& HqMarket::pastMinutes(const Security& s, Walk& w, int64_t day)
{
    const auto k = std::make_pair(key(s).toStdString(), day);
    auto it = pastMinutes_.find(k);
    if (it != pastMinutes_.end())
        return it->second;
    if (pastMinutes_.size() > 4000)
        pastMinutes_.clear();
    return pastMinutes_[k] = aggregate(s, buildDay(s, w, day), kFullDay);
}

// Caches a past day's open, high, low, close, volume and amount in the walk. Each uncached day
// costs one full rebuild of its tick path.
HqMarket::DaySummary HqMarket::summary(const Security& s, Walk& w, int64_t day)
{
    auto it = w.summaries.find(day);
    if (it != w.summaries.end())
        return it->second;
    const DayPath p = buildDay(s, w, day);
    DaySummary d;
    d.open = p.ticks.front().price;
    d.high = d.low = d.open;
    for (const PathTick& t : p.ticks) {
        d.high = std::max<int64_t>(d.high, t.price);
        d.low = std::min<int64_t>(d.low, t.price);
        d.volume += t.volume;
        d.amount += tickAmount(s, t);
    }
    d.close = p.ticks.back().price;
    w.summaries[day] = d;
    return d;
}

// For each market and second, counts the stocks above and below their previous close and sums the
// fund and bond amounts. It then writes these into the index quote's book fields. Each quote is
// taken with an invalid time, so it uses the state that is already synced. The first call in each
// second quotes every security of the market.
void HqMarket::marketBreadth(const Security& index, int second, HqQuote& q)
{
    const auto k = std::make_pair(index.market, second);
    auto it = breadth_.find(k);
    if (it == breadth_.end()) {
        Breadth b;
        for (const Security& s : codeList(index.market)) {
            if (s.isIndex())
                continue;
            const HqQuote sq = quote(s, QDateTime());
            if (s.isStock()) {
                if (sq.nowP > 0 && sq.nowP > sq.closeP)
                    ++b.rising;
                else if (sq.nowP > 0 && sq.nowP < sq.closeP)
                    ++b.falling;
            } else if (s.kind == SecurityKind::Fund) {
                b.funds += sq.amount;
            } else if (s.kind == SecurityKind::Bond) {
                b.bonds += sq.amount;
            }
        }
        it = breadth_.emplace(k, b).first;
    }
    q.buyV[0] = it->second.rising;
    q.sellV[0] = it->second.falling;
    q.buyP[0] = it->second.funds;
    q.buyP[2] = it->second.bonds;
    q.sellP[0] = 0;  // no warrants are listed
    q.sellP[2] = 0;
}

// Converts the reference to yuan, asks securityRules for both limits and converts them back to
// units. If either comes back at or below zero it returns {0, 0}, which each caller in this file
// reads as no limit.
std::pair<int64_t, int64_t> HqMarket::priceLimits(const Security& s, int64_t reference)
{
    const int units = s.unitsPerYuan();
    const float price = float(double(reference) / units);
    const auto limit = [&](bool up) {
        return std::llround(double(securityRules::limitPrice(s.name, s.code, s.market, price, up, s.decimals()))
                            * units);
    };
    const int64_t lo = limit(false);
    const int64_t up = limit(true);
    if (lo <= 0 || up <= 0)
        return {0, 0};
    return {lo, up};
}

// Builds five levels each side: asks from last up to last+4 units and bids from last−1 down to
// last−5. A level at or below 0, or outside a nonzero limit, is zeroed. Both volumes are drawn for
// every level, whether kept or not, so the stream stays aligned. For example, last 1000 with
// limitUp 1002 keeps asks 1000 to 1002 and zeroes 1003 and 1004.
void HqMarket::fillBook(HqQuote& q, int64_t last, int64_t limitLo, int64_t limitUp, int units, HqRandom& volumes)
{
    for (size_t k = 0; k < 5; ++k) {
        const int64_t ask = last + int64_t(k);
        const int64_t bid = last - int64_t(k + 1);
        const int32_t askVol = int32_t(volumes.range(1, 800));
        const int32_t bidVol = int32_t(volumes.range(1, 800));
        const bool askIn = ask > 0 && (limitUp == 0 || ask <= limitUp);
        const bool bidIn = bid > 0 && (limitLo == 0 || bid >= limitLo);
        q.sellP[k] = askIn ? double(ask) / units : 0;
        q.sellV[k] = askIn ? askVol : 0;
        q.buyP[k] = bidIn ? double(bid) / units : 0;
        q.buyV[k] = bidIn ? bidVol : 0;
    }
}

// Builds a quote pinned to the given prices. The book stream is keyed only by security, so
// repeated calls give the same volumes.
HqQuote HqMarket::pinnedQuote(const Security& s, double last, double previousClose) const
{
    HqQuote q;
    const int units = s.unitsPerYuan();
    q.closeP = previousClose;
    q.nowP = last;
    const auto [lo, up] = priceLimits(s, std::llround(previousClose * units));
    HqRandom volumes(HqRandom::key(seed_, s.market, s.code, 0, Book));
    fillBook(q, std::llround(last * units), lo, up, units, volumes);
    return q;
}

// An invalid now skips sync and reuses the last synced day and second. A security that is not yet
// listed gets an empty quote.
HqQuote HqMarket::quote(const Security& s, const QDateTime& now)
{
    if (now.isValid())
        sync(now);
    HqQuote q;
    Walk& w = walk(s);
    if (todayWd_ < w.listingWd)
        return q;
    const int units = s.unitsPerYuan();
    const DayPath& p = todayPath(s, w);
    const int second = second_;
    q.closeP = double(p.ref) / units;
    // The Facts stream is keyed without a date, so earnings, book value and addr come out the same
    // every day.
    HqRandom facts(HqRandom::key(seed_, s.market, s.code, 0, Facts));
    const double eps = s.isStock() ? 0.05 + facts.uniform() * 2.0 : 0.0;
    const double bps = s.isStock() ? 1.0 + facts.uniform() * 10.0 : 0.0;
    if (!s.isIndex()) {
        q.zgb = s.totalShares;
        q.activeCapital = s.tradableShares;
        q.addr = int16_t(facts.range(1, 31));
        q.hy = int16_t(s.industry);
        q.netProfit = eps * s.totalShares * 10000.0;
        q.netAssets = bps * s.totalShares * 10000.0;
    }
    // During the 9:15–9:30 auction, non-index securities show one matched level at the day's open,
    // with a volume keyed by the second.
    if (second >= kAuctionStart && second < kOpen && !s.isIndex()) {
        const double open = double(p.ticks.front().price) / units;
        HqRandom r(HqRandom::key(seed_, s.market, s.code, second, Book));
        q.buyP[0] = q.sellP[0] = open;
        q.buyV[0] = q.sellV[0] = int32_t(r.range(1, 500));
    }
    if (second >= kOpen) {
        size_t n = 0;
        double pv = 0;
        int64_t hi = 0, lo = 0;
        // Accumulates every tick up to the current second, and stops at the first one past it.
        for (; n < p.ticks.size() && p.ticks[n].second <= second; ++n) {
            const PathTick& t = p.ticks[n];
            hi = n == 0 ? t.price : std::max<int64_t>(hi, t.price);
            lo = n == 0 ? t.price : std::min<int64_t>(lo, t.price);
            q.volume += t.volume;
            q.amount += tickAmount(s, t);
            pv += double(t.price) / units * t.volume;
            if (t.flag == 0)
                q.outside += t.volume;
            else if (t.flag == 1)
                q.inside += t.volume;
        }
        if (n > 0) {
            const PathTick& last = p.ticks[n - 1];
            q.openP = double(p.ticks.front().price) / units;
            q.maxP = double(hi) / units;
            q.minP = double(lo) / units;
            q.nowP = double(last.price) / units;
            q.nowVol = s.isIndex() ? last.volume / 100 : last.volume;
            if (s.isIndex()) {
                // For indexes, zgb holds the volume-weighted average price in yuan.
                q.zgb = pv / q.volume;
            } else {
                // The book is keyed by the tick count so far and the date, so it stays fixed
                // between ticks and changes with each new one.
                HqRandom r(HqRandom::key(seed_, s.market, s.code, int64_t(n) * 100000 + yyyymmdd(dateOfWeekday(todayWd_)), Book));
                fillBook(q, last.price, p.limitLo, p.limitUp, units, r);
            }
            double mean = 0;
            int days = 0;
            // Uses up to the five prior weekdays, never reaching before listing.
            for (int64_t d = todayWd_ - 1; d >= todayWd_ - 5 && d >= w.listingWd; --d, ++days)
                mean += double(summary(s, w, d).volume);
            if (days > 0 && mean > 0)
                q.liangbi = (double(q.volume) / minutesBegun(second)) / (mean / days / 240.0);
        }
    }
    if (s.isIndex())
        marketBreadth(s, second, q);
    // Before the first trade, valuation uses the previous close.
    const double price = q.nowP > 0 ? q.nowP : q.closeP;
    if (!s.isIndex())
        q.zsz = q.zgb * price;
    // syl is 0 for anything without positive earnings, which includes every non-stock, since their
    // eps is 0.
    q.syl = eps > 0 ? price / eps : 0;
    return q;
}

// Before listing, or before 9:30, the answer is a single zero point at minute 570.
QList<HqMinutePoint> HqMarket::minutes(const Security& s, const QDateTime& now)
{
    sync(now);
    Walk& w = walk(s);
    if (todayWd_ < w.listingWd || second_ < kOpen)
        return {HqMinutePoint{570, 0, 0, 0}};
    return minutePoints(s, aggregate(s, todayPath(s, w), second_));
}

// Weekends, invalid dates, future days and days before listing give an empty list, while today is
// served live.
QList<HqMinutePoint> HqMarket::dayMinutes(const Security& s, const QDate& date, const QDateTime& now)
{
    sync(now);
    if (!date.isValid() || date.dayOfWeek() >= 6)
        return {};
    const int64_t day = weekdayNumber(date);
    if (day == todayWd_)
        return minutes(s, now);
    Walk& w = walk(s);
    if (day > todayWd_ || day < w.listingWd)
        return {};
    return minutePoints(s, pastMinutes(s, w, day));
}

// Running totals make average the mean of the day so far. For indexes it is the volume-weighted
// price, and for others the amount over shares (lots × 100). nowvol is the minute's amount in
// hundreds of yuan for indexes and its lots otherwise.
QList<HqMinutePoint> HqMarket::minutePoints(const Security& s, const std::vector<MinuteAgg>& aggs)
{
    QList<HqMinutePoint> out;
    int64_t volume = 0;
    double amount = 0, pv = 0;
    for (size_t k = 0; k < aggs.size(); ++k) {
        const MinuteAgg& m = aggs[k];
        volume += m.volume;
        amount += m.amount;
        pv += m.pv;
        HqMinutePoint point;
        point.minute = int16_t(clockMinute(int(k)));
        point.now = double(m.close) / s.unitsPerYuan();
        if (volume > 0)
            point.average = s.isIndex() ? pv / double(volume) : amount / (double(volume) * 100.0);
        point.nowvol = s.isIndex() ? int32_t(std::llround(m.amount / 100.0)) : int32_t(m.volume);
        out.append(point);
    }
    return out;
}

// Returns ticks up to the current second in time order, with index volumes divided by 100.
QList<HqTick> HqMarket::ticks(const Security& s, const QDateTime& now)
{
    sync(now);
    Walk& w = walk(s);
    QList<HqTick> out;
    if (todayWd_ < w.listingWd)
        return out;
    for (const PathTick& t : todayPath(s, w).ticks) {
        if (t.second > second_)
            break;
        HqTick tick;
        tick.second = t.second;
        tick.minute = int16_t(t.second / 60);
        tick.price = double(t.price) / s.unitsPerYuan();
        tick.volume = s.isIndex() ? t.volume / 100 : t.volume;
        tick.flag = t.flag;
        out.append(tick);
    }
    return out;
}

// Periods 0 to 3 are 5, 15, 30 and 60-minute bars over the last kIntradayDays days. Period 4 is
// daily, 5 weekly and 6 monthly, over the last kMaxDailyBars weekdays. Today is included only once
// trading has begun. An out-of-range period or an unlisted security gives an empty list.
QList<HqBar> HqMarket::bars(const Security& s, int period, int adjust, const QDateTime& now)
{
    sync(now);
    QList<HqBar> out;
    if (period < 0 || period > 6)
        return out;
    Walk& w = walk(s);
    if (todayWd_ < w.listingWd)
        return out;
    const int units = s.unitsPerYuan();
    const bool todayTrades = second_ >= kOpen;
    const auto toBar = [&](int32_t date, int32_t time, int64_t o, int64_t h, int64_t l, int64_t c, double amount, int32_t volume) {
        return HqBar{date, time, double(o) / units, double(h) / units, double(l) / units, double(c) / units, amount, volume};
    };
    if (period >= 4) {
        const int64_t first = std::max(w.listingWd, todayWd_ - (kMaxDailyBars - 1));
        for (int64_t day = first; day < todayWd_ + (todayTrades ? 1 : 0); ++day)
            out.append(dayBar(s, w, day));
    } else {
        static const int kLengths[4] = {5, 15, 30, 60};
        const int length = kLengths[period];
        const int64_t first = std::max(w.listingWd, todayWd_ - (kIntradayDays - 1));
        for (int64_t day = first; day <= todayWd_; ++day) {
            std::vector<MinuteAgg> aggs;
            if (day < todayWd_)
                aggs = pastMinutes(s, w, day);
            else if (todayTrades)
                aggs = aggregate(s, todayPath(s, w), second_);
            const int32_t date = yyyymmdd(dateOfWeekday(day));
            for (size_t start = 0; start < aggs.size(); start += size_t(length)) {
                const size_t end = std::min(aggs.size(), start + size_t(length));
                int64_t high = aggs[start].high, low = aggs[start].low, volume = 0;
                double amount = 0;
                for (size_t k = start; k < end; ++k) {
                    high = std::max(high, aggs[k].high);
                    low = std::min(low, aggs[k].low);
                    volume += aggs[k].volume;
                    amount += aggs[k].amount;
                }
                // Sets the bar time to the minute of day at which the group nominally ends,
                // skipping lunch. For 60-minute bars, e of 60, 120, 180 and 240 gives 630, 690,
                // 840 and 900. A partial group today keeps its nominal end.
                const int e = int(start) + length;
                const int32_t time = e <= 120 ? 570 + e : 660 + e;
                // Index volume is the amount in hundreds of yuan; for other securities, lots are
                // converted to shares.
                const int32_t vol = int32_t(s.isIndex() ? std::llround(amount / 100.0) : volume * 100);
                out.append(toBar(date, time, aggs[start].open, high, low, aggs[end - 1].close, amount, vol));
            }
        }
    }
    // Adjustment runs on daily bars before grouping, so weekly and monthly bars combine adjusted
    // prices.
    adjustBars(s, adjust, out);
    if (period == 5 || period == 6) {
        QList<HqBar> grouped;
        int lastKey = -1;
        for (const HqBar& b : out) {
            const QDate d(b.date / 10000, b.date / 100 % 100, b.date % 100);
            int year = 0;
            const int week = d.weekNumber(&year);
            // Weeks are keyed on ISO year and week, so a week that spans New Year stays one group.
            // Bars arrive in date order, so a change of key starts a new group. A group keeps its
            // first open and takes the last date and close.
            const int groupKey = period == 5 ? year * 100 + week : d.year() * 100 + d.month();
            if (groupKey != lastKey) {
                grouped.append(b);
                lastKey = groupKey;
                continue;
            }
            HqBar& g = grouped.last();
            g.date = b.date;
            g.high = std::max(g.high, b.high);
            g.low = std::min(g.low, b.low);
            g.close = b.close;
            g.amount += b.amount;
            g.volume += b.volume;
        }
        out = grouped;
    }
    return out;
}

// Builds today's bar from the live quote, which is read without syncing, so the caller must
// already have synced. Past days come from cached summaries. Volume is in shares, except for
// indexes.
HqBar HqMarket::dayBar(const Security& s, Walk& w, int64_t day)
{
    if (day == todayWd_) {
        const HqQuote q = quote(s, QDateTime());
        return HqBar{yyyymmdd(dateOfWeekday(day)), 0, q.openP, q.maxP, q.minP, q.nowP, q.amount, s.isIndex() ? q.volume : q.volume * 100};
    }
    const DaySummary d = summary(s, w, day);
    const double units = s.unitsPerYuan();
    return HqBar{yyyymmdd(dateOfWeekday(day)), 0, d.open / units, d.high / units, d.low / units, d.close / units, d.amount,
                 int32_t(s.isIndex() ? d.volume : d.volume * 100)};
}

// Mode 1 multiplies bars dated before each change by its factor, and mode 2 divides bars dated on
// or after it. Changes apply one after another, so their factors compound: two later changes with
// factors 0.5 and 0.8 scale the oldest bars by 0.4 in mode 1. Volumes and amounts stay as they
// are.
void HqMarket::adjustBars(const Security& s, int adjust, QList<HqBar>& bars)
{
    if (adjust != 1 && adjust != 2)
        return;
    for (const HqCapitalChange& c : capitalChanges(s, QDateTime())) {
        for (HqBar& b : bars) {
            const bool before = b.date < c.date;
            double f = 1;
            if (adjust == 1 && before)
                f = c.factor;
            else if (adjust == 2 && !before)
                f = 1.0 / c.factor;
            b.open *= f;
            b.high *= f;
            b.low *= f;
            b.close *= f;
        }
    }
}

// Returns up to count bars ending skip bars before the newest, and sets offset to the first bar's
// index in the whole series. For example, held 100, skip 10 and count 30 give end 90, offset 60,
// and bars 60 to 89. Only daily bars (period 4) are built for the page alone; other periods build
// the whole series and then slice it.
QList<HqBar> HqMarket::barPage(const Security& s, int period, int adjust, const QDateTime& now, int skip, int count, int* offset)
{
    *offset = 0;
    if (period != 4) {
        const QList<HqBar> all = bars(s, period, adjust, now);
        const int held = int(all.size());
        if (count <= 0 || skip >= held)
            return {};
        const int end = held - skip;
        *offset = std::max(0, end - count);
        return all.mid(*offset, end - *offset);
    }
    // Daily bars are made only for the page asked.
    sync(now);
    Walk& w = walk(s);
    if (todayWd_ < w.listingWd)
        return {};
    const int64_t first = std::max(w.listingWd, todayWd_ - (kMaxDailyBars - 1));
    // Uses the same span as bars() for period 4: weekdays from first up to yesterday, plus today
    // after 9:30.
    const int held = int(todayWd_ - first) + (second_ >= kOpen ? 1 : 0);
    if (count <= 0 || skip >= held)
        return {};
    const int end = held - skip;
    *offset = std::max(0, end - count);
    QList<HqBar> out;
    for (int i = *offset; i < end; ++i)
        out.append(dayBar(s, w, first + i));
    adjustBars(s, adjust, out);
    return out;
}

// Returns only changes dated on or before the current trading day; later fixed dates stay hidden
// until then.
QList<HqCapitalChange> HqMarket::capitalChanges(const Security& s, const QDateTime& now)
{
    if (now.isValid())
        sync(now);
    QList<HqCapitalChange> out;
    const int32_t today = yyyymmdd(dateOfWeekday(todayWd_));
    for (const HqCapitalChange& c : walk(s).changes)
        if (c.date <= today)
            out.append(c);
    return out;
}

// Takes its figures from a separate Facts+100 stream, with the values slots following the inline
// names. Indexes get an untouched default record.
HqFinance HqMarket::finance(const Security& s, const HqQuote& q)
{
    HqFinance f;
    if (s.isIndex())
        return f;
    HqRandom r(HqRandom::key(seed_, s.market, s.code, 0, Facts + 100));
    // assets ranges from 5 to 45 yuan per share.
    const double assets = s.totalShares * 10000.0 * (5.0 + r.uniform() * 40.0);
    auto& v = f.values;
    v[0] = float(q.activeCapital);
    for (int i = 1; i <= 5; ++i)
        v[size_t(i)] = float(q.closeP * (0.9 + 0.2 * r.uniform()));  // cdp, nh, nl, ah, al
    v[6] = 0;                                        // dkflag
    v[7] = float(q.closeP);                          // tbp
    v[8] = float(q.closeP * 0.92);                   // stoplost
    v[9] = float(q.closeP * 1.08);                   // leave
    v[10] = float(q.addr);
    v[11] = float(q.hy);
    f.updated = 20231231;                            // J_gxrq
    f.listed = 20100104;                             // J_start
    v[14] = float(q.zgb);
    v[15] = float(r.range(0, 5000));                 // J_zjhhy
    v[16] = float(r.range(0, 1000));                 // J_oldjly
    v[17] = float(r.range(0, 1000));                 // J_oldzysy
    v[18] = s.kind == SecurityKind::BStock ? float(q.zgb * 0.2) : 0;  // J_bg
    v[19] = 0;                                       // J_hg
    // The +1 keeps the per-share division defined when totalShares is 0.
    v[20] = float(q.netProfit / (s.totalShares * 10000.0 + 1));       // J_mgsy2
    const double shares[21] = {assets, assets * 0.4, assets * 0.3, assets * 0.05, assets * 0.1, assets * 0.35,
                               assets * 0.2, assets * 0.1, q.netAssets, assets * 0.3, assets * 0.08, assets * 0.01,
                               assets * 0.07, assets * 0.01, assets * 0.002, assets * 0.001, assets * 0.002,
                               assets * 0.06, q.netProfit * 1.25, q.netProfit, q.netProfit * 0.6};
    for (int i = 0; i < 21; ++i)
        v[size_t(21 + i)] = float(shares[i]);        // J_zzc … J_wfply, yuan
    v[42] = float(q.netAssets / (s.totalShares * 10000.0 + 1));       // J_tzmgjz
    v[43] = 4;                                       // J_HalfYearFlag
    return f;
}

// Gives 0 sections for indexes and for the no-sections code, and 20 for the many-sections code.
// Every other security gets 6 to 10, taken from the seeded key.
int HqMarket::f10Sections(const Security& s) const
{
    if (s.isIndex())
        return 0;
    if (s.market == 0 && s.code == kNoSectionsCode)
        return 0;
    if (s.market == 1 && s.code == kManySectionsCode)
        return 20;
    return 6 + int(HqRandom::key(seed_, s.market, s.code, 0, Facts + 200) % 5);
}

// One Shenzhen code gets a path with GB18030-encoded text; all others use the plain code.
QByteArray HqMarket::f10Path(const Security& s) const
{
    if (s.market == 0 && s.code == kGbPathCode)
        return gb(QStringLiteral("f10/资料%1.txt").arg(QString::fromLatin1(s.code)));
    return "f10/" + s.code + ".txt";
}

// Regenerates the whole file from a seeded stream on each call, so the catalogue offsets and the
// bytes returned by f10File agree. Each entry records its section's byte offset and length within
// the file. Security 600000 in Shanghai has an empty third section and a short markup fourth
// section.
QByteArray HqMarket::f10Text(const Security& s, QList<HqF10Entry>* entries) const
{
    QByteArray file;
    const int n = f10Sections(s);
    HqRandom r(HqRandom::key(seed_, s.market, s.code, 0, Facts + 300));
    const bool showcase = s.market == 1 && s.code == "600000";
    for (int i = 0; i < n; ++i) {
        const QString title = QString::fromUtf8(kSectionTitles[i % 20]);
        QByteArray text;
        if (showcase && i == 2) {
            // an empty section
        } else if (showcase && i == 3) {
            text = "<b>x</b>";
        } else {
            QString body = QStringLiteral("【%1】\r\n%2(%3)\r\n").arg(title, s.name, QString::fromLatin1(s.code));
            const int lines = int(r.range(3, 12));
            for (int l = 0; l < lines; ++l)
                body += QStringLiteral("%1. 报告期内公司经营情况稳定,指标%2同比变动%3%。\r\n").arg(l + 1).arg(r.range(1, 99)).arg(r.range(-30, 60));
            text = gb(body);
        }
        if (entries)
            entries->append(HqF10Entry{gb(title), f10Path(s), int32_t(file.size()), int32_t(text.size())});
        file += text;
    }
    return file;
}

QList<HqF10Entry> HqMarket::f10Catalogue(const Security& s) const
{
    QList<HqF10Entry> entries;
    f10Text(s, &entries);
    return entries;
}

// Searches linearly over every security, regenerating each path. It returns nothing for an unknown
// path or for a path whose security has no sections.
std::optional<QByteArray> HqMarket::f10File(const QByteArray& path) const
{
    for (int market : {1, 0}) {
        for (const Security& s : codeList(market)) {
            if (f10Sections(s) > 0 && f10Path(s) == path)
                return f10Text(s, nullptr);
        }
    }
    return std::nullopt;
}

// Gives 0 to 5 titles from the seeded key, or 3 for 600000 in Shanghai.
int HqMarket::titleCount(const Security& s) const
{
    if (s.market == 1 && s.code == "600000")
        return 3;
    return int(HqRandom::key(seed_, s.market, s.code, 0, Facts + 400) % 6);
}

QList<HqInfoTitle> HqMarket::infoTitles(const Security& s) const
{
    QList<HqInfoTitle> out;
    const int n = titleCount(s);
    HqRandom r(HqRandom::key(seed_, s.market, s.code, 0, Facts + 500));
    for (int i = 0; i < n; ++i) {
        HqInfoTitle t;
        // recId packs the market, code and title index; for example, market 1, code 600000 and
        // title 2 give 16000002. Six-digit codes times 10 stay below 10000000, and titleCount
        // stays below 10, so the parts never overlap.
        t.recId = s.market * 10000000 + codeValue(s.code) * 10 + i;
        // Dates fall up to 120 weekdays before 2024-03-01. Times are hhmmss with hours from 8 to
        // 20 and seconds at 0.
        t.date = yyyymmdd(dateOfWeekday(weekdayNumber(QDate(2024, 3, 1)) - r.range(0, 120)));
        t.time = int32_t(r.range(8, 20) * 10000 + r.range(0, 59) * 100);
        t.title = gb(s.name + QString::fromUtf8(kTitleTemplates[r.range(0, 4)]));
        t.typeId = 3;
        t.source = gb(QStringLiteral("公司公告"));
        t.url = "info/" + s.code + "/" + QByteArray::number(t.recId) + ".txt";
        out.append(t);
    }
    return out;
}

// Rebuilds the titles in order to embed title i, decoded back from GB18030. i must be a valid
// index, which infoText checks.
QByteArray HqMarket::infoBody(const Security& s, int i) const
{
    const QList<HqInfoTitle> titles = infoTitles(s);
    const QString title = platform::TextCodec::decodeGb18030Lenient(titles.at(i).title);
    return gb(QStringLiteral("证券代码:%1 证券简称:%2\r\n%3\r\n本公司董事会及全体董事保证本公告内容不存在任何虚假记载、误导性陈述或者重大遗漏,"
                             "并对其内容的真实性、准确性和完整性承担法律责任。\r\n特此公告。\r\n%2董事会\r\n")
                  .arg(QString::fromLatin1(s.code), s.name, title));
}

// Parses info/<code>/<recId>.txt back into market, code and title index. It returns the body only
// when the path's code matches the code packed in the id and the index is below titleCount. For
// example, 16000002 gives market 1, code value 600000 and title 2.
std::optional<QByteArray> HqMarket::infoText(const QByteArray& url) const
{
    const QList<QByteArray> parts = url.split('/');
    if (parts.size() != 3 || parts[0] != "info" || !parts[2].endsWith(".txt"))
        return std::nullopt;
    bool ok = false;
    const int id = parts[2].left(parts[2].size() - 4).toInt(&ok);
    if (!ok || id < 0)
        return std::nullopt;
    const Security* s = find(id / 10000000, parts[1]);
    if (!s || codeValue(s->code) != (id % 10000000) / 10 || id % 10 >= titleCount(*s))
        return std::nullopt;
    return infoBody(*s, id % 10);
}

} // namespace sim
