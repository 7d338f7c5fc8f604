#include "base/ClockTime.h"

#include "base/Print.h"
#include "base/ProcessInfo.h"
#include "base/Seams.h"

#include <limits>

namespace nuvbase {

namespace {

std::tm nowFields() { return LocalFieldsOf(ActiveSeams().WallClock().seconds); }

int32_t dateNumber(const std::tm& fields) { return (fields.tm_year + 1900) * 10000 + (fields.tm_mon + 1) * 100 + fields.tm_mday; }

struct MillisecondParts {
    std::tm fields;
    int32_t milliseconds;
};

MillisecondParts splitMilliseconds(int64_t milliseconds)
{
    // Signed division: -1 ms is the epoch's own second with the remainder -1,
    // which the text shows as an unsigned 16-bit number.
    return {LocalFieldsOf(milliseconds / 1000), int32_t(uint16_t(milliseconds % 1000))};
}

} // namespace

int32_t ToTimeValue(int64_t seconds)
{
    if (seconds < std::numeric_limits<int32_t>::min() || seconds > std::numeric_limits<int32_t>::max())
        return -1;
    return int32_t(seconds);
}

int32_t LocalFieldsToTimeValue(std::tm fields)
{
    // -1: a summer time read from the clock converts back to itself.
    fields.tm_isdst = -1;
    return ToTimeValue(int64_t(mktime(&fields)));
}

std::tm LocalFieldsOf(int64_t seconds)
{
    std::tm fields{};
    const time_t value = time_t(seconds);
    if (!localtime_r(&value, &fields))
        fields = std::tm{};
    return fields;
}

int64_t GetTimeMilliseconds()
{
    const WallTime now = ActiveSeams().WallClock();
    return now.seconds * 1000 + now.microseconds / 1000;
}

int32_t MakeLocalTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second)
{
    std::tm fields{};
    // Wrapping, as the library's 32-bit sums do: a year or month at the
    // lower limit becomes one far beyond any time value, not an overflow.
    fields.tm_year = int32_t(uint32_t(year) - 1900u);
    fields.tm_mon = int32_t(uint32_t(month) - 1u);
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    return LocalFieldsToTimeValue(fields);
}

int32_t MakeLocalTimeFromNumbers(int32_t date, int32_t time)
{
    const int32_t year = date / 10000;
    const int32_t month = (date - year * 10000) / 100;
    const int32_t hour = time / 10000;
    const int32_t minute = (time - hour * 10000) / 100;
    return MakeLocalTime(year, month, date % 100, hour, minute, time % 100);
}

std::tm* BreakDownLocalTime(std::tm* record, int32_t value)
{
    if (record)
        *record = LocalFieldsOf(value);
    return record;
}

char* FormatMillisecondsLong(int64_t milliseconds, char* buffer, int32_t capacity)
{
    const MillisecondParts parts = splitMilliseconds(milliseconds);
    const std::tm& f = parts.fields;
    __nsprintf(buffer, capacity, "%04d-%02d-%02d/%02d:%02d:%02d.%03d", f.tm_year + 1900, f.tm_mon + 1, f.tm_mday,
               f.tm_hour, f.tm_min, f.tm_sec, parts.milliseconds);
    return buffer;
}

char* FormatMillisecondsShort(int64_t milliseconds, char* buffer, int32_t capacity)
{
    const MillisecondParts parts = splitMilliseconds(milliseconds);
    const std::tm& f = parts.fields;
    __nsprintf(buffer, capacity, "%02d:%02d:%02d.%03d", f.tm_hour, f.tm_min, f.tm_sec, parts.milliseconds);
    return buffer;
}

char* FormatClockTime(int32_t value, char* buffer, int32_t capacity)
{
    const std::tm f = LocalFieldsOf(value);
    __nsprintf(buffer, capacity, "%02d:%02d:%02d", f.tm_hour, f.tm_min, f.tm_sec);
    return buffer;
}

char* FormatDateTimeText(int32_t value, char* buffer, int32_t capacity)
{
    const std::tm f = LocalFieldsOf(value);
    __nsprintf(buffer, capacity, "%04d-%02d-%02d %02d:%02d:%02d", f.tm_year + 1900, f.tm_mon + 1, f.tm_mday, f.tm_hour,
               f.tm_min, f.tm_sec);
    return buffer;
}

int32_t DateNumberOf(int32_t value) { return dateNumber(LocalFieldsOf(value)); }

int32_t GetTodayRecord(TodayRecord* record)
{
    const std::tm now = nowFields();
    if (record)
        *record = {uint16_t(now.tm_year + 1900), uint8_t(now.tm_mon + 1), uint8_t(now.tm_mday)};
    return now.tm_mday;
}

int32_t GetTodayNumber() { return dateNumber(nowFields()); }

NowRecord* GetNowRecord(NowRecord* record)
{
    const std::tm now = nowFields();
    if (record)
        *record = {uint8_t(now.tm_hour), uint8_t(now.tm_min), uint8_t(now.tm_sec)};
    return record;
}

int32_t GetNowNumber()
{
    const std::tm now = nowFields();
    return now.tm_hour * 10000 + now.tm_min * 100 + now.tm_sec;
}

int64_t GetProcessorMilliseconds() { return int64_t(GetProcessorSeconds()) * 1000; }

} // namespace nuvbase
