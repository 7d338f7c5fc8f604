#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// The trade body cipher: 24-byte blocks of three 8-byte DES lanes, each block
// passed through DES three times with 32-bit words exchanged between
// neighbouring lanes after the first and the second pass. Its 24-byte key is
// folded out of the broker's pass phrase. Every trade request body, every
// enciphered answer and the kept login secrets go through it, keyed by a
// BodyKey.

inline constexpr size_t kBodyBlock = 24;

// Round keys of one DES key for one direction, 16 rounds of two words each,
// in the form the round function consumes.
struct DesSchedule {
    std::array<uint32_t, 32> words{};
};

// The three pass schedules that one 24-byte block runs through.
struct BlockSchedules {
    std::array<DesSchedule, 3> pass;
};

enum class CipherMode { Encipher = 0, Decipher = 1 };

// The pass a schedule serves, in the order a block runs through them.
enum class CipherPass { First = 0, Second = 1, Third = 2 };

// Standard DES key scheduling; the parity bit of each key byte is ignored and
// the most significant bit of byte 0 is DES key bit 1.
DesSchedule DesKeySchedule(const uint8_t key8[8], bool encipher);

// Mode 0: E(K1), D(K2), E(K3). Mode 1: D(K3), E(K2), D(K1).
BlockSchedules MakeBlockSchedules(const uint8_t key24[24], CipherMode mode);

// One 24-byte block through the three passes; in and out may be the same.
void CryptBlock24(const BlockSchedules& schedules, const uint8_t in[24], uint8_t out[24]);

// Folds a pass phrase (8-bit text, up to its first NUL) into 24 key bytes.
// Works on its own copy, which it wipes; the caller's text is not changed.
std::array<uint8_t, 24> MakeTripleKey(QByteArrayView phrase);

inline constexpr size_t roundUpToBlock(size_t length)
{
    return (length + kBodyBlock - 1) / kBodyBlock * kBodyBlock;
}

// Every whole 24-byte block of the buffer through the three passes, in place;
// a trailing part block is left as it is.
void CryptBlocks(const BlockSchedules& schedules, std::span<uint8_t> buffer);

// The body followed by zero bytes up to a multiple of 24.
QByteArray BodyPadded(QByteArrayView body);

// Reverses the byte order within each 4-byte half of an 8-byte block, in
// place: 01 02 03 04 05 06 07 08 becomes 04 03 02 01 08 07 06 05.
void ReverseWordBytes(std::span<uint8_t, 8> block);

namespace bodycipher_testing {
// One DES block operation with a schedule: the primitive of every lane.
void desLane(const DesSchedule& schedule, const uint8_t in8[8], uint8_t out8[8]);
} // namespace bodycipher_testing
