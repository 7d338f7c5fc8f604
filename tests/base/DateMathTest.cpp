/*
 * Checks nuvbase's arithmetic on dates packed as YYYYMMDD integers, version packing and
 * comparison, GCD and LCM, decimal rounding, the process-wide temporary folder setting and signal
 * handler installation, mostly through tables of inputs and expected results. Date arithmetic is
 * also checked against std::chrono on random dates. Tests that change process-wide state save it
 * first and put it back, so the order in which tests run does not change their results.
 */
#include "BaseTestSupport.h"

#include "base/DateMath.h"
#include "base/Signals.h"
#include "base/TempDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

TEST(Calendar, YearAndMonthLengths)
{
    // Century years are leap only when divisible by 400, and the rule holds for negative years
    // too: -400 has 366 days, -100 has 365.
    const std::pair<int32_t, int32_t> years[] = {
        {1900, 365}, {2000, 366}, {2023, 365}, {2024, 366}, {2100, 365}, {-4, 366}, {-100, 365}, {-400, 366},
    };
    for (const auto& [year, days] : years)
        EXPECT_EQ(nuvbase::DaysInYear(year), days) << year;

    // A month outside 1-12 gives 0 days rather than an error.
    const std::tuple<int32_t, int32_t, int32_t> months[] = {
        {2024, 2, 29}, {2023, 2, 28}, {2100, 2, 28}, {2000, 2, 29}, {2024, 4, 30},
        {2024, 12, 31}, {2024, 13, 0}, {2024, 0, 0}, {2024, -1, 0},
    };
    for (const auto& [year, month, days] : months)
        EXPECT_EQ(nuvbase::DaysInMonth(year, month), days) << year << "-" << month;
}

TEST(Calendar, AddingAndSubtractingDays)
{
    struct Case {
        int32_t date;
        int32_t n;
        int32_t result;
    };
    // An out-of-range day rolls over: 20240132 reads as February 1, so adding 1 gives 20240202,
    // and day 0 of January is December 31, 2023, so adding 1 gives 20240101. Adding 0 returns the
    // input unchanged, even 20241399.
    const Case additions[] = {
        {20240101, 1, 20240102},     {20241231, 1, 20250101},  {20240228, 1, 20240229}, {21000228, 1, 21000301},
        {20240101, 1000, 20260927},  {20240101, -1, 20231231}, {20240132, 1, 20240202}, {20240100, 1, 20240101},
        {20240101, 0, 20240101},     {20241399, 0, 20241399},
        // Months outside 1-12: the month table has no entry for them.
        {20241301, 1, 20250102},     {20240001, 1, 20240102},
        // Outside 32 bits.
        {20240101, INT32_MAX, 0},    {20240101, INT32_MIN, 0},
    };
    for (const Case& c : additions)
        EXPECT_EQ(nuvbase::DateAddDays(c.date, c.n), c.result) << c.date << " + " << c.n;

    // Subtracting a negative count adds, as in 20240301 - (-1) = 20240302; months 13 and 0 read as
    // in the additions, so 20241301 - 1 = 20241231.
    const Case subtractions[] = {
        {20240101, 1, 20231231}, {20240101, 366, 20221231}, {20241231, 365, 20240101}, {20240615, 100, 20240307},
        {20240301, -1, 20240302}, {20241301, 1, 20241231},  {20240001, 1, 20231231},   {20240101, INT32_MIN, 0},
        {20240101, INT32_MAX, 0},
    };
    for (const Case& c : subtractions)
        EXPECT_EQ(nuvbase::DateSubtractDays(c.date, c.n), c.result) << c.date << " - " << c.n;

    // The result is the first date minus the second, in days; 20240230 reads as March 1, so its
    // distance to 20240301 is 0.
    const Case between[] = {
        {20240101, 20231231, 1},     {20231231, 20240101, -1},   {20250101, 20240101, 366},
        {19700101, 20240101, -19723}, {20240101, 20240101, 0},   {20240301, 20240230, 0},
    };
    for (const Case& c : between)
        EXPECT_EQ(nuvbase::DaysBetweenDates(c.date, c.n), c.result) << c.date << " - " << c.n;
}

// Packs a std::chrono day as YYYYMMDD: 2024-02-29 gives 2024*10000 + 2*100 + 29 = 20240229, the
// form the nuvbase date functions take.
int32_t dateNumberOf(std::chrono::sys_days day)
{
    const std::chrono::year_month_day ymd(day);
    return int32_t(ymd.year()) * 10000 + int32_t(unsigned(ymd.month())) * 100 + int32_t(unsigned(ymd.day()));
}

