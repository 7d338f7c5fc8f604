/*
 * Splits, searches, cuts and edits NUL-terminated texts, mostly inside the caller's own buffer.
 * Every splitter goes through splitInPlace, which turns separators into NULs in one pass and trims
 * the fields afterwards. GetField and GetFieldEx share copyField, which copies one field out and
 * leaves the source alone. The substring calls meet in copySubstring, and the trims meet in
 * trimInPlace.
 */
#include "base/Tokenizers.h"

#include "base/NoThrow.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace nuvbase {

namespace {

bool isBlankChar(char c) { return c == ' ' || c == '\t'; }

// Leading blanks are skipped by returning a later pointer, and trailing ones become NULs, so "  ab
// \t" yields "ab".
char* trimBlanksInPlace(char* field)
{
    while (isBlankChar(*field))
        ++field;
    for (size_t length = std::strlen(field); length > 0 && isBlankChar(field[length - 1]); --length)
        field[length - 1] = '\0';
    return field;
}

// The position of the "]" that closes the "[" at open, or null.
char* closingBracket(char* open)
{
    // depth counts the opening bracket itself, so "[a[b]c]" returns the last "]".
    int depth = 0;
    for (char* at = open; *at; ++at) {
        if (*at == '[')
            ++depth;
        else if (*at == ']' && --depth == 0)
            return at;
    }
    return nullptr;
}

size_t lengthOf(const char* text) { return text ? std::strlen(text) : 0; }

bool separatorAt(const char* at, const char* separator, size_t separatorLength)
{
    return std::strncmp(at, separator, separatorLength) == 0;
}

enum class AtLimit { Fail, Stop };

// The splitter behind SplitFields and SplitFieldsByText.
int32_t splitInPlace(char* text, const char* separator, size_t separatorLength, int32_t brackets, char** fields,
                     int32_t limit, AtLimit atLimit)
{
    int32_t count = 0;
    char* start = text;
    for (char* at = text;;) {
        // A bracket group is jumped over whole, so separators inside it never split. Its outer
        // brackets become spaces that trimming later removes: "[a,b],c" gives "a,b" and "c".
        if (brackets && *at == '[') {
            char* close = closingBracket(at);
            if (!close)
                return -1;
            *at = ' ';
            *close = ' ';
            at = close + 1;
            continue;
        }
        const bool end = *at == '\0';
        if (!end && !separatorAt(at, separator, separatorLength)) {
            ++at;
            continue;
        }
        // The limit is checked only as a field ends. With Stop, the last stored field runs on over
        // the unsplit rest: limit 2 on "a,b,c" gives "a" and "b,c". A limit of 0 fails or gives 0
        // even for an empty text.
        if (count >= limit) {
            if (atLimit == AtLimit::Fail)
                return -1;
            break;
        }
        fields[count++] = start;
        // The text's end closes the last field, so an empty text is one empty field.
        if (end)
            break;
        *at = '\0';
        at += separatorLength;
        start = at;
    }
    // Trimming waits until every separator is a NUL; done earlier, strlen in trimBlanksInPlace
    // would run on into later fields.
    for (int32_t i = 0; i < count; ++i)
        fields[i] = trimBlanksInPlace(fields[i]);
    return count;
}

// Field n (from 1) of the text into the output; empty without it.
char* copyField(const char* text, char* output, int32_t capacity, int32_t n, const char* separator,
                size_t separatorLength)
{
    // The output is emptied first, so every early return below hands back an empty text.
    if (!output || capacity < 1)
        return output;
    output[0] = '\0';
    if (!text)
        return output;
    // An empty separator never matches, so field 1 is the whole text and every later field is
    // empty.
    const auto isSeparator = [&](const char* at) {
        return separatorLength > 0 && separatorAt(at, separator, separatorLength);
    };
    const char* at = text;
    for (int32_t passed = 1; passed < n; ++passed) {
        while (*at && !isSeparator(at))
            ++at;
        if (!*at)
            return output;
        at += separatorLength;
    }
    const char* end = at;
    while (*end && !isSeparator(end))
        ++end;
    // The field is cut to capacity - 1 characters: capacity 3 and field "abcd" give "ab".
    const size_t copied = std::min(size_t(end - at), size_t(capacity) - 1);
    std::memcpy(output, at, copied);
    output[copied] = '\0';
    return output;
}

// A start inside the text (its end included), or -1.
bool validStart(const char* text, int32_t start) { return text && start >= 0 && size_t(start) <= std::strlen(text); }

// count characters (-1: all) from start, moved to the output (which may be
// the text itself) and ended with a NUL.
char* copySubstring(const char* text, int32_t start, int32_t count, char* output)
{
    if (!output)
        return output;
    const size_t length = lengthOf(text);
    size_t copied = 0;
    // A negative start, a start at or past the end, or a count below -1 copies nothing.
    if (start >= 0 && size_t(start) < length && count >= -1) {
        const size_t available = length - size_t(start);
        copied = count == -1 ? available : std::min(size_t(count), available);
    }
    // memmove is needed because the in-place callers pass the text as its own output, with the
    // source lying after the destination.
    if (copied > 0)
        std::memmove(output, text + start, copied);
    output[copied] = '\0';
    return output;
}

int32_t rightStart(const char* text, int32_t count)
{
    // A count of -1 keeps the whole text, and any other negative count starts at the end, giving
    // an empty text. Otherwise, "abcdef" with 2 starts at 4 ("ef") and with 10 starts at 0.
    if (count == -1)
        return 0;
    if (count < 0)
        return int32_t(lengthOf(text)); // nothing
    return int32_t(std::max<int64_t>(int64_t(lengthOf(text)) - count, 0));
}

char* trimInPlace(char* text, const char* leading, const char* trailing)
{
    if (!text)
        return text;
    const size_t skipped = std::strspn(text, leading);
    size_t length = std::strlen(text + skipped);
    // Moving the rest, NUL included, to the front keeps the caller's pointer as the start of the
    // text.
    std::memmove(text, text + skipped, length + 1);
    while (length > 0 && std::strchr(trailing, text[length - 1]))
        text[--length] = '\0';
    return text;
}

bool lineFeedToConvert(const char* text, size_t at) { return text[at] == '\n' && (at == 0 || text[at - 1] != '\r'); }

} // namespace

