#pragma once

#include "Classes/hq/HqAnswerAssembler.h"

#include <QByteArray>
#include <QObject>
#include <functional>

// Between the market link and the connection: cuts the received bytes into
// answers, drops from its header every answer that no sent request waits
// for, before it is inflated, and hands the others over one per turn of the
// event loop, in order, so that a window repaints between two answers. While
// answers wait for a later turn it asks for no more bytes, so that a server
// sending ahead is held back by its own socket, not by the client's memory.
// The turns are the loop's own, not timers: nothing here is timed. Knows no
// socket. Main thread only.
class HqAnswerFeed : public QObject {
public:
    struct Callbacks {
        // Whether a sent request waits for the answer with this header.
        std::function<bool(const HqAnswerAssembler::Head& head)> awaited;
        // good: its body is whole (inflated to exactly its raw length when
        // compressed); otherwise the answer carries only its indexes.
        std::function<void(const HqAnswerAssembler::Answer& answer, bool good)> answer;
        // true: take no more bytes until false follows.
        std::function<void(bool hold)> holdBytes;
    };

    explicit HqAnswerFeed(Callbacks callbacks);

    // Received bytes, in order.
    void take(const QByteArray& bytes);
    // Forgets the start of an answer whose rest will not come (a time-out,
    // an ended link); whole answers keep their turns.
    void dropHalfAnswer() { assembler_.dropHalfAnswer(); }
    // Bytes held: whole answers waiting for their turn and the start of the next.
    qsizetype buffered() const { return assembler_.buffered(); }

private:
    void feed();
    void hold(bool on);
    static void noteDropped();

    const Callbacks callbacks_;
    HqAnswerAssembler assembler_;
    bool turnDue_ = false;  // an answer was handed over; the next waits for a later turn
    bool holding_ = false;
};
