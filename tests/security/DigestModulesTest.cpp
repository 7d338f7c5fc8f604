// The SHA-1 module's own routines and report, and the hash-id table.

#include "SecurityTestSupport.h"
#include "security/THashRender.h"
#include "security/TSHA1.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

using namespace nuvsecurity;

// The same Final(nullptr) call prints the diagnostic for the failed digest!=NULL check under
// parent 4242 and prints nothing under parent 1.
TEST(Tsha1Module, FinalWithoutOutputReportsOnceAndWritesNothing)
{
    TSHA1 sha;
    sha.Update(reinterpret_cast<const unsigned char*>("abc"), 3);
    EXPECT_EQ(sectest::StderrUnderParent(4242, [&] { sha.Final(nullptr); }),
              sectest::VerifyLine("security/tsha1", 16, "digest!=NULL"));
    EXPECT_EQ(sectest::StderrUnderParent(1, [&] { sha.Final(nullptr); }), "");
}

TEST(Tsha1Module, DigestNeedsTwentyBytesOfRoom)
{
    unsigned char out[20];
    std::memset(out, 0xEE, sizeof out);
    // The call fails with nullptr when there are fewer than 20 bytes of room, or when data is null
    // with a non-zero length. The loop below shows neither failing call touched the buffer.
    EXPECT_EQ(Tsha1Digest(reinterpret_cast<const unsigned char*>("abc"), 3, out, 19), nullptr);
    EXPECT_EQ(Tsha1Digest(nullptr, 3, out, 20), nullptr);
    for (unsigned char byte : out)
        ASSERT_EQ(byte, 0xEE);
    EXPECT_EQ(Tsha1Digest(reinterpret_cast<const unsigned char*>("abc"), 3, out, 20), out);
    EXPECT_EQ(sectest::ToHex(out, 20), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(Tsha1Module, MessageWordsAndWordArithmetic)
{
    const unsigned char data[120] = {'a', 'b', 'c'};
    // Counts are 64-byte blocks of 16 words each. The message plus a 0x80 byte and an 8-byte
    // length must fit, so 55 + 9 = 64 takes one block and 56 + 9 = 65 takes two.
    const std::pair<unsigned int, unsigned int> counts[] = {{0, 16}, {55, 16}, {56, 32}, {119, 32}, {120, 48}};
    for (auto [length, words] : counts)
        EXPECT_EQ(Tsha1MessageWords(data, length, nullptr), words) << length;
    // Null data gives 0 words; the null third argument above only asks for the count.
    EXPECT_EQ(Tsha1MessageWords(nullptr, 3, nullptr), 0u);

    uint64_t words[16];
    ASSERT_EQ(Tsha1MessageWords(data, 3, words), 16u);
    // Words are big-endian: 'a', 'b', 'c' and the 0x80 pad byte make 0x61626380. Word 15 holds the
    // bit length, 3 × 8 = 24.
    EXPECT_EQ(words[0], 0x61626380u);
    EXPECT_EQ(words[1], 0u);
    EXPECT_EQ(words[14], 0u);
    EXPECT_EQ(words[15], 24u);

    // Arithmetic stays in 32 bits: the sum wraps to 0, shifts drop bits instead of rotating them,
    // and a shift by 32 yields 0.
    EXPECT_EQ(Tsha1Add(0xFFFFFFFF, 1), 0u);
    EXPECT_EQ(Tsha1Add(0x0001FFFF, 0x00010001), 0x00030000u);
    EXPECT_EQ(Tsha1ShiftLeft(0x80000001, 1), 2u);
    EXPECT_EQ(Tsha1ShiftRight(0x80000001, 31), 1u);
    EXPECT_EQ(Tsha1ShiftLeft(1, 32), 0u);

    const std::pair<unsigned int, uint32_t> constants[] = {{0, 0x5A827999},
                                                           {20, 0x6ED9EBA1},
                                                           {40, 0x8F1BBCDC},
                                                           {60, 0xCA62C1D6},
                                                           {79, 0xCA62C1D6}};
    // The constant changes every 20 rounds; round 79 still uses the last one.
    for (auto [round, constant] : constants)
        EXPECT_EQ(Tsha1RoundConstant(round), constant) << round;
    // Choose, parity, majority, parity.
    EXPECT_EQ(Tsha1RoundFunction(0, 0xF0F0F0F0, 0xFF00FF00, 0x0F0F0F0F), 0xFF0FFF0Fu);
    EXPECT_EQ(Tsha1RoundFunction(20, 0xF0F0F0F0, 0xFF00FF00, 0x0F0F0F0F), 0x00FF00FFu);
    // Majority is taken per bit: nibbles F,F,0 and 0,F,F give F, while F,0,0 and 0,0,F give 0, so
    // the result is FF00FF00.
    EXPECT_EQ(Tsha1RoundFunction(40, 0xF0F0F0F0, 0xFF00FF00, 0x0F0F0F0F), 0xFF00FF00u);
    EXPECT_EQ(Tsha1RoundFunction(60, 0xF0F0F0F0, 0xFF00FF00, 0x0F0F0F0F), 0x00FF00FFu);
}

TEST(HashRender, IdTable)
{
    const std::pair<unsigned int, unsigned int> sizes[] = {{0, 16}, {1, 16}, {2, 20}, {3, 20},
                                                           {6, 28}, {7, 32}, {8, 48}, {9, 64}};
    // Ids 0 to 3 and 6 to 9 are accepted, with these digest sizes in bytes.
    for (auto [id, size] : sizes) {
        THashRender render;
        EXPECT_EQ(render.SetAlgo(id), 1);
        EXPECT_EQ(render.DigestSize(), size) << id;
        EXPECT_EQ(render.AlgoId(), id);
    }

    const std::string other = "\xC6\xE4\xCB\xFC\xBC\xD3\xC3\xDC\xCB\xE3\xB7\xA8";
    // Unlisted ids are refused, but AlgoId still keeps the id. The render then has no digest and a
    // fixed name, and Update and Final fail without writing any output.
    for (unsigned int id : {4u, 5u, 10u}) {
        THashRender render;
        EXPECT_EQ(render.SetAlgo(id), 0);
        EXPECT_EQ(render.DigestSize(), 0u);
        EXPECT_EQ(render.AlgoId(), id);
        EXPECT_EQ(render.AlgoName(), other) << id;
        unsigned char out[4] = {7, 7, 7, 7};
        EXPECT_EQ(render.Update(out, 4), 0);
        EXPECT_EQ(render.Final(out), 0);
        EXPECT_EQ(out[0], 7);
    }

    THashRender render;
    // Before any SetAlgo the render names MD2.
    EXPECT_EQ(render.AlgoName(), std::string("MD2 Hash\xCB\xE3\xB7\xA8"));
    render.SetAlgo(3);
    EXPECT_EQ(render.AlgoName(), std::string("SHA1(160) Hash\xCB\xE3\xB7\xA8"));
    render.SetAlgo(7);
    EXPECT_EQ(render.AlgoName(), std::string("SHA-256 Hash\xCB\xE3\xB7\xA8"));
}

TEST(HashRender, SelectingAgainReplacesTheDigest)
{
    THashRender render;
    // Selecting SHA-256 after MD5 must give SHA-256's 32-byte digest of abc, with no MD5 state
    // left over.
    render.SetAlgo(1);
    EXPECT_EQ(render.DigestSize(), 16u);
    render.SetAlgo(7);
    EXPECT_EQ(render.DigestSize(), 32u);
    render.Update(reinterpret_cast<const unsigned char*>("abc"), 3);
    unsigned char out[32];
    render.Final(out);
    EXPECT_EQ(sectest::ToHex(out, 32), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

} // namespace
