#pragma once

#include "Classes/state/RequestRecords.h"
#include "Classes/trade/TradeWire.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// The bodies of the order, cancel, fund, wealth-product, bank and password
// requests, from the account preamble and the request's own values. Pure
// functions: the hub's builders gather the values, then log, encipher and
// send what comes back here. Each gives nothing for a request type it does
// not serve and for a value the body writer refuses; nothing is sent then.
namespace tradebodies {

// The account preamble's values at the time of a request.
struct AccountPreamble {
    QString branchId;         // as the trade server handed it out
    QString mac;              // hardware address text of the trade connection
    QString accout;           // login account
    QString password;         // trade password in clear, wiped with the preamble
    int16_t accoutType = 0;
    QString zjzh;             // funds account to send

    ~AccountPreamble() { password.fill(QChar(u'\0')); }
};

// How much of the account preamble a body opens with.
enum class Form {
    Full,                // FUNCTYPE, BranchID, MAC, F120, F134, F125, F121
    WithoutAccountType,  // the same without F125
    LoginOnly,           // FUNCTYPE, BranchID, MAC, F120
};

// The one account preamble of the trade requests. The branch id and the funds
// account (F121) are checked as the trade server's own values: both come from
// its answers, and it splits each pair at its first "=".
TradeBody& addPreamble(TradeBody& body, const AccountPreamble& p, Form form);

// A built body. The request log shows the text; the wire carries the bytes,
// which differ from it only where a piece goes out as GB 18030. Both hold the
// trade password: the last holder wipes them.
struct RequestBody {
    QByteArray bytes;
    std::optional<QByteArray> logText;   // none: the bytes are the text
    QByteArray text() const { return logText.value_or(bytes); }
    ~RequestBody();
};

// The finished body, or nothing when the writer refused a value.
std::optional<RequestBody> finish(TradeBody& body);

// Types 4 and 62 (function 102) and 51 (function 1124; its last pair has no "&").
std::optional<RequestBody> orderData(int16_t type, const AccountPreamble& p, const QString& gddm,
                                     const QString& gpCode, int32_t bsFlag);
// Type 5 (function 110); the funds go out with three decimals.
std::optional<RequestBody> maxQuantity(int16_t type, const AccountPreamble& p, const QString& gddm,
                                       const QString& gpCode, const QString& gpPrice, int32_t gpNum, int32_t bsFlag,
                                       double kyzj);
// Type 9 (function 202).
std::optional<RequestBody> order(int16_t type, const AccountPreamble& p, const QString& gddm, const QString& gpCode,
                                 const QString& gpPrice, int32_t gpNum, int32_t bsFlag, bool zqflag, int32_t wtfs);
// Any type (function 200); every value comes from the order's row.
std::optional<RequestBody> cancel(const AccountPreamble& p, const QString& gpCode, const QString& Wtbhs,
                                  const QString& scflags, const QString& zhlbs, const QString& gddms,
                                  const QString& mmbzs);

// Types 24, 25, 78 (function 2100) and 26 (function 2114); type 25 dates its
// request with today.
std::optional<RequestBody> fundOrder(int16_t type, const AccountPreamble& p, const QString& jjCode,
                                     const QString& jjGsdm, const QString& jjZhdm, const QString& WTValue,
                                     int32_t SFFS, int32_t SHFS, int32_t FHFS, int32_t WTFlag, const QString& tjr,
                                     const QDate& today);
// Types 82 and 83 (function 2130), over the trade history's date range.
std::optional<RequestBody> fundOrder2(int16_t type, const AccountPreamble& p, const QString& jjCode,
                                      const QString& jjGsdm, const QString& jjZhdm, const QString& WTValue,
                                      int32_t WTNum, const QString& tjr, bool xgflag, const QString& WTRQ,
                                      const QString& WTBH, const QString& LSH, const state::DateSave& dates);
// Any type (function 2104).
std::optional<RequestBody> fundConvert(const AccountPreamble& p, const QString& jjGsdm, const QString& jjzhdm,
                                       const QString& OutCode, const QString& InCode, const QString& ZhValue,
                                       int32_t SHFS, int32_t SFFS);
// Any type (function 2118): the pairs whose list element exists.
std::optional<RequestBody> fundForm(const AccountPreamble& p, const QStringList& wtArray,
                                    const QStringList& selectArray);
// Any type (function 2102); every value comes from the order's row.
std::optional<RequestBody> fundCancel(const AccountPreamble& p, const QString& gddm, const QString& jjCode,
                                      const QString& jjGsdm, const QString& jjZhdm, const QString& WTDate,
                                      const QString& WTNumber, const QString& WTValue, const QString& WTIndex);
// Any type (function 2132); every value comes from the plan's row.
std::optional<RequestBody> fundPlan(const AccountPreamble& p, const QString& jjCode, const QString& jjGsdm,
                                    const QString& jjZhdm, const QString& WTBH, const QString& WTLX,
                                    const QString& MYKKRQ, const QString& KSRQ, const QString& ZZRQ,
                                    const QString& JYJE, const QString& LSH, const QString& QMTJ,
                                    const QString& MODE, const QString& WTRQ);

// Types 14 (transfer, function 900) and 16 (balance, function 904).
std::optional<RequestBody> bank(int16_t type, const AccountPreamble& p, const QString& wtfs, const QString& gddm,
                                const QString& SecPassword, int32_t TransferType, const QString& BankCode,
                                const QString& BankPassword, const QString& MoneyNum, const QString& BankID,
                                int32_t MoneyType);
// Types 16 and 97 (function 904, with the operation flag and bank serial).
std::optional<RequestBody> bank2(int16_t type, const AccountPreamble& p, const QString& SecPassword,
                                 const QString& BankCode, const QString& BankPassword, const QString& BankID,
                                 int32_t MoneyType, int32_t czbz, const QString& yhlsh);
// Any type (function 106): the typed old password, not the stored one.
std::optional<RequestBody> password(const AccountPreamble& p, const QString& OldPassword,
                                    const QString& NewPassword);

} // namespace tradebodies
