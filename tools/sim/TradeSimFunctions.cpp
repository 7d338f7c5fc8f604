/*
 * Answers the simulated trading functions. handle looks the function number up in a static table
 * of member handlers, checks the session and credentials, and returns the handler's text together
 * with the session id for the head. Handlers read and change the TradeSimAccount (orders,
 * positions, funds, banks, fund orders and plans), keep money in cents and prices in thousandths,
 * and return table or refusal text. List handlers share paged for date filtering and row windows.
 * Session ids and tokens come from a generator seeded from the seed, and synthetic lists draw from
 * the seed mixed with the function number. Every function except login, the heartbeat included, is
 * refused until a login has made a session live.
 */
#include "tools/sim/TradeSimFunctions.h"

#include "tools/sim/SimNumbers.h"
#include "tools/sim/TradeSimRequest.h"

#include <QMap>
#include <QRegularExpression>
#include <algorithm>

namespace sim {

namespace {

// Business refusals use negative codes; SessionInvalid alone is positive, and refuse writes the
// number into "F|code|text|".
enum Refusal {
    WrongPassword = -1, UnknownCustomer = -2, BadToken = -3, BadAuth = -4, WrongFundsAccount = -5,
    Unsupported = -9, UnknownCode = -10, BadPrice = -11, BadQuantity = -12, BadShareholder = -13,
    NoFunds = -14, NoShares = -15, NotCancellable = -16, WrongFundsPassword = -17, WrongBank = -18,
    BadAmount = -19, BadNewPassword = -20, BadPriceType = -21, UnknownFund = -22, SessionInvalid = 423
};

QString refuse(Refusal refusal)
{
    // Every enumerator has an entry here, so no Refusal falls back to an empty message.
    static const QMap<int, QString> texts = {
        {WrongPassword, "交易密码错误"},       {UnknownCustomer, "客户号不存在"},
        {BadToken, "重新登录凭证无效"},        {BadAuth, "认证口令错误"},
        {WrongFundsAccount, "资金账号错误"},   {Unsupported, "不支持的功能号"},
        {UnknownCode, "证券代码不存在"},       {BadPrice, "委托价格错误"},
        {BadQuantity, "委托数量错误"},         {BadShareholder, "股东代码错误"},
        {NoFunds, "可用资金不足"},             {NoShares, "可卖数量不足"},
        {NotCancellable, "该委托不能撤单"},    {WrongFundsPassword, "资金密码错误"},
        {WrongBank, "银行密码错误"},           {BadAmount, "转账金额错误"},
        {BadNewPassword, "新密码格式错误"},    {BadPriceType, "报价方式错误"},
        {UnknownFund, "基金代码或账号错误"},   {SessionInvalid, "SESSION无效"}};
    return TradeSimAnswer::failure(refusal, texts.value(refusal));
}

// Empty for a code no product has.
QString productName(const TradeSimAccount& account, const QString& code)
{
    // The first product with the code wins.
    for (const TradeSimFundProduct& p : account.products)
        if (p.code == code)
            return p.name;
    return QString();
}

// Column titles and types by field id; a field missing here is a number.
TradeSimColumn column(int id)
{
    // Lookup order: this table, then the twenty order-book ids, then a generic title built from
    // the id, with the number flag set.
    static const QHash<int, QPair<const char*, bool>> known = {
        {100, {"市场", true}}, {110, {"委托方式", false}}, {113, {"操作标志", true}}, {116, {"特殊交易", true}},
        {120, {"客户号", false}}, {121, {"资金账号", false}}, {122, {"客户姓名", false}}, {123, {"股东代码", false}},
        {124, {"股东姓名", false}}, {125, {"账号类别", true}}, {126, {"开始日期", true}}, {127, {"结束日期", true}},
        {128, {"起始金额", true}}, {129, {"终止金额", true}}, {130, {"买卖标志", true}}, {131, {"买卖方向", false}},
        {132, {"币种", true}}, {140, {"证券代码", false}}, {141, {"证券名称", false}}, {142, {"委托日期", true}},
        {143, {"委托时间", false}}, {144, {"委托数量", true}}, {145, {"委托价格", true}}, {146, {"合同号", false}},
        {147, {"状态说明", false}}, {149, {"说明", false}}, {151, {"成交金额", true}}, {152, {"成交数量", true}},
        {153, {"成交价格", true}}, {155, {"成交编号", false}}, {161, {"冻结资金", true}}, {166, {"报价方式", true}},
        {169, {"流水号", false}}, {173, {"席位代码", false}}, {200, {"股份余额", true}}, {201, {"可用股份", true}},
        {202, {"成本价", true}}, {203, {"当前价", true}}, {204, {"浮动盈亏", true}}, {205, {"最新市值", true}},
        {213, {"证券类别", true}}, {214, {"最大可买", true}}, {220, {"客户权限", true}}, {221, {"权限名称", false}},
        {234, {"期满类型", true}}, {265, {"发生金额", true}}, {280, {"在途资金", true}}, {281, {"信用标志", true}},
        {300, {"资金余额", true}}, {301, {"可用资金", true}}, {302, {"可取资金", true}}, {303, {"发生金额", true}},
        {310, {"总资产", true}}, {390, {"理财账号", false}}, {391, {"产品代码", false}}, {392, {"产品名称", false}},
        {393, {"公司代码", false}}, {394, {"公司名称", false}}, {395, {"产品状态", true}}, {396, {"产品净值", true}},
        {397, {"产品标志", true}}, {400, {"委托标志", true}}, {401, {"公司名称", false}}, {402, {"基金代码", false}},
        {403, {"基金名称", false}}, {404, {"委托份额", true}}, {405, {"委托金额", true}}, {406, {"基金净值", true}},
        {408, {"分红方式", true}}, {411, {"基金标志", true}}, {417, {"基金账号", false}}, {419, {"个人最低", true}},
        {420, {"机构最低", true}}, {421, {"最低持有", true}}, {422, {"最高赎回", true}}, {425, {"交易状态", true}},
        {426, {"公司代码", false}}, {429, {"收费方式", true}}, {443, {"股票标志", true}}, {449, {"扣款日", true}},
        {450, {"风险等级", true}}, {452, {"投资期限", true}}, {454, {"证件号码", false}}, {500, {"期货标志", true}},
        {580, {"港股标志", true}}, {946, {"昨收价", true}}, {949, {"最新价", true}}, {950, {"投资方式", false}},
        {1101, {"银行代码", false}}, {1102, {"银行名称", false}}, {1103, {"银行账号", false}},
        {1106, {"流水号", false}}, {1107, {"转账金额", true}}, {1108, {"转账方向", true}}, {1109, {"银行余额", true}},
        {1120, {"转入密码", true}}, {1121, {"转出密码", true}}, {1123, {"余额密码", true}}, {1160, {"起始配号", false}},
        {1161, {"配号数量", true}}, {1165, {"资金余额", true}}, {1212, {"营业部", false}}, {1217, {"备注", false}},
        {1227, {"期满条件", false}}, {1228, {"扣款周期", true}}, {1231, {"摘要", false}}, {1248, {"会话凭证", false}},
        {1286, {"定位串", false}}, {1289, {"总行数", true}}, {1341, {"申购额度", true}}, {5528, {"盈亏金额", true}}};
    static const char* const kBook[] = {"卖一价", "卖二价", "卖三价", "卖四价", "卖五价", "卖一量", "卖二量", "卖三量",
                                        "卖四量", "卖五量", "买一价", "买二价", "买三价", "买四价", "买五价", "买一量",
                                        "买二量", "买三量", "买四量", "买五量"};
    if (known.contains(id))
        return {id, QString::fromUtf8(known[id].first), known[id].second};
    // The book ids run in blocks of five: i 0–4 maps to 930–934, 5–9 to 920–924, 10–14 to 910–914
    // and 15–19 to 900–904, each paired with kBook[i]. For example, id 921 is i = 6.
    for (int i = 0; i < 20; ++i)
        if (id == (i < 5 ? 930 + i : i < 10 ? 920 + i - 5 : i < 15 ? 910 + i - 10 : 900 + i - 15))
            return {id, QString::fromUtf8(kBook[i]), true};
    return {id, QStringLiteral("字段%1").arg(id), true};
}

// Keeps the order of ids, which must match the cell order of the rows the caller builds.
QList<TradeSimColumn> columns(std::initializer_list<int> ids)
{
    QList<TradeSimColumn> list;
    for (int id : ids)
        list.append(column(id));
    return list;
}

// A money text with at most two decimals, in cents.
std::optional<int64_t> parseCents(const QString& text)
{
    // One to twelve integer digits and optionally a point with one or two decimals, with no sign
    // or spaces. So "12.5" gives 1250 and "12" gives 1200, while "12.", "-1" and " 12" give
    // nullopt.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,12})(?:\\.(\\d{1,2}))?$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The fraction is padded on the right, so ".5" means 50 cents, not 5.
    const QString fraction = (m.captured(2) + QStringLiteral("00")).left(2);
    return m.captured(1).toLongLong() * 100 + fraction.toLongLong();
}

// A price text in thousandths; nullopt when it is no number or has more than three decimals.
std::optional<int64_t> parsePrice(const QString& text)
{
    // Unlike parseCents, the text is trimmed and a point without decimals is accepted: "3.14"
    // gives 3140 and "10." gives 10000.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,9})(?:\\.(\\d{0,3}))?$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QString fraction = (m.captured(2) + QStringLiteral("000")).left(3);
    return m.captured(1).toLongLong() * 1000 + fraction.toLongLong();
}

// Non-integer text, including the empty text of a missing field, yields the fallback, which is -1
// unless one is given.
int toInt(const QString& text, int fallback = -1)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : fallback;
}

// Only sides 0 and 67 read as buying; every other value reads as selling.
QString sideText(int side)
{
    return side == 0 || side == 67 ? QStringLiteral("买入") : QStringLiteral("卖出");
}

QString statusText(const TradeSimOrder& o)
{
    switch (o.status) {
    case TradeSimOrder::Open: return QStringLiteral("已报");
    case TradeSimOrder::Filled: return QStringLiteral("已成");
    case TradeSimOrder::Cancelled: return QStringLiteral("已撤");
    }
    return QString();
}

} // namespace

