#pragma once

#include "tools/sim/TradeSimAnswer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace sim {

struct TradeSimRequest;

// What a fault rule does to the answer of the request it matches.
struct FaultAction {
    enum Kind {
        Silence, Delay, Hold, Pieces, SplitAtPacket, DisconnectBefore, DisconnectAfter, ErrorAnswer,
        RawAnswer, ExtraAnswer, OtherIndexes, Encoding, InvalidateSessions, RotateSession, BadFrame
    };
    Kind kind = Silence;
    int amount = 0;             // Delay ms, Pieces n, DisconnectAfter k
    QString text;               // ErrorAnswer, ExtraAnswer (empty: a heartbeat answer)
    QByteArray bytes;           // RawAnswer
    uint16_t requestIndex = 0;  // ExtraAnswer, OtherIndexes
    uint16_t receiverIndex = 0;
    TradeSimEncoding encoding = TradeSimEncoding::Default;
    TradeSimBadFrame badFrame = TradeSimBadFrame::None;

    static FaultAction of(Kind kind, int amount = 0)
    {
        FaultAction action;
        action.kind = kind;
        action.amount = amount;
        return action;
    }
    static FaultAction silence() { return of(Silence); }
    static FaultAction delay(int ms) { return of(Delay, ms); }
    static FaultAction hold() { return of(Hold); }
    static FaultAction pieces(int n) { return of(Pieces, n); }
    static FaultAction splitAtPacket() { return of(SplitAtPacket); }
    static FaultAction disconnectBefore() { return of(DisconnectBefore); }
    static FaultAction disconnectAfter(int k) { return of(DisconnectAfter, k); }
    static FaultAction errorAnswer(const QString& text);
    static FaultAction rawAnswer(const QByteArray& bytes);
    static FaultAction extraAnswer(uint16_t requestIndex = 0, uint16_t receiverIndex = 0, const QString& text = {});
    static FaultAction otherIndexes(uint16_t requestIndex, uint16_t receiverIndex);
    static FaultAction withEncoding(TradeSimEncoding encoding);
    static FaultAction invalidateSessions() { return of(InvalidateSessions); }
    static FaultAction rotateSession() { return of(RotateSession); }
    static FaultAction badFrameOf(TradeSimBadFrame variant);
};

// Which requests a rule applies to; unset parts match anything. nth counts
// the requests that match the other parts, from 1.
struct FaultMatch {
    std::optional<int> function;
    std::optional<int> requestIndex;
    std::optional<int> site;
    std::optional<int> nth;
};

struct FaultRule {
    static constexpr int kAlways = -1;
    FaultMatch match;
    FaultAction action;
    int times = 1;  // kAlways: no limit

    // "<match>:<action>" as the executable's --fault takes it; nullopt and
    // *error on a rule that does not parse.
    static std::optional<FaultRule> parse(const QString& text, QString* error);
};

// The rules of one simulator, tried in order; the first that matches applies.
class TradeSimFaults {
public:
    void add(const FaultRule& rule) { rules_.append({rule, 0, 0}); }
    void clear() { rules_.clear(); }
    std::optional<FaultAction> take(const TradeSimRequest& request);

private:
    struct Entry {
        FaultRule rule;
        int seen = 0;  // requests that matched everything but nth
        int used = 0;
    };
    QList<Entry> rules_;
};

} // namespace sim
