/*
 * Builds the simulator's market-data reply bodies. body() picks a builder by function number. Each
 * builder reads request fields at fixed offsets with HqReader, asks the HqMarket reference for
 * securities, quotes, minutes, bars, ticks or files, and writes fixed-width records with HqWriter.
 * Every list builder caps its record count with fit() so the body stays within kMaxBody. Time
 * comes from the serverTime_ callable, which is called anew wherever a clock value is needed, and
 * the version and day-flag fields come from settings_.
 */
#include "tools/sim/HqAnswers.h"

#include "platform/RepeatedLogLine.h"
#include "platform/TextCodec.h"
#include "tools/sim/HqSimLogging.h"
#include "tools/sim/HqWire.h"
#include "tools/sim/SimNumbers.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

// Byte sizes of the records written below, used only to cap counts. writeQuote writes 77 bytes
// outside its four depth loops, so 157 leaves 80 bytes for them.
constexpr int kQuoteRecord = 157;
// A minute point is an i16 and three 4-byte fields: 2 + 4 + 4 + 4.
constexpr int kMinuteRecord = 14;
// A bar is eight 4-byte fields.
constexpr int kBarRecord = 32;
constexpr int kTickRecord = 12;
// A capital change is an i32, an i8 and four f32: 4 + 1 + 16.
constexpr int kChangeRecord = 21;
// The finance block in combined(): three i16, two i32 and 39 f32 make 6 + 8 + 156.
constexpr int kFinanceSize = 170;
// The single-layout quote is preceded by the i32 date and i32 time.
constexpr int kSingleQuoteSize = 8 + kQuoteRecord;
// The largest length the i16 field in section() can carry.
constexpr int kMaxSectionText = 32767;

// The thousands-scaled positions of the finance record.
constexpr int kFirstThousands = 21;
// Positions 21 through 41 of the 44 finance values are written divided by 1000.
constexpr int kThousandsCount = 21;

// Counts the whole records of recordSize that fit in available bytes, so fit(100, 14) is 7. A
// negative budget gives 0 rather than a negative count.
int fit(int available, int recordSize)
{
    return std::max(0, available / recordSize);
}

// Market, code and name lead every quote record; an unknown code still
// answers, with zeros in its place.
void writeQuoteHead(HqWriter& w, const Security* s, int market)
{
    // With no security, the requested market is echoed, the code becomes "000000" and the name
    // field is left empty.
    w.i16(int16_t(s ? s->market : market)).fixed(s ? s->code : QByteArray("000000"), 6).fixed(s ? s->nameGb : QByteArray(), 8);
}

// The caller must keep n within bars.size(); the bars are written in list order.
void writeBars(HqWriter& w, const QList<HqBar>& bars, int n)
{
    for (int i = 0; i < n; ++i) {
        const HqBar& b = bars.at(i);
        w.i32(b.date).i32(b.time).f32(b.open).f32(b.high).f32(b.low).f32(b.close).f32(b.amount).i32(b.volume);
    }
}

// 0xFFFF asks for the newest want ticks; any other start is a position.
int tickStart(int field, int want, int total)
{
    // With total 100 and want 30, 0xFFFF starts at 70. A position of 150 is clamped to 100, which
    // leaves no ticks to send.
    return field == 0xFFFF ? std::max(0, total - want) : std::min(field, total);
}

// Decides whether a security belongs to a domain number by its market and code prefix. Domain 11
// takes only indexes, and every other domain excludes them.
bool inDomain(const Security& s, int domain)
{
    const QByteArray& c = s.code;
    const bool sh = s.market == 1;
    const auto starts = [&](std::initializer_list<const char*> prefixes) {
        for (const char* p : prefixes)
            if (c.startsWith(p))
                return true;
        return false;
    };
    // Indexes are settled here, before any prefix test, so the switch below never sees an index.
    if (domain == 11)
        return s.isIndex();
    if (s.isIndex())
        return false;
    switch (domain) {
    case 0: return sh && starts({"60", "68"});
    case 1: return sh && starts({"900"});
    case 2: return !sh && starts({"000", "001", "002", "003", "300", "301"});
    case 3: return !sh && starts({"200"});
    case 4: return sh && starts({"01", "10", "11", "12", "13"});
    case 5: return !sh && starts({"10", "11", "12", "13"});
    // Domains 6, 7, 8 and 10 are unions built by recursion. For example, 10 is 6 or 7, which in
    // turn cover 0, 2, 1 and 3.
    case 6: return inDomain(s, 0) || inDomain(s, 2);
    case 7: return inDomain(s, 1) || inDomain(s, 3);
    case 8: return inDomain(s, 4) || inDomain(s, 5);
    case 9: return sh ? starts({"50", "51", "52"}) : starts({"15", "16", "17", "18"});
    case 10: return inDomain(s, 6) || inDomain(s, 7);
    case 12: return !sh && starts({"002", "003"});
    case 13: return sh ? starts({"58"}) : starts({"03"});
    case 14: return !sh && starts({"300", "301"});
    // An unknown domain matches nothing, so sortedPage sends an empty page with a total of 0.
    default: return false;
    }
}

