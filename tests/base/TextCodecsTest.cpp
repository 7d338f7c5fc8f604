/*
 * Checks the nuvbase text codecs: Base64, percent encoding, hex conversions with the MAC and
 * 16-byte parsers, and random string generation. Base64 is checked against the foo/foobar vectors
 * and against OpenSSL's EVP_EncodeBlock for every length from 0 to 1024. Buffers are filled in
 * advance with 'z' or 0xEE, so each case shows exactly how far a call wrote. That fixes the
 * capacity rules: a call gives -1 when the output and its NUL do not fit, and capacity 0 writes
 * nothing. The random tests install a scripted byte stream through ScopedRandomSource, which makes
 * the output predictable.
 */
#include "BaseTestSupport.h"

#include "base/TextCodecs.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using nuvbase::Base64Decode;
using nuvbase::Base64DecodeString;
using nuvbase::Base64Encode;

// Encodes into a 'z'-filled buffer one byte longer than capacity, so a call that writes exactly
// capacity bytes stays inside the vector; a failure shows as "<-1>".
std::string encoded(const std::string& bytes, int32_t capacity = 64)
{
    std::vector<char> out(size_t(capacity) + 1, 'z');
    const int32_t n = Base64Encode(bytes.data(), int32_t(bytes.size()), out.data(), capacity);
    return n < 0 ? "<-1>" : std::string(out.data(), size_t(n));
}

// Decodes the same way, with the same spare byte and the same "<-1>" marker.
std::string decoded(const char* text, int32_t capacity = 64)
{
    std::vector<char> out(size_t(capacity) + 1, 'z');
    const int32_t n = Base64Decode(text, out.data(), capacity);
    return n < 0 ? "<-1>" : std::string(out.data(), size_t(n));
}

TEST(Base64, PublishedVectorsBothWays)
{
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    // Each pair is checked in both directions.
    for (const auto& [plain, text] : vectors) {
        EXPECT_EQ(encoded(plain), text);
        EXPECT_EQ(decoded(text), plain);
    }
}

TEST(Base64, EdgeCasesOfTheEncoder)
{
    char out[8];
    std::memset(out, 'z', sizeof out);
    // Capacity includes the NUL: "abc" encodes to 4 characters, so capacity 4 fails with -1 and
    // capacity 5 succeeds.
    EXPECT_EQ(Base64Encode("abc", 3, out, 4), -1);
    EXPECT_EQ(std::string(out, 5), "YWJjz") << "the first capacity characters and no NUL";
    EXPECT_EQ(Base64Encode("abc", 3, out, 5), 4);
    EXPECT_STREQ(out, "YWJj");
    EXPECT_EQ(encoded("ab"), "YWI=");
    EXPECT_EQ(encoded("a"), "YQ==");
    std::memset(out, 'z', sizeof out);
    // Capacity 0 returns 0 and a negative capacity returns -1; neither writes anything.
    EXPECT_EQ(Base64Encode("abc", 3, out, 0), 0);
    EXPECT_EQ(out[0], 'z');
    EXPECT_EQ(Base64Encode("abc", 3, out, -1), -1);
    EXPECT_EQ(out[0], 'z');
    // Length -1 reads the source as a NUL-terminated text.
    EXPECT_EQ(Base64Encode("abc", -1, out, 8), 4);
    EXPECT_STREQ(out, "YWJj");
    // A null source gives 0 and leaves an empty text.
    EXPECT_EQ(Base64Encode(nullptr, 3, out, 8), 0);
    EXPECT_STREQ(out, "");
}