int32_t NextField(const char*& cursor, int32_t& remaining, char delimiter, const char*& token, int32_t& length)
{
    token = nullptr;
    length = 0;
    if (!cursor || remaining <= 0)
        return 0;
    // memchr looks only at the remaining bytes, so the buffer needs no NUL and may hold NULs as
    // data.
    const auto* found = static_cast<const char*>(std::memchr(cursor, delimiter, size_t(remaining)));
    if (!found) {
        token = cursor;
        length = remaining;
        cursor = nullptr;
        remaining = 0;
        return 1;
    }
    const auto fieldLength = int32_t(found - cursor);
    if (fieldLength > 0) {
        token = cursor;
        length = fieldLength;
    }
    // Steps past the delimiter: "a,,b" with remaining 4 gives "a", then an empty field, then "b",
    // then 0.
    cursor += fieldLength + 1;
    remaining -= fieldLength + 1;
    if (remaining == 0)
        cursor = nullptr;
    return 1;
}

char* GetField(const char* text, char* output, int32_t capacity, int32_t n, char separator)
{
    const char separatorText[2] = {separator, '\0'};
    return copyField(text, output, capacity, n, separatorText, 1);
}

char* GetFieldEx(const char* text, char* output, int32_t capacity, int32_t n, const char* separator)
{
    return copyField(text, output, capacity, n, separator, lengthOf(separator));
}

int32_t SplitFields(char* text, char separator, int32_t brackets, char** fields, int32_t limit)
{
    if (!text || !fields)
        return -1;
    const char separatorText[2] = {separator, '\0'};
    return splitInPlace(text, separatorText, 1, brackets, fields, limit, AtLimit::Fail);
}

int32_t SplitFieldsByText(char* text, const char* separator, int32_t brackets, int32_t strict, char** fields,
                          int32_t limit)
{
    if (!text || !fields)
        return -1;
    const size_t separatorLength = lengthOf(separator);
    if (separatorLength == 0)
        return 0;
    return splitInPlace(text, separator, separatorLength, brackets, fields, limit,
                        strict ? AtLimit::Fail : AtLimit::Stop);
}

int32_t SplitFieldsByTextStrict(char* text, const char* separator, int32_t brackets, char** fields, int32_t limit)
{
    return SplitFieldsByText(text, separator, brackets, 1, fields, limit);
}