// The session generator is seeded from the seed mixed with a fixed constant, so for a given seed
// the sequence of session ids and tokens repeats.
TradeSimFunctions::TradeSimFunctions(uint64_t seed, const TradeSimAccountOptions& account,
                                     const TradeSimFunctionOptions& options, const QDateTime& start)
    : clock_(nullptr, start),
      account_(seed, account, clock_.now()),
      options_(options),
      sessionRng_(seed ^ 0x5E5510A7ULL),
      seed_(seed)
{
}

const QHash<int, TradeSimFunctions::Handler>& TradeSimFunctions::table()
{
    // Built once on first use by an immediately invoked lambda. Several function numbers share a
    // handler, and the handler tells them apart by r.function where the answers differ, as 506 and
    // 508 do in orderList.
    static const QHash<int, Handler> handlers = [] {
        QHash<int, Handler> h;
        h[0] = [](TradeSimFunctions&, const TradeSimRequest&) { return TradeSimAnswer::heartbeat(); };
        h[100] = &TradeSimFunctions::login;
        h[106] = &TradeSimFunctions::password;
        h[1122] = &TradeSimFunctions::shareholders;
        h[908] = &TradeSimFunctions::banks;
        h[1114] = h[502] = &TradeSimFunctions::positions;
        h[504] = &TradeSimFunctions::funds;
        h[506] = h[508] = &TradeSimFunctions::orderList;
        h[510] = &TradeSimFunctions::fills;
        h[522] = &TradeSimFunctions::historyOrders;
        h[524] = &TradeSimFunctions::historyFills;
        h[1138] = &TradeSimFunctions::fillSummary;
        h[514] = &TradeSimFunctions::fundFlow;
        h[526] = h[1340] = &TradeSimFunctions::allotments;
        h[512] = &TradeSimFunctions::transferList;
        h[542] = &TradeSimFunctions::companies;
        h[540] = h[2210] = &TradeSimFunctions::fundAccounts;
        h[544] = h[2208] = &TradeSimFunctions::products;
        h[532] = h[2206] = &TradeSimFunctions::fundOrders;
        h[2160] = h[2212] = &TradeSimFunctions::plans;
        // All these numbers get synthetic rows from seededList, each from its own seeded stream.
        for (int f : {546, 534, 536, 1104, 1110, 1132, 1118, 1156, 1116, 2202, 2204, 2144, 538, 2164, 2162, 2106, 2200})
            h[f] = &TradeSimFunctions::seededList;
        h[102] = &TradeSimFunctions::orderData;
        h[1124] = &TradeSimFunctions::orderFunds;
        h[110] = &TradeSimFunctions::maximum;
        h[202] = &TradeSimFunctions::order;
        h[200] = &TradeSimFunctions::cancel;
        for (int f : {2100, 2114, 2130, 2104, 2118})
            h[f] = &TradeSimFunctions::fundRequest;
        h[2102] = h[2132] = &TradeSimFunctions::fundCancel;
        h[900] = &TradeSimFunctions::transfer;
        h[904] = &TradeSimFunctions::balance;
        return h;
    }();
    return handlers;
}

