#include "base/CodePage.h"
#include "base/WideChars.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <utility>

namespace {

std::string converted(const char* source, uint32_t from, int32_t capacity, uint32_t to, int32_t* result)
{
    char out[64];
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
        ASSERT_TRUE(iconvCommand(text, "UTF-8", codePage == 936 ? "GB18030" : "CP950", &oracle)) << text;
        char out[64];
        EXPECT_EQ(nuvbase::ConvertFromUtf8(text, codePage, out, sizeof out), int32_t(oracle.size())) << text;
        EXPECT_EQ(std::string(out), oracle);
        char back[64];
        EXPECT_EQ(nuvbase::ConvertToUtf8(oracle.c_str(), codePage, back, sizeof back), int32_t(std::strlen(text)));
        EXPECT_STREQ(back, text);
    }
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
    EXPECT_EQ(nuvbase::ToWideChars(936, 0, "a\xD6\xD0", -1, units, 8), 2);
    EXPECT_EQ(units[1], U'\u4E2D');

    const char32_t wide[] = {U'a', U'\u7B80', 0x110000, 0};
    char out[8];
    int32_t usedDefault = 0;
    EXPECT_EQ(nuvbase::FromWideChars(950, 0, wide, -1, out, sizeof out, "#", &usedDefault), 3);
    EXPECT_EQ(std::string(out, 3), "a##");
    EXPECT_EQ(usedDefault, 1);
    EXPECT_EQ(nuvbase::FromWideChars(65001, 0, wide, 1, out, sizeof out, nullptr, &usedDefault), 1);
    EXPECT_EQ(usedDefault, 0);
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

TEST(CodePages, ConvertingInPlaceChangesNoCharacter)
{
    for (const int32_t size : {16, 4}) {
        char text[16] = "\xD6\xD0\xCE\xC4";
        nuvbase::ConvertCodePageInPlace(text, size, 936, 950, 0);
        EXPECT_STREQ(text, "\xD6\xD0\xCE\xC4") << size;
        nuvbase::ConvertCodePageInPlace(text, size, 950, 936, 1);
        EXPECT_STREQ(text, "\xD6\xD0\xCE\xC4") << size;
    }
}

} // namespace
