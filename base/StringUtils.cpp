#include "base/StringUtils.h"

#include "base/NoThrow.h"

#include <cstring>
#include <string>

namespace nuvbase {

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

} // namespace nuvbase
