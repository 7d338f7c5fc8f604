/*
 * Converts between the active seams' wall clock and the LocalTimeRecord fields through the
 * local-time helpers of ClockTime.
 */
#include "base/LocalTimeRecord.h"

#include "base/ClockTime.h"
#include "base/Seams.h"

namespace nuvbase {

void GetLocalTimeRecord(LocalTimeRecord* record)
{
    if (!record)
        return;
    const WallTime now = ActiveSeams().WallClock();
    // The tm fields count years from 1900 and months from 0, hence the + 1900 and + 1; 123456
    // microseconds give 123 milliseconds.
    const std::tm f = LocalFieldsOf(now.seconds);
    *record = {uint16_t(f.tm_year + 1900), uint16_t(f.tm_mon + 1), uint16_t(f.tm_wday), uint16_t(f.tm_mday),
               uint16_t(f.tm_hour),        uint16_t(f.tm_min),     uint16_t(f.tm_sec),  uint16_t(now.microseconds / 1000)};
}

int32_t LocalTimeRecordToSeconds(const LocalTimeRecord* record, int32_t* value)
{
    if (!record || !value)
        return 1;
    // The milliseconds field is not read, so the value is in whole seconds.
    std::tm fields{};
    fields.tm_year = record->year - 1900;
    fields.tm_mon = record->month - 1;
    fields.tm_mday = record->day;
    fields.tm_hour = record->hour;
    fields.tm_min = record->minute;
    fields.tm_sec = record->second;
    fields.tm_wday = record->dayOfWeek;
    *value = LocalFieldsToTimeValue(fields);
    return 1;
}

int32_t CopyTimeValue(const int32_t* source, int32_t* target)
{
    if (source && target)
        *target = *source;
    return 1;
}

} // namespace nuvbase
