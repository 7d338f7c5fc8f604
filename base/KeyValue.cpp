/*
 * Looks a key up in a separated list by asking for fields one at a time, through GetField for a
 * single-character separator or GetFieldEx for a separator text. Both public functions hand
 * lookUpKey a reader for field n, and lookUpKey does the matching and copying.
 */
#include "base/KeyValue.h"

#include "base/AsciiText.h"
#include "base/Print.h"
#include "base/Tokenizers.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace nuvbase {

namespace {

// fieldOf(buffer, n) writes field n (from 1) into a 260-byte buffer.
template <typename FieldOf>
char* lookUpKey(char* output, int32_t capacity, const char* key, char keySeparator, FieldOf fieldOf)
{
    if (!output || capacity < 1) {
        VerifyFailed(__FILE__, __LINE__, "lpszDest!=NULL&&nSize>0");
        return output;
    }
    output[0] = '\0';
    if (!key)
        return output;
    // Field n is fetched anew on each pass, so one lookup reads the list from the start once per
    // field it tries.
    for (int32_t n = 1;; ++n) {
        char field[260];
        fieldOf(field, n);
        if (!field[0])
            return output;
        const std::string_view text(field);
        const size_t mark = text.find(keySeparator);
        // Only the name before the first key separator is trimmed; with '=' the field " Port
        // =8080=x" has the name "Port", which matches "port", and gives the value "8080".
        if (!EqualsIgnoringAsciiCase(WithoutBlanks(text.substr(0, mark)), key))
            continue;
        // A matching field with no key separator ends the search too, leaving the output empty, so
        // the first name that matches wins even when it has no value.
        if (mark != std::string_view::npos) {
            const std::string_view rest = text.substr(mark + 1);
            const std::string_view value = rest.substr(0, rest.find(keySeparator));
            // The capacity was checked above to be at least 1, so capacity - 1 cannot wrap.
            const size_t copied = std::min(value.size(), size_t(capacity) - 1);
            std::memcpy(output, value.data(), copied);
            output[copied] = '\0';
        }
        return output;
    }
}

} // namespace

char* GetKeyValue(const char* list, char* output, int32_t capacity, const char* key, char fieldSeparator,
                  char keySeparator)
{
    return lookUpKey(output, capacity, key, keySeparator,
                     [&](char* field, int32_t n) { GetField(list, field, 260, n, fieldSeparator); });
}

char* GetKeyValueEx(const char* list, char* output, int32_t capacity, const char* key, const char* fieldSeparator,
                    char keySeparator)
{
    return lookUpKey(output, capacity, key, keySeparator,
                     [&](char* field, int32_t n) { GetFieldEx(list, field, 260, n, fieldSeparator); });
}

} // namespace nuvbase
