/*
 * Checks nuvbase's file layer: wildcard directory search with its result order and entry fields,
 * attribute bits of paths, modification times and lengths, single-file copies, tree copies and
 * deletions, the guard against deleting root or home, and the running program's path. FileFixture
 * builds a fresh temporary folder for each test. Helpers turn a search, a shell command or a
 * folder listing into lists of names that are compared with expected values. Cases that could
 * block, hit a resource limit or need an unprivileged user run in a child process whose exit
 * status carries the result.
 */
#include "BaseTestSupport.h"

#include "base/FileSystem.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using basetest::ReadFileBytes;
using basetest::WriteFileBytes;

// "b.txt", "a.txt", "C.txt", "README", ".hidden", folder "sub", FIFO "p".
class FileFixture : public ::testing::Test {
protected:
    // The FIFO "p" shows which calls skip or refuse non-regular files; "sub" with inner.txt gives
    // the tree operations something to recurse into.
    FileFixture()
    {
        WriteFileBytes(m_folder / "b.txt", "bee");
        WriteFileBytes(m_folder / "a.txt", "a");
        WriteFileBytes(m_folder / "C.txt", "sea!");
        WriteFileBytes(m_folder / "README", "read me");
        WriteFileBytes(m_folder / ".hidden", "h");
        mkdir((m_folder / "sub").c_str(), 0700);
        WriteFileBytes(m_folder / "sub/inner.txt", "inner");
        mkfifo((m_folder / "p").c_str(), 0600);
    }

    // The trailing slash lets callers append names and patterns directly.
    std::string dir() const { return m_folder.path() + "/"; }

    // Collects every name a search yields: FileSearchOpen fills the first entry and FileSearchNext
    // the rest, until it returns nonzero. An open returning -1 means nothing matched, which gives
    // an empty list without a Close.
    std::vector<std::string> searched(const std::string& path)
    {
        std::vector<std::string> names;
        nuvbase::FileSearchEntry entry;
        const nuvbase::FileSearchHandle search = nuvbase::FileSearchOpen(path.c_str(), &entry);
        if (search == -1)
            return names;
        do {
            names.emplace_back(entry.name);
        } while (nuvbase::FileSearchNext(search, &entry) == 0);
        // Once past the end, another Next must still report -1 rather than restart or repeat.
        EXPECT_EQ(nuvbase::FileSearchNext(search, &entry), -1) << "stays at its end";
        EXPECT_EQ(nuvbase::FileSearchClose(search), 0);
        return names;
    }

    basetest::TempFolder m_folder;
};

// Runs the command through the shell and returns its output lines without newlines; a line longer
// than 511 characters would be split, and a failed popen gives an empty list.
std::vector<std::string> commandLines(const std::string& command)
{
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    char line[512];
    while (pipe && std::fgets(line, sizeof line, pipe)) {
        line[std::strcspn(line, "\n")] = '\0';
        lines.emplace_back(line);
    }
    if (pipe)
        pclose(pipe);
    return lines;
}

TEST_F(FileFixture, SearchesInByteOrderWithoutFifos)
{
    // Byte order puts upper-case "C" before lower-case "a", with "." and ".." first; the FIFO is
    // absent.
    const std::vector<std::string> expected = {".", "..", ".hidden", "C.txt", "README", "a.txt", "b.txt", "sub"};
    EXPECT_EQ(searched(dir() + "*.*"), expected);
    // ls -a under the C locale lists in the same byte order but also shows the FIFO, so "p" is
    // erased from its output.
    std::vector<std::string> oracle = commandLines("LC_ALL=C ls -a '" + m_folder.path() + "'");
    std::erase(oracle, "p");
    EXPECT_EQ(oracle, expected);

    // Copied into a string because the text setlocale returns may be overwritten by the next call;
    // the ASSERT_NE fails the test where the German locale is not installed.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    const std::vector<std::string> underGerman = searched(dir() + "*.*");
    // The locale is restored before checking, so a failure below cannot leave it changed for later
    // tests.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(underGerman, expected);

    EXPECT_EQ(searched(dir() + "*.txt"), (std::vector<std::string>{"C.txt", "a.txt", "b.txt"}));
    EXPECT_EQ(searched(dir() + "README"), std::vector<std::string>{"README"});
    EXPECT_EQ(searched(dir() + "sub"), std::vector<std::string>{"sub"});
    // The ? matches exactly one character, so all three names match; the FIFO is not found even by
    // its exact name.
    EXPECT_EQ(searched(dir() + "?.txt"), (std::vector<std::string>{"C.txt", "a.txt", "b.txt"}));
    EXPECT_TRUE(searched(dir() + "p").empty());
    EXPECT_TRUE(searched(dir() + "*.doc").empty());
}