// The computed change fields, all zero unless derive() fills them.
struct Derived {
    float zad = 0, zaf = 0, zef = 0, turnover = 0;
};

// The change fields the way the client derives them from a record.
Derived derive(const Security& s, const HqQuote& q)
{
    // The fields are worked in float the way the client does it. With close 10 and now 10.5, zad
    // is 0.5 and zaf is 5. A zero close leaves all three change fields at zero.
    Derived d;
    const float close = float(q.closeP);
    const float now = float(q.nowP);
    if (close != 0) {
        if (double(now) > 0.01) {
            d.zad = now - close;
            d.zaf = (now - close) * 100.0f / close;
            d.zef = (float(q.maxP) - float(q.minP)) * 100.0f / close;
        } else {
            const float b = float(q.buyP[0]);
            const float a = float(q.sellP[0]);
            if (double(b) > 0.001 && double(a) > 0.001 && std::fabs(double(b) - double(a)) < 0.001) {
                d.zaf = (b - close) * 100.0f / close;
                d.zad = b - close;
            }
        }
    }
    // The factors cancel to volume / activeCapital: a volume of 5000 on 100000 gives 0.05. Indexes
    // and a non-positive capital keep 0.
    if (!s.isIndex() && q.activeCapital > 0)
        d.turnover = float(q.volume) * 100.0f * 100.0f / (float(q.activeCapital) * 10000.0f);
    return d;
}

// Maps a client column number to the value it sorts by.
double sortValue(const Security& s, const HqQuote& q, int column, int position)
{
    const Derived d = derive(s, q);
    switch (column) {
    case 2: return q.closeP;
    case 3: return q.openP;
    case 4: return q.maxP;
    case 5: return q.minP;
    case 6: return q.nowP;
    // Indexes sort as 0 on the bid and ask columns.
    case 7: return s.isIndex() ? 0 : q.buyP[0];
    case 8: return s.isIndex() ? 0 : q.sellP[0];
    case 9: return q.volume;
    case 10: return q.amount;
    case 12: return d.zad;
    case 14: return d.zaf;
    case 15: return d.zef;
    case 17: return q.syl;
    case 18: return q.inside;
    case 19: return q.outside;
    case 35: return q.liangbi;
    case 36: return d.turnover;
    case 37: return q.activeCapital;
    case 39: return q.zsz;
    // Columns with no mapping return the row's position. An ascending sort then keeps domain order
    // and a descending one reverses it. Column 1 sorts by name in sortedPage's comparator instead.
    default: return position;
    }
}

// The GB 18030 text cut to at most width bytes at a character boundary.
QByteArray cutAtCharacter(const QByteArray& text, int width)
{
    // The text is decoded and then re-encoded one character at a time, taking a surrogate pair as
    // a single step. A multi-byte character is therefore never split: with width 12 and two-byte
    // characters, six fit, and a two-byte character facing one spare byte is dropped.
    const QString decoded = platform::TextCodec::decodeGb18030Lenient(text);
    QByteArray out;
    for (qsizetype i = 0; i < decoded.size();) {
        const qsizetype step = decoded.at(i).isHighSurrogate() && i + 1 < decoded.size() ? 2 : 1;
        const QByteArray one = platform::TextCodec::encodeGb18030(decoded.mid(i, step));
        if (out.size() + one.size() > width)
            break;
        out += one;
        i += step;
    }
    return out;
}

