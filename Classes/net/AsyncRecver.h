#pragma once

#include "Classes/net/TradeAnswerReceiver.h"
#include "Classes/state/RequestRecords.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>

// The answer router of one connection: hands out indexes 1, 2, 3, ... (never
// reused) and later finds the object registered under the index an answer
// names. Receivers are held weakly: an answer for one that is gone, for an
// unknown index or for an object without the needed hook is dropped. While a
// modal alert is open, deliveries wait and then run in arrival order.
// Main thread only.
class AsyncRecver {
public:
    AsyncRecver() = default;
    AsyncRecver(const AsyncRecver&) = delete;
    AsyncRecver& operator=(const AsyncRecver&) = delete;

    int32_t SetWinobjs(QObject* obj);

    // Calls the receiver's trade hook with (reqid, a copy of parser). Always
    // true. A template, so that the router needs no knowledge of the answer.
    template <class TradeAnswer>
    bool OnReceive(int32_t objIndex, int32_t reqid, const TradeAnswer& parser)
    {
        return deliver(objIndex, [reqid, parser = TradeAnswer(parser)](QObject& target) mutable {
            if (auto* receiver = dynamic_cast<TradeAnswerReceiver*>(&target))
                receiver->OnReceiveData(reqid, parser);
        });
    }
    // Calls the receiver's market hook with (FuncID, assID, result). Always true.
    bool OnReceive(int32_t objIndex, int32_t FuncID, int32_t assID, const state::HqResultData& hqResult);

private:
    // Runs hook on the receiver under objIndex once no alert holds deliveries;
    // nothing when it is gone.
    bool deliver(int32_t objIndex, std::function<void(QObject&)> hook);

    QHash<int32_t, QPointer<QObject>> winobjs;
    int32_t objIndex = 1;
};
