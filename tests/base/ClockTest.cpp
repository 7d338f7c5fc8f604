/*
 * Tests the base clock and calendar functions against fixed wall and processor clocks installed
 * through seams, under fixed time zones. ClockInShanghai sets TZ first and then installs a
 * FixedSeams whose wall clock reads kMonday with 123000 in its second field, so every reading and
 * format in its tests is pinned. Member order matters here: m_installed is built from m_seams and
 * so is declared after it. The other tests set their own zone or processor clock the same way,
 * each scoped so the process's TZ and seams come back afterwards.
 */
#include "BaseTestSupport.h"

#include "base/ClockTime.h"
#include "base/LocalTimeRecord.h"
#include "base/ProcessInfo.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Monday 5 March 2012, 14:07:09.123 in Shanghai. Expected time values come
// from Python's time.mktime and calendar.timegm under the same zone.
constexpr int32_t kMonday = 1330927629;

class ClockInShanghai : public ::testing::Test {
protected:
    ClockInShanghai()
        : m_zone("Asia/Shanghai")
    {
        // The fraction is given in the second field: 123000 there comes back as 123 milliseconds
        // in the readings below.
        m_seams.wallClock = nuvbase::WallTime{kMonday, 123000};
    }

    basetest::ScopedTimeZone m_zone;
    basetest::FixedSeams m_seams;
    nuvbase::ScopedSeams m_installed{m_seams};
};

TEST_F(ClockInShanghai, ReadsTheWallClockSeam)
{
    // The seconds times 1000 plus the 123 milliseconds taken from the seam's 123000.
    EXPECT_EQ(nuvbase::GetTimeMilliseconds(), 1330927629123);
    EXPECT_EQ(nuvbase::GetTodayNumber(), 20120305);
    EXPECT_EQ(nuvbase::GetNowNumber(), 140709);
    nuvbase::TodayRecord today;
    // Five is what the function returns for this date; the record's fields are what matter below.
    EXPECT_EQ(nuvbase::GetTodayRecord(&today), 5);
    EXPECT_EQ(today.year, 2012);
    EXPECT_EQ(today.month, 3);
    EXPECT_EQ(today.day, 5);
    nuvbase::NowRecord now;
    EXPECT_EQ(nuvbase::GetNowRecord(&now), &now);
    EXPECT_EQ(now.hour, 14);
    EXPECT_EQ(now.minute, 7);
    EXPECT_EQ(now.second, 9);

    nuvbase::LocalTimeRecord record;
    nuvbase::GetLocalTimeRecord(&record);
    const uint16_t fields[] = {record.year, record.month, record.dayOfWeek, record.day,
                               record.hour, record.minute, record.second, record.milliseconds};
    // The third field is the day of the week, 1 for this Monday.
    const uint16_t expected[] = {2012, 3, 1, 5, 14, 7, 9, 123};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(fields[i], expected[i]) << "field " << i;
    int32_t seconds = 0;
    EXPECT_EQ(nuvbase::LocalTimeRecordToSeconds(&record, &seconds), 1);
    EXPECT_EQ(seconds, kMonday);
    int32_t copy = 0;
    EXPECT_EQ(nuvbase::CopyTimeValue(&seconds, &copy), 1);
    EXPECT_EQ(copy, kMonday);
}

TEST_F(ClockInShanghai, FormatsTimes)
{
    struct Case {
        char* (*format)(int64_t, char*, int32_t);
        int64_t milliseconds;
        int32_t capacity;
        const char* text;
    };
    const Case milliseconds[] = {
        {nuvbase::FormatMillisecondsLong, 1330927629123, 32, "2012-03-05/14:07:09.123"},
        {nuvbase::FormatMillisecondsShort, 1330927629123, 32, "14:07:09.123"},
        {nuvbase::FormatMillisecondsLong, -1, 32, "1970-01-01/08:00:00.65535"},
        {nuvbase::FormatMillisecondsShort, 1330927629123, 6, "14:07"},
    };
    for (const Case& c : milliseconds) {
        char buffer[32];
        EXPECT_EQ(c.format(c.milliseconds, buffer, c.capacity), buffer);
        EXPECT_STREQ(buffer, c.text);
    }
    struct SecondsCase {
        char* (*format)(int32_t, char*, int32_t);
        int32_t capacity;
        const char* text;
    };
    const SecondsCase seconds[] = {
        {nuvbase::FormatDateTimeText, 32, "2012-03-05 14:07:09"},
        {nuvbase::FormatClockTime, 32, "14:07:09"},
        {nuvbase::FormatClockTime, 9, "14:07:09"},
        {nuvbase::FormatClockTime, 8, "14:07:0"},
    };
    for (const SecondsCase& c : seconds) {
        char buffer[32];
        EXPECT_EQ(c.format(kMonday, buffer, c.capacity), buffer);
        EXPECT_STREQ(buffer, c.text);
    }
}

