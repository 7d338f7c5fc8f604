#include "BaseTestSupport.h"

#include "base/AsciiText.h"
#include "base/Atomic.h"
#include "base/CriticalSection.h"
#include "base/FileSystem.h"
#include "base/ProcessInfo.h"
#include "base/SharedLibrary.h"
#include "base/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace {

TEST(Atomics, ReturnTheOldOrNewValueAndWrap)
{
    int32_t target = 5;
    EXPECT_EQ(nuvbase::AtomicCompareExchange(&target, 7, 5), 5);
    EXPECT_EQ(target, 7);
    target = 5;
    EXPECT_EQ(nuvbase::AtomicCompareExchange(&target, 7, 6), 5);
    EXPECT_EQ(target, 5);
    EXPECT_EQ(nuvbase::AtomicExchange(&target, 9), 5);
    EXPECT_EQ(target, 9);
    EXPECT_EQ(nuvbase::AtomicExchangeAdd(&target, 3), 9);
    EXPECT_EQ(target, 12);
    target = 0;
    EXPECT_EQ(nuvbase::AtomicDecrement(&target), -1);
    target = INT32_MAX;
    EXPECT_EQ(nuvbase::AtomicIncrement(&target), INT32_MIN);
    EXPECT_EQ(nuvbase::AtomicExchangeAdd(&target, -1), INT32_MIN);
    EXPECT_EQ(target, INT32_MAX);
}

void* incrementTenThousandTimes(void* target)
{
    for (int i = 0; i < 10000; ++i)
        nuvbase::AtomicIncrement(static_cast<int32_t*>(target));
    return nullptr;
}

TEST(Atomics, CountEveryIncrementOfEightThreads)
{
    int32_t counter = 0;
    nuvbase::ThreadHandle threads[8];
    for (nuvbase::ThreadHandle& thread : threads)
        ASSERT_NE(nuvbase::ThreadCreate(incrementTenThousandTimes, &counter, &thread), nuvbase::ThreadHandle(0));
    for (nuvbase::ThreadHandle thread : threads)
        EXPECT_EQ(nuvbase::ThreadJoin(thread, nullptr), 1);
    EXPECT_EQ(counter, 80000);
}

void* returnFortyTwo(void*) { return reinterpret_cast<void*>(intptr_t(42)); }

void* exitWithSeven(void*)
{
    nuvbase::ThreadExit(reinterpret_cast<void*>(intptr_t(7)));
}

void* handOwnHandle(void* slot)
{
    *static_cast<nuvbase::ThreadHandle*>(slot) = nuvbase::GetCurrentThreadHandle();
    return nullptr;
}

TEST(Threads, JoinGivesTheExitValue)
{
    for (const auto& [routine, value] : {std::pair{&returnFortyTwo, 42}, std::pair{&exitWithSeven, 7}}) {
        nuvbase::ThreadHandle stored = 0;
        const nuvbase::ThreadHandle thread = nuvbase::ThreadCreate(routine, nullptr, &stored);
        ASSERT_NE(thread, nuvbase::ThreadHandle(0));
        EXPECT_EQ(stored, thread);
        void* exitValue = nullptr;
        EXPECT_EQ(nuvbase::ThreadJoin(thread, &exitValue), 1);
        EXPECT_EQ(reinterpret_cast<intptr_t>(exitValue), value);
    }
    nuvbase::ThreadHandle seen = 0;
    const nuvbase::ThreadHandle thread = nuvbase::ThreadCreate(handOwnHandle, &seen, nullptr);
    nuvbase::ThreadJoin(thread, nullptr);
    EXPECT_TRUE(pthread_equal(seen, thread));
    EXPECT_EQ(nuvbase::ThreadCreate(nullptr, nullptr, nullptr), nuvbase::ThreadHandle(0));
}

struct HeldSection {
    nuvbase::CriticalSection* section;
    std::atomic<bool> enteredTwiceLeftOnce{false};
    std::atomic<bool> leaveAgain{false};
};

