#include "Classes/hub/EGetData.h"

#include "Classes/hq/EComm.h"

EGetData::EGetData(EComm* comm, TradeConnection* tradeComm) : g_pEComm(comm), g_TradeComm(tradeComm)
{
    if (g_pEComm)
        g_pEComm->setMygetDataDelegate(this);
    initHub();
}
