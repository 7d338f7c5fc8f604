#pragma once

#include "tools/sim/MarketClock.h"
#include "tools/sim/TradeSimAccount.h"
#include "tools/sim/TradeSimAnswer.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>
#include <random>

namespace sim {

struct TradeSimRequest;

// Behaviour options of the functions (the account's own values are in
// TradeSimAccountOptions).
struct TradeSimFunctionOptions {
    int firstRow = 1;             // number of the first row of a paged query (0 or 1)
    bool autoFill = false;        // fill crossing orders at once
    int pendingBalancePolls = 0;  // balance polls answered "pending" before the result
};

// The session of the one customer: ids and relogin tokens from the seed.
struct TradeSimSession {
    bool live = false;
    uint64_t current = 0;
    uint64_t previous = 0;  // still accepted after a rotation
    QString token;
};

// One handler per function number, in one table, over one account and its
// session. Every request gets exactly one answer text.
class TradeSimFunctions {
public:
    // The market starts at start (invalid: the process clock's time) and
    // runs on with the process clock.
    TradeSimFunctions(uint64_t seed, const TradeSimAccountOptions& account, const TradeSimFunctionOptions& options,
                      const QDateTime& start);

    struct Answer {
        QString text;
        uint64_t sessionId = 0;  // for the answer head
    };
    Answer handle(const TradeSimRequest& request);

    TradeSimAccount& account() { return account_; }
    const TradeSimSession& session() const { return session_; }
    TradeSimFunctionOptions& options() { return options_; }

    void invalidateSessions() { session_.live = false; }
    void rotateSession();
    bool fillOrder(const QString& contract);

private:
    using Handler = std::function<QString(TradeSimFunctions&, const TradeSimRequest&)>;
    static const QHash<int, Handler>& table();

    QString login(const TradeSimRequest& r);
    QString shareholders(const TradeSimRequest& r);
    QString banks(const TradeSimRequest& r);
    QString positions(const TradeSimRequest& r);
    QString funds(const TradeSimRequest& r);
    QString orderList(const TradeSimRequest& r);
    QString fills(const TradeSimRequest& r);
    QString historyOrders(const TradeSimRequest& r);
    QString historyFills(const TradeSimRequest& r);
    QString fillSummary(const TradeSimRequest& r);
    QString fundFlow(const TradeSimRequest& r);
    QString allotments(const TradeSimRequest& r);
    QString seededList(const TradeSimRequest& r);
    QString transferList(const TradeSimRequest& r);
    QString companies(const TradeSimRequest& r);
    QString fundAccounts(const TradeSimRequest& r);
    QString products(const TradeSimRequest& r);
    QString fundOrders(const TradeSimRequest& r);
    QString plans(const TradeSimRequest& r);
    QString orderData(const TradeSimRequest& r);
    QString orderFunds(const TradeSimRequest& r);
    QString maximum(const TradeSimRequest& r);
    QString order(const TradeSimRequest& r);
    QString cancel(const TradeSimRequest& r);
    QString fundRequest(const TradeSimRequest& r);
    QString fundCancel(const TradeSimRequest& r);
    QString transfer(const TradeSimRequest& r);
    QString balance(const TradeSimRequest& r);
    QString password(const TradeSimRequest& r);

    QString paged(const TradeSimRequest& r, QList<TradeSimColumn> columns, QList<QStringList> rows, int dateColumn);
    void startSession();
    uint64_t nextSessionId();
    QString time() const;
    int today() const;
    QString price(const TradeSimSecurity& s, int64_t thousandths) const;

    MarketClock clock_;
    TradeSimAccount account_;
    TradeSimFunctionOptions options_;
    TradeSimSession session_;
    std::mt19937_64 sessionRng_;
    uint64_t seed_;
    QHash<QString, int> pendingPolls_;  // serial -> polls still pending
};

} // namespace sim
