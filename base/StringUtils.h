#pragma once

#include <cstdint>

// Wildcard matching of texts and file names.
namespace nuvbase {

// "*" matches any run of characters, "?" exactly one; everything else itself,
// case counting. The match covers the whole text. 1 on a match, else 0.
int32_t WildcardMatch(const char* text, const char* pattern);
// A name without "." matches as written or with "." appended, so "*.*"
// matches every name and "README" still finds itself.
int32_t MatchFileName(const char* name, const char* pattern);

} // namespace nuvbase