// The order of checks decides the refusal. An unknown function or a session-path request is
// refused before prices refresh, and login skips the session check. Any other function then needs
// a valid session, a matching customer, a known funds account and the right trade password,
// checked in that order.
TradeSimFunctions::Answer TradeSimFunctions::handle(const TradeSimRequest& r)
{
    // The lambda reads session_ only after the handler has run, so a successful login answer
    // already carries the new session id.
    const auto answer = [&](const QString& text) { return Answer{text, session_.live ? session_.current : 0}; };
    const auto it = table().constFind(r.function);
    if (r.sessionPath || it == table().constEnd())
        return answer(refuse(Unsupported));

    account_.refreshPrices(clock_.now());
    const TradeSimAccountOptions& o = account_.options();
    if (r.function == 100)
        return answer(login(r));

    // The id from before the last rotation stays valid alongside the current one; id 0 is never
    // accepted.
    const bool sessionOk = session_.live && r.sessionId != 0
                           && (r.sessionId == session_.current || r.sessionId == session_.previous);
    // A customer number that differs from the account is answered as an invalid session, not as an
    // unknown customer.
    if (!sessionOk || (r.has("F120") && r.value("F120") != o.account))
        return answer(refuse(SessionInvalid));
    if (r.has("F121") && !account_.isFundsAccount(r.value("F121")))
        return answer(refuse(WrongFundsAccount));
    // The trade password is checked only when the request carries F134.
    if (r.has("F134") && r.value("F134") != account_.tradePassword())
        return answer(refuse(WrongPassword));
    return answer((*it)(*this, r));
}

uint64_t TradeSimFunctions::nextSessionId()
{
    // Bit 63 always set: a signed or 32-bit slip in a client shows at once.
    return sessionRng_() | (uint64_t(1) << 63);
}

void TradeSimFunctions::startSession()
{
    session_.live = true;
    session_.current = nextSessionId();
    // Clearing previous makes the ids of an earlier session stop working after a new login.
    session_.previous = 0;
    // The token is 32 hex digits taken from two further draws after the id.
    session_.token = QString::asprintf("%016llX%016llX", static_cast<unsigned long long>(sessionRng_()),
                                       static_cast<unsigned long long>(sessionRng_()));
}

// Does nothing before the first login. Only one old id is kept, so after two rotations the id from
// before the first rotation is refused.
void TradeSimFunctions::rotateSession()
{
    if (!session_.live)
        return;
    session_.previous = session_.current;
    session_.current = nextSessionId();
}

bool TradeSimFunctions::fillOrder(const QString& contract)
{
    account_.refreshPrices(clock_.now());
    // Prices are refreshed first, as in handle. The order pointer is fetched before fill, and the
    // fill time is stamped only when fill reports success.
    TradeSimOrder* o = account_.order(contract);
    if (!account_.fill(contract))
        return false;
    o->fillTime = time();
    return true;
}

QString TradeSimFunctions::time() const { return clock_.now().toString(QStringLiteral("HHmmss")); }

int TradeSimFunctions::today() const { return yyyymmdd(clock_.now().date()); }

// Thousandths become text with three decimals when decimals() is 3 and with two otherwise, so 3140
// gives "3.140" or "3.14".
QString TradeSimFunctions::price(const TradeSimSecurity& s, int64_t thousandths) const
{
    return s.decimals() == 3 ? QString::asprintf("%.3f", double(thousandths) / 1000.0)
                             : QString::asprintf("%.2f", double(thousandths) / 1000.0);
}

QString TradeSimFunctions::paged(const TradeSimRequest& r, QList<TradeSimColumn> cols, QList<QStringList> rows,
                                 int dateColumn)
{
    // Dates are filtered only when dateColumn is set and both F126 and F127 are present. Both
    // bounds are inclusive, and a cell that is not a number counts as 0.
    if (dateColumn >= 0 && r.has("F126") && r.has("F127")) {
        const int from = toInt(r.value("F126"), 0);
        const int to = toInt(r.value("F127"), 0);
        rows.removeIf([&](const QStringList& row) {
            const int date = row[dateColumn].toInt();
            return date < from || date > to;
        });
    }
    const qsizetype total = rows.size();
    qsizetype start = 0;
    qsizetype end = total;
    if (r.has("F1287") && r.has("F1288")) {
        // F1287 is a start row in the client's numbering, counted from options_.firstRow, and
        // F1288 is a row count; both are clamped into the list, and a negative count gives an
        // empty page. Example: with firstRow 1 and 25 rows, F1287 = 11 and F1288 = 10 give rows 11
        // to 20 and next "21".
        start = std::clamp<qsizetype>(toInt(r.value("F1287"), 0) - options_.firstRow, 0, total);
        end = std::clamp<qsizetype>(start + std::max(0, toInt(r.value("F1288"), 0)), start, total);
    }
    // next stays empty on the last page. Every returned row also gets the total after date
    // filtering, under columns 1289 and 1286.
    const QString next = end < total ? QString::number(end + options_.firstRow) : QString();
    cols << column(1289) << column(1286);
    QList<QStringList> page = rows.mid(start, end - start);
    for (QStringList& row : page)
        row << QString::number(total) << next;
    return TradeSimAnswer::table(cols, page);
}

