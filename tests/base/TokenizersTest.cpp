/*
 * Checks the nuvbase tokenizers: a cursor over a counted buffer, numbered field extraction, and
 * splitters that cut a text in place into fields, key/value pairs and named blocks. It also covers
 * text searches, left/mid/right substrings, trims, line-ending conversion, comment-line removal
 * and an allocating replace-all. The splitters hand back pointers into the caller's buffer, so
 * each case copies its text into a fresh writable array first. fieldsOf turns the returned
 * pointers into strings, and buffers filled with 'z' in advance show where a call stopped writing.
 */
#include "BaseTestSupport.h"

#include "base/Tokenizers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A token of NextField as text, "<null>" for the null token.
std::string tokenText(const char* token, int32_t length)
{
    return token ? std::string(token, size_t(length)) : std::string("<null>");
}

TEST(FieldCursor, TakesFieldsOfACountedBuffer)
{
    struct Case {
        std::string buffer;
        std::vector<std::string> tokens;
    };
    // An empty field yields a null token, but a trailing comma adds no final field. A NUL inside
    // the counted buffer belongs to its field.
    const Case cases[] = {
        {"x,y,z", {"x", "y", "z"}},
        {",x,,y,", {"<null>", "x", "<null>", "y"}},
        {std::string("a\0b,c", 5), {std::string("a\0b", 3), "c"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const char* cursor = c.buffer.data();
        int32_t remaining = int32_t(c.buffer.size());
        std::vector<std::string> tokens;
        const char* token = nullptr;
        // Both start at values the loop must overwrite, so the checks after it show what the last
        // call left.
        int32_t length = -1;
        // Each field returns 1. The call that ends the loop sets the token to null, the length to
        // 0 and the cursor to null, except that an empty buffer leaves the cursor where it was.
        while (nuvbase::NextField(cursor, remaining, ',', token, length) == 1)
            tokens.push_back(tokenText(token, length));
        EXPECT_EQ(tokens, c.tokens) << c.buffer;
        EXPECT_EQ(cursor, c.buffer.empty() ? c.buffer.data() : nullptr);
        EXPECT_EQ(token, nullptr);
        EXPECT_EQ(length, 0);
    }
    // A null cursor gives 0 even when bytes are said to remain.
    const char* none = nullptr;
    int32_t remaining = 3;
    const char* token = nullptr;
    int32_t length = 0;
    EXPECT_EQ(nuvbase::NextField(none, remaining, ',', token, length), 0);
}

TEST(FieldExtraction, NumberedFieldsCutToTheCapacity)
{
    struct Case {
        const char* text;
        const char* separator;
        int32_t n;
        int32_t capacity;
        const char* field;
    };
    // Fields count from 1, and field 0 acts like field 1. A field past the last, or an empty one,
    // gives the empty text. The separator must match whole, so "x|y" is one field under "||".
    // Capacity counts the NUL, so "abc" in capacity 2 gives "a", and an empty separator makes the
    // whole text field 1.
    const Case cases[] = {
        {"x||y||z", "||", 2, 16, "y"}, {"x||y||z", "||", 4, 16, ""}, {"x||y||z", "||", 0, 16, "x"},
        {"x||y||z", "||", 3, 16, "z"}, {"x|y||z", "||", 1, 16, "x|y"}, {"x,abc", ",", 2, 2, "a"},
        {"a,,c", ",", 2, 16, ""},      {"a,b", ",", 3, 16, ""},       {"a,b,", ",", 3, 16, ""},
        {"abc", "", 1, 16, "abc"},     {"abc", "", 2, 16, ""},
    };
    for (const Case& c : cases) {
        char output[24];
        std::memset(output, 'z', sizeof output);
        EXPECT_EQ(nuvbase::GetFieldEx(c.text, output, c.capacity, c.n, c.separator), output);
        EXPECT_STREQ(output, c.field) << c.text << " field " << c.n;
        // GetField takes a single character, so it runs only where the separator has length 1, and
        // it must agree with GetFieldEx.
        if (std::strlen(c.separator) == 1) {
            std::memset(output, 'z', sizeof output);
            nuvbase::GetField(c.text, output, c.capacity, c.n, c.separator[0]);
            EXPECT_STREQ(output, c.field) << c.text << " field " << c.n;
        }
        // Nothing may be written at or past capacity.
        EXPECT_EQ(output[c.capacity], 'z');
    }
    char untouched[2] = {'z', 'z'};
    // Capacity 0 writes nothing.
    nuvbase::GetField("a", untouched, 0, 1, ',');
    EXPECT_EQ(untouched[0], 'z');
}

// A zero or negative count gives no fields, so an error result of -1 never reads the array.
std::vector<std::string> fieldsOf(char** fields, int32_t count)
{
    return count > 0 ? std::vector<std::string>(fields, fields + count) : std::vector<std::string>{};
}

TEST(Splitters, SplitAtASeparatorText)
{
    struct Case {
        const char* text;
        const char* separator;
        int32_t brackets;
        int32_t strict;
        int32_t limit;
        int32_t count;
        std::vector<std::string> fields;
    };
    // With strict 0 only the first limit fields are kept; with strict 1, having more fields than
    // the limit gives -1. Fields are trimmed of blanks. With brackets 1 a bracketed part stays
    // whole without its brackets, and an unclosed bracket fails even when not strict. An empty
    // separator gives 0 fields, and an empty text gives one empty field.
    const Case cases[] = {
        {"x::y::z", "::", 0, 0, 2, 2, {"x", "y"}},
        {"x::y::z", "::", 0, 1, 2, -1, {}},
        {"x::y::z", "::", 0, 1, 10, 3, {"x", "y", "z"}},
        {" x :: y ", "::", 0, 0, 10, 2, {"x", "y"}},
        {"[a::b]::c", "::", 1, 1, 10, 2, {"a::b", "c"}},
        {"[a::b", "::", 1, 0, 10, -1, {}},
        {"x::y", "", 0, 0, 10, 0, {}},
        {"", "::", 0, 0, 10, 1, {""}},
    };
    for (const Case& c : cases) {
        char text[32];
        std::strcpy(text, c.text);
        char* fields[10];
        const int32_t count = nuvbase::SplitFieldsByText(text, c.separator, c.brackets, c.strict, fields, c.limit);
        EXPECT_EQ(count, c.count) << c.text;
        EXPECT_EQ(fieldsOf(fields, count), c.fields) << c.text;
    }
    char text[] = "x::y::z";
    char* fields[2];
    // Three fields in a limit of 2 give -1.
    EXPECT_EQ(nuvbase::SplitFieldsByTextStrict(text, "::", 0, fields, 2), -1);
}

TEST(Splitters, KeyValuePairs)
{
    // Keys and values are trimmed, and a pair without the key separator gets an empty value.
    char text[] = "x = 1 ; y=2;z";
    char* keys[4];
    char* values[4];
    EXPECT_EQ(nuvbase::SplitKeyValues(text, 4, 0, keys, values, ";", "="), 3);
    EXPECT_EQ(fieldsOf(keys, 3), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(fieldsOf(values, 3), (std::vector<std::string>{"1", "2", ""}));

    // The nested form keeps "[u;v]" whole as the value "u;v"; the plain form with 0 splits it and
    // finds three pairs.
    char nested[] = "x=[u;v];y=2";
    EXPECT_EQ(nuvbase::SplitKeyValuesNested(nested, 4, keys, values, ";", "="), 2);
    EXPECT_EQ(fieldsOf(keys, 2), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(fieldsOf(values, 2), (std::vector<std::string>{"u;v", "2"}));

    char flat[] = "x=[u;v];y=2";
    EXPECT_EQ(nuvbase::SplitKeyValues(flat, 4, 0, keys, values, ";", "="), 3);
    // Separators may have several characters, and only the first key separator in a pair splits
    // it, so b gets "2:=3".
    char longSeparators[] = "a:=1&&b:=2:=3";
    EXPECT_EQ(nuvbase::SplitKeyValues(longSeparators, 4, 0, keys, values, "&&", ":="), 2);
    EXPECT_EQ(fieldsOf(values, 2), (std::vector<std::string>{"1", "2:=3"}));
    char tooMany[] = "a=1;b=2;c=3";
    EXPECT_EQ(nuvbase::SplitKeyValuesNested(tooMany, 2, keys, values, ";", "="), -1) << "strict with brackets";
    char empty[] = "a=1";
    // An empty pair separator gives no pairs.
    EXPECT_EQ(nuvbase::SplitKeyValues(empty, 4, 0, keys, values, "", "="), 0);
}

TEST(Splitters, ExactPartsAndNamedBlocks)
{
    struct Case {
        const char* text;
        int32_t n;
        int32_t result;
        std::vector<std::string> parts;
    };
    // At least n parts are needed, and the last part takes the rest of the text; too few parts, or
    // n of 0, gives -1.
    const Case cases[] = {
        {"x,y,z", 2, 2, {"x", "y,z"}}, {"x,y,z", 3, 3, {"x", "y", "z"}}, {"x,y", 3, -1, {}},
        {"x,y", 0, -1, {}},            {"x,y", 1, 1, {"x,y"}},
    };
    for (const Case& c : cases) {
        char text[16];
        std::strcpy(text, c.text);
        char* parts[4];
        const int32_t result = nuvbase::SplitExact(text, ",", c.n, parts);
        EXPECT_EQ(result, c.result) << c.text << " in " << c.n;
        EXPECT_EQ(fieldsOf(parts, result), c.parts) << c.text << " in " << c.n;
    }

    struct Blocks {
        const char* text;
        int32_t limit;
        int32_t count;
        std::vector<std::string> names;
        std::vector<std::string> values;
    };
    // A block starts with a "Name:" line ended by CRLF, and a name may contain spaces. A value
    // runs to just before the \n that starts the next name line, so it keeps that line's \r, and a
    // \n inside a value does not split it. A limit of 1 puts the rest into the first value, a bare
    // \n after the name finds no block, and a limit of 0 finds none.
    const Blocks blocks[] = {
        {"A:\r\nv1\r\nB:\r\nv2", 4, 2, {"A", "B"}, {"v1\r", "v2"}},
        {"A:\r\nv1\r\nB:\r\nv2", 1, 1, {"A"}, {"v1\r\nB:\r\nv2"}},
        {"A:\r\nl1\nl2\r\nB C:\r\n", 4, 2, {"A", "B C"}, {"l1\nl2\r", ""}},
        {"A:\nv", 4, 0, {}, {}},
        {"A:\r\nv", 0, 0, {}, {}},
    };
    for (const Blocks& b : blocks) {
        char text[32];
        std::strcpy(text, b.text);
        char* names[4];
        char* values[4];
        const int32_t count = nuvbase::SplitNamedBlocks(text, b.limit, names, values);
        EXPECT_EQ(count, b.count) << b.text;
        EXPECT_EQ(fieldsOf(names, count), b.names) << b.text;
        EXPECT_EQ(fieldsOf(values, count), b.values) << b.text;
    }
}

TEST(TextSearches, CountsAndPositions)
{
    // "aaaa" holds two "aa" and an empty pattern counts 0. The last "aa" starts at 2, and an empty
    // pattern is found at the length.
    EXPECT_EQ(nuvbase::CountText("aaaa", "aa"), 2);
    EXPECT_EQ(nuvbase::CountText("abab", "ab"), 2);
    EXPECT_EQ(nuvbase::CountText("abc", ""), 0);
    EXPECT_EQ(nuvbase::FindLastText("aaaa", "aa"), 2);
    EXPECT_EQ(nuvbase::FindLastText("abc", ""), 3);
    EXPECT_EQ(nuvbase::FindLastText("abc", "x"), -1);

    // A start where the pattern can no longer fit, a start at or past the end, and a negative
    // start all give -1.
    const std::pair<int32_t, int32_t> starts[] = {{2, 4}, {1, 1}, {5, -1}, {6, -1}, {7, -1}, {-1, -1}};
    for (const auto& [start, found] : starts)
        EXPECT_EQ(nuvbase::FindTextFrom("abcabc", "bc", start), found) << "from " << start;
    EXPECT_EQ(nuvbase::FindTextFrom("abcabc", "", 2), 2);
    // The result is the first character from the set at or after start; a start past the text
    // gives -1.
    EXPECT_EQ(nuvbase::FindAnyCharFrom("a,b;c", ";,", 2), 3);
    EXPECT_EQ(nuvbase::FindAnyCharFrom("a,b;c", ";,", 0), 1);
    EXPECT_EQ(nuvbase::FindAnyCharFrom("a,b;c", ";,", 4), -1);
    EXPECT_EQ(nuvbase::FindAnyCharFrom("a,b;c", ";,", 9), -1);
}

TEST(Substrings, CopyingAndInPlaceFormsAgree)
{
    // Every case runs both the copying form and the in-place form, and the two must agree.
    enum Kind { Left, Mid, Right };
    struct Case {
        Kind kind;
        int32_t start;
        int32_t count;
        const char* result;
    };
    // A count of -1 means the rest of the text, and a count beyond the text, such as 9, is
    // clamped. A count of 0, another negative count, or a Mid start at the end or below 0 gives
    // the empty text.
    const Case cases[] = {
        {Left, 0, 2, "ab"},       {Left, 0, -1, "abcdef"}, {Left, 0, 0, ""},       {Left, 0, 9, "abcdef"},
        {Mid, 2, 3, "cde"},       {Mid, 6, 3, ""},         {Mid, 4, -1, "ef"},     {Mid, -1, 2, ""},
        {Mid, 4, 9, "ef"},        {Mid, 1, -2, ""},        {Right, 0, 2, "ef"},    {Right, 0, -1, "abcdef"},
        {Right, 0, 9, "abcdef"},  {Right, 0, 0, ""},       {Right, 0, -5, ""},
    };
    for (const Case& c : cases) {
        char output[16];
        std::memset(output, 'z', sizeof output);
        char text[16] = "abcdef";
        switch (c.kind) {
        case Left:
            EXPECT_EQ(nuvbase::LeftText("abcdef", c.count, output), output);
            EXPECT_EQ(nuvbase::LeftInPlace(text, c.count), text);
            break;
        case Mid:
            EXPECT_EQ(nuvbase::MidText("abcdef", c.start, c.count, output), output);
            EXPECT_EQ(nuvbase::MidInPlace(text, c.start, c.count), text);
            break;
        case Right:
            EXPECT_EQ(nuvbase::RightText("abcdef", c.count, output), output);
            EXPECT_EQ(nuvbase::RightInPlace(text, c.count), text);
            break;
        }
        EXPECT_STREQ(output, c.result) << c.kind << " " << c.start << " " << c.count;
        EXPECT_STREQ(text, c.result) << c.kind << " " << c.start << " " << c.count << " in place";
    }
}

TEST(TextEdits, TrimsLineEndsAndLineRemoval)
{
    // TrimBlanks strips spaces and tabs at both ends, and TrimSpaces strips only spaces.
    // TrimBlanksAndZeros also strips leading zeros, so "0" becomes empty and "0.50" keeps its
    // trailing zero.
    const std::tuple<const char*, char* (*)(char*), const char*> trims[] = {
        {" \ta b\t ", nuvbase::TrimBlanks, "a b"},
        {" \ta ", nuvbase::TrimSpaces, "\ta"},
        {" \t007 x ", nuvbase::TrimBlanksAndZeros, "7 x"},
        {"0", nuvbase::TrimBlanksAndZeros, ""},
        {"0.50", nuvbase::TrimBlanksAndZeros, ".50"},
        {"   ", nuvbase::TrimBlanks, ""},
    };
    for (const auto& [text, trim, result] : trims) {
        char buffer[16];
        std::strcpy(buffer, text);
        EXPECT_EQ(trim(buffer), buffer);
        EXPECT_STREQ(buffer, result) << "[" << text << "]";
    }

    struct Case {
        const char* text;
        int32_t capacity;
        const char* result;
    };
    // Each lone \n becomes \r\n and an existing \r\n stays, but only when the whole result and its
    // NUL fit in capacity; otherwise the text is unchanged. "a\nb" grows to 4 characters, so
    // capacity 4 keeps it and 5 converts it.
    const Case lineEnds[] = {
        {"a\nb", 4, "a\nb"},          {"a\nb", 5, "a\r\nb"},      {"a\r\nb\n", 16, "a\r\nb\r\n"},
        {"\nx", 16, "\r\nx"},          {"\n\n", 5, "\r\n\r\n"},   {"\n\n", 4, "\n\n"},
        {"\r\n\r\n", 5, "\r\n\r\n"},
    };
    for (const Case& c : lineEnds) {
        char buffer[16];
        std::memset(buffer, 'z', sizeof buffer);
        std::strcpy(buffer, c.text);
        EXPECT_EQ(nuvbase::ToCrLf(buffer, c.capacity), buffer);
        EXPECT_STREQ(buffer, c.result) << c.text << " in " << c.capacity;
        // Byte capacity can only be checked for 'z' while it lies inside the buffer.
        if (c.capacity < int32_t(sizeof buffer)) {
            EXPECT_EQ(buffer[c.capacity], 'z');
        }
    }

    // A line goes, together with its CRLF, only when it starts with the prefix. The prefix inside
    // a line does not count, LF-only text is not split into lines, and an empty prefix removes
    // nothing.
    const std::tuple<const char*, const char*, const char*> removals[] = {
        {"#a\r\nb\r\n#c", "#", "b\r\n"},
        {"b\n#c", "#", "b\n#c"},
        {"x#y\r\n#z\r\n#w\r\nv", "#", "x#y\r\nv"},
        {"#a", "#", ""},
        {"ab", "", "ab"},
        {"//x\r\n//y\r\nz", "//", "z"},
    };
    for (const auto& [text, prefix, result] : removals) {
        char buffer[32];
        std::strcpy(buffer, text);
        EXPECT_EQ(nuvbase::RemoveLinesStartingWith(buffer, prefix), buffer);
        EXPECT_STREQ(buffer, result) << text;
    }
}

TEST(TextEdits, ReplaceAllIntoANewText)
{
    struct Case {
        const char* text;
        const char* find;
        const char* replacement;
        const char* result;
    };
    // Replacements are not scanned again, so "aa" in "aaa" gives "ba" and "X" to "XX" cannot loop.
    // A null replacement deletes the matches, and an empty find returns a copy.
    const Case cases[] = {
        {"aXbXc", "X", "YY", "aYYbYYc"}, {"abc", "X", "YY", "abc"},  {"aaa", "aa", "b", "ba"},
        {"aXbXc", "X", nullptr, "abc"},  {"aXbXc", "", "Y", "aXbXc"}, {"aXbXc", "X", "X", "aXbXc"},
        {"", "X", "Y", ""},              {"X", "X", "XX", "XX"},      {"ab", "abc", "Y", "ab"},
    };
    for (const Case& c : cases) {
        // The caller owns the result and frees it with std::free.
        const std::unique_ptr<char, decltype(&std::free)> result(nuvbase::ReplaceAllAlloc(c.text, c.find, c.replacement),
                                                                 &std::free);
        ASSERT_NE(result, nullptr);
        EXPECT_NE(result.get(), c.text) << "always a new text";
        EXPECT_STREQ(result.get(), c.result) << c.text;
    }
    // A null text gives null.
    EXPECT_EQ(nuvbase::ReplaceAllAlloc(nullptr, "X", "Y"), nullptr);

    // 100000 matches that each grow to two characters check that the output reaches 200000 bytes
    // intact.
    const std::string many(100000, 'X');
    const std::unique_ptr<char, decltype(&std::free)> grown(nuvbase::ReplaceAllAlloc(many.c_str(), "X", "YY"),
                                                            &std::free);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(std::string(grown.get()), std::string(200000, 'Y'));
}

} // namespace
