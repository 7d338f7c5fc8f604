// How the digests take their input: the accumulating classes over any split
// of a message at any alignment, the last-call-only classes, repeat use.

#include "SecurityTestSupport.h"
#include "security/THashRender.h"
#include "security/TMD2.h"
#include "security/TMD5.h"
#include "security/TSHA.h"
#include "security/TSHA1.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <openssl/evp.h>
#include <sstream>

namespace {

using namespace nuvsecurity;
using sectest::Bytes;

// 64 bytes fit the largest digest, that of id 9; only DigestSize bytes are turned into hex.
std::string Finish(THashRender& render)
{
    unsigned char out[64];
    EXPECT_EQ(render.Final(out), 1);
    return sectest::ToHex(out, render.DigestSize());
}

std::string OneShot(unsigned int id, const Bytes& message)
{
    THashRender render;
    render.SetAlgo(id);
    render.Update(message.data(), static_cast<unsigned int>(message.size()));
    return Finish(render);
}

// The message fed in pieces of the given sizes (the rest in the last one),
// from an address offset by shift.
std::string InPieces(unsigned int id, const Bytes& message, const std::vector<size_t>& sizes, size_t shift)
{
    // shift zero bytes go before the message, so with shift 1 every piece starts one byte off the
    // buffer's alignment.
    Bytes shifted(shift);
    shifted.insert(shifted.end(), message.begin(), message.end());
    THashRender render;
    render.SetAlgo(id);
    size_t at = 0;
    for (size_t size : sizes) {
        // Piece sizes are clamped to what is left. The final Update passes the remainder, which
        // may be zero bytes.
        const size_t take = std::min(size, message.size() - at);
        render.Update(shifted.data() + shift + at, static_cast<unsigned int>(take));
        at += take;
    }
    render.Update(shifted.data() + shift + at, static_cast<unsigned int>(message.size() - at));
    return Finish(render);
}

Bytes Pattern(size_t length, unsigned int seed = 1)
{
    Bytes bytes(length);
    // Byte i is i·7 + seed truncated to 8 bits, so each length and seed gives a fixed message.
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + seed);
    return bytes;
}

std::string OpenSslDigest(const char* name, const Bytes& message)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // OpenSSL looks the digest up by name and serves as an independent reference.
    EVP_Digest(message.data(), message.size(), out, &length, EVP_get_digestbyname(name), nullptr);
    return sectest::ToHex(out, length);
}

TEST(DigestStreaming, AnySplitAtAnyAlignmentEqualsTheOneShotDigest)
{
    sectest::SeededRandom random(49);
    const std::vector<std::vector<size_t>> fixedSplits = {{55, 1, 8}, {63, 1, 64}};
    // Ids 0, 1 and 2 accumulate across Update calls, so every split must give the one-shot result.
    // Messages reach 300 bytes, more than four 64-byte blocks.
    for (unsigned int id : {0u, 1u, 2u}) {
        for (int round = 0; round < sectest::FuzzRounds(150); ++round) {
            Bytes message(random.Below(301));
            random.FillBytes(message.data(), message.size());
            std::vector<size_t> sizes(random.Below(5));
            for (size_t& size : sizes)
                size = random.Below(static_cast<uint32_t>(message.size()) + 1);
            const std::string expected = OneShot(id, message);
            for (size_t shift : {0, 1})
                ASSERT_EQ(InPieces(id, message, sizes, shift), expected) << "id " << id << " length " << message.size();
        }
        // {55, 1, 8} ends pieces at 55, 56 and 64 bytes: the one-block padding limit and a block
        // end. {63, 1, 64} straddles the first block boundary and ends at 128.
        for (const auto& sizes : fixedSplits) {
            const Bytes message = Pattern(sizes[0] + sizes[1] + sizes[2]);
            for (size_t shift : {0, 1})
                EXPECT_EQ(InPieces(id, message, sizes, shift), OneShot(id, message)) << "id " << id;
        }
    }
}