int32_t SplitKeyValues(char* text, int32_t limit, int32_t brackets, char** keys, char** values,
                       const char* pairSeparator, const char* keyValueSeparator)
{
    if (!keys || !values)
        return -1;
    // brackets doubles as the strict flag, so a bracketed split fails past the limit while a plain
    // one stops there. A count of -1 or 0 skips the loop.
    const int32_t count = SplitFieldsByText(text, pairSeparator, brackets, brackets, keys, limit);
    const size_t separatorLength = lengthOf(keyValueSeparator);
    for (int32_t i = 0; i < count; ++i) {
        char* key = keys[i];
        // Only the first key/value separator cuts: "a=b=c" gives "a" and "b=c". Without one, the
        // value points at the key's own NUL, an empty text.
        char* mark = separatorLength > 0 ? std::strstr(key, keyValueSeparator) : nullptr;
        char* value = key + std::strlen(key);
        if (mark) {
            *mark = '\0';
            value = mark + separatorLength;
        }
        // Trimming again clears the blanks beside the separator: "a = 1" gives "a" and "1".
        keys[i] = trimBlanksInPlace(key);
        values[i] = trimBlanksInPlace(value);
    }
    return count;
}

int32_t SplitKeyValuesNested(char* text, int32_t limit, char** keys, char** values, const char* pairSeparator,
                             const char* keyValueSeparator)
{
    return SplitKeyValues(text, limit, 1, keys, values, pairSeparator, keyValueSeparator);
}

int32_t SplitExact(char* text, const char* separator, int32_t n, char** parts)
{
    if (!text || !parts || n < 1)
        return -1;
    const size_t separatorLength = lengthOf(separator);
    char* at = text;
    for (int32_t i = 0; i < n - 1; ++i) {
        // An empty separator finds nothing, so only n of 1 succeeds. Cuts made before a failure
        // stay in the text.
        char* mark = separatorLength > 0 ? std::strstr(at, separator) : nullptr;
        if (!mark)
            return -1;
        *mark = '\0';
        parts[i] = at;
        at = mark + separatorLength;
    }
    parts[n - 1] = at;
    return n;
}

int32_t SplitNamedBlocks(char* text, int32_t limit, char** names, char** values)
{
    if (!text || !names || !values || limit < 1)
        return 0;
    static const char kNameEnd[] = ":\r\n";
    int32_t count = 0;
    char* lineSearch = text; // where the next name's line can start
    // Searching resumes past the three matched characters because *mark is now a NUL. When the
    // limit stops the loop, the last value runs to the text's end.
    for (char* mark = std::strstr(text, kNameEnd); mark && count < limit; mark = std::strstr(mark + 3, kNameEnd)) {
        char* lineStart = lineSearch;
        // The name follows the last line feed before the mark. The NUL written there ends the
        // previous value, which keeps its carriage return: "a:\r\nv1\r\nb:\r\nv2" gives "a" with
        // "v1\r" and "b" with "v2". Text before the first name line is dropped.
        const size_t lineFeed = std::string_view(lineSearch, size_t(mark - lineSearch)).rfind('\n');
        if (lineFeed != std::string_view::npos) {
            lineSearch[lineFeed] = '\0';
            lineStart = lineSearch + lineFeed + 1;
        } else if (count > 0) {
            lineSearch[-1] = '\0'; // the previous name's own line feed
        }
        *mark = '\0';
        names[count] = lineStart;
        values[count] = mark + 3;
        ++count;
        lineSearch = mark + 3;
    }
    return count;
}

int32_t CountText(const char* text, const char* needle)
{
    const size_t needleLength = lengthOf(needle);
    if (!text || needleLength == 0)
        return 0;
    int32_t count = 0;
    // Resuming after the whole match keeps counts from overlapping: "aaaa" holds "aa" twice.
    for (const char* at = std::strstr(text, needle); at; at = std::strstr(at + needleLength, needle))
        ++count;
    return count;
}

int32_t FindTextFrom(const char* text, const char* needle, int32_t start)
{
    if (!validStart(text, start) || !needle)
        return -1;
    const char* at = std::strstr(text + start, needle);
    return at ? int32_t(at - text) : -1;
}

int32_t FindLastText(const char* text, const char* needle)
{
    if (!text || !needle)
        return -1;
    // rfind tries every position, so "aaa" and "aa" give 1.
    const size_t found = std::string_view(text).rfind(needle);
    return found == std::string_view::npos ? -1 : int32_t(found);
}

int32_t FindAnyCharFrom(const char* text, const char* set, int32_t start)
{
    if (!validStart(text, start) || !set)
        return -1;
    const char* at = std::strpbrk(text + start, set);
    return at ? int32_t(at - text) : -1;
}

char* LeftText(const char* text, int32_t count, char* output) { return copySubstring(text, 0, count, output); }

char* MidText(const char* text, int32_t start, int32_t count, char* output)
{
    return copySubstring(text, start, count, output);
}

char* RightText(const char* text, int32_t count, char* output)
{
    return copySubstring(text, rightStart(text, count), -1, output);
}