TEST_F(FileFixture, SearchEntriesCarryTheStatus)
{
    nuvbase::FileSearchEntry entry;
    // The entry's fields must match lstat of the same path, with times as seconds cut to 32 bits.
    nuvbase::FileSearchHandle search = nuvbase::FileSearchOpen((dir() + "sub").c_str(), &entry);
    ASSERT_NE(search, -1);
    struct stat status {};
    ASSERT_EQ(lstat((dir() + "sub").c_str(), &status), 0);
    // A folder reports attributes 16 and a plain file here reports 0.
    EXPECT_EQ(entry.attributes, 16u);
    EXPECT_EQ(entry.size, uint32_t(status.st_size));
    EXPECT_EQ(entry.modifyTime, int32_t(status.st_mtim.tv_sec));
    EXPECT_EQ(entry.accessTime, int32_t(status.st_atim.tv_sec));
    EXPECT_EQ(entry.changeTime, int32_t(status.st_ctim.tv_sec));
    // FileSearchRelease returns 1 for an open handle and 0 for handle 0; the handle is not closed
    // afterwards.
    EXPECT_EQ(nuvbase::FileSearchRelease(search), 1);
    EXPECT_EQ(nuvbase::FileSearchRelease(0), 0);

    search = nuvbase::FileSearchOpen((dir() + "C.txt").c_str(), &entry);
    ASSERT_EQ(lstat((dir() + "C.txt").c_str(), &status), 0);
    EXPECT_EQ(entry.attributes, 0u);
    EXPECT_EQ(entry.size, 4u);
    EXPECT_EQ(entry.modifyTime, int32_t(status.st_mtim.tv_sec));
    nuvbase::FileSearchClose(search);
}

TEST_F(FileFixture, Win32StyleSearchRecords)
{
    nuvbase::FileFindData data;
    // Unlike FileSearchOpen, this call returns 0 when nothing matches, and FindNextFileData
    // returns 1 while entries remain.
    const nuvbase::FileSearchHandle search = nuvbase::FindFirstFileData((dir() + "*.*").c_str(), &data);
    ASSERT_NE(search, 0);
    std::vector<std::pair<std::string, uint32_t>> seen;
    do {
        seen.emplace_back(data.name, data.attributes);
    } while (nuvbase::FindNextFileData(search, &data) == 1);
    nuvbase::FileSearchClose(search);
    EXPECT_EQ(seen.front(), (std::pair<std::string, uint32_t>{".", 16}));
    // In the byte order checked above, index 4 is README; in these records it reports 128 and
    // folders report 16.
    EXPECT_EQ(seen[4], (std::pair<std::string, uint32_t>{"README", 128}));
    EXPECT_EQ(seen.back(), (std::pair<std::string, uint32_t>{"sub", 16}));

    EXPECT_EQ(nuvbase::FindFirstFileData((dir() + "*.doc").c_str(), &data), 0);
    nuvbase::FileSearchEntry entry;
    EXPECT_EQ(nuvbase::FileSearchOpen((dir() + "*.doc").c_str(), &entry), -1);
    // Besides a pattern matching nothing, a pattern without a folder part or with a 300-character
    // name makes the open fail.
    EXPECT_EQ(nuvbase::FileSearchOpen("*.*", &entry), -1) << "a path without /";
    const std::string tooLong = dir() + std::string(300, 'x');
    EXPECT_EQ(nuvbase::FileSearchOpen(tooLong.c_str(), &entry), -1);
}

