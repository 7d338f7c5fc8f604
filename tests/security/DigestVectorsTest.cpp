// Published digests through THashRender: RFC 1319 for MD2, RFC 1321 for MD5,
// and the NIST SHAVS files for SHA-1 and SHA-2, on both SHA paths.

#include "SecurityTestSupport.h"
#include "security/ShaBlocks.h"
#include "security/THashRender.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace nuvsecurity;
using sectest::Bytes;

Bytes DigestBytes(unsigned int id, const unsigned char* data, size_t length)
{
    THashRender render;
    render.SetAlgo(id);
    render.Update(data, static_cast<unsigned int>(length));
    // The output is sized from DigestSize after SetAlgo, so it fits every id.
    Bytes out(render.DigestSize());
    render.Final(out.data());
    return out;
}

std::string DigestOf(unsigned int id, const unsigned char* data, size_t length)
{
    return sectest::ToHex(DigestBytes(id, data, length));
}

std::string DigestOf(unsigned int id, const std::string& text)
{
    return DigestOf(id, reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

// The message of a record; "Len" counts bits, and "Msg = 00" stands for the
// empty message.
Bytes RecordMessage(const std::map<std::string, std::string>& record)
{
    Bytes message = sectest::FromHex(record.at("Msg"));
    // Len is in bits, so Len 0 truncates the placeholder 00 byte to an empty message.
    message.resize(std::stoul(record.at("Len")) / 8);
    return message;
}

// Every Len/Msg/MD record of a vector file, one Update per message.
void ExpectMessageFile(unsigned int id, const std::string& file)
{
    const auto records = sectest::ReadRecords(sectest::VectorPath(file));
    // At least seven records are required, so a missing or empty file cannot pass silently.
    ASSERT_GE(records.size(), 7u) << file;
    for (const auto& record : records) {
        const Bytes message = RecordMessage(record);
        ASSERT_EQ(DigestOf(id, message.data(), message.size()), record.at("MD"))
            << file << " Len " << record.at("Len") << " id " << id;
    }
}

// SHAVS Monte Carlo: each checkpoint digests the three digests before it,
// 1000 times over.
void ExpectMonteFile(unsigned int id, const std::string& file)
{
    const auto records = sectest::ReadRecords(sectest::VectorPath(file));
    ASSERT_FALSE(records.empty());
    Bytes seed = sectest::FromHex(records.front().at("Seed"));
    unsigned int checkpoints = 0;
    for (const auto& record : records) {
        if (record.count("MD") == 0)
            continue;
        // The last three digests side by side, oldest first.
        const size_t size = seed.size();
        // The window starts as three copies of the seed.
        Bytes window;
        for (int i = 0; i < 3; ++i)
            window.insert(window.end(), seed.begin(), seed.end());
        THashRender render;
        render.SetAlgo(id);
        // Each pass digests the window, then slides the two newest digests to the front. memmove
        // is used because the ranges overlap. Final then writes the new digest into the last slot.
        for (int i = 3; i < 1003; ++i) {
            render.Update(window.data(), static_cast<unsigned int>(window.size()));
            std::memmove(window.data(), window.data() + size, 2 * size);
            render.Final(window.data() + 2 * size);
        }
        // The newest digest is this checkpoint's value and also the seed of the next one, so the
        // checkpoints chain.
        seed.assign(window.end() - static_cast<long>(size), window.end());
        ASSERT_EQ(sectest::ToHex(seed), record.at("MD")) << file << " COUNT " << record.at("COUNT") << " id " << id;
        ++checkpoints;
    }
    // Each file must hold 100 checkpoints.
    EXPECT_EQ(checkpoints, 100u);
}

// Hash ids checked against one set of vector files, named by a common prefix.
struct ShavsSet {
    std::vector<unsigned int> ids;
    std::string prefix;
};

void ExpectShavsSet(const ShavsSet& set)
{
    for (unsigned int id : set.ids) {
        ExpectMessageFile(id, set.prefix + "ShortMsg.rsp");
        ExpectMessageFile(id, set.prefix + "LongMsg.rsp");
        ExpectMonteFile(id, set.prefix + "Monte.rsp");
    }
}

// Runs each SHA-1 and SHA-224/256 test once per implementation path. SetUp selects the path and
// skips when the processor lacks SHA instructions. TearDown restores Automatic so later tests run
// on the default path.
class ShaPathTest : public ::testing::TestWithParam<ShaPath> {
protected:
    void SetUp() override
    {
        if (!SetShaPath(GetParam()))
            GTEST_SKIP() << "this processor has no SHA instructions";
    }
    void TearDown() override { SetShaPath(ShaPath::Automatic); }
};

TEST(DigestVectors, Md2GivesTheRfc1319Examples)
{
    std::string eightTimes;
    for (int i = 0; i < 8; ++i)
        eightTimes += "1234567890";
    const std::pair<std::string, std::string> cases[] = {
        {"", "8350e5a3e24c153df2275c9f80692773"},
        {"a", "32ec01ec4a6dac72c0ab96fb34c0b5d1"},
        {"abc", "da853b0d3f88d99b30283a69e6ded6bb"},
        {"message digest", "ab4f496bfb2a530b219ff33031fe06b0"},
        {"abcdefghijklmnopqrstuvwxyz", "4e8ddff3650292ab5a4108c3aa47940b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "da33def2a42df13975352846c30338cd"},
        {eightTimes, "d5976f79d83d3a0dc9806c3c66f3efd8"},
    };
    for (const auto& [text, digest] : cases)
        EXPECT_EQ(DigestOf(0, text), digest) << '"' << text << '"';
}

TEST(DigestVectors, Md5GivesEveryRfc1321Entry) { ExpectMessageFile(1, "hashes/MD5/rfc-1321.txt"); }

// Checks SHA-256 of abc. It also passes a million-byte message in a single Update through both
// SHA-1 ids, 2 and 3.
TEST(DigestVectors, Anchors)
{
    EXPECT_EQ(DigestOf(7, "abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const std::string million(1000000, 'a');
    for (unsigned int id : {2u, 3u})
        EXPECT_EQ(DigestOf(id, million), "34aa973cd4c4daa4f61eeb2bdbad27316534016f") << "id " << id;
}

TEST(DigestVectors, Sha384AndSha512MatchTheShavsFiles)
{
    // SHA-384 and SHA-512 run only on the default path, outside the parameterised fixture.
    ExpectShavsSet({{8}, "hashes/SHA2/SHA384"});
    ExpectShavsSet({{9}, "hashes/SHA2/SHA512"});
}

TEST_P(ShaPathTest, Sha1MatchesTheShavsFiles) { ExpectShavsSet({{2, 3}, "hashes/SHA1/SHA1"}); }

TEST_P(ShaPathTest, Sha224AndSha256MatchTheShavsFiles)
{
    ExpectShavsSet({{6}, "hashes/SHA2/SHA224"});
    ExpectShavsSet({{7}, "hashes/SHA2/SHA256"});
}

// Test names end in Portable or Instructions rather than a parameter index.
INSTANTIATE_TEST_SUITE_P(BothPaths, ShaPathTest, ::testing::Values(ShaPath::Portable, ShaPath::Instructions),
                         [](const auto& info) {
                             return info.param == ShaPath::Portable ? "Portable" : "Instructions";
                         });

} // namespace