int marketOfDigit(char c)
{
    // Anything other than a digit falls back to market 0.
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

} // namespace

HqAnswers::HqAnswers(HqMarket& market, std::function<QDateTime()> serverTime)
    : market_(market), serverTime_(std::move(serverTime))
{
}

int32_t HqAnswers::dateNumber() const
{
    return yyyymmdd(serverTime_().date());
}

int32_t HqAnswers::timeNumber() const
{
    const QTime t = serverTime_().time();
    // Packed as hhmmss, so 14:05:09 becomes 140509.
    return t.hour() * 10000 + t.minute() * 100 + t.second();
}

// Dispatches on the function number. A function with no case gets an empty body.
QByteArray HqAnswers::body(uint16_t function, const QByteArray& req)
{
    switch (function) {
    case 4200: return hostBase(67, 45);
    case 4600: return hostBase(14, 13);
    case 4622: {
        HqWriter w;
        w.i16(settings_.major).i16(settings_.minor).i8(settings_.quitFlag);
        return w.bytes();
    }
    case 4210: return codeList(req);
    case 4604: return sortedPage(req);
    case 4603: return quoteList(req, false);
    case 4618: return quoteList(req, true);
    case 4605: return singleQuote(req);
    case 4617: return combined(req);
    case 4606: return minutePoints(req);
    case 4607: return barsOnly(req);
    case 4608: return ticksOrVersion(req);
    case 4613: return dayPoints(req);
    case 4616: return search(req);
    case 4602: return chain(req);
    case 4211: return catalogue(req, false);
    case 4611: return catalogue(req, true);
    case 4212: {
        const HqReader r(req);
        // The path is an 80-byte text at offset 12, with the offset at 92 and the length at 96.
        return section(r.text(12, 80), r.u32(92), r.u32(96));
    }
    case 4612: {
        const HqReader r(req);
        // Bodies shorter than 24 bytes carry no room for a path and two numbers, so they get an
        // empty section.
        if (req.size() < 24)
            return section({}, 0, 0);
        // The path runs from byte 12 up to the last 12 bytes. For a 40-byte request, bytes 12 to
        // 27 form the path, the offset is at 28 and the length is at 32.
        return section(req.mid(12, req.size() - 24), r.u32(int(req.size()) - 12), r.u32(int(req.size()) - 8));
    }
    case 4630: return infoTitles(req);
    case 4631: return infoText(req);
    default: {
        // A client may ask for them again and again.
        static platform::RepeatedLogLine unknown;
        // note() decides whether this repeat is logged; a zero result keeps the log quiet.
        if (const quint64 number = unknown.note())
            qCInfo(lcHqSim) << "no answer for function" << function << "- empty body (" << number
                            << "such requests so far)";
        return {};
    }
    }
}

// Starts with five zero bytes, the date and the time, 13 bytes in all, then zero-pads to size and
// puts the day flag at flagOffset. For size 14 that flag is the last byte.
QByteArray HqAnswers::hostBase(int size, int flagOffset) const
{
    HqWriter w;
    w.zeros(5).i32(dateNumber()).i32(timeNumber());
    QByteArray b = w.bytes();
    b.resize(size, '\0');
    b[flagOffset] = char(int8_t(settings_.dayFlag));
    if (size == 67) {
        // Announced counts from settings_ override the real list sizes. They are stored as two
        // host-order int16 values at bytes 63 and 65.
        const int16_t sz = int16_t(settings_.announcedSz.value_or(int(market_.codeList(0).size())));
        const int16_t sh = int16_t(settings_.announcedSh.value_or(int(market_.codeList(1).size())));
        std::memcpy(b.data() + 63, &sz, 2);
        std::memcpy(b.data() + 65, &sh, 2);
    }
    return b;
}

