/*
 * Converts between code-page text and 32-bit wide units through converter handles from
 * ThreadIconvHandle. ToWideChars runs a single IconvStep and turns any failure into errno E2BIG or
 * EILSEQ. FromWideChars and FromWideCharsFitting share convertUnits, which repeats IconvStep and
 * writes the fallback character for each unit that cannot be converted; they differ only in
 * whether running out of room cuts the output or fails. Every failure returns 0 with errno set
 * through failWith.
 */
#include "base/WideChars.h"

#include "base/IconvHandles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace nuvbase {

namespace {

// Sets errno and returns 0, so a caller can return a failure in one statement.
int32_t failWith(int error)
{
    errno = error;
    return 0;
}

size_t unitCount(const char32_t* source, int32_t sourceLength)
{
    // A negative length means count up to the 0 unit: -1 on {'a', 'b', 0} gives 2.
    if (sourceLength >= 0)
        return size_t(sourceLength);
    size_t count = 0;
    while (source[count])
        ++count;
    return count;
}

// Writes the units as the code page's characters. cutToFit decides what a
// character without room does: end the conversion there, or fail.
int32_t convertUnits(uint32_t codePage, const char32_t* source, int32_t sourceLength, char* target, int32_t targetSize,
                     const char* defaultChar, int32_t* usedDefault, bool cutToFit)
{
    if (usedDefault)
        *usedDefault = 0;
    const iconv_t converter = ThreadIconvHandle(CharsetOfCodePage(codePage), kWideCharset);
    // A null source with a valid target returns 0 without touching errno, the same result as an
    // empty text.
    if (converter == iconv_t(-1) || !target || targetSize <= 0)
        return failWith(EINVAL);
    if (!source)
        return 0;
    // An empty default string counts as none given.
    const char* fallback = defaultChar && *defaultChar ? defaultChar : "?";
    const size_t fallbackLength = std::strlen(fallback);
    const char* in = reinterpret_cast<const char*>(source);
    // The count is in bytes: 3 units give 12.
    size_t inLeft = unitCount(source, sourceLength) * sizeof(char32_t);
    char* out = target;
    size_t outLeft = size_t(targetSize);
    // Each pass resumes from where in, inLeft, out and outLeft stand after the previous step.
    while (inLeft > 0 && !IconvStep(converter, in, inLeft, out, outLeft)) {
        if (errno == E2BIG)
            return cutToFit ? int32_t(out - target) : failWith(E2BIG);
        if (errno != EILSEQ && errno != EINVAL)
            return failWith(errno);
        // A unit the code page has no character for (or no character at all).
        if (outLeft < fallbackLength)
            return cutToFit ? int32_t(out - target) : failWith(E2BIG);
        std::memcpy(out, fallback, fallbackLength);
        out += fallbackLength;
        outLeft -= fallbackLength;
        // Skips one 4-byte unit, or only what is left if fewer than 4 bytes remain.
        const size_t skipped = std::min(inLeft, sizeof(char32_t));
        in += skipped;
        inLeft -= skipped;
        if (usedDefault)
            *usedDefault = 1;
    }
    return int32_t(out - target);
}

} // namespace

int32_t ToWideChars(uint32_t codePage, uint32_t /*flags*/, const char* source, int32_t sourceLength, char32_t* target,
                    int32_t targetSize)
{
    // The charsets are in the opposite order from convertUnits: wide units are the target here.
    const iconv_t converter = ThreadIconvHandle(kWideCharset, CharsetOfCodePage(codePage));
    if (converter == iconv_t(-1) || !target || targetSize <= 0)
        return failWith(EINVAL);
    if (!source)
        return 0;
    const char* in = source;
    size_t inLeft = sourceLength < 0 ? std::strlen(source) : size_t(sourceLength);
    char* out = reinterpret_cast<char*>(target);
    size_t outLeft = size_t(targetSize) * sizeof(char32_t);
    // There is no fallback in this direction, so one bad byte fails the whole call.
    if (inLeft > 0 && !IconvStep(converter, in, inLeft, out, outLeft))
        return failWith(errno == E2BIG ? E2BIG : EILSEQ); // EINVAL there: a cut character
    // Bytes written become units: 12 bytes give 3.
    return int32_t((out - reinterpret_cast<char*>(target)) / sizeof(char32_t));
}

int32_t FromWideChars(uint32_t codePage, uint32_t /*flags*/, const char32_t* source, int32_t sourceLength, char* target,
                      int32_t targetSize, const char* defaultChar, int32_t* usedDefault)
{
    return convertUnits(codePage, source, sourceLength, target, targetSize, defaultChar, usedDefault, false);
}

int32_t FromWideCharsFitting(uint32_t codePage, const char32_t* source, int32_t sourceLength, char* target,
                             int32_t targetSize, const char* defaultChar, int32_t* usedDefault)
{
    return convertUnits(codePage, source, sourceLength, target, targetSize, defaultChar, usedDefault, true);
}

} // namespace nuvbase
