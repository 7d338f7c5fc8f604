#pragma once

#include <cstdarg>
#include <cstdint>

// Bounded printing into caller buffers: never writes at or beyond the
// capacity, always ends the text with a NUL, and returns the characters
// stored. The format runs under the "C" locale whatever the process locale.
extern "C" {
int32_t __nsprintf(char* buffer, int32_t capacity, const char* format, ...) __attribute__((format(printf, 3, 4)));
int32_t __nscatprintf(char* buffer, int32_t capacity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
}

namespace nuvbase {

// The va_list form of __nsprintf.
int32_t FormatBounded(char* buffer, int32_t capacity, const char* format, va_list arguments)
    __attribute__((format(printf, 3, 0)));

// Writes the text unchanged to standard error, unless the parent process is
// the system launcher (process id 1).
void DebugOutput(const char* text);
// Formats into 1,023 characters at most and hands the text to DebugOutput.
void TraceOutput(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Reports of failed checks; none of them stops the process.
void VerifyFailed(const char* file, int32_t line, const char* condition);
void AssertFailed(const char* file, int32_t line, const char* condition);
void FixMeReport(const char* file, int32_t line, const char* note);

} // namespace nuvbase
