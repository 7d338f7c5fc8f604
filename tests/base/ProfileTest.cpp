#include "BaseTestSupport.h"

#include "base/FileLock.h"
#include "base/FileSystem.h"
#include "base/ProfileAccess.h"
#include "base/StartUp.h"
#include "base/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using basetest::ReadFileBytes;
using basetest::WriteFileBytes;

// Each test's profiles live in a fresh folder of their own, named with
// absolute paths, so the process-wide cache never mixes tests.
class Profiles : public ::testing::Test {
protected:
    Profiles()
        : m_folder(basetest::MemoryFolderParent())
    {
    }

    std::string file(const std::string& name) const { return m_folder / name; }

    std::string readString(const char* section, const char* key, const char* defaultValue, const std::string& path,
                           int32_t* result = nullptr, uint32_t size = 64)
    {
        std::vector<char> buffer(size + 1, 'z');
        const int32_t n = nuvbase::ProfileReadString(section, key, defaultValue, buffer.data(), size, path.c_str());
        if (result)
            *result = n;
        return std::string(buffer.data(), size_t(std::max(n, 0)));
    }

    // The bytes of a list result: the entries with their NULs and the final NUL.
    static std::string listBytes(const char* buffer, int32_t length) { return std::string(buffer, size_t(length) + 1); }

    basetest::TempFolder m_folder;
};

const char kSample[] = "a=1\n\n[s]\nb = 2\n;x\n";

TEST_F(Profiles, ReadTheFileAndWriteItBackInItsOwnForm)
{
    const std::string path = file("sample.ini");
    WriteFileBytes(path, kSample);
    EXPECT_EQ(readString("s", "b", nullptr, path), "2");
    EXPECT_EQ(readString("", "a", nullptr, path), "") << "the unnamed section never matches";
    for (const char* key : {"B", "b", " b", "b\t"})
        EXPECT_EQ(readString(" S ", key, nullptr, path), "2") << key;

    char buffer[32];
    int32_t n = nuvbase::ProfileReadSection("s", buffer, sizeof buffer, path.c_str());
    EXPECT_EQ(n, 4);
    EXPECT_EQ(listBytes(buffer, n), std::string("b=2\0\0", 5));
    n = nuvbase::ProfileReadString("s", nullptr, nullptr, buffer, sizeof buffer, path.c_str());
    EXPECT_EQ(n, 2);
    EXPECT_EQ(listBytes(buffer, n), std::string("b\0\0", 3));
    n = nuvbase::ProfileReadString(nullptr, nullptr, nullptr, buffer, sizeof buffer, path.c_str());
    EXPECT_EQ(n, 2);
    EXPECT_EQ(listBytes(buffer, n), std::string("s\0\0", 3));

    EXPECT_EQ(nuvbase::ProfileWriteString("s", "c", "3", path.c_str()), 1);
    EXPECT_EQ(ReadFileBytes(path), "a=1\r\n[s]\r\nb=2\r\n;x\r\nc=3\r\n");
}

