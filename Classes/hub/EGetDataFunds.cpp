// Fund and wealth-product requests: orders, conversion, the list-driven form,
// cancels and regular-investment plans.
#include "Classes/hub/EGetData.h"

#include "Classes/hub/TradeRequestSender.h"
#include "platform/Clock.h"

// The body gets today's local date, read when the request is sent. It also gets type, the charge,
// share and dividend choices, WTFlag and tjr.
bool EGetData::sendTradeWTData(int16_t type, int16_t objIndex, uint64_t Session, const QString& jjCode,
                               const QString& jjGsdm, const QString& jjZhdm, const QString& WTValue,
                               int32_t /*WTNum*/, int32_t SFFS, int32_t SHFS, int32_t FHFS, int32_t WTFlag,
                               const QString& tjr)
{
    const QDate today = platform::Clock::instance().localNow().date();
    return tradeRequests().send(
        {type, objIndex, Session},
        tradebodies::fundOrder(type, accountPreamble(), jjCode, jjGsdm, jjZhdm, WTValue, SFFS, SHFS, FHFS, WTFlag, tjr,
                               today));
}

bool EGetData::sendTradeWTData(int16_t type, int16_t objIndex, uint64_t Session, const QString& jjCode,
                               const QString& jjGsdm, const QString& jjZhdm, const QString& WTValue, int32_t WTNum,
                               int32_t /*SFFS*/, int32_t /*SHFS*/, int32_t /*FHFS*/, int32_t /*WTFlag*/,
                               const QString& tjr, bool xgflag, const QString& WTRQ, const QString& WTBH,
                               const QString& LSH)
{
    // This form takes saveDate_ rather than today's date, and passes xgflag with WTRQ, WTBH and
    // LSH to fundOrder2.
    return tradeRequests().send(
        {type, objIndex, Session},
        tradebodies::fundOrder2(type, accountPreamble(), jjCode, jjGsdm, jjZhdm, WTValue, WTNum, tjr, xgflag, WTRQ,
                                WTBH, LSH, saveDate_));
}

bool EGetData::sendTradeWTData(int16_t type, int16_t objIndex, uint64_t Session, const QString& jjGsdm,
                               const QString& jjzhdm, const QString& OutCode, const QString& InCode,
                               const QString& ZhValue, int32_t SHFS, int32_t SFFS)
{
    // Conversion body: preamble, company, account, the two codes, the amount and the SHFS and SFFS
    // choices. type goes only into the header.
    return tradeRequests().send(
        {type, objIndex, Session},
        tradebodies::fundConvert(accountPreamble(), jjGsdm, jjzhdm, OutCode, InCode, ZhValue, SHFS, SFFS));
}

bool EGetData::sendTradeWTData(int16_t type, int16_t objIndex, uint64_t Session, const QStringList& wtArray,
                               const QStringList& selectArray)
{
    // Both lists go to fundForm as given, so the body follows the caller's order.
    return tradeRequests().send(
        {type, objIndex, Session},
        tradebodies::fundForm(accountPreamble(), wtArray, selectArray));
}

bool EGetData::sendTradeWTData(int16_t type, int16_t objIndex, uint64_t Session, const QString& jjCode,
                               const QString& jjGsdm, const QString& jjZhdm, const QString& WTDate,
                               const QString& WTNumber, const QString& WTValue, const QString& WTIndex)
{
    // The only form here that reads saved input: it adds the gddm kept in inputSave_.
    return tradeRequests().send(
        {type, objIndex, Session},
        tradebodies::fundCancel(accountPreamble(), inputSave_.gddm, jjCode, jjGsdm, jjZhdm, WTDate, WTNumber, WTValue,
                                WTIndex));
}

bool EGetData::sendTradeWTData(int16_t type, int16_t objIndex, uint64_t Session, const QString& jjCode,
                               const QString& jjGsdm, const QString& jjZhdm, const QString& WTBH,
                               const QString& WTLX, const QString& MYKKRQ, const QString& KSRQ, const QString& ZZRQ,
                               const QString& JYJE, const QString& LSH, const QString& QMTJ, const QString& MODE,
                               const QString& WTRQ)
{
    // Every plan field passes through as text in the given order, and no date is added here.
    return tradeRequests().send(
        {type, objIndex, Session},
        tradebodies::fundPlan(accountPreamble(), jjCode, jjGsdm, jjZhdm, WTBH, WTLX, MYKKRQ, KSRQ, ZZRQ, JYJE, LSH,
                              QMTJ, MODE, WTRQ));
}
