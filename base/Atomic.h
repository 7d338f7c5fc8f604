#pragma once

#include <cstdint>

// 32-bit atomic read-modify-write operations with full ordering; sums wrap
// at 32 bits.
namespace nuvbase {

// Stores newValue when the target holds expected; returns the value before.
int32_t AtomicCompareExchange(int32_t* target, int32_t newValue, int32_t expected);
int32_t AtomicExchange(int32_t* target, int32_t value);     // the old value
int32_t AtomicExchangeAdd(int32_t* target, int32_t value);  // the old value
int32_t AtomicIncrement(int32_t* target);                   // the new value
int32_t AtomicDecrement(int32_t* target);                   // the new value

} // namespace nuvbase
