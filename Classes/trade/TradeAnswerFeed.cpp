#include "Classes/trade/TradeAnswerFeed.h"

#include "platform/Logging.h"
#include "platform/RepeatedLogLine.h"

TradeAnswerFeed::TradeAnswerFeed(Callbacks callbacks) : callbacks_(std::move(callbacks)) {}

TradeAnswerFeed::~TradeAnswerFeed() { platform::Scheduler::instance().cancel(nextTurn_); }

void TradeAnswerFeed::take(const QByteArray& bytes)
{
    waiting_ += bytes;
    // An answer is due on the next turn or still being handled: these wait behind it.
    if (nextTurn_ == 0 && !paused_)
        feed();
}

void TradeAnswerFeed::clear()
{
    platform::Scheduler::instance().cancel(nextTurn_);
    nextTurn_ = 0;
    assembler_.clear();
    waiting_.clear();
    waitingAt_ = 0;
    paused_ = false;
    hold(false);
}

void TradeAnswerFeed::resumeAnswers()
{
    if (!paused_)
        return;
    paused_ = false;
    continueAfterAnswer();
}

void TradeAnswerFeed::hold(bool on)
{
    if (holding_ == on)
        return;
    holding_ = on;
    callbacks_.holdBytes(on);
}

// A server may send many answers nobody asked for.
void TradeAnswerFeed::noteDropped()
{
    static platform::RepeatedLogLine dropped;
    if (const quint64 number = dropped.note())
        qCDebug(lcTrade) << "trade answer: no sent request waits for it; dropped undecoded (" << number << "so far)";
}

void TradeAnswerFeed::feed()
{
    for (;;) {
        waitingAt_ += assembler_.append(QByteArrayView(waiting_).sliced(waitingAt_));
        TradeAnswerAssembler::Answer answer;
        const TradeAnswerAssembler::Status status = assembler_.next(answer);
        if (status == TradeAnswerAssembler::Status::Bad) {
            clear();
            callbacks_.bad();
            return;
        }
        if (status == TradeAnswerAssembler::Status::NeedMore) {
            if (waitingAt_ < waiting_.size())
                continue;
            waiting_.clear();
            waitingAt_ = 0;
            hold(false);
            return;
        }
        if (!callbacks_.awaited(readAnswerHead(answer.packet))) {
            noteDropped();
            continue;
        }
        // A receiver may run a nested loop (an alert): no bytes come meanwhile.
        hold(true);
        callbacks_.answer(answer);
        if (!paused_)
            continueAfterAnswer();
        return;
    }
}

void TradeAnswerFeed::continueAfterAnswer()
{
    if (waitingAt_ < waiting_.size() || !assembler_.isEmpty()) {
        // Armed after the hand-over, so what it queued runs first.
        nextTurn_ = platform::Scheduler::instance().singleShotThroughAlerts(0, [this] {
            nextTurn_ = 0;
            feed();
        });
    } else {
        waiting_.clear();
        waitingAt_ = 0;
        hold(false);
    }
}
