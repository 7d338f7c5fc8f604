#pragma once

#include "tools/sim/SecurityData.h"

#include <QDateTime>
#include <QList>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace sim {

class HqRandom;

// One security's quote at a moment, in the units of the wire: prices in
// yuan (or index points), volume in lots (an index: its own volume),
// amount in yuan, shares in 10,000.
struct HqQuote {
    double closeP = 0, openP = 0, maxP = 0, minP = 0, nowP = 0;
    int32_t volume = 0;
    int32_t nowVol = 0;           // volume of the last trade
    double amount = 0;
    int32_t inside = 0, outside = 0;
    std::array<double, 5> buyP{}, sellP{};
    std::array<int32_t, 5> buyV{}, sellV{};
    double zgb = 0;               // an index: its average of the day
    double activeCapital = 0;
    int16_t addr = 0, hy = 0;
    double zsz = 0, syl = 0;
    double liangbi = 0;
    double netProfit = 0, netAssets = 0;  // yuan
};

struct HqMinutePoint {
    int16_t minute = 0;
    double now = 0, average = 0;
    int32_t nowvol = 0;           // stock: lots; index: amount in hundreds of yuan
};

struct HqBar {
    int32_t date = 0, time = 0;
    double open = 0, high = 0, low = 0, close = 0, amount = 0;
    int32_t volume = 0;           // stock: shares; index: as the period says
};

struct HqTick {
    int16_t minute = 0;           // minutes after midnight
    int32_t second = 0;           // second of the day
    double price = 0;
    int32_t volume = 0;           // stock: lots; index: volume / 100
    int16_t flag = 0;             // 0 buy-initiated, 1 sell-initiated, 2 index
};

struct HqCapitalChange {
    int32_t date = 0;
    int8_t type = 1;
    float b01 = 0, b02 = 0, b03 = 0, b04 = 0;
    double factor = 1;            // reference price / last close
};

// The finance record, amounts in yuan (the wire carries 21 of them in
// thousands).
struct HqFinance {
    std::array<float, 44> values{};  // in wire order; see HqAnswers; 12 and 13 are the dates below
    // J_gxrq and J_start as yyyymmdd: integers, as a float's 24 bits cannot hold every such date.
    int32_t updated = 0, listed = 0;
};

struct HqF10Entry {
    QByteArray title;             // GB 18030
    QByteArray path;              // raw bytes as served
    int32_t offset = 0, length = 0;
};

struct HqInfoTitle {
    int32_t recId = 0, date = 0, time = 0;
    QByteArray title, source, url;  // GB 18030
    int32_t typeId = 0;
};

// The simulated markets: the one security list and price source of the
// simulators. Everything of a (security, day) follows from (seed, code,
// date) alone, whatever was asked before.
class HqMarket {
public:
    // Securities the tests rely on.
    static constexpr const char* kNewListingCode = "301603";   // market 0, "N…", listed today
    static constexpr const char* kShortHistoryCode = "688599"; // market 1, 200 daily bars
    static constexpr const char* kManySectionsCode = "600036"; // market 1, 20 company-data sections
    static constexpr const char* kNoSectionsCode = "000333";   // market 0, no company data
    static constexpr const char* kGbPathCode = "000002";       // market 0, path in GB 18030
    static constexpr int kShortHistoryDays = 200;
    static constexpr int kMaxDailyBars = 4000;
    static constexpr int kIntradayDays = 150;

    HqMarket(uint64_t seed, QList<Security> securities);

    // A market's code list: by code, then the padded securities.
    const QList<Security>& codeList(int market) const { return market == 1 ? sh_ : sz_; }
    const Security* find(int market, const QByteArray& code) const;
    // Shanghai then Shenzhen, each by code.
    QList<const Security*> domainOrder() const;
    void padCodeLists(int sz, int sh);

    // The trading day a server date serves (a weekend serves Friday) and
    // the second of that day (a weekend: the day is complete).
    static QDate tradingDate(const QDate& date);
    static int tradingSecond(const QDateTime& serverTime);
    // Trading minutes begun at a second of the day, 1 before the open.
    static int minutesBegun(int secondOfDay);
    // Clock minute of trading minute k (0-239).
    static int clockMinute(int k) { return k < 120 ? 570 + k : 660 + k; }

    // The limit-down and limit-up prices for a reference price, all in price
    // units (1/100 or 1/1000 yuan); (0, 0) when the security has no limit.
    static std::pair<int64_t, int64_t> priceLimits(const Security& s, int64_t reference);

