/*
 * Tests conversion between code pages 936, 950 and 65001, which sampleCharacters maps to GB18030,
 * CP950 and UTF-8. It covers fixed cases for how much of a text fits a buffer, agreement with the
 * iconv command and with iconv itself, a seeded random comparison of the direct conversion with
 * the wide-unit route, run both alone and across threads, errno values for wide-unit failures,
 * decoding of backslash-u escapes, and in-place round trips. Output buffers are filled with 'z'
 * beforehand, so a test can see both the terminator a conversion writes and any byte it should
 * have left alone.
 */
#include "base/CodePage.h"
#include "base/WideChars.h"

#include <gtest/gtest.h>

#include "BaseTestSupport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

std::string converted(const char* source, uint32_t from, int32_t capacity, uint32_t to, int32_t* result)
{
    char out[64];
    // With the buffer pre-filled with 'z', the strlen below stops only at the terminator the
    // conversion wrote.
    std::memset(out, 'z', sizeof out);
    *result = nuvbase::ConvertCodePage(source, from, out, capacity, to);
    return std::string(out, std::strlen(out));
}

TEST(CodePages, ConvertWholeCharacters)
{
    struct Case {
        const char* source;
        uint32_t from;
        int32_t capacity;
        uint32_t to;
        std::string bytes;
    };
    // Capacity counts the terminator, so the room for bytes is one less. For example, with
    // capacity 4 the room is 3: the first two-byte character fits, but the second would need 4
    // bytes in all, so only 2 are written. Capacity 3 still fits one character and capacity 2 fits
    // none. With capacity -1 the room is the 4-byte source, which holds one 3-byte UTF-8 character
    // but not two.
    const Case cases[] = {
        {"\xD6\xD0\xCE\xC4", 936, 16, 65001, "\xE4\xB8\xAD\xE6\x96\x87"},
        {"\xE4\xB8\xAD\xE6\x96\x87", 65001, 16, 950, "\xA4\xA4\xA4\xE5"},
        {"\xE4\xB8\xAD\xE6\x96\x87", 65001, 4, 936, "\xD6\xD0"},            // a whole character
        {"\xE4\xB8\xAD\xE6\x96\x87", 65001, 3, 936, "\xD6\xD0"},
        {"\xE4\xB8\xAD\xE6\x96\x87", 65001, 2, 936, ""},
        {"\xE7\xAE\x80", 65001, 16, 950, "?"},                              // no such character in 950
        {"\xD6\xD0\xCE\xC4", 936, -1, 65001, "\xE4\xB8\xAD"},               // room of the source + 1
        {"\x80", 936, 16, 65001, ""},                                        // invalid source
        {"abc", 1252, 16, 65001, ""},                                        // unknown code page
        {"abc", 65001, 16, 1252, ""},
        {"", 936, 16, 65001, ""},
    };
    for (const Case& c : cases) {
        int32_t result = -2;
        EXPECT_EQ(converted(c.source, c.from, c.capacity, c.to, &result), c.bytes) << c.from << "->" << c.to;
        EXPECT_EQ(result, int32_t(c.bytes.size()));
    }
    char out[4] = {'z', 'z', 'z', 'z'};
    // Capacity 0 leaves the output untouched, while a null source still writes an empty string.
    EXPECT_EQ(nuvbase::ConvertToUtf8("\xD6\xD0", 936, out, 0), 0);
    EXPECT_EQ(out[0], 'z');
    EXPECT_EQ(nuvbase::ConvertToUtf8(nullptr, 936, out, 4), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(nuvbase::ConvertFromUtf8("ab", 950, out, 4), 2);
    EXPECT_STREQ(out, "ab");
}

// The iconv command's conversion of the bytes; false when it fails.
bool iconvCommand(const std::string& bytes, const char* from, const char* to, std::string* out)
{
    // The bytes go through a temporary file so iconv reads exactly them, embedded zeros included;
    // the converted text is read from its standard output.
    char name[] = "/tmp/nuvbase-iconv-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0)
        return false;
    const bool written = write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    close(fd);
    const std::string command = std::string("iconv -f ") + from + " -t " + to + " " + name + " 2>/dev/null";
    FILE* pipe = written ? popen(command.c_str(), "r") : nullptr;
    char block[256];
    for (size_t n; pipe && (n = fread(block, 1, sizeof block, pipe)) > 0;)
        out->append(block, n);
    // A zero status from pclose means iconv exited successfully, so a character it cannot convert
    // fails the whole comparison.
    const bool converted = pipe && pclose(pipe) == 0;
    unlink(name);
    return converted;
}

TEST(CodePages, AgreeWithTheIconvCommand)
{
    const std::pair<const char*, uint32_t> cases[] = {
        {"中文", 936}, {"交易登录 行情+交易", 936}, {"沪深分类,栏目排名", 936}, {"ASCII only", 936},
        {"中文", 950}, {"證券交易", 950},          {"ASCII only", 950},
    };
    for (const auto& [text, codePage] : cases) {
        std::string oracle;
        // iconv's output is the expected result both ways: ConvertFromUtf8 must produce exactly
        // its bytes, and ConvertToUtf8 must turn them back into the original UTF-8 text.
        ASSERT_TRUE(iconvCommand(text, "UTF-8", codePage == 936 ? "GB18030" : "CP950", &oracle)) << text;
        char out[64];
        EXPECT_EQ(nuvbase::ConvertFromUtf8(text, codePage, out, sizeof out), int32_t(oracle.size())) << text;
        EXPECT_EQ(std::string(out), oracle);
        char back[64];
        EXPECT_EQ(nuvbase::ConvertToUtf8(oracle.c_str(), codePage, back, sizeof back), int32_t(std::strlen(text)));
        EXPECT_STREQ(back, text);
    }
}

// The character's bytes in the charset through iconv; empty when it has none.
std::string encoded(char32_t unit, const char* charset)
{
    iconv_t handle = iconv_open(charset, "UTF-32LE");
    // The code unit is laid out by hand in little-endian order to match "UTF-32LE" whatever the
    // host's byte order.
    const uint8_t bytes[4] = {uint8_t(unit), uint8_t(unit >> 8), uint8_t(unit >> 16), uint8_t(unit >> 24)};
    char* in = reinterpret_cast<char*>(const_cast<uint8_t*>(bytes));
    size_t inLeft = sizeof bytes;
    // Eight bytes is more than any single character needs in these charsets.
    char out[8];
    char* at = out;
    size_t outLeft = sizeof out;
    const bool converted = iconv(handle, &in, &inLeft, &at, &outLeft) != size_t(-1);
    iconv_close(handle);
    return converted ? std::string(out, size_t(at - out)) : std::string();
}

// Characters in a code page's bytes: ASCII, Chinese (some not in CP950),
// four bytes in GB 18030; empty where the code page has no such character.
std::vector<std::string> sampleCharacters(uint32_t codePage)
{
    const char* charset = codePage == 936 ? "GB18030" : codePage == 950 ? "CP950" : "UTF-8";
    std::vector<std::string> characters;
    // A character the charset lacks comes back as an empty string and adds nothing when picked.
    for (const char32_t unit : {U'a', U'Z', U'7', U' ', U'\u4E2D', U'\u6587', U'\u7B80', U'\u8B49', U'\u00E9', U'\u20AC',
                                U'\U0001F600', U'\u3000'})
        characters.push_back(encoded(unit, charset));
    return characters;
}

// Random texts of those characters with now and then an invalid byte or a
// character cut short.
std::string randomText(std::mt19937& random, const std::vector<std::string>& characters)
{
    std::string text;
    const size_t count = random() % 24;
    for (size_t i = 0; i < count; ++i) {
        // Pick 0, 1 time in 40, adds a lone byte from 0x80 up; the other picks choose a sample
        // character by pick modulo the number of samples.
        const uint32_t pick = random() % 40;
        if (pick == 0) {
            text += char(0x80 + random() % 0x7F); // invalid here, or the start of a character
        } else {
            std::string bytes = characters[pick % characters.size()];
            if (pick == 1 && bytes.size() > 1)
                bytes.pop_back(); // cut short
            text += bytes;
        }
    }
    return text;
}

// Mismatches of ConvertCodePage against the wide-unit route (the whole
// source to wide units, then the whole characters that fit) over random
// texts, code pages and capacities.
int mismatchesAgainstWideUnits(unsigned seed, int rounds)
{
    std::mt19937 random(seed);
    const uint32_t codePages[] = {936, 950, 65001};
    const std::vector<std::string> characters[] = {sampleCharacters(936), sampleCharacters(950), sampleCharacters(65001)};
    int mismatches = 0;
    for (int round = 0; round < rounds; ++round) {
        const size_t fromIndex = random() % 3;
        const uint32_t from = codePages[fromIndex];
        const uint32_t to = codePages[random() % 3];
        const std::string text = randomText(random, characters[fromIndex]);
        // About 1 round in 8 uses capacity -1, which the conversion treats as the source length
        // plus one; otherwise the capacity is 1 to 100.
        const int32_t capacity = random() % 8 == 0 ? -1 : int32_t(1 + random() % 100);
        const int32_t room = capacity < 0 ? int32_t(text.size()) : capacity - 1;

        std::string expected;
        if (!text.empty()) {
            std::vector<char32_t> units(text.size());
            // The reference result: the whole source is turned into wide units, then as many whole
            // characters as fit the room; a failed first step or a zero room makes the expected
            // text empty.
            const int32_t count = nuvbase::ToWideChars(from, 0, text.c_str(), -1, units.data(), int32_t(units.size()));
            std::vector<char> out(size_t(room) + 1);
            const int32_t written =
                count > 0 && room > 0
                    ? nuvbase::FromWideCharsFitting(to, units.data(), count, out.data(), room, nullptr, nullptr)
                    : 0;
            expected.assign(out.data(), size_t(std::max(written, 0)));
        }
        // The buffer is one byte longer than the largest limit, so the guard byte at output[limit]
        // is always inside it.
        std::vector<char> output(size_t(std::max(capacity, int32_t(text.size()) + 1)) + 1, 'z');
        const int32_t result = nuvbase::ConvertCodePage(text.c_str(), from, output.data(), capacity, to);
        const size_t limit = size_t(capacity < 0 ? int32_t(text.size()) + 1 : capacity);
        // A round counts as a mismatch when the length, the bytes, the terminator right after
        // them, or the untouched 'z' at the capacity limit differ from the reference.
        if (result != int32_t(expected.size()) || std::string(output.data(), size_t(std::max(result, 0))) != expected
            || output[size_t(std::max(result, 0))] != '\0' || output[limit] != 'z')
            ++mismatches;
    }
    return mismatches;
}

TEST(CodePages, DirectConversionAgreesWithTheWideUnitRoute)
{
    EXPECT_EQ(mismatchesAgainstWideUnits(4816, basetest::FuzzRounds(3000)), 0);

    // Each thread converts with handles of its own.
    std::vector<int> mismatches(4, -1);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < mismatches.size(); ++t)
        threads.emplace_back([&mismatches, t] { mismatches[t] = mismatchesAgainstWideUnits(4817 + t, 500); });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

TEST(CodePages, WideCharsReportWhyTheyFail)
{
    char32_t units[8];
    errno = 0;
    EXPECT_EQ(nuvbase::ToWideChars(1252, 0, "abc", -1, units, 8), 0);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(nuvbase::ToWideChars(936, 0, "\x80", -1, units, 8), 0);
    EXPECT_EQ(errno, EILSEQ);
    EXPECT_EQ(nuvbase::ToWideChars(936, 0, "\xD6", -1, units, 8), 0) << "a cut character";
    EXPECT_EQ(errno, EILSEQ);
    EXPECT_EQ(nuvbase::ToWideChars(936, 0, "abc", -1, units, 2), 0);
    EXPECT_EQ(errno, E2BIG);
    // The cut character stops the conversion, but "a" plus one whole character still gives 2
    // units.
    EXPECT_EQ(nuvbase::ToWideChars(936, 0, "a\xD6\xD0", -1, units, 8), 2);
    EXPECT_EQ(units[1], U'\u4E2D');

    const char32_t wide[] = {U'a', U'\u7B80', 0x110000, 0};
    char out[8];
    int32_t usedDefault = 0;
    // With length -1 the units are read up to the 0 unit; the two that have no 950 bytes both
    // become "#", and usedDefault is set.
    EXPECT_EQ(nuvbase::FromWideChars(950, 0, wide, -1, out, sizeof out, "#", &usedDefault), 3);
    EXPECT_EQ(std::string(out, 3), "a##");
    EXPECT_EQ(usedDefault, 1);
    EXPECT_EQ(nuvbase::FromWideChars(65001, 0, wide, 1, out, sizeof out, nullptr, &usedDefault), 1);
    EXPECT_EQ(usedDefault, 0);
    // Two bytes of room cannot hold the converted text, so nothing is written and errno is E2BIG.
    EXPECT_EQ(nuvbase::FromWideChars(936, 0, wide, 2, out, 2, nullptr, nullptr), 0);
    EXPECT_EQ(errno, E2BIG);
    EXPECT_EQ(nuvbase::FromWideChars(1252, 0, wide, 1, out, 8, nullptr, nullptr), 0);
    EXPECT_EQ(errno, EINVAL);
}

TEST(CodePages, UnicodeEscapesBecomeGb18030)
{
    struct Case {
        const char* text;
        std::string bytes;
    };
    // A lone high byte becomes "?", and an escape with fewer than four hex digits is dropped along
    // with its digits.
    const Case cases[] = {
        {"a\\u4e2d\\u6587b", "a\xD6\xD0\xCE\xC4"
                             "b"},
        {"a\xE4"
         "b",
         "a?b"},
        {"x\\u12", "x"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const Case& c : cases) {
        char text[32];
        std::strcpy(text, c.text);
        EXPECT_EQ(nuvbase::DecodeUnicodeEscapes(text), text);
        EXPECT_EQ(std::string(text), c.bytes) << c.text;
    }
}

TEST(CodePages, ALongEscapedTextIsCutAtTheLastWholeCharacter)
{
    std::string text;
    for (int i = 0; i < 600; ++i)
        text += "\\u4e2d";
    std::string expected;
    for (int i = 0; i < 511; ++i)
        expected += "\xD6\xD0";
    // 600 escapes would need 1,200 bytes; the output stops at a character boundary instead of
    // leaving half a character.
    EXPECT_EQ(std::string(nuvbase::DecodeUnicodeEscapes(text.data())), expected) << "511 characters fill 1,022 bytes";
}

TEST(CodePages, ConvertingInPlaceChangesNoCharacter)
{
    // Each size converts to 950 and back to 936; the bytes must come out as they went in.
    for (const int32_t size : {16, 4}) {
        char text[16] = "\xD6\xD0\xCE\xC4";
        nuvbase::ConvertCodePageInPlace(text, size, 936, 950, 0);
        EXPECT_STREQ(text, "\xD6\xD0\xCE\xC4") << size;
        nuvbase::ConvertCodePageInPlace(text, size, 950, 936, 1);
        EXPECT_STREQ(text, "\xD6\xD0\xCE\xC4") << size;
    }
}

} // namespace