void* enterTwiceLeaveOnce(void* argument)
{
    auto* held = static_cast<HeldSection*>(argument);
    nuvbase::CriticalSectionEnter(held->section);
    nuvbase::CriticalSectionEnter(held->section);
    nuvbase::CriticalSectionLeave(held->section);
    held->enteredTwiceLeftOnce = true;
    while (!held->leaveAgain)
        sched_yield();
    nuvbase::CriticalSectionLeave(held->section);
    return nullptr;
}

TEST(CriticalSections, AreLeftAsOftenAsEntered)
{
    nuvbase::CriticalSection section;
    ASSERT_EQ(nuvbase::CriticalSectionInit(&section), 0);
    HeldSection held{&section};
    const nuvbase::ThreadHandle thread = nuvbase::ThreadCreate(enterTwiceLeaveOnce, &held, nullptr);
    while (!held.enteredTwiceLeftOnce)
        sched_yield();
    EXPECT_EQ(pthread_mutex_trylock(&section), EBUSY);
    held.leaveAgain = true;
    nuvbase::ThreadJoin(thread, nullptr);
    EXPECT_EQ(pthread_mutex_trylock(&section), 0);
    pthread_mutex_unlock(&section);
    EXPECT_EQ(nuvbase::CriticalSectionDestroy(&section), 0);
}

// A mutex that refuses: an error-checking one that this thread already holds
// (lock: EDEADLK) or does not hold (unlock: EPERM).
void initErrorChecking(pthread_mutex_t* mutex)
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ERRORCHECK);
    pthread_mutex_init(mutex, &attr);
    pthread_mutexattr_destroy(&attr);
}

TEST(CriticalSections, AFailedUnlockIsReported)
{
    pthread_mutex_t mutex;
    initErrorChecking(&mutex);
    basetest::FixedSeams seams;
    seams.parentProcessId = 4242;
    nuvbase::ScopedSeams installed(seams);
    ::testing::internal::CaptureStderr();
    nuvbase::CriticalSectionLeave(&mutex);
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("]VERIFY: \tFILE:"), std::string::npos) << report;
    EXPECT_NE(report.find(" EXCEPTION: 0==pthread_mutex_unlock(lpCriticalSection)\n"), std::string::npos) << report;
    pthread_mutex_destroy(&mutex);
}

TEST(CriticalSectionsDeathTest, AFailedLockIsReportedAndEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            basetest::FixedSeams seams;
            seams.parentProcessId = 4242;
            nuvbase::ScopedSeams installed(seams);
            pthread_mutex_t mutex;
            initErrorChecking(&mutex);
            pthread_mutex_lock(&mutex);
            nuvbase::CriticalSectionEnter(&mutex);
        },
        "VERIFY: .FILE:.* EXCEPTION: 0==pthread_mutex_lock\\(lpCriticalSection\\)");
}

TEST(SharedLibraries, AMissingOneIsReportedOnStandardOutput)
{
    ASSERT_EQ(dlopen("libnuv-missing.so", RTLD_NOW), nullptr);
    const std::string reason = dlerror();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(nuvbase::LoadSharedLibrary("libnuv-missing.so"), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\r\ndlopen failed: libnuv-missing.so " + reason + "\r\n");
}

TEST(SharedLibraries, LoadFindAndUnload)
{
    const nuvbase::LibraryHandle zlib = nuvbase::LoadSharedLibrary("libz.so.1");
    ASSERT_NE(zlib, nullptr);
    EXPECT_NE(nuvbase::FindLibrarySymbol(zlib, "inflate"), nullptr);
    EXPECT_EQ(nuvbase::FindLibrarySymbol(zlib, "no_such_symbol_here"), nullptr);
    char path[260] = "unchanged";
    EXPECT_EQ(nuvbase::GetModulePath(zlib, path, sizeof path), 0) << "zlib has no _getsoname";
    EXPECT_STREQ(path, "");
    EXPECT_EQ(nuvbase::UnloadSharedLibrary(zlib), 1);
    EXPECT_EQ(nuvbase::UnloadSharedLibrary(nullptr), 0);
}

TEST(Environment, KeepsNothing)
{
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    char value[16] = "unchanged";
    EXPECT_EQ(nuvbase::GetEnvironmentValue("PATH", value, sizeof value), 0);
    EXPECT_STREQ(value, "");
    errno = 0;
    EXPECT_EQ(nuvbase::SetEnvironmentValue("PATH", "/x"), 0);
    EXPECT_EQ(errno, ENOSYS);
    nuvbase::AddToSearchPath("/opt/nuv");
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(nuvbase::LoadSharedLibraryOnPath("/nonexistent-nuv/libnuv-missing.so"), nullptr);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::getenv("PATH") ? std::getenv("PATH") : "", path);
}

