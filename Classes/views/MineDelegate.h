#pragma once

// What the minute chart may ask of its host about the security's information
// titles; the stock screen shows nothing for it.
class MineDelegate {
public:
    virtual ~MineDelegate() = default;
    virtual void showMineInfo() = 0;
};
