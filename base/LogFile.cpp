/*
 * Appends formatted messages to a log file that is opened again for every write. WriteLogFile
 * formats into a 1024-byte buffer, and appendToLog opens the file through openLog, writes only
 * when it is a regular file of the effective user, and closes it, all inside ResultOrFailure.
 * openLog takes the path in logPath, shared under logPathLock and set by an "open:" message, or
 * else a per-user folder in the temporary folder. The hex dumps build their 16-byte rows and log
 * them through WriteLogFile.
 */
#include "base/LogFile.h"

#include "base/AsciiText.h"
#include "base/FileSystem.h"
#include "base/NoThrow.h"
#include "base/Print.h"
#include "base/TempDirectory.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace nuvbase {

namespace {

constexpr char kLogName[] = "RozeZORA.log";
constexpr size_t kLogPathLimit = 259;

std::mutex logPathLock;
char logPath[kLogPathLimit + 1] = {};

bool ownedPrivately(int fileDescriptor, bool directory)
{
    struct stat status = {};
    if (fstat(fileDescriptor, &status) != 0 || status.st_uid != geteuid())
        return false;
    if (directory)
        return S_ISDIR(status.st_mode) && (status.st_mode & 077) == 0;
    return S_ISREG(status.st_mode);
}

// The per-user folder inside the temporary folder, made when missing; -1 when
// it is anything but a directory of ours that nobody else may enter.
int openPrivateFolder(const char* temporaryFolder)
{
    // The name is added to the temporary folder's text with no separator put in, so "/tmp/" and
    // euid 1000 give a folder directly under /tmp.
    const std::string folder = temporaryFolder + ("RozeZORA-" + std::to_string(geteuid()));
    // EEXIST is accepted so that a folder from an earlier run is reused; the checks on the opened
    // descriptor then decide whether it may be used.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return -1;
    // O_NOFOLLOW refuses a symbolic link in the folder's place, and the checks and the later
    // openat both go through this descriptor, so the file is made in the folder that was checked.
    const int folderDescriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderDescriptor >= 0 && !ownedPrivately(folderDescriptor, true)) {
        close(folderDescriptor);
        return -1;
    }
    return folderDescriptor;
}

int openLog()
{
    // O_NONBLOCK: a FIFO without a reader fails at once instead of blocking;
    // it changes nothing for a regular file.
    constexpr int kFlags = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    std::string path;
    {
        const std::lock_guard<std::mutex> lock(logPathLock);
        // The path is copied under the lock so that the open below runs without holding it.
        path = logPath;
    }
    if (!path.empty())
        return open(path.c_str(), kFlags, 0600);
    char temporaryFolder[260];
    CopyTempDirectory(temporaryFolder);
    if (!temporaryFolder[0])
        return open(kLogName, kFlags, 0600);
    const int folder = openPrivateFolder(temporaryFolder);
    if (folder < 0)
        return -1;
    const int file = openat(folder, kLogName, kFlags, 0600);
    close(folder);
    return file;
}

void appendToLog(const char* message, size_t length)
{
    ResultOrFailure<int>(0, [&] {
        const int file = openLog();
        if (file < 0)
            return 0;
        // Anything but a regular file of the effective user is closed without a byte written.
        if (ownedPrivately(file, false))
            WriteAllBytes(file, message, length);
        close(file);
        return 0;
    });
}

void setLogPath(const char* path)
{
    const std::lock_guard<std::mutex> lock(logPathLock);
    // strnlen stops at 259 characters, so a longer path is cut and the terminating NUL still fits.
    const size_t length = strnlen(path, kLogPathLimit);
    std::memcpy(logPath, path, length);
    logPath[length] = '\0';
}

void pauseBetweenRows()
{
    const timespec pause = {0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
}

void hexDump(const void* data, int32_t count, bool toLog, const char* titleFormat, va_list arguments)
{
    char title[1024];
    FormatBounded(title, sizeof title, titleFormat, arguments);
    if (toLog)
        WriteLogFile("%s,SIZE=%d\r\n", title, count);
    if (!data)
        return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The product is taken in 64 bits so that row * 16 cannot overflow for a count near INT32_MAX.
    for (int32_t row = 0; int64_t(row) * 16 < count; ++row) {
        char line[256];
        __nsprintf(line, sizeof line, "%04X   ", unsigned(row));
        const int32_t end = int32_t(std::min<int64_t>(int64_t(row) * 16 + 16, count));
        for (int32_t i = row * 16; i < end; ++i)
            __nscatprintf(line, sizeof line, i % 8 == 7 ? "%02X   " : "%02X ", bytes[i]);
        __nscatprintf(line, sizeof line, "\r\n");
        if (toLog)
            WriteLogFile("%s", line);
        pauseBetweenRows();
    }
}

} // namespace

void WriteLogFile(const char* format, ...)
{
    if (!format)
        return;
    // At most five characters are read, so a format shorter than "open:" cannot match and is
    // logged as usual.
    if (EqualsIgnoringAsciiCase(std::string_view(format, strnlen(format, 5)), "open:")) {
        setLogPath(format + 5);
        return;
    }
    char message[1024];
    va_list arguments;
    va_start(arguments, format);
    const int32_t length = FormatBounded(message, sizeof message, format, arguments);
    va_end(arguments);
    appendToLog(message, size_t(length));
}

void HexDumpToLog(const void* data, int32_t count, const char* titleFormat, ...)
{
    va_list arguments;
    va_start(arguments, titleFormat);
    hexDump(data, count, true, titleFormat, arguments);
    va_end(arguments);
}

void HexDumpSilent(const void* data, int32_t count, const char* titleFormat, ...)
{
    va_list arguments;
    va_start(arguments, titleFormat);
    hexDump(data, count, false, titleFormat, arguments);
    va_end(arguments);
}

} // namespace nuvbase