// Each code record is 2 + 6 + 2 + 8 + 8 + 4 = 30 bytes.
QByteArray HqAnswers::codeList(const QByteArray& req) const
{
    const HqReader r(req);
    const int market = r.i16(2);
    const int first = r.i16(4);
    const int want = r.i16(6);
    HqWriter w;
    // A market other than 0 or 1, a negative start or a non-positive want gets a count of 0 and no
    // records.
    if ((market != 0 && market != 1) || first < 0 || want <= 0) {
        w.i16(0);
        return w.bytes();
    }
    const QList<Security>& list = market_.codeList(market);
    // With 100 codes, first 90 and want 50, n is 10. A start past the end gives 0.
    const int n = std::clamp(int(list.size()) - first, 0, std::min(want, fit(kMaxBody - 2, 30)));
    w.i16(int16_t(n));
    for (int i = 0; i < n; ++i) {
        const Security& s = list.at(first + i);
        w.i16(int16_t(s.market)).fixed(s.code, 6).zeros(2).fixed(s.nameGb, 8).zeros(8).fixed(s.initials, 4);
    }
    return w.bytes();
}

// The single flag changes two slots of the same width: nowVol replaces liangbi, and inside and
// outside are written as f32 instead of i32. Both layouts are therefore kQuoteRecord bytes long.
void HqAnswers::writeQuote(HqWriter& w, const Security* s, int market, const HqQuote& q, bool single) const
{
    writeQuoteHead(w, s, market);
    w.f32(q.closeP).f32(q.openP).f32(q.maxP).f32(q.minP).f32(q.nowP).i32(q.volume);
    if (single)
        w.i32(q.nowVol);
    else
        w.f32(q.liangbi);
    w.f32(q.amount);
    if (single)
        w.f32(q.inside).f32(q.outside);
    else
        w.i32(q.inside).i32(q.outside);
    for (double p : q.buyP)
        w.f32(p);
    for (int32_t v : q.buyV)
        w.i32(v);
    for (double p : q.sellP)
        w.f32(p);
    for (int32_t v : q.sellV)
        w.i32(v);
    w.u8(0).f32(q.zgb).f32(q.activeCapital).i16(q.addr).i16(q.hy).f32(q.zsz).f32(q.syl);
}

// Collects every security of the domain in domainOrder() and quotes each one at a single time, so
// the whole page is consistent. It then optionally sorts and sends a slice.
QByteArray HqAnswers::sortedPage(const QByteArray& req)
{
    const HqReader r(req);
    const int domain = r.u16(2);
    const int column = r.u16(4);
    const int first = r.u16(6);
    const int want = r.u16(8);
    const int direction = r.u16(10);
    const QDateTime now = serverTime_();
    struct Row {
        const Security* s;
        HqQuote q;
        double value;
    };
    std::vector<Row> rows;
    for (const Security* s : market_.domainOrder()) {
        if (!inDomain(*s, domain))
            continue;
        const HqQuote q = market_.quote(*s, now);
        // The row's current index is stored as its fallback sort value.
        rows.push_back(Row{s, q, sortValue(*s, q, column, int(rows.size()))});
    }
    // Direction 1 sorts descending and 2 ascending; any other value keeps domain order.
    // stable_sort keeps domain order among equal values.
    if (direction == 1 || direction == 2) {
        const bool desc = direction == 1;
        std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
            if (column == 1)
                return desc ? b.s->nameGb < a.s->nameGb : a.s->nameGb < b.s->nameGb;
            return desc ? a.value > b.value : a.value < b.value;
        });
    }
    const int total = int(rows.size());
    const int n = std::clamp(total - first, 0, std::min(want, fit(kMaxBody - 4, kQuoteRecord)));
    HqWriter w;
    // The header holds the page count and then the domain total, so the client can page through
    // the list.
    w.i16(int16_t(n)).i16(int16_t(total));
    for (int i = 0; i < n; ++i)
        writeQuote(w, rows[size_t(first + i)].s, 0, rows[size_t(first + i)].q, false);
    return w.bytes();
}

