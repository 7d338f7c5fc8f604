#pragma once

#include <cstdint>

// The Win32-style local-time record.
namespace nuvbase {

struct LocalTimeRecord {
    uint16_t year = 0;         // full, such as 2012
    uint16_t month = 0;        // 1 to 12
    uint16_t dayOfWeek = 0;    // 0 Sunday to 6 Saturday
    uint16_t day = 0;          // 1 to 31
    uint16_t hour = 0;         // 0 to 23
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t milliseconds = 0; // 0 to 999
};

// The current local time.
void GetLocalTimeRecord(LocalTimeRecord* record);
// The record as a time value (fields out of range normalised); result 1.
int32_t LocalTimeRecordToSeconds(const LocalTimeRecord* record, int32_t* value);
int32_t CopyTimeValue(const int32_t* source, int32_t* target); // 1

} // namespace nuvbase
