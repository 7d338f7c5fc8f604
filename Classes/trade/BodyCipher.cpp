#include "Classes/trade/BodyCipher.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>
#include <string.h>  // explicit_bzero

// DES after FIPS 46. The tables below are the standard's; the lookup tables
// the cipher runs on are computed from them at compile time.
namespace {

constexpr std::array<uint8_t, 64> kIP = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
    57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

constexpr std::array<uint8_t, 32> kP = {
    16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

constexpr std::array<uint8_t, 56> kPC1 = {
    57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
    10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
    63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
    14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

constexpr std::array<uint8_t, 48> kPC2 = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10,
    23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48,
    44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

constexpr std::array<uint8_t, 16> kShifts = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

constexpr uint8_t kS[8][4][16] = {
    {{14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7},
     {0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8},
     {4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0},
     {15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13}},
    {{15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10},
     {3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5},
     {0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15},
     {13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9}},
    {{10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8},
     {13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1},
     {13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7},
     {1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12}},
    {{7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15},
     {13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9},
     {10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4},
     {3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14}},
    {{2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9},
     {14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6},
     {4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14},
     {11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3}},
    {{12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11},
     {10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8},
     {9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6},
     {4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13}},
    {{4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1},
     {13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6},
     {1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2},
     {6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12}},
    {{13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7},
     {1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2},
     {7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8},
     {2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}}};

using ByteTable = std::array<std::array<uint64_t, 256>, 8>;

// A 64-bit permutation as eight per-byte lookups; bit n of the standard
// (1 = most significant) moves to bit target(n).
template <typename Target>
constexpr ByteTable makeByteTable(Target target)
{
    ByteTable table{};
    for (int byte = 0; byte < 8; ++byte)
        for (int value = 0; value < 256; ++value)
            for (int bit = 0; bit < 8; ++bit)
                if (value & (0x80 >> bit)) {
                    const int out = target(byte * 8 + bit + 1);
                    if (out > 0)
                        table[byte][value] |= uint64_t(1) << (64 - out);
                }
    return table;
}

constexpr int indexOf(const auto& table, int bit)
{
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i] == bit)
            return int(i) + 1;
    return 0;
}

// Initial permutation: output bit j takes input bit IP[j]; the final
// permutation is its inverse. The cipher runs on exchanges checked against
// these tables.
constexpr ByteTable kIpTable = makeByteTable([](int n) { return indexOf(kIP, n); });
constexpr ByteTable kFpTable = makeByteTable([](int n) { return int(kIP[n - 1]); });
// PC-1 into a 56-bit value at the top of the word (parity bits drop out).
constexpr ByteTable kPc1Table = makeByteTable([](int n) { return indexOf(kPC1, n); });

// The round function reads the expanded half as two rotated copies of it:
// rotr(R, 1) holds the S1, S3, S5, S7 inputs at bits 31-26, 23-18, 15-10,
// 7-2, and rotl(R, 3) the S2, S4, S6, S8 inputs at the same places.
constexpr int groupShift(int group)  // group 0..7
{
    return 26 - 8 * (group / 2);
}

// S-box s followed by P, for every 6-bit input.
constexpr std::array<std::array<uint32_t, 64>, 8> makeSp()
{
    std::array<std::array<uint32_t, 64>, 8> sp{};
    for (int s = 0; s < 8; ++s)
        for (int v = 0; v < 64; ++v) {
            const int row = ((v >> 4) & 2) | (v & 1);
            const int col = (v >> 1) & 15;
            const uint32_t in = uint32_t(kS[s][row][col]) << (28 - 4 * s);
            uint32_t out = 0;
            for (int j = 0; j < 32; ++j)
                if (in & (uint32_t(1) << (32 - kP[size_t(j)])))
                    out |= uint32_t(1) << (31 - j);
            sp[size_t(s)][size_t(v)] = out;
        }
    return sp;
}
constexpr auto kSp = makeSp();

// PC-2 from the 56-bit C|D value, seven bits at a time, straight into the
// two round-key words (first word in the high half).
constexpr std::array<std::array<uint64_t, 128>, 8> makePc2()
{
    std::array<std::array<uint64_t, 128>, 8> table{};
    for (int chunk = 0; chunk < 8; ++chunk)
        for (int value = 0; value < 128; ++value)
            for (int bit = 0; bit < 7; ++bit) {
                if (!(value & (0x40 >> bit)))
                    continue;
                const int j = indexOf(kPC2, chunk * 7 + bit + 1);  // output bit 1..48
                if (j == 0)
                    continue;
                const int group = (j - 1) / 6;
                const int position = groupShift(group) + 5 - (j - 1) % 6;
                table[size_t(chunk)][size_t(value)] |= uint64_t(1) << (position + (group % 2 == 0 ? 32 : 0));
            }
    return table;
}
constexpr auto kPc2 = makePc2();

constexpr std::array<uint8_t, 24> kDefaultKey = {
    0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xFE, 0xDC, 0xBA, 0x98,
    0x76, 0x54, 0x32, 0x10, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67};

constexpr uint64_t permute(const ByteTable& table, uint64_t x)
{
    uint64_t out = 0;
    for (int byte = 0; byte < 8; ++byte)
        out |= table[size_t(byte)][(x >> (56 - 8 * byte)) & 0xFF];
    return out;
}

inline uint64_t load64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | p[i];
    return v;
}

