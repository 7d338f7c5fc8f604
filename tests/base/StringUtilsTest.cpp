/*
 * Checks the nuvbase string helpers with table-driven cases: in-place character filters and
 * replacements, byte and text searches, text classification and number parsing, bounded copies,
 * zero padding, and sorting id arrays by a parallel value array. Most cases run on a fresh buffer,
 * so an in-place edit from one case cannot leak into the next. The expected results fix the edge
 * rules: case mapping is ASCII-only, not found is -1, overflowing numbers are clamped, and some
 * calls must leave their output untouched when the capacity is zero or negative.
 */
#include "BaseTestSupport.h"

#include "base/StringUtils.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <clocale>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs an in-place operation on a copy of the text and gives the result.
template <typename Edit>
std::string edited(const char* text, Edit edit)
{
    // The buffer holds 64 bytes, so any text given to this helper must fit in 64 bytes with its
    // NUL.
    char buffer[64];
    std::strcpy(buffer, text);
    // The edit's return value is ignored, so the same helper serves filters that return a pointer
    // and the RemoveChars lambda that returns nothing.
    edit(buffer);
    return buffer;
}

TEST(StringFilters, KeepOrDropCharactersInPlace)
{
    struct Case {
        const char* text;
        char* (*filter)(char*);
        const char* result;
    };
    // The inputs with a byte above 0x7F show that KeepAlnum drops such a byte and the ASCII case
    // filters leave it as it is. KeepPrintable also drops the carriage return and the 0x7F byte.
    const Case cases[] = {
        {"\ta b", nuvbase::RemoveBlanks, "ab"},
        {"a b\tc", nuvbase::RemoveSpaces, "ab\tc"},
        {"a-1_B!", nuvbase::KeepAlnum, "a1B"},
        {"a\xE4" "1", nuvbase::KeepAlnum, "a1"},
        {"a\rb\xE4~\x7F", nuvbase::KeepPrintable, "ab~"},
        {"AbC\xC4", nuvbase::ToLowerAscii, "abc\xC4"},
        {"aBc\xE4", nuvbase::ToUpperAscii, "ABC\xE4"},
        {"", nuvbase::RemoveBlanks, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(edited(c.text, c.filter), c.result) << c.text;
    EXPECT_EQ(edited("a,b;c", [](char* t) { nuvbase::RemoveChars(t, ",;"); }), "abc");
    // A null text must come back as null.
    EXPECT_EQ(nuvbase::RemoveBlanks(nullptr), nullptr);
}

TEST(StringFilters, UpperCaseTextIsAsciiOnlyAndPointsAtTheEnd)
{
    // ToUpperText returns a pointer to the terminating NUL, which for "ab\xE4" is text + 3.
    char text[] = "ab\xE4";
    EXPECT_EQ(nuvbase::ToUpperText(text), text + 3);
    EXPECT_STREQ(text, "AB\xE4");
    char empty[] = "";
    EXPECT_EQ(nuvbase::ToUpperText(empty), empty);
}

TEST(StringFilters, UpperCaseTextIgnoresALatinOneLocale)
{
    // The name is copied into a std::string because the text returned by setlocale may be
    // overwritten by the next setlocale call.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // The case is skipped, not failed, on systems where this locale is not installed.
    if (!std::setlocale(LC_ALL, "de_DE.ISO-8859-1"))
        GTEST_SKIP() << "de_DE.ISO-8859-1 is not generated (scripts/setup makes it)";
    // This is read while the locale is active, so it proves the locale itself would map the byte;
    // the later check then shows ToUpperText does not follow the locale.
    const int localeUpper = std::toupper(0xE4);
    char text[] = "ab\xE4";
    char* end = nuvbase::ToUpperText(text);
    // The locale is restored before any check runs, so later tests start in the locale they
    // expect.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(localeUpper, 0xC4) << "the locale's own toupper changes the byte";
    EXPECT_EQ(end, text + 3);
    EXPECT_STREQ(text, "AB\xE4");
}

TEST(StringFilters, ReplaceCharactersAndBytes)
{
    char text[] = "a,b,c";
    // ReplaceChar returns one past the NUL: "a,b,c" has its NUL at index 5, so the result is text
    // + 6.
    EXPECT_EQ(nuvbase::ReplaceChar(text, ',', ';'), text + 6) << "just after the NUL";
    EXPECT_STREQ(text, "a;b;c");
    // On an empty text the result is the start itself, not one past its NUL.
    char empty[] = "";
    EXPECT_EQ(nuvbase::ReplaceChar(empty, ',', ';'), empty);

    // The array has no terminator and holds an embedded NUL. Only its first 3 bytes are edited:
    // both 'a' bytes become 'b', the NUL does not stop the walk, and the 'x' at index 3 stays.
    char bytes[] = {'a', '\0', 'a', 'x'};
    EXPECT_EQ(nuvbase::ReplaceByteInBuffer(bytes, 3, 'a', 'b'), 0);
    EXPECT_EQ(std::string(bytes, 4), std::string("b\0bx", 4));
}

TEST(StringSearches, CharactersAndTexts)
{
    // FindByte searches by count, so it looks past the NUL at index 1: with length 4 it finds 'y'
    // at index 2, and with length 2 it stops before it.
    const char buffer[] = {'x', '\0', 'y', 'z'};
    EXPECT_EQ(nuvbase::FindByte(buffer, 4, 'y'), buffer + 2);
    EXPECT_EQ(nuvbase::FindByte(buffer, 2, 'y'), nullptr);

    // FindLastChar gives the index of the last match or -1; searching for the NUL gives the text
    // length, 6.
    EXPECT_EQ(nuvbase::FindLastChar("abcabc", 'b'), 4);
    EXPECT_EQ(nuvbase::FindLastChar("abcabc", 'x'), -1);
    EXPECT_EQ(nuvbase::FindLastChar("abcabc", '\0'), 6);

    // Each pair is a start index and the expected result for 'z' in "xyz". A start at or past the
    // length 3, or a negative start, gives -1.
    const std::pair<int32_t, int32_t> starts[] = {{3, -1}, {4, -1}, {1, 2}, {2, 2}, {-1, -1}};
    for (const auto& [start, found] : starts)
        EXPECT_EQ(nuvbase::FindCharFrom("xyz", 'z', start), found) << "from " << start;

    // Adjacent matches each count, and counting the NUL gives 0.
    EXPECT_EQ(nuvbase::CountChar("a,b,,c", ','), 3);
    EXPECT_EQ(nuvbase::CountChar("a,b", '\0'), 0);
    // EndsWithChar returns 0 for an empty text.
    EXPECT_EQ(nuvbase::EndsWithChar("", 'b'), 0);
    EXPECT_EQ(nuvbase::EndsWithChar("ab", 'b'), 1);
    EXPECT_EQ(nuvbase::EndsWithChar("ab", 'a'), 0);

    struct Case {
        const char* buffer;
        int32_t length;
        const char* pattern;
        int32_t found; // index, or -1 for null
    };
    // A match must lie wholly inside the first length bytes: "bca" would start at index 1 and end
    // at 4, so with length 3 it is not found. "cd" in "ab\0cd" is not found even with length 5, so
    // the NUL ends the search. An empty pattern matches at 0, even with length -1.
    const Case cases[] = {
        {"abcabc", 5, "bc", 1}, {"abcabc", 3, "abc", 0}, {"abcabc", 3, "bca", -1}, {"abcabc", 2, "abc", -1},
        {"abcabc", 6, "cab", 2}, {"ab\0cd", 5, "cd", -1}, {"abc", 3, "", 0},       {"abc", -1, "", 0},
    };
    for (const Case& c : cases) {
        const char* at = nuvbase::FindTextN(c.buffer, c.length, c.pattern);
        EXPECT_EQ(at ? int32_t(at - c.buffer) : -1, c.found) << c.buffer << " / " << c.length << " / " << c.pattern;
    }
    const char mixed[] = "xABc";
    // Only ASCII letters fold, so "bC" matches "Bc" at index 2.
    EXPECT_EQ(nuvbase::FindTextNoCase(mixed, 4, "bC"), mixed + 2);
    EXPECT_EQ(nuvbase::FindTextNoCase("x\xE4", 2, "\xC4"), nullptr) << "bytes above 0x7F keep their case";

    // The lookup ignores ASCII case and covers only the first count entries, so "B" matches at
    // index 1. A count of 3 reaches the null entry and still yields -1.
    const char* const list[] = {"a", "b", nullptr};
    EXPECT_EQ(nuvbase::FindStringInList("B", list, 2), 1);
    EXPECT_EQ(nuvbase::FindStringInList("c", list, 3), -1);
    // Case folding does not reach bytes above 0x7F, so these two do not match.
    const char* const latin[] = {"\xC4"};
    EXPECT_EQ(nuvbase::FindStringInList("\xE4", latin, 1), -1);
}

TEST(StringTests, MakeUpOfATextAndNumbers)
{
    // An empty or null text counts as all digits.
    EXPECT_EQ(nuvbase::IsAllDigits(""), 1);
    EXPECT_EQ(nuvbase::IsAllDigits(nullptr), 1);
    EXPECT_EQ(nuvbase::IsAllDigits("12a"), 0);
    EXPECT_EQ(nuvbase::IsAllDigits("0123"), 1);

    struct Case {
        const char* text;
        int32_t kind;
        int32_t fits;
    };
    const Case kinds[] = {
        {"1.2.3", 4, 0},   {"1.2", 4, 1},     {"1.2.3", 6, 1},    {"1.2.3.4.5", 6, 0}, {"a@b.c.d", 5, 1},
        {"a b", 5, 0},     {"12a", 1, 0},     {"abc", 2, 1},      {"a1", 2, 0},        {"a1", 3, 1},
        {"a_1", 3, 0},     {"a\xE4", 2, 0},   {"x y!", 0, 1},     {"x y!", 7, 1},      {"", 1, 1},
        {"", 4, 1},        {"", 0, 1},
    };
    for (const Case& c : kinds)
        EXPECT_EQ(nuvbase::IsTextOfKind(c.text, c.kind), c.fits) << c.text << " of kind " << c.kind;

    // Only exact words count as true: a trailing space or "2" gives 0.
    for (const char* yes : {"yes", "True", "1", "YES"})
        EXPECT_EQ(nuvbase::ParseBool(yes), 1) << yes;
    for (const char* no : {"2", "", "YES ", "no"})
        EXPECT_EQ(nuvbase::ParseBool(no), 0) << no;
    EXPECT_EQ(nuvbase::ParseBool(nullptr), 0);

    // TextToLong skips leading spaces and tabs, takes an optional sign and stops at the first
    // non-digit. Values outside int32_t clamp to INT32_MAX or INT32_MIN, and a text without
    // leading digits gives 0.
    const std::pair<const char*, int32_t> numbers[] = {
        {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN}, {" \t-42x", -42}, {"+7", 7}, {"", 0}, {"x1", 0},
        {"-2147483648", INT32_MIN},
    };
    for (const auto& [text, value] : numbers)
        EXPECT_EQ(nuvbase::TextToLong(text), value) << text;
    EXPECT_EQ(nuvbase::TextToLong(nullptr), 0);
}

TEST(StringCopies, CopyOnlyWhatFitsWithItsNul)
{
    struct Case {
        const char* source;
        int32_t length;
        int32_t capacity;
        int32_t result;
        const char* destination; // after a destination of "old"
    };
    // With length -1 the whole five-character source needs capacity 6 for its NUL. Capacity 5 then
    // leaves "old" and returns 0, yet an explicit length 5 in capacity 5 empties the destination.
    // A length of 0 or -2, or a null source with a length, also empties it; a null source with -1
    // leaves it alone.
    const Case cases[] = {
        {"abcde", 5, 5, 0, ""},     {"abcde", -1, 5, 0, "old"}, {"abcde", -1, 6, 5, "abcde"},
        {"abcde", 3, 6, 3, "abc"},  {"abcde", 0, 6, 0, ""},     {"abcde", -2, 6, 0, ""},
        {nullptr, 3, 6, 0, ""},     {nullptr, -1, 6, 0, "old"},
    };
    for (const Case& c : cases) {
        char destination[8] = "old";
        EXPECT_EQ(nuvbase::CopyText(c.source, c.length, destination, c.capacity), c.result)
            << (c.source ? c.source : "null") << " " << c.length << " in " << c.capacity;
        EXPECT_STREQ(destination, c.destination);
    }
    char untouched[4] = "old";
    // Capacity 0 writes nothing, and a null destination returns 0.
    EXPECT_EQ(nuvbase::CopyText("a", 1, untouched, 0), 0);
    EXPECT_STREQ(untouched, "old");
    EXPECT_EQ(nuvbase::CopyText("a", 1, nullptr, 4), 0);
    // Copying a text onto itself with its own length keeps it intact and returns 3.
    char self[8] = "abc";
    EXPECT_EQ(nuvbase::CopyText(self, 3, self, 8), 3);
    EXPECT_STREQ(self, "abc");
}

TEST(StringCopies, ZeroPaddedFields)
{
    // ZeroPadLeft fills width - 1 characters and puts the NUL at the last byte. "42" in width 7
    // gives four zeros and then "42". A longer text keeps its first width - 1 characters, so
    // "9876543" in 5 gives "9876", and width 1 gives the empty text.
    const std::tuple<const char*, int32_t, const char*> cases[] = {
        {"42", 7, "000042"}, {"9876543", 5, "9876"}, {"42", 1, ""}, {"", 3, "00"}, {"12", 3, "12"},
    };
    for (const auto& [text, width, padded] : cases) {
        char output[16];
        std::memset(output, 'z', sizeof output);
        EXPECT_EQ(nuvbase::ZeroPadLeft(output, text, width), output);
        EXPECT_STREQ(output, padded) << text << " in " << width;
        // output[width] must still be 'z', so nothing is written at or past width.
        EXPECT_EQ(output[width], 'z');
    }
    // Widths 0 and -3 write nothing at all, not even a NUL.
    char untouched[4] = {'z', 'z', 'z', 'z'};
    nuvbase::ZeroPadLeft(untouched, "42", 0);
    nuvbase::ZeroPadLeft(untouched, "42", -3);
    EXPECT_EQ(std::string(untouched, 4), "zzzz");
}

TEST(IdSorts, OrderTheIdsByTheirValues)
{
    // Ids 1, 2 and 3 refer to values[0..2], which are 30, 10 and 20. Sorting ascending (last
    // argument 1) gives 2, 3, 1, and descending (0) gives 1, 3, 2. The values array itself stays
    // unchanged.
    const uint32_t values[] = {30, 10, 20};
    std::vector<uint32_t> ids = {1, 2, 3};
    nuvbase::SortIdsByUInt32(ids.data(), values, 3, 1);
    EXPECT_EQ(ids, (std::vector<uint32_t>{2, 3, 1}));
    ids = {1, 2, 3};
    nuvbase::SortIdsByUInt32(ids.data(), values, 3, 0);
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 3, 2}));
    EXPECT_EQ(values[0], 30u);

    // 0x80000000 sorts after 1, so values compare as unsigned.
    const uint32_t unsignedValues[] = {0x80000000u, 1};
    ids = {1, 2};
    nuvbase::SortIdsByUInt32(ids.data(), unsignedValues, 2, 1);
    EXPECT_EQ(ids, (std::vector<uint32_t>{2, 1}));

    // 4294967296 does not fit in 32 bits, so ordering it last shows all 64 bits are compared; -1
    // sorts first.
    const int64_t wide[] = {4294967296, -1, 5};
    ids = {1, 2, 3};
    nuvbase::SortIdsByInt64(ids.data(), wide, 3, 1);
    EXPECT_EQ(ids, (std::vector<uint32_t>{2, 3, 1}));
    ids = {1, 2, 3};
    nuvbase::SortIdsByInt64(ids.data(), wide, 3, 0);
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 3, 2}));

    // A count of 0 leaves the ids untouched.
    ids = {7};
    nuvbase::SortIdsByInt64(ids.data(), wide, 0, 1);
    EXPECT_EQ(ids, std::vector<uint32_t>{7});
}

} // namespace
