#include "base/CodePage.h"

#include "base/IconvHandles.h"
#include "base/NoThrow.h"
#include "base/TextCodecs.h"
#include "base/WideChars.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace nuvbase {

namespace {

// Whether the text is valid in its charset: it converts to wide units whole.
bool isValidText(const char* charset, const char* in, size_t inLeft)
{
    const iconv_t toWide = ThreadIconvHandle(kWideCharset, charset);
    char scratch[256];
    while (toWide != iconv_t(-1) && inLeft > 0) {
        char* out = scratch;
        size_t outLeft = sizeof scratch;
        if (IconvStep(toWide, in, inLeft, out, outLeft))
            return true;
        if (errno != E2BIG)
            return false;
    }
    return inLeft == 0;
}

// The bytes of the one character at in; 0 when no valid character starts there.
size_t characterLength(const char* charset, const char* in, size_t inLeft)
{
    const iconv_t toWide = ThreadIconvHandle(kWideCharset, charset);
    char32_t unit = 0;
    char* out = reinterpret_cast<char*>(&unit);
    size_t outLeft = sizeof unit;
    const char* at = in;
    if (toWide != iconv_t(-1))
        IconvStep(toWide, at, inLeft, out, outLeft); // stops after one unit
    return outLeft == 0 ? size_t(at - in) : 0;
}

// Converts the source straight into the output (room bytes, without the
// NUL), a character without a match as "?", cut before the first character
// that does not fit. -1 when the source is invalid, also after the cut.
int64_t convertText(const char* toCharset, const char* fromCharset, const char* source, size_t length, char* output,
                    size_t room)
{
    const iconv_t direct = ThreadIconvHandle(toCharset, fromCharset);
    if (direct == iconv_t(-1))
        return -1;
    const char* in = source;
    size_t inLeft = length;
    char* out = output;
    size_t outLeft = room;
    while (inLeft > 0 && !IconvStep(direct, in, inLeft, out, outLeft)) {
        // EILSEQ: an invalid character or one the target has no match for;
        // EINVAL: a character cut at the end; E2BIG: no more room.
        if (errno == E2BIG)
            break;
        const size_t skipped = errno == EILSEQ ? characterLength(fromCharset, in, inLeft) : 0;
        if (skipped == 0)
            return -1;
        if (outLeft == 0)
            break;
        *out++ = '?';
        --outLeft;
        in += skipped;
        inLeft -= skipped;
    }
    if (inLeft > 0 && !isValidText(fromCharset, in, inLeft))
        return -1;
    return out - output;
}

} // namespace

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
        const int64_t written = convertText(CharsetOfCodePage(toCodePage), CharsetOfCodePage(fromCodePage), source,
                                            length, output, size_t(limit - 1));
        if (written <= 0) {
            output[0] = '\0';
            return 0;
        }
        output[written] = '\0';
        return int32_t(written);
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
    // Cut after the last whole character that fits the field.
    const int32_t written = FromWideCharsFitting(936, units, count, converted, 1023, "?", nullptr);
    const size_t kept = written > 0 ? std::min(size_t(written), length) : 0;
    std::memcpy(text, converted, kept);
    text[kept] = '\0';
    return text;
}

} // namespace nuvbase