inline void store64(uint8_t* p, uint64_t v)
{
    for (int i = 7; i >= 0; --i) {
        p[i] = uint8_t(v);
        v >>= 8;
    }
}

// The initial permutation as five exchanges of bits between the two halves
// (the known decomposition of IP), far cheaper than table lookups; the final
// permutation undoes them in the opposite order. Each exchange swaps the
// bits of one half under mask << shift with the other's under mask.
struct BitExchange {
    bool leftFirst;
    int shift;
    uint32_t mask;
};
constexpr BitExchange kIpExchanges[] = {
    {true, 4, 0x0f0f0f0fu}, {true, 16, 0x0000ffffu}, {false, 2, 0x33333333u}, {false, 8, 0x00ff00ffu},
    {true, 1, 0x55555555u}};

constexpr void exchangeBits(uint32_t& left, uint32_t& right, const BitExchange& e)
{
    uint32_t& a = e.leftFirst ? left : right;
    uint32_t& b = e.leftFirst ? right : left;
    const uint32_t t = ((a >> e.shift) ^ b) & e.mask;
    b ^= t;
    a ^= t << e.shift;
}

// Written out at compile time, in order or backwards.
template <bool backwards, size_t... i>
constexpr void exchangeAll(uint32_t& left, uint32_t& right, std::index_sequence<i...>)
{
    constexpr size_t last = sizeof...(i) - 1;
    (exchangeBits(left, right, kIpExchanges[backwards ? last - i : i]), ...);
}

constexpr void initialPermutation(uint32_t& left, uint32_t& right)
{
    exchangeAll<false>(left, right, std::make_index_sequence<std::size(kIpExchanges)>());
}

constexpr void finalPermutation(uint32_t& left, uint32_t& right)
{
    exchangeAll<true>(left, right, std::make_index_sequence<std::size(kIpExchanges)>());
}

// The exchanges are the standard's permutations, checked against its table.
constexpr bool exchangesMatchTheTables()
{
    uint64_t x = 0x0123456789ABCDEFu;
    for (int i = 0; i < 64; ++i, x = x * 6364136223846793005u + 1442695040888963407u) {
        uint32_t left = uint32_t(x >> 32), right = uint32_t(x);
        initialPermutation(left, right);
        if (((uint64_t(left) << 32) | right) != permute(kIpTable, x))
            return false;
        left = uint32_t(x >> 32);
        right = uint32_t(x);
        finalPermutation(left, right);
        if (((uint64_t(left) << 32) | right) != permute(kFpTable, x))
            return false;
    }
    return true;
}
static_assert(exchangesMatchTheTables());

// The round function: expansion, key, S-boxes and P.
inline uint32_t feistel(uint32_t right, const uint32_t* k)
{
    const uint32_t a = std::rotr(right, 1) ^ k[0];
    const uint32_t b = std::rotl(right, 3) ^ k[1];
    return kSp[0][(a >> 26) & 63] | kSp[2][(a >> 18) & 63] | kSp[4][(a >> 10) & 63] | kSp[6][(a >> 2) & 63]
        | kSp[1][(b >> 26) & 63] | kSp[3][(b >> 18) & 63] | kSp[5][(b >> 10) & 63] | kSp[7][(b >> 2) & 63];
}

// One DES operation on each of n blocks under one schedule. The blocks go
// through the rounds side by side, so that the processor overlaps their
// otherwise strictly sequential rounds.
template <size_t n>
inline void desBlocks(const DesSchedule& schedule, std::array<uint64_t, n>& blocks)
{
    std::array<uint32_t, n> left{};
    std::array<uint32_t, n> right{};
    for (size_t i = 0; i < n; ++i) {
        left[i] = uint32_t(blocks[i] >> 32);
        right[i] = uint32_t(blocks[i]);
        initialPermutation(left[i], right[i]);
    }
    const uint32_t* k = schedule.words.data();
    for (int round = 0; round < 16; ++round, k += 2) {
        for (size_t i = 0; i < n; ++i) {
            const uint32_t next = left[i] ^ feistel(right[i], k);
            left[i] = right[i];
            right[i] = next;
        }
    }
    for (size_t i = 0; i < n; ++i) {
        // The halves leave the last round exchanged.
        finalPermutation(right[i], left[i]);
        blocks[i] = (uint64_t(right[i]) << 32) | left[i];
    }
}

