#include "Classes/hub/EGetData.h"

#include "Classes/hq/EComm.h"
#include "Classes/trade/TradeConnection.h"

EGetData::EGetData(EComm* comm, TradeConnection* tradeComm) : g_pEComm(comm), g_TradeComm(tradeComm)
{
    if (g_pEComm)
        g_pEComm->setMygetDataDelegate(this);
    if (g_TradeComm)
        g_TradeComm->setMygetDataDelegate(this);
    initHub();
}
