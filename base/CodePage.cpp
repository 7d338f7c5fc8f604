#include "base/CodePage.h"

#include "base/NoThrow.h"
#include "base/TextCodecs.h"
#include "base/WideChars.h"

#include <cstring>
#include <vector>

namespace nuvbase {

int32_t ConvertCodePage(const char* source, uint32_t fromCodePage, char* output, int32_t capacity,
                        uint32_t toCodePage)
{
    if (!output || capacity == 0)
        return 0;
    output[0] = '\0';
    if (!source)
        return 0;
    return ResultOrFailure<int32_t>(0, [&] {
        const size_t length = std::strlen(source);
        const int64_t limit = capacity < 0 ? int64_t(length) + 1 : capacity;
        if (length == 0 || length > size_t(INT32_MAX) || limit > INT32_MAX)
            return 0;
        std::vector<char32_t> units(length);
        const int32_t unitCount = ToWideChars(fromCodePage, 0, source, int32_t(length), units.data(), int32_t(length));
        if (unitCount <= 0)
            return 0;
        const int32_t written =
            FromWideCharsFitting(toCodePage, units.data(), unitCount, output, int32_t(limit - 1), nullptr, nullptr);
        output[written > 0 ? written : 0] = '\0';
        return written > 0 ? written : 0;
    });
}

int32_t ConvertToUtf8(const char* source, uint32_t fromCodePage, char* output, int32_t capacity)
{
    return ConvertCodePage(source, fromCodePage, output, capacity, 65001);
}

int32_t ConvertFromUtf8(const char* source, uint32_t toCodePage, char* output, int32_t capacity)
{
    return ConvertCodePage(source, 65001, output, capacity, toCodePage);
}

void ConvertCodePageInPlace(char* /*text*/, int32_t /*size*/, uint32_t /*fromCodePage*/, uint32_t /*toCodePage*/,
                            int32_t /*direction*/)
{
    // Texts between 936 and 950 only ever passed through a work area and back
    // unchanged: nothing to do, and nothing to lose.
}

char* DecodeUnicodeEscapes(char* text)
{
    if (!text)
        return text;
    const size_t length = std::strlen(text);
    char32_t units[1023];
    int32_t count = 0;
    for (const char* at = text; *at && count < 1023;) {
        if (at[0] == '\\' && at[1] == 'u') {
            if (strnlen(at + 2, 4) < 4)
                break;
            units[count++] = HexToUInt(at + 2, 4);
            at += 6;
        } else {
            units[count++] = char32_t(int32_t(static_cast<signed char>(*at++))); // a byte above 0x7F is no unit
        }
    }
    char converted[1024] = {};
    int32_t usedDefault = 0;
    const int32_t written = FromWideChars(936, 0, units, count, converted, 1023, "?", &usedDefault);
    const size_t kept = written > 0 ? std::min(size_t(written), length) : 0;
    std::memcpy(text, converted, kept);
    text[kept] = '\0';
    return text;
}

} // namespace nuvbase
