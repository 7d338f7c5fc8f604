#include "base/Print.h"

#include "base/Seams.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <pthread.h>

namespace nuvbase {

namespace {

// Qt sets the process locale from the environment; the library's texts
// (decimal points above all) must not follow it.
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

const char* orEmpty(const char* text) { return text ? text : ""; }

void* currentThreadHandle() { return reinterpret_cast<void*>(pthread_self()); }

} // namespace

int32_t FormatBounded(char* buffer, int32_t capacity, const char* format, va_list arguments)
{
    if (!buffer || capacity < 1)
        return 0;
    if (!format) {
        buffer[0] = '\0';
        return 0;
    }
    const locale_t c = cLocale();
    const locale_t previous = c ? uselocale(c) : locale_t(nullptr);
    const int written = vsnprintf(buffer, size_t(capacity), format, arguments);
    if (c)
        uselocale(previous);
    if (written < 0) {
        // A formatting error leaves no text rather than capacity-1 bytes of nothing.
        buffer[0] = '\0';
        return 0;
    }
    if (written >= capacity) {
        buffer[capacity - 1] = '\0';
        return capacity - 1;
    }
    return written;
}

void DebugOutput(const char* text)
{
    if (!text || ActiveSeams().ParentProcessId() == 1)
        return;
    std::fputs(text, stderr);
}

void TraceOutput(const char* format, ...)
{
    char line[1024] = {};
    va_list arguments;
    va_start(arguments, format);
    FormatBounded(line, sizeof line, format, arguments);
    va_end(arguments);
    DebugOutput(line);
}

void VerifyFailed(const char* file, int32_t line, const char* condition)
{
    char report[1024];
    __nsprintf(report, sizeof report, "FILE:%s LINE:%d EXCEPTION: %s", orEmpty(file), line, orEmpty(condition));
    TraceOutput("THREAD[%p]VERIFY: \t%s\n", currentThreadHandle(), report);
}

void AssertFailed(const char* file, int32_t line, const char* condition)
{
    char report[1024];
    __nsprintf(report, sizeof report, "FILE:%s LINE:%d EXCEPTION: %s", orEmpty(file), line, orEmpty(condition));
    TraceOutput("THREAD[%p]ASSERT: \t%s\n", currentThreadHandle(), report);
}

void FixMeReport(const char* file, int32_t line, const char* note)
{
    char report[1024];
    __nsprintf(report, sizeof report, "FILE:%s LINE:%d FIX_ME: %s", orEmpty(file), line, orEmpty(note));
    TraceOutput("FIXME\t%s\n", report);
}

} // namespace nuvbase

extern "C" int32_t __nsprintf(char* buffer, int32_t capacity, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int32_t stored = nuvbase::FormatBounded(buffer, capacity, format, arguments);
    va_end(arguments);
    return stored;
}

extern "C" int32_t __nscatprintf(char* buffer, int32_t capacity, const char* format, ...)
{
    if (!buffer || capacity < 1)
        return 0;
    // A buffer without a NUL inside its capacity counts as full.
    const size_t length = strnlen(buffer, size_t(capacity));
    if (int64_t(length) + 1 >= capacity)
        return 0;
    va_list arguments;
    va_start(arguments, format);
    const int32_t stored = nuvbase::FormatBounded(buffer + length, capacity - int32_t(length), format, arguments);
    va_end(arguments);
    return stored;
}
