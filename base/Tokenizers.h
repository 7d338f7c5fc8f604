#pragma once

#include <cstdint>

// Cutting texts into fields and editing texts in place. A blank is a space or
// a tab. The in-place splitters write NULs into the caller's text and hand
// back pointers into it; field arrays come with their limit. Indexes are
// signed, -1 meaning none.
namespace nuvbase {

// Takes the next field of a counted buffer up to the delimiter: 1 when a
// field was taken, 0 when nothing is left. An empty field is a null token of
// length 0; the cursor becomes null once the buffer is used up, so a last
// delimiter gives no empty field after it.
int32_t NextField(const char*& cursor, int32_t& remaining, char delimiter, const char*& token, int32_t& length);
// Field n (from 1; 1 or less: the first) of the text, cut to capacity - 1
// characters; empty when the text has fewer fields. An empty separator text
// makes the whole text the one field. Returns the output.
char* GetField(const char* text, char* output, int32_t capacity, int32_t n, char separator);
char* GetFieldEx(const char* text, char* output, int32_t capacity, int32_t n, const char* separator);

// Cuts the text at each separator (the separators become NULs) into at most
// limit fields, each trimmed of blanks. With brackets set, a "[...]" group
// (nested ones counted) does not split; its outer brackets become spaces.
// Result: the number of fields (an empty text is one empty field), or -1
// when there are more than limit or a group does not close.
int32_t SplitFields(char* text, char separator, int32_t brackets, char** fields, int32_t limit);
// The same with a separator text. At the limit a strict split fails with -1,
// any other stops and returns the limit (the rest of the text dropped). An
// empty separator gives 0.
int32_t SplitFieldsByText(char* text, const char* separator, int32_t brackets, int32_t strict, char** fields,
                          int32_t limit);
int32_t SplitFieldsByTextStrict(char* text, const char* separator, int32_t brackets, char** fields, int32_t limit);
// Pairs split by SplitFieldsByText (strict when grouping with brackets), each
// cut at its first key/value separator; a pair without one has an empty value.
// Keys and values are trimmed of blanks. Result: the pairs, or the split's 0
// or -1.
int32_t SplitKeyValues(char* text, int32_t limit, int32_t brackets, char** keys, char** values,
                       const char* pairSeparator, const char* keyValueSeparator);
int32_t SplitKeyValuesNested(char* text, int32_t limit, char** keys, char** values, const char* pairSeparator,
                             const char* keyValueSeparator);
// Exactly n parts: n - 1 cut at the next separator, the last one the rest.
// n, or -1 when a separator is missing (or n is below 1).
int32_t SplitExact(char* text, const char* separator, int32_t n, char** parts);
// Blocks "name:\r\n" followed by the value lines; the line feed before a name
// line ends the previous value. At most limit pairs; their number.
int32_t SplitNamedBlocks(char* text, int32_t limit, char** names, char** values);

// Non-overlapping occurrences counted left to right; 0 for an empty needle.
int32_t CountText(const char* text, const char* needle);
// The first occurrence at or after start; -1 for a start outside the text.
// An empty needle is found at the start.
int32_t FindTextFrom(const char* text, const char* needle, int32_t start);
// The last occurrence (overlaps count); an empty needle gives the length.
int32_t FindLastText(const char* text, const char* needle);
// The first character of the set at or after start.
int32_t FindAnyCharFrom(const char* text, const char* set, int32_t start);

// Substrings: count characters (-1: all there are) into an output that holds
// them and a NUL, or over the text itself; each returns what it wrote. A
// start at or past the end, or a negative one, gives an empty text.
char* LeftText(const char* text, int32_t count, char* output);
char* MidText(const char* text, int32_t start, int32_t count, char* output);
char* RightText(const char* text, int32_t count, char* output);
char* LeftInPlace(char* text, int32_t count);
char* MidInPlace(char* text, int32_t start, int32_t count);
char* RightInPlace(char* text, int32_t count);

// Trims in place, moving the text to its start; each returns the text.
char* TrimBlanks(char* text);
char* TrimSpaces(char* text);         // tabs stay
char* TrimBlanksAndZeros(char* text); // leading blanks and "0"s, trailing blanks
// Every line feed that does not follow a carriage return gets one; when the
// result and its NUL do not fit the capacity the text stays unchanged.
char* ToCrLf(char* text, int32_t capacity);
// Removes each line (up to and including its "\r\n") that starts with the
// prefix, a line starting the text or following "\r\n". An empty prefix
// removes nothing.
char* RemoveLinesStartingWith(char* text, const char* prefix);

// Replaces every occurrence of find, left to right; an inserted replacement is
// not searched again. A null replacement deletes. Result 1, or 0 when the next
// replacement would not fit the capacity (those made so far stay). An empty
// find text changes nothing.
int32_t ReplaceAll(char* text, int32_t capacity, const char* find, const char* replacement);
// The same into a new text that the caller frees with free(); null for a
// null text or when memory runs out.
char* ReplaceAllAlloc(const char* text, const char* find, const char* replacement);

} // namespace nuvbase