TEST(Base64, EdgeCasesOfTheDecoder)
{
    // Blanks and line breaks are skipped and missing padding is accepted. Padding does not end the
    // input: "YQ==YQ==" decodes as the single group Y,Q,Y,Q (24,16,24,16), which gives the bytes
    // 0x61 0x06 0x10.
    EXPECT_EQ(decoded("YW Jj\n"), "abc");
    EXPECT_EQ(decoded("YQ"), "a");
    EXPECT_EQ(decoded("YQ==YQ=="), std::string("\x61\x06\x10", 3));
    // The decoder's capacity also counts a NUL, so three bytes need 4.
    EXPECT_EQ(decoded("YWJj", 3), "<-1>");
    EXPECT_EQ(decoded("YWJj", 4), "abc");
    EXPECT_EQ(decoded("YWJj", -1), "<-1>");
    char out[4] = {'z', 'z', 'z', 'z'};
    // Capacity 0 writes nothing, and null or empty input gives 0.
    EXPECT_EQ(Base64Decode("YWJj", out, 0), 0);
    EXPECT_EQ(out[0], 'z');
    EXPECT_EQ(Base64Decode(nullptr, out, 4), 0);
    EXPECT_EQ(Base64Decode("", out, 4), 0);
    // The string form returns the byte count and leaves a NUL-terminated text.
    EXPECT_EQ(Base64DecodeString("YWI=", out, 4), 2);
    EXPECT_STREQ(out, "ab");
    EXPECT_EQ(Base64DecodeString("YWJj", out, 3), -1);
}

TEST(Base64, AKeyBlobWithZeroBytesTravelsWhole)
{
    // Every seventh byte is zero, so the round trip shows that zero bytes do not cut the data
    // short.
    std::vector<uint8_t> blob(260);
    for (size_t i = 0; i < blob.size(); ++i)
        blob[i] = uint8_t(i % 7 == 0 ? 0 : i * 13);
    char text[1024];
    // 260 bytes make 87 groups of three, the last one partial, so the text has 87 * 4 = 348
    // characters.
    ASSERT_EQ(Base64Encode(blob.data(), 260, text, sizeof text), 348);

    // The buffer is two bytes longer than the data and filled with 0xEE, so a write past the data
    // can be seen.
    std::vector<uint8_t> back(262, 0xEE);
    // With no room for the NUL the call fails, yet the data has already been written and byte 260
    // is still 0xEE.
    EXPECT_EQ(Base64Decode(text, back.data(), 260), -1);
    EXPECT_TRUE(std::equal(blob.begin(), blob.end(), back.begin())) << "all 260 bytes written";
    EXPECT_EQ(back[260], 0xEE);
    // Capacity 261 fits the data and its NUL.
    EXPECT_EQ(Base64Decode(text, back.data(), 261), 260);
    EXPECT_TRUE(std::equal(blob.begin(), blob.end(), back.begin()));
}

TEST(Base64, AgreesWithOpenSsl)
{
    // A fixed seed gives the same inputs on every run.
    std::mt19937 random(47);
    for (int length = 0; length <= 1024; ++length) {
        std::vector<uint8_t> blob(static_cast<size_t>(length));
        for (uint8_t& b : blob)
            b = uint8_t(random());
        // EVP_EncodeBlock writes 4 characters for each started group of three, plus a NUL, so this
        // size fits it exactly.
        std::vector<unsigned char> oracle(size_t(4 * ((length + 2) / 3) + 1));
        const int oracleLength = EVP_EncodeBlock(oracle.data(), blob.data(), length);
        // This buffer is one byte larger than OpenSSL's.
        std::vector<char> ours(oracle.size() + 1);
        ASSERT_EQ(Base64Encode(blob.data(), length, ours.data(), int32_t(ours.size())), oracleLength);
        ASSERT_STREQ(ours.data(), reinterpret_cast<const char*>(oracle.data())) << length;
        // The extra byte leaves room for the decoder's NUL.
        std::vector<uint8_t> back(size_t(length) + 1);
        ASSERT_EQ(Base64Decode(ours.data(), back.data(), int32_t(back.size())), length);
        ASSERT_TRUE(std::equal(blob.begin(), blob.end(), back.begin())) << length;
    }
}

