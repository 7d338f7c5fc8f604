#pragma once

#include <cstdint>

// In-place field splitting and replacing.
namespace nuvbase {

// Cuts the text at each separator (the separators become NULs) into at most
// limit fields, each trimmed of spaces and tabs. With brackets set, a "[...]"
// group (nested ones counted) does not split; its outer brackets become
// spaces. Result: the number of fields (an empty text is one empty field), or
// -1 when there are more than limit or a group does not close.
int32_t SplitFields(char* text, char separator, int32_t brackets, char** fields, int32_t limit);

// Replaces every occurrence of find, left to right; an inserted replacement is
// not searched again. A null replacement deletes. Result 1, or 0 when the next
// replacement would not fit the capacity (those made so far stay). An empty
// find text changes nothing.
int32_t ReplaceAll(char* text, int32_t capacity, const char* find, const char* replacement);

} // namespace nuvbase
