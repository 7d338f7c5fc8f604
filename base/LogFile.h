#pragma once

#include <cstdint>

// The library's file logger. Each call opens the log, appends one message
// unchanged (at most 1,023 characters, no line end added) and closes it; a
// message whose file cannot be opened safely is dropped without a report.
//
// The log is the path set with "open:", else "RozeZORA.log" in the per-user
// folder "RozeZORA-<euid>/" of the temporary folder (made with mode 0700 when
// missing, and used only while it is a real directory of the effective user
// that nobody else may enter), else "RozeZORA.log" in the current folder when
// the temporary folder is empty. The file is never reached through a link and
// must be a regular file of the effective user; a new one gets mode 0600.
// The log path and the temporary folder are meant to be set before other
// threads log.
namespace nuvbase {

// A format that starts with "open:" (any case) sets the log path to the rest,
// taken literally (at most 259 characters; an empty rest clears it), and
// writes nothing.
void WriteLogFile(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Logs "<title>,SIZE=<count>\r\n", then one line per 16 bytes: the row number
// ("%04X"), three blanks, "%02X " per byte with two more blanks after each
// eighth, and "\r\n"; it pauses 10 ms after each row.
void HexDumpToLog(const void* data, int32_t count, const char* titleFormat, ...) __attribute__((format(printf, 3, 4)));
// Builds the same lines with the same pauses and writes them nowhere.
void HexDumpSilent(const void* data, int32_t count, const char* titleFormat, ...)
    __attribute__((format(printf, 3, 4)));

} // namespace nuvbase
