#pragma once

#include <cstdint>
#include <ctime>

// The wall clock and the processor clock, local calendar fields, date numbers
// (YYYYMMDD), time numbers (HHMMSS) and clock texts. Time values are 32-bit
// seconds since the epoch; a time that does not fit gives -1. Every
// conversion uses the process's local time zone.
namespace nuvbase {

struct TodayRecord {
    uint16_t year = 0;
    uint8_t month = 0; // 1 to 12
    uint8_t day = 0;   // 1 to 31
};

struct NowRecord {
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
};

int64_t GetTimeMilliseconds();
// Local calendar fields to a time value; fields out of range are normalised
// (30 February is 1 or 2 March) and daylight saving is found out, not assumed.
int32_t MakeLocalTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second);
int32_t MakeLocalTimeFromNumbers(int32_t date, int32_t time);
std::tm* BreakDownLocalTime(std::tm* record, int32_t value);
// "YYYY-MM-DD/hh:mm:ss.mmm" and "hh:mm:ss.mmm" of a millisecond time.
char* FormatMillisecondsLong(int64_t milliseconds, char* buffer, int32_t capacity);
char* FormatMillisecondsShort(int64_t milliseconds, char* buffer, int32_t capacity);
// "hh:mm:ss" and "YYYY-MM-DD hh:mm:ss" of a time value.
char* FormatClockTime(int32_t value, char* buffer, int32_t capacity);
char* FormatDateTimeText(int32_t value, char* buffer, int32_t capacity);
int32_t DateNumberOf(int32_t value);
int32_t GetTodayRecord(TodayRecord* record); // the day
int32_t GetTodayNumber();
NowRecord* GetNowRecord(NowRecord* record);
int32_t GetNowNumber();
// Processor time in whole seconds, as milliseconds.
int64_t GetProcessorMilliseconds();

// Helpers of the library's time values.
int32_t ToTimeValue(int64_t seconds);      // -1 when it does not fit 32 bits
int32_t LocalFieldsToTimeValue(std::tm fields); // mktime, daylight saving found out
std::tm LocalFieldsOf(int64_t seconds);    // zeroed when the time cannot be broken down

} // namespace nuvbase
