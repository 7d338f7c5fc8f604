#pragma once

#include <QString>
#include <variant>

// What a cancel request needs of one order, taken when the customer confirms,
// so that the command cancels exactly the orders shown in the confirmation
// whatever the grid shows meanwhile.

// A stock order: the cells the stock cancel sends.
struct StockCancelKey {
    QString code;          // F140
    QString orderNumber;   // F146
    QString market;        // F100
    QString category;      // F125
    QString shareholder;   // F123
    QString side;          // F130
};

// A fund or wealth-product order.
struct FundCancelKey {
    QString code;
    QString company;
    QString account;
    QString date;
    QString quantity;
    QString amount;
    QString orderNumber;
};

// A regular-investment plan, with the expiry text it is cancelled under.
struct PlanCancelKey {
    QString code;
    QString company;
    QString account;
    QString orderNumber;
    QString expiryKind;
    QString debitDay;
    QString startDate;
    QString endDate;
    QString amount;
    QString serial;
    QString expiryText;
    QString cycle;
    QString orderDate;
};

using CancelOrderKey = std::variant<StockCancelKey, FundCancelKey, PlanCancelKey>;
