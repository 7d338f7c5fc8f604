#pragma once

#include <QByteArray>

// The fixed trade account the trade tests log in with, as request bytes.
namespace tradeaccount {

// The pass phrase tradesim deciphers with by default.
inline const QByteArray kPassPhrase = "Sim#Trade$001";

// The account preamble every request body starts with; F125 carries the
// account type, and an empty type leaves F125 out as the newer builders do.
inline QByteArray preamble(const QByteArray& accountType = "0")
{
    const QByteArray type = accountType.isEmpty() ? QByteArray() : "F125=" + accountType + "&";
    return "FUNCTYPE=0&BranchID=12&MAC=020000AABBCC&F120=123456789&F134=135790&" + type + "F121=123456789&";
}

} // namespace tradeaccount
