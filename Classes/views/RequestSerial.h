#pragma once

#include <cstdint>

// A screen's request numbers: 1 … 32767, then 1 again. The newest number
// given is the current one; answers carrying another belong to a request
// that was replaced.
class RequestSerial {
public:
    static constexpr int16_t kLast = 32767;

    int16_t next()
    {
        current_ = current_ >= kLast ? int16_t(1) : int16_t(current_ + 1);
        return current_;
    }
    // 0 before the first number.
    int16_t current() const { return current_; }
    bool isCurrent(int32_t reqIndex) const { return current_ != 0 && reqIndex == current_; }

private:
    int16_t current_ = 0;
};
