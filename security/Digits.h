#pragma once

#include <cstddef>
#include <cstdint>

// Fixed-size non-negative numbers of 32-bit digits, least significant digit
// first, for the type-0 RSA engine. Every operation takes explicit digit
// counts and neither reads nor writes digits beyond them. Working numbers
// hold up to 33 digits (a 1024-bit modulus plus one); products and the
// dividends of DigitsDiv and DigitsMod up to 66. Counts beyond those make an
// operation write nothing. Results come first and may be an operand.
//
// Variable time: the running time depends on the values (the type-0 engine
// makes no constant-time claim). Temporaries are wiped before returning.

namespace nuvsecurity {

using Digit = uint32_t;
inline constexpr unsigned int kMaxDigits = 33;
using DigitNumber = Digit[kMaxDigits];

// a (digits) = the big-endian bytes; digits past the bytes are zero, bytes
// past the digits are ignored.
void DigitsDecode(Digit* a, unsigned int digits, const unsigned char* bytes, unsigned int length);
// bytes (length) = a, right-aligned big-endian, zero-filled on the left;
// digits that do not fit are dropped.
void DigitsEncode(unsigned char* bytes, unsigned int length, const Digit* a, unsigned int digits);

void DigitsAssign(Digit* a, const Digit* b, unsigned int digits);
void DigitsAssignZero(Digit* a, unsigned int digits);
// a = 2^k, or 0 when k is not below 32 × digits.
void DigitsAssign2Exp(Digit* a, unsigned int k, unsigned int digits);

// a = b + c, returning the carry; a = b - c, returning the borrow.
Digit DigitsAdd(Digit* a, const Digit* b, const Digit* c, unsigned int digits);
Digit DigitsSub(Digit* a, const Digit* b, const Digit* c, unsigned int digits);
// -1, 0 or 1 as b <, =, > c over the given digits.
int DigitsCmp(const Digit* b, const Digit* c, unsigned int digits);
int DigitsIsZero(const Digit* a, unsigned int digits);
// The digit count without leading zero digits (0 for zero).
unsigned int DigitsSignificant(const Digit* a, unsigned int digits);
// The bit length (0 for zero).
unsigned int DigitsBits(const Digit* a, unsigned int digits);

// a[0], a[1] = low and high digit of b × c.
void DigitMult(Digit a[2], Digit b, Digit c);
// a = (b[1]:b[0]) / c, for a quotient that fits one digit (b[1] < c).
void DigitDiv(Digit* a, const Digit b[2], Digit c);

// quotient (cDigits) and remainder (dDigits) of c / d; writes nothing when d
// is zero. quotient may be null.
void DigitsDiv(Digit* quotient, Digit* remainder, const Digit* c, unsigned int cDigits, const Digit* d,
               unsigned int dDigits);
// a (cDigits) = b mod c.
void DigitsMod(Digit* a, const Digit* b, unsigned int bDigits, const Digit* c, unsigned int cDigits);
// a = gcd(b, c).
void DigitsGcd(Digit* a, const Digit* b, const Digit* c, unsigned int digits);
// a (2 × digits) = b × c.
void DigitsMult(Digit* a, const Digit* b, const Digit* c, unsigned int digits);
// a = b^-1 mod c, for b and c coprime.
void DigitsModInv(Digit* a, const Digit* b, const Digit* c, unsigned int digits);
// a = b × c mod d.
void DigitsModMult(Digit* a, const Digit* b, const Digit* c, const Digit* d, unsigned int digits);
// a (dDigits) = b^c mod d, with a fixed 2-bit window; a zero exponent gives 1.
void DigitsModExp(Digit* a, const Digit* b, const Digit* c, unsigned int cDigits, const Digit* d, unsigned int dDigits);

// memcmp, memcpy and memset that do nothing (MemCompare: 0) for length 0.
int MemCompare(const void* a, const void* b, size_t length);
void MemCopy(void* to, const void* from, size_t length);
void MemFill(void* to, int value, size_t length);

struct TimeOfDay {
    uint32_t hours = 0;
    uint32_t minutes = 0;
    uint32_t seconds = 0;
};
// Adds seconds: seconds above 59 carry a minute, minutes of 60 or more an
// hour; hours are not bounded.
void AddSecondsToTime(uint32_t seconds, TimeOfDay* time);

} // namespace nuvsecurity
