#include "base/AsciiText.h"

#include <algorithm>

namespace nuvbase {

namespace {

bool isUpperAscii(char c) { return c >= 'A' && c <= 'Z'; }
bool isLowerAscii(char c) { return c >= 'a' && c <= 'z'; }
char toLowerAscii(char c) { return isUpperAscii(c) ? char(c + ('a' - 'A')) : c; }

template <typename Change>
char* changeEachChar(char* text, Change change)
{
    for (char* at = text; at && *at; ++at)
        *at = change(*at);
    return text;
}

} // namespace

char* UpperCaseAscii(char* text)
{
    return changeEachChar(text, [](char c) { return isLowerAscii(c) ? char(c - ('a' - 'A')) : c; });
}

char* LowerCaseAscii(char* text) { return changeEachChar(text, toLowerAscii); }

char* SwapCaseAscii(char* text)
{
    return changeEachChar(text, [](char c) {
        if (isLowerAscii(c))
            return char(c - ('a' - 'A'));
        return toLowerAscii(c);
    });
}

const char* NextDoubleByteChar(const char* position)
{
    if (!position)
        return nullptr;
    if ((unsigned char)position[0] >= 0xA0 && position[1] != '\0')
        return position + 2;
    return position + 1;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return toLowerAscii(x) == toLowerAscii(y); });
}

bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view WithoutBlanks(std::string_view text)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace nuvbase
