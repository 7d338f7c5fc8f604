/*
 * Tests the log writer. WriteLogFile takes a printf-style format. A format beginning with "open:",
 * in any case, sets the log path to the rest of the format, and a bare "open:" returns to the
 * default log in a per-user folder under the temp directory. The fixture points the temp directory
 * at a fresh folder and clears the set path, then restores the previous directory and clears the
 * path again, so the tests are independent. They cover appending, the cap on a message's length,
 * refusing links, FIFOs, reachable folders and foreign-owned files, and the hex-dump layout.
 */
#include "BaseTestSupport.h"

#include "base/LogFile.h"
#include "base/TempDirectory.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using basetest::ReadFileBytes;
using basetest::WriteFileBytes;

// Each test logs into a fresh temporary folder with no log path set, and
// leaves the process's folder and path as they were.
class LogFile : public ::testing::Test {
protected:
    LogFile()
    {
        nuvbase::SetTempDirectory((m_folder.path() + "/").c_str());
        // Clears any path a previous test set, so writes go to the default log under the new
        // folder.
        nuvbase::WriteLogFile("open:");
    }
    ~LogFile() override
    {
        nuvbase::SetTempDirectory(m_before.c_str());
        // Clears the path after restoring the directory, so the next user of the logger is not
        // left on a file inside the removed temporary folder.
        nuvbase::WriteLogFile("open:");
    }

    // The per-user folder's name carries the effective uid, so two users sharing a temp directory
    // get different folders.
    std::string userFolder() const { return m_folder / ("RozeZORA-" + std::to_string(geteuid())); }
    std::string defaultLog() const { return userFolder() + "/RozeZORA.log"; }
    std::string operator/(const std::string& name) const { return m_folder / name; }
    std::string folder() const { return m_folder.path(); }

private:
    // Member initializers run before the constructor body, so this captures the temp directory
    // before the constructor replaces it.
    std::string m_before = nuvbase::GetTempDirectory();
    basetest::TempFolder m_folder;
};

std::set<std::string> namesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

