#pragma once

// Asked by the tick table for the full list of the day's ticks.
class TickDelegate {
public:
    virtual ~TickDelegate() = default;
    virtual void showFullTick() = 0;
};
