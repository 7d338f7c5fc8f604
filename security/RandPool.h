#pragma once

#include <cstdint>

// The random pool of the second public-key engine: a record that an
// operation declares in its own frame, fills with zero bytes and passes by
// reference to everything below it that draws random bytes.

namespace nuvsecurity {

inline constexpr int32_t RandPoolStateSize = 1023;
inline constexpr double RandPoolEntropyNeeded = 32.0;

struct RandPool {
    int32_t stateUsed;
    int32_t stateIndex;
    unsigned char state[1043];
    unsigned char mixDigest[20];
    int32_t counters[2];
    double entropy;
    int32_t seeded;
};

int32_t RandPoolSeed(RandPool& pool);
// Mixes count bytes into the pool, raising its estimate by estimate.
void RandPoolAdd(const void* bytes, int32_t count, double estimate, RandPool& pool);
// Writes count bytes; 1 when the pool was seeded well enough. A count below
// 1 writes nothing and returns 1.
int32_t RandPoolBytes(unsigned char* output, int32_t count, RandPool& pool);
int32_t RandPoolPseudoBytes(unsigned char* output, int32_t count, RandPool& pool);

} // namespace nuvsecurity
