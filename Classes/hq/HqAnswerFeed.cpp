#include "Classes/hq/HqAnswerFeed.h"

#include "platform/Logging.h"
#include "platform/RepeatedLogLine.h"

HqAnswerFeed::HqAnswerFeed(Callbacks callbacks) : callbacks_(std::move(callbacks)) {}

void HqAnswerFeed::take(const QByteArray& bytes)
{
    assembler_.append(bytes);
    // Behind an answer due on a later turn, these wait for it.
    if (!turnDue_)
        feed();
}

void HqAnswerFeed::hold(bool on)
{
    if (holding_ == on)
        return;
    holding_ = on;
    callbacks_.holdBytes(on);
}

// A server may send many answers nobody asked for.
void HqAnswerFeed::noteDropped()
{
    static platform::RepeatedLogLine dropped;
    if (const quint64 number = dropped.note())
        qCDebug(lcHq) << "market answer: no sent request waits for it; dropped uninflated (" << number << "so far)";
}

void HqAnswerFeed::feed()
{
    while (const std::optional<HqAnswerAssembler::Head> head = assembler_.head()) {
        if (!callbacks_.awaited(*head)) {
            assembler_.skip();
            noteDropped();
            continue;
        }
        // A receiver may run a nested loop (an alert): no bytes come meanwhile,
        // and any that the link hands over still wait for their turn.
        hold(true);
        turnDue_ = true;
        HqAnswerAssembler::Answer answer;
        const bool good = assembler_.next(answer) == HqAnswerAssembler::Status::Complete;
        callbacks_.answer(answer, good);
        if (assembler_.head()) {
            // Queued after the hand-over, so what it queued runs first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    turnDue_ = false;
                    feed();
                },
                Qt::QueuedConnection);
            return;
        }
        turnDue_ = false;
    }
    hold(false);
}
