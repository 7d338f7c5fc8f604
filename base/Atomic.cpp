#include "base/Atomic.h"

#include <atomic>

namespace nuvbase {

int32_t AtomicCompareExchange(int32_t* target, int32_t newValue, int32_t expected)
{
    std::atomic_ref<int32_t>(*target).compare_exchange_strong(expected, newValue);
    return expected; // the value held before, whether or not it was replaced
}

int32_t AtomicExchange(int32_t* target, int32_t value) { return std::atomic_ref<int32_t>(*target).exchange(value); }

int32_t AtomicExchangeAdd(int32_t* target, int32_t value)
{
    return std::atomic_ref<int32_t>(*target).fetch_add(value);
}

int32_t AtomicIncrement(int32_t* target)
{
    return int32_t(uint32_t(AtomicExchangeAdd(target, 1)) + 1u);
}

int32_t AtomicDecrement(int32_t* target)
{
    return int32_t(uint32_t(AtomicExchangeAdd(target, -1)) - 1u);
}

} // namespace nuvbase
