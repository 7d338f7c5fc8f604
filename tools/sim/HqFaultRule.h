#pragma once

#include <QByteArray>
#include <QList>
#include <QTime>
#include <cstdint>
#include <optional>

namespace sim {

// One thing a fault rule does to the answer of a request it matches. The
// bytes are formed first (the first group), then delayed, held, cut or
// written in pieces (the second group).
struct HqFaultAction {
    enum Kind {
        WireLengthDelta, RawLengthDelta, Compress, CorruptBody, EmptyBody, OtherIndexes, OtherFunction,
        RawAnswer, ExtraAnswer,
        Silence, Delay, Hold, Pieces, DisconnectAfter, RefuseConnections
    };
    Kind kind = Silence;
    int value = 0;                 // length delta, delay or gap ms, byte count
    uint16_t receiver = 0, requestIndex = 0, function = 0;
    QByteArray bytes;              // RawAnswer, ExtraAnswer body
    QList<int> sizes;              // Pieces

    static HqFaultAction wireLengthDelta(int n) { return make(WireLengthDelta, n); }
    static HqFaultAction rawLengthDelta(int n) { return make(RawLengthDelta, n); }
    static HqFaultAction compress() { return make(Compress); }
    static HqFaultAction corruptBody() { return make(CorruptBody); }
    static HqFaultAction emptyBody() { return make(EmptyBody); }
    static HqFaultAction otherIndexes(uint16_t receiver, uint16_t requestIndex)
    {
        HqFaultAction a = make(OtherIndexes);
        a.receiver = receiver;
        a.requestIndex = requestIndex;
        return a;
    }
    static HqFaultAction otherFunction(uint16_t function)
    {
        HqFaultAction a = make(OtherFunction);
        a.function = function;
        return a;
    }
    static HqFaultAction rawAnswer(const QByteArray& bytes)
    {
        HqFaultAction a = make(RawAnswer);
        a.bytes = bytes;
        return a;
    }
    static HqFaultAction extraAnswer(uint16_t receiver, uint16_t requestIndex, uint16_t function, const QByteArray& body)
    {
        HqFaultAction a = otherIndexes(receiver, requestIndex);
        a.kind = ExtraAnswer;
        a.function = function;
        a.bytes = body;
        return a;
    }
    static HqFaultAction silence() { return make(Silence); }
    static HqFaultAction delay(int ms) { return make(Delay, ms); }
    static HqFaultAction hold() { return make(Hold); }
    static HqFaultAction pieces(const QList<int>& sizes, int gapMs = 0)
    {
        HqFaultAction a = make(Pieces, gapMs);
        a.sizes = sizes;
        return a;
    }
    static HqFaultAction disconnectAfter(int bytes) { return make(DisconnectAfter, bytes); }
    static HqFaultAction refuseConnections() { return make(RefuseConnections); }

private:
    static HqFaultAction make(Kind kind, int value = 0)
    {
        HqFaultAction a;
        a.kind = kind;
        a.value = value;
        return a;
    }
};

// Which requests a rule applies to; unset parts match anything. nth counts
// the requests that match the other parts, from 1. The window is server
// time of day, both ends included.
struct HqFaultMatch {
    std::optional<int> function;
    std::optional<int> requestIndex;
    std::optional<int> connection;
    std::optional<int> nth;
    std::optional<QTime> from, to;
};

struct HqFaultRule {
    static constexpr int kAlways = -1;
    HqFaultMatch match;
    QList<HqFaultAction> actions;
    int times = 1;                 // kAlways: no limit

    bool has(HqFaultAction::Kind kind) const
    {
        for (const HqFaultAction& a : actions)
            if (a.kind == kind)
                return true;
        return false;
    }
};

} // namespace sim
