#pragma once

#include <cstdint>
#include <string>

// File paths ("/" and "\" both separate) and URL schemes.
namespace nuvbase {

// The path up to and including its last separator; empty without one.
char* GetDirectoryPart(const char* path, char* output, int32_t capacity);
// Cuts the path after its last separator; unchanged without one.
char* StripFileName(char* path);
// The text after the last "." of the last component ("" without one), and the
// component up to that "." (the whole component without one).
char* GetFileExtension(const char* path, char* output, int32_t capacity);
char* GetFileTitle(const char* path, char* output, int32_t capacity);
// Completes a name against a base folder (which ends with its separator) and
// normalises it: "\" to "/", runs of separators to one, "." and ".." (and
// "...", two levels) segments resolved. A name starting with two separators
// or holding ":" is complete; one starting with one separator stays rooted.
char* ResolvePath(const char* base, const char* name, char* output, int32_t capacity);
// ResolvePath's text at most limit characters long; cut tells whether a
// working limit shortened the name or the completed path.
std::string ResolvePathText(const char* base, const char* name, size_t limit, bool* cut);
// Spaces trimmed, "\" to "/", and a "/" at the end of a non-empty path.
char* NormalizeDirPath(char* path, int32_t capacity);

// The scheme up to and including "://", in lower case, into 32 bytes;
// "http://" when there is none. 0, or -1 for a null URL.
int32_t GetUrlScheme(const char* url, char* output);
// 1 when the text starts with ftp://, http:// or https://, any case.
int32_t HasUrlScheme(const char* text);

} // namespace nuvbase
