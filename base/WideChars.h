#pragma once

#include <cstdint>

// Conversion between code-page texts and 32-bit wide units (UTF-32 in host
// order) through iconv. Code pages: 936 (as GB 18030), 950 (CP950) and
// 65001 (UTF-8). A failure returns 0 with errno EINVAL (another code page or
// no target), EILSEQ (an invalid source) or E2BIG (no room).
namespace nuvbase {

// A source length of -1 converts up to the NUL. Returns the units written.
int32_t ToWideChars(uint32_t codePage, uint32_t flags, const char* source, int32_t sourceLength, char32_t* target,
                    int32_t targetSize);
// A source length of -1 converts up to the 0 unit. A unit without a
// character in the code page is written as the default character ("?" when
// none is given) and sets usedDefault. Returns the bytes written; no NUL.
int32_t FromWideChars(uint32_t codePage, uint32_t flags, const char32_t* source, int32_t sourceLength, char* target,
                      int32_t targetSize, const char* defaultChar, int32_t* usedDefault);
// As FromWideChars, but the first character that does not fit ends the
// conversion: the result is the bytes of the whole characters before it.
int32_t FromWideCharsFitting(uint32_t codePage, const char32_t* source, int32_t sourceLength, char* target,
                             int32_t targetSize, const char* defaultChar, int32_t* usedDefault);

} // namespace nuvbase