QString TradeSimFunctions::login(const TradeSimRequest& r)
{
    const TradeSimAccountOptions& o = account_.options();
    const QString who = r.value("F120");
    // F120 may be the account number or any shareholder code.
    if (who != o.account && !account_.shareholder(who))
        return refuse(UnknownCustomer);
    // A first login knows no funds account yet and sends F121 empty.
    if (r.has("F121") && !r.value("F121").isEmpty() && !account_.isFundsAccount(r.value("F121")))
        return refuse(WrongFundsAccount);
    const bool relogin = r.has("F1248");
    // A relogin token must equal the one issued by the last successful login; before any login the
    // token is empty, so every F1248 is refused.
    if (relogin && (session_.token.isEmpty() || r.value("F1248") != session_.token))
        return refuse(BadToken);
    if (r.value("F134") != account_.tradePassword())
        return refuse(WrongPassword);
    // Auth type and secret are checked only when authType is positive; a missing or non-numeric
    // F1210 counts as 0.
    if (o.authType > 0 && (toInt(r.value("F1210"), 0) != o.authType || r.value("F1211") != o.authSecret))
        return refuse(BadAuth);

    // The session starts before the rows are built, so the answer carries the fresh token.
    startSession();
    const bool credit = o.creditAccount;
    QList<QStringList> rows = {{o.name, o.account, o.branch, o.orderMethod, "0", QStringLiteral("普通客户"), "1", "1",
                                "0", credit ? "1" : "0", "0", session_.token, o.account, "1",
                                r.has("F125") ? r.value("F125") : QStringLiteral("0")}};
    // Each extra funds account adds a fifteen-cell row in which only the second cell is filled.
    for (const QString& extra : o.extraFundsAccounts) {
        QStringList row(15);
        row[1] = extra;
        rows.append(row);
    }
    return TradeSimAnswer::table(
        columns({122, 120, 1212, 110, 220, 221, 443, 411, 500, 281, 580, 1248, 121, 214, 125}), rows);
}

QString TradeSimFunctions::shareholders(const TradeSimRequest& r)
{
    QList<QStringList> rows;
    // The last cell flags whether the shareholder has a memo.
    for (const TradeSimShareholder& s : account_.shareholders)
        rows.append({s.code, s.name, QString::number(s.category), s.fundsAccount, s.seat, "0", s.memo,
                     s.memo.isEmpty() ? "0" : "1"});
    return paged(r, columns({123, 124, 125, 121, 173, 116, 1217, 281}), rows, -1);
}

QString TradeSimFunctions::banks(const TradeSimRequest& r)
{
    QList<QStringList> rows;
    for (const TradeSimBank& b : account_.banks)
        rows.append({b.code, b.name, b.account, QString::number(b.currency), QString::number(b.inFlag),
                     QString::number(b.outFlag), QString::number(b.balanceFlag)});
    return paged(r, columns({1101, 1102, 1103, 132, 1120, 1121, 1123}), rows, -1);
}

QString TradeSimFunctions::positions(const TradeSimRequest& r)
{
    QList<QStringList> rows;
    for (const TradeSimPosition& p : account_.positions) {
        const TradeSimSecurity& s = *account_.security(p.code);
        const TradeSimShareholder* holder = account_.shareholder(p.shareholder);
        // Market value comes from the last price, and the floating result is value minus cost in
        // cents. The cost price is cost * 10 / quantity in thousandths: 123400 cents over 1000
        // shares gives 1234, shown as "1.23" or "1.234". A zero quantity shows price 0 instead of
        // dividing.
        const int64_t value = TradeSimAccount::amount(s.last, p.quantity);
        rows.append({p.code, s.name, p.shareholder, account_.options().account, holder ? holder->seat : QString(),
                     QString::number(s.market), QString::number(p.sellable()), cents(value - p.cost), cents(value), "0",
                     QString::number(p.quantity),
                     p.quantity > 0 ? price(s, p.cost * 10 / p.quantity) : price(s, 0), price(s, s.last)});
    }
    return paged(r, columns({140, 141, 123, 121, 173, 100, 201, 204, 205, 213, 200, 202, 203}), rows, -1);
}

QString TradeSimFunctions::funds(const TradeSimRequest& r)
{
    QList<QStringList> rows;
    // One row per currency 0 to 2, each summing only positions whose security has that currency.
    // Available funds fill both the available and withdrawable cells, and total assets are balance
    // plus market value.
    for (int c = 0; c < 3; ++c) {
        int64_t value = 0;
        int64_t cost = 0;
        for (const TradeSimPosition& p : account_.positions) {
            const TradeSimSecurity& s = *account_.security(p.code);
            if (s.currency == c) {
                value += TradeSimAccount::amount(s.last, p.quantity);
                cost += p.cost;
            }
        }
        const TradeSimFunds& f = account_.funds[size_t(c)];
        rows.append({QString::number(c), cents(f.balance), cents(f.available()), cents(f.available()), cents(f.frozen),
                     cents(0), cents(f.balance + value), cents(value - cost), cents(value)});
    }
    return paged(r, columns({132, 300, 301, 302, 161, 280, 310, 204, 205}), rows, -1);
}

namespace {

QStringList orderRow(TradeSimAccount& account, const TradeSimOrder& o, const QString& priceText,
                     const QString& fillPriceText)
{
    const TradeSimSecurity& s = *account.security(o.code);
    const TradeSimShareholder* holder = account.shareholder(o.shareholder);
    // The cell order matches kOrderFields; the filled quantity is the full quantity for a Filled
    // order and 0 otherwise.
    return {QString::number(o.date), o.time, o.contract, o.code, s.name, sideText(o.side), QString::number(o.side),
            priceText, QString::number(o.quantity), o.shareholder,
            QString::number(holder ? holder->category : 0), QString::number(s.market), QString::number(o.priceType),
            statusText(o), QString::number(o.status == TradeSimOrder::Filled ? o.quantity : 0), fillPriceText};
}

QStringList fillRow(TradeSimAccount& account, const TradeSimOrder& o, const QString& priceText)
{
    const TradeSimSecurity& s = *account.security(o.code);
    return {QString::number(o.date), o.fillTime, o.fillNumber, o.contract, o.code, s.name, sideText(o.side),
            QString::number(o.side), priceText, QString::number(o.quantity),
            cents(TradeSimAccount::amount(o.fillPrice, o.quantity)), o.shareholder, QString::number(s.market)};
}

// These lists give the column order for orderRow and fillRow, so a field added to one must be
// added to its row builder at the same position.
const std::initializer_list<int> kOrderFields = {142, 143, 146, 140, 141, 131, 130, 145, 144, 123, 125, 100, 166, 147, 152, 153};
const std::initializer_list<int> kFillFields = {142, 143, 155, 146, 140, 141, 131, 130, 153, 152, 151, 123, 100};

} // namespace