    HqQuote quote(const Security& s, const QDateTime& now);
    // A quote held at a given last price and previous close (yuan), for
    // tests: its book laid out as a traded price's is.
    HqQuote pinnedQuote(const Security& s, double last, double previousClose) const;
    QList<HqMinutePoint> minutes(const Security& s, const QDateTime& now);
    // The points of one day: complete for a past trading day, the session so
    // far for today, none for any other date.
    QList<HqMinutePoint> dayMinutes(const Security& s, const QDate& date, const QDateTime& now);
    QList<HqTick> ticks(const Security& s, const QDateTime& now);
    // Every bar held for a period (0-6), oldest first; adjust 0 raw,
    // 1 forward, 2 backward.
    QList<HqBar> bars(const Security& s, int period, int adjust, const QDateTime& now);
    // The bars of a page: skip the newest skip bars and send at most count
    // before them, oldest first; *offset is the position of the first sent.
    QList<HqBar> barPage(const Security& s, int period, int adjust, const QDateTime& now, int skip, int count, int* offset);
    QList<HqCapitalChange> capitalChanges(const Security& s, const QDateTime& now);
    HqFinance finance(const Security& s, const HqQuote& quote);

    QList<HqF10Entry> f10Catalogue(const Security& s) const;
    std::optional<QByteArray> f10File(const QByteArray& path) const;
    QList<HqInfoTitle> infoTitles(const Security& s) const;
    std::optional<QByteArray> infoText(const QByteArray& url) const;

private:
    struct PathTick {
        int32_t second = 0;
        int32_t price = 0;        // price units (1/100 or 1/1000 yuan)
        int32_t volume = 0;       // lots
        int32_t hundreds = 0;     // an index: amount in hundreds of yuan
        uint8_t flag = 0;
    };
    struct DayPath {
        int64_t ref = 0;          // previous close as the day's reference
        int64_t limitLo = 0, limitUp = 0;  // 0: no limit
        std::vector<PathTick> ticks;
    };
    struct MinuteAgg {
        int64_t open = 0, high = 0, low = 0, close = 0;
        int64_t volume = 0;       // lots
        double amount = 0;        // yuan
        double pv = 0;            // price x volume, for the index average
    };
    struct DaySummary {
        int64_t open = 0, high = 0, low = 0, close = 0;
        int64_t volume = 0;
        double amount = 0;
    };
    struct Walk {
        int64_t listingWd = 0;
        int64_t base = 0;         // issue price, price units
        std::vector<int64_t> close, ref;  // by day since listing, price units
        std::vector<HqCapitalChange> changes;
        std::unordered_map<int64_t, DaySummary> summaries;
        std::unique_ptr<DayPath> today;
    };

    static int64_t weekdayNumber(const QDate& date);  // weekdays since 1990-01-01
    // The five levels around a last price (price units): asks from it up,
    // bids from one unit below it down; a level past a limit (0: none) stays
    // empty. Volumes in lots from volumes.
    static void fillBook(HqQuote& q, int64_t last, int64_t limitLo, int64_t limitUp, int units, HqRandom& volumes);
    static QDate dateOfWeekday(int64_t wd);

    void sync(const QDateTime& now);  // drops the caches when the trading day changes
    Walk& walk(const Security& s);
    DayPath buildDay(const Security& s, Walk& w, int64_t day) const;
    const DayPath& todayPath(const Security& s, Walk& w);
    const std::vector<MinuteAgg>& pastMinutes(const Security& s, Walk& w, int64_t day);
    std::vector<MinuteAgg> aggregate(const Security& s, const DayPath& path, int second) const;
    // Running average from the open, so today and a past day read alike.
    static QList<HqMinutePoint> minutePoints(const Security& s, const std::vector<MinuteAgg>& aggs);
    DaySummary summary(const Security& s, Walk& w, int64_t day);
    HqBar dayBar(const Security& s, Walk& w, int64_t day);
    void adjustBars(const Security& s, int adjust, QList<HqBar>& bars);
    double tickAmount(const Security& s, const PathTick& t) const;
    void marketBreadth(const Security& index, int second, HqQuote& q);
    QByteArray f10Text(const Security& s, QList<HqF10Entry>* entries) const;
    QByteArray f10Path(const Security& s) const;
    int f10Sections(const Security& s) const;
    int titleCount(const Security& s) const;
    QByteArray infoBody(const Security& s, int i) const;
    static QByteArray key(const Security& s) { return QByteArray::number(s.market) + s.code; }

    uint64_t seed_;
    QList<Security> sz_, sh_;
    int padded_ = 0;
    int64_t todayWd_ = -1;
    int second_ = 0;
    std::unordered_map<std::string, Walk> walks_;
    std::map<std::pair<std::string, int64_t>, std::vector<MinuteAgg>> pastMinutes_;
    struct Breadth { int rising = 0, falling = 0; double funds = 0, bonds = 0; };
    std::map<std::pair<int, int>, Breadth> breadth_;  // (market, second)
};

} // namespace sim
