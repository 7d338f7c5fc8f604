#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>

namespace sim {

class HqMarket;
struct HqQuote;
struct Security;

// A security the trade server knows, with its market quote. Prices are in
// thousandths of the currency unit, so Shanghai B shares keep their third
// decimal; book volumes in shares.
struct TradeSimSecurity {
    QString code;
    QString name;
    int market = 0;      // 0 Shenzhen, 1 Shanghai (F100)
    int category = 0;    // shareholder account category: 0 SZ A, 1 SH A, 2 SZ B, 3 SH B
    int currency = 0;    // 0 RMB, 1 USD, 2 HKD
    int64_t last = 0;
    int64_t previousClose = 0;
    int64_t limitDown = 0, limitUp = 0;              // 0: no limit
    std::array<int64_t, 5> askPrices{}, bidPrices{}; // best first; 0: level empty
    std::array<int64_t, 5> askVolumes{}, bidVolumes{};
    int decimals() const { return category == 3 ? 3 : 2; }
};

struct TradeSimShareholder {
    QString code;
    QString name;
    int category = 0;
    QString fundsAccount;
    QString seat;
    QString memo;
};

struct TradeSimBank {
    QString code;
    QString name;
    QString account;
    QString password;
    int currency = 0;
    int inFlag = 0;       // F1120: passwords asked into securities
    int outFlag = 0;      // F1121: out of securities
    int balanceFlag = 0;  // F1123: for the balance
    int64_t balance = 0;  // cents
};

struct TradeSimFunds {
    int64_t balance = 0;  // cents (F300), frozen money included
    int64_t frozen = 0;   // F161
    int64_t available() const { return balance - frozen; }
};

struct TradeSimPosition {
    QString code;
    QString shareholder;
    int64_t quantity = 0;
    int64_t boughtToday = 0;  // not sellable today
    int64_t frozen = 0;       // held by open sells
    int64_t cost = 0;         // cents, of the whole holding
    int64_t sellable() const { return quantity - boughtToday - frozen; }
};

struct TradeSimOrder {
    enum Status { Open, Filled, Cancelled };
    QString contract;
    int date = 0;  // yyyymmdd
    QString time;  // HHmmss
    QString code;
    QString shareholder;
    int side = 0;       // F130: 0 buy, 1 sell, 67 market buy, 68 market sell
    int priceType = 0;  // F166
    int64_t price = 0;  // thousandths
    int64_t quantity = 0;
    Status status = Open;
    int64_t frozenCents = 0;  // buys: money held while open
    int64_t fillPrice = 0;
    QString fillTime;
    QString fillNumber;
    bool isBuy() const { return side == 0 || side == 67; }
    bool isMarket() const { return side == 67 || side == 68 || priceType != 0; }
};

struct TradeSimTransfer {
    QString serial;
    QString bank;
    int currency = 0;
    int64_t amount = 0;  // cents
    int direction = 0;   // F1108: 0 into securities, 1 out
    int date = 0;
    QString time;
};

struct TradeSimFundCompany {
    QString code;
    QString name;
    bool wealth = false;  // a wealth-product company
};

struct TradeSimFundAccount {
    QString company;
    QString account;
};

struct TradeSimFundProduct {
    QString company;
    QString code;
    QString name;
    int status = 0;        // 0 subscription, 1 initial offer, 2 closed
    int64_t netValue = 0;  // ten-thousandths
    bool wealth = false;
};

struct TradeSimFundOrder {
    QString number;
    int date = 0;
    QString company;
    QString account;
    QString code;
    int64_t amount = 0;  // cents
    int64_t shares = 0;  // hundredths
    int flag = 0;        // F400
    bool open = true;
    // Plans only.
    bool plan = false;
    int expiryKind = 0;  // F234
    int debitDay = 0;    // F449
    int cycle = 0;       // F1228
    int startDate = 0;
    int endDate = 0;
    QString serial;
};

// Every value of the customer; unset parts come from the seed.
struct TradeSimAccountOptions {
    QString account = QStringLiteral("123456789");
    QString tradePassword = QStringLiteral("135790");
    QString fundsPassword = QStringLiteral("888888");
    QString orderMethod = QStringLiteral("7");
    QString branch = QStringLiteral("12");
    QString name = QStringLiteral("张𠮷");
    int authType = 0;        // > 0: login asks for F1210/F1211
    QString authSecret;
    bool creditAccount = false;
    QStringList extraFundsAccounts;
    std::optional<std::array<int64_t, 3>> funds;         // cents per currency
    std::optional<std::array<int64_t, 3>> bankBalances;  // cents per bank
    int positions = -1;      // A-share positions (plus one B share per foreign currency); -1 seeded
    int todayOrders = -1;
    int historyFills = -1;
    int transfers = -1;
};

// The one customer of the simulator and the market it trades in.
class TradeSimAccount {
public:
    // Codes and names come from the simulators' one security list, prices
    // and books from their one market model at now: for the same seed and
    // time they are the market server's quotes.
    TradeSimAccount(uint64_t seed, const TradeSimAccountOptions& options, const QDateTime& now);
    ~TradeSimAccount();
    TradeSimAccount(const TradeSimAccount&) = delete;
    TradeSimAccount& operator=(const TradeSimAccount&) = delete;