TEST(PercentCodec, Encodes)
{
    struct Case {
        const char* source;
        int32_t capacity;
        const char* text;
        int32_t result;
    };
    // Letters and digits pass through. Every other byte tried, including -_.~ and +/=, becomes %XX
    // with uppercase hex. "a b" becomes 5 characters and needs capacity 6 for its NUL; empty input
    // needs 1 and fails at 0.
    const Case cases[] = {
        {"a b", 6, "a%20b", 5},     {"a b", 5, nullptr, -1}, {"-_.~", 16, "%2D%5F%2E%7E", 12},
        {"\xFF", 4, "%FF", 3},      {"", 1, "", 0},          {"", 0, nullptr, -1},
        {"+/=", 10, "%2B%2F%3D", 9}, {"aZ9", 4, "aZ9", 3},   {"aZ9", 3, nullptr, -1},
    };
    for (const Case& c : cases) {
        char out[32];
        std::memset(out, 'z', sizeof out);
        EXPECT_EQ(nuvbase::UrlEncode(c.source, out, c.capacity), c.result) << c.source << " in " << c.capacity;
        if (c.text) {
            EXPECT_STREQ(out, c.text);
        }
        // max keeps the index valid for capacity 0.
        EXPECT_EQ(out[std::max(c.capacity, 0)], 'z') << "wrote past the capacity";
    }
}

TEST(PercentCodec, DecodesIntoABufferAndInPlace)
{
    struct Case {
        const char* source;
        std::string bytes;
    };
    // Valid %XX sequences decode in either hex case, and "%00" yields a real zero byte. "%zz", a
    // trailing "%4" or "%" stay literal, and '+' stays '+'.
    const Case cases[] = {
        {"%41%4a%zz%4", "AJ%zz%4"}, {"%00", std::string(1, '\0')}, {"a+b", "a+b"},
        {"%", "%"},                 {"%2B%2F%3D", "+/="},          {"", ""},
    };
    for (const Case& c : cases) {
        char out[32];
        EXPECT_EQ(nuvbase::UrlDecode(c.source, out, sizeof out), int32_t(c.bytes.size())) << c.source;
        EXPECT_EQ(std::string(out, c.bytes.size()), c.bytes);
        EXPECT_EQ(out[c.bytes.size()], '\0');
        // Decoding the same source in place must give the same bytes, followed by a NUL.
        char inPlace[32];
        std::strcpy(inPlace, c.source);
        EXPECT_EQ(nuvbase::UrlDecodeInPlace(inPlace), inPlace);
        EXPECT_EQ(std::string(inPlace, c.bytes.size()), c.bytes);
        EXPECT_EQ(inPlace[c.bytes.size()], '\0');
    }
    char out[4];
    EXPECT_EQ(nuvbase::UrlDecode("%41%42%43", out, 3), -1) << "no room for the NUL";
    EXPECT_EQ(nuvbase::UrlDecode("%41%42%43", out, 4), 3);
}

TEST(HexCodec, BytesToHexAndBack)
{
    const uint8_t bytes[] = {0x00, 0xAB, 0xFF};
    char out[8];
    // Each byte becomes two uppercase digits plus a final NUL, so 3 bytes need 7.
    EXPECT_EQ(nuvbase::BytesToHex(bytes, 3, out, 7), out);
    EXPECT_STREQ(out, "00ABFF");
    std::memset(out, 'z', sizeof out);
    // With capacity 6 the call returns another pointer to an empty text and also empties out.
    const char* refused = nuvbase::BytesToHex(bytes, 3, out, 6);
    EXPECT_NE(refused, out);
    EXPECT_STREQ(refused, "");
    EXPECT_STREQ(out, "");
    EXPECT_STREQ(nuvbase::BytesToHex(bytes, 0, out, 1), "");

    uint8_t back[4] = {};
    // The result is the number of bytes made; an odd length or an output that is too small gives
    // 0.
    EXPECT_EQ(nuvbase::HexToBytes("0aFf", 4, back, 4), 2);
    EXPECT_EQ(back[0], 0x0A);
    EXPECT_EQ(back[1], 0xFF);
    EXPECT_EQ(nuvbase::HexToBytes("0aFf", 3, back, 4), 0);
    EXPECT_EQ(nuvbase::HexToBytes("0aFf", 4, back, 1), 0);
    EXPECT_EQ(nuvbase::HexToBytes("zz", 2, back, 1), 1);
    EXPECT_EQ(back[0], 0x53) << "characters are not validated";
    // This form takes a NUL-terminated text instead of a length.
    EXPECT_EQ(nuvbase::HexStringToBytes("C0DE", back, 2), 2);
    EXPECT_EQ(back[0], 0xC0);
    EXPECT_EQ(back[1], 0xDE);
}