TEST(DigestStreaming, PaddingBoundaries)
{
    // MD5 and SHA-1 cross from one final block to two between 55 and 56.
    for (size_t length : {55, 56, 63, 64}) {
        const Bytes message = Pattern(length);
        EXPECT_EQ(OneShot(1, message), OpenSslDigest("md5", message)) << length;
        EXPECT_EQ(OneShot(2, message), OpenSslDigest("sha1", message)) << length;
    }
    // MD2 pads 15, 16 and 17 bytes with 1, 16 and 15 bytes: digests of an
    // independent model.
    std::istringstream lines(sectest::ReadText(sectest::FixturePath("md2_boundaries.txt")));
    std::string line;
    int checked = 0;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        size_t length = 0;
        std::string digest;
        fields >> length >> digest;
        EXPECT_EQ(OneShot(0, Pattern(length)), digest) << length;
        ++checked;
    }
    // Exactly three entries must be read, so an empty or truncated fixture cannot pass.
    EXPECT_EQ(checked, 3);
}

TEST(DigestStreaming, AccumulatingObjectsStartAfreshAfterFinal)
{
    const Bytes first = Pattern(100, 3), second = Pattern(37, 9);
    const auto make = [](int which) -> std::unique_ptr<THashModule> {
        if (which == 0)
            return std::make_unique<TMD2>();
        if (which == 1)
            return std::make_unique<TMD5>();
        return std::make_unique<TSHA>();
    };
    for (int which = 0; which < 3; ++which) {
        auto reused = make(which);
        unsigned char out[20], expected[20];
        // After Final the object starts afresh: its second digest must equal a new object's digest
        // of second alone.
        reused->Update(first.data(), static_cast<unsigned int>(first.size()));
        reused->Final(out);
        reused->Update(second.data(), static_cast<unsigned int>(second.size()));
        reused->Final(out);
        make(which)->CalculateDigest(expected, second.data(), static_cast<int>(second.size()));
        EXPECT_EQ(sectest::ToHex(out, reused->DigestSize()), sectest::ToHex(expected, reused->DigestSize()));

        unsigned char empty[20], fresh[20];
        // CalculateDigest of no data and Final with no Update must both give the empty message's
        // digest.
        make(which)->CalculateDigest(empty, nullptr, 0);
        make(which)->Final(fresh);
        EXPECT_EQ(sectest::ToHex(empty, reused->DigestSize()), sectest::ToHex(fresh, reused->DigestSize()));
    }
}

TEST(DigestStreaming, LastCallOnlyClassesDigestTheLatestUpdate)
{
    THashRender render;
    render.SetAlgo(7);
    // Id 7 digests only the latest Update, so ab then c yields the digest of c. A repeated Final
    // does not consume that state.
    render.Update(reinterpret_cast<const unsigned char*>("ab"), 2);
    render.Update(reinterpret_cast<const unsigned char*>("c"), 1);
    const std::string sha256OfC = "2e7d2c03a9507ae265ecf5b5356885a53393a2029d241394997265a1a25aefc6";
    EXPECT_EQ(Finish(render), sha256OfC);
    EXPECT_EQ(Finish(render), sha256OfC) << "a second Final gives the same bytes";

    // Messages of the letter a across the SHA-512 and SHA-256 padding
    // boundaries, against the openssl tool's digests.
    std::istringstream lines(sectest::ReadText(sectest::FixturePath("letter_a_digests.txt")));
    std::string line;
    int checked = 0;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string algorithm, digest;
        size_t count = 0;
        fields >> algorithm >> count >> digest;
        // Any name other than sha512 is taken as id 7; four lines are expected.
        const unsigned int id = algorithm == "sha512" ? 9 : 7;
        EXPECT_EQ(OneShot(id, Bytes(count, 'a')), digest) << algorithm << " of " << count;
        ++checked;
    }
    EXPECT_EQ(checked, 4);

    const std::string twentyZeros(40, '0');
    THashRender sha1;
    sha1.SetAlgo(3);
    // TSHA1 with no Update yields 20 zero bytes. An Update with null data replaces the earlier
    // abc, so Final yields zeros again.
    EXPECT_EQ(Finish(sha1), twentyZeros) << "TSHA1 before any Update";
    sha1.Update(reinterpret_cast<const unsigned char*>("abc"), 3);
    sha1.Update(nullptr, 5);
    EXPECT_EQ(Finish(sha1), twentyZeros) << "Update without data";

    THashRender fresh;
    fresh.SetAlgo(7);
    // A fresh SHA-256 render with no Update gives the empty message's digest, not the zeros TSHA1
    // gives.
    EXPECT_EQ(Finish(fresh), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

} // namespace