    const TradeSimAccountOptions& options() const { return options_; }
    QString tradePassword() const { return tradePassword_; }
    void setTradePassword(const QString& password) { tradePassword_ = password; }

    QList<TradeSimSecurity> securities;
    // Every other share the market lists: quoted and ordered like the above,
    // but never drawn on for the seeded holdings and history.
    QList<TradeSimSecurity> otherListed;
    QList<TradeSimShareholder> shareholders;
    QList<TradeSimBank> banks;
    std::array<TradeSimFunds, 3> funds;
    QList<TradeSimPosition> positions;
    QList<TradeSimOrder> orders;         // today's
    QList<TradeSimOrder> history;        // before today, oldest first
    QList<TradeSimTransfer> transfers;
    QList<QStringList> fundFlow;         // F142, F132, F1231, F265, F1165, F131
    QList<TradeSimFundCompany> companies;
    QList<TradeSimFundAccount> fundAccounts;
    QList<TradeSimFundAccount> wealthAccounts;
    QList<TradeSimFundProduct> products;
    QList<TradeSimFundOrder> fundOrders;
    QList<TradeSimFundOrder> plans;

    TradeSimSecurity* security(const QString& code);
    const TradeSimShareholder* shareholder(const QString& code) const;
    TradeSimPosition* position(const QString& code, const QString& shareholder);
    TradeSimBank* bank(const QString& code, const QString& account);
    TradeSimOrder* order(const QString& contract);
    bool isFundsAccount(const QString& account) const;
    // Fixes a price for a test: the market no longer moves it, and the book
    // is laid around it.
    void setPrice(const QString& code, double last, double previousClose);
    // Takes the market's quotes at now for every code not fixed.
    void refreshPrices(const QDateTime& now);

    // What a market buy is priced at until it fills: the best ask, or with no
    // ask the most it may cost.
    static int64_t marketBuyPrice(const TradeSimSecurity& s);

    // Money of a quantity at a price in thousandths, half up to the cent.
    static int64_t amount(int64_t price, int64_t quantity) { return (price * quantity + 5) / 10; }

    // Places an accepted order (freezing funds or shares) and fills it at once
    // when autoFill and it crosses the book.
    TradeSimOrder& place(TradeSimOrder order, bool autoFill);
    bool fill(const QString& contract);
    bool cancel(const QString& contract);

    QString nextContract() { return QString::number(contract_++); }
    QString nextSerial() { return QString::number(serial_++); }
    QString nextFundOrder() { return QString::number(fundOrder_++); }
    QString nextFillNumber() { return QString::number(fill_++); }
    QDate today() const { return today_; }

private:
    uint64_t random(uint64_t n) { return n == 0 ? 0 : rng_() % n; }
    void seedMarket();
    void seedHolding();
    void seedHistory();
    void seedFunds();
    // The security's prices and book from a market quote.
    static void takeQuote(TradeSimSecurity& s, const Security& listed, const HqQuote& q);
    void refreshPrice(TradeSimSecurity& s);

    std::unique_ptr<HqMarket> market_;
    QSet<QString> fixedPrices_;
    QDateTime pricesAt_; // the market time of the last refresh
    std::mt19937_64 rng_;
    uint64_t seed_;
    TradeSimAccountOptions options_;
    QString tradePassword_;
    QDate today_;
    uint64_t contract_ = 500001;
    uint64_t serial_ = 800001;
    uint64_t fundOrder_ = 300001;
    uint64_t fill_ = 700001;
};

} // namespace sim
