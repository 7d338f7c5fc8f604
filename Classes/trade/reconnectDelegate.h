#pragma once

// What the trade connection asks of the reconnection controller.
class reconnectDelegate {
public:
    virtual ~reconnectDelegate() = default;
    // Starts the walk over the trade sites; false when it cannot (no network).
    virtual bool AsyncReconnect() = 0;
    // Ends a walk that is running.
    virtual void stopreconnect() = 0;
};
