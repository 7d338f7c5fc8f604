/*
 * Checks the path, URL, wildcard, field-splitting, replacement and socket-address helpers of the
 * base library. Table cases pin exact outputs for normal, truncating, empty and null input.
 * Buffers are prefilled with 'z' so a missing terminator or a write past capacity becomes visible.
 * fnmatch serves as the reference for randomised wildcard matching.
 */
#include "BaseTestSupport.h"

#include "base/PathUrl.h"
#include "base/SockAddr.h"
#include "base/StringUtils.h"
#include "base/Tokenizers.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <fnmatch.h>
#include <random>
#include <string>
#include <vector>

namespace {

// The 'z' fill and the strnlen bound show whether ResolvePath terminated its output. The capacity
// can be smaller than the 260-byte array to test truncation.
std::string resolved(const char* base, const char* name, int32_t capacity = 260)
{
    char out[260];
    std::memset(out, 'z', sizeof out);
    nuvbase::ResolvePath(base, name, out, capacity);
    return std::string(out, strnlen(out, sizeof out));
}

TEST(ResolvePath, CompletesAndNormalises)
{
    struct Case {
        const char* base;
        const char* name;
        const char* path;
    };
    // The name is appended to the base as written, so "/a/b" plus "f.ini" gives "/a/bf.ini".
    // Backslashes become slashes, and surrounding blanks and quotes are trimmed. Empty and "."
    // parts are dropped, and ".." folds onto the previous part. A run of n dots climbs n-1 levels,
    // so "x/.../y" gives "/a/y". A rooted name keeps only a "//srv" prefix of the base. A final
    // ".." is left as written.
    const Case cases[] = {
        {"/a/b/", "f.ini", "/a/b/f.ini"},
        {"/a/b/", "../f.ini", "/a/f.ini"},
        {"/a/b/", "../../../f.ini", "/../f.ini"},
        {"/a/b/", "/x/y.ini", "/x/y.ini"},
        {"/a/b/", "x\\y\\z.ini", "/a/b/x/y/z.ini"},
        {"/a/b/", "  \" f.ini \"  ", "/a/b/f.ini"},
        {"/a/b/", "x/.../y", "/a/y"},
        {"/a/b/", "/a/b/..../f", "/../f"},
        {"/a/b/", "x/y/../../z", "/a/b/z"},
        {"/a/b/", "x//./y", "/a/b/x/y"},
        {"/a/b/", "x/..", "/a/b/x/.."},
        {"/a/b", "f.ini", "/a/bf.ini"},
        {"//srv/share/dir/", "/f.ini", "//srv/f.ini"},
        {"/a/b/", "D:\\x\\..\\y", "D:/y"},
        {"", "x\\y\\z", "x/y/z"},
        {"", "/a : b", "/a:b"},
        {"", "x/../y", "y"},
        {"", "./a", "a"},
        {"", "a/b", "a/b"},
        {"/a/b/", "", "/a/b/"},
        {"", nullptr, ""},
        // Results above the start; expected values from Python's posixpath.normpath.
        {"", "../x", "../x"},
        {"", "../../x", "../../x"},
        {"", "a/../../x", "../x"},
        {"", "a/b/../../../x", "../x"},
        {"", "a//b/./c", "a/b/c"},
        {"", "./../x", "../x"},
        {"", "../a/../x", "../x"},
        {"", "a/./b/../../c", "c"},
        {"", "../../a/b/../c", "../../a/c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolved(c.base, c.name), c.path) << c.base << " + " << (c.name ? c.name : "null");

    // A capacity of 6 fits "/a/b/" and its terminator but not the name. A capacity of 0 writes
    // nothing.
    EXPECT_EQ(resolved("/a/b/", "f.ini", 6), "/a/b/");
    char untouched[4] = {'z', 'z', 'z', 'z'};
    nuvbase::ResolvePath("/a/", "f", untouched, 0);
    EXPECT_EQ(untouched[0], 'z');
}

TEST(ResolvePath, TellsWhenTheLimitCutsTheName)
{
    // cut starts true, so the false results show it was written.
    bool cut = true;
    EXPECT_EQ(nuvbase::ResolvePathText("/a/", "f.ini", 259, &cut), "/a/f.ini");
    EXPECT_FALSE(cut);
    // The name alone passes the 259 limit.
    const std::string longName(300, 'n');
    nuvbase::ResolvePathText("/a/", longName.c_str(), 259, &cut);
    EXPECT_TRUE(cut);
    const std::string longBase = "/" + std::string(250, 'b') + "/";
    nuvbase::ResolvePathText(longBase.c_str(), "0123456789.ini", 259, &cut);
    EXPECT_TRUE(cut) << "the folder and the name together pass 259 characters";
    const std::string absolute = "/" + std::string(200, 'x') + "/f.ini";
    // An absolute name replaces the long base, so the 206-character result fits and is not cut.
    EXPECT_EQ(nuvbase::ResolvePathText(longBase.c_str(), absolute.c_str(), 259, &cut), absolute);
    EXPECT_FALSE(cut);
}

TEST(PathParts, DirectoryTitleAndExtension)
{
    char out[32];
    // The directory part runs up to and including the last separator, and a capacity of 5 keeps
    // four characters. A name with no separator gives "". StripFileName ends the text in place
    // after the last slash or backslash and leaves separator-free text unchanged.
    EXPECT_STREQ(nuvbase::GetDirectoryPart("/abc/def/x", out, 5), "/abc");
    EXPECT_STREQ(nuvbase::GetDirectoryPart("/abc/def/x", out, sizeof out), "/abc/def/");
    EXPECT_STREQ(nuvbase::GetDirectoryPart("f.txt", out, sizeof out), "");
    char path[] = "a\\b";
    EXPECT_STREQ(nuvbase::StripFileName(path), "a\\");
    char plain[] = "name";
    EXPECT_STREQ(nuvbase::StripFileName(plain), "name");

    struct Case {
        const char* path;
        const char* extension;
        const char* title;
    };
    // The extension follows the last dot of the file name only, so "/a.b/f" has none. A
    // leading-dot name is all extension with an empty title, and a trailing dot gives an empty
    // extension.
    const Case cases[] = {
        {"a\\b\\f.tar.gz", "gz", "f.tar"}, {".profile", "profile", ""}, {"/a.b/f", "", "f"}, {"f.", "", "f"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(nuvbase::GetFileExtension(c.path, out, sizeof out), c.extension) << c.path;
        EXPECT_STREQ(nuvbase::GetFileTitle(c.path, out, sizeof out), c.title) << c.path;
    }
    EXPECT_STREQ(nuvbase::GetFileTitle("/x/long.txt", out, 3), "lo");
}

TEST(PathParts, FolderTexts)
{
    struct Case {
        const char* path;
        int32_t capacity;
        const char* result;
    };
    // Backslashes become slashes and blanks are trimmed, but doubled separators stay. A slash is
    // appended only to non-empty text with room: "abc" in capacity 4 has none.
    const Case cases[] = {
        {"a\\\\b", 16, "a//b/"}, {"  a\\b  ", 16, "a/b/"}, {"", 16, ""}, {"abc", 4, "abc"}, {"abc/", 16, "abc/"},
    };
    for (const Case& c : cases) {
        char text[16];
        std::strcpy(text, c.path);
        EXPECT_STREQ(nuvbase::NormalizeDirPath(text, c.capacity), c.result) << c.path;
    }
}

TEST(Urls, SchemeOfAText)
{
    struct Case {
        const char* url;
        const char* scheme;
    };
    const Case cases[] = {
        {"HTTP://x.y/z", "http://"}, {"x.y/z", "http://"}, {"://x", "://"}, {"  Ftp://a", "ftp://"},
    };
    for (const Case& c : cases) {
        char scheme[32] = {};
        EXPECT_EQ(nuvbase::GetUrlScheme(c.url, scheme), 0);
        EXPECT_STREQ(scheme, c.scheme) << c.url;
    }
    char scheme[32];
    EXPECT_EQ(nuvbase::GetUrlScheme(nullptr, scheme), -1);

    const std::pair<const char*, int32_t> schemes[] = {
        {"file://x", 0}, {"http:/x", 0}, {" HTTPS://x", 1}, {"ftp://a", 1}, {"http://", 1}, {"", 0}, {nullptr, 0},
    };
    for (const auto& [text, has] : schemes)
        EXPECT_EQ(nuvbase::HasUrlScheme(text), has) << (text ? text : "null");
}

TEST(Wildcards, MatchLikeFnmatch)
{
    const std::pair<const char*, const char*> matches[] = {
        {"xyz", "x*z"}, {"xyz", "*z"}, {"xyz", "x?z"}, {"xyz", "*"}, {"xyz", "**"}, {"", "*"},
    };
    for (const auto& [text, pattern] : matches)
        EXPECT_EQ(nuvbase::WildcardMatch(text, pattern), 1) << text << " ~ " << pattern;
    const std::pair<const char*, const char*> misses[] = {{"xyz", "XYZ"}, {"xyz", "xy"}, {"xyz", "*w"}, {"", "?"}};
    for (const auto& [text, pattern] : misses)
        EXPECT_EQ(nuvbase::WildcardMatch(text, pattern), 0) << text << " ~ " << pattern;

    // Texts use "ab." and patterns add '*' and '?', with lengths 0 to 6. Even rounds let the text
    // hold wildcard characters too, and every result must equal fnmatch with no flags.
    std::mt19937 random(4711);
    const char alphabet[] = "ab.*?";
    const auto randomText = [&](bool pattern) {
        std::string text(random() % 7, ' ');
        for (char& c : text)
            c = alphabet[random() % (pattern ? 5 : 3)];
        return text;
    };
    for (int round = 0; round < basetest::FuzzRounds(10000); ++round) {
        const std::string text = randomText(round % 2 == 0);
        const std::string pattern = randomText(true);
        ASSERT_EQ(nuvbase::WildcardMatch(text.c_str(), pattern.c_str()), fnmatch(pattern.c_str(), text.c_str(), 0) == 0)
            << "\"" << text << "\" ~ \"" << pattern << "\"";
    }
}

TEST(Wildcards, FileNamesWithoutADotMatchAsWritten)
{
    // A name with no dot also matches "*.*" and "*." as if it ended in a dot. "*." rejects names
    // with an extension, and matching is case-sensitive.
    const std::tuple<const char*, const char*, int32_t> cases[] = {
        {"README", "*.*", 1}, {"README", "README", 1}, {"README", "*.", 1},  {"README", "*.txt", 0},
        {"a.txt", "A.TXT", 0}, {"a.txt", "*.txt", 1},  {"sub", "sub", 1},     {"a.txt", "*.", 0},
    };
    for (const auto& [name, pattern, match] : cases)
        EXPECT_EQ(nuvbase::MatchFileName(name, pattern), match) << name << " ~ " << pattern;
}

// SplitFields writes into its text, so the source is copied to a local buffer first. The fields
// point into that buffer and are copied out before it goes away.
std::vector<std::string> split(const char* source, int32_t brackets, int32_t limit, int32_t* count)
{
    char text[64];
    std::strcpy(text, source);
    char* fields[16];
    *count = nuvbase::SplitFields(text, ',', brackets, fields, limit);
    std::vector<std::string> parts;
    for (int32_t i = 0; i < *count; ++i)
        parts.emplace_back(fields[i]);
    return parts;
}

TEST(SplitFields, CutsTrimsAndGroups)
{
    struct Case {
        const char* text;
        int32_t brackets;
        int32_t limit;
        int32_t count;
        std::vector<std::string> fields;
    };
    // Returns the field count, or -1 when there are more fields than the limit. Blanks and tabs
    // are trimmed, empty fields are kept, and empty text is one empty field. With brackets on, a
    // bracketed group stays whole: its outer brackets become blanks, and an unclosed bracket gives
    // -1. A stray closing bracket is kept.
    const Case cases[] = {
        {"x,y,z", 0, 10, 3, {"x", "y", "z"}},
        {"x,y,z", 0, 2, -1, {}},
        {" x , y ", 0, 10, 2, {"x", "y"}},
        {"x,,y", 0, 10, 3, {"x", "", "y"}},
        {"x,y,", 0, 10, 3, {"x", "y", ""}},
        {"", 0, 10, 1, {""}},
        {"\tx\t", 0, 1, 1, {"x"}},
        {"[x,y],z", 1, 10, 2, {"x,y", "z"}},
        {"w[x,[y,z]]v,u", 1, 10, 2, {"w x,[y,z] v", "u"}},
        {"[x,y", 1, 10, -1, {}},
        {"[x,y],z", 0, 10, 3, {"[x", "y]", "z"}},
        {"x],y", 1, 10, 2, {"x]", "y"}},
    };
    for (const Case& c : cases) {
        int32_t count = 0;
        const std::vector<std::string> fields = split(c.text, c.brackets, c.limit, &count);
        EXPECT_EQ(count, c.count) << c.text;
        EXPECT_EQ(fields, c.fields) << c.text;
    }
}

TEST(ReplaceAll, ReplacesWhatFits)
{
    struct Case {
        const char* text;
        int32_t capacity;
        const char* find;
        const char* replacement;
        const char* after;
        int32_t result;
    };
    // Matches are replaced left to right without overlap, so "aaa" with "aa" gives "ba". A null
    // replacement deletes, and an empty find leaves the text and returns 1. When a replacement
    // would not fit with its terminator, the work stops with 0 and keeps the earlier replacements:
    // "aYYbXc" fits in 7 but "aYYbYYc" would need 8.
    const Case cases[] = {
        {"aXbXc", 8, "X", "YY", "aYYbYYc", 1},
        {"aXbXc", 7, "X", "YY", "aYYbXc", 0},
        {"aaa", 8, "aa", "b", "ba", 1},
        {"aXbXc", 8, "X", nullptr, "abc", 1},
        {"aXbXc", 8, "", "Y", "aXbXc", 1},
        {"aXbXc", 8, "X", "X", "aXbXc", 1},
        {"ab", 8, "X", "XX", "ab", 1},
        {"X", 8, "X", "XX", "XX", 1},
        {"", 8, "X", "Y", "", 1},
    };
    for (const Case& c : cases) {
        char text[16];
        // The 'z' fill lets the check at text[capacity] catch any write past the capacity.
        std::memset(text, 'z', sizeof text);
        std::strcpy(text, c.text);
        EXPECT_EQ(nuvbase::ReplaceAll(text, c.capacity, c.find, c.replacement), c.result) << c.text;
        EXPECT_STREQ(text, c.after);
        EXPECT_EQ(text[c.capacity], 'z') << "wrote past the capacity";
    }
}

TEST(SocketAddresses, FromSixteenByteAddresses)
{
    uint8_t loopback[16] = {};
    loopback[15] = 1;
    sockaddr_storage record{};
    int32_t length = 0;
    nuvbase::MakeSockAddr(loopback, 80, &record, &length);
    const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(&record);
    EXPECT_EQ(ipv4->sin_family, AF_INET);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&record)[2], 0x00);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&record)[3], 0x50);
    EXPECT_EQ(ntohl(ipv4->sin_addr.s_addr), 0x7F000001u);
    EXPECT_EQ(length, 16);
    EXPECT_EQ(nuvbase::GetSockAddrPort(reinterpret_cast<const sockaddr*>(&record)), 80);