TEST(HexCodec, NumbersAndAddresses)
{
    // Only the given number of characters is read. With nine digits the leading A is shifted out
    // of 32 bits, which leaves 1, and a count of 0 gives 0.
    EXPECT_EQ(nuvbase::HexToUInt("A00000001", 9), 1u);
    EXPECT_EQ(nuvbase::HexToUInt("FFFFFFFF", 8), 4294967295u);
    EXPECT_EQ(nuvbase::HexToUInt("1f", 2), 31u);
    EXPECT_EQ(nuvbase::HexToUInt("F", 1), 15u);
    EXPECT_EQ(nuvbase::HexToUInt("F", 0), 0u);

    const uint8_t mac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    const uint8_t zeros[16] = {};
    struct Case {
        const char* text;
        const uint8_t* expected;
    };
    // Dash, colon or no separators are accepted, in either case. Sixteen digits or a null text
    // leave six zero bytes in place of the 0x77 fill.
    const Case macs[] = {
        {"00-1A-2B-3C-4D-5E", mac}, {"001A2B3C4D5E", mac}, {"00:1a:2b:3c:4d:5e", mac},
        {"001A2B3C4D5E0000", zeros}, {nullptr, zeros},
    };
    for (const Case& c : macs) {
        uint8_t out[6];
        std::memset(out, 0x77, sizeof out);
        nuvbase::ParseMacAddress(out, c.text);
        EXPECT_EQ(std::memcmp(out, c.expected, 6), 0) << (c.text ? c.text : "null");
    }
    uint8_t out[16];
    // 32 hex digits fill 16 bytes, and 31 digits zero the whole output.
    nuvbase::ParseHex16(out, "000102030405060708090A0B0C0D0E0F");
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i], i);
    nuvbase::ParseHex16(out, "000102030405060708090A0B0C0D0E0");
    EXPECT_EQ(std::memcmp(out, zeros, 16), 0);
}

TEST(RandomString, TakesOneByteOfTheSourcePerCharacter)
{
    // Bytes 0 to 61 map straight to positions in the alphabet: digits, then uppercase, then
    // lowercase.
    std::vector<uint8_t> ramp(62);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = uint8_t(i);
    {
        basetest::ByteStream stream(ramp);
        // Inside this scope the generator draws from the stream; each block ends before the next
        // stream is installed.
        nuvbase::ScopedRandomSource installed(stream);
        char out[63];
        nuvbase::MakeRandomString(out, 62);
        EXPECT_STREQ(out, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    }
    {
        // 248 is 4 * 62, the largest multiple of 62 below 256. 0xF8 and 0xFF are skipped, so three
        // bytes are drawn for one character.
        basetest::ByteStream stream({0xF8, 0xFF, 0x05});
        nuvbase::ScopedRandomSource installed(stream);
        char out[2];
        nuvbase::MakeRandomString(out, 1);
        EXPECT_STREQ(out, "5") << "bytes 248 and above are skipped";
        EXPECT_EQ(stream.drawn(), 3u);
    }
    // Length 0 writes only the NUL, and a negative length writes nothing.
    char out[3] = {'z', 'z', 'z'};
    nuvbase::MakeRandomString(out, 0);
    EXPECT_EQ(out[0], '\0');
    EXPECT_EQ(out[1], 'z');
    out[0] = 'z';
    nuvbase::MakeRandomString(out, -1);
    EXPECT_EQ(out[0], 'z');
}

TEST(RandomString, DrawsFromTheSystemWithoutTouchingRand)
{
    char out[129];
    // With no source installed, 128 characters come from the system, and all of them fall in the
    // 62-character alphabet.
    nuvbase::MakeRandomString(out, 128);
    EXPECT_EQ(std::strlen(out), 128u);
    EXPECT_EQ(std::strspn(out, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"), 128u);

    // Seeding rand with 7 before and after the call shows that MakeRandomString takes no values
    // from rand.
    std::srand(7);
    const int alone = std::rand();
    std::srand(7);
    nuvbase::MakeRandomString(out, 128);
    EXPECT_EQ(std::rand(), alone);
}

} // namespace
