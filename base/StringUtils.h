#pragma once

#include <cstdint>

// Small operations on NUL-terminated texts and byte buffers: in-place filters
// and case changes, searches, make-up tests, bounded copies, zero padding,
// wildcard matching and id sorts. Every byte is one character; letters,
// digits and case are ASCII only, whatever the process locale. Indexes are
// signed, -1 meaning nothing found.
namespace nuvbase {

// In-place filters; each returns the text.
char* RemoveSpaces(char* text);
char* RemoveBlanks(char* text);   // spaces and tabs
char* KeepAlnum(char* text);      // letters and digits stay
char* KeepPrintable(char* text);  // bytes 32 to 126 stay
char* RemoveChars(char* text, const char* set);
char* ToLowerAscii(char* text);
char* ToUpperAscii(char* text);
// As ToUpperAscii, but returns the position of the text's NUL.
char* ToUpperText(char* text);
// Every old character becomes the new one; returns the position just after
// the NUL (the text itself when it is empty).
char* ReplaceChar(char* text, char oldChar, char newChar);
// The same over count bytes, NULs included; returns 0.
int32_t ReplaceByteInBuffer(void* buffer, uint32_t count, uint8_t oldByte, uint8_t newByte);

const void* FindByte(const void* buffer, uint32_t count, uint8_t byte);
// The last occurrence; the NUL character gives the text's length.
int32_t FindLastChar(const char* text, char c);
// The first occurrence at or after start; -1 for a start outside the text.
int32_t FindCharFrom(const char* text, char c, int32_t start);
int32_t CountChar(const char* text, char c); // 0 for the NUL character
int32_t EndsWithChar(const char* text, char c);
// The first occurrence of the pattern starting within length bytes and
// lying wholly inside them; the search ends at a NUL. An empty pattern gives
// the buffer.
const char* FindTextN(const char* buffer, int32_t length, const char* pattern);
const char* FindTextNoCase(const char* buffer, int32_t length, const char* pattern);
// The first entry equal to the text ignoring case, or -1.
int32_t FindStringInList(const char* text, const char* const* list, int32_t count);

// 1 when every character is a digit (also for an empty or null text).
int32_t IsAllDigits(const char* text);
// 1 when every character fits the kind: 0 anything (at once), 1 digits,
// 2 letters, 3 letters and digits, 4 digits and at most one ".", 5 letters,
// digits, "@" and ".", 6 digits and at most three "."; other kinds accept
// everything. An empty text fits every kind.
int32_t IsTextOfKind(const char* text, int32_t kind);
// 1 for "YES", "TRUE" or "1" in any case, else 0.
int32_t ParseBool(const char* text);
// Base 10 as atol reads it (white space, a sign, digits), saturated to 32
// bits; 0 for null.
int32_t TextToLong(const char* text);

// Copies length bytes (-1: up to the NUL) and a NUL; the copied length, or 0
// when they do not fit (nothing copied) or there is nothing to copy. A given
// length empties the destination first.
int32_t CopyText(const char* source, int32_t length, char* destination, int32_t capacity);
// width - 1 characters: the text right-aligned behind "0"s, or its first
// width - 1 characters. A width below 1 writes nothing.
char* ZeroPadLeft(char* output, const char* text, int32_t width);

// "*" matches any run of characters, "?" exactly one; everything else itself,
// case counting. The match covers the whole text. 1 on a match, else 0.
int32_t WildcardMatch(const char* text, const char* pattern);
// A name without "." matches as written or with "." appended, so "*.*"
// matches every name and "README" still finds itself.
int32_t MatchFileName(const char* name, const char* pattern);

// Reorders the ids by their parallel values (unsigned 32-bit, or signed
// 64-bit), ascending or descending; equal values end in no particular order.
// The values stay as they are.
void SortIdsByUInt32(uint32_t* ids, const uint32_t* values, int32_t count, int32_t ascending);
void SortIdsByInt64(uint32_t* ids, const int64_t* values, int32_t count, int32_t ascending);

} // namespace nuvbase
