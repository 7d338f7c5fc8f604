/*
 * Routes answers to registered receiver objects by index. SetWinobjs hands out increasing indexes,
 * and each OnReceive looks the object up weakly. It then hands ModalGate a call that casts the
 * object to the matching receiver interface and passes the data on.
 */
#include "Classes/hq/AsyncRecver.h"

#include "Classes/hq/HqAnswerReceiver.h"
#include "Classes/hq/TradeAnswerReceiver.h"
#include "Classes/trade/ParseRecv.h"
#include "platform/ModalGate.h"

int32_t AsyncRecver::SetWinobjs(QObject* obj)
{
    const int32_t index = objIndex++;
    winobjs.insert(index, obj);
    return index;
}

QPointer<QObject> AsyncRecver::find(int32_t index) const { return winobjs.value(index); }

bool AsyncRecver::OnReceive(int32_t index, int32_t reqid, const ParseRecv& parser)
{
    // The map holds QPointers, so a destroyed window yields null; its answer is dropped and true
    // is still returned.
    const QPointer<QObject> target = find(index);
    if (!target)
        return true;
    // The call carries its own copy of the parser and checks the target's kind again. A target
    // destroyed meanwhile gives a null data(), so the cast skips it, as it does an object of
    // another kind.
    platform::ModalGate::instance().deliver([target, reqid, parser = ParseRecv(parser)]() mutable {
        if (auto* receiver = dynamic_cast<TradeAnswerReceiver*>(target.data()))
            receiver->OnReceiveData(reqid, parser);
    });
    return true;
}

bool AsyncRecver::OnReceive(int32_t index, int32_t FuncID, int32_t assID, const state::HqResultData& hqResult)
{
    const QPointer<QObject> target = find(index);
    if (!target)
        return true;
    platform::ModalGate::instance().deliver([target, FuncID, assID, hqResult] {
        if (auto* receiver = dynamic_cast<HqAnswerReceiver*>(target.data()))
            receiver->OnReceiveData(FuncID, assID, hqResult);
    });
    return true;
}
