#pragma once

#include <cstdint>

// Looking keys up in delimited lists of "name<keySeparator>value" fields.
namespace nuvbase {

// The value of the first field whose name (blanks trimmed) equals the key
// ignoring ASCII case: the text after the first key separator up to the next
// one, untrimmed, cut to capacity - 1 characters. Fields are read up to 259
// characters each; the search ends at the list's end or at an empty field,
// leaving the output empty. A null output or a capacity below 1 is a VERIFY
// failure. Returns the output.
char* GetKeyValue(const char* list, char* output, int32_t capacity, const char* key, char fieldSeparator,
                  char keySeparator);
// The same with a separator text between the fields.
char* GetKeyValueEx(const char* list, char* output, int32_t capacity, const char* key, const char* fieldSeparator,
                    char keySeparator);

} // namespace nuvbase
