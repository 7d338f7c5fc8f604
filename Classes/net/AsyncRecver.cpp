/*
 * Registers objects under rising indexes and routes market answers through the modal gate, casting
 * to the market hook only when a delivery runs.
 */
#include "Classes/net/AsyncRecver.h"

#include "Classes/net/HqAnswerReceiver.h"
#include "platform/ModalGate.h"

int32_t AsyncRecver::SetWinobjs(QObject* obj)
{
    const int32_t index = objIndex++;
    winobjs.insert(index, obj);
    return index;
}

bool AsyncRecver::deliver(int32_t index, std::function<void(QObject&)> hook)
{
    // An unknown index gives a null pointer, so its answer is dropped like one for a destroyed
    // receiver.
    const QPointer<QObject> target = winobjs.value(index);
    if (!target)
        return true;
    platform::ModalGate::instance().deliver([target, hook = std::move(hook)] {
        // Checked again, as the receiver may be destroyed while the gate holds the delivery.
        if (target)
            hook(*target);
    });
    return true;
}

bool AsyncRecver::OnReceive(int32_t index, int32_t FuncID, int32_t assID, const state::HqResultData& hqResult)
{
    return deliver(index, [FuncID, assID, hqResult](QObject& target) {
        if (auto* receiver = dynamic_cast<HqAnswerReceiver*>(&target))
            receiver->OnReceiveData(FuncID, assID, hqResult);
    });
}
