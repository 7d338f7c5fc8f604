#pragma once

#include <cstddef>
#include <cstdint>
#include <iconv.h>

// The iconv conversions of the code-page functions. Opening a handle costs
// more than converting a short text, so each thread keeps the handles it
// opened until it ends.
namespace nuvbase {

// The iconv name of the wide units (UTF-32 in host order).
extern const char* const kWideCharset;

// The iconv name of a code page: 936 (GB 18030), 950 (CP950), 65001
// (UTF-8); null for any other.
const char* CharsetOfCodePage(uint32_t codePage);

// This thread's handle converting from one charset to the other, in its
// initial state; iconv_t(-1) when either is null or iconv does not know it.
iconv_t ThreadIconvHandle(const char* to, const char* from);

// One iconv call over the rest of the input; errno tells why it stopped early.
bool IconvStep(iconv_t handle, const char*& in, size_t& inLeft, char*& out, size_t& outLeft);

} // namespace nuvbase
