/*
 * Checks the bounded print functions and the report functions behind VERIFY, ASSERT and FIX_ME.
 * Buffers are prefilled with a marker to catch writes past capacity. The Reports fixture installs
 * a parent process id through seams, runs an action and returns what reached standard error. A
 * parent id of 1 silences every report.
 */
#include "BaseTestSupport.h"

#include "base/Print.h"
#include "base/Verify.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <pthread.h>
#include <string>

namespace {

// Builds the "THREAD[%p]" prefix for the calling pthread, which VERIFY and ASSERT lines must start
// with.
std::string threadPrefix()
{
    char handle[64];
    std::snprintf(handle, sizeof handle, "THREAD[%p]", reinterpret_cast<void*>(pthread_self()));
    return handle;
}

TEST(BoundedPrint, StoresWhatFitsAndCountsIt)
{
    struct Case {
        const char* text;
        int32_t capacity;
        const char* stored;
        int32_t result;
    };
    // At most capacity minus one characters plus a terminator are stored, and the return is the
    // count stored, not the length needed. A capacity of 0 or below writes nothing and returns 0.
    const Case cases[] = {
        {"abc", 4, "abc", 3}, {"abcd", 4, "abc", 3}, {"abcdef", 4, "abc", 3}, {"abc", 1, "", 0}, {"", 4, "", 0},
    };
    for (const Case& c : cases) {
        char buffer[8];
        std::memset(buffer, 'z', sizeof buffer);
        EXPECT_EQ(__nsprintf(buffer, c.capacity, "%s", c.text), c.result) << c.text << " in " << c.capacity;
        EXPECT_STREQ(buffer, c.stored);
        EXPECT_EQ(buffer[c.capacity], 'z') << "wrote past the capacity";
    }
    char untouched[4] = {'q', 'q', 'q', 'q'};
    EXPECT_EQ(__nsprintf(untouched, 0, "%s", "abc"), 0);
    EXPECT_EQ(untouched[0], 'q');
    EXPECT_EQ(__nsprintf(untouched, -3, "%s", "abc"), 0);
    EXPECT_EQ(untouched[0], 'q');
}

TEST(BoundedPrint, AppendsWhatFitsAfterTheText)
{
    struct Case {
        const char* before;
        int32_t capacity;
        const char* appended;
        const char* after;
        int32_t result;
    };
    // Text is appended after the existing string, and the return is the count appended. "abc" in
    // capacity 4 is full, so nothing is added. Longer text is cut so the whole string stays within
    // capacity minus one.
    const Case cases[] = {
        {"abc", 4, "x", "abc", 0},
        {"ab", 6, "xyz", "abxyz", 3},
        {"ab", 6, "wxyz", "abwxy", 3},
        {"ab", 6, "vwxyz", "abvwx", 3},
        {"", 6, "xyz", "xyz", 3},
    };
    for (const Case& c : cases) {
        char buffer[8];
        std::memset(buffer, 'z', sizeof buffer);
        std::strcpy(buffer, c.before);
        EXPECT_EQ(__nscatprintf(buffer, c.capacity, "%s", c.appended), c.result) << c.before << "+" << c.appended;
        EXPECT_STREQ(buffer, c.after);
        EXPECT_EQ(buffer[c.capacity], 'z') << "wrote past the capacity";
    }
    char full[3] = {'a', 'b', 'c'}; // no NUL within the capacity
    EXPECT_EQ(__nscatprintf(full, 3, "%s", "x"), 0);
    EXPECT_EQ(std::string(full, 3), "abc");
}

TEST(BoundedPrint, AFormattingErrorStoresNothing)
{
    // A lone surrogate cannot be converted by %ls, so formatting fails. __nsprintf leaves an empty
    // string, and __nscatprintf leaves the text as it was.
    const wchar_t lone[] = {wchar_t(0xD800), 0};
    char buffer[16];
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(__nsprintf(buffer, 16, "%ls", lone), 0);
    EXPECT_STREQ(buffer, "");

    char text[16] = "ab";
    EXPECT_EQ(__nscatprintf(text, 16, "%ls", lone), 0);
    EXPECT_STREQ(text, "ab");
}

TEST(BoundedPrint, WritesAFullStopWhateverTheProcessLocale)
{
    // The German locale uses a comma as the decimal separator, yet "1.50" is expected. The
    // previous locale is restored before the checks so a failure cannot leak the locale into later
    // tests.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/setup generates de_DE.UTF-8";
    char buffer[16];
    const int32_t stored = __nsprintf(buffer, sizeof buffer, "%.2f", 1.5);
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(stored, 4);
    EXPECT_STREQ(buffer, "1.50");
}

class Reports : public ::testing::Test {
protected:
    // Runs the action with the parent-pid seam at the given id and returns what
    // reached standard error.
    template <typename Action>
    std::string stderrOf(pid_t parent, Action action)
    {
        // The seams stay installed only while this scope lives, which covers both the capture and
        // the action.
        basetest::FixedSeams seams;
        seams.parentProcessId = parent;
        nuvbase::ScopedSeams installed(seams);
        ::testing::internal::CaptureStderr();
        action();
        return ::testing::internal::GetCapturedStderr();
    }
};

TEST_F(Reports, WriteOneLineEachToStandardError)
{
    // VERIFY and ASSERT lines start with the thread prefix, and FIX_ME lines do not. DebugOutput
    // writes its text raw, and TraceOutput keeps only the first 1023 characters.
    EXPECT_EQ(stderrOf(4242, [] { nuvbase::VerifyFailed("f.c", 12, "a!=NULL"); }),
              threadPrefix() + "VERIFY: \tFILE:f.c LINE:12 EXCEPTION: a!=NULL\n");
    EXPECT_EQ(stderrOf(4242, [] { nuvbase::AssertFailed("f.c", 12, "a!=NULL"); }),
              threadPrefix() + "ASSERT: \tFILE:f.c LINE:12 EXCEPTION: a!=NULL\n");
    EXPECT_EQ(stderrOf(4242, [] { nuvbase::FixMeReport("f.c", 12, "note"); }), "FIXME\tFILE:f.c LINE:12 FIX_ME: note\n");
    EXPECT_EQ(stderrOf(4242, [] { nuvbase::DebugOutput("x"); }), "x");
    const std::string longText(2000, 'k');
    EXPECT_EQ(stderrOf(4242, [&] { nuvbase::TraceOutput("%s", longText.c_str()); }), longText.substr(0, 1023));
}

TEST_F(Reports, TheCheckMacrosPassTheirOwnPlaceAndCondition)
{
    int line = 0;
    const std::string verified = stderrOf(4242, [&] {
        // Records the line of the VERIFY below, since the macro passes its own __FILE__, __LINE__
        // and condition text exactly as written.
        line = __LINE__ + 1;
        VERIFY(1==2);
    });
    EXPECT_EQ(verified, threadPrefix() + "VERIFY: \tFILE:" + __FILE__ + " LINE:" + std::to_string(line)
                            + " EXCEPTION: 1==2\n");
    const std::string asserted = stderrOf(4242, [] { ASSERT(2 < 1); });
    EXPECT_NE(asserted.find("]ASSERT: \tFILE:"), std::string::npos);
    EXPECT_NE(asserted.find("EXCEPTION: 2 < 1\n"), std::string::npos);
    // A condition that holds writes nothing.
    EXPECT_EQ(stderrOf(4242, [] { VERIFY(1 == 1); }), "");
    EXPECT_NE(stderrOf(4242, [] { FIX_ME("later"); }).find(" FIX_ME: later\n"), std::string::npos);
}

TEST_F(Reports, NothingIsWrittenUnderTheSystemLauncher)
{
    // With parent id 1, every report function and macro stays silent.
    EXPECT_EQ(stderrOf(1, [] {
        nuvbase::VerifyFailed("f.c", 12, "a!=NULL");
        nuvbase::AssertFailed("f.c", 12, "a!=NULL");
        nuvbase::FixMeReport("f.c", 12, "note");
        nuvbase::DebugOutput("x");
        nuvbase::TraceOutput("%d", 5);
        VERIFY(1==2);
    }),
              "");
}

} // namespace
