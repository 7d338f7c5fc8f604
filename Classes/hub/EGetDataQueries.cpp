// The hub's paged query builder.

#include "Classes/hub/EGetData.h"

#include "Classes/hub/TradeRequestSender.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/trade/ETradeComm.h"
#include "Classes/trade/PagedQueryBody.h"

ETradeComm* EGetData::tradeComm() const
{
    // Returns null when there is no global connection or it is not an ETradeComm.
    return dynamic_cast<ETradeComm*>(g_TradeComm_);
}

bool EGetData::sendTradeQueryData(int16_t kind, int16_t pageIndex, int16_t objIndex, uint64_t Session,
                                  int32_t StartIndex, int32_t ReqLines, int32_t TotleLine, const QString& positionstr)
{
    // An unknown kind returns false before any body is built.
    if (!pagedquery::isQueryKind(kind))
        return false;
    pagedquery::Values values;
    values.preamble = accountPreamble();
    values.wtfs = inputSave_.wtfs;
    values.yhdm = inputSave_.yhdm;
    values.dates = saveDate_;
    std::optional<TradeBody> body = pagedquery::body(kind, values, {StartIndex, ReqLines, TotleLine, positionstr});
    // The request is keyed by pageIndex, not kind; a kind with no body also returns false.
    return body && tradeRequests().send({pageIndex, objIndex, Session}, std::move(*body));
}

int32_t EGetData::GetStartIndex() const
{
    // Only the low 16 bits of the broker id are compared. Broker 50 starts at row 0, and every
    // other broker, or no client, starts at 1.
    return clientinfos_ && uint16_t(clientinfos_->m_nQsbs) == 50 ? 0 : 1;
}