TEST_F(Profiles, UnquoteValuesAndDefaults)
{
    const std::string path = file("quotes.ini");
    WriteFileBytes(path, "[q]\ndouble=\"quoted\"\nsingle='x'\nlone=\"\nmixed=\"x'\nempty=\n");
    struct Case {
        const char* key;
        const char* defaultValue;
        const char* text;
    };
    const Case cases[] = {
        {"double", nullptr, "quoted"}, {"single", nullptr, "x"},      {"lone", nullptr, "\""},
        {"mixed", nullptr, "\"x'"},    {"empty", "dflt", ""},          {"missing", "\"d\"  ", "d"},
        {"missing", "  ", " "},         {"missing", nullptr, ""},       {"", "dflt", "dflt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readString("q", c.key, c.defaultValue, path), c.text) << c.key;
    // Without the file the default is copied as it is, quotes and all.
    EXPECT_EQ(readString("q", "double", "\"d\"  ", file("missing.ini")), "\"d\"");
    int32_t result = -1;
    EXPECT_EQ(readString("q", "double", nullptr, file("missing.ini"), &result), "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(readString("q", "double", "0123456789", path, &result, 4), "quo") << "cut to the size";
    EXPECT_EQ(access(file("missing.ini").c_str(), F_OK), -1) << "reading never creates the file";
}

TEST_F(Profiles, ReadIntegers)
{
    const std::string path = file("numbers.ini");
    WriteFileBytes(path, "[n]\nmixed=12abc\nletters=abc\nhuge=99999999999\nnegative= -99999999999\nspaced=  42\n");
    const std::tuple<const char*, int32_t> cases[] = {
        {"mixed", 12}, {"letters", 0}, {"huge", 2147483647}, {"negative", INT32_MIN}, {"spaced", 42}, {"missing", -5},
    };
    for (const auto& [key, value] : cases)
        EXPECT_EQ(nuvbase::ProfileReadInt("n", key, -5, path.c_str()), value) << key;
    EXPECT_EQ(nuvbase::ProfileReadInt("n", "mixed", -5, file("missing.ini").c_str()), -5);
    EXPECT_EQ(nuvbase::ProfileWriteInt("n", "written", -17, path.c_str()), 1);
    EXPECT_EQ(nuvbase::ProfileReadInt("n", "written", 0, path.c_str()), -17);
}

TEST_F(Profiles, KeepBytesAsCheckedHex)
{
    const std::string path = file("struct.ini");
    const uint8_t bytes[] = {0x01, 0xFF};
    EXPECT_EQ(nuvbase::ProfileWriteStruct("st", "k", bytes, 2, path.c_str()), 1);
    EXPECT_EQ(readString("st", "k", nullptr, path), "01FF00");
    uint8_t back[3] = {};
    EXPECT_EQ(nuvbase::ProfileReadStruct("st", "k", back, 2, path.c_str()), 1);
    EXPECT_EQ(back[0], 0x01);
    EXPECT_EQ(back[1], 0xFF);
    EXPECT_EQ(nuvbase::ProfileReadStruct("st", "k", back, 3, path.c_str()), 0);
    EXPECT_EQ(nuvbase::ProfileWriteStruct("st", "empty", bytes, 0, path.c_str()), 1);
    EXPECT_EQ(readString("st", "empty", nullptr, path), "00");

    WriteFileBytes(path, "[st]\nbad=01FF01\nodd=01F\nnothex=01FG00\n");
    EXPECT_EQ(nuvbase::ProfileReadStruct("st", "bad", back, 2, path.c_str()), 0) << "wrong checksum";
    EXPECT_EQ(nuvbase::ProfileReadStruct("st", "nothex", back, 2, path.c_str()), 0);
    EXPECT_EQ(nuvbase::ProfileReadStruct("st", "missing", back, 2, path.c_str()), 0);
    EXPECT_EQ(nuvbase::ProfileReadStruct("st", "bad", back, 2, file("missing.ini").c_str()), 0);
}

TEST_F(Profiles, ListSectionNamesAndKeysWithinTheSize)
{
    const std::string path = file("lists.ini");
    WriteFileBytes(path, "[abc]\nk1=v1\nk2=v2\nbare\n;c=1\n[defgh]\n");
    char buffer[40];
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(nuvbase::ProfileReadSectionNames(buffer, 10, path.c_str()), 8);
    EXPECT_EQ(std::string(buffer, 11), std::string("abc\0defg\0\0z", 11));
    EXPECT_EQ(nuvbase::ProfileReadSectionNames(buffer, 1, path.c_str()), 0);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(nuvbase::ProfileReadSectionNames(buffer, 32, path.c_str()), 10);
    EXPECT_EQ(std::string(buffer, 11), std::string("abc\0defgh\0\0", 11));
    EXPECT_EQ(nuvbase::ProfileReadSectionNames(buffer, 32, file("missing.ini").c_str()), 0);

    struct Case {
        uint32_t size;
        int32_t result;
        std::string bytes;
    };
    const Case sections[] = {
        {32, 17, std::string("k1=v1\0k2=v2\0bare\0\0", 18)},
        {9, 7, std::string("k1=v1\0k\0\0", 9)}, // cut: the last byte holds the list's NUL
        {8, 6, std::string("k1=v1\0\0z", 8)}, // no room for another entry
        {2, 0, std::string("\0z", 2)},
    };
    for (const Case& c : sections) {
        std::memset(buffer, 'z', sizeof buffer);
        EXPECT_EQ(nuvbase::ProfileReadSection("abc", buffer, c.size, path.c_str()), c.result) << c.size;
        EXPECT_EQ(std::string(buffer, c.bytes.size()), c.bytes) << c.size;
        EXPECT_EQ(buffer[c.size], 'z') << "wrote past the size";
    }
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(nuvbase::ProfileReadSection("none", buffer, sizeof buffer, path.c_str()), 0);
    EXPECT_EQ(std::string(buffer, 2), std::string("\0\0", 2));
}

TEST_F(Profiles, WriteDeleteAndReplaceSections)
{
    const std::string path = file("edit.ini");
    EXPECT_EQ(nuvbase::ProfileWriteString("s", "k", " v", path.c_str()), 1) << "a missing file is made";
    EXPECT_EQ(ReadFileBytes(path), "[s]\r\nk=v\r\n");
    EXPECT_EQ(nuvbase::ProfileWriteString("t", "x", "1", path.c_str()), 1);
    EXPECT_EQ(nuvbase::ProfileWriteString("s", "K", nullptr, path.c_str()), 1);
    EXPECT_EQ(ReadFileBytes(path), "[s]\r\n[t]\r\nx=1\r\n");
    EXPECT_EQ(nuvbase::ProfileWriteString("s", nullptr, nullptr, path.c_str()), 1);
    EXPECT_EQ(ReadFileBytes(path), "[t]\r\nx=1\r\n");

    const char list[] = "a=1\0dup=2\0dup=3\0no-equals\0b = x\0";
    EXPECT_EQ(nuvbase::ProfileWriteSection("t", list, path.c_str()), 1);
    EXPECT_EQ(ReadFileBytes(path), "[t]\r\na=1\r\ndup=2\r\ndup=3\r\nb=x\r\n");
    EXPECT_EQ(nuvbase::ProfileWriteSection("t", nullptr, path.c_str()), 1);
    EXPECT_EQ(ReadFileBytes(path), "");
    EXPECT_EQ(nuvbase::ProfileWriteSection(nullptr, list, path.c_str()), 0);
}

TEST_F(Profiles, NamesMatchWhateverBlanksSurroundThem)
{
    const std::string path = file("blanks.ini");
    EXPECT_EQ(nuvbase::ProfileWriteString("s", "k ", "v", path.c_str()), 1);
    EXPECT_EQ(readString("s", "k", nullptr, path), "v");
    EXPECT_EQ(nuvbase::ProfileWriteString("s", "\tk ", "w", path.c_str()), 1);
    for (const char* value : {"1", "2"})
        EXPECT_EQ(nuvbase::ProfileWriteString("t ", "x", value, path.c_str()), 1);
    EXPECT_EQ(ReadFileBytes(path), "[s]\r\nk=w\r\n[t]\r\nx=2\r\n") << "one line a key, one header a section";
    ASSERT_EQ(nuvbase::ProfileWriteString(nullptr, nullptr, nullptr, path.c_str()), 0) << "save and forget";
    EXPECT_EQ(readString("s", "k", nullptr, path), "w");
    EXPECT_EQ(readString(" t\t", "x", nullptr, path), "2");

    // Blanks inside the brackets of a header written by hand.
    WriteFileBytes(path, "[ t ]\nk=1\n");
    EXPECT_EQ(readString("t", "k", nullptr, path), "1");
    EXPECT_EQ(nuvbase::ProfileWriteString("T", "k", "2", path.c_str()), 1);
    EXPECT_EQ(ReadFileBytes(path), "[ t ]\r\nk=2\r\n");
    EXPECT_EQ(nuvbase::ProfileWriteSection("t ", "a=1\0", path.c_str()), 1);
    EXPECT_EQ(ReadFileBytes(path), "[ t ]\r\na=1\r\n");
    EXPECT_EQ(nuvbase::ProfileWriteString(" t", "a ", nullptr, path.c_str()), 1);
    EXPECT_EQ(ReadFileBytes(path), "[ t ]\r\n");
    EXPECT_EQ(nuvbase::ProfileWriteString("t", nullptr, nullptr, path.c_str()), 1);
    EXPECT_EQ(ReadFileBytes(path), "");
}

TEST_F(Profiles, KeepLinesTheyCannotRead)
{
    const std::string path = file("odd.ini");
    WriteFileBytes(path, "[abc\nk=v\n=first\n=second\n[]\nz=1\n");
    EXPECT_EQ(nuvbase::ProfileWriteString("x", "y", "z", path.c_str()), 1);
    EXPECT_EQ(ReadFileBytes(path), "[abc\r\nk=v\r\n=first\r\n[]\r\nz=1\r\n[x]\r\ny=z\r\n");
}

TEST_F(Profiles, AWrittenFileIsPrivateAndRewrittenOnlyOnChange)
{
    const std::string path = file("private.ini");
    ASSERT_EQ(nuvbase::ProfileWriteString("s", "k", "v", path.c_str()), 1);
    struct stat first {};
    ASSERT_EQ(stat(path.c_str(), &first), 0);
    EXPECT_EQ(first.st_mode & 0777, 0600u);
    ASSERT_EQ(nuvbase::ProfileWriteString("S", " K", "v", path.c_str()), 1);
    struct stat second {};
    ASSERT_EQ(stat(path.c_str(), &second), 0);
    EXPECT_EQ(second.st_ino, first.st_ino);
    EXPECT_EQ(second.st_mtim.tv_sec, first.st_mtim.tv_sec);
    EXPECT_EQ(second.st_mtim.tv_nsec, first.st_mtim.tv_nsec);

    // A link to a profile stays a link; the file it names is replaced.
    const std::string link = file("link.ini");
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    ASSERT_EQ(nuvbase::ProfileWriteString("s", "k", "w", link.c_str()), 1);
    struct stat linkStatus {};
    ASSERT_EQ(lstat(link.c_str(), &linkStatus), 0);
    EXPECT_TRUE(S_ISLNK(linkStatus.st_mode));
    EXPECT_EQ(ReadFileBytes(path), "[s]\r\nk=w\r\n");
}

TEST_F(Profiles, RefusedWritesChangeNothing)
{
    const std::string path = file("refuse.ini");
    WriteFileBytes(path, "[s]\r\nk=v\r\n");
    const std::string longName = std::string(300, 'n');
    mkdir(file("deep").c_str(), 0700);
    const std::string cutPath = file("deep/") + std::string(250, 'd') + ".ini"; // names another file when cut
    const auto before = basetest::FolderSnapshot(m_folder.path());
    struct Write {
        const char* section;
        const char* key;
        const char* value;
        std::string target;
    };
    const Write refused[] = {
        {"s", "k", "v\r\n[x]", path}, {"s", "k=1", "v", path}, {"s", "[k", "v", path}, {"s", " [k", "v", path},
        {"", "k", "v", path},         {" \t", "k", "v", path}, {"s\n", "k", "v", path}, {"s", "", "v", path},
        {nullptr, "k", "v", path},    {"s", "k", "v", m_folder / longName},             {"s", "k", "v", cutPath},
    };
    for (const Write& w : refused) {
        EXPECT_EQ(nuvbase::ProfileWriteString(w.section, w.key, w.value, w.target.c_str()), 0)
            << (w.section ? w.section : "null") << "/" << w.key << "/" << w.value;
    }
    EXPECT_EQ(nuvbase::ProfileWriteSection("s", "ok=1\0bad\n=2\0", path.c_str()), 0);
    EXPECT_EQ(nuvbase::ProfileWriteSection("s", "ok=1\0 =2\0", path.c_str()), 0);
    EXPECT_EQ(nuvbase::ProfileWriteSection("", "ok=1\0", path.c_str()), 0);
    EXPECT_EQ(basetest::FolderSnapshot(m_folder.path()), before);
    EXPECT_EQ(readString("s", "k", "dflt", m_folder / longName), "dflt");
}

// Rewrites a file in place (same inode) and sets its modification time.
void editInPlace(const std::string& path, const std::string& bytes, timespec modified)
{
    const int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
    ASSERT_EQ(ftruncate(fd, off_t(bytes.size())), 0);
    close(fd);
    const timespec times[2] = {modified, modified};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

timespec modifiedOf(const std::string& path)
{
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_mtim;
}

TEST_F(Profiles, TheCacheSeesEveryChangeOfTimeSizeOrFile)
{
    const std::string path = file("cache.ini");
    ASSERT_EQ(nuvbase::ProfileWriteString("s", "k", "1", path.c_str()), 1);
    const timespec saved = modifiedOf(path);

    editInPlace(path, "[s]\r\nk=2\r\n", saved);
    EXPECT_EQ(readString("s", "k", nullptr, path), "1") << "same size and time: not seen";

    const timespec nanosecondLater{saved.tv_sec, (saved.tv_nsec + 1) % 1000000000};
    editInPlace(path, "[s]\r\nk=2\r\n", nanosecondLater);
    EXPECT_EQ(readString("s", "k", nullptr, path), "2");

    editInPlace(path, "[s]\r\nk=33\r\n", nanosecondLater);
    EXPECT_EQ(readString("s", "k", nullptr, path), "33") << "only the size changed";

    // A file renamed over the profile keeps size and time: its inode tells.
    WriteFileBytes(file("other"), "[s]\r\nk=44\r\n");
    const timespec times[2] = {nanosecondLater, nanosecondLater};
    utimensat(AT_FDCWD, file("other").c_str(), times, 0);
    ASSERT_EQ(rename(file("other").c_str(), path.c_str()), 0);
    EXPECT_EQ(readString("s", "k", nullptr, path), "44");

    // Saving after an unseen edit would rewrite the file from the stale copy.
    ASSERT_EQ(nuvbase::ProfileWriteString("s", "j", "1", path.c_str()), 1);
    editInPlace(path, "[s]\r\nk=55\r\nj=1\r\n", modifiedOf(path));
    EXPECT_EQ(readString("s", "k", nullptr, path), "44");
    ASSERT_EQ(nuvbase::ProfileWriteString(nullptr, nullptr, nullptr, path.c_str()), 0) << "save and forget";
    EXPECT_EQ(readString("s", "k", nullptr, path), "55");

    // Removed under the cache: the defaults again.
    ASSERT_EQ(unlink(path.c_str()), 0);
    EXPECT_EQ(readString("s", "k", "gone", path), "gone");
}

TEST_F(Profiles, TheCacheHoldsTenFiles)
{
    const std::string path = file("first.ini");
    ASSERT_EQ(nuvbase::ProfileWriteString("s", "k", "1", path.c_str()), 1);
    editInPlace(path, "[s]\r\nk=2\r\n", modifiedOf(path));
    std::vector<std::string> others;
    for (int i = 0; i < 10; ++i) {
        others.push_back(file("other" + std::to_string(i) + ".ini"));
        WriteFileBytes(others.back(), "[s]\nk=other\n");
    }
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(readString("s", "k", nullptr, others[size_t(i)]), "other");
    EXPECT_EQ(readString("s", "k", nullptr, path), "1") << "still cached after 9 others";
    for (const std::string& other : others)
        readString("s", "k", nullptr, other);
    EXPECT_EQ(readString("s", "k", nullptr, path), "2") << "evicted by 10 others";
}

// Lets this process write files of at most the given size, a longer write
// failing rather than raising SIGXFSZ; returns the limit it had. For children.
rlim_t limitFileSize(rlim_t bytes)
{
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t previous = limit.rlim_cur;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
    return previous;
}

// One byte at a time between a test and its child process.
class Baton {
public:
    Baton()
    {
        if (pipe(m_ends) != 0)
            m_ends[0] = m_ends[1] = -1;
    }
    ~Baton()
    {
        close(m_ends[0]);
        close(m_ends[1]);
    }
    Baton(const Baton&) = delete;
    Baton& operator=(const Baton&) = delete;

    void give(char byte) const { (void)!write(m_ends[1], &byte, 1); }
    // The byte given, or -1 when none came within 30 s: the other side
    // failed before it could give it.
    int take() const
    {
        pollfd ready{m_ends[0], POLLIN, 0};
        char byte = 0;
        return poll(&ready, 1, 30000) == 1 && read(m_ends[0], &byte, 1) == 1 ? byte : -1;
    }

private:
    int m_ends[2];
};

TEST_F(Profiles, AWriteThatFailedNeverLandsLater)
{
    nuvbase::StartBaseLibrary();
    const std::string path = file("limited.ini");
    WriteFileBytes(path, "[s]\r\nk=old\r\n");
    std::vector<std::string> others;
    for (int i = 0; i < 10; ++i) {
        others.push_back(file("other" + std::to_string(i) + ".ini"));
        WriteFileBytes(others.back(), "[s]\r\nk=other\r\n");
    }
    const std::string longValue(200, 'v');
    Baton failed;
    Baton othersWrote;
    const pid_t child = basetest::StartChild([&] {
        const rlim_t unlimited = limitFileSize(100);
        errno = 0;
        const bool refused = nuvbase::ProfileWriteString("s", "k", longValue.c_str(), path.c_str()) == 0;
        const bool told = errno == EFBIG;
        const bool intact = ReadFileBytes(path) == "[s]\r\nk=old\r\n"
                            && basetest::FolderSnapshot(m_folder.path()).size() == 1 + others.size();
        const bool forgotten = readString("s", "k", nullptr, path, nullptr, 256) == "old";
        limitFileSize(unlimited);
        failed.give(char((refused ? 0 : 1) + (told ? 0 : 2) + (intact ? 0 : 4) + (forgotten ? 0 : 8)));
        if (othersWrote.take() != 0)
            return 2;
        // Each later call that once saved the failed change from a stale
        // copy: a read, a write, the loss of its slot, the program's end.
        if (readString("s", "k", nullptr, path, nullptr, 256) != "old" || readString("s", "p49", nullptr, path) != "49")
            return 3;
        if (nuvbase::ProfileWriteString("s", "later", "1", path.c_str()) != 1)
            return 4;
        for (const std::string& other : others)
            readString("s", "k", nullptr, other);
        std::exit(0); // runs the store's clean-up
    });
    EXPECT_EQ(failed.take(), 0) << "1: not refused, 2: errno not EFBIG, 4: the file or folder changed, 8: read back";
    std::string expected = "[s]\r\nk=old\r\n";
    for (int i = 0; i < 50; ++i) {
        const std::string key = "p" + std::to_string(i);
        EXPECT_EQ(nuvbase::ProfileWriteString("s", key.c_str(), std::to_string(i).c_str(), path.c_str()), 1);
        expected += key + "=" + std::to_string(i) + "\r\n";
    }
    othersWrote.give(0);
    EXPECT_EQ(basetest::ExitStatusOf(child), 0);
    EXPECT_EQ(ReadFileBytes(path), expected + "later=1\r\n") << "the other process's keys all stay";
}

TEST_F(Profiles, AProfileTheCallerMayNotWriteStaysAsItWas)
{
    const std::string folder = m_folder.path();
    const int status = basetest::ExitStatusAsUnprivileged(folder, [&] {
        const std::string path = folder + "/read-only.ini";
        WriteFileBytes(path, "[s]\r\nk=v\r\n");
        if (chmod(path.c_str(), 0400) != 0)
            return 2;
        if (nuvbase::ProfileWriteString("s", "k", "v", (folder + "/writable.ini").c_str()) != 1)
            return 3; // the folder itself takes profiles
        if (nuvbase::ProfileWriteString("s", "k", "w", path.c_str()) != 0)
            return 4;
        struct stat status {};
        if (ReadFileBytes(path) != "[s]\r\nk=v\r\n" || stat(path.c_str(), &status) != 0 || (status.st_mode & 0777) != 0400)
            return 5;
        return basetest::FolderSnapshot(folder).size() == 2 ? 0 : 6; // no temporary file stays
    });
    EXPECT_EQ(status, 0);
}

TEST_F(Profiles, ASaveRemovesItsOwnStaleTemporaries)
{
    struct Case {
        const char* name;
        bool old;
        bool removed;
    };
    const Case cases[] = {
        {".p.ini.tmp.Ab12Cd", true, true},    {".p.ini.tmp.zzzzzz", true, true},
        {".p.ini.tmp.Young1", false, false},  // may belong to a save still going on
        {".p.ini.tmp.Ab12Cde", true, false},  // not a temporary of p.ini
        {".q.ini.tmp.Ab12Cd", true, false},   // another file's
        {"p.ini.tmp.Ab12Cd", true, false},    // not hidden
        {".p.ini.tmp.Ab-2Cd", true, false},   // not a name mkostemp makes
        {".p.ini.backup", true, false},       // the user's own
    };
    const timespec twoHoursAgo{time(nullptr) - 2 * 60 * 60, 0};
    const timespec times[2] = {twoHoursAgo, twoHoursAgo};
    for (const Case& c : cases) {
        WriteFileBytes(file(c.name), "partial");
        ASSERT_TRUE(!c.old || utimensat(AT_FDCWD, file(c.name).c_str(), times, 0) == 0) << c.name;
    }
    ASSERT_EQ(nuvbase::ProfileWriteString("s", "k", "v", file("p.ini").c_str()), 1);
    for (const Case& c : cases)
        EXPECT_EQ(access(file(c.name).c_str(), F_OK), c.removed ? -1 : 0) << c.name;
}

TEST_F(Profiles, AProfileThatCannotBeSavedTurnsNoOtherAway)
{
    const std::string limited = file("limited.ini");
    WriteFileBytes(limited, "[s]\r\nk=old\r\n");
    std::vector<std::string> others;
    for (int i = 0; i < 10; ++i) {
        others.push_back(file("other" + std::to_string(i) + ".ini"));
        WriteFileBytes(others.back(), "[s]\r\nk=" + std::to_string(i) + "\r\n");
    }
    const std::string longValue(200, 'v');
    const int status = basetest::ExitStatusOfChild([&] {
        const rlim_t unlimited = limitFileSize(100);
        if (nuvbase::ProfileWriteString("s", "k", longValue.c_str(), limited.c_str()) != 0)
            return 2;
        // Ten others push the unsaved profile to the end of the cache and
        // past it; each reads its own value, twice over.
        for (int round = 0; round < 2; ++round) {
            for (size_t i = 0; i < others.size(); ++i) {
                if (readString("s", "k", "default", others[i]) != std::to_string(i))
                    return 10 + int(i);
            }
        }
        if (nuvbase::ProfileWriteString("s", "k", "new", others[0].c_str()) != 1
            || ReadFileBytes(others[0]) != "[s]\r\nk=new\r\n")
            return 3;
        // After as many failed saves as there are slots, a profile is still
        // read and written.
        for (int i = 0; i < 10; ++i) {
            if (nuvbase::ProfileWriteString("s", "k", longValue.c_str(), file("full" + std::to_string(i) + ".ini").c_str()) != 0)
                return 6;
        }
        if (readString("s", "k", "default", others[1]) != "1"
            || nuvbase::ProfileWriteString("s", "k", "newer", others[2].c_str()) != 1
            || ReadFileBytes(others[2]) != "[s]\r\nk=newer\r\n")
            return 7;
        limitFileSize(unlimited);
        return readString("s", "k", nullptr, limited) == "old" ? 0 : 4;
    });
    EXPECT_EQ(status, 0);
}

TEST_F(Profiles, WritersInTwoProcessesKeepEachOthersKeys)
{
    const std::string path = file("shared.ini");
    const auto keyOf = [](int process, int i) {
        return std::string("p").append(std::to_string(process)).append("k").append(std::to_string(i));
    };
    std::vector<pid_t> writers;
    for (int process = 0; process < 2; ++process) {
        writers.push_back(basetest::StartChild([&, process] {
            for (int i = 0; i < 200; ++i) {
                const std::string key = keyOf(process, i);
                if (nuvbase::ProfileWriteString("s", key.c_str(), key.c_str(), path.c_str()) != 1)
                    return 1;
            }
            return 0;
        }));
    }
    for (const pid_t writer : writers)
        EXPECT_EQ(basetest::ExitStatusOf(writer), 0) << "a write failed";
    int found = 0;
    for (int process = 0; process < 2; ++process) {
        for (int i = 0; i < 200; ++i)
            found += readString("s", keyOf(process, i).c_str(), nullptr, path) == keyOf(process, i) ? 1 : 0;
    }
    EXPECT_EQ(found, 400);
}

// Another process that holds a file's lock until the test lets it go.
class LockHolder {
public:
    explicit LockHolder(const std::string& path)
    {
        m_child = basetest::StartChild([&] {
            const nuvbase::FileLock lock(path, false);
            m_holding.give(lock.locked() ? 1 : 0);
            return lock.locked() && m_release.take() == 0 ? 0 : 3;
        });
        m_held = m_holding.take() == 1;
    }
    ~LockHolder() { letGo(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool held() const { return m_held; }
    // 0 when the holder held the lock until now; 3 when it never held it or
    // let go by itself, after 30 s.
    int letGo()
    {
        if (m_child > 0) {
            m_release.give(0);
            m_status = basetest::ExitStatusOf(m_child);
            m_child = -1;
        }
        return m_status;
    }

private:
    Baton m_holding;
    Baton m_release;
    pid_t m_child = -1;
    bool m_held = false;
    int m_status = -1;
};

TEST_F(Profiles, AWriteBesideAHolderThatNeverLetsGoFailsAfterTheWait)
{
    const std::string path = file("held.ini");
    WriteFileBytes(path, "[s]\r\nk=held\r\n");
    LockHolder holder(path);
    ASSERT_TRUE(holder.held());
    errno = 0;
    EXPECT_EQ(nuvbase::ProfileWriteString("s", "k", "new", path.c_str()), 0);
    EXPECT_EQ(errno, ETIMEDOUT);
    EXPECT_EQ(ReadFileBytes(path), "[s]\r\nk=held\r\n");
    EXPECT_EQ(readString("s", "k", nullptr, path), "held");
    EXPECT_EQ(holder.letGo(), 0);
    EXPECT_EQ(nuvbase::ProfileWriteString("s", "k", "new", path.c_str()), 1) << "once let go, the file takes writes";
}

TEST_F(Profiles, AWriteWaitingForAFileHoldsUpNoOtherFile)
{
    const std::string held = file("held.ini");
    const std::string read = file("read.ini");
    const std::string written = file("written.ini");
    WriteFileBytes(held, "[s]\r\nk=held\r\n");
    WriteFileBytes(read, "[s]\r\nk=read\r\n");
    LockHolder holder(held);
    ASSERT_TRUE(holder.held());
    // The waiting writer opens the held file to lock it: the watch tells
    // when it has got that far.
    const int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, held.c_str(), IN_OPEN), 0);
    std::atomic<int32_t> result{-1};
    std::thread writer([&] { result = nuvbase::ProfileWriteString("s", "k", "new", held.c_str()); });
    pollfd opened{watch, POLLIN, 0};
    EXPECT_EQ(poll(&opened, 1, 30000), 1) << "the writer never opened the file";
    EXPECT_EQ(readString("s", "k", nullptr, read), "read");
    EXPECT_EQ(nuvbase::ProfileWriteString("s", "k", "written", written.c_str()), 1);
    // Let go only now: had the other calls waited for the writer, its wait
    // would have run out before.
    EXPECT_EQ(holder.letGo(), 0);
    writer.join();
    close(watch);
    EXPECT_EQ(result, 1) << "the other calls were held up until the writer gave up";
    EXPECT_EQ(ReadFileBytes(held), "[s]\r\nk=new\r\n");
}

TEST(ProfileStartUp, TwoStartsRegisterOneCleanUp)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            nuvbase::StartBaseLibrary();
            nuvbase::StartBaseLibrary();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

struct ThreadWrites {
    std::string path;
    int thread;
};

void* writeHundredKeys(void* argument)
{
    const auto* work = static_cast<const ThreadWrites*>(argument);
    for (int i = 0; i < 100; ++i) {
        const std::string key = std::string("t").append(std::to_string(work->thread)).append("k").append(std::to_string(i));
        if (nuvbase::ProfileWriteString("s", key.c_str(), key.c_str(), work->path.c_str()) != 1)
            return reinterpret_cast<void*>(intptr_t(1));
    }
    return nullptr;
}

TEST_F(Profiles, ThreadsWriteOneAfterAnother)
{
    const std::string path = file("threads.ini");
    std::vector<ThreadWrites> work;
    for (int t = 0; t < 8; ++t)
        work.push_back({path, t});
    std::vector<nuvbase::ThreadHandle> threads;
    for (ThreadWrites& w : work)
        threads.push_back(nuvbase::ThreadCreate(writeHundredKeys, &w, nullptr));
    for (nuvbase::ThreadHandle thread : threads) {
        void* failed = nullptr;
        nuvbase::ThreadJoin(thread, &failed);
        EXPECT_EQ(failed, nullptr);
    }
    std::vector<char> list(32768);
    const int32_t length = nuvbase::ProfileReadSection("s", list.data(), uint32_t(list.size()), path.c_str());
    int entries = 0;
    for (int32_t at = 0; at < length; at += int32_t(std::strlen(list.data() + at)) + 1)
        ++entries;
    EXPECT_EQ(entries, 800);
    const std::string written = ReadFileBytes(path);
    for (int t = 0; t < 8; ++t) {
        const std::string key = std::string("t").append(std::to_string(t)).append("k99");
        EXPECT_NE(written.find(key + "=" + key + "\r\n"), std::string::npos) << key;
    }
}

TEST(WinIni, LivesBesideTheProgram)
{
    char path[4096];
    nuvbase::MakeModulePath("win.ini", path, sizeof path);
    ASSERT_EQ(access(path, F_OK), -1) << "a win.ini beside the test program would be overwritten";
    EXPECT_EQ(nuvbase::WinIniWriteString("w", "k", "5"), 1);
    EXPECT_EQ(nuvbase::WinIniReadInt("w", "k", 0), 5);
    char text[16];
    EXPECT_EQ(nuvbase::WinIniReadString("w", "k", nullptr, text, sizeof text), 1);
    EXPECT_EQ(nuvbase::WinIniWriteSection("w", "a=1\0"), 1);
    EXPECT_EQ(nuvbase::WinIniReadSection("w", text, sizeof text), 4);
    EXPECT_EQ(ReadFileBytes(path), "[w]\r\na=1\r\n");
    nuvbase::ProfileWriteString(nullptr, nullptr, nullptr, path);
    unlink(path);
}

} // namespace
