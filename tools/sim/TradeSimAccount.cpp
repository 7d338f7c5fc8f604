/*
 * Builds the simulator's one customer from a seed: the security list, shareholder accounts, banks,
 * funds, holdings, today's orders, past fills, fund flow, transfers and fund products. Every
 * random draw comes from one mt19937_64, so the same seed, options and time give the same account.
 * The constructor's order matters. seedMarket builds the market and balances, refreshPrices sets
 * the prices that the later seeding reads, and seedHolding places orders through place and fill,
 * the same paths used for live orders. Prices are in thousandths and money in cents; amount
 * converts one to the other.
 */
#include "tools/sim/TradeSimAccount.h"

#include "tools/sim/HqMarket.h"
#include "tools/sim/SecurityData.h"
#include "tools/sim/SimNumbers.h"

#include <QtMath>
#include <algorithm>

namespace sim {

namespace {

// One row of the fallback table. category decides the market, shareholder account and currency.
struct SecuritySeed {
    const char* code;
    const char* name;
    int category;
};

// The A- and B-share codes the customer trades, all on the simulators'
// security list; names and prices come from there, and the names here serve
// only when that list cannot be read.
constexpr SecuritySeed kSecurities[] = {
    {"600000", "浦发银行", 1}, {"600036", "招商银行", 1}, {"600519", "贵州茅台", 1}, {"601318", "中国平安", 1},
    {"600030", "中信证券", 1}, {"601398", "工商银行", 1}, {"600276", "恒瑞医药", 1}, {"600887", "伊利股份", 1},
    {"000001", "平安银行", 0}, {"000002", "万科A", 0},    {"000858", "五粮液", 0},   {"000333", "美的集团", 0},
    {"002415", "海康威视", 0}, {"300750", "宁德时代", 0}, {"000725", "京东方A", 0},  {"600608", "*ST沪科", 1},
    {"900901", "云赛B股", 3},  {"900905", "老凤祥B", 3},  {"200625", "长安B", 2},    {"200012", "南玻B", 2},
};

// Indexed by category 0 to 3. Both A categories use currency 0 (RMB), Shenzhen B uses 2 (HKD) and
// Shanghai B uses 1 (USD).
constexpr int kCurrencyOfCategory[4] = {0, 0, 2, 1};

// Rounds half up to a tick of one thousandth for three-decimal prices, or 10 thousandths (one
// cent) otherwise, and never below one tick. For example, 12345 at two decimals becomes
// (12345+5)/10*10 = 12350.
int64_t roundToTick(int64_t price, int decimals)
{
    const int64_t tick = decimals == 3 ? 1 : 10;
    return std::max<int64_t>(tick, (price + tick / 2) / tick * tick);
}

} // namespace

// rng_ is seeded before the seed steps run. Their order fixes which draws each step gets, and
// refreshPrices must come before seedHolding reads s.last.
TradeSimAccount::TradeSimAccount(uint64_t seed, const TradeSimAccountOptions& options, const QDateTime& now)
    : rng_(seed), seed_(seed), options_(options), tradePassword_(options.tradePassword), today_(now.date())
{
    seedMarket();
    refreshPrices(now);
    seedHolding();
    seedHistory();
    seedFunds();
}

TradeSimAccount::~TradeSimAccount() = default;

void TradeSimAccount::seedMarket()
{
    market_ = std::make_unique<HqMarket>(seed_, SecurityData::loadShipped());
    for (const SecuritySeed& seedRow : kSecurities) {
        TradeSimSecurity s;
        s.code = QString::fromLatin1(seedRow.code);
        // Categories 1 and 3 are Shanghai (market 1); 0 and 2 are Shenzhen.
        const int market = seedRow.category == 1 || seedRow.category == 3 ? 1 : 0;
        const Security* known = market_->find(market, seedRow.code);
        s.name = known ? known->name : QString::fromUtf8(seedRow.name);
        s.category = seedRow.category;
        s.market = market;
        s.currency = kCurrencyOfCategory[seedRow.category];
        securities.append(s);
    }
    // Every listed stock not already in securities goes to otherListed. Its category is 2 for a B
    // share plus the market, so a Shanghai B share gets 2 + 1 = 3.
    for (const int market : {0, 1})
        for (const Security& listed : market_->codeList(market)) {
            const QString code = QString::fromLatin1(listed.code);
            if (!listed.isStock()
                || std::any_of(securities.cbegin(), securities.cend(),
                               [&](const TradeSimSecurity& s) { return s.code == code; }))
                continue;
            TradeSimSecurity s;
            s.code = code;
            s.name = listed.name;
            s.category = (listed.kind == SecurityKind::BStock ? 2 : 0) + market;
            s.market = market;
            s.currency = kCurrencyOfCategory[s.category];
            otherListed.append(s);
        }

    const QString& a = options_.account;
    // Each account code is a prefix followed by the funds account. Index 0 is the Shanghai A
    // account and index 1 the Shenzhen A account.
    shareholders = {{"A" + a, options_.name, 1, a, "37900", ""},
                    {"0" + a, options_.name, 0, a, "012300", ""},
                    {"2" + a, options_.name, 2, a, "012300", ""},
                    {"C" + a, options_.name, 3, a, "37900", ""}};
    // Appended after the four, so the indexes of the others stay the same.
    if (options_.creditAccount)
        shareholders.append({"E" + a, options_.name, 1, a, "37900", QStringLiteral("信用")});

    banks = {{"0102", QStringLiteral("工商银行"), "6222000011112222", "654321", 0, 0, 1, 2, 0},
             {"0103", QStringLiteral("农业银行"), "6228480011113333", "123123", 0, 1, 3, 0, 0},
             {"0104", QStringLiteral("中国银行"), "6013820011114444", "456456", 1, 2, 2, 3, 0}};
    // A given bankBalances array has exactly three entries, one per bank here. Seeded balances run
    // from 20,000.00 to 99,999.99.
    for (int i = 0; i < banks.size(); ++i)
        banks[i].balance = options_.bankBalances ? (*options_.bankBalances)[size_t(i)]
                                                 : int64_t(2000000 + random(8000000));
    if (options_.funds) {
        for (size_t c = 0; c < 3; ++c)
            funds[c].balance = (*options_.funds)[c];
    } else {
        // Currency 0 gets 200,000.00 to 499,999.99.
        funds[0].balance = int64_t(20000000 + random(30000000));
        funds[1].balance = int64_t(1000000 + random(2000000));
        funds[2].balance = int64_t(2000000 + random(3000000));
    }
}

void TradeSimAccount::seedHolding()
{
    // -1 means the default of 8 A-share holdings.
    const int aShares = options_.positions < 0 ? 8 : options_.positions;
    QList<int> aIndexes;
    for (int i = 0; i < securities.size(); ++i)
        if (securities[i].category <= 1)
            aIndexes.append(i);
    for (int n = 0; n < aShares && !aIndexes.isEmpty(); ++n) {
        // takeAt draws without replacement, so no security is held twice, and the count stops at
        // the number of A securities.
        const int i = aIndexes.takeAt(qsizetype(random(uint64_t(aIndexes.size()))));
        const TradeSimSecurity& s = securities[i];
        const int64_t quantity = int64_t(1 + random(20)) * 100;
        // The cost price is 85% to 115% of the last price.
        const int64_t costPrice = s.last * int64_t(8500 + random(3001)) / 10000;
        positions.append({s.code, shareholders[s.category == 1 ? 0 : 1].code, quantity, 0, 0, amount(costPrice, quantity)});
    }
    // Adds one B-share holding per foreign currency. Both codes are in kSecurities, so security()
    // finds them.
    if (aShares > 0) {
        for (const char* code : {"900901", "200625"}) {
            const TradeSimSecurity& s = *security(code);
            const int64_t quantity = int64_t(1 + random(50)) * 100;
            positions.append({code, shareholders[s.category == 3 ? 3 : 2].code, quantity, 0, 0,
                              amount(s.last * int64_t(9000 + random(2001)) / 10000, quantity)});
        }
    }

    // Today's orders go through the same paths as the customer's, so funds,
    // freezes and holdings stay consistent.
    const int count = options_.todayOrders < 0 ? 12 : options_.todayOrders;
    // Times step by 97 seconds from 09:30, so n = 3 gives 09:34:51.
    for (int n = 0; n < count; ++n) {
        TradeSimOrder o;
        o.date = yyyymmdd(today_);
        o.time = QTime(9, 30).addSecs(n * 97).toString(QStringLiteral("HHmmss"));
        // Every third order, starting at n = 1, sells one lot of a random holding. It is skipped
        // when fewer than 100 shares are sellable, so fewer than count orders may be placed.
        const bool sell = n % 3 == 1 && !positions.isEmpty();
        if (sell) {
            const TradeSimPosition& p = positions[qsizetype(random(uint64_t(positions.size())))];
            if (p.sellable() < 100)
                continue;
            o.code = p.code;
            o.shareholder = p.shareholder;
            o.side = 1;
            o.quantity = 100;
        } else {
            const TradeSimSecurity& s = securities[qsizetype(random(uint64_t(securities.size())))];
            o.code = s.code;
            o.shareholder = shareholders[s.category].code;
            o.side = 0;
            // A stock priced over 100.000 is bought one lot at a time.
            o.quantity = s.last > 100000 ? 100 : int64_t(1 + random(5)) * 100;
        }
        const TradeSimSecurity& s = *security(o.code);
        // A few cents off the last price, so that most stay open.
        const int64_t step = 10 * int64_t(1 + random(3));
        // Buys are 1 to 3 cents below the last price and sells 1 to 3 cents above it.
        o.price = o.side == 0 ? s.last - step : s.last + step;
        // A buy costing more than a quarter of the available money in its currency is skipped.
        if (o.side == 0 && amount(o.price, o.quantity) > funds[size_t(s.currency)].available() / 4)
            continue;
        o.contract = nextContract();
        // place copies o, so the contract is read from the stored order. With autoFill false
        // nothing fills here; even-numbered orders are then filled at their own limit price.
        const QString contract = place(o, false).contract;
        if (n % 2 == 0)
            fill(contract);
    }
}

void TradeSimAccount::seedHistory()
{
    QList<QDate> days;
    // The weekdays of the 60 days before today.
    for (QDate d = today_.addDays(-60); d < today_; d = d.addDays(1))
        if (d.dayOfWeek() <= 5)
            days.append(d);
    const int fills = options_.historyFills < 0 ? 1300 + int(random(200)) : options_.historyFills;
    const bool withCancels = options_.historyFills < 0;
    uint64_t contract = 100001;
    for (int n = 0; n < fills && !days.isEmpty(); ++n) {
        // n * days / fills spreads the fills evenly, oldest first; 1300 fills over 43 days is
        // about 30 a day.
        const QDate day = days[qsizetype(int64_t(n) * days.size() / fills)];
        const TradeSimSecurity& s = securities[qsizetype(random(uint64_t(securities.size())))];
        TradeSimOrder o;
        o.contract = QString::number(contract++);
        o.date = yyyymmdd(day);
        o.time = QTime(9, 30).addSecs(int(random(4 * 3600))).toString(QStringLiteral("HHmmss"));
        o.code = s.code;
        o.shareholder = shareholders[s.category].code;
        o.side = int(random(2));
        // Within 5% of the previous close, rounded to the tick.
        o.price = roundToTick(s.previousClose * int64_t(9500 + random(1001)) / 10000, s.decimals());
        o.quantity = int64_t(1 + random(10)) * 100;
        o.status = TradeSimOrder::Filled;
        o.fillPrice = o.price;
        o.fillTime = o.time;
        o.fillNumber = QString::number(200000 + n);
        // Only seeded history adds cancellations. Every tenth fill comes after a cancelled copy
        // that has its own contract number.
        if (withCancels && n % 10 == 9) {
            TradeSimOrder c = o;
            c.contract = QString::number(contract++);
            c.status = TradeSimOrder::Cancelled;
            c.fillPrice = 0;
            c.fillTime.clear();
            c.fillNumber.clear();
            history.append(c);
        }
        history.append(o);
    }

    // The flow starts from the RMB balance and keeps a running total. On about one weekday in
    // three it adds a change from -10,000.00 to +9,999.99, and the change's sign picks the label.
    int64_t running = funds[0].balance;
    for (const QDate& day : days) {
        if (random(3) != 0)
            continue;
        const int64_t change = int64_t(random(2000000)) - 1000000;
        running += change;
        const bool interest = random(4) == 0;
        fundFlow.append({QString::number(yyyymmdd(day)), "0", interest ? QStringLiteral("利息归本") : QString(),
                         cents(change), cents(running), change >= 0 ? QStringLiteral("证券卖出") : QStringLiteral("证券买入")});
    }

    // By default 3 to 6 transfers of 1,000.00 to 10,999.99, with a random bank, direction and day.
    const int transferCount = options_.transfers < 0 ? 3 + int(random(4)) : options_.transfers;
    for (int n = 0; n < transferCount && !days.isEmpty(); ++n) {
        const TradeSimBank& bank = banks[qsizetype(random(uint64_t(banks.size())))];
        transfers.append({nextSerial(), bank.code, bank.currency, int64_t(100000 + random(1000000)), int(random(2)),
                          yyyymmdd(days[qsizetype(random(uint64_t(days.size())))]), QStringLiteral("100000")});
    }
}

void TradeSimAccount::seedFunds()
{
    companies = {{"01", QStringLiteral("华夏基金"), false}, {"02", QStringLiteral("南方基金"), false},
                 {"03", QStringLiteral("易方达基金"), false}, {"04", QStringLiteral("嘉实基金"), false},
                 {"05", QStringLiteral("博时基金"), false}, {"88", QStringLiteral("本公司理财"), true},
                 {"98", QStringLiteral("银行理财"), true}, {"99", QStringLiteral("集合资管"), true}};
    const QString tail = options_.account.right(6);
    fundAccounts = {{"01", "01" + tail}, {"02", "02" + tail}, {"02", "12" + tail}, {"03", "03" + tail}};
    wealthAccounts = {{"88", "88" + tail}, {"98", "98" + tail}};

    static const char* kNames[] = {"成长", "稳健", "价值", "红利", "货币", "债券", "创新", "优选"};
    int n = 0;
    for (const TradeSimFundCompany& c : companies) {
        // Each company gets two products, so products 2c and 2c+1 belong to company c; index 10 is
        // the first product of company 88.
        for (int k = 0; k < 2; ++k, ++n) {
            TradeSimFundProduct p;
            p.company = c.code;
            // With k = 0 the number is 1000 to 1009, and with k = 1 it is 1011 to 1020. A draw of
            // 3 for company 88 with k = 0 gives W881003.
            p.code = (c.wealth ? "W" : "") + c.code + QString::number(1000 + k * 11 + int(random(10))).right(4);
            p.name = c.name.left(2) + QString::fromUtf8(kNames[(n + k) % 8]) + (k == 0 ? QStringLiteral("混合") : QStringLiteral("A"));
            // Status cycles 0, 1, 2 as products are added.
            p.status = n % 3;
            // A net value of 0.8000 to 1.9999, in ten-thousandths.
            p.netValue = int64_t(8000 + random(12000));
            p.wealth = c.wealth;
            products.append(p);
        }
    }

    const int today = yyyymmdd(today_);
    const int earlier = yyyymmdd(today_.addDays(-3));
    // Each call draws a fresh order number, an amount from 1,000.00 to 9,999.99, and a flag.
    const auto order = [&](const TradeSimFundAccount& a, int productIndex, int date, bool open) {
        TradeSimFundOrder o;
        o.number = nextFundOrder();
        o.date = date;
        o.company = a.company;
        o.account = a.account;
        o.code = products[productIndex].code;
        o.amount = int64_t(100000 + random(900000));
        o.flag = int(random(2));
        o.open = open;
        return o;
    };
    // The product indexes match each account's company: 0 and 1 for 01, 2 for 02, 4 for 03, and 10
    // for 88.
    fundOrders = {order(fundAccounts[0], 0, today, true), order(fundAccounts[1], 2, today, false),
                  order(fundAccounts[3], 4, earlier, true), order(fundAccounts[0], 1, earlier, false),
                  order(wealthAccounts[0], 10, today, true)};
    fundOrders.last().code = products[10].code;
    // Two plans: a fund plan debited on day 5 and a wealth plan debited on day 15. Each runs from
    // six months ago to eighteen months ahead.
    for (int k = 0; k < 2; ++k) {
        TradeSimFundOrder plan = order(k == 0 ? fundAccounts[0] : wealthAccounts[0], k == 0 ? 0 : 10, earlier, true);
        plan.plan = true;
        plan.expiryKind = k;
        plan.debitDay = 5 + k * 10;
        plan.cycle = 1;
        plan.startDate = yyyymmdd(today_.addMonths(-6));
        plan.endDate = yyyymmdd(today_.addMonths(18));
        plan.serial = nextSerial();
        plans.append(plan);
    }
}

// Returns a pointer into either list, which stays valid only until that list grows. place, fill
// and cancel dereference the result, so their orders must name a known code.
TradeSimSecurity* TradeSimAccount::security(const QString& code)
{
    for (TradeSimSecurity& s : securities)
        if (s.code == code)
            return &s;
    for (TradeSimSecurity& s : otherListed)
        if (s.code == code) {
            // Quoted when asked for: refreshing the whole list on every request costs more than it serves.
            refreshPrice(s);
            return &s;
        }
    return nullptr;
}

const TradeSimShareholder* TradeSimAccount::shareholder(const QString& code) const
{
    for (const TradeSimShareholder& s : shareholders)
        if (s.code == code)
            return &s;
    return nullptr;
}

TradeSimPosition* TradeSimAccount::position(const QString& code, const QString& shareholder)
{
    for (TradeSimPosition& p : positions)
        if (p.code == code && p.shareholder == shareholder)
            return &p;
    return nullptr;
}

TradeSimBank* TradeSimAccount::bank(const QString& code, const QString& account)
{
    for (TradeSimBank& b : banks)
        if (b.code == code && b.account == account)
            return &b;
    return nullptr;
}

TradeSimOrder* TradeSimAccount::order(const QString& contract)
{
    for (TradeSimOrder& o : orders)
        if (o.contract == contract)
            return &o;
    return nullptr;
}

bool TradeSimAccount::isFundsAccount(const QString& account) const
{
    return account == options_.account || options_.extraFundsAccounts.contains(account);
}

void TradeSimAccount::takeQuote(TradeSimSecurity& s, const Security& listed, const HqQuote& q)
{
    // Leaves the security's earlier values untouched.
    if (q.closeP <= 0)
        return; // not listed yet
    const int units = listed.unitsPerYuan();
    const auto thousandths = [](double yuan) { return qRound64(yuan * 1000.0); };
    s.previousClose = thousandths(q.closeP);
    s.last = thousandths(q.nowP > 0 ? q.nowP : q.closeP);
    const auto [down, up] = HqMarket::priceLimits(listed, qRound64(q.closeP * units));
    // The limits come in the market's units per yuan and are converted to thousandths with
    // truncation. With 100 units and an upper limit of 1100, that gives 11000.
    s.limitDown = down * 1000 / units;
    s.limitUp = up * 1000 / units;
    for (size_t k = 0; k < 5; ++k) {
        s.askPrices[k] = thousandths(q.sellP[k]);
        s.bidPrices[k] = thousandths(q.buyP[k]);
        // The market counts lots of 100 shares.
        s.askVolumes[k] = int64_t(q.sellV[k]) * 100;
        s.bidVolumes[k] = int64_t(q.buyV[k]) * 100;
    }
}

void TradeSimAccount::refreshPrices(const QDateTime& now)
{
    // Stored so that otherListed securities quoted later through security() use this same market
    // time.
    pricesAt_ = now;
    for (TradeSimSecurity& s : securities)
        refreshPrice(s);
}

void TradeSimAccount::refreshPrice(TradeSimSecurity& s)
{
    const Security* listed = market_->find(s.market, s.code.toLatin1());
    // A fixed price, or a code the market does not list, keeps its current values.
    if (listed && !fixedPrices_.contains(s.code))
        takeQuote(s, *listed, market_->quote(*listed, pricesAt_));
}

void TradeSimAccount::setPrice(const QString& code, double last, double previousClose)
{
    TradeSimSecurity* s = security(code);
    const Security* listed = s ? market_->find(s->market, code.toLatin1()) : nullptr;
    if (!listed)
        return;
    // Added before takeQuote, so later refreshes skip this code.
    fixedPrices_.insert(code);
    takeQuote(*s, *listed, market_->pinnedQuote(*listed, last, previousClose));
}

int64_t TradeSimAccount::marketBuyPrice(const TradeSimSecurity& s)
{
    if (s.askPrices[0] > 0)
        return s.askPrices[0];
    // A limitUp of 0 means no limit, so the last price is used instead.
    return s.limitUp > 0 ? s.limitUp : s.last;
}

// Buys freeze money at the limit price, or for market buys at marketBuyPrice. Sells freeze shares
// only when a holding exists. The returned reference points into orders and is valid only until
// orders grows.
TradeSimOrder& TradeSimAccount::place(TradeSimOrder o, bool autoFill)
{
    const TradeSimSecurity& s = *security(o.code);
    if (o.isBuy()) {
        o.frozenCents = amount(o.isMarket() ? marketBuyPrice(s) : o.price, o.quantity);
        funds[size_t(s.currency)].frozen += o.frozenCents;
    } else if (TradeSimPosition* p = position(o.code, o.shareholder)) {
        p->frozen += o.quantity;
    }
    o.status = TradeSimOrder::Open;
    orders.append(o);
    TradeSimOrder& placed = orders.last();
    // An order crosses the best price on the other side, when there is one.
    const int64_t best = o.isBuy() ? s.askPrices[0] : s.bidPrices[0];
    const bool crosses = best > 0 && (o.isMarket() || (o.isBuy() ? o.price >= best : o.price <= best));
    if (autoFill && crosses) {
        // Since fill uses price for limit orders, a buy at 10.050 against an ask of 10.000 fills
        // at 10.000.
        placed.price = best;
        fill(placed.contract);
    }
    return placed;
}

bool TradeSimAccount::fill(const QString& contract)
{
    TradeSimOrder* o = order(contract);
    // Returns false for an unknown contract or one that is no longer open.
    if (!o || o->status != TradeSimOrder::Open)
        return false;
    const TradeSimSecurity& s = *security(o->code);
    TradeSimFunds& money = funds[size_t(s.currency)];
    // A market order takes the best price on the other side, or the last
    // price when that side is empty.
    const int64_t best = o->isBuy() ? s.askPrices[0] : s.bidPrices[0];
    o->fillPrice = !o->isMarket() ? o->price : best > 0 ? best : s.last;
    const int64_t value = amount(o->fillPrice, o->quantity);
    TradeSimPosition* p = position(o->code, o->shareholder);
    if (o->isBuy()) {
        // Releases everything place froze, then debits the actual value, so any difference goes
        // back to available money.
        money.frozen -= o->frozenCents;
        money.balance -= value;
        if (!p) {
            positions.append({o->code, o->shareholder, 0, 0, 0, 0});
            p = &positions.last();
        }
        p->quantity += o->quantity;
        // Shares bought today are not sellable today.
        p->boughtToday += o->quantity;
        p->cost += value;
    } else {
        money.balance += value;
        if (p) {
            // Takes the cost off in proportion, before the quantity changes. With a cost of
            // 10,000.00 for 1000 shares, selling 100 removes 1,000.00.
            p->cost -= p->quantity > 0 ? p->cost * o->quantity / p->quantity : 0;
            p->quantity -= o->quantity;
            p->frozen -= o->quantity;
        }
    }
    o->frozenCents = 0;
    o->status = TradeSimOrder::Filled;
    o->fillTime = o->time;
    o->fillNumber = nextFillNumber();
    return true;
}

bool TradeSimAccount::cancel(const QString& contract)
{
    TradeSimOrder* o = order(contract);
    if (!o || o->status != TradeSimOrder::Open)
        return false;
    const TradeSimSecurity& s = *security(o->code);
    // Releases exactly what place froze for this order.
    if (o->isBuy())
        funds[size_t(s.currency)].frozen -= o->frozenCents;
    else if (TradeSimPosition* p = position(o->code, o->shareholder))
        p->frozen -= o->quantity;
    o->frozenCents = 0;
    o->status = TradeSimOrder::Cancelled;
    return true;
}

} // namespace sim