TEST_F(FileFixture, AttributesOfPaths)
{
    // A missing path gives 0, a folder 16 and a plain file 128.
    EXPECT_EQ(nuvbase::GetFileAttributeBits((dir() + "missing").c_str()), 0u);
    EXPECT_EQ(nuvbase::GetFileAttributeBits((dir() + "sub").c_str()), 16u);
    EXPECT_EQ(nuvbase::GetFileAttributeBits((dir() + "README").c_str()), 128u);
    const std::string previous = std::filesystem::current_path();
    // Relative names resolve against the current folder; the old folder is restored before the
    // checks, so failed expectations cannot leave it changed.
    ASSERT_EQ(chdir(m_folder.path().c_str()), 0);
    const uint32_t relativeFile = nuvbase::GetFileAttributeBits("README");
    const uint32_t relativeFolder = nuvbase::GetFileAttributeBits("sub");
    const uint32_t wildcard = nuvbase::GetFileAttributeBits("*.txt");
    ASSERT_EQ(chdir(previous.c_str()), 0);
    EXPECT_EQ(relativeFile, 128u);
    EXPECT_EQ(relativeFolder, 16u);
    EXPECT_EQ(wildcard, 0u) << "the name itself, not a search";
    // Setting the attribute bits reports 0 here.
    EXPECT_EQ(nuvbase::SetFileAttributeBits((dir() + "README").c_str(), 1), 0);

    EXPECT_EQ(nuvbase::FileExists((dir() + "README").c_str()), 1);
    EXPECT_EQ(nuvbase::FileExists((dir() + "missing").c_str()), 0);
    EXPECT_EQ(nuvbase::IsFileReadable((dir() + "README").c_str()), 1);
    EXPECT_EQ(nuvbase::IsFileReadable((dir() + "p").c_str()), 1) << "a FIFO opens without waiting";
    EXPECT_EQ(nuvbase::IsFileReadable((dir() + "missing").c_str()), 0);
}

TEST_F(FileFixture, AReadOnlyFileHasTheReadOnlyBit)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write a read-only file";
    chmod((dir() + "README").c_str(), 0400);
    // After chmod 0400 the bits are 128 plus 1.
    EXPECT_EQ(nuvbase::GetFileAttributeBits((dir() + "README").c_str()), 129u);
}

TEST_F(FileFixture, TimesLengthsAndRemovals)
{
    const std::string file = dir() + "README";
    const std::string link = dir() + "link";
    // The link and its target get different times so the result shows which one is read.
    ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
    const timespec fileTimes[2] = {{1000000000, 0}, {1000000000, 0}};
    const timespec linkTimes[2] = {{1200000000, 0}, {1200000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), fileTimes, 0), 0);
    // AT_SYMLINK_NOFOLLOW sets the link's own times, not README's.
    ASSERT_EQ(utimensat(AT_FDCWD, link.c_str(), linkTimes, AT_SYMLINK_NOFOLLOW), 0);
    EXPECT_EQ(nuvbase::GetFileModifiedTime(file.c_str()), 1000000000);
    // The link reports its own time, 1200000000, not the 1000000000 of the file it names; a
    // missing path gives 0.
    EXPECT_EQ(nuvbase::GetFileModifiedTime(link.c_str()), 1200000000);
    EXPECT_EQ(nuvbase::GetFileModifiedTime((dir() + "missing").c_str()), 0);

    const int fd = open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // Moving the offset to 5 shows that the length is still the whole file, the 7 bytes of "read
    // me", and that the offset is left at 5.
    lseek(fd, 5, SEEK_SET);
    EXPECT_EQ(nuvbase::GetFileLength(fd), 7);
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 5);
    close(fd);
    EXPECT_EQ(nuvbase::GetFileLength(-1), -1);

    // RemoveDirectory fails on a folder with contents and RemoveFile fails on a folder; each
    // reports 0 on failure and 1 on success.
    EXPECT_EQ(nuvbase::RemoveDirectory((dir() + "sub").c_str()), 0) << "not empty";
    EXPECT_EQ(nuvbase::RemoveFile((dir() + "sub").c_str()), 0);
    EXPECT_EQ(nuvbase::RemoveFile(file.c_str()), 1);
    EXPECT_EQ(nuvbase::FileExists(file.c_str()), 0);
    EXPECT_EQ(nuvbase::MakeDirectory((dir() + "new").c_str()), 1);
    // Making a folder that already exists reports 0.
    EXPECT_EQ(nuvbase::MakeDirectory((dir() + "new").c_str()), 0);
    EXPECT_EQ(nuvbase::RemoveDirectory((dir() + "new").c_str()), 1);
}

