// The hash-stirred random pool against its independent Python model
// (rand_pool_model.py), its edges, and the streaming SHA-1 beneath it.

#include "security/RandPool.h"

#include "SecurityTestSupport.h"
#include "security/Sha1Context.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <openssl/sha.h>
#include <sstream>

namespace {

using namespace nuvsecurity;
using sectest::Bytes;

// The model's source: bytes 00, 01, ..., FF, 00, ... as one stream.
class CountingSource : public nuvbase::RandomSource {
public:
    void FillBytes(void* bytes, std::size_t count) override
    {
        auto* out = static_cast<unsigned char*>(bytes);
        for (std::size_t i = 0; i < count; ++i)
            out[i] = static_cast<unsigned char>(next_++);
    }

private:
    unsigned next_ = 0;
    nuvbase::ScopedRandomSource scope_{*this};
};

// One line of the model's fixture for the pool after a step.
std::string Describe(const RandPool& pool, const std::string& step, const Bytes& out, int32_t result)
{
    unsigned char stateDigest[32];
    SHA256(pool.state, RandPoolStateSize, stateDigest);
    char fields[160];
    std::snprintf(fields, sizeof fields, " index=%d used=%d counters=%d,%d entropy=%.1f mix=", pool.stateIndex,
                  pool.stateUsed, pool.counters[0], pool.counters[1], pool.entropy);
    return step + " result=" + std::to_string(result) + " out=" + (out.empty() ? "-" : sectest::ToHex(out)) + fields
        + sectest::ToHex(pool.mixDigest, 20) + " state=" + sectest::ToHex(stateDigest, 32);
}

std::string Output(RandPool& pool, int32_t count)
{
    Bytes out(size_t(count), 0);
    const int32_t result = RandPoolBytes(out.data(), count, pool);
    return Describe(pool, "bytes" + std::to_string(count), out, result);
}

bool AllZero(const RandPool& pool)
{
    const RandPool zero{};
    return std::memcmp(&pool, &zero, sizeof pool) == 0;
}

// Additions of 0 to 45 bytes, outputs of 1 to 33 bytes through the first
// seeding and stir, then a second pool that is not stirred.
TEST(RandPool, AgreesWithItsModel)
{
    std::vector<std::string> expected;
    std::istringstream fixture(sectest::ReadText(sectest::FixturePath("rand_pool_model.txt")));
    for (std::string line; std::getline(fixture, line);)
        if (!line.empty() && line[0] != '#')
            expected.push_back(line);
    ASSERT_EQ(expected.size(), 12u);

    CountingSource source;
    RandPoolStirred.store(0);
    std::vector<std::string> actual;
    RandPool first{};
    for (const int32_t count : {0, 5, 20, 45}) {
        Bytes added(static_cast<size_t>(count));
        for (int32_t k = 0; k < count; ++k)
            added[size_t(k)] = static_cast<unsigned char>(count * 7 + k);
        RandPoolAdd(added.data(), count, 1.5, first);
        actual.push_back("first " + Describe(first, "add" + std::to_string(count), {}, 1));
    }
    for (const int32_t count : {1, 10, 15, 33})
        actual.push_back("first " + Output(first, count));
    EXPECT_EQ(RandPoolStirred.load(), 1);
    RandPool second{};
    for (const int32_t count : {1, 10, 15, 33})
        actual.push_back("second " + Output(second, count));
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(actual[i], expected[i]);
}

TEST(RandPool, Edges)
{
    CountingSource source;
    RandPool pool{};
    unsigned char out[64] = {};
    EXPECT_EQ(RandPoolBytes(out, 0, pool), 1);
    EXPECT_EQ(RandPoolBytes(out, -1, pool), 1);
    EXPECT_EQ(RandPoolPseudoBytes(out, 0, pool), 1);
    EXPECT_TRUE(AllZero(pool)) << "nothing read or written";

    // The process's first output call seeds and stirs.
    RandPoolStirred.store(0);
    EXPECT_EQ(RandPoolBytes(out, 1, pool), 1);
    EXPECT_EQ(pool.seeded, 1);
    EXPECT_EQ(pool.stateUsed, 1023);
    EXPECT_EQ(pool.entropy, 32.0);
    EXPECT_EQ(pool.counters[0], 1);
    EXPECT_EQ(pool.counters[1], 180);

    // A later fresh pool is seeded but not stirred.
    RandPool fresh{};
    EXPECT_EQ(RandPoolPseudoBytes(out, 1, fresh), 1);
    EXPECT_EQ(fresh.stateUsed, 512);
    EXPECT_EQ(fresh.counters[0], 1);
    EXPECT_EQ(fresh.counters[1], 128);

    // Output positions advance in steps of 10.
    const int32_t index = pool.stateIndex;
    EXPECT_EQ(RandPoolBytes(out, 15, pool), 1);
    EXPECT_EQ(pool.stateIndex, index + 20);

    // An empty addition clears the mixed digest and nothing else.
    RandPool before = pool;
    RandPoolAdd(out, 0, 0.0, pool);
    EXPECT_EQ(sectest::ToHex(pool.mixDigest, 20), std::string(40, '0'));
    std::memcpy(before.mixDigest, pool.mixDigest, 20);
    EXPECT_EQ(std::memcmp(&before, &pool, sizeof pool), 0);

    // A pool fed too little before its first output still seeds itself;
    // once seeded its estimate holds.
    RandPool fed{};
    RandPoolAdd(out, 20, 40.0, fed);
    EXPECT_EQ(fed.entropy, 40.0);
    EXPECT_EQ(RandPoolBytes(out, 64, fed), 1);
    EXPECT_EQ(fed.entropy, 40.0);
}

// The streaming SHA-1 over any split equals libcrypto's one-shot digest.
TEST(Sha1Context, AnySplitGivesTheDigest)
{
    sectest::SeededRandom random(109);
    for (const size_t length : {0, 1, 55, 56, 63, 64, 65, 119, 128, 1000}) {
        Bytes message(length);
        random.FillBytes(message.data(), message.size());
        unsigned char expected[20];
        SHA1(message.data(), message.size(), expected);
        for (int split = 0; split < 8; ++split) {
            Sha1Context context;
            Sha1Init(context);
            for (size_t at = 0; at < length;) {
                const size_t take = std::min<size_t>(length - at, split == 0 ? length : random.Below(70));
                Sha1Update(context, message.data() + at, take);
                at += take;
            }
            unsigned char digest[20];
            Sha1Final(digest, context);
            EXPECT_EQ(sectest::ToHex(digest, 20), sectest::ToHex(expected, 20)) << length << " split " << split;
            EXPECT_EQ(context.waiting, 0u);
            EXPECT_EQ(context.lengthLow, 0u);
        }
    }
}

} // namespace
