#include "base/WideChars.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace nuvbase {

namespace {

const char* charsetOf(uint32_t codePage)
{
    switch (codePage) {
    case 936:
        return "GB18030";
    case 950:
        return "CP950";
    case 65001:
        return "UTF-8";
    default:
        return nullptr;
    }
}

constexpr const char* kWideCharset = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";

class Converter {
public:
    Converter(const char* to, const char* from)
        : m_handle(to && from ? iconv_open(to, from) : iconv_t(-1))
    {
    }
    ~Converter()
    {
        if (valid())
            iconv_close(m_handle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool valid() const { return m_handle != iconv_t(-1); }
    // One iconv step; errno tells why it stopped early.
    bool step(const char*& in, size_t& inLeft, char*& out, size_t& outLeft)
    {
        return iconv(m_handle, const_cast<char**>(&in), &inLeft, &out, &outLeft) != size_t(-1);
    }

private:
    iconv_t m_handle;
};

int32_t failWith(int error)
{
    errno = error;
    return 0;
}

size_t unitCount(const char32_t* source, int32_t sourceLength)
{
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
    Converter converter(charsetOf(codePage), kWideCharset);
    if (!converter.valid() || !target || targetSize <= 0)
        return failWith(EINVAL);
    if (!source)
        return 0;
    const char* fallback = defaultChar && *defaultChar ? defaultChar : "?";
    const size_t fallbackLength = std::strlen(fallback);
    const char* in = reinterpret_cast<const char*>(source);
    size_t inLeft = unitCount(source, sourceLength) * sizeof(char32_t);
    char* out = target;
    size_t outLeft = size_t(targetSize);
    while (inLeft > 0 && !converter.step(in, inLeft, out, outLeft)) {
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
    Converter converter(kWideCharset, charsetOf(codePage));
    if (!converter.valid() || !target || targetSize <= 0)
        return failWith(EINVAL);
    if (!source)
        return 0;
    const char* in = source;
    size_t inLeft = sourceLength < 0 ? std::strlen(source) : size_t(sourceLength);
    char* out = reinterpret_cast<char*>(target);
    size_t outLeft = size_t(targetSize) * sizeof(char32_t);
    if (inLeft > 0 && !converter.step(in, inLeft, out, outLeft))
        return failWith(errno == E2BIG ? E2BIG : EILSEQ); // EINVAL there: a cut character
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