TEST(Calendar, AgreesWithTheStandardCalendar)
{
    // A fixed seed makes a failing date and offset repeat on every run, and the streamed message
    // names them.
    std::mt19937 random(4810);
    const auto first = std::chrono::sys_days(std::chrono::year(1901) / 1 / 1);
    const auto last = std::chrono::sys_days(std::chrono::year(2099) / 12 / 31);
    const int span = int((last - first).count());
    for (int round = 0; round < basetest::FuzzRounds(10000); ++round) {
        // The modulo is span + 1 so that 2099-12-31 itself can be picked.
        const auto day = first + std::chrono::days(int(random() % unsigned(span + 1)));
        // Offsets run from -100000 to 100000 days, about 274 years either way, so results often
        // fall outside 1901-2099.
        const int offset = int(random() % 200001) - 100000;
        const int32_t date = dateNumberOf(day);
        const int32_t later = dateNumberOf(day + std::chrono::days(offset));
        // ASSERT stops at the first disagreement instead of reporting thousands of rounds; adding,
        // subtracting the negated offset and measuring back must all agree with std::chrono.
        ASSERT_EQ(nuvbase::DateAddDays(date, offset), later) << date << " + " << offset;
        ASSERT_EQ(nuvbase::DateSubtractDays(date, -offset), later) << date << " - " << -offset;
        ASSERT_EQ(nuvbase::DaysBetweenDates(later, date), offset) << later << " - " << date;
    }
}

TEST(Versions, PackedFromAFloatAndCompared)
{
    // The integer part goes into the second byte and two decimal digits into the low byte: 6.25
    // gives 0x06 and 25 = 0x19, so 0x0619. For 256.5 the integer part is kept to 8 bits, giving
    // 0x0032; NaN, infinity and negatives give 0.
    const std::pair<float, uint32_t> floats[] = {
        {6.25f, 0x0619}, {1.1f, 0x010A}, {2.5f, 0x0232}, {256.5f, 0x0032}, {0.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0}, {std::numeric_limits<float>::infinity(), 0}, {-1e30f, 0},
    };
    for (const auto& [value, packed] : floats)
        EXPECT_EQ(nuvbase::VersionFromFloat(value), packed) << value;

    // Each expected result is the difference of the first field that differs, starting from the
    // upper 16 bits: 0x5 - 0x2 = 3 and 0xFFFF - 0 = 65535. The high byte of the low half comes
    // next, then the low byte: 0x02 - 0x03 = -1.
    const std::tuple<uint32_t, uint32_t, int32_t> comparisons[] = {
        {0x0102, 0x0103, -1}, {0x0203, 0x0102, 1}, {0x50102, 0x20102, 3}, {0x0102, 0x0102, 0}, {0xFFFF0000, 0, 65535},
    };
    for (const auto& [a, b, result] : comparisons)
        EXPECT_EQ(nuvbase::CompareVersion(a, b), result) << std::hex << a << " " << b;
}

TEST(Divisors, PairsAndArrays)
{
    const std::tuple<int32_t, int32_t, int32_t, int32_t> pairs[] = {
        // a, b, gcd, lcm
        {12, 18, 6, 36}, {0, 5, 1, 0}, {1, 5, 1, 5}, {4, 6, 2, 12}, {65536, 65537, 1, 65536}, {-4, 6, 1, -24},
        {7, 7, 7, 7},
    };
    for (const auto& [a, b, gcd, lcm] : pairs) {
        EXPECT_EQ(nuvbase::Gcd(a, b), gcd) << a << ", " << b;
        EXPECT_EQ(nuvbase::Lcm(a, b), lcm) << a << ", " << b;
    }
    EXPECT_EQ(nuvbase::Lcm(INT32_MIN, 2), 0) << "the 32-bit product wraps";

    const int32_t twelve[] = {12, 18, 24};
    const int32_t zero[] = {0};
    const int32_t fiveZero[] = {5, 0};
    const int32_t sevens[] = {7, 1, 14};
    EXPECT_EQ(nuvbase::GcdOfArray(twelve, 3), 6);
    EXPECT_EQ(nuvbase::GcdOfArray(zero, 1), 0);
    EXPECT_EQ(nuvbase::GcdOfArray(fiveZero, 2), 1);
    // A count of 0 gives 1 for both array functions, as does a null array for LcmOfArray.
    EXPECT_EQ(nuvbase::GcdOfArray(twelve, 0), 1);
    EXPECT_EQ(nuvbase::LcmOfArray(twelve, 3), 72);
    EXPECT_EQ(nuvbase::LcmOfArray(sevens, 3), 14);
    EXPECT_EQ(nuvbase::LcmOfArray(twelve, 0), 1);
    EXPECT_EQ(nuvbase::LcmOfArray(nullptr, 3), 1);
}

