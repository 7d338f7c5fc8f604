/*
 * Builds the hub over the market and trade connections and passes the static security-rule
 * questions straight to securityrules. The constructor makes the hub the data delegate of each
 * connection it is given, then runs initHub.
 */
#include "Classes/hub/EGetData.h"

#include "Classes/hq/EComm.h"
#include "Classes/hq/SecurityRules.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/trade/TradeConnection.h"
#include "platform/LatestFileWriter.h"

EGetData::EGetData(EComm* comm, TradeConnection* tradeComm) : g_pEComm_(comm), g_TradeComm_(tradeComm)
{
    // Either connection may be null. A null one gets no delegate, and construction still goes on
    // to initHub.
    if (g_pEComm_)
        g_pEComm_->setMygetDataDelegate(this);
    if (g_TradeComm_)
        g_TradeComm_->setMygetDataDelegate(this);
    initHub();
}

EGetData::~EGetData() = default;

bool EGetData::testZS(const QString& gpcode, int32_t setcode) { return securityrules::testZS(gpcode, setcode); }

int32_t EGetData::getDataPre(const QString& gpcode) { return securityrules::getDataPre(gpcode); }

int16_t EGetData::GetStockType(int16_t setcode, const char* zqdm) { return securityrules::GetStockType(setcode, zqdm); }

float EGetData::GetTPPrice(const char* zqmc, const char* zqdm, int16_t scflag, float close, bool zdflag,
                           int32_t xsflag)
{
    return securityrules::GetTPPrice(zqmc, zqdm, scflag, close, zdflag, xsflag);
}
