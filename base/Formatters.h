#pragma once

#include "base/NetAddress.h"

#include <cstdint>

// One value in one fixed text form into a caller's buffer: the text is cut to
// capacity - 1 characters and ends with a NUL, whatever the process locale.
// Each returns the buffer, except the two version formatters (the characters
// stored) and FormatHex16. The parsers of base/Parsers.h read these texts
// back. A sign flag puts a literal "+" before an integer's own text ("+-5");
// for the two floating formatters it is printf's "+" flag.
namespace nuvbase {

char* FormatFourBytes(const uint8_t* bytes, char* output, int32_t capacity); // "1,2,3,4"
char* FormatIPv4(const uint8_t* bytes, char* output, int32_t capacity);      // "1.2.3.4"
char* FormatDate(uint32_t date, char* output, int32_t capacity);             // YYYYMMDD as "YYYY-MM-DD"
char* FormatTime(uint32_t time, char* output, int32_t capacity);             // HHMMSS as "HH:MM:SS"
char* FormatPoint(int32_t x, int32_t y, char* output, int32_t capacity);     // "x,y"
// "left,right,top,bottom": the order the rectangle parser reads.
char* FormatRect(int32_t left, int32_t top, int32_t right, int32_t bottom, char* output, int32_t capacity);
// Red in bits 0-7, green 8-15, blue 16-23, alpha 24-31: "RRGGBB", or
// "AARRGGBB" when alpha is not 0.
char* FormatColor(uint32_t color, char* output, int32_t capacity);
char* FormatBool(uint32_t flag, char* output, int32_t capacity); // "YES" or "NO"
char* FormatHex(uint32_t value, char* output, int32_t capacity);  // "0XFF"
// A negative number of decimals counts as 0.
char* FormatDouble(double value, int32_t decimals, char* output, int32_t capacity, int32_t sign);
char* FormatFloat(float value, int32_t decimals, char* output, int32_t capacity, int32_t sign);
char* FormatShort(int16_t value, char* output, int32_t capacity, int32_t sign);
char* FormatInt(int32_t value, char* output, int32_t capacity, int32_t sign);
// Unsigned without the sign flag, signed with it.
char* FormatInt64(int64_t value, char* output, int32_t capacity, int32_t sign);
char* FormatChar(int8_t value, char* output, int32_t capacity, int32_t sign);
char* FormatUShort(uint16_t value, char* output, int32_t capacity);
char* FormatULong(uint32_t value, char* output, int32_t capacity);
char* FormatByte(uint8_t value, char* output, int32_t capacity);
char* FormatLong(int32_t value, char* output, int32_t capacity);
// "major.minor.build" with a two-digit minor: of a word with the major in its
// high byte, and of a packed version (build in bits 16-31, major 8-15,
// minor 0-7).
int32_t FormatVersion(uint16_t majorMinor, uint16_t build, char* output, int32_t capacity);
int32_t FormatPackedVersion(uint32_t version, char* output, int32_t capacity);
// Twelve upper-case hex digits.
char* FormatMacAddress(HardwareAddress address, char* output, int32_t capacity);
// A 16-byte address: dotted IPv4 when its first 12 bytes are zero (::1 as
// "127.0.0.1"), else IPv6 text with the longest run of zero groups (the
// first of equals, a single group too) written "::".
char* FormatIPAddress(const uint8_t* address, char* output, int32_t capacity);
// 32 upper-case hex digits; a capacity below 33 leaves the buffer untouched
// and returns a constant empty text.
const char* FormatHex16(IPv6Address bytes, char* output, int32_t capacity);
char* FormatSixteenBytes(const uint8_t* bytes, char* output, int32_t capacity); // "1,2,...,16"
// "address/prefix", the prefix counting the mask's bytes in order: 255 adds
// 8, 0 ends the count, any other byte adds 8 less its trailing zero bits and
// the count goes on.
char* FormatIPv4Prefix(const uint8_t* address, const uint8_t* mask, char* output, int32_t capacity);
// IPv6 text and the prefix of the 16 mask bytes; an address of IPv4 form is
// printed as FormatIPv4Prefix of its IPv4 part and its mask's (0.0.0.0 when
// the mask is not of IPv4 form).
char* FormatIPPrefix(const uint8_t* address, const uint8_t* mask, char* output, int32_t capacity);

} // namespace nuvbase
