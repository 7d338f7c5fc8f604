/*
 * Fixture and builders for tests that drive a stock screen by hand. StockFixture starts the hub
 * over the simulators at a chosen moment and gives it the server's base data and one listed
 * security. makeScreen then builds a TestZst on the fake main view. combRequests and titleRequests
 * decode the 4617 and 4630 bodies the market simulator recorded. deliver and deliverTitles pass
 * hand-made answers straight to the screen, so makeScreen must come first. combAnswer lays out
 * those answers, and quoteOf, minutePoints, ticks, dailyBars and answerFor produce their contents.
 */
#include "tests/ui/stock_screen_support.h"

#include "platform/TextCodec.h"
#include "tests/core/hub_test_seam.h"
#include "tests/core/market_support.h"
#include "tests/support/QuoteRecord.h"

#include <QCoreApplication>

namespace uitest {

namespace {

// Little-endian. For example, bytes 0x34 0x12 give 0x1234.
int u16At(const QByteArray& body, int at) { return int(uint8_t(body.at(at)) | uint8_t(body.at(at + 1)) << 8); }
// Sign-extends the 16-bit value, so 0xFFFF reads as -1.
int i16At(const QByteArray& body, int at) { return int(int16_t(u16At(body, at))); }
int i32At(const QByteArray& body, int at)
{
    int32_t v = 0;
    // memcpy reads from any offset without alignment, in the host's byte order.
    std::memcpy(&v, body.constData() + at, sizeof v);
    return v;
}

void writeQuote(markettest::Bytes& b, const state::SinHqInfo& q)
{
    b.i32(20240315).i32(100030);
    // The code and the GB18030 name go into fixed fields of 6 and 8 bytes.
    b.i16(int16_t(q.setcode)).fixed(q.gpcode.toLatin1(), 6)
        .fixed(platform::TextCodec::encodeGb18030(q.gpname), 8);
    b.f32(q.closeP).f32(q.openP).f32(q.maxP).f32(q.minP).f32(q.nowP).i32(int32_t(q.volume)).i32(q.nowVol)
        .f32(q.amount).f32(q.inside).f32(q.outside);
    // A book shorter than five levels is padded with zeros. For example, a quote with one buy
    // volume writes that volume and then four zeros.
    const auto price = [](const state::PriceLevels& l, int i) { return i < l.size() ? l.value(i) : 0.0f; };
    const auto volume = [](const state::VolumeLevels& l, int i) { return i < l.size() ? int32_t(l.value(i)) : 0; };
    for (int i = 0; i < 5; ++i)
        b.f32(price(q.buyP, i));
    for (int i = 0; i < 5; ++i)
        b.i32(volume(q.buyV, i));
    for (int i = 0; i < 5; ++i)
        b.f32(price(q.sellP, i));
    for (int i = 0; i < 5; ++i)
        b.i32(volume(q.sellV, i));
    // A single zero byte comes before the capital fields.
    b.zeros(1).f32(q.J_zgb).f32(q.ActiveCapital).i16(q.J_addr).i16(q.J_hy).f32(q.J_zsz).f32(q.J_syl);
}

} // namespace

// The options are built in a lambda called in place, because app must be ready before the
// constructor body runs.
StockFixture::StockFixture(const QDateTime& start) : app([&] {
    testkit::HubOverSimulators::Options options;
    options.start = start;
    return options;
}())
{
    // The server date and clock, as the market start-up takes them.
    app.hub->getHostBaseDataAnsEx(app.askMarket(app.hub->getHostBaseDataReqEx()));
    // One security of the code lists, for the names shown before any answer.
    state::StockInfo listed;
    listed.setcode = 1;
    listed.gpcode = QStringLiteral("600004");
    listed.gpname = QStringLiteral("白云机场");
    CodeLists& lists = EGetDataTestSeam::codeLists(*app.hub);
    // The list is announced before the security is added, so the screen can show a name before any
    // answer arrives.
    lists.announce(0, 1);
    lists.append(listed);
}

// The body runs before any member is destroyed. Deleting the screen also takes it out of window's
// children, so the screen goes while window and app still exist.
StockFixture::~StockFixture() { delete screen; }

TestZst& StockFixture::makeScreen(const QRectF& frame)
{
    window.resize(frame.size().toSize());
    // The screen is a child of window, which takes the frame's size.
    screen = new TestZst(frame, app.hub.get(), &window);
    screen->setOperProcessDelegate(&main);
    screen->setOperZXGDelegate(&main);
    screen->setPartDelegates(&main, &main);
    return *screen;
}

void StockFixture::settle()
{
    EXPECT_TRUE(app.pump([&] {
        QCoreApplication::processEvents();
        return app.comm->queuedCount() == 0;
    }, kSettleBoundMs));
}

QList<CombRequest> StockFixture::combRequests() const
{
    QList<CombRequest> list;
    // Offsets follow the request's layout: setcode at 2, code at 4 to 9, then 16-bit period,
    // mulNum, startxh and recNum at 10 to 17. A 32-bit flags follows at 18, a signed tick start at
    // 22 and the tick count at 24.
    for (const sim::HqRequestRecord& r : app.hqsim->requests()) {
        if (r.function != 4617)
            continue;
        const QByteArray& b = r.body;
        CombRequest c;
        c.setcode = u16At(b, 2);
        c.gpcode = QString::fromLatin1(b.mid(4, 6));
        c.period = u16At(b, 10);
        c.mulNum = u16At(b, 12);
        c.startxh = u16At(b, 14);
        c.recNum = u16At(b, 16);
        c.flags = i32At(b, 18);
        c.tickStartx = i16At(b, 22);
        c.tickWantnum = u16At(b, 24);
        // Bodies of at least 34 bytes carry the extra 32-bit wParam at 26 and lParam at 30.
        // Shorter bodies leave both at their defaults.
        c.extended = b.size() >= 34;
        if (c.extended) {
            c.wParam = i32At(b, 26);
            c.lParam = i32At(b, 30);
        }
        c.receiver = r.receiver;
        c.reqIndex = r.requestIndex;
        list.append(c);
    }
    return list;
}

QList<TitleRequest> StockFixture::titleRequests() const
{
    QList<TitleRequest> list;
    for (const sim::HqRequestRecord& r : app.hqsim->requests()) {
        if (r.function != 4630)
            continue;
        TitleRequest t;
        // Kind is one byte at 2, the start is 32-bit at 3, and the count and setcode follow at 7
        // and 9. The code sits at bytes 11 to 16.
        t.kind = uint8_t(r.body.at(2));
        t.startx = i32At(r.body, 3);
        t.wantnum = u16At(r.body, 7);
        t.setcode = u16At(r.body, 9);
        t.gpcode = QString::fromLatin1(r.body.mid(11, 6));
        t.reqIndex = r.requestIndex;
        list.append(t);
    }
    return list;
}

void StockFixture::deliver(int reqIndex, const CombDataResult& answer)
{
    // reqIndex has to match the request the screen sent for the screen to take the answer.
    screen->deliver(4617, reqIndex, combAnswer(answer));
}

void StockFixture::deliverTitles(int titleNum)
{
    markettest::Bytes b;
    // Gives a count with no title entries, as the count, 4 zero bytes, then the count again as 16
    // bits.
    b.i32(titleNum).zeros(4).i16(int16_t(titleNum));
    screen->deliver(4630, 1, markettest::answer(b.data));
}

state::HqResultData combAnswer(const CombDataResult& answer)
{
    markettest::Bytes b;
    // FLAG comes first. The sections then follow in bit order: 1 is the quote, 2 minute points, 4
    // bars and 8 ticks.
    b.u32(uint32_t(answer.FLAG));
    if (answer.FLAG & 1)
        writeQuote(b, answer.GGHQ.value_or(state::SinHqInfo()));
    if (answer.FLAG & 2) {
        const QList<state::Minute_Unit> points = answer.ZST.value_or(QList<state::Minute_Unit>());
        b.i16(int16_t(points.size()));
        for (const state::Minute_Unit& m : points)
            b.i16(m.minute).f32(m.now).f32(m.average).i32(m.nowvol);
    }
    if (answer.FLAG & 4) {
        const QList<state::Analyse_Unit> bars = answer.FXT.value_or(QList<state::Analyse_Unit>());
        b.i16(int16_t(bars.size()));
        if (!bars.isEmpty()) {
            // The offset is written only when there is at least one bar.
            b.i16(int16_t(answer.FXTOFFSET.value_or(0)));
            for (const state::Analyse_Unit& bar : bars)
                b.i32(bar.date).i32(bar.time).f32(bar.openp).f32(bar.highp).f32(bar.lowp).f32(bar.closep)
                    .f32(bar.amount).i32(bar.volumn);
        }
    }
    if (answer.FLAG & 8) {
        const QList<state::TickInfo> list = answer.TICK.value_or(QList<state::TickInfo>());
        // The tick count is followed by 6 zero bytes.
        b.i16(int16_t(list.size())).zeros(6);
        for (const state::TickInfo& t : list)
            b.i16(int16_t(t.minute)).f32(t.nowPrice).i32(t.nowVol).i16(int16_t(t.inOutFlag));
    }
    return markettest::answer(b.data);
}

state::SinHqInfo quoteOf(const QString& gpcode, int32_t setcode, float closeP, float nowP, const QString& name)
{
    state::SinHqInfo q = testkit::quoteRecord(setcode, gpcode, name, closeP, nowP);
    // Opens at the close. High and low are taken from close and now. For example, close 10 and now
    // 10.5 give bids 10.50 to 10.46 and asks 10.51 to 10.55.
    q.openP = closeP;
    q.maxP = std::max(closeP, nowP);
    q.minP = std::min(closeP, nowP);
    q.volume = 123456;
    q.amount = 1.26e8f;
    for (int i = 0; i < 5; ++i) {
        q.buyP.append(nowP - 0.01f * float(i));
        q.buyV.append(100 + i);
        q.sellP.append(nowP + 0.01f * float(i + 1));
        q.sellV.append(200 + i);
    }
    return q;
}

QList<state::Minute_Unit> minutePoints(int n, float now)
{
    QList<state::Minute_Unit> points;
    for (int i = 0; i < n; ++i) {
        state::Minute_Unit m;
        // Minutes run on from 570 and jump after 120 points. i = 119 gives 689, while i = 120
        // gives 780.
        m.minute = int16_t(i < 120 ? 570 + i : 660 + i);
        m.now = now;
        m.average = now;
        m.nowvol = 100;
        points.append(m);
    }
    return points;
}

QList<state::TickInfo> ticks(int n, float price)
{
    QList<state::TickInfo> list;
    for (int i = 0; i < n; ++i)
        list.append({600 + i / 4, price, 10 + i, i % 2});
    return list;
}

QList<state::Analyse_Unit> dailyBars(int n, float close)
{
    QList<state::Analyse_Unit> bars;
    QDate day(2024, 3, 14);
    // Steps back one calendar day per bar and prepends it, so the oldest bar comes first. Dates
    // are yyyymmdd, and closes cycle from close up to close + 0.06.
    for (int i = 0; i < n; ++i, day = day.addDays(-1)) {
        state::Analyse_Unit bar;
        bar.date = day.year() * 10000 + day.month() * 100 + day.day();
        bar.openp = close;
        bar.highp = close + 0.2f;
        bar.lowp = close - 0.2f;
        bar.closep = close + 0.01f * float(i % 7);
        bar.amount = 1e7f;
        bar.volumn = 10000 + i;
        bars.prepend(bar);
    }
    return bars;
}

CombDataResult answerFor(const state::SinHqInfo& quote, int32_t flags, int points, int barCount, int offset,
                         int tickCount)
{
    CombDataResult r;
    r.FLAG = flags;
    // The quote is always stored, but combAnswer writes it only when bit 1 is set.
    r.GGHQ = quote;
    if (flags & 2)
        r.ZST = minutePoints(points);
    if (flags & 4) {
        r.FXT = dailyBars(barCount);
        // The offset is set only alongside bars.
        r.FXTOFFSET = offset;
    }
    if (flags & 8)
        r.TICK = ticks(tickCount);
    return r;
}

} // namespace uitest