TEST(Rounding, HalvesGoUpward)
{
    // Each expected value is what adding 0.5 at the chosen place and rounding down gives. For 15.0
    // at -1 places, 1.5 + 0.5 = 2, times 10 is 20; for -0.05 at 1 place, -0.5 + 0.5 = 0.
    const std::tuple<double, int32_t, double> cases[] = {
        {2.5, 0, 3.0}, {-2.5, 0, -2.0}, {0.125, 2, 0.13}, {15.0, -1, 20.0}, {1.234, 1, 1.2}, {-0.05, 1, 0.0},
    };
    for (const auto& [value, places, rounded] : cases)
        EXPECT_DOUBLE_EQ(nuvbase::RoundDecimal(value, places), rounded) << value << " to " << places;
}

// Keeps the temporary folder of the test's process as it was.
class TempDirectoryKept : public ::testing::Test {
protected:
    // Restores the setting read when the fixture was built, so later tests in this process start
    // from the same folder.
    ~TempDirectoryKept() override { nuvbase::SetTempDirectory(m_before.c_str()); }

private:
    // A std::string copy taken before the test body changes the setting.
    std::string m_before = nuvbase::GetTempDirectory();
};

TEST_F(TempDirectoryKept, SetCutAndEmptied)
{
    // 300 characters are more than is kept: GetTempDirectory then shows the first 259, and the
    // 260-byte copy below holds at most 259 characters plus the terminator.
    const std::string longPath(300, 'p');
    EXPECT_EQ(nuvbase::SetTempDirectory(longPath.c_str()), nuvbase::GetTempDirectory());
    EXPECT_EQ(std::string(nuvbase::GetTempDirectory()), longPath.substr(0, 259));
    EXPECT_EQ(nuvbase::SetTempDirectory("/a/b/"), nuvbase::GetTempDirectory());
    EXPECT_STREQ(nuvbase::GetTempDirectory(), "/a/b/");
    char copy[260];
    nuvbase::CopyTempDirectory(copy);
    EXPECT_STREQ(copy, "/a/b/");
    // A null pointer returns null and empties the setting; an empty text is handed back as the
    // very pointer passed in, so the empty case below compares addresses.
    EXPECT_EQ(nuvbase::SetTempDirectory(nullptr), nullptr);
    EXPECT_STREQ(nuvbase::GetTempDirectory(), "");
    const char* empty = "";
    nuvbase::SetTempDirectory("/a/");
    EXPECT_EQ(nuvbase::SetTempDirectory(empty), empty);
    EXPECT_STREQ(nuvbase::GetTempDirectory(), "");
}

TEST(TempDirectoryDeathTest, StartsAsVarTmp)
{
    // A fresh process: other tests of this one may have set the folder.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // EXPECT_EXIT runs this in a child, which exits with 0 only when the untouched default equals
    // "/var/tmp/".
    EXPECT_EXIT(std::exit(std::strcmp(nuvbase::GetTempDirectory(), "/var/tmp/") == 0 ? 0 : 1),
                ::testing::ExitedWithCode(0), "");
}

void firstHandler(int) {}
void secondHandler(int) {}

struct InstalledAction {
    // Reads the action installed for the signal without changing it, since the new-action argument
    // is null.
    explicit InstalledAction(int signal)
    {
        sigaction(signal, nullptr, &action);
    }
    struct sigaction action = {};
};

TEST(SignalHandlers, RestartSlowCallsExceptForAlarms)
{
    // These are saved so the end of the test can reinstall them and other tests see the actions as
    // before.
    const InstalledAction userBefore(SIGUSR1);
    const InstalledAction alarmBefore(SIGALRM);

    nuvbase::InstallSignalHandler(SIGUSR1, firstHandler);
    // The return value is the handler that was installed before the call.
    EXPECT_EQ(nuvbase::InstallSignalHandler(SIGUSR1, secondHandler), &firstHandler);
    const InstalledAction user(SIGUSR1);
    EXPECT_EQ(user.action.sa_handler, &secondHandler);
    // SIGUSR1 is installed with SA_RESTART, so slow system calls it interrupts resume; SIGALRM
    // below is installed without it, so an alarm can break off a blocking call.
    EXPECT_NE(user.action.sa_flags & SA_RESTART, 0);

    EXPECT_EQ(nuvbase::InstallSignalHandler(SIGALRM, firstHandler), alarmBefore.action.sa_handler);
    const InstalledAction alarm(SIGALRM);
    EXPECT_EQ(alarm.action.sa_handler, &firstHandler);
    EXPECT_EQ(alarm.action.sa_flags & SA_RESTART, 0);

    // Signal 0 gives a null pointer, while the impossible number 9999 gives SIG_ERR.
    EXPECT_EQ(nuvbase::InstallSignalHandler(0, firstHandler), nullptr);
    EXPECT_EQ(nuvbase::InstallSignalHandler(9999, firstHandler), SIG_ERR);

    // EXPECT failures don't end the test, so these restores always run.
    sigaction(SIGUSR1, &userBefore.action, nullptr);
    sigaction(SIGALRM, &alarmBefore.action, nullptr);
}

} // namespace
