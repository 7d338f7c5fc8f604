#pragma once

#include "Classes/trade/TradeAnswerAssembler.h"
#include "Classes/trade/TradeWire.h"
#include "platform/Scheduler.h"

#include <QByteArray>
#include <functional>
#include <optional>

// Between the trade link and the connection: cuts the received bytes into
// answers, drops from its head every answer that no sent request waits for,
// before anything deciphers or inflates it, and hands the others over one per
// event-loop turn, in order, so that a window repaints between two answers.
// While bytes wait for a later turn it asks for no more, so that a server
// sending ahead is held back by its own socket, not by the client's memory.
// Knows no socket. Main thread only.
class TradeAnswerFeed {
public:
    struct Callbacks {
        // Whether a sent request waits for the answer with this head; nothing
        // for a packet shorter than a head.
        std::function<bool(const std::optional<AnswerHead>& head)> awaited;
        std::function<void(const TradeAnswerAssembler::Answer& answer)> answer;
        // The head is too long or its lengths are unusable: the stream cannot
        // be followed further; everything held is gone.
        std::function<void()> bad;
        // true: take no more bytes until false follows.
        std::function<void(bool hold)> holdBytes;
    };

    explicit TradeAnswerFeed(Callbacks callbacks);
    ~TradeAnswerFeed();
    TradeAnswerFeed(const TradeAnswerFeed&) = delete;
    TradeAnswerFeed& operator=(const TradeAnswerFeed&) = delete;

    // Received bytes, in order; none come while bytes are held back.
    void take(const QByteArray& bytes);
    // Forgets every byte held and the answer due on the next turn.
    void clear();
    // The answer just handed over is still being handled: none follows, and
    // no bytes are taken, until resumeAnswers().
    void pauseAnswers() { paused_ = true; }
    void resumeAnswers();
    // Bytes held: the answer being assembled and those waiting behind it.
    qsizetype buffered() const { return assembler_.buffered() + waiting_.size() - waitingAt_; }

private:
    void feed();
    // After an answer: the next on a later turn, or more bytes.
    void continueAfterAnswer();
    void hold(bool on);
    static void noteDropped();

    const Callbacks callbacks_;
    TradeAnswerAssembler assembler_;
    QByteArray waiting_; // received, not yet offered to the assembler from waitingAt_
    qsizetype waitingAt_ = 0;
    bool holding_ = false;
    bool paused_ = false;
    platform::TimerId nextTurn_ = 0;
};