// The request holds a count at offset 2, a field mask at 4 when masked, and then entries of 7
// bytes each: a market digit and a six-byte code.
QByteArray HqAnswers::quoteList(const QByteArray& req, bool masked)
{
    const HqReader r(req);
    const int textStart = masked ? 8 : 4;
    const uint32_t mask = masked ? r.u32(4) : 0;
    const QByteArray text = req.mid(std::min<qsizetype>(textStart, req.size()));
    int recordSize = kQuoteRecord;
    if (masked) {
        // A masked record is the 16-byte head plus 4 bytes per set bit from 0x1 to 0x10000, except
        // 0x4000, which adds 1. Mask 0x21 gives 16 + 4 + 4 = 24. Higher bits add nothing and write
        // nothing.
        recordSize = 16;
        for (uint32_t bit = 1; bit <= 0x10000; bit <<= 1)
            if (mask & bit)
                recordSize += bit == 0x4000 ? 1 : 4;
    }
    const int header = masked ? 6 : 2;
    // The count is the smaller of the stated count and the whole entries present, capped to what
    // fits after the header.
    const int n = std::clamp(std::min(int(r.i16(2)), int(text.size() / 7)), 0, fit(kMaxBody - header, recordSize));
    const QDateTime now = serverTime_();
    HqWriter w;
    w.i16(int16_t(n));
    if (masked)
        w.u32(mask);
    for (int i = 0; i < n; ++i) {
        const int market = marketOfDigit(text.at(i * 7));
        const Security* s = market_.find(market, text.mid(i * 7 + 1, 6));
        // An unknown code is still answered, with a zeroed quote.
        const HqQuote q = s ? market_.quote(*s, now) : HqQuote{};
        if (!masked) {
            writeQuote(w, s, market, q, false);
            continue;
        }
            writeQuoteHead(w, s, market);
        const double floats[] = {q.closeP, q.openP, q.maxP, q.minP, q.nowP};
        // Mask bits 0 to 4 select the five prices in this order.
        for (int b = 0; b < 5; ++b)
            if (mask & (1u << b))
                w.f32(floats[b]);
        if (mask & 0x20) w.i32(q.volume);
        if (mask & 0x40) w.i32(q.nowVol);
        if (mask & 0x80) w.f32(q.amount);
        if (mask & 0x100) w.i32(q.inside);
        if (mask & 0x200) w.i32(q.outside);
        if (mask & 0x400) w.f32(q.zgb);
        if (mask & 0x800) w.f32(q.activeCapital);
        if (mask & 0x1000) w.f32(q.netProfit);
        if (mask & 0x2000) w.f32(q.netAssets);
        if (mask & 0x4000) w.u8(0);
        if (mask & 0x8000) w.f32(q.zsz);
        if (mask & 0x10000) w.f32(q.syl);
    }
    return w.bytes();
}

QByteArray HqAnswers::singleQuote(const QByteArray& req)
{
    const HqReader r(req);
    const int market = r.u16(2);
    // The body is the date and time followed by a single-layout quote, kSingleQuoteSize bytes in
    // all.
    const Security* s = market_.find(market, r.bytes(4, 6));
    HqWriter w;
    w.i32(dateNumber()).i32(timeNumber());
    writeQuote(w, s, market, s ? market_.quote(*s, serverTime_()) : HqQuote{}, true);
    return w.bytes();
}

// The count comes first; the caller keeps it within points.size().
void HqAnswers::writeMinutes(HqWriter& w, const QList<HqMinutePoint>& points, int count) const
{
    w.i16(int16_t(count));
    for (int i = 0; i < count; ++i) {
        const HqMinutePoint& p = points.at(i);
        w.i16(p.minute).f32(p.now).f32(p.average).i32(p.nowvol);
    }
}

void HqAnswers::writeTicks(HqWriter& w, const QList<HqTick>& ticks, int startField, int want, int cap) const
{
    const int total = int(ticks.size());
    const int start = tickStart(startField, want, total);
    const int n = std::clamp(std::min(want, total - start), 0, cap);
    // The 8-byte header holds the count, the start capped at 32767 to fit its i16, and the full
    // tick total.
    w.i16(int16_t(n)).i16(int16_t(std::min(start, 32767))).u32(uint32_t(total));
    for (int i = 0; i < n; ++i) {
        const HqTick& t = ticks.at(start + i);
        w.i16(t.minute).f32(t.price).i32(t.volume).i16(t.flag);
    }
}

// offset is zeroed first, so a null security leaves it at 0 along with the empty list.
QList<HqBar> HqAnswers::pageOfBars(const Security* s, int period, int skip, int count, int adjust, int* offset)
{
    *offset = 0;
    if (!s)
        return {};
    return market_.barPage(*s, period, adjust, serverTime_(), skip, count, offset);
}

