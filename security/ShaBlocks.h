#pragma once

#include <cstddef>
#include <cstdint>

// The SHA-1 and SHA-256 compression functions that every SHA-1 and SHA-256
// digest of the library runs on. On processors with the SHA instructions a
// run-time check sends the blocks through them; elsewhere the portable code
// runs. Both give the same bits.

namespace nuvsecurity {

// count blocks of 64 bytes, read as big-endian words, into the state.
void Sha1Blocks(uint32_t state[5], const unsigned char* blocks, size_t count);
void Sha256Blocks(uint32_t state[8], const unsigned char* blocks, size_t count);

// Whether this processor has the SHA instructions (and the SSE levels they
// are used with).
bool ShaInstructionsAvailable();

// Test switch: Automatic uses the instructions where available; Portable
// and Instructions force a path. Forcing the instructions where they are
// missing is refused (false) and changes nothing.
enum class ShaPath { Automatic, Portable, Instructions };
bool SetShaPath(ShaPath path);

// Lays out the end of a message: the rest bytes of a last part block are at
// the start of tail (room for two blocks), followed by 0x80, zeros and the
// bit length big-endian in the final lengthBytes (8 or 16) bytes. Returns
// the number of blocks to compress (1 or 2).
size_t PadFinalBlocks(unsigned char* tail, size_t rest, size_t blockSize, uint64_t bitsHigh, uint64_t bitsLow,
                      size_t lengthBytes);

// The paths themselves, for the dispatch and the forced-path tests.
void Sha1BlocksPortable(uint32_t state[5], const unsigned char* blocks, size_t count);
void Sha256BlocksPortable(uint32_t state[8], const unsigned char* blocks, size_t count);
void Sha1BlocksInstructions(uint32_t state[5], const unsigned char* blocks, size_t count);
void Sha256BlocksInstructions(uint32_t state[8], const unsigned char* blocks, size_t count);

extern const uint32_t kSha256RoundConstants[64];

} // namespace nuvsecurity
