#pragma once

#include <string_view>

// ASCII-only text helpers: bytes of 0x80 and above are never letters or
// white space, whatever the process locale.
namespace nuvbase {

char* UpperCaseAscii(char* text);
char* LowerCaseAscii(char* text);
char* SwapCaseAscii(char* text);
// Steps over one character of a double-byte text: a byte of 0xA0 or above
// followed by a byte other than NUL is a lead byte.
const char* NextDoubleByteChar(const char* position);

// Equal, ignoring the case of A-Z.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
// Space, tab, line feed, vertical tab, form feed, carriage return.
bool IsAsciiSpace(char c);
// The text without the spaces and tabs at either end.
std::string_view WithoutBlanks(std::string_view text);

} // namespace nuvbase
