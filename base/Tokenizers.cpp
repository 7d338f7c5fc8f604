#include "base/Tokenizers.h"

#include <cstring>

namespace nuvbase {

namespace {

bool isBlankChar(char c) { return c == ' ' || c == '\t'; }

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
    int depth = 0;
    for (char* at = open; *at; ++at) {
        if (*at == '[')
            ++depth;
        else if (*at == ']' && --depth == 0)
            return at;
    }
    return nullptr;
}

} // namespace

int32_t SplitFields(char* text, char separator, int32_t brackets, char** fields, int32_t limit)
{
    if (!text || !fields)
        return -1;
    int32_t count = 0;
    char* start = text;
    for (char* at = text;; ++at) {
        if (brackets && *at == '[') {
            char* close = closingBracket(at);
            if (!close)
                return -1;
            *at = ' ';
            *close = ' ';
            at = close;
            continue;
        }
        if (*at != separator && *at != '\0')
            continue;
        if (count >= limit)
            return -1;
        fields[count++] = start;
        if (*at == '\0')
            break;
        *at = '\0';
        start = at + 1;
    }
    for (int32_t i = 0; i < count; ++i)
        fields[i] = trimBlanksInPlace(fields[i]);
    return count;
}

int32_t ReplaceAll(char* text, int32_t capacity, const char* find, const char* replacement)
{
    if (!replacement)
        replacement = "";
    if (!text || !find || !*find || !*text || std::strcmp(find, replacement) == 0)
        return 1;
    const size_t findLength = std::strlen(find);
    const size_t replacementLength = std::strlen(replacement);
    size_t length = std::strlen(text);
    for (char* at = std::strstr(text, find); at; at = std::strstr(at, find)) {
        const size_t newLength = length - findLength + replacementLength;
        if (int64_t(newLength) >= int64_t(capacity))
            return 0;
        std::memmove(at + replacementLength, at + findLength, length - size_t(at - text) - findLength + 1);
        std::memcpy(at, replacement, replacementLength);
        at += replacementLength;
        length = newLength;
    }
    return 1;
}

} // namespace nuvbase