TEST_F(ClockInShanghai, ConvertsCalendarFieldsAndNumbers)
{
    EXPECT_EQ(nuvbase::MakeLocalTime(2012, 3, 5, 14, 7, 9), kMonday);
    EXPECT_EQ(nuvbase::MakeLocalTimeFromNumbers(20120305, 140709), kMonday);
    EXPECT_EQ(nuvbase::DateNumberOf(kMonday), 20120305);
    // Out-of-range fields are normalised: 2012 has 29 days in February, so the 30th is 1 March at
    // midnight, 4 days 14:07:09 (396429 seconds) before kMonday.
    EXPECT_EQ(nuvbase::MakeLocalTime(2012, 2, 30, 0, 0, 0), 1330531200);
    EXPECT_EQ(nuvbase::DateNumberOf(nuvbase::MakeLocalTime(2012, 2, 30, 0, 0, 0)), 20120301);
    // The last second a 32-bit time value holds, and the one after it.
    EXPECT_EQ(nuvbase::MakeLocalTime(2038, 1, 19, 11, 14, 7), 2147483647);
    EXPECT_EQ(nuvbase::MakeLocalTime(2038, 1, 19, 11, 14, 8), -1);

    std::tm fields;
    EXPECT_EQ(nuvbase::BreakDownLocalTime(&fields, kMonday), &fields);
    // tm counts years from 1900 (2012 gives 112) and months from 0 (March gives 2).
    EXPECT_EQ(fields.tm_year, 112);
    EXPECT_EQ(fields.tm_mon, 2);
    EXPECT_EQ(fields.tm_mday, 5);
    EXPECT_EQ(fields.tm_hour, 14);
    EXPECT_EQ(fields.tm_wday, 1);
}

TEST_F(ClockInShanghai, FieldsAtTheIntegerLimitsGiveNoTimeValue)
{
    const int32_t low = INT32_MIN;
    const int32_t high = INT32_MAX;
    const std::array<int32_t, 6> cases[] = {
        {low, 1, 1, 0, 0, 0},     {2012, low, 1, 0, 0, 0},     {high, 1, 1, 0, 0, 0},
        {2012, high, 1, 0, 0, 0}, {2012, 1, low, low, low, low}, {low, low, low, low, low, low},
    };
    // Each case is a field at the edge of int32_t, where the conversion gives -1 instead of an
    // overflowed time.
    for (const auto& [year, month, day, hour, minute, second] : cases)
        EXPECT_EQ(nuvbase::MakeLocalTime(year, month, day, hour, minute, second), -1) << year << " " << month;
    EXPECT_EQ(nuvbase::MakeLocalTimeFromNumbers(low, low), -1);
}

TEST(ClockInSummer, LocalFieldsConvertBackToTheSameSecond)
{
    basetest::ScopedTimeZone zone("Europe/Berlin");
    // With the daylight-saving flag fixed at 0 this would be 1341234429.
    const int32_t summer = nuvbase::MakeLocalTime(2012, 7, 2, 14, 7, 9);
    EXPECT_EQ(summer, 1341230829);
    char text[32];
    EXPECT_STREQ(nuvbase::FormatDateTimeText(summer, text, sizeof text), "2012-07-02 14:07:09");

    basetest::FixedSeams seams;
    seams.wallClock = nuvbase::WallTime{summer, 0};
    nuvbase::ScopedSeams installed(seams);
    nuvbase::LocalTimeRecord record;
    nuvbase::GetLocalTimeRecord(&record);
    int32_t back = 0;
    nuvbase::LocalTimeRecordToSeconds(&record, &back);
    // The record read back from the seam carries summer time, so converting it again lands on the
    // same second.
    EXPECT_EQ(back, summer);
}

TEST(ProcessorClock, CountsWholeSeconds)
{
    basetest::FixedSeams seams;
    seams.processorClock = 2999999;
    nuvbase::ScopedSeams installed(seams);
    // With clock_t counted at a million per second, as POSIX sets it, 2999999 is 2.999999 seconds:
    // seconds are truncated to 2, and milliseconds are those whole seconds times 1000, not 2999.
    EXPECT_EQ(nuvbase::GetProcessorSeconds(), 2u);
    EXPECT_EQ(nuvbase::GetProcessorMilliseconds(), 2000);
}

} // namespace