QByteArray HqAnswers::combined(const QByteArray& req)
{
    const HqReader r(req);
    const int market = r.u16(2);
    const Security* s = market_.find(market, r.bytes(4, 6));
    const int period = r.u16(10);
    const int skip = r.u16(14);
    const int count = r.u16(16);
    // Only the low seven flag bits are kept and echoed. 0x10 selects no section.
    const uint32_t flags = r.u32(18) & 0x7F;
    const int tickField = r.u16(22);
    const int tickWant = r.u16(24);
    const int adjust = int(r.u32(26));
    const QDateTime now = serverTime_();

    // Each list is fetched only when its flag is set and the security is known; otherwise it is
    // left empty.
    const HqQuote q = s ? market_.quote(*s, now) : HqQuote{};
    const QList<HqMinutePoint> points = (flags & 0x02) && s ? market_.minutes(*s, now) : QList<HqMinutePoint>{};
    int offset = 0;
    QList<HqBar> bars = (flags & 0x04) ? pageOfBars(s, period, skip, count, adjust, &offset) : QList<HqBar>{};
    const QList<HqTick> ticks = (flags & 0x08) && s ? market_.ticks(*s, now) : QList<HqTick>{};
    const QList<HqCapitalChange> changes = (flags & 0x40) && s ? market_.capitalChanges(*s, now) : QList<HqCapitalChange>{};

    // Lists are cut to the body limit, the last section first.
    int room = kMaxBody - 4 - ((flags & 0x01) ? kSingleQuoteSize : 0) - ((flags & 0x20) ? kFinanceSize : 0)
               - ((flags & 0x02) ? 2 : 0) - ((flags & 0x04) ? 4 : 0) - ((flags & 0x08) ? 8 : 0) - ((flags & 0x40) ? 2 : 0);
    // Each call takes as many records as the remaining room allows and subtracts their bytes.
    // Minutes are served first and capital changes last.
    const auto take = [&](int wanted, int size) {
        const int n = std::min(wanted, fit(room, size));
        room -= n * size;
        return n;
    };
    const int nPoints = take(int(points.size()), kMinuteRecord);
    const int nBars = take(int(bars.size()), kBarRecord);
    const int tickTotal = int(ticks.size());
    const int tickFirst = tickStart(tickField, tickWant, tickTotal);
    // The tick budget counts only the requested window from tickStart, not the whole list.
    // writeTicks recomputes the same window and takes nTicks as its cap.
    const int nTicks = take(std::max(0, std::min(tickWant, tickTotal - tickFirst)), kTickRecord);
    const int nChanges = take(int(changes.size()), kChangeRecord);

    HqWriter w;
    w.u32(flags);
    if (flags & 0x01) {
        w.i32(dateNumber()).i32(timeNumber());
        writeQuote(w, s, market, q, true);
    }
    if (flags & 0x02)
        writeMinutes(w, points, nPoints);
    if (flags & 0x04) {
        w.i16(int16_t(nBars));
        // The offset follows only when bars are sent, so an empty bar section is 2 bytes even
        // though 4 were reserved.
        if (nBars > 0) {
            w.i16(int16_t(offset));
            writeBars(w, bars, nBars);
        }
    }
    if (flags & 0x08)
        writeTicks(w, ticks, tickField, tickWant, nTicks);
    if (flags & 0x20) {
        const HqFinance f = s ? market_.finance(*s, q) : HqFinance{};
        // Writes the 44 finance values. Positions 6, 10 and 11 go out as i16, and 12 and 13 go out
        // as the updated and listed numbers instead of their float slots.
        for (int i = 0; i < 44; ++i) {
            const float v = f.values[size_t(i)];
            if (i == 6 || i == 10 || i == 11)
                w.i16(int16_t(v));
            else if (i == 12 || i == 13)
                w.i32(i == 12 ? f.updated : f.listed);
            else if (i >= kFirstThousands && i < kFirstThousands + kThousandsCount)
                w.f32(double(v) / 1000.0);
            else
                w.f32(v);
        }
    }
    if (flags & 0x40) {
        w.i16(int16_t(nChanges));
        for (int i = 0; i < nChanges; ++i) {
            const HqCapitalChange& c = changes.at(i);
            w.i32(c.date).i8(c.type).f32(c.b01).f32(c.b02).f32(c.b03).f32(c.b04);
        }
    }
    return w.bytes();
}

