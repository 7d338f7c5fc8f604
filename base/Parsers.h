#pragma once

#include <cstdint>

// Readers of one text into one typed value, most of them the inverses of the
// formatters of base/Formatters.h. Decimal numbers are read as atol reads
// them in the C locale, saturated to 32 bits; hex digits are not validated
// (a letter is its place in the alphabet plus 10, anything else its code
// minus 48). A null text gives 0 or zeros.
namespace nuvbase {

struct Point {
    int32_t x;
    int32_t y;
};

struct Rect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Trimmed of spaces: "0x" and hex digits (accumulated in 32 or 64 bits), or a
// decimal number. ParseInt64Text gives a decimal value zero-extended (-5 is
// 4294967291).
int32_t ParseIntText(const char* text);
int64_t ParseInt64Text(const char* text);
// value / 10^decimals, and value x 10^decimals rounded half away from zero
// (saturated to 32 bits).
double FixedToDouble(int32_t value, int32_t decimals);
float FixedToFloat(int32_t value, int32_t decimals);
int32_t DoubleToFixed(double value, int32_t decimals);
int32_t FloatToFixed(float value, int32_t decimals);

// "x,y" and "left,right,top,bottom"; a field that cannot be read is 0.
Point ParsePoint(const char* text);
Rect ParseRect(const char* text);
// "RRGGBB", "AARRGGBB" or "RGB(r,g,b)" (any case, "0x" allowed before); 0
// for anything else.
uint32_t ParseColor(const char* text);

// Four dotted fields, blanks allowed; 0 for anything else, a field outside
// 0-255 included.
uint32_t ParseIPv4Text(const char* text);
// "a.b.c.d[/n]" into four address and four mask bytes: a field that is empty
// or starts with "*" leaves its octet and mask 0, the others get mask 255; a
// prefix length rebuilds the mask and clears the address bits of its last
// partial octet. A field outside 0-255 gives 0.0.0.0 and 0.0.0.0.
void ParseIPv4WithMask(const char* text, uint8_t* address, uint8_t* mask);
// A dotted text as an IPv4 address of IPv4 form, else groups of hex digits
// with "::" for the missing zero groups; the zero address for anything that
// is not 1 to 8 groups (a "::" at either end not counted) or not a valid IPv4
// text.
void ParseIPAddressText(uint8_t* address, const char* text);
// An address and "/n" into 16 address and 16 mask bytes (IPv4 texts as with
// ParseIPv4WithMask, in IPv4 form); a prefix above 128 gives an all-ones mask.
void ParseAddressAndMask(const char* text, uint8_t* address, uint8_t* mask);

// "Y-M-D" and "H:M:S" as YYYYMMDD and HHMMSS, each field cut to 16 bits;
// missing fields are 0, a fourth makes the result 0.
uint32_t ParseDateFields(const char* text);
uint32_t ParseTimeFields(const char* text);
// "YYYY-MM-DD HH:MM:SS" in local time as a time value; 0 for another form.
int32_t ParseDateTime(const char* text);
// "[Www, ]D Mon YYYY hh:mm:ss [zone]", the zone "GMT", "UT", "UTC", none
// (GMT) or "+hhmm"/"-hhmm", as a time value; 0 for any other text.
int32_t ParseRfc1123Date(const char* text);
// A compiler's date ("Mar  5 2024") as YYYYMMDD; 100 x month when no year
// follows, month 13 for an unknown name, 0 without a space.
void ParseCompileDate(const char* text, uint32_t* result);
// "H:M[:S]" (spaces after the colons allowed) as HHMMSS; 0 without a colon.
void ParseTimeText(const char* text, uint32_t* result);
// YYMMDDhhmm of a compiler's date and time, as a number and as its text.
uint32_t BuildStampNumber(const char* dateText, const char* timeText);
char* BuildStampText(const char* dateText, const char* timeText, char* output, int32_t capacity);
// "major.minor[.build]" as the word major x 256 + minor, a one-digit minor
// counting as tenths ("1.5" is minor 50); the build is stored when asked for.
// A fourth field gives 0 and build 0.
uint16_t ParseVersionText(const char* text, uint16_t* build);
// The packed version: build x 65536 + the word.
uint32_t ParsePackedVersion(const char* text);

} // namespace nuvbase
