// The order form's and the cancel grid's requests, and the account preamble's
// values that every order, fund, bank, password and query builder shares.
#include "Classes/hub/EGetData.h"

#include "Classes/hub/TradeRequestSender.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/trade/TradeConnection.h"

// Builds a fresh preamble on each call, so a new login or holder shows up in the next request. The
// MAC is empty without a trade connection, and the funds account is empty without client state.
tradebodies::AccountPreamble EGetData::accountPreamble() const
{
    tradebodies::AccountPreamble p;
    p.branchId = inputSave_.branchId;
    p.mac = g_TradeComm_ ? g_TradeComm_->getMacsstr() : QString();
    p.accout = inputSave_.accout;
    p.password = GetJymmString();
    p.accoutType = inputSave_.accoutType;
    p.zjzh = clientinfos_ ? clientinfos_->GetZjzh() : QString();
    return p;
}

// The price and quantity go into no pair of these bodies.
bool EGetData::sendTradeWTData(int16_t type, int16_t objIndex, uint64_t Session, const QString& gpCode,
                               const QString& /*gpPrice*/, int32_t /*gpNum*/, int32_t bsFlag)
{
    // The request key is {type, objIndex, Session}. The body is the orderData form, which carries
    // only the holder, the code and the buy/sell flag.
    return tradeRequests().send(
        {type, objIndex, Session},
        tradebodies::orderData(type, accountPreamble(), inputSave_.gddm, gpCode, bsFlag));
}

bool EGetData::sendTradeWTData(int16_t type, int16_t objIndex, uint64_t Session, const QString& gpCode,
                               const QString& gpPrice, int32_t gpNum, int32_t bsFlag, double kyzj)
{
    // This overload, told apart by kyzj, builds a maximum-quantity body that carries the price,
    // quantity and available funds.
    return tradeRequests().send(
        {type, objIndex, Session},
        tradebodies::maxQuantity(type, accountPreamble(), inputSave_.gddm, gpCode, gpPrice, gpNum, bsFlag, kyzj));
}

bool EGetData::sendTradeWTData(int16_t type, int16_t objIndex, uint64_t Session, const QString& gpCode,
                               const QString& gpPrice, int32_t gpNum, int32_t bsFlag, bool zqflag, int32_t wtfs)
{
    // This overload, told apart by zqflag and wtfs, builds the order body itself.
    return tradeRequests().send(
        {type, objIndex, Session},
        tradebodies::order(type, accountPreamble(), inputSave_.gddm, gpCode, gpPrice, gpNum, bsFlag, zqflag, wtfs));
}

bool EGetData::sendTradeWTData(int16_t type, int16_t objIndex, uint64_t Session, const QString& gpCode,
                               const QString& Wtbhs, const QString& scflags, const QString& zhlbs,
                               const QString& gddms, const QString& mmbzs)
{
    // The cancel body takes its holder codes from gddms rather than inputSave_.gddm, and type
    // travels only in the request key.
    return tradeRequests().send(
        {type, objIndex, Session},
        tradebodies::cancel(accountPreamble(), gpCode, Wtbhs, scflags, zhlbs, gddms, mmbzs));
}
