// The bank screen's transfer and balance requests and the password screen's
// change of the trade password.
#include "Classes/hub/EGetData.h"

#include "Classes/hub/TradeRequestSender.h"

// Sends a bank transfer. The header carries type, objIndex and Session, and the body adds the
// account preamble with the wtfs and gddm saved in inputSave_, so those must already be filled.
// Returns send's result.
bool EGetData::sendTradeBankData(int16_t type, int16_t objIndex, uint64_t Session, const QString& SecPassword,
                                 int32_t TransferType, const QString& BankCode, const QString& BankPassword,
                                 const QString& MoneyNum, const QString& BankID, int32_t MoneyType)
{
    return tradeRequests().send(
        {type, objIndex, Session},
        tradebodies::bank(type, accountPreamble(), inputSave_.wtfs, inputSave_.gddm, SecPassword, TransferType, BankCode,
                          BankPassword, MoneyNum, BankID, MoneyType));
}

// The direction and amount go into no pair of the balance request.
bool EGetData::sendTradeBankData2(int16_t type, int16_t objIndex, uint64_t Session, const QString& SecPassword,
                                  int32_t /*TransferType*/, const QString& BankCode, const QString& BankPassword,
                                  const QString& /*MoneyNum*/, const QString& BankID, int32_t MoneyType, int32_t czbz,
                                  const QString& yhlsh)
{
    // bank2 takes no inputSave_ fields; czbz and yhlsh pass straight into the body.
    return tradeRequests().send(
        {type, objIndex, Session},
        tradebodies::bank2(type, accountPreamble(), SecPassword, BankCode, BankPassword, BankID, MoneyType, czbz,
                           yhlsh));
}

bool EGetData::sendTradePasswordData(int16_t type, int16_t objIndex, uint64_t Session, const QString& OldPassword,
                                     const QString& NewPassword)
{
    // type goes only into the header, because the body is built from the preamble and the two
    // passwords alone.
    return tradeRequests().send(
        {type, objIndex, Session},
        tradebodies::password(accountPreamble(), OldPassword, NewPassword));
}