// Each lane is read as two words with the first byte most significant; the
// exchanges trade L1 with M0, then M1 with R0.
inline void exchange(uint64_t& l, uint64_t& m, uint64_t& r)
{
    const uint64_t l1 = l & 0xFFFFFFFFu;
    const uint64_t m0 = m >> 32;
    l = (l & 0xFFFFFFFF00000000u) | m0;
    m = (l1 << 32) | (m & 0xFFFFFFFFu);
    const uint64_t m1 = m & 0xFFFFFFFFu;
    const uint64_t r0 = r >> 32;
    m = (m & 0xFFFFFFFF00000000u) | r0;
    r = (m1 << 32) | (r & 0xFFFFFFFFu);
}

} // namespace

DesSchedule DesKeySchedule(const uint8_t key8[8], bool encipher)
{
    const uint64_t cd = permute(kPc1Table, load64(key8)) >> 8;
    uint32_t c = uint32_t(cd >> 28) & 0xFFFFFFF;
    uint32_t d = uint32_t(cd) & 0xFFFFFFF;
    DesSchedule schedule;
    for (int round = 0; round < 16; ++round) {
        const int shift = kShifts[size_t(round)];
        c = ((c << shift) | (c >> (28 - shift))) & 0xFFFFFFF;
        d = ((d << shift) | (d >> (28 - shift))) & 0xFFFFFFF;
        const uint64_t joined = (uint64_t(c) << 28) | d;
        uint64_t packed = 0;
        for (int chunk = 0; chunk < 8; ++chunk)
            packed |= kPc2[size_t(chunk)][(joined >> (49 - 7 * chunk)) & 127];
        const int slot = encipher ? round : 15 - round;
        schedule.words[size_t(2 * slot)] = uint32_t(packed >> 32);
        schedule.words[size_t(2 * slot + 1)] = uint32_t(packed);
    }
    return schedule;
}

BlockSchedules MakeBlockSchedules(const uint8_t key24[24], CipherMode mode)
{
    const bool encipher = mode == CipherMode::Encipher;
    const uint8_t* first = encipher ? key24 : key24 + 16;
    const uint8_t* last = encipher ? key24 + 16 : key24;
    return BlockSchedules{{DesKeySchedule(first, encipher), DesKeySchedule(key24 + 8, !encipher),
                           DesKeySchedule(last, encipher)}};
}

void CryptBlock24(const BlockSchedules& schedules, const uint8_t in[24], uint8_t out[24])
{
    std::array<uint64_t, 3> lanes = {load64(in), load64(in + 8), load64(in + 16)};
    for (int pass = 0; pass < 3; ++pass) {
        desBlocks(schedules.pass[size_t(pass)], lanes);
        if (pass < 2)
            exchange(lanes[0], lanes[1], lanes[2]);
    }
    store64(out, lanes[0]);
    store64(out + 8, lanes[1]);
    store64(out + 16, lanes[2]);
}

void CryptBlocks(const BlockSchedules& schedules, std::span<uint8_t> buffer)
{
    const size_t whole = buffer.size() / kBodyBlock * kBodyBlock;
    for (size_t offset = 0; offset < whole; offset += kBodyBlock)
        CryptBlock24(schedules, buffer.data() + offset, buffer.data() + offset);
}

std::array<uint8_t, 24> MakeTripleKey(QByteArrayView phrase)
{
    // Up to the first NUL, as an 8-bit C text would be.
    const size_t length = qstrnlen(phrase.data(), size_t(phrase.size()));
    QByteArray copy(phrase.data(), qsizetype(length));
    const BlockSchedules schedules = MakeBlockSchedules(kDefaultKey.data(), CipherMode::Encipher);
    std::array<uint8_t, 24> out = kDefaultKey;
    size_t next = 0;
    do {
        for (size_t at = 0; at < kBodyBlock && next < length; ++at, ++next)
            out[at] ^= uint8_t(copy[qsizetype(next)]) & 0x7F;
        CryptBlock24(schedules, out.data(), out.data());
    } while (next < length);
    explicit_bzero(copy.data(), size_t(copy.size()));
    return out;
}

QByteArray BodyPadded(QByteArrayView body)
{
    QByteArray padded(qsizetype(roundUpToBlock(size_t(body.size()))), '\0');
    if (!body.isEmpty())
        std::memcpy(padded.data(), body.data(), size_t(body.size()));
    return padded;
}

void ReverseWordBytes(std::span<uint8_t, 8> block)
{
    std::reverse(block.begin(), block.begin() + 4);
    std::reverse(block.begin() + 4, block.end());
}

namespace bodycipher_testing {

void desLane(const DesSchedule& schedule, const uint8_t in8[8], uint8_t out8[8])
{
    std::array<uint64_t, 1> block = {load64(in8)};
    desBlocks(schedule, block);
    store64(out8, block[0]);
}

} // namespace bodycipher_testing
