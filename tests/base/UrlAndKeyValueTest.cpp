#include "BaseTestSupport.h"

#include "base/DebugBreak.h"
#include "base/KeyValue.h"
#include "base/UrlParser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Standard error of an action, with reports enabled (a parent other than 1).
template <typename Action>
std::string stderrOf(Action action)
{
    basetest::FixedSeams seams;
    seams.parentProcessId = 4242;
    nuvbase::ScopedSeams installed(seams);
    ::testing::internal::CaptureStderr();
    action();
    return ::testing::internal::GetCapturedStderr();
}

TEST(DebugBreak, SetTracesOnceAndCatchWithoutAFlagReturns)
{
    EXPECT_EQ(stderrOf([] { nuvbase::SetDebugBreak(1); }), "-----------------SetDebugBreak------------------\r\n");
    EXPECT_EQ(stderrOf([] { nuvbase::SetDebugBreak(2); }), "");
    EXPECT_EQ(stderrOf([] { nuvbase::SetDebugBreak(0); }), "") << "clears the flag for the rest of the run";
    EXPECT_EQ(stderrOf([] { EXPECT_EQ(nuvbase::CatchDebugBreak(), 0); }), "");
}

void reportExitHandler() { std::fputs("exit handler ran\n", stderr); }

TEST(DebugBreakDeathTest, CatchEndsTheProcessThroughExit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            basetest::FixedSeams seams;
            seams.parentProcessId = 4242;
            nuvbase::ScopedSeams installed(seams);
            std::atexit(reportExitHandler);
            nuvbase::SetDebugBreak(7);
            nuvbase::CatchDebugBreak();
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "-----------------CatchDebugBreak------------------\r\nexit handler ran");
}

