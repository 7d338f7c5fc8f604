#pragma once

#include <atomic>
#include <cstdint>

// The random pool of the second public-key engine: a record that an
// operation declares in its own frame, fills with zero bytes and passes by
// reference to everything below it that draws random bytes. The pool keeps
// 1023 bytes of state stirred with SHA-1 as bytes enter and leave it, and
// seeds itself from the system's random source at its first output.

namespace nuvsecurity {

inline constexpr int32_t RandPoolStateSize = 1023;
inline constexpr double RandPoolEntropyNeeded = 32.0;

struct RandPool {
    int32_t stateUsed;         // state bytes in use; output steps wrap here
    int32_t stateIndex;        // where the next addition or output step starts
    unsigned char state[1043]; // only the first RandPoolStateSize bytes are used
    unsigned char mixDigest[20];
    int32_t counters[2]; // output calls, 20-byte addition steps
    double entropy;
    int32_t seeded;
};

// Set once the first output call of the process has stirred a seeded pool;
// later pools skip the stir. Tests store 0 to replay the first stir.
extern std::atomic<int32_t> RandPoolStirred;

// Adds 128 groups of 4 bytes from the system's random source, each with
// estimate 1.0. Does not mark the pool seeded. Returns 1.
int32_t RandPoolSeed(RandPool& pool);
// Mixes count bytes into the pool and raises its estimate by estimate while
// that is below RandPoolEntropyNeeded. A negative count or absent bytes with
// a positive count change nothing.
void RandPoolAdd(const void* bytes, int32_t count, double estimate, RandPool& pool);
// Writes count bytes; 1 when the pool's estimate was at least
// RandPoolEntropyNeeded on entry (always, once seeded), else 0. The bytes
// the output held before are mixed in too. A count below 1 writes nothing
// and returns 1.
int32_t RandPoolBytes(unsigned char* output, int32_t count, RandPool& pool);
int32_t RandPoolPseudoBytes(unsigned char* output, int32_t count, RandPool& pool);

} // namespace nuvsecurity
