#pragma once

#include <cstdint>

// Code-page texts: 936 (GB 18030), 950 (CP950), 65001 (UTF-8).
namespace nuvbase {

// Converts a NUL-terminated text. A negative capacity stands for the source
// length + 1. The output is cut after the last whole character that fits and
// ends with a NUL; a character without a match becomes "?". Result: the bytes
// written, or 0 with an empty output when the source is invalid or a code
// page unknown.
int32_t ConvertCodePage(const char* source, uint32_t fromCodePage, char* output, int32_t capacity,
                        uint32_t toCodePage);
int32_t ConvertToUtf8(const char* source, uint32_t fromCodePage, char* output, int32_t capacity);
int32_t ConvertFromUtf8(const char* source, uint32_t toCodePage, char* output, int32_t capacity);
// Leaves every character as it is.
void ConvertCodePageInPlace(char* text, int32_t size, uint32_t fromCodePage, uint32_t toCodePage, int32_t direction);
// "\uXXXX" escapes and the other bytes as one GB 18030 text, written over the
// text (never longer); an escape without four characters ends the text.
char* DecodeUnicodeEscapes(char* text);

} // namespace nuvbase
