#pragma once

#include <cstdint>

// Percent, Base64 and hex codecs and random texts over caller buffers. Each
// result rule is the operation's own; -1 always means the output and its NUL
// did not fit, and nothing was written at or beyond the capacity.
namespace nuvbase {

// Percent encoding that keeps only A-Z, a-z and 0-9; every other byte becomes
// "%" and two upper-case hex digits. Result: the encoded length, or -1.
int32_t UrlEncode(const char* source, char* output, int32_t capacity);
// Decodes "%" and two hex digits; any other "%" and "+" come through as they
// are. Result: the bytes decoded (zero bytes included), or -1.
int32_t UrlDecode(const char* source, char* output, int32_t capacity);
// UrlDecode over the text itself; returns the text.
char* UrlDecodeInPlace(char* text);

// Standard Base64 with "=" padding. A negative length encodes up to the
// source's NUL. Result: the text's length, 0 (capacity 0, null or empty
// source), or -1 (the buffer then holds the first capacity characters).
int32_t Base64Encode(const void* source, int32_t length, char* output, int32_t capacity);
// Skips every byte outside the alphabet and decodes on past padding.
// Result: the bytes decoded, 0, or -1 when the bytes and a NUL do not fit.
int32_t Base64Decode(const char* source, void* output, int32_t capacity);
int32_t Base64DecodeString(const char* source, void* output, int32_t capacity);

// Two upper-case hex digits per byte. Returns the output, or a constant empty
// text when the digits and a NUL do not fit (the output is then emptied).
const char* BytesToHex(const void* source, uint32_t count, char* output, int32_t capacity);
// The digit value every hex reader of the library shares, not validated: a
// letter is its place in the alphabet plus 10, anything else its code minus 48.
int32_t HexDigitValue(unsigned char c);
// Hex pairs to bytes, characters not validated (a letter is its place in the
// alphabet plus 10, anything else its code minus 48). Result: count / 2, or 0
// for an odd count or too small a capacity. No NUL is written.
int32_t HexToBytes(const char* hex, uint32_t count, void* output, uint32_t capacity);
// The last eight hex digits as a number.
uint32_t HexToUInt(const char* hex, uint32_t count);
int32_t HexStringToBytes(const char* text, void* output, uint32_t capacity);
// "00-1A-2B-3C-4D-5E", "00:1a:..." or "001A2B3C4D5E"; any other length zeros.
void ParseMacAddress(uint8_t* output, const char* text);
// Exactly 32 hex characters; any other length zeros.
void ParseHex16(uint8_t* output, const char* text);

// count characters of 0-9, A-Z, a-z drawn from RandomSource and a NUL; the
// buffer holds count + 1 bytes. A negative count writes nothing.
void MakeRandomString(char* output, int32_t count);

} // namespace nuvbase