struct UrlParts {
    std::string scheme;
    std::string host;
    uint16_t port = 0;
    std::string directory;
    std::string path;
    std::string fileName;
    std::string fragment;
    int32_t userInfo = -1;
    std::string user;
    std::string password;
    bool operator==(const UrlParts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const UrlParts& p)
{
    return out << "{" << p.scheme << " | " << p.host << " | " << p.port << " | " << p.directory << " | " << p.path
               << " | " << p.fileName << " | " << p.fragment << " | " << p.userInfo << " | " << p.user << " | "
               << p.password << "}";
}

UrlParts parsed(const char* url)
{
    char scheme[32];
    char host[2084];
    uint16_t port = 0;
    char directory[2048];
    char path[2048];
    char fileName[2048];
    char fragment[2084];
    int32_t userInfo = -1;
    char user[2084];
    char password[2084];
    EXPECT_EQ(nuvbase::ParseUrl(url, scheme, host, &port, directory, path, fileName, fragment, &userInfo, user,
                                password),
              0);
    return {scheme, host, port, directory, path, fileName, fragment, userInfo, user, password};
}

TEST(Urls, SplitIntoTheirParts)
{
    struct Case {
        const char* url;
        UrlParts parts;
    };
    const Case cases[] = {
        {"ftp://usr:pwd@srv:2121/a/b.txt#x", {"ftp://", "srv", 2121, "/a/", "/a/b.txt", "b.txt", "#x", 1, "usr", "pwd"}},
        {"ftp://u@srv/", {"ftp://", "srv", 21, "/", "/", "", "", 1, "u", ""}},
        {"HTTPS://Srv", {"https://", "Srv", 443, "", "/", "", "", 0, "", ""}},
        {"srv/x", {"http://", "srv", 80, "/", "/x", "x", "", 0, "", ""}},
        {"http://srv:0/", {"http://", "srv", 80, "/", "/", "", "", 0, "", ""}},
        {"http://srv:/", {"http://", "srv", 80, "/", "/", "", "", 0, "", ""}},
        {"http://srv:99999/", {"http://", "srv", 34463, "/", "/", "", "", 0, "", ""}},
        {"http://:p@h/", {"http://", "h", 80, "/", "/", "", "", 1, ":p", ""}},
        {"gopher://h", {"gopher://", "h", 1080, "", "/", "", "", 0, "", ""}},
        {"  http://h/a/  ", {"http://", "h", 80, "/a/", "/a/", "", "", 0, "", ""}},
        {"\thttp://h/a b\t", {"http://", "h", 80, "/", "/a b", "a b", "", 0, "", ""}},
        {"http://good.example/x@evil.example/",
         {"http://", "good.example", 80, "/x@evil.example/", "/x@evil.example/", "", "", 0, "", ""}},
        {"http://h?q@x", {"http://", "h?q@x", 80, "", "/", "", "", 0, "", ""}},
        {"http://h/p#f@g", {"http://", "h", 80, "/", "/p", "p", "#f@g", 0, "", ""}},
        {"http://u:p:q@h#top", {"http://", "h#top", 80, "", "/", "", "", 1, "u", "p:q"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parsed(c.url), c.parts) << c.url;

    const std::string longPath = "http://h/" + std::string(3000, 'p');
    const UrlParts cut = parsed(longPath.c_str());
    EXPECT_EQ(cut.path, "/" + std::string(2047 - 1, 'p'));
    EXPECT_EQ(cut.fileName.size(), 2046u);

    char scheme[32] = "untouched";
    EXPECT_EQ(nuvbase::ParseUrl(nullptr, scheme, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr),
              -1);
    EXPECT_STREQ(scheme, "untouched");
    EXPECT_EQ(nuvbase::ParseUrl("http://h/", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr),
              0);
}

std::string valueOf(const char* list, const char* key, int32_t capacity = 16)
{
    char output[24];
    std::memset(output, 'z', sizeof output);
    EXPECT_EQ(nuvbase::GetKeyValue(list, output, capacity, key, ';', '='), output);
    EXPECT_EQ(output[capacity], 'z');
    return output;
}

TEST(KeyValues, FirstMatchingNameGivesItsValue)
{
    struct Case {
        const char* list;
        const char* key;
        int32_t capacity;
        const char* value;
    };
    const Case cases[] = {
        {"a=1;b=2;x", "B", 16, "2"},         {"a=1;b=2;x", "x", 16, ""},     {"a=1;b=2;x", "d", 16, ""},
        {"a=1;;b=2", "b", 16, ""},           {"a=1; b = v ;c=3", "b", 16, " v "},
        {"a=1=2", "a", 16, "1"},             {"a=12", "a", 2, "1"},          {"b=1;b=2", "b", 16, "1"},
        {"", "a", 16, ""},                   {nullptr, "a", 16, ""},         {"a=1", nullptr, 16, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(valueOf(c.list, c.key, c.capacity), c.value) << (c.list ? c.list : "null") << " / "
                                                                << (c.key ? c.key : "null");

    const std::string longName = std::string(300, 'n') + "=1;k=2";
    EXPECT_EQ(valueOf(longName.c_str(), "k"), "2");

    char output[16];
    EXPECT_STREQ(nuvbase::GetKeyValueEx("a=1||b=2", output, sizeof output, "b", "||", '='), "2");
    EXPECT_STREQ(nuvbase::GetKeyValueEx("a=1|b=2", output, sizeof output, "b", "||", '='), "");
    EXPECT_STREQ(nuvbase::GetKeyValueEx("a=1||||b=2", output, sizeof output, "b", "||", '='), "");
}

TEST(KeyValues, ANullOutputIsAFailedCheck)
{
    const std::string report = stderrOf([] {
        EXPECT_EQ(nuvbase::GetKeyValue("a=1", nullptr, 16, "a", ';', '='), nullptr);
    });
    EXPECT_NE(report.find("]VERIFY: \tFILE:"), std::string::npos) << report;
    EXPECT_NE(report.find(" EXCEPTION: lpszDest!=NULL&&nSize>0\n"), std::string::npos) << report;
    EXPECT_EQ(report.find('\n'), report.size() - 1) << "one report and nothing else";

    char untouched[4] = "abc";
    EXPECT_NE(stderrOf([&] { nuvbase::GetKeyValueEx("a=1", untouched, 0, "a", ";", '='); }), "");
    EXPECT_STREQ(untouched, "abc");
}

} // namespace