    // A ::a.b.c.d address also becomes sockaddr_in, with the last four bytes as its IPv4 address.
    uint8_t mapped[16] = {};
    const uint8_t four[] = {192, 168, 1, 9};
    std::memcpy(mapped + 12, four, 4);
    record = {};
    nuvbase::MakeSockAddr(mapped, 8080, &record, &length);
    EXPECT_EQ(std::memcmp(&ipv4->sin_addr, four, 4), 0);

    uint8_t ipv6[16];
    ASSERT_EQ(inet_pton(AF_INET6, "2001:db8::1", ipv6), 1);
    record = {};
    // A full IPv6 address gives a 28-byte sockaddr_in6. GetSockAddrPort returns the port in host
    // order, or 0 for null.
    nuvbase::MakeSockAddr(ipv6, 443, &record, &length);
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&record);
    EXPECT_EQ(in6->sin6_family, AF_INET6);
    EXPECT_EQ(std::memcmp(&in6->sin6_addr, ipv6, 16), 0);
    EXPECT_EQ(length, 28);
    EXPECT_EQ(nuvbase::GetSockAddrPort(reinterpret_cast<const sockaddr*>(&record)), 443);
    EXPECT_EQ(nuvbase::GetSockAddrPort(nullptr), 0);

    sockaddr_in direct{};
    // MakeSockAddrIPv4 fills the given record and returns the same pointer.
    EXPECT_EQ(nuvbase::MakeSockAddrIPv4(four, 21, &direct, &length), &direct);
    EXPECT_EQ(direct.sin_family, AF_INET);
    EXPECT_EQ(ntohs(direct.sin_port), 21);
    EXPECT_EQ(length, 16);
}

} // namespace