char* LeftInPlace(char* text, int32_t count) { return copySubstring(text, 0, count, text); }

char* MidInPlace(char* text, int32_t start, int32_t count) { return copySubstring(text, start, count, text); }

char* RightInPlace(char* text, int32_t count) { return copySubstring(text, rightStart(text, count), -1, text); }

char* TrimBlanks(char* text) { return trimInPlace(text, " \t", " \t"); }

char* TrimSpaces(char* text) { return trimInPlace(text, " ", " "); }

char* TrimBlanksAndZeros(char* text) { return trimInPlace(text, " \t0", " \t"); }

char* ToCrLf(char* text, int32_t capacity)
{
    if (!text || capacity < 1)
        return text;
    // strnlen stops at capacity, so a text with no NUL inside the buffer counts as not fitting.
    const size_t length = strnlen(text, size_t(capacity));
    size_t added = 0;
    // Counting first leaves the text untouched when the result will not fit: "a\nb" needs capacity
    // 5.
    for (size_t i = 0; i < length; ++i)
        added += lineFeedToConvert(text, i) ? 1 : 0;
    if (length + added + 1 > size_t(capacity))
        return text;
    // From the end backwards: every write lands at or after the read position.
    size_t write = length + added;
    text[write] = '\0';
    for (size_t read = length; read-- > 0;) {
        // convert is read before the writes, which may overwrite text[read]. text[read - 1] is
        // still unwritten because write stays ahead of read by the carriage returns still owed.
        const bool convert = lineFeedToConvert(text, read);
        text[--write] = text[read];
        if (convert)
            text[--write] = '\r';
    }
    return text;
}

char* RemoveLinesStartingWith(char* text, const char* prefix)
{
    if (!text || !prefix || !*prefix)
        return text;
    for (char* at = std::strstr(text, prefix); at;) {
        // Only "\r\n" marks a line start; a bare line feed does not.
        const bool startsLine = at == text || (at - text >= 2 && at[-2] == '\r' && at[-1] == '\n');
        if (!startsLine) {
            at = std::strstr(at + 1, prefix);
            continue;
        }
        const char* lineEnd = std::strstr(at, "\r\n");
        const char* next = lineEnd ? lineEnd + 2 : at + std::strlen(at);
        std::memmove(at, next, std::strlen(next) + 1);
        // Searching again from at catches the following line, which now starts at the same place.
        at = std::strstr(at, prefix);
    }
    return text;
}

int32_t ReplaceAll(char* text, int32_t capacity, const char* find, const char* replacement)
{
    if (!replacement)
        replacement = "";
    // Every no-op, including a null or empty text, reports 1.
    if (!text || !find || !*find || !*text || std::strcmp(find, replacement) == 0)
        return 1;
    const size_t findLength = std::strlen(find);
    const size_t replacementLength = std::strlen(replacement);
    size_t length = std::strlen(text);
    for (char* at = std::strstr(text, find); at; at = std::strstr(at, find)) {
        const size_t newLength = length - findLength + replacementLength;
        // capacity counts the NUL: with capacity 8, "abc" with "b" replaced by "xxxxx" becomes
        // "axxxxxc", 7 characters.
        if (int64_t(newLength) >= int64_t(capacity))
            return 0;
        std::memmove(at + replacementLength, at + findLength, length - size_t(at - text) - findLength + 1);
        std::memcpy(at, replacement, replacementLength);
        // Resuming after the inserted text stops a replacement that contains find from looping.
        at += replacementLength;
        length = newLength;
    }
    return 1;
}

char* ReplaceAllAlloc(const char* text, const char* find, const char* replacement)
{
    if (!text)
        return nullptr;
    if (!replacement)
        replacement = "";
    return ResultOrFailure<char*>(nullptr, [&]() -> char* {
        const std::string_view source(text);
        std::string result;
        const size_t findLength = lengthOf(find);
        // An empty find, or one equal to the replacement, gives a plain copy.
        if (findLength == 0 || std::strcmp(find, replacement) == 0) {
            result = source;
        } else {
            size_t from = 0;
            for (size_t at = source.find(find); at != std::string_view::npos; at = source.find(find, from)) {
                result.append(source.substr(from, at - from)).append(replacement);
                from = at + findLength;
            }
            result.append(source.substr(from));
        }
        // The result is copied into malloc memory, NUL included; a failed malloc gives null.
        auto* copy = static_cast<char*>(std::malloc(result.size() + 1));
        if (copy)
            std::memcpy(copy, result.c_str(), result.size() + 1);
        return copy;
    });
}

} // namespace nuvbase