QString TradeSimFunctions::orderList(const TradeSimRequest& r)
{
    // 506 lists open orders only; 508 lists every entry of account_.orders.
    const bool openOnly = r.function == 506;
    QList<QStringList> rows;
    for (const TradeSimOrder& o : account_.orders) {
        if (openOnly && o.status != TradeSimOrder::Open)
            continue;
        const TradeSimSecurity& s = *account_.security(o.code);
        rows.append(orderRow(account_, o, price(s, o.price), price(s, o.fillPrice)));
    }
    return paged(r, columns(kOrderFields), rows, -1);
}

QString TradeSimFunctions::fills(const TradeSimRequest& r)
{
    QList<QStringList> rows;
    for (const TradeSimOrder& o : account_.orders)
        if (o.status == TradeSimOrder::Filled)
            rows.append(fillRow(account_, o, price(*account_.security(o.code), o.fillPrice)));
    return paged(r, columns(kFillFields), rows, -1);
}

QString TradeSimFunctions::historyOrders(const TradeSimRequest& r)
{
    QList<QStringList> rows;
    for (const TradeSimOrder& o : account_.history) {
        const TradeSimSecurity& s = *account_.security(o.code);
        rows.append(orderRow(account_, o, price(s, o.price), price(s, o.fillPrice)));
    }
    // Passing 0 makes the first cell, the order date, the one that F126 and F127 filter on.
    return paged(r, columns(kOrderFields), rows, 0);
}

QString TradeSimFunctions::historyFills(const TradeSimRequest& r)
{
    QList<QStringList> rows;
    for (const TradeSimOrder& o : account_.history)
        if (o.status == TradeSimOrder::Filled)
            rows.append(fillRow(account_, o, price(*account_.security(o.code), o.fillPrice)));
    return paged(r, columns(kFillFields), rows, 0);
}

QString TradeSimFunctions::fillSummary(const TradeSimRequest& r)
{
    // Uses its own date range, with open defaults when a bound is missing, and passes -1 to paged,
    // so no second filter applies; QMap orders the rows by code, then side.
    const int from = r.has("F126") ? toInt(r.value("F126"), 0) : 0;
    const int to = r.has("F127") ? toInt(r.value("F127"), 0) : 99999999;
    QMap<QPair<QString, int>, QPair<int64_t, int64_t>> sums;  // (code, side) -> (quantity, cents)
    for (const TradeSimOrder& o : account_.history) {
        if (o.status != TradeSimOrder::Filled || o.date < from || o.date > to)
            continue;
        auto& sum = sums[{o.code, o.side}];
        sum.first += o.quantity;
        sum.second += TradeSimAccount::amount(o.fillPrice, o.quantity);
    }
    QList<QStringList> rows;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        const TradeSimSecurity& s = *account_.security(it.key().first);
        // The average price is cents * 10 / quantity in thousandths, with the divisor held at
        // least 1: 200 shares and 220000 cents give 11000, shown as "11.00".
        rows.append({it.key().first, s.name, QString::number(it.key().second), sideText(it.key().second),
                     QString::number(it.value().first), cents(it.value().second),
                     price(s, it.value().second * 10 / std::max<int64_t>(1, it.value().first))});
    }
    return paged(r, columns({140, 141, 130, 131, 152, 151, 153}), rows, -1);
}

// The flow rows are stored as text already, with the date in the first cell for filtering.
QString TradeSimFunctions::fundFlow(const TradeSimRequest& r)
{
    return paged(r, columns({142, 132, 1231, 265, 1165, 131}), account_.fundFlow, 0);
}

QString TradeSimFunctions::allotments(const TradeSimRequest& r)
{
    // Allotments and IPO quota: one row per history week, from the seed.
    std::mt19937_64 rng(seed_ ^ uint64_t(r.function));
    // Seeding with the function number gives 526 and 1340 different but repeatable rows. Each row
    // depends on all earlier draws, so adding a draw changes every later row.
    QList<QStringList> rows;
    for (int n = 0; n < 8; ++n) {
        // Eight rows, dated 7, 14, up to 56 days before the account's today.
        const QDate day = account_.today().addDays(-7 * (n + 1));
        // Only the first sixteen securities can appear, and for 526 the shareholder is chosen by
        // the security's category.
        const TradeSimSecurity& s = account_.securities[qsizetype(rng() % 16)];
        const QString date = day.toString(QStringLiteral("yyyyMMdd"));
        if (r.function == 526)
            rows.append({date, s.code, s.name, account_.shareholders[s.category].code,
                         QString::number(10000000 + rng() % 89999999), QString::number(1 + rng() % 10)});
        else
            rows.append({date, QString::number(n % 2), account_.shareholders[n % 2 == 0 ? 1 : 0].code,
                         QString::number((1 + rng() % 20) * 500)});
    }
    return r.function == 526 ? paged(r, columns({142, 140, 141, 123, 1160, 1161}), rows, 0)
                             : paged(r, columns({142, 100, 123, 1341}), rows, 0);
}

QString TradeSimFunctions::seededList(const TradeSimRequest& r)
{
    // Fields the client reads per function; a date, code and name lead every row.
    static const QHash<int, QList<int>> extra = {
        {546, {204}}, {534, {400}}, {536, {400}}, {1104, {130}}, {1110, {400}}, {1132, {}}, {1118, {5528}},
        {1156, {}},   {1116, {}},   {2202, {400}}, {2204, {400}}, {2144, {}}, {538, {400}}, {2164, {400}},
        {2162, {400}}, {2106, {204}}, {2200, {204}},
        {2118, {122, 950, 128, 129, 450, 454, 455, 456, 463, 457, 458, 459, 465, 467, 952, 953, 417, 146, 452, 429, 408}}};
    // Each function gets its own repeatable stream: 0 to 20 rows, each holding a date within the
    // last 60 days, a security, then one cell per extra field in list order.
    std::mt19937_64 rng(seed_ ^ (uint64_t(r.function) << 8));
    QList<TradeSimColumn> cols = columns({142, 140, 141});
    for (int id : extra.value(r.function))
        cols.append(column(id));
    const int count = int(rng() % 21);
    QList<QStringList> rows;
    for (int n = 0; n < count; ++n) {
        const TradeSimSecurity& s = account_.securities[qsizetype(rng() % uint64_t(account_.securities.size()))];
        QStringList row = {account_.today().addDays(-int(rng() % 60)).toString(QStringLiteral("yyyyMMdd")), s.code, s.name};
        // Each extra id gets its cell from this switch. It is fixed text for a few ids, a 0 or 1
        // flag, a money amount from -10000.00 to 9999.99, or a number from 0 to 999 for any id not
        // listed.
        for (int id : extra.value(r.function)) {
            switch (id) {
            case 122: row << account_.options().name; break;
            case 417: row << account_.fundAccounts.first().account; break;
            case 146: row << QString::number(400000 + rng() % 100000); break;
            case 950: row << QStringLiteral("定投"); break;
            case 130: case 400: case 408: case 429: row << QString::number(rng() % 2); break;
            case 204: case 5528: row << cents(int64_t(rng() % 2000000) - 1000000); break;
            default: row << QString::number(rng() % 1000); break;
            }
        }
        rows.append(row);
    }
    return paged(r, cols, rows, 0);
}

