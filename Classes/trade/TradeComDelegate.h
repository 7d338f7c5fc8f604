#pragma once

#include <cstdint>

// What the trade connection tells the data hub.
class TradeComDelegate {
public:
    virtual ~TradeComDelegate() = default;
    // The session id of a heartbeat answer.
    virtual void SetCHBSessionID(uint64_t sessionID) = 0;
};
