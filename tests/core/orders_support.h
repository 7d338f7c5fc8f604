#pragma once

#include "Classes/trade/TradeRequestBodies.h"
#include "tests/core/trade_account.h"

#include <QByteArray>

// Shared inputs of the order, fund, bank and list tests.
namespace orderstest {

// The account preamble of the fixture, with and without F125.
inline const QByteArray kP = tradeaccount::preamble();
inline const QByteArray kPNoType = tradeaccount::preamble({});

inline tradebodies::AccountPreamble preamble()
{
    tradebodies::AccountPreamble p;
    p.branchId = QStringLiteral("12");
    p.mac = QStringLiteral("020000AABBCC");
    p.accout = QStringLiteral("123456789");
    p.password = QStringLiteral("135790");
    p.accoutType = 0;
    p.zjzh = QStringLiteral("123456789");
    return p;
}

inline const QString kGddm = QStringLiteral("A123456789");

} // namespace orderstest
