#pragma once

#include "Classes/hub/EGetData.h"
#include "Classes/state/ClientInfo.h"
#include "platform/LatestFileWriter.h"

#include <memory>

// What tests set on the hub that no screen may.
class EGetDataTestSeam {
public:
    static CodeLists& codeLists(EGetData& hub) { return hub.codeLists_; }
    static bool& tradeLoginFlag(EGetData& hub) { return hub.tradeLoginFlag_; }
    static int32_t& clockOffsetSeconds(EGetData& hub) { return hub.clockOffsetSeconds_; }
    static bool& showAlertFlag(EGetData& hub) { return hub.showAlertFlag_; }
    static int16_t& hostTransferCount(EGetData& hub) { return hub.hostTransferCount_; }
    static int64_t& lastOperTime(EGetData& hub) { return hub.m_nlastopertime_; }
    static QString& logcachefile(EGetData& hub) { return hub.logcachefile_; }
    static QString& logpath(EGetData& hub) { return hub.logpath_; }
    // Waits until the request log holds the latest request logged (it is
    // written off the main thread).
    static void waitForRequestLog(EGetData& hub)
    {
        if (hub.requestLog_)
            hub.requestLog_->waitUntilWritten();
    }
    static QList<DisplayItems>& lxfsArray(EGetData& hub) { return hub.lxfsArray_; }
    static state::SinHqInfo& currHpAns(EGetData& hub) { return hub.currHpAns_; }
    static QList<state::F10Title_Unit>& f10title_data(EGetData& hub) { return hub.f10title_data_; }
    static platform::RepeatingTimer& heartbeatTimer(EGetData& hub) { return hub.wtCHBTimer_; }
    // A bare client state, built from no configuration.
    static void setClientInfo(EGetData& hub, std::unique_ptr<state::ClientInfo> client)
    {
        hub.clientinfos_ = std::move(client);
    }
    // The traffic counters: received and sent, over the usual and the mobile network.
    static void setTraffic(EGetData& hub, float rec, float send, float rec3G, float send3G)
    {
        hub.dataRec_ = rec;
        hub.dataSend_ = send;
        hub.dataRec_3G_ = rec3G;
        hub.dataSend_3G_ = send3G;
    }
};