mode_t permissionsOf(const std::string& path)
{
    struct stat status = {};
    // lstat does not follow links, so a link reports its own mode here, not its target's.
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

TEST_F(LogFile, AppendsToTheDefaultLogInAPrivateFolder)
{
    nuvbase::WriteLogFile("n=%d\r\n", 5);
    nuvbase::WriteLogFile("n=%d\r\n", 5);
    EXPECT_EQ(ReadFileBytes(defaultLog()), "n=5\r\nn=5\r\n");
    EXPECT_EQ(permissionsOf(userFolder()), mode_t(0700));
    // The folder is 0700 and the log is 0600: only the owner can reach either.
    EXPECT_EQ(permissionsOf(defaultLog()), mode_t(0600));

    const std::string longText(2000, 'k');
    nuvbase::WriteLogFile("%s", longText.c_str());
    // Each call writes at most 1023 bytes, so only the first 1023 'k's of the 2000 are kept. No
    // line ending is added, since the earlier messages carry their own "\r\n".
    EXPECT_EQ(ReadFileBytes(defaultLog()), "n=5\r\nn=5\r\n" + longText.substr(0, 1023));
}

TEST_F(LogFile, OpenSetsThePathLiterally)
{
    const std::string literal = *this / "a%d.log";
    const std::string command = "OPEN:" + literal;
    // The command is passed as an argument, not as the format, so it is logged as plain text. It
    // turns up in the default log below.
    nuvbase::WriteLogFile("%s", command.c_str()); // a message, not a command
    const std::string open = "OpEn:" + literal;
    const char* format = open.c_str();
    // The prefix is matched without regard to case, and the rest of the format is taken literally,
    // so "%d" stays in the file name and the 0 goes unused.
    nuvbase::WriteLogFile(format, 0);
    EXPECT_EQ(access(literal.c_str(), F_OK), -1) << "setting the path writes nothing";
    nuvbase::WriteLogFile("first\r\n");
    nuvbase::WriteLogFile("second\r\n");
    EXPECT_EQ(ReadFileBytes(literal), "first\r\nsecond\r\n");

    nuvbase::WriteLogFile("open:");
    nuvbase::WriteLogFile("default\r\n");
    EXPECT_EQ(ReadFileBytes(literal), "first\r\nsecond\r\n");
    // Returning to the default log left the set file unchanged.
    EXPECT_EQ(ReadFileBytes(defaultLog()), "OPEN:" + literal + "default\r\n");
}

TEST_F(LogFile, WithoutATemporaryFolderTheCurrentFolderHoldsTheLog)
{
    char before[PATH_MAX];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(chdir(folder().c_str()), 0);
    // With no temp directory the log goes straight into the current folder, with no per-user
    // folder.
    nuvbase::SetTempDirectory(nullptr);
    nuvbase::WriteLogFile("here\r\n");
    // The original working folder comes back before any check, so a failing check cannot leave the
    // process elsewhere.
    ASSERT_EQ(chdir(before), 0);
    EXPECT_EQ(ReadFileBytes(*this / "RozeZORA.log"), "here\r\n");
}

TEST_F(LogFile, RefusesLinksAndFoldersOthersCanReach)
{
    const std::string outside = *this / "outside.txt";
    WriteFileBytes(outside, "keep");

    // The set path is a link to another file.
    const std::string link = *this / "link.log";
    ASSERT_EQ(symlink(outside.c_str(), link.c_str()), 0);
    const std::string openLink = "open:" + link;
    nuvbase::WriteLogFile(openLink.c_str(), 0);
    nuvbase::WriteLogFile("x");
    EXPECT_EQ(ReadFileBytes(outside), "keep");
    nuvbase::WriteLogFile("open:");

    // The default log is a link.
    ASSERT_EQ(mkdir(userFolder().c_str(), 0700), 0);
    ASSERT_EQ(symlink(outside.c_str(), defaultLog().c_str()), 0);
    nuvbase::WriteLogFile("x");
    EXPECT_EQ(ReadFileBytes(outside), "keep");
    ASSERT_EQ(unlink(defaultLog().c_str()), 0);

    // The per-user folder is open to others.
    ASSERT_EQ(chmod(userFolder().c_str(), 0777), 0);
    nuvbase::WriteLogFile("x");
    // A per-user folder that others can write to is refused, and nothing is created in it.
    EXPECT_EQ(access(defaultLog().c_str(), F_OK), -1);
    ASSERT_EQ(rmdir(userFolder().c_str()), 0);

    // The per-user folder is a link to a private folder.
    const std::string elsewhere = *this / "elsewhere";
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
    ASSERT_EQ(symlink(elsewhere.c_str(), userFolder().c_str()), 0);
    nuvbase::WriteLogFile("x");
    // A per-user folder that is a link is refused, even when its target is private.
    EXPECT_EQ(access((elsewhere + "/RozeZORA.log").c_str(), F_OK), -1);
    ASSERT_EQ(unlink(userFolder().c_str()), 0);

    // The set path is a FIFO without a reader: dropped, not waited for.
    const std::string fifo = *this / "fifo.log";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string openFifo = "open:" + fifo;
    nuvbase::WriteLogFile(openFifo.c_str(), 0);
    // Opening a FIFO without a reader could block forever. The write must return, dropping the
    // message.
    nuvbase::WriteLogFile("x");
    nuvbase::WriteLogFile("open:");

    // Apart from the test's own files, nothing was created in the temp folder.
    EXPECT_EQ(namesIn(folder()), (std::set<std::string>{"elsewhere", "fifo.log", "link.log", "outside.txt"}));
    EXPECT_EQ(namesIn(elsewhere), std::set<std::string>{});
    EXPECT_EQ(ReadFileBytes(outside), "keep");
}

TEST_F(LogFile, RefusesWhatAnotherUserOwns)
{
    // Only root can change a folder's owner, so other users skip this test.
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder away";
    ASSERT_EQ(mkdir(userFolder().c_str(), 0700), 0);
    // Hands the folder to another user id. Logging into it must then create nothing.
    ASSERT_EQ(chown(userFolder().c_str(), 65534, 65534), 0);
    nuvbase::WriteLogFile("x");
    EXPECT_EQ(access(defaultLog().c_str(), F_OK), -1);
    ASSERT_EQ(chown(userFolder().c_str(), 0, 0), 0);

    WriteFileBytes(defaultLog(), "theirs");
    ASSERT_EQ(chown(defaultLog().c_str(), 65534, 65534), 0);
    nuvbase::WriteLogFile("x");
    // A log file owned by someone else is left untouched.
    EXPECT_EQ(ReadFileBytes(defaultLog()), "theirs");
}

TEST_F(LogFile, HexDumpsOneLinePerSixteenBytes)
{
    uint8_t bytes[17];
    for (uint8_t i = 0; i < 17; ++i)
        bytes[i] = i;
    nuvbase::HexDumpToLog(bytes, 17, "T%d", 1);
    // Each row is a four-digit row number (0001 for the second row, not an offset) followed by
    // sixteen bytes in two groups of eight. The header carries the caller's text and ",SIZE=" with
    // the byte count.
    const std::string fullRow = "0000   00 01 02 03 04 05 06 07   08 09 0A 0B 0C 0D 0E 0F   \r\n";
    EXPECT_EQ(fullRow.size(), 61u);
    EXPECT_EQ(ReadFileBytes(defaultLog()), "T1,SIZE=17\r\n" + fullRow + "0001   10 \r\n");

    // A length of zero, or null data, logs only the header line.
    nuvbase::HexDumpToLog(bytes, 0, "T%d", 1);
    nuvbase::HexDumpToLog(nullptr, 5, "N");
    const std::string expected = "T1,SIZE=17\r\n" + fullRow + "0001   10 \r\nT1,SIZE=0\r\nN,SIZE=5\r\n";
    EXPECT_EQ(ReadFileBytes(defaultLog()), expected);

    // The silent variant writes nothing to the log.
    nuvbase::HexDumpSilent(bytes, 17, "T%d", 1);
    EXPECT_EQ(ReadFileBytes(defaultLog()), expected);
}

} // namespace