QByteArray HqAnswers::minutePoints(const QByteArray& req)
{
    const HqReader r(req);
    const Security* s = market_.find(r.u16(2), r.bytes(4, 6));
    const QList<HqMinutePoint> points = s ? market_.minutes(*s, serverTime_()) : QList<HqMinutePoint>{};
    HqWriter w;
    writeMinutes(w, points, std::min(int(points.size()), fit(kMaxBody - 2, kMinuteRecord)));
    return w.bytes();
}

QByteArray HqAnswers::barsOnly(const QByteArray& req)
{
    const HqReader r(req);
    const Security* s = market_.find(r.u16(2), r.bytes(4, 6));
    int offset = 0;
    // Bars here are always requested with adjust 0, and the offset is not sent.
    const QList<HqBar> bars = pageOfBars(s, r.u16(10), r.u16(14), r.u16(16), 0, &offset);
    const int n = std::min(int(bars.size()), fit(kMaxBody - 2, kBarRecord));
    HqWriter w;
    w.i16(int16_t(n));
    writeBars(w, bars, n);
    return w.bytes();
}

QByteArray HqAnswers::ticksOrVersion(const QByteArray& req)
{
    HqWriter w;
    // An 8-byte request is answered with versions and the quit flag as four i16, rather than
    // ticks.
    if (req.size() == 8) {
        w.i16(settings_.major).i16(settings_.minor).i16(settings_.quitFlag).i16(0);
        return w.bytes();
    }
    const HqReader r(req);
    const Security* s = market_.find(r.u16(2), r.bytes(4, 6));
    const QList<HqTick> ticks = s ? market_.ticks(*s, serverTime_()) : QList<HqTick>{};
    writeTicks(w, ticks, r.u16(10), r.u16(12), fit(kMaxBody - 8, kTickRecord));
    return w.bytes();
}

QByteArray HqAnswers::dayPoints(const QByteArray& req)
{
    const HqReader r(req);
    const Security* s = market_.find(r.u16(2), r.bytes(4, 6));
    const uint32_t date = r.u32(10);
    // The date number is split as yyyymmdd. An impossible date yields no points, but the number is
    // still echoed.
    const QDate day(int(date / 10000), int(date / 100 % 100), int(date % 100));
    const QList<HqMinutePoint> points = s && day.isValid() ? market_.dayMinutes(*s, day, serverTime_()) : QList<HqMinutePoint>{};
    HqWriter w;
    w.u32(date);
    writeMinutes(w, points, std::min(int(points.size()), fit(kMaxBody - 6, kMinuteRecord)));
    return w.bytes();
}

// Code and initials are matched by upper-cased prefix; an empty text matches every code. Market 0
// hits come before market 1 hits, each group ordered by code, in 1 + 6 + 8 + 4 = 19-byte records.
QByteArray HqAnswers::search(const QByteArray& req) const
{
    const HqReader r(req);
    const QByteArray text = r.text(4, int(req.size())).toUpper();
    const int most = std::min(int(r.u16(2)), fit(kMaxBody - 2, 19));
    QList<const Security*> hits;
    for (int market : {0, 1}) {
        QList<const Security*> part;
        for (const Security& s : market_.codeList(market))
            if (s.initials.startsWith(text) || s.code.startsWith(text))
                part.append(&s);
        std::stable_sort(part.begin(), part.end(), [](const Security* a, const Security* b) { return a->code < b->code; });
        hits += part;
    }
    const int n = std::min(int(hits.size()), most);
    HqWriter w;
    w.i16(int16_t(n));
    for (int i = 0; i < n; ++i)
        w.i8(int8_t(hits[i]->market)).fixed(hits[i]->code, 6).fixed(hits[i]->nameGb, 8).fixed(hits[i]->initials, 4);
    return w.bytes();
}

// Sends the requested market number once per code in range, 2 bytes each. An unknown market has
// size 0, so the count is 0.
QByteArray HqAnswers::chain(const QByteArray& req) const
{
    const HqReader r(req);
    const int market = r.u16(2);
    const int first = r.u16(4);
    const int want = r.u16(6);
    const int size = market == 0 || market == 1 ? int(market_.codeList(market).size()) : 0;
    const int n = std::clamp(std::min(want, size - first), 0, fit(kMaxBody - 2, 2));
    HqWriter w;
    w.i16(int16_t(n));
    for (int i = 0; i < n; ++i)
        w.i16(int16_t(market));
    return w.bytes();
}