QString TradeSimFunctions::transferList(const TradeSimRequest& r)
{
    // An empty F1101 lists the transfers of every bank.
    const QString bank = r.value("F1101");
    QList<QStringList> rows;
    for (const TradeSimTransfer& t : account_.transfers) {
        if (!bank.isEmpty() && t.bank != bank)
            continue;
        // The name comes from the last bank with the code and stays empty when no bank has it.
        QString bankName;
        for (const TradeSimBank& b : account_.banks)
            if (b.code == t.bank)
                bankName = b.name;
        rows.append({QString::number(t.date), t.time, t.bank, bankName, QString::number(t.currency), cents(t.amount),
                     QString::number(t.direction), t.serial, QStringLiteral("成功")});
    }
    return paged(r, columns({142, 143, 1101, 1102, 132, 1107, 1108, 1106, 149}), rows, 0);
}

QString TradeSimFunctions::companies(const TradeSimRequest& r)
{
    QList<QStringList> rows;
    for (const TradeSimFundCompany& c : account_.companies)
        rows.append({c.code, c.name, c.wealth ? "1" : "0"});
    return paged(r, columns({426, 401, 411}), rows, -1);
}

QString TradeSimFunctions::fundAccounts(const TradeSimRequest& r)
{
    // 2210 reads the wealth accounts and 540 the fund accounts, each with its own column ids.
    const bool wealth = r.function == 2210;
    QList<QStringList> rows;
    for (const TradeSimFundAccount& a : wealth ? account_.wealthAccounts : account_.fundAccounts) {
        // The company name comes from the last match and stays empty for an unknown company.
        QString name;
        for (const TradeSimFundCompany& c : account_.companies)
            if (c.code == a.company)
                name = c.name;
        rows.append({a.company, name, a.account, account_.options().name, QStringLiteral("110101199001011234")});
    }
    return paged(r, wealth ? columns({393, 394, 390, 122, 454}) : columns({426, 401, 417, 122, 454}), rows, -1);
}

QString TradeSimFunctions::products(const TradeSimRequest& r)
{
    // 2208 lists wealth products and 544 the others.
    const bool wealth = r.function == 2208;
    QList<QStringList> rows;
    for (const TradeSimFundProduct& p : account_.products) {
        if (p.wealth != wealth)
            continue;
        static const char* const kStatus[] = {"正常申购", "认购期", "暂停交易"};
        // p.status indexes kStatus, so it must be 0, 1 or 2. The net value is in ten-thousandths,
        // so 12345 shows "1.2345".
        rows.append({p.company, p.code, p.name, QString::fromUtf8(kStatus[p.status]),
                     QString::asprintf("%.4f", double(p.netValue) / 10000.0), "1000.00", "10000.00",
                     QString::number(p.status), "100.00", "1000000.00", p.status == 0 ? "1" : "0"});
    }
    return paged(r, wealth ? columns({393, 391, 392, 147, 396, 419, 420, 395, 421, 422, 397})
                           : columns({426, 402, 403, 147, 406, 419, 420, 425, 421, 422, 411}),
                 rows, -1);
}

QString TradeSimFunctions::fundOrders(const TradeSimRequest& r)
{
    const bool wealth = r.function == 2206;
    QList<QStringList> rows;
    for (const TradeSimFundOrder& o : account_.fundOrders) {
        // An order counts as wealth when its company code is one of the three listed. Shares and
        // amount print through cents, and the flag fills both the 400 and 130 cells.
        const bool isWealth = o.company == "88" || o.company == "98" || o.company == "99";
        if (isWealth != wealth)
            continue;
        rows.append({QString::number(o.date), o.number, o.company, o.account, o.code, productName(account_, o.code),
                     cents(o.shares), cents(o.amount), QString::number(o.flag), QString::number(o.flag),
                     o.open ? QStringLiteral("已报") : QStringLiteral("已撤")});
    }
    return paged(r, columns({142, 146, 426, 417, 402, 403, 404, 405, 400, 130, 147}), rows, -1);
}

QString TradeSimFunctions::plans(const TradeSimRequest& r)
{
    const bool wealth = r.function == 2212;
    QList<QStringList> rows;
    for (const TradeSimFundOrder& p : account_.plans) {
        const bool isWealth = p.company == "88" || p.company == "98" || p.company == "99";
        // Closed plans are left out; the expiry condition cell is filled only for expiryKind 1.
        if (isWealth != wealth || !p.open)
            continue;
        rows.append({p.number, p.code, productName(account_, p.code), p.company, p.account, QString::number(p.cycle),
                     cents(p.amount), cents(0), QString::number(p.debitDay), QString::number(p.expiryKind), p.serial, QString::number(p.date),
                     p.expiryKind == 1 ? QStringLiteral("12") : QString(), QString::number(p.startDate),
                     QString::number(p.endDate)});
    }
    return paged(r, columns({146, 402, 403, 426, 417, 1228, 405, 303, 449, 234, 169, 142, 1227, 126, 127}), rows, -1);
}

QString TradeSimFunctions::orderData(const TradeSimRequest& r)
{
    const TradeSimSecurity* s = account_.security(r.value("F140"));
    if (!s)
        return refuse(UnknownCode);
    QStringList row = {s->code, QString::number(s->market), s->name};
    QList<TradeSimColumn> cols = columns({140, 100, 141});
    // Five book levels: for level k the columns 930+k, 920+k, 910+k and 900+k line up with ask
    // price, ask volume, bid price and bid volume in the row.
    for (size_t k = 0; k < 5; ++k) {
        const int id = int(k);
        cols << column(930 + id) << column(920 + id) << column(910 + id) << column(900 + id);
        row << price(*s, s->askPrices[k]) << QString::number(s->askVolumes[k]) << price(*s, s->bidPrices[k])
            << QString::number(s->bidVolumes[k]);
    }
    cols << column(949) << column(946);
    row << price(*s, s->last) << price(*s, s->previousClose);
    return TradeSimAnswer::table(cols, {row});
}

