#pragma once

#include "Classes/trade/TradeRequestBodies.h"

#include <QByteArray>

// Shared inputs of the order, fund, bank and list tests.
namespace orderstest {

// The pass phrase tradesim deciphers with by default.
inline const QByteArray kPassPhrase = "Sim#Trade$001";

// The account preamble of the fixture, with and without F125.
inline const QByteArray kP =
    "FUNCTYPE=0&BranchID=12&MAC=020000AABBCC&F120=123456789&F134=135790&F125=0&F121=123456789&";
inline const QByteArray kPNoType = "FUNCTYPE=0&BranchID=12&MAC=020000AABBCC&F120=123456789&F134=135790&F121=123456789&";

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

} // namespace orderstest
