#pragma once

// The login screen's side of the fastest-site races: told on the main thread
// when a race has chosen its site.
class asynclogindelegate {
public:
    virtual ~asynclogindelegate() = default;
    virtual void DoAfterFindBest() = 0;     // the trade race ended
    virtual void DoAfterFindHqBest() = 0;   // the market race ended
};