// Lists a folder's entries without "." and "..", sorted by std::string's character comparison,
// which matches the byte order used by the search tests.
std::vector<std::string> folderNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(FileFixture, CopiesOneFileWholeOrNotAtAll)
{
    const std::string source = dir() + "big";
    // The pattern shifts every 1000 bytes, so a block written in the wrong place or twice would
    // not compare equal.
    std::string bytes(300000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 1000);
    WriteFileBytes(source, bytes);

    // With a third argument of 1 an existing target is refused and left as it was; with 0 it is
    // replaced.
    EXPECT_EQ(nuvbase::CopyOneFile(source.c_str(), (dir() + "README").c_str(), 1), 0);
    EXPECT_EQ(ReadFileBytes(dir() + "README"), "read me") << "refused, untouched";
    EXPECT_EQ(nuvbase::CopyOneFile(source.c_str(), (dir() + "copy").c_str(), 1), 1);
    EXPECT_EQ(ReadFileBytes(dir() + "copy"), bytes);
    EXPECT_EQ(nuvbase::CopyOneFile((dir() + "missing").c_str(), (dir() + "copy2").c_str(), 0), 0);
    EXPECT_EQ(nuvbase::CopyOneFile((dir() + "sub").c_str(), (dir() + "copy2").c_str(), 0), 0);
    // Copying a file onto itself reports success and keeps its content.
    EXPECT_EQ(nuvbase::CopyOneFile(source.c_str(), source.c_str(), 0), 1);
    EXPECT_EQ(ReadFileBytes(source), bytes) << "a copy onto itself loses nothing";

    // Permission bits: the replaced target's, else the source's.
    chmod(source.c_str(), 0640);
    ASSERT_EQ(nuvbase::CopyOneFile(source.c_str(), (dir() + "fresh").c_str(), 0), 1);
    struct stat status {};
    stat((dir() + "fresh").c_str(), &status);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    chmod((dir() + "README").c_str(), 0604);
    ASSERT_EQ(nuvbase::CopyOneFile(source.c_str(), (dir() + "README").c_str(), 0), 1);
    stat((dir() + "README").c_str(), &status);
    EXPECT_EQ(status.st_mode & 07777, 0604u);
    EXPECT_EQ(ReadFileBytes(dir() + "README"), bytes);

    // The listing must hold exactly the names created so far; "copy2" is absent because both
    // failed copies created nothing.
    EXPECT_EQ(folderNames(m_folder.path()), (std::vector<std::string>{".hidden", "C.txt", "README", "a.txt", "b.txt",
                                                                      "big", "copy", "fresh", "p", "sub"}))
        << "no temporary file stays";
}

TEST_F(FileFixture, CopiesOnlyARegularFileToTheFileALinkNames)
{
    // A FIFO source would block the copy until a writer came: refused at once.
    const int status = basetest::ExitStatusOfChild([&] {
        alarm(20); // a copy that blocks ends the child
        // The child exits with 0 only when the copy is refused.
        return nuvbase::CopyOneFile((dir() + "p").c_str(), (dir() + "from-fifo").c_str(), 0) == 0 ? 0 : 1;
    });
    EXPECT_EQ(status, 0) << "the copy of a FIFO blocked or succeeded";
    EXPECT_EQ(nuvbase::FileExists((dir() + "from-fifo").c_str()), 0);

    // A link that names no file is not followed to make one.
    const std::string nowhere = dir() + "nowhere";
    ASSERT_EQ(symlink(nowhere.c_str(), (dir() + "dangling").c_str()), 0);
    // With a dangling link as target the copy returns 0 and creates nothing at the name the link
    // points to.
    EXPECT_EQ(nuvbase::CopyOneFile((dir() + "README").c_str(), (dir() + "dangling").c_str(), 0), 0);
    EXPECT_EQ(nuvbase::FileExists(nowhere.c_str()), 0);
}

