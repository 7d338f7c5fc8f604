#include "base/StringUtils.h"

#include "base/AsciiText.h"
#include "base/NetAddress.h"
#include "base/NoThrow.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace nuvbase {

namespace {

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAsciiLetterOrDigit(char c) { return isAsciiDigit(c) || isAsciiLetter(c); }
char upperAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - ('a' - 'A')) : c; }

// Walks the text with a read and a write position and keeps what passes.
template <typename Keep>
char* keepOnly(char* text, Keep keep)
{
    if (!text)
        return text;
    char* write = text;
    for (const char* read = text; *read; ++read) {
        if (keep(*read))
            *write++ = *read;
    }
    *write = '\0';
    return text;
}

// Characters of the text that fit, with at most maxDots ".".
bool onlyWithDots(const char* text, bool (*fits)(char), int maxDots)
{
    int dots = 0;
    for (; *text; ++text) {
        if (*text == '.' && ++dots <= maxDots)
            continue;
        if (!fits(*text))
            return false;
    }
    return true;
}

template <typename Equal>
const char* findTextWithin(const char* buffer, int32_t length, const char* pattern, Equal equal)
{
    if (!pattern || !*pattern)
        return buffer;
    if (!buffer)
        return nullptr;
    const int64_t last = int64_t(length) - int64_t(std::strlen(pattern));
    for (int64_t start = 0; start <= last && buffer[start]; ++start) {
        const char* at = buffer + start;
        const char* wanted = pattern;
        while (*wanted && *at && equal(*at, *wanted)) {
            ++at;
            ++wanted;
        }
        if (!*wanted)
            return buffer + start;
    }
    return nullptr;
}

template <typename Record, typename Value>
void sortIds(uint32_t* ids, const Value* values, int32_t count, int (*compare)(const void*, const void*),
             Record (*recordOf)(uint32_t, Value))
{
    if (!ids || !values || count < 1)
        return;
    ResultOrFailure<int>(0, [&] {
        std::vector<Record> records;
        records.reserve(size_t(count));
        for (int32_t i = 0; i < count; ++i)
            records.push_back(recordOf(ids[i], values[i]));
        std::sort(records.begin(), records.end(),
                  [compare](const Record& a, const Record& b) { return compare(&a, &b) < 0; });
        for (int32_t i = 0; i < count; ++i)
            ids[i] = records[size_t(i)].id;
        return 0;
    });
}

IdKey32 recordOfKey32(uint32_t id, uint32_t value) { return {id, value}; }

IdKey64 recordOfKey64(uint32_t id, int64_t value)
{
    return {id, uint32_t(uint64_t(value)), int32_t(uint32_t(uint64_t(value) >> 32))};
}

} // namespace

char* RemoveSpaces(char* text)
{
    return keepOnly(text, [](char c) { return c != ' '; });
}

char* RemoveBlanks(char* text)
{
    return keepOnly(text, [](char c) { return c != ' ' && c != '\t'; });
}

char* KeepAlnum(char* text) { return keepOnly(text, isAsciiLetterOrDigit); }

char* KeepPrintable(char* text)
{
    return keepOnly(text, [](char c) { return uint8_t(c) >= 32 && uint8_t(c) <= 126; });
}

char* RemoveChars(char* text, const char* set)
{
    if (!set)
        return text;
    return keepOnly(text, [set](char c) { return std::strchr(set, c) == nullptr; });
}

char* ToLowerAscii(char* text) { return LowerCaseAscii(text); }

char* ToUpperAscii(char* text) { return UpperCaseAscii(text); }

char* ToUpperText(char* text)
{
    if (!text)
        return text;
    UpperCaseAscii(text);
    return text + std::strlen(text);
}

char* ReplaceChar(char* text, char oldChar, char newChar)
{
    if (!text || !*text)
        return text;
    char* at = text;
    for (; *at; ++at) {
        if (*at == oldChar)
            *at = newChar;
    }
    return at + 1;
}

int32_t ReplaceByteInBuffer(void* buffer, uint32_t count, uint8_t oldByte, uint8_t newByte)
{
    if (buffer)
        std::replace(static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + count, oldByte, newByte);
    return 0;
}

const void* FindByte(const void* buffer, uint32_t count, uint8_t byte)
{
    return buffer ? std::memchr(buffer, byte, count) : nullptr;
}

int32_t FindLastChar(const char* text, char c)
{
    if (!text)
        return -1;
    const char* at = std::strrchr(text, c);
    return at ? int32_t(at - text) : -1;
}

int32_t FindCharFrom(const char* text, char c, int32_t start)
{
    if (!text || start < 0 || size_t(start) > std::strlen(text))
        return -1;
    const char* at = std::strchr(text + start, c);
    return at ? int32_t(at - text) : -1;
}

int32_t CountChar(const char* text, char c)
{
    if (!text || c == '\0')
        return 0;
    return int32_t(std::count(text, text + std::strlen(text), c));
}