QString TradeSimFunctions::orderFunds(const TradeSimRequest& r)
{
    const TradeSimSecurity* s = account_.security(r.value("F140"));
    if (!s)
        return refuse(UnknownCode);
    return TradeSimAnswer::table(columns({140, 141, 301}),
                                 {{s->code, s->name, cents(account_.funds[size_t(s->currency)].available())}});
}

QString TradeSimFunctions::maximum(const TradeSimRequest& r)
{
    const TradeSimSecurity* s = account_.security(r.value("F140"));
    if (!s)
        return refuse(UnknownCode);
    // The price comes from F949 and must be positive.
    const std::optional<int64_t> p = parsePrice(r.value("F949"));
    if (!p || *p <= 0)
        return refuse(BadPrice);
    const int side = toInt(r.value("F130"));
    int64_t quantity = 0;
    // Sides 0 and 67 buy; any other value, including a missing F130 read as -1, takes the sell
    // branch. Buy example: 1000000 cents available at price 3140 gives 10000000 / 3140 = 3184, cut
    // to 3100.
    if (side == 0 || side == 67) {
        // Available cents over the price in thousandths, in whole lots.
        quantity = account_.funds[size_t(s->currency)].available() * 10 / *p / 100 * 100;
    } else {
        // Sells sum the sellable shares over all shareholders unless a non-empty F123 names one.
        for (const TradeSimPosition& pos : account_.positions)
            if (pos.code == s->code && (!r.has("F123") || r.value("F123").isEmpty() || pos.shareholder == r.value("F123")))
                quantity += pos.sellable();
    }
    return TradeSimAnswer::table(columns({140, 201}), {{s->code, QString::number(quantity)}});
}

// Checks run in this order and the first failure is the answer: code, side, shareholder, quantity,
// price, price limits, price type, then funds or shares.
QString TradeSimFunctions::order(const TradeSimRequest& r)
{
    TradeSimSecurity* s = account_.security(r.value("F140"));
    if (!s)
        return refuse(UnknownCode);
    TradeSimOrder o;
    o.side = toInt(r.value("F130"));
    // An unknown side is refused as a bad price type.
    if (o.side != 0 && o.side != 1 && o.side != 67 && o.side != 68)
        return refuse(BadPriceType);
    const TradeSimShareholder* holder = account_.shareholder(r.value("F123"));
    // The shareholder's category must equal the security's category.
    if (!holder || holder->category != s->category)
        return refuse(BadShareholder);
    bool numberOk = false;
    o.quantity = r.value("F144").toLongLong(&numberOk);
    // The quantity must parse and be positive; buys must be whole multiples of 100, while sells
    // need not be.
    if (!numberOk || o.quantity <= 0 || (o.isBuy() && o.quantity % 100 != 0))
        return refuse(BadQuantity);
    o.priceType = toInt(r.value("F166"), 0);
    const std::optional<int64_t> p = parsePrice(r.value("F145"));
    if (!p || *p <= 0)
        return refuse(BadPrice);
    o.price = *p;
    // Limits apply only to non-market orders and only when limitUp is positive; both bounds are
    // inclusive.
    if (!o.isMarket() && s->limitUp > 0 && (o.price < s->limitDown || o.price > s->limitUp))
        return refuse(BadPrice);
    static const QList<int> kShenzhen = {0, 1, 2, 3, 4, 5};
    static const QList<int> kShanghai = {0, 4, 6};
    // Market 0 allows price types 0 to 5, and every other market allows 0, 4 and 6; a missing F166
    // reads as 0.
    if (!(s->market == 0 ? kShenzhen : kShanghai).contains(o.priceType))
        return refuse(BadPriceType);
    o.code = s->code;
    o.shareholder = holder->code;
    if (o.isBuy()) {
        // A market buy is costed at marketBuyPrice instead of the entered price.
        const int64_t need =
            TradeSimAccount::amount(o.isMarket() ? TradeSimAccount::marketBuyPrice(*s) : o.price, o.quantity);
        if (need > account_.funds[size_t(s->currency)].available())
            return refuse(NoFunds);
    } else {
        const TradeSimPosition* pos = account_.position(o.code, o.shareholder);
        if (!pos || pos->sellable() < o.quantity)
            return refuse(NoShares);
    }
    // Contract, date and time are assigned only after every check has passed, so refused orders
    // call nextContract not at all.
    o.contract = account_.nextContract();
    o.date = today();
    o.time = time();
    // options_.autoFill is handed to place, and the answer quotes the placed order's contract.
    const TradeSimOrder& placed = account_.place(o, options_.autoFill);
    return TradeSimAnswer::table(columns({146, 149}), {{placed.contract, QString()}});
}

QString TradeSimFunctions::cancel(const TradeSimRequest& r)
{
    const TradeSimOrder* o = account_.order(r.value("F146"));
    // Besides being open, the order must match the request's shareholder and code.
    if (!o || o->status != TradeSimOrder::Open || o->shareholder != r.value("F123") || o->code != r.value("F140"))
        return refuse(NotCancellable);
    // The contract is copied before cancel runs, and the answer is built from the copy.
    const QString contract = o->contract;
    account_.cancel(contract);
    return TradeSimAnswer::table(columns({146}), {{contract}});
}