TEST_F(FileFixture, ACopyOverAFileTheCallerMayNotWriteFails)
{
    const std::string folder = m_folder.path();
    // Runs as an unprivileged user because root could write the 0400 target anyway; each return
    // code from 2 to 6 names the step that went wrong.
    const int status = basetest::ExitStatusAsUnprivileged(folder, [&] {
        const std::string source = folder + "/source";
        const std::string target = folder + "/target";
        WriteFileBytes(source, "new");
        WriteFileBytes(target, "old");
        if (chmod(target.c_str(), 0400) != 0)
            return 2;
        if (nuvbase::CopyOneFile(source.c_str(), (folder + "/writable").c_str(), 0) != 1)
            return 3; // the folder itself takes copies
        if (nuvbase::CopyOneFile(source.c_str(), target.c_str(), 0) != 0)
            return 4;
        struct stat status {};
        // The refused target keeps both its content and its 0400 mode.
        if (ReadFileBytes(target) != "old" || stat(target.c_str(), &status) != 0 || (status.st_mode & 0777) != 0400)
            return 5;
        const std::vector<std::string> names = {".hidden", "C.txt",  "README", "a.txt",  "b.txt",
                                                "p",       "source", "sub",    "target", "writable"};
        return folderNames(folder) == names ? 0 : 6; // no temporary file stays
    });
    EXPECT_EQ(status, 0);
}