int32_t EndsWithChar(const char* text, char c)
{
    if (!text || !*text)
        return 0;
    return text[std::strlen(text) - 1] == c ? 1 : 0;
}

const char* FindTextN(const char* buffer, int32_t length, const char* pattern)
{
    return findTextWithin(buffer, length, pattern, [](char a, char b) { return a == b; });
}

const char* FindTextNoCase(const char* buffer, int32_t length, const char* pattern)
{
    return findTextWithin(buffer, length, pattern, [](char a, char b) { return upperAscii(a) == upperAscii(b); });
}

int32_t FindStringInList(const char* text, const char* const* list, int32_t count)
{
    if (!text || !list)
        return -1;
    for (int32_t i = 0; i < count; ++i) {
        if (list[i] && EqualsIgnoringAsciiCase(text, list[i]))
            return i;
    }
    return -1;
}

int32_t IsAllDigits(const char* text) { return IsTextOfKind(text, 1); }

int32_t IsTextOfKind(const char* text, int32_t kind)
{
    if (!text)
        return 1;
    const auto all = [text](bool (*fits)(char)) { return std::all_of(text, text + std::strlen(text), fits) ? 1 : 0; };
    switch (kind) {
    case 1:
        return all(isAsciiDigit);
    case 2:
        return all(isAsciiLetter);
    case 3:
        return all(isAsciiLetterOrDigit);
    case 4:
        return onlyWithDots(text, isAsciiDigit, 1) ? 1 : 0;
    case 5:
        return all([](char c) { return isAsciiLetterOrDigit(c) || c == '@' || c == '.'; });
    case 6:
        return onlyWithDots(text, isAsciiDigit, 3) ? 1 : 0;
    default:
        return 1;
    }
}

int32_t ParseBool(const char* text)
{
    if (!text)
        return 0;
    for (const char* word : {"YES", "TRUE", "1"}) {
        if (EqualsIgnoringAsciiCase(text, word))
            return 1;
    }
    return 0;
}

int32_t TextToLong(const char* text)
{
    if (!text)
        return 0;
    while (IsAsciiSpace(*text))
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    int64_t value = 0;
    for (; isAsciiDigit(*text); ++text)
        value = std::min<int64_t>(value * 10 + (*text - '0'), int64_t(INT32_MAX) + 1);
    if (negative)
        return int32_t(-value);
    return int32_t(std::min<int64_t>(value, INT32_MAX));
}

int32_t CopyText(const char* source, int32_t length, char* destination, int32_t capacity)
{
    if (!destination || capacity < 1)
        return 0;
    if (length != -1 && source != destination)
        destination[0] = '\0';
    if (!source || length == 0 || length < -1)
        return 0;
    const size_t copied = length == -1 ? std::strlen(source) : size_t(length);
    if (copied >= size_t(capacity))
        return 0;
    std::memmove(destination, source, copied);
    destination[copied] = '\0';
    return int32_t(copied);
}

char* ZeroPadLeft(char* output, const char* text, int32_t width)
{
    if (!output || width < 1)
        return output;
    const size_t digits = size_t(width) - 1;
    std::memset(output, '0', digits);
    output[digits] = '\0';
    const size_t length = text ? std::strlen(text) : 0;
    if (length == 0)
        return output;
    if (length < digits)
        std::memcpy(output + digits - length, text, length);
    else
        std::memcpy(output, text, digits);
    return output;
}

int32_t WildcardMatch(const char* text, const char* pattern)
{
    if (!text || !pattern)
        return 0;
    const char* star = nullptr;      // the pattern just after the last "*"
    const char* starText = nullptr;  // where that star's current attempt began
    while (*text) {
        if (*pattern == '*') {
            while (*pattern == '*')
                ++pattern;
            star = pattern;
            starText = text;
        } else if (*pattern == '?' || *pattern == *text) {
            ++pattern;
            ++text;
        } else if (star) {
            pattern = star;
            text = ++starText;
        } else {
            return 0;
        }
    }
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0' ? 1 : 0;
}

int32_t MatchFileName(const char* name, const char* pattern)
{
    if (!name || !pattern)
        return 0;
    if (WildcardMatch(name, pattern))
        return 1;
    if (std::strchr(name, '.'))
        return 0;
    return ResultOrFailure<int32_t>(0, [&] {
        const std::string dotted = std::string(name, strnlen(name, 259)) + ".";
        return WildcardMatch(dotted.c_str(), pattern);
    });
}

void SortIdsByUInt32(uint32_t* ids, const uint32_t* values, int32_t count, int32_t ascending)
{
    sortIds(ids, values, count, ascending ? CompareByKey32Ascending : CompareByKey32Descending, recordOfKey32);
}

void SortIdsByInt64(uint32_t* ids, const int64_t* values, int32_t count, int32_t ascending)
{
    sortIds(ids, values, count, ascending ? CompareByKey64Ascending : CompareByKey64Descending, recordOfKey64);
}

} // namespace nuvbase