TEST(Names, LoginAndMachine)
{
    std::string expected;
    char login[256] = {};
    if (getlogin_r(login, sizeof login) == 0 && login[0]) {
        expected = login;
    } else {
        const passwd* entry = getpwuid(getuid());
        ASSERT_NE(entry, nullptr);
        expected = entry->pw_name;
    }
    char name[256];
    int32_t length = sizeof name;
    EXPECT_EQ(nuvbase::GetLoginName(name, &length), 1);
    EXPECT_EQ(name, expected);
    EXPECT_EQ(length, int32_t(expected.size()));
    length = 2;
    nuvbase::GetLoginName(name, &length);
    EXPECT_EQ(std::string(name), expected.substr(0, 1));
    EXPECT_EQ(length, int32_t(expected.size()));

    char host[260] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    length = 4;
    std::memset(name, 'z', sizeof name);
    EXPECT_EQ(nuvbase::GetMachineName(name, &length), 1);
    EXPECT_EQ(std::string(name), std::string(host).substr(0, 3));
    EXPECT_EQ(length, int32_t(std::strlen(host)));
}

TEST(AsciiTexts, ChangeOnlyAsciiLettersAndStepDoubleBytes)
{
    struct Case {
        char* (*change)(char*);
        const char* result;
    };
    for (const Case& c : {Case{nuvbase::UpperCaseAscii, "AB\xE4"}, Case{nuvbase::LowerCaseAscii, "ab\xE4"},
                          Case{nuvbase::SwapCaseAscii, "Ab\xE4"}}) {
        char text[] = "aB\xE4";
        EXPECT_EQ(c.change(text), text);
        EXPECT_STREQ(text, c.result);
        EXPECT_EQ(c.change(nullptr), nullptr);
    }
    const char doubleByte[] = "\xB0\xA1\x41";
    EXPECT_EQ(nuvbase::NextDoubleByteChar(doubleByte), doubleByte + 2);
    EXPECT_EQ(nuvbase::NextDoubleByteChar(doubleByte + 2), doubleByte + 3);
    const char lonely[] = "\xB0";
    EXPECT_EQ(nuvbase::NextDoubleByteChar(lonely), lonely + 1);
    EXPECT_EQ(nuvbase::NextDoubleByteChar(nullptr), nullptr);
}

TEST(Pointers, OnlyNullIsBad)
{
    int value = 0;
    EXPECT_EQ(nuvbase::IsBadReadPointer(nullptr, 4), 1);
    EXPECT_EQ(nuvbase::IsBadReadPointer(&value, 4), 0);
    EXPECT_EQ(nuvbase::IsBadWritePointer(nullptr, 4), 1);
    EXPECT_EQ(nuvbase::IsBadWritePointer(&value, 4), 0);
    EXPECT_EQ(nuvbase::IsValidPointer(&value, 4, 1), 1);
    EXPECT_EQ(nuvbase::IsValidPointer(nullptr, 4, 0), 0);
    errno = EACCES;
    EXPECT_EQ(nuvbase::GetLastErrorCode(), EACCES);
}

} // namespace