QString TradeSimFunctions::fundRequest(const TradeSimRequest& r)
{
    const QString company = r.value("F426");
    const QString fundAccount = r.value("F417");
    const auto companyKnown = [&] {
        return std::any_of(account_.companies.cbegin(), account_.companies.cend(),
                           [&](const TradeSimFundCompany& c) { return c.code == company; });
    };
    const auto accountAt = [&] {
        for (const auto* list : {&account_.fundAccounts, &account_.wealthAccounts})
            for (const TradeSimFundAccount& a : *list)
                if (a.account == fundAccount && (company.isEmpty() || a.company == company))
                    return true;
        return false;
    };
    const auto productAt = [&](const QString& code) {
        return std::any_of(account_.products.cbegin(), account_.products.cend(), [&](const TradeSimFundProduct& p) {
            return p.code == code && (company.isEmpty() || p.company == company);
        });
    };
    // Each field is checked only when present. An empty F426 lets the account and product checks
    // accept any company, and F407 is checked as a product although it is not stored.
    if ((r.has("F426") && !companyKnown()) || (r.has("F417") && !accountAt())
        || (r.has("F402") && !productAt(r.value("F402"))) || (r.has("F407") && !productAt(r.value("F407"))))
        return refuse(UnknownFund);

    TradeSimFundOrder o;
    o.number = account_.nextFundOrder();
    o.date = today();
    o.company = company;
    o.account = fundAccount;
    o.code = r.value("F402");
    // Unparsable amounts and shares become 0 rather than a refusal.
    o.amount = parseCents(r.value("F405")).value_or(0);
    o.shares = parseCents(r.value("F404")).value_or(0);
    o.flag = toInt(r.value("F400"), 0);
    account_.fundOrders.append(o);
    return TradeSimAnswer::table(columns({146}), {{o.number}});
}

QString TradeSimFunctions::fundCancel(const TradeSimRequest& r)
{
    // 2132 cancels plans and 2102 fund orders. The first open entry with the number is closed by
    // its flag and stays in the list, so a second cancel is refused.
    QList<TradeSimFundOrder>& list = r.function == 2132 ? account_.plans : account_.fundOrders;
    for (TradeSimFundOrder& o : list) {
        if (o.number == r.value("F146") && o.open) {
            o.open = false;
            return TradeSimAnswer::table(columns({146}), {{o.number}});
        }
    }
    return refuse(NotCancellable);
}

namespace {

// Which passwords a bank flag asks for: 0 none, 1 funds, 2 bank, other both,
// the funds password checked first.
std::optional<QString> checkBankPasswords(int flag, const TradeSimRequest& r, const QString& fundsPassword,
                                          const TradeSimBank& bank)
{
    if (flag == 0)
        return std::nullopt;
    if (flag != 2 && r.value("F135") != fundsPassword)
        return refuse(WrongFundsPassword);
    if (flag != 1 && r.value("F1104") != bank.password)
        return refuse(WrongBank);
    // nullopt means the passwords passed; a returned text is the refusal to send.
    return std::nullopt;
}

} // namespace

QString TradeSimFunctions::transfer(const TradeSimRequest& r)
{
    TradeSimBank* bank = account_.bank(r.value("F1101"), r.value("F1103"));
    if (!bank)
        return refuse(WrongBank);
    // Direction 0 moves money from the bank into the funds account and 1 back out; any other value
    // is refused as a bad amount.
    const int direction = toInt(r.value("F1108"));
    if (direction != 0 && direction != 1)
        return refuse(BadAmount);
    // The bank's inFlag governs direction 0 and outFlag direction 1.
    if (const auto refusal = checkBankPasswords(direction == 0 ? bank->inFlag : bank->outFlag, r,
                                                account_.options().fundsPassword, *bank))
        return *refusal;
    TradeSimFunds& money = account_.funds[size_t(bank->currency)];
    const std::optional<int64_t> amount = parseCents(r.value("F1107"));
    // The amount must be positive and at most the bank balance for direction 0, or the available
    // funds for direction 1. Example: direction 0 with "500" moves 50000 cents from the bank
    // balance into the funds balance.
    if (!amount || *amount <= 0 || *amount > (direction == 0 ? bank->balance : money.available()))
        return refuse(BadAmount);
    bank->balance += direction == 0 ? -*amount : *amount;
    money.balance += direction == 0 ? *amount : -*amount;
    // The serial is recorded with the transfer, so balance accepts it later as a poll.
    const QString serial = account_.nextSerial();
    account_.transfers.append({serial, bank->code, bank->currency, *amount, direction, today(), time()});
    return TradeSimAnswer::table(columns({1106, 149}), {{serial, QString()}});
}

QString TradeSimFunctions::balance(const TradeSimRequest& r)
{
    const TradeSimBank* bank = account_.bank(r.value("F1101"), r.value("F1103"));
    if (!bank)
        return refuse(WrongBank);
    if (const auto refusal = checkBankPasswords(bank->balanceFlag, r, account_.options().fundsPassword, *bank))
        return *refusal;
    const QString balanceText = cents(bank->balance);
    const QString poll = r.value("F1106");
    // Without F1106 the bank balance comes back at once, together with a new serial whose poll
    // countdown starts at options_.pendingBalancePolls.
    if (poll.isEmpty()) {
        const QString serial = account_.nextSerial();
        pendingPolls_.insert(serial, options_.pendingBalancePolls);
        // The message contains a literal backslash, r, backslash, n, not a line break.
        return TradeSimAnswer::table(columns({1106, 1109, 149}),
                                     {{serial, balanceText, QStringLiteral("查询成功\\r\\n银行余额已返回")}});
    }
    // A poll is accepted for a serial issued here or by a transfer; a transfer serial gets its
    // countdown on its first poll.
    bool issued = pendingPolls_.contains(poll);
    for (const TradeSimTransfer& t : account_.transfers)
        issued = issued || t.serial == poll;
    if (!issued)
        return refuse(WrongBank);
    if (!pendingPolls_.contains(poll))
        pendingPolls_.insert(poll, options_.pendingBalancePolls);
    int& pending = pendingPolls_[poll];
    // Each poll while the countdown is positive decrements it and answers state 1; after that
    // every poll answers state 0 with the balance. With a countdown of 2, polls one and two get 1
    // and the third gets 0.
    if (pending > 0) {
        --pending;
        return TradeSimAnswer::table(columns({1106, 113, 149}), {{poll, "1", QStringLiteral("处理中")}});
    }
    return TradeSimAnswer::table(columns({1106, 113, 1109, 149}), {{poll, "0", balanceText, QString()}});
}

QString TradeSimFunctions::password(const TradeSimRequest& r)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{1,6}$"));
    // The new password in F136 must be one to six digits; the old one is checked only by handle's
    // F134 test, and only when F134 is present.
    if (!digits.match(r.value("F136")).hasMatch())
        return refuse(BadNewPassword);
    account_.setTradePassword(r.value("F136"));
    // Success is the bare "0\r\n" line with no column line.
    return QStringLiteral("0\r\n");
}

} // namespace sim