TEST_F(FileFixture, CopiesPastAHundredBlocks)
{
    // A sparse source one byte longer than 100 blocks of 262,144 bytes.
    const std::string source = dir() + "sparse";
    const int fd = open(source.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // 100 × 262,144 = 26,214,400, so the file is 26,214,401 bytes: writing 3 bytes at offset
    // 26,214,398 sets that length and leaves the rest a hole that reads as zeros.
    ASSERT_EQ(pwrite(fd, "END", 3, 26214401 - 3), 3);
    close(fd);
    ASSERT_EQ(nuvbase::CopyOneFile(source.c_str(), (dir() + "sparse.copy").c_str(), 0), 1);
    // cmp -s exits with 0 only when both files are byte-for-byte equal, so a copy that stopped
    // after 100 blocks fails here.
    EXPECT_EQ(std::system(("cmp -s '" + source + "' '" + dir() + "sparse.copy'").c_str()), 0);
}

TEST_F(FileFixture, AFailedCopyLeavesTheTargetAsItWas)
{
    const std::string source = dir() + "big";
    // At 300000 bytes the source is larger than the child's 100000-byte file size limit below.
    WriteFileBytes(source, std::string(300000, 'x'));
    const auto before = basetest::FolderSnapshot(m_folder.path());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // child, so the copy sees the failure and must report it; the limit applies only to the
        // child.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100000, 100000};
        setrlimit(RLIMIT_FSIZE, &limit);
        // _exit ends the forked child without running exit handlers inherited from the parent; it
        // exits with 0 when the copy returns 0.
        _exit(nuvbase::CopyOneFile(source.c_str(), (dir() + "README").c_str(), 0) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the copy reported success";
    EXPECT_EQ(ReadFileBytes(dir() + "README"), "read me");
    // The snapshot taken before the fork must match exactly.
    EXPECT_EQ(basetest::FolderSnapshot(m_folder.path()), before) << "no temporary file stays";
}

TEST_F(FileFixture, CopiesTreesAndDeletesMatchingFiles)
{
    basetest::TempFolder out;
    // Copying "*.*" into out/ takes folders recursively but leaves out ".hidden" and the FIFO.
    nuvbase::CopyFileTree((dir() + "*.*").c_str(), (out.path() + "/").c_str(), 0, 0);
    EXPECT_EQ(folderNames(out.path()), (std::vector<std::string>{"C.txt", "README", "a.txt", "b.txt", "sub"}));
    EXPECT_EQ(ReadFileBytes(out / "sub/inner.txt"), "inner");
    EXPECT_EQ(ReadFileBytes(out / "C.txt"), "sea!");

    // A target naming a file inside a missing folder makes that folder.
    nuvbase::CopyFileTree((dir() + "README").c_str(), (out.path() + "/single/README.copy").c_str(), 0, 1);
    EXPECT_EQ(ReadFileBytes(out / "single/README.copy"), "read me");

    // Only names matching *.txt in the top folder go; README, .hidden, the FIFO and sub stay.
    nuvbase::DeleteMatchingFiles(dir().c_str(), "*.txt");
    EXPECT_EQ(folderNames(m_folder.path()), (std::vector<std::string>{".hidden", "README", "p", "sub"}));
}

TEST(FileTrees, MakeDirectoryPathMakesEveryLevelPrivate)
{
    basetest::TempFolder folder;
    const std::string previous = std::filesystem::current_path();
    ASSERT_EQ(chdir(folder.path().c_str()), 0);
    // Under umask 022 a mode of 0777 would come out as 0755, yet every level must come out 0700;
    // backslashes in the path act as separators.
    const mode_t mask = umask(022);
    nuvbase::MakeDirectoryPath("x\\y\\z");
    umask(mask);
    ASSERT_EQ(chdir(previous.c_str()), 0);
    for (const char* level : {"x", "x/y", "x/y/z"}) {
        struct stat status {};
        ASSERT_EQ(stat((folder / level).c_str(), &status), 0) << level;
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        EXPECT_EQ(status.st_mode & 0777, 0700u) << level;
    }
}

TEST(FileTrees, DeletingContentsKeepsTheFolderAndWhatLinksPointTo)
{
    basetest::TempFolder folder;
    basetest::TempFolder outside;
    WriteFileBytes(outside / "keep.txt", "keep");
    mkdir((folder / "sub").c_str(), 0700);
    mkdir((folder / "sub/deeper").c_str(), 0700);
    WriteFileBytes(folder / "sub/deeper/f", "f");
    WriteFileBytes(folder / "top.txt", "t");
    ASSERT_EQ(symlink(outside.path().c_str(), (folder / "outside-link").c_str()), 0);
    mkfifo((folder / "p").c_str(), 0600);

    // Deletes the subtree and the file and removes the link itself without entering it, leaving
    // the FIFO.
    nuvbase::DeleteDirectoryContents((folder.path() + "/").c_str(), 0);
    EXPECT_EQ(folderNames(folder.path()), std::vector<std::string>{"p"}) << "a FIFO is never found";
    EXPECT_EQ(ReadFileBytes(outside / "keep.txt"), "keep");

    // Names starting with "." are left alone.
    WriteFileBytes(folder / ".keep", "k");
    // The FIFO is removed so the listing shows only what the second call kept.
    unlink((folder / "p").c_str());
    nuvbase::DeleteDirectoryContents((folder.path() + "/").c_str(), 1);
    EXPECT_EQ(folderNames(folder.path()), std::vector<std::string>{".keep"});
}

TEST(FileTrees, AFolderTextWithoutItsSeparatorReachesNothingBesideIt)
{
    basetest::TempFolder root;
    for (const char* folder : {"data", "data/sub", "src", "src/deep"})
        mkdir((root / folder).c_str(), 0700);
    for (const char* file : {"data/x", "data/sub/y", "datadata", "datadata2", "src/f", "src/deep/g"})
        WriteFileBytes(root / file, file);

    // "data" has no trailing slash, and only files inside it may go, never "datadata" or
    // "datadata2" beside it, which share the prefix.
    nuvbase::DeleteMatchingFiles((root / "data").c_str(), "*");
    EXPECT_EQ(nuvbase::FileExists((root / "data/x").c_str()), 0);
    // The folder itself stays, while sub and its file go.
    nuvbase::DeleteDirectoryContents((root / "data").c_str(), 0);
    // FolderSnapshot pairs each path with its content, or with "<dir>" for a folder.
    const std::vector<std::pair<std::string, std::string>> left = {
        {"data", "<dir>"}, {"datadata", "datadata"}, {"datadata2", "datadata2"}, {"src", "<dir>"},
        {"src/deep", "<dir>"}, {"src/deep/g", "src/deep/g"}, {"src/f", "src/f"},
    };
    EXPECT_EQ(basetest::FolderSnapshot(root.path()), left);

    // The target "out" also lacks a slash, and the files must still land inside it.
    nuvbase::CopyFileTree((root / "src/*.*").c_str(), (root / "out").c_str(), 0, 0);
    EXPECT_EQ(ReadFileBytes(root / "out/f"), "src/f");
    EXPECT_EQ(ReadFileBytes(root / "out/deep/g"), "src/deep/g");
    EXPECT_EQ(nuvbase::FileExists((root / "f").c_str()), 0) << "copied beside the target folder";
}

TEST(FileTrees, TheDeletionGuardRefusesRootAndHome)
{
    basetest::TempFolder home;
    // HOME points at a temporary folder so the home case has a known path.
    basetest::ScopedVariable variable("HOME", home.path().c_str());
    const std::string homeSlash = home.path() + "/";
    // "//" and "/usr/../" are refused like "/", as is an empty text; "C:/" is refused only when
    // guardRoot is 1, and "/usr/" is allowed.
    const std::tuple<const char*, int32_t, bool> cases[] = {
        {"/", 0, true},       {"//", 0, true},   {"/usr/../", 0, true}, {homeSlash.c_str(), 0, true},
        {"C:/", 1, true},     {"C:/", 0, false}, {"/usr/", 0, false},   {"", 0, true},
    };
    for (const auto& [directory, guardRoot, refused] : cases)
        EXPECT_EQ(nuvbase::IsProtectedFromDeletion(directory, guardRoot), refused) << directory << " " << guardRoot;
}

TEST(ModulePath, IsTheRunningProgram)
{
    char link[4096];
    // readlink does not terminate the text, so the returned length builds the string.
    const ssize_t length = readlink("/proc/self/exe", link, sizeof link - 1);
    ASSERT_GT(length, 0);
    const std::string program(link, size_t(length));
    char path[4096];
    // Returns the path length; with room for only 5 bytes it copies 4 characters plus the
    // terminator and returns 4.
    EXPECT_EQ(nuvbase::GetModulePath(nullptr, path, sizeof path), int32_t(program.size()));
    EXPECT_EQ(path, program);
    EXPECT_EQ(nuvbase::GetModulePath(nullptr, path, 5), 4);
    EXPECT_EQ(std::string(path), program.substr(0, 4));

    const std::string folder = program.substr(0, program.rfind('/') + 1);
    // Returns its buffer, holding the folder with its trailing slash; a null buffer still yields
    // the folder text.
    EXPECT_EQ(nuvbase::GetModuleDirectory(nullptr, path, sizeof path), path);
    EXPECT_EQ(path, folder);
    EXPECT_EQ(std::string(nuvbase::GetModuleDirectory(nullptr, nullptr, 0)), folder);
    // A relative name is joined to the program's folder, while an absolute one is returned as
    // given.
    EXPECT_EQ(std::string(nuvbase::MakeModulePath("f.ini", path, sizeof path)), folder + "f.ini");
    EXPECT_EQ(std::string(nuvbase::MakeModulePath("/etc/f.ini", path, sizeof path)), "/etc/f.ini");
}

TEST(ModulePath, NoRoomLeavesTheBufferAlone)
{
    // No NUL in the buffer: reading it as a text would run past its end.
    std::vector<char> buffer = {'z', 'z', '/', 'z', 'z', 'z', 'z', 'z'};
    // Sizes 0 and -1 both leave every byte unchanged and return the buffer.
    for (const int32_t size : {0, -1}) {
        EXPECT_EQ(nuvbase::GetModuleDirectory(nullptr, buffer.data(), size), buffer.data());
        EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "zz/zzzzz") << size;
    }
}

} // namespace