QByteArray HqAnswers::catalogue(const QByteArray& req, bool shortTitles) const
{
    const HqReader r(req);
    const Security* s = market_.find(r.u16(2), r.bytes(4, 6));
    const QList<HqF10Entry> entries = s ? market_.f10Catalogue(*s) : QList<HqF10Entry>{};
    // A short record is 12 + 80 + 8 = 100 bytes and a long one is 64 + 80 + 8 = 152. The long
    // title is cut to 63 bytes, leaving at least one spare byte in its 64-byte field.
    const int size = shortTitles ? 100 : 152;
    const int n = std::min(int(entries.size()), fit(kMaxBody - 2, size));
    HqWriter w;
    w.i16(int16_t(n));
    for (int i = 0; i < n; ++i) {
        const HqF10Entry& e = entries.at(i);
        if (shortTitles)
            w.fixed(cutAtCharacter(e.title, 12), 12);
        else
            w.fixed(cutAtCharacter(e.title, 63), 64);
        w.fixed(e.path.left(79), 80).i32(e.offset).i32(e.length);
    }
    return w.bytes();
}

QByteArray HqAnswers::section(const QByteArray& path, uint32_t offset, uint32_t length) const
{
    // An empty path skips the file lookup.
    const std::optional<QByteArray> file = path.isEmpty() ? std::nullopt : market_.f10File(path);
    QByteArray text;
    // An offset at or past the file's end gives empty text. Otherwise the length is cut to the
    // remaining bytes and to kMaxSectionText, so it fits the i16 after the 10 zero bytes.
    if (file && offset < uint32_t(file->size()))
        text = file->mid(qsizetype(offset), qsizetype(std::min<uint32_t>({length, uint32_t(file->size()) - offset, kMaxSectionText})));
    HqWriter w;
    w.zeros(10).i16(int16_t(text.size())).raw(text);
    return w.bytes();
}

QByteArray HqAnswers::infoTitles(const QByteArray& req) const
{
    const HqReader r(req);
    // A negative start reads from 0. The code is an 11-byte text at offset 11 with its market at
    // 9.
    const int start = std::max(0, int(r.i32(3)));
    const int want = r.i16(7);
    const Security* s = market_.find(r.i16(9), r.text(11, 11));
    const QList<HqInfoTitle> titles = s ? market_.infoTitles(*s) : QList<HqInfoTitle>{};
    const int total = int(titles.size());
    // Each title record is 4 + 4 + 4 + 121 + 4 + 1 + 1 + 31 + 1 + 201 = 372 bytes, after a 10-byte
    // header of total, four zeros and count.
    const int n = std::clamp(std::min(want, total - start), 0, fit(kMaxBody - 10, 372));
    HqWriter w;
    w.i32(total).zeros(4).i16(int16_t(n));
    for (int i = 0; i < n; ++i) {
        const HqInfoTitle& t = titles.at(start + i);
        w.i32(t.recId).i32(t.date).i32(t.time).fixed(t.title, 121).i32(t.typeId).i8(1).i8(0);
        w.fixed(t.source, 31).i8(0).fixed(t.url, 201);
    }
    return w.bytes();
}

QByteArray HqAnswers::infoText(const QByteArray& req) const
{
    const HqReader r(req);
    const int start = r.i32(6);
    const int want = r.i32(10);
    // The file name is a text of up to 100 bytes at offset 14, with the start at 6 and the wanted
    // length at 10.
    const std::optional<QByteArray> file = market_.infoText(r.text(14, 100));
    QByteArray text;
    // Only a start inside the file and a positive want give text. The chunk is the smallest of
    // want, the bytes left and the room after the 8-byte header.
    if (file && start >= 0 && want > 0 && start < file->size())
        text = file->mid(start, std::min<qsizetype>({qsizetype(want), file->size() - start, qsizetype(kMaxBody - 8)}));
    HqWriter w;
    // The full file size is sent with each chunk so the client can ask for the rest; a missing
    // file reports 0.
    w.u32(file ? uint32_t(file->size()) : 0).i32(int32_t(text.size())).raw(text);
    return w.bytes();
}

} // namespace sim
